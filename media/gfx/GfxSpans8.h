// Byte spans of the 8-bit rasteriser: one horizontal run of n palette indices. The blend spans take
// one level of the palette blend table (its 65,536 bytes) and replace a destination byte D under a
// source byte S by level[D x 256 + S]. A count of 0 writes nothing.
#pragma once

#include "platform/base/Types.h"

void gfxSpanFill8(BYTE* dst, BYTE colour, int n);
void gfxSpanCopy8(BYTE* dst, const BYTE* src, int n);
// dst[n - 1 - i] = src[i]
void gfxSpanCopyMirrored8(BYTE* dst, const BYTE* src, int n);
void gfxSpanBlendColor8(BYTE* dst, BYTE colour, int n, const BYTE* level);
// The same walking from the last byte to the first.
void gfxSpanBlendColorBackward8(BYTE* dst, BYTE colour, int n, const BYTE* level);
void gfxSpanBlend8(BYTE* dst, const BYTE* src, int n, const BYTE* level);
// dst[n - 1 - i] blended with src[i]
void gfxSpanBlendMirrored8(BYTE* dst, const BYTE* src, int n, const BYTE* level);
