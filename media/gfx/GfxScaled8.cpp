/*
 * Draws stretched 8-bit cuts with the same row and column walk as the 16-bit ones, but with 8-bit
 * rules and a run reader of its own. A public function forwards to the member of Scaled for its
 * orientation, which picks a rule and calls ScaledRaw or ScaledRle; these wrap the rule in
 * PerPixel and pass it to the row routines. The blended members first ask for a table for their
 * level and draw nothing if there is none. The last function borrows the clip, which is shared
 * state, and puts it back after drawing.
 */
#include "media/gfx/GfxScaled8.h"

#include "media/gfx/GfxBlend8.h"
#include "media/gfx/detail/GfxRules8.h"
#include "media/gfx/detail/GfxScaledWalk.h"
#include "media/gfx/detail/GfxWalk8.h"

namespace gfx8 {
namespace {

using gfx::Axis;

// The rules of the 1:1 blits, one pixel at a time as the stretched rows take them.
template <class Rule>
struct PerPixel {
    // Held by value, as the adaptor is built afresh for each row from the rule the draw was
    // started with.
    Rule rule;
    // The shared row routines pass a third argument, the alpha pointer, which the 8-bit rules do
    // not take. It is dropped here, and the callers below pass null for the plane.
    BYTE operator()(BYTE s, BYTE t, const BYTE*) const { return rule(s, t); }
};

// Asks a question of the orientation instead of comparing it with one value, so the four
// orientations come down to two independent flags, columns backward and rows upward. The walk
// below gets its column flag from the same function, which keeps the two in agreement.
template <Orient8 O>
constexpr int kStep = RunsBackward(O) ? -1 : 1;

// There is no key parameter: value 0 is the transparent one for every raw 8-bit cut.
template <Orient8 O, class Rule>
void ScaledRaw(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data, Rule rule)
{
    gfx::ForEachScaledRow<RunsBackward(O), RowsUpward(O)>(
        x, y, sw, sh, bits, dw, dh, [&](BYTE* trow, int r, const Axis& cols) {
            // The source row starts at r * sw, multiplied as size_t so that a large cut does not
            // overflow an int; row 3 of a cut 20 wide starts at 60. Writing BYTE{0} gives the key
            // the same type as the pixels.
            gfx::RawRow<kStep<O>>(trow, data + static_cast<size_t>(r) * static_cast<size_t>(sw), nullptr, cols, sw,
                                  BYTE{0}, PerPixel<Rule>{rule});
        });
}

// The runs say which pixels are drawn, so neither a key nor sw is needed to find a row; sw only
// goes to the walk, for the stretching.
template <Orient8 O, class Rule>
void ScaledRle(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data, Rule rule)
{
    gfx::ForEachScaledRow<RunsBackward(O), RowsUpward(O)>(
        x, y, sw, sh, bits, dw, dh, [&](BYTE* trow, int r, const Axis& cols) {
            // The reader and the run type fit the 8-bit encoding and must be changed together with
            // it. The data pointer stays at the start of the cut, and r tells the reader which row
            // is wanted.
            gfx::RleRow<kStep<O>, RleRowReader8, Run8>(trow, data, r, nullptr, cols, PerPixel<Rule>{rule});
        });
}

template <Orient8 O>
struct Scaled {
    static void Keyed(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* d)
    {
        ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, d, CopyRule{});
    }
    static void Silhouette(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* d, BYTE c)
    {
        // The rule carries the colour, while the cut is still walked with key 0, so its
        // transparent pixels leave the target alone.
        ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, d, FillRule{c});
    }
    static void KeyedAlpha(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* d, int level)
    {
        // The level is neither clamped nor compared here: the lookup decides, and a null table
        // means no draw. The table is fetched once for the whole cut, not for each pixel.
        if (const BYTE* t = gfxBlendLevel8(level)) ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, d, BlendRule{t});
    }
    static void SilhouetteAlpha(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* d, BYTE c,
                                int level)
    {
        // Needs both the table and the colour, in that order, as the rule is filled in by
        // position.
        if (const BYTE* t = gfxBlendLevel8(level)) ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, d, BlendColourRule{t, c});
    }
    static void RlePlain(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* d)
    {
        ScaledRle<O>(x, y, sw, sh, bits, dw, dh, d, CopyRule{});
    }
    static void RleSilhouette(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* d, BYTE c)
    {
        ScaledRle<O>(x, y, sw, sh, bits, dw, dh, d, FillRule{c});
    }
    static void RleAlpha(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* d, int level)
    {
        // Same gate as KeyedAlpha, so a level without a table draws nothing for either kind of
        // source.
        if (const BYTE* t = gfxBlendLevel8(level)) ScaledRle<O>(x, y, sw, sh, bits, dw, dh, d, BlendRule{t});
    }
    static void RleSilhouetteAlpha(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* d, BYTE c,
                                   int level)
    {
        if (const BYTE* t = gfxBlendLevel8(level)) ScaledRle<O>(x, y, sw, sh, bits, dw, dh, d, BlendColourRule{t, c});
    }
};

}  // namespace
}  // namespace gfx8

