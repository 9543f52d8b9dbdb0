/*
 * Draws stretched 16-bit cuts by pairing a walk over rows and columns with a small rule that works
 * out one pixel. A public function, made by the macros at the end, forwards to the member of
 * Scaled for its orientation; that member turns away draws with nothing to show, packs the level
 * into a rule and calls ScaledRaw or ScaledRle. Both hand ForEachScaledRow a callback, which
 * receives a target row, a source row number and the column axis, and passes them on to RawRow or
 * RleRow. The orientation is a template argument throughout, so no pixel loop has to test it.
 */
#include "media/gfx/GfxScaled.h"

#include "media/gfx/detail/GfxClip.h"
#include "media/gfx/detail/GfxRle.h"
#include "media/gfx/detail/GfxScaledWalk.h"

namespace gfx {
namespace {

// Flipped keeps the step 1, because turning a cut upside down changes the order of its rows and
// not of its columns.
template <Orient O>
constexpr int ColumnStep = O == Orient::Mirrored ? -1 : 1;

// Turns the orientation into the two flags of the shared walk; Upright sets neither. A cut 3 wide
// shrunk to 2 shows source columns 1 2 upright and 2 1 mirrored, so column 0 drops out either way.
template <Orient O, class DrawRow>
void ScaledRows(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, DrawRow drawRow)
{
    // The flags go by position, columns first and rows second; swapped, they would still compile
    // and turn the cut the wrong way.
    ForEachScaledRow<O == Orient::Mirrored, O == Orient::Flipped>(x, y, sw, sh, bits, dw, dh, drawRow);
}

// Rows are packed, sw pixels each with no padding, and the alpha plane has the same layout, so one
// offset serves both.
template <Orient O, class Rule>
void ScaledRaw(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key,
               const BYTE* alpha, Rule rule)
{
    // The callback holds the arguments by reference and must not be kept beyond this call.
    ScaledRows<O>(x, y, sw, sh, bits, dw, dh, [&](WORD* trow, int r, const Axis& cols) {
        // Widened before multiplying: row 50000 of a cut 50000 wide starts at 2500000000, too much
        // for a 32-bit int. Row 2 of a cut 10 wide starts at 20.
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(sw);
        RawRow<ColumnStep<O>>(trow, pixels + at, alpha ? alpha + at : nullptr, cols, sw, key, rule);
    });
}

// Takes no key, since the gaps between runs mark the transparent pixels.
template <Orient O, class Rule>
void ScaledRle(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, const BYTE* alpha,
               Rule rule)
{
    ScaledRows<O>(x, y, sw, sh, bits, dw, dh, [&](WORD* trow, int r, const Axis& cols) {
        // Encoded rows have no fixed length, so the whole data goes in with the row number for the
        // reader to find its place. The alpha plane is not encoded and is still indexed by r * sw.
        RleRow<ColumnStep<O>, RleRowReader, RleRun>(
            trow, data, r, alpha ? alpha + static_cast<size_t>(r) * static_cast<size_t>(sw) : nullptr, cols, rule);
    });
}

// Every rule takes the source pixel, the target pixel and a pointer to the alpha byte, and returns
// the pixel to store. Rules know no key, so leaving out transparent pixels is the business of the
// row walk.
inline WORD CopyRule(WORD s, WORD, const BYTE*) { return s; }
inline WORD HalfRule(WORD s, WORD t, const BYTE*) { return Half<Fmt555>(s, t); }
// The level is clamped once when the rule is built, so nothing has to check it again for each
// pixel.
struct MixRule {
    unsigned level;
    WORD operator()(WORD s, WORD t, const BYTE*) const { return Mix<Fmt555>(s, t, level); }
};
struct ScreenRule {
    unsigned level;
    WORD operator()(WORD s, WORD t, const BYTE*) const { return Screen<Fmt555>(s, t, level); }
};
struct MultiplyRule {
    unsigned level;
    WORD operator()(WORD s, WORD t, const BYTE*) const { return Multiply<Fmt555>(s, t, level); }
};
// The one rule that reads through the alpha pointer, so it must be used only with an alpha plane.
struct AlphaMapRule {
    unsigned level;
    WORD operator()(WORD s, WORD t, const BYTE* a) const { return AlphaMap<Fmt555>(s, t, *a, level); }
};

}  // namespace
}  // namespace gfx

namespace g = gfx;

