#include "media/gfx/GfxScaled.h"

#include <algorithm>

#include "media/gfx/detail/GfxClip.h"
#include "media/gfx/detail/GfxRle.h"

namespace gfx {
namespace {

using ll = long long;

// Stepping along one axis from s source to d target pixels: acc = 0; per source pixel acc += d, and
// while acc >= s one target pixel is drawn from it and acc -= s. A draw whose first `cut` target
// pixels are clipped off starts at the source pixel that target `cut` shows, with the accumulator
// as the unclipped walk has it there less the targets it skips, so the visible pixels are the same
// as those of the unclipped image.
struct Axis {
    int first;  // first source pixel stepped
    ll acc;     // accumulator before first's step
    int count;  // target pixels to draw
};

Axis StartAxis(ll cut, int s, int d, int count)
{
    const ll first = ((cut + 1) * s + d - 1) / d - 1;
    return {static_cast<int>(first), first * d - cut * s, count};
}

// Calls drawRow(targetRow, sourceRow, columns) for every visible target row in the order the source
// rows are stepped. Upright, the walk starts at the image's top-left pixel; mirrored at its top-right
// and goes left; flipped at its bottom-left and goes up. The clip is cut off on the side where the
// walk starts first, so a flipped image shows exactly the upright image's pixels turned over.
template <Orient O, class DrawRow>
void ForEachScaledRow(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, DrawRow drawRow)
{
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1) return;
    const ll L = g_GfxClipLeft, T = g_GfxClipTop, R = g_GfxClipRight, B = g_GfxClipBottom;
    const ll x2 = static_cast<ll>(x) + dw - 1, y2 = static_cast<ll>(y) + dh - 1;
    if (x > R || y > B || x2 < L || y2 < T) return;
    const ll left = x < L ? L - x : 0, top = y < T ? T - y : 0;
    const ll right = std::max<ll>(x2 - R, 0), bottom = std::max<ll>(y2 - B, 0);
    const ll vw = dw - left - right, vh = dh - top - bottom;
    if (vw <= 0 || vh <= 0) return;
    const bool mirrored = O == Orient::Mirrored, flipped = O == Orient::Flipped;
    const Axis cols = StartAxis(mirrored ? right : left, sw, dw, static_cast<int>(vw));
    const Axis rows = StartAxis(flipped ? bottom : top, sh, dh, static_cast<int>(vh));
    WORD* trow = PixelAt(bits, mirrored ? x2 - right : x + left, flipped ? y2 - bottom : y + top);
    const ptrdiff_t rowStep = flipped ? -static_cast<ptrdiff_t>(g_GfxPitch) : g_GfxPitch;
    ll acc = rows.acc;
    int rowsLeft = rows.count;
    for (int r = rows.first; r < sh && rowsLeft > 0; ++r) {
        acc += dh;
        for (; acc >= sh && rowsLeft > 0; acc -= sh, --rowsLeft, trow += rowStep) drawRow(trow, r, cols);
    }
}

// One target row from a raw source row, written in steps of Step (1, or -1 when mirrored); rule(S, T,
// alpha byte pointer or null).
template <int Step, class Rule>
void RawRow(WORD* t, const WORD* srow, const BYTE* arow, const Axis& cols, int sw, int dw, WORD key, Rule rule)
{
    ll acc = cols.acc;
    int left = cols.count;
    for (int j = cols.first; j < sw; ++j) {
        acc += dw;
        if (acc < sw) continue;
        const WORD s = srow[j];
        if (s == key) {
            for (; acc >= sw; acc -= sw, t += Step)
                if (--left == 0) return;
            continue;
        }
        const BYTE* a = arow ? arow + j : nullptr;
        for (; acc >= sw; acc -= sw, t += Step) {
            *t = rule(s, *t, a);
            if (--left == 0) return;
        }
    }
}

// One target row from a run-length source row: skips move the target on without writing.
template <int Step, class Rule>
void RleRow(WORD* t, const BYTE* data, int r, const BYTE* arow, const Axis& cols, int sw, int dw, Rule rule)
{
    ll acc = cols.acc;
    int left = cols.count;
    const int c0 = cols.first;
    int col = 0;
    RleRowReader reader(data, r);
    RleRun run;
    while (reader.Next(run)) {
        int skip = run.skip;
        if (col < c0) {
            const int pass = std::min(skip, c0 - col);
            col += pass;
            skip -= pass;
        }
        if (skip > 0) {
            acc += static_cast<ll>(dw) * skip;
            for (; acc >= sw; acc -= sw, t += Step)
                if (--left == 0) return;
            col += skip;
        }
        int k = run.count;
        const WORD* px = run.pixels;
        if (col < c0) {
            const int pass = std::min(k, c0 - col);
            col += pass;
            k -= pass;
            px += pass;
        }
        for (; k > 0; --k, ++px, ++col) {
            acc += dw;
            const BYTE* a = arow ? arow + col : nullptr;
            for (; acc >= sw; acc -= sw, t += Step) {
                *t = rule(*px, *t, a);
                if (--left == 0) return;
            }
        }
    }
}

template <Orient O>
constexpr int ColumnStep = O == Orient::Mirrored ? -1 : 1;

template <Orient O, class Rule>
void ScaledRaw(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key,
               const BYTE* alpha, Rule rule)
{
    ForEachScaledRow<O>(x, y, sw, sh, bits, dw, dh, [&](WORD* trow, int r, const Axis& cols) {
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(sw);
        RawRow<ColumnStep<O>>(trow, pixels + at, alpha ? alpha + at : nullptr, cols, sw, dw, key, rule);
    });
}

template <Orient O, class Rule>
void ScaledRle(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, const BYTE* alpha,
               Rule rule)
{
    ForEachScaledRow<O>(x, y, sw, sh, bits, dw, dh, [&](WORD* trow, int r, const Axis& cols) {
        RleRow<ColumnStep<O>>(trow, data, r,
                              alpha ? alpha + static_cast<size_t>(r) * static_cast<size_t>(sw) : nullptr, cols, sw,
                              dw, rule);
    });
}

inline WORD CopyRule(WORD s, WORD, const BYTE*) { return s; }
inline WORD HalfRule(WORD s, WORD t, const BYTE*) { return Half<Fmt555>(s, t); }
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
        if (level <= 0) return;
        ScaledRaw<O>(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, MixRule{ClampLevel(level)});
    }
    static void KeyedScreen(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key,
                            int level)
    {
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

LUMO_SCALED_FAMILY(, Up)
LUMO_SCALED_FAMILY(Mirrored, Mir)
LUMO_SCALED_FAMILY(Flipped, Flp)
