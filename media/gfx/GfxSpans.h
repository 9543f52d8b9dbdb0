// Effect spans: one drawing effect applied to one horizontal run of n pixels. Each writes only
// dst[0] .. dst[n - 1]; upright routines write source pixel i to dst[i], mirrored ones to
// dst[n - 1 - i]. Levels are 0..31 (31 full strength); blends are taken by a shift of 5, so level 31
// keeps a channel of 31 at 30. The blits find these through the slots of g_GfxSpans.
#pragma once

#include "media/gfx/GfxTarget.h"

// 555
void gfxSpanHalf555(WORD* dst, const WORD* src, int n);
void gfxSpanHalfMirrored555(WORD* dst, const WORD* src, int n);
void gfxSpanSoftEnds555(WORD* dst, const WORD* src, int n);
void gfxSpanTint555(WORD* dst, const WORD* src, int n, WORD colour, int level);
void gfxSpanTintMirrored555(WORD* dst, const WORD* src, int n, WORD colour, int level);
void gfxSpanGray555(WORD* dst, const WORD* src, int n);
void gfxSpanGrayMirrored555(WORD* dst, const WORD* src, int n);
void gfxSpanAlpha555(WORD* dst, const WORD* src, int n, int level);
void gfxSpanAlphaMirrored555(WORD* dst, const WORD* src, int n, int level);
void gfxSpanAlphaMap555(WORD* dst, const WORD* src, int n, const BYTE* alpha, int level);
void gfxSpanAlphaMapMirrored555(WORD* dst, const WORD* src, int n, const BYTE* alpha, int level);
void gfxSpanScreen555(WORD* dst, const WORD* src, int n, int level);
void gfxSpanScreenMirrored555(WORD* dst, const WORD* src, int n, int level);
void gfxSpanMultiply555(WORD* dst, const WORD* src, int n, int level);
void gfxSpanMultiplyMirrored555(WORD* dst, const WORD* src, int n, int level);

// 565
void gfxSpanHalf565(WORD* dst, const WORD* src, int n);
void gfxSpanHalfMirrored565(WORD* dst, const WORD* src, int n);
void gfxSpanSoftEnds565(WORD* dst, const WORD* src, int n);
void gfxSpanTint565(WORD* dst, const WORD* src, int n, WORD colour, int level);
void gfxSpanTintMirrored565(WORD* dst, const WORD* src, int n, WORD colour, int level);
void gfxSpanGray565(WORD* dst, const WORD* src, int n);
void gfxSpanGrayMirrored565(WORD* dst, const WORD* src, int n);
void gfxSpanAlpha565(WORD* dst, const WORD* src, int n, int level);
void gfxSpanAlphaMirrored565(WORD* dst, const WORD* src, int n, int level);
void gfxSpanAlphaMap565(WORD* dst, const WORD* src, int n, const BYTE* alpha, int level);
void gfxSpanAlphaMapMirrored565(WORD* dst, const WORD* src, int n, const BYTE* alpha, int level);
void gfxSpanScreen565(WORD* dst, const WORD* src, int n, int level);
void gfxSpanScreenMirrored565(WORD* dst, const WORD* src, int n, int level);
void gfxSpanMultiply565(WORD* dst, const WORD* src, int n, int level);
void gfxSpanMultiplyMirrored565(WORD* dst, const WORD* src, int n, int level);

// Both formats: pixels equal to the key (all 16 bits) are left alone, the others mixed at the level
// on 555 channels.
void gfxSpanKeyedAlpha(WORD* dst, const WORD* src, WORD key, int n, int level);

void gfxSpanCopyMirrored(WORD* dst, const WORD* src, int n);
void gfxSpanFill(WORD* dst, WORD colour, int n);
void gfxSpanFillBackward(WORD* dst, WORD colour, int n);

// The slot tables that gfxSetTarget installs.
extern const GfxSpanTable g_GfxSpans555;
extern const GfxSpanTable g_GfxSpans565;
