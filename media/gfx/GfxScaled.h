// Stretched cut blits: a cut of its own size sw x sh drawn stretched or shrunk to dw x dh with its
// top-left pixel at (x, y), by nearest-neighbour stepping with integer accumulators (target column t
// shows source column ceil((t + 1) sw / dw) - 1, and rows likewise). Clipping only takes pixels
// away: the visible part shows what the unclipped image shows there. Rules on 555 channels; sizes
// below 1 draw nothing.
#pragma once

#include "media/gfx/GfxTarget.h"

// Raw cuts; pixels equal to the key are left out.
void gfxBlitScaledKeyed(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key);
// Level 0 draws nothing.
void gfxBlitScaledKeyedAlpha(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                             WORD key, int level);
void gfxBlitScaledKeyedScreen(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                              WORD key, int level);
void gfxBlitScaledKeyedMultiply(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                                WORD key, int level);
// The alpha plane holds sw x sh bytes; without one nothing is drawn.
void gfxBlitScaledKeyedAlphaMap(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                                WORD key, const BYTE* alpha, int level);

// Run-length cuts.
void gfxBlitScaledRle(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data);
void gfxBlitScaledRleHalf(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data);
// Level 0 draws nothing.
void gfxBlitScaledRleAlpha(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, int level);
void gfxBlitScaledRleScreen(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, int level);
void gfxBlitScaledRleMultiply(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data,
                              int level);
void gfxBlitScaledRleAlphaMap(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data,
                              const BYTE* alpha, int level);
