// Cut blits of the 8-bit rasteriser: one cut of an 8-bit sprite at its own size, its top-left corner
// at (x, y), clipped. Raw data is w x h bytes, byte 0 transparent; run-length data is the format of
// detail/GfxWalk8.h, every run byte drawn (0 included). Four effects: plain, silhouette (the shape in
// one colour), alpha (the cut blended at a level of the palette blend table) and silhouette alpha
// (the colour blended over the shape); the blended ones draw nothing at a level outside 0..6 or
// without a table. Members: upright, Mirrored (left-right), Flipped (upside down), HalfTurn, and for
// the raw plain and silhouette families QuarterLeft and QuarterRight (h columns by w rows).
#pragma once

#include "platform/base/Types.h"

void gfxBlitKeyed8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
void gfxBlitKeyedMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
void gfxBlitKeyedFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
void gfxBlitKeyedHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
void gfxBlitKeyedQuarterLeft8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
void gfxBlitKeyedQuarterRight8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
// 0 to 3 quarter turns counter-clockwise; another number draws nothing.
void gfxBlitKeyedTurned8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int turns);

void gfxBlitSilhouette8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitSilhouetteMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitSilhouetteFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitSilhouetteHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitSilhouetteQuarterLeft8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitSilhouetteQuarterRight8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitSilhouetteTurned8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int turns);

void gfxBlitKeyedAlpha8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level);
void gfxBlitKeyedAlphaMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level);
void gfxBlitKeyedAlphaFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level);
void gfxBlitKeyedAlphaHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level);

void gfxBlitSilhouetteAlpha8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level);
void gfxBlitSilhouetteAlphaMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level);
void gfxBlitSilhouetteAlphaFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level);
void gfxBlitSilhouetteAlphaHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level);

void gfxBlitRle8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
void gfxBlitRleMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
void gfxBlitRleFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);
void gfxBlitRleHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* data);

void gfxBlitRleSilhouette8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitRleSilhouetteMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitRleSilhouetteFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);
void gfxBlitRleSilhouetteHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour);

void gfxBlitRleAlpha8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level);
void gfxBlitRleAlphaMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level);
void gfxBlitRleAlphaFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level);
void gfxBlitRleAlphaHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level);

void gfxBlitRleSilhouetteAlpha8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level);
void gfxBlitRleSilhouetteAlphaMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level);
void gfxBlitRleSilhouetteAlphaFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level);
void gfxBlitRleSilhouetteAlphaHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level);
