// Rectangular blocks of 16-bit pixels moved between the target and a packed buffer (w x h pixels,
// rows top first, no gap): read out, put back upright or upside down, or blended in at a level.
#pragma once

#include "media/gfx/GfxTarget.h"

// Copies the target's w x h pixels at (x, y) into the block. Not clipped; only the part that lies
// inside the target is read, the rest of the block is left as it was.
void gfxGetBlock(int x, int y, int w, int h, const WORD* bits, WORD* block);
// Copies the block onto the target with its top-left pixel at (x, y), clipped.
void gfxPutBlock(int x, int y, int w, int h, WORD* bits, const WORD* block);
// The same, upside down: block row r lands on target row y + h - 1 - r.
void gfxPutBlockFlipped(int x, int y, int w, int h, WORD* bits, const WORD* block);
// Each visible row through the Alpha slot: T = Mix(S, T, level); level 0 leaves the target.
void gfxBlendBlock(int x, int y, int w, int h, WORD* bits, const WORD* block, int level);
