// The 16-bit software rasteriser: state, spans, lines and rectangles, raw, run-length, block,
// stretched and rotated blits.
#pragma once

#include "media/gfx/GfxBlitRaw.h"
#include "media/gfx/GfxBlitRle.h"
#include "media/gfx/GfxBlock.h"
#include "media/gfx/GfxLines.h"
#include "media/gfx/GfxRotate.h"
#include "media/gfx/GfxScaled.h"
#include "media/gfx/GfxSpans.h"
#include "media/gfx/GfxTarget.h"
