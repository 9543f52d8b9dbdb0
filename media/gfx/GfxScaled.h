// Stretched cut blits: a cut of its own size sw x sh drawn stretched or shrunk to dw x dh with its
// top-left pixel at (x, y), by nearest-neighbour stepping with integer accumulators (unclipped, target
// column t shows source column ceil((t + 1) sw / dw) - 1, and rows likewise). A clipped draw samples
// its visible part anew: the source pixels in proportion to the target pixels clipped off at each side
// (truncated) are dropped, and the rest are stretched over the visible target pixels from fresh
// accumulators, so the visible part need not show what the unclipped image shows there. Rules on 555
// channels; sizes below 1 draw nothing.
//
// Each routine has a Mirrored member (left-right: unclipped, target column t shows what the upright
// image shows at column dw - 1 - t) and a Flipped member (upside down, by rows likewise).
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

// The Mirrored and Flipped members.
void gfxBlitScaledKeyedMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                const WORD* pixels, WORD key);
void gfxBlitScaledKeyedAlphaMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                     const WORD* pixels, WORD key, int level);
void gfxBlitScaledKeyedScreenMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                      const WORD* pixels, WORD key, int level);
void gfxBlitScaledKeyedMultiplyMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                        const WORD* pixels, WORD key, int level);
void gfxBlitScaledKeyedAlphaMapMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                        const WORD* pixels, WORD key, const BYTE* alpha, int level);
void gfxBlitScaledRleMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data);
void gfxBlitScaledRleHalfMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data);
void gfxBlitScaledRleAlphaMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                   const BYTE* data, int level);
void gfxBlitScaledRleScreenMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                    const BYTE* data, int level);
void gfxBlitScaledRleMultiplyMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                      const BYTE* data, int level);
void gfxBlitScaledRleAlphaMapMirrored(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                      const BYTE* data, const BYTE* alpha, int level);
void gfxBlitScaledKeyedFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                               const WORD* pixels, WORD key);
void gfxBlitScaledKeyedAlphaFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                    const WORD* pixels, WORD key, int level);
void gfxBlitScaledKeyedScreenFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                     const WORD* pixels, WORD key, int level);
void gfxBlitScaledKeyedMultiplyFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                       const WORD* pixels, WORD key, int level);
void gfxBlitScaledKeyedAlphaMapFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                       const WORD* pixels, WORD key, const BYTE* alpha, int level);
void gfxBlitScaledRleFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data);
void gfxBlitScaledRleHalfFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data);
void gfxBlitScaledRleAlphaFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                  const BYTE* data, int level);
void gfxBlitScaledRleScreenFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                   const BYTE* data, int level);
void gfxBlitScaledRleMultiplyFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                     const BYTE* data, int level);
void gfxBlitScaledRleAlphaMapFlipped(int x, int y, int sw, int sh, WORD* bits, int dw, int dh,
                                     const BYTE* data, const BYTE* alpha, int level);
