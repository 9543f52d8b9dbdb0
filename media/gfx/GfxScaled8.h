// Stretched cut blits of the 8-bit rasteriser: a cut of sw x sh drawn as dw x dh at (x, y) by
// nearest-neighbour stepping, clipped as the 16-bit stretched blits clip (GfxScaled.h): the visible
// part is sampled anew from the source pixels left once those in proportion to the clipped target
// pixels are dropped. The same four effects and data as the 1:1 blits (GfxBlit8.h); members upright,
// Mirrored, Flipped and HalfTurn. A size below 1 draws nothing.
#pragma once

#include "platform/base/Types.h"

#define LUMO_SCALED8_FAMILY(SUFFIX)                                                                                    \
    void gfxBlitScaledKeyed##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data);   \
    void gfxBlitScaledSilhouette##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,                 \
                                            const BYTE* data, BYTE colour);                                           \
    void gfxBlitScaledKeyedAlpha##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,                 \
                                            const BYTE* data, int level);                                             \
    void gfxBlitScaledSilhouetteAlpha##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,            \
                                                 const BYTE* data, BYTE colour, int level);                           \
    void gfxBlitScaledRle##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data);     \
    void gfxBlitScaledRleSilhouette##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,              \
                                               const BYTE* data, BYTE colour);                                        \
    void gfxBlitScaledRleAlpha##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data, \
                                          int level);                                                                 \
    void gfxBlitScaledRleSilhouetteAlpha##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,         \
                                                    const BYTE* data, BYTE colour, int level);

LUMO_SCALED8_FAMILY()
LUMO_SCALED8_FAMILY(Mirrored)
LUMO_SCALED8_FAMILY(Flipped)
LUMO_SCALED8_FAMILY(HalfTurn)
#undef LUMO_SCALED8_FAMILY

// The upright plain raw blit clipped to the target's own bounds only, not to the clip rectangle.
void gfxBlitScaledKeyedUnclipped8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data);
