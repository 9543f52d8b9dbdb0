// The stepping of the stretched blits, for 16-bit and 8-bit targets alike: nearest-neighbour
// accumulators along both axes, the clip cut off where the walk starts, raw and run-length rows.
#pragma once

#include <algorithm>
#include <cstddef>

#include "media/gfx/GfxTarget.h"

namespace gfx {

// Stepping along one axis from s source to d target pixels: acc = 0; per source pixel acc += d, and
// while acc >= s one target pixel is drawn from it and acc -= s.
struct Axis {
    int first;      // first source pixel stepped
    long long acc;  // accumulator before first's step
    int count;      // target pixels to draw
    int s, d;       // the sizes stepped between
};

// A clipped draw samples its visible part anew: the source pixels in proportion to the target pixels
// clipped off at each end (truncated) are dropped, and the rest are stepped onto the count visible
// target pixels from an accumulator of 0 (so a clipped image is not the unclipped one cut: its
// visible part is stretched afresh).
inline Axis FreshAxis(long long cut, long long cutEnd, int s, int d, int count)
{
    const long long drop = s * cut / d, dropEnd = s * cutEnd / d;
    return {static_cast<int>(drop), 0, count, static_cast<int>(s - drop - dropEnd), count};
}

// Calls drawRow(targetRow, sourceRow, columns) for every visible target row in the order the source
// rows are stepped. Upright, the walk starts at the image's top-left pixel; mirrored at its top-right
// and goes left; flipped at its bottom-left and goes up. The clip is cut off on the side where the
// walk starts first, so a turned image shows exactly the upright image's pixels turned over. A clipped
// walk samples its visible part anew (FreshAxis).
template <bool Mirrored, bool Flipped, class Pixel, class DrawRow>
void ForEachScaledRow(int x, int y, int sw, int sh, Pixel* bits, int dw, int dh, DrawRow drawRow)
{
    using ll = long long;
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1) return;
    const ll L = g_GfxClipLeft, T = g_GfxClipTop, R = g_GfxClipRight, B = g_GfxClipBottom;
    const ll x2 = static_cast<ll>(x) + dw - 1, y2 = static_cast<ll>(y) + dh - 1;
    if (x > R || y > B || x2 < L || y2 < T) return;
    const ll left = x < L ? L - x : 0, top = y < T ? T - y : 0;
    const ll right = std::max<ll>(x2 - R, 0), bottom = std::max<ll>(y2 - B, 0);
    const ll vw = dw - left - right, vh = dh - top - bottom;
    if (vw <= 0 || vh <= 0) return;
    const ll colsCut = Mirrored ? right : left, colsCutEnd = Mirrored ? left : right;
    const ll rowsCut = Flipped ? bottom : top, rowsCutEnd = Flipped ? top : bottom;
    const Axis cols = FreshAxis(colsCut, colsCutEnd, sw, dw, static_cast<int>(vw));
    const Axis rows = FreshAxis(rowsCut, rowsCutEnd, sh, dh, static_cast<int>(vh));
    const ll tx = Mirrored ? x2 - right : x + left, ty = Flipped ? y2 - bottom : y + top;
    Pixel* trow = bits + static_cast<ptrdiff_t>(ty * g_GfxPitch + tx);
    const ptrdiff_t rowStep = Flipped ? -static_cast<ptrdiff_t>(g_GfxPitch) : g_GfxPitch;
    ll acc = rows.acc;
    int rowsLeft = rows.count;
    for (int r = rows.first; r < sh && rowsLeft > 0; ++r) {
        acc += rows.d;
        for (; acc >= rows.s && rowsLeft > 0; acc -= rows.s, --rowsLeft, trow += rowStep) drawRow(trow, r, cols);
    }
}

// One target row from a raw source row of sw pixels, written in steps of Step (1, or -1 when
// mirrored); source pixels equal to the key are passed over; rule(S, T, alpha byte pointer or null).
template <int Step, class Pixel, class Rule>
void RawRow(Pixel* t, const Pixel* srow, const BYTE* arow, const Axis& cols, int sw, Pixel key, Rule rule)
{
    long long acc = cols.acc;
    int left = cols.count;
    for (int j = cols.first; j < sw; ++j) {
        acc += cols.d;
        if (acc < cols.s) continue;
        const Pixel s = srow[j];
        if (s == key) {
            for (; acc >= cols.s; acc -= cols.s, t += Step)
                if (--left == 0) return;
            continue;
        }
        const BYTE* a = arow ? arow + j : nullptr;
        for (; acc >= cols.s; acc -= cols.s, t += Step) {
            *t = rule(s, *t, a);
            if (--left == 0) return;
        }
    }
}

// One target row from a run-length source row (Reader walks the row's runs: skip, count, pixels):
// skips move the target on without writing.
template <int Step, class Reader, class Run, class Pixel, class Rule>
void RleRow(Pixel* t, const BYTE* data, int r, const BYTE* arow, const Axis& cols, Rule rule)
{
    const long long sw = cols.s, dw = cols.d;
    long long acc = cols.acc;
    int left = cols.count;
    const int c0 = cols.first;
    int col = 0;
    Reader reader(data, r);
    Run run;
    while (reader.Next(run)) {
        int skip = run.skip;
        if (col < c0) {
            const int pass = std::min(skip, c0 - col);
            col += pass;
            skip -= pass;
        }
        if (skip > 0) {
            acc += dw * skip;
            for (; acc >= sw; acc -= sw, t += Step)
                if (--left == 0) return;
            col += skip;
        }
        int k = run.count;
        auto px = run.pixels;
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

}  // namespace gfx
