// The 8-bit software rasteriser: palette blend table, byte spans, rectangles and lines, blocks,
// cut blits at their own size and stretched. It shares the target and clip state of GfxTarget.h
// with the 16-bit rasteriser; g_GfxPitch counts bytes on an 8-bit target.
#pragma once

#include "media/gfx/GfxBlend8.h"
#include "media/gfx/GfxBlit8.h"
#include "media/gfx/GfxBlock8.h"
#include "media/gfx/GfxLines8.h"
#include "media/gfx/GfxScaled8.h"
#include "media/gfx/GfxSpans8.h"
#include "media/gfx/GfxTarget.h"
