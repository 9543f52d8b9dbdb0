// Lines and rectangles on the 16-bit target, clipped to the rasteriser's clip rectangle. Rectangles
// are given by two inclusive corners with x1 <= x2 and y1 <= y2. Invert is the NOT of all 16 bits;
// blending at a level L gives each 555 channel floor(D (31 - L) / 32) + floor(C L / 32).
#pragma once

#include "media/gfx/GfxTarget.h"

void gfxDrawHLine(int x, int y, int length, WORD* bits, WORD colour);
void gfxDrawVLine(int x, int y, int length, WORD* bits, WORD colour);
void gfxInvertHLine(int x, int y, int length, WORD* bits);
void gfxInvertVLine(int x, int y, int length, WORD* bits);

// Both end pixels included.
void gfxDrawLine(int x1, int y1, int x2, int y2, WORD* bits, WORD colour);
void gfxInvertLine(int x1, int y1, int x2, int y2, WORD* bits);
void gfxBlendLine(int x1, int y1, int x2, int y2, WORD* bits, WORD colour, int level);

void gfxFillRect(int x1, int y1, int x2, int y2, WORD* bits, WORD colour);
// count pixels from first blended with the colour; not clipped.
void gfxBlendRow(WORD* first, WORD colour, int count, int level);
void gfxBlendRect(int x1, int y1, int x2, int y2, WORD* bits, WORD colour, int level);

// One-pixel outline.
void gfxFrameRect(int x1, int y1, int x2, int y2, WORD* bits, WORD colour);
// The outline inverted, each of its visible pixels exactly once.
void gfxInvertFrameRect(int x1, int y1, int x2, int y2, WORD* bits);
// A 3 x 3 outline around each corner, in the order (x1, y1), (x2, y1), (x2, y2), (x1, y2).
void gfxDrawCornerMarks(int x1, int y1, int x2, int y2, WORD* bits, WORD colour);
void gfxInvertCornerMarks(int x1, int y1, int x2, int y2, WORD* bits);

// Every pixel of the target, whatever the clip.
void gfxClear(WORD* bits, WORD colour);
// One pixel, whatever the clip; a point outside the target is left out.
void gfxPutPixel(int x, int y, WORD* bits, WORD colour);
