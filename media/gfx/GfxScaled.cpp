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

// Calls drawRow(targetRow, sourceRow, columns) for every visible target row, top down.
template <class DrawRow>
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
    const Axis cols = StartAxis(left, sw, dw, static_cast<int>(vw));
    const Axis rows = StartAxis(top, sh, dh, static_cast<int>(vh));
    WORD* trow = PixelAt(bits, x + left, y + top);
    ll acc = rows.acc;
    int rowsLeft = rows.count;
    for (int r = rows.first; r < sh && rowsLeft > 0; ++r) {
        acc += dh;
        for (; acc >= sh && rowsLeft > 0; acc -= sh, --rowsLeft, trow += g_GfxPitch) drawRow(trow, r, cols);
    }
}

// One target row from a raw source row; rule(S, T, alpha byte pointer or null).
template <class Rule>
void RawRow(WORD* t, const WORD* srow, const BYTE* arow, const Axis& cols, int sw, int dw, WORD key, Rule rule)
{
    ll acc = cols.acc;
    int left = cols.count;
    for (int j = cols.first; j < sw; ++j) {
        acc += dw;
        if (acc < sw) continue;
        const WORD s = srow[j];
        if (s == key) {
            for (; acc >= sw; acc -= sw, ++t)
                if (--left == 0) return;
            continue;
        }
        const BYTE* a = arow ? arow + j : nullptr;
        for (; acc >= sw; acc -= sw, ++t) {
            *t = rule(s, *t, a);
            if (--left == 0) return;
        }
    }
}

// One target row from a run-length source row: skips move the target on without writing.
template <class Rule>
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
            for (; acc >= sw; acc -= sw, ++t)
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
            for (; acc >= sw; acc -= sw, ++t) {
                *t = rule(*px, *t, a);
                if (--left == 0) return;
            }
        }
    }
}

template <class Rule>
void ScaledRaw(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key,
               const BYTE* alpha, Rule rule)
{
    ForEachScaledRow(x, y, sw, sh, bits, dw, dh, [&](WORD* trow, int r, const Axis& cols) {
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(sw);
        RawRow(trow, pixels + at, alpha ? alpha + at : nullptr, cols, sw, dw, key, rule);
    });
}

template <class Rule>
void ScaledRle(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, const BYTE* alpha,
               Rule rule)
{
    ForEachScaledRow(x, y, sw, sh, bits, dw, dh, [&](WORD* trow, int r, const Axis& cols) {
        RleRow(trow, data, r, alpha ? alpha + static_cast<size_t>(r) * static_cast<size_t>(sw) : nullptr, cols, sw,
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

void gfxBlitScaledKeyed(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels, WORD key)
{
    g::ScaledRaw(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, g::CopyRule);
}

void gfxBlitScaledKeyedAlpha(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                             WORD key, int level)
{
    if (level <= 0) return;
    g::ScaledRaw(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, g::MixRule{g::ClampLevel(level)});
}

void gfxBlitScaledKeyedScreen(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                              WORD key, int level)
{
    g::ScaledRaw(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, g::ScreenRule{g::ClampLevel(level)});
}

void gfxBlitScaledKeyedMultiply(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                                WORD key, int level)
{
    g::ScaledRaw(x, y, sw, sh, bits, dw, dh, pixels, key, nullptr, g::MultiplyRule{g::ClampLevel(level)});
}

void gfxBlitScaledKeyedAlphaMap(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const WORD* pixels,
                                WORD key, const BYTE* alpha, int level)
{
    if (!alpha) return;
    g::ScaledRaw(x, y, sw, sh, bits, dw, dh, pixels, key, alpha, g::AlphaMapRule{g::ClampLevel(level)});
}

void gfxBlitScaledRle(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data)
{
    g::ScaledRle(x, y, sw, sh, bits, dw, dh, data, nullptr, g::CopyRule);
}

void gfxBlitScaledRleHalf(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data)
{
    g::ScaledRle(x, y, sw, sh, bits, dw, dh, data, nullptr, g::HalfRule);
}

void gfxBlitScaledRleAlpha(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, int level)
{
    if (level <= 0) return;
    g::ScaledRle(x, y, sw, sh, bits, dw, dh, data, nullptr, g::MixRule{g::ClampLevel(level)});
}

void gfxBlitScaledRleScreen(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data, int level)
{
    g::ScaledRle(x, y, sw, sh, bits, dw, dh, data, nullptr, g::ScreenRule{g::ClampLevel(level)});
}

void gfxBlitScaledRleMultiply(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data,
                              int level)
{
    g::ScaledRle(x, y, sw, sh, bits, dw, dh, data, nullptr, g::MultiplyRule{g::ClampLevel(level)});
}

void gfxBlitScaledRleAlphaMap(int x, int y, int sw, int sh, WORD* bits, int dw, int dh, const BYTE* data,
                              const BYTE* alpha, int level)
{
    if (!alpha) return;
    g::ScaledRle(x, y, sw, sh, bits, dw, dh, data, alpha, g::AlphaMapRule{g::ClampLevel(level)});
}
