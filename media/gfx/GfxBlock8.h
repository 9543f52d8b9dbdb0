// Packed blocks of palette indices (w bytes a row, rows top first, no gap) copied to and from an
// 8-bit target. The puts draw every byte, clipped, in one of the six orientations of
// detail/GfxWalk8.h; a quarter turn covers h columns by w rows.
#pragma once

#include "platform/base/Types.h"

// The w x h block at (x, y) into the buffer; only the part inside the target is read.
void gfxGetBlock8(int x, int y, int w, int h, const BYTE* bits, BYTE* buffer);

void gfxPutBlock8(int x, int y, int w, int h, BYTE* bits, const BYTE* block);
void gfxPutBlockMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* block);
void gfxPutBlockFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* block);
void gfxPutBlockHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* block);
void gfxPutBlockQuarterLeft8(int x, int y, int w, int h, BYTE* bits, const BYTE* block);
void gfxPutBlockQuarterRight8(int x, int y, int w, int h, BYTE* bits, const BYTE* block);
// 0 to 3 quarter turns counter-clockwise (0 upright, 1 left, 2 half, 3 right); another number draws
// nothing.
void gfxPutBlockTurned8(int x, int y, int w, int h, BYTE* bits, const BYTE* block, int turns);
