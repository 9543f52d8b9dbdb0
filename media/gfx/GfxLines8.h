// Rectangles, lines and single pixels on an 8-bit target (pixel (x, y) is byte y x g_GfxPitch + x
// from bits). Everything is clipped to the rasteriser's clip rectangle except gfxClear8,
// gfxPutPixel8 and gfxGetBlock8, which keep to the target's own bounds. Corners are inclusive and in
// order (x1 <= x2, y1 <= y2).
#pragma once

#include "platform/base/Types.h"

void gfxFillRect8(int x1, int y1, int x2, int y2, BYTE* bits, BYTE colour);
// Level 0..6 of the palette blend table; another level, or no table, draws nothing.
void gfxBlendRect8(int x1, int y1, int x2, int y2, BYTE* bits, BYTE colour, int level);
void gfxDrawHLine8(int x, int y, int length, BYTE* bits, BYTE colour);
void gfxDrawVLine8(int x, int y, int length, BYTE* bits, BYTE colour);
// The one-pixel outline; a side that the clip moved is not drawn.
void gfxFrameRect8(int x1, int y1, int x2, int y2, BYTE* bits, BYTE colour);
// Every pixel of the target's width x height.
void gfxClear8(BYTE* bits, BYTE colour);
void gfxPutPixel8(BYTE* bits, int row, int column, BYTE colour);
