// Raw cut blits: a w x h image of 16-bit pixels (rows top first, no gap) drawn at its own size with
// its top-left pixel at (x, y), clipped, leaving out every pixel equal to the key (all 16 bits).
// The blended forms compute on 555 channels whatever the target's format. Mirrored members draw the
// image left-right flipped (source column c lands on x + w - 1 - c).
#pragma once

#include "media/gfx/GfxTarget.h"

void gfxBlitKeyed(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key);
void gfxBlitKeyedMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key);
// Upside down: source row r lands on y + h - 1 - r.
void gfxBlitKeyedFlipped(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key);

// Mix at the level; level 0 draws nothing.
void gfxBlitKeyedAlpha(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level);
void gfxBlitKeyedAlphaMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key,
                               int level);

void gfxBlitKeyedScreen(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level);
void gfxBlitKeyedScreenMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key,
                                int level);
void gfxBlitKeyedMultiply(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level);
void gfxBlitKeyedMultiplyMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key,
                                  int level);

// Weighted by the alpha plane (w x h bytes in the pixels' order, 0..31; larger bytes count as 31)
// and the level. Without a plane nothing is drawn.
void gfxBlitKeyedAlphaMap(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key,
                          const BYTE* alpha, int level);
void gfxBlitKeyedAlphaMapMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key,
                                  const BYTE* alpha, int level);

// 1 when (px, py) lies inside the image on a pixel that differs from the key, else 0.
int gfxHitTestKeyed(int w, int h, const WORD* pixels, WORD key, int px, int py);