// Defines the eight public functions of one orientation. The suffix is pasted before the closing
// 8, so Mirrored gives gfxBlitScaledKeyedMirrored8 and an empty suffix gives gfxBlitScaledKeyed8.
// The orientation is written out in full because the functions stand outside the namespace.
#define LUMO_SCALED8_FAMILY(SUFFIX, O)                                                                                 \
    void gfxBlitScaledKeyed##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data)    \
    {                                                                                                                  \
        gfx8::Scaled<O>::Keyed(x, y, sw, sh, bits, dw, dh, data);                                                      \
    }                                                                                                                  \
    void gfxBlitScaledSilhouette##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,                  \
                                            const BYTE* data, BYTE colour)                                             \
    {                                                                                                                  \
        gfx8::Scaled<O>::Silhouette(x, y, sw, sh, bits, dw, dh, data, colour);                                         \
    }                                                                                                                  \
    void gfxBlitScaledKeyedAlpha##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,                  \
                                            const BYTE* data, int level)                                               \
    {                                                                                                                  \
        gfx8::Scaled<O>::KeyedAlpha(x, y, sw, sh, bits, dw, dh, data, level);                                          \
    }                                                                                                                  \
    void gfxBlitScaledSilhouetteAlpha##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,             \
                                                 const BYTE* data, BYTE colour, int level)                             \
    {                                                                                                                  \
        gfx8::Scaled<O>::SilhouetteAlpha(x, y, sw, sh, bits, dw, dh, data, colour, level);                             \
    }                                                                                                                  \
    void gfxBlitScaledRle##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data)      \
    {                                                                                                                  \
        gfx8::Scaled<O>::RlePlain(x, y, sw, sh, bits, dw, dh, data);                                                   \
    }                                                                                                                  \
    void gfxBlitScaledRleSilhouette##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,               \
                                               const BYTE* data, BYTE colour)                                          \
    {                                                                                                                  \
        gfx8::Scaled<O>::RleSilhouette(x, y, sw, sh, bits, dw, dh, data, colour);                                      \
    }                                                                                                                  \
    void gfxBlitScaledRleAlpha##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data,  \
                                          int level)                                                                   \
    {                                                                                                                  \
        gfx8::Scaled<O>::RleAlpha(x, y, sw, sh, bits, dw, dh, data, level);                                            \
    }                                                                                                                  \
    void gfxBlitScaledRleSilhouetteAlpha##SUFFIX##8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh,          \
                                                    const BYTE* data, BYTE colour, int level)                          \
    {                                                                                                                  \
        gfx8::Scaled<O>::RleSilhouetteAlpha(x, y, sw, sh, bits, dw, dh, data, colour, level);                          \
    }

// Four orientations of eight functions make 32. The upright set has to come before the function
// below, which calls one of them.
LUMO_SCALED8_FAMILY(, gfx8::Orient8::Upright)
LUMO_SCALED8_FAMILY(Mirrored, gfx8::Orient8::Mirrored)
LUMO_SCALED8_FAMILY(Flipped, gfx8::Orient8::Flipped)
LUMO_SCALED8_FAMILY(HalfTurn, gfx8::Orient8::HalfTurn)

void gfxBlitScaledKeyedUnclipped8(int x, int y, int sw, int sh, BYTE* bits, int dw, int dh, const BYTE* data)
{
    // Copied before the clip is changed, since these globals are the only record of the caller's
    // clip.
    const int l = g_GfxClipLeft, t = g_GfxClipTop, r = g_GfxClipRight, b = g_GfxClipBottom;
    // The clip edges are inclusive, hence the - 1: a target 640 wide gets columns 0 to 639.
    // Unclipped thus means free of the caller's clip; the target's own edges still cut the image.
    gfxSetClip(0, 0, g_GfxTargetWidth - 1, g_GfxTargetHeight - 1);
    gfxBlitScaledKeyed8(x, y, sw, sh, bits, dw, dh, data);
    // An early return added above this line would leave the whole target as the clip for later
    // draws.
    gfxSetClip(l, t, r, b);
}
