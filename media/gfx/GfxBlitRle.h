// Run-length cut blits: a w x h run-length coded cut (see detail/GfxRle.h for the format) drawn at
// its own size with its top-left pixel at (x, y), clipped. Transparency is in the runs: every pixel
// inside a run is drawn. Orientations: upright; Mirrored, left-right (source column c lands on
// x + w - 1 - c); Flipped, upside down (source row r lands on y + h - 1 - r). The effect spans are
// taken from g_GfxSpans at the time of the call.
#pragma once

#include "media/gfx/GfxTarget.h"

void gfxBlitRle(int x, int y, int w, int h, WORD* bits, const BYTE* data);
void gfxBlitRleMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data);
void gfxBlitRleFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data);

void gfxBlitRleHalf(int x, int y, int w, int h, WORD* bits, const BYTE* data);
void gfxBlitRleHalfMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data);
void gfxBlitRleHalfFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data);

// Both ends of every visible run averaged with the target (an end cut by the clip counts as an end).
void gfxBlitRleSoftEdge(int x, int y, int w, int h, WORD* bits, const BYTE* data);

void gfxBlitRleTint(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour, int level);
void gfxBlitRleTintMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour, int level);
void gfxBlitRleTintFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour, int level);

void gfxBlitRleGray(int x, int y, int w, int h, WORD* bits, const BYTE* data);
void gfxBlitRleGrayMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data);
void gfxBlitRleGrayFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data);

// Every pixel of the shape in the colour.
void gfxBlitRleSilhouette(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour);
void gfxBlitRleSilhouetteMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour);
void gfxBlitRleSilhouetteFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour);

// Level 0 draws nothing.
void gfxBlitRleAlpha(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);
void gfxBlitRleAlphaMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);
void gfxBlitRleAlphaFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);

// The alpha plane holds w x h bytes for the whole rectangle, rows top first; without one nothing is
// drawn.
void gfxBlitRleAlphaMap(int x, int y, int w, int h, WORD* bits, const BYTE* data, const BYTE* alpha, int level);
void gfxBlitRleAlphaMapMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, const BYTE* alpha,
                                int level);
void gfxBlitRleAlphaMapFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, const BYTE* alpha,
                               int level);

void gfxBlitRleScreen(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);
void gfxBlitRleScreenMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);
void gfxBlitRleScreenFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);

void gfxBlitRleMultiply(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);
void gfxBlitRleMultiplyMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);
void gfxBlitRleMultiplyFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level);

// Upright draws of 555 data into buffers of other formats, clipped by the clip rectangle taken in
// the buffer's coordinates.
void gfxBlitRleTo565(int x, int y, int w, int h, WORD* bits565, const BYTE* data);
void gfxBlitRleTo24(int x, int y, int w, int h, BYTE* bits24, int bytesPerRow, const BYTE* data);
void gfxBlitRleTo32(int x, int y, int w, int h, DWORD* bits32, int pixelsPerRow, const BYTE* data);
void gfxSpan555To565(WORD* dst, const WORD* src, int n);
void gfxSpan555To24(BYTE* dst, const WORD* src, int n);
void gfxSpan555To32(DWORD* dst, const WORD* src, int n);

// 1 when (px, py) lies inside the cut on a pixel of one of its runs; 0 on a skip or past the runs.
int gfxHitTestRle(int w, int h, const BYTE* data, int px, int py);