namespace gfx {
namespace {

// The eleven routines of one orientation.
template <Orient O>
struct Scaled {
    static void Keyed(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key)
    {
        ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, CopyRule);
    }
    static void KeyedAlpha(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key,
                           int level)
    {
        // Tests the level as given, before clamping, so negative levels draw nothing either.
        if (level <= 0) return;
        ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, MixRule{ClampLevel(level)});
    }
    static void KeyedScreen(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key,
                            int level)
    {
        // Unlike KeyedAlpha, a level of 0 or below does not return early; it is clamped and the
        // cut is walked.
        ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, ScreenRule{ClampLevel(level)});
    }
    static void KeyedMultiply(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                              WORD key, int level)
    {
        ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, MultiplyRule{ClampLevel(level)});
    }
    static void KeyedAlphaMap(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                              WORD key, const BYTE* alpha, int level)
    {
        // Must come before the walk: ScaledRaw would pass the null on and AlphaMapRule would read
        // through it.
        if (!alpha) return;
        ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, pixels, key, alpha, AlphaMapRule{ClampLevel(level)});
    }
    static void Rle(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data)
    {
        ScaledRle<O>(x, y, sw, sh, bits, dw, dh, data, nullptr, CopyRule);
    }
    static void RleHalf(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data)
    {
        ScaledRle<O>(x, y, sw, sh, bits, dw, dh, data, nullptr, HalfRule);
    }
    static void RleAlpha(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, int level)
    {
        if (level <= 0) return;
        ScaledRle<O>(x, y, sw, sh, bits, dw, dh, data, nullptr, MixRule{ClampLevel(level)});
    }
    static void RleScreen(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, int level)
    {
        ScaledRle<O>(x, y, sw, sh, bits, dw, dh, data, nullptr, ScreenRule{ClampLevel(level)});
    }
    static void RleMultiply(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, int level)
    {
        ScaledRle<O>(x, y, sw, sh, bits, dw, dh, data, nullptr, MultiplyRule{ClampLevel(level)});
    }
    static void RleAlphaMap(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data,
                            const BYTE* alpha, int level)
    {
        // As in KeyedAlphaMap, only the missing plane stops the draw; the level is merely clamped.
        if (!alpha) return;
        ScaledRle<O>(x, y, sw, sh, bits, dw, dh, data, alpha, AlphaMapRule{ClampLevel(level)});
    }
};

using Up = Scaled<Orient::Upright>;
using Mir = Scaled<Orient::Mirrored>;
using Flp = Scaled<Orient::Flipped>;

}  // namespace
}  // namespace gfx

#define LUMO_SCALED_KEYED(NAME, FN)                                                                            \
    void gfxBlitScaled##NAME(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,    \
                             WORD key)                                                                        \
    {                                                                                                          \
        g::FN::Keyed(x, y, sw, sh, bits, dw, dh, pixels, key);                                                 \
    }
// Keyed alpha, screen and multiply share one signature, so MEMBER alone picks the routine.
#define LUMO_SCALED_KEYED_LEVEL(NAME, FN, MEMBER)                                                              \
    void gfxBlitScaled##NAME(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,    \
                             WORD key, int level)                                                             \
    {                                                                                                          \
        g::FN::MEMBER(x, y, sw, sh, bits, dw, dh, pixels, key, level);                                         \
    }
#define LUMO_SCALED_KEYED_MAP(NAME, FN)                                                                        \
    void gfxBlitScaled##NAME(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,    \
                             WORD key, const BYTE* alpha, int level)                                          \
    {                                                                                                          \
        g::FN::KeyedAlphaMap(x, y, sw, sh, bits, dw, dh, pixels, key, alpha, level);                           \
    }
#define LUMO_SCALED_RLE(NAME, FN, MEMBER)                                                                      \
    void gfxBlitScaled##NAME(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data)      \
    {                                                                                                          \
        g::FN::MEMBER(x, y, sw, sh, bits, dw, dh, data);                                                       \
    }
#define LUMO_SCALED_RLE_LEVEL(NAME, FN, MEMBER)                                                                \
    void gfxBlitScaled##NAME(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data,      \
                             int level)                                                                       \
    {                                                                                                          \
        g::FN::MEMBER(x, y, sw, sh, bits, dw, dh, data, level);                                                \
    }
#define LUMO_SCALED_RLE_MAP(NAME, FN)                                                                          \
    void gfxBlitScaled##NAME(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data,      \
                             const BYTE* alpha, int level)                                                    \
    {                                                                                                          \
        g::FN::RleAlphaMap(x, y, sw, sh, bits, dw, dh, data, alpha, level);                                    \
    }
// Defines the eleven public functions of one orientation. With Mirrored and Mir, the second line
// makes gfxBlitScaledKeyedAlphaMirrored, which calls Mir::KeyedAlpha. The pasted names must match
// the declarations in the header, and a new routine needs a member in Scaled, a line here and its
// declarations.
#define LUMO_SCALED_FAMILY(SUFFIX, FN)                                \
    LUMO_SCALED_KEYED(Keyed##SUFFIX, FN)                              \
    LUMO_SCALED_KEYED_LEVEL(KeyedAlpha##SUFFIX, FN, KeyedAlpha)       \
    LUMO_SCALED_KEYED_LEVEL(KeyedScreen##SUFFIX, FN, KeyedScreen)     \
    LUMO_SCALED_KEYED_LEVEL(KeyedMultiply##SUFFIX, FN, KeyedMultiply) \
    LUMO_SCALED_KEYED_MAP(KeyedAlphaMap##SUFFIX, FN)                  \
    LUMO_SCALED_RLE(Rle##SUFFIX, FN, Rle)                             \
    LUMO_SCALED_RLE(RleHalf##SUFFIX, FN, RleHalf)                     \
    LUMO_SCALED_RLE_LEVEL(RleAlpha##SUFFIX, FN, RleAlpha)             \
    LUMO_SCALED_RLE_LEVEL(RleScreen##SUFFIX, FN, RleScreen)           \
    LUMO_SCALED_RLE_LEVEL(RleMultiply##SUFFIX, FN, RleMultiply)       \
    LUMO_SCALED_RLE_MAP(RleAlphaMap##SUFFIX, FN)

// The empty suffix pastes to nothing, which gives the upright functions their plain names, such as
// gfxBlitScaledRle.
LUMO_SCALED_FAMILY(, Up)
LUMO_SCALED_FAMILY(Mirrored, Mir)
LUMO_SCALED_FAMILY(Flipped, Flp)
