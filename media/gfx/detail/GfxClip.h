// The clipping of an image drawn at its own size (raw, run-length and block blits alike), and the
// orientations those blits are written for.
#pragma once

#include <cstddef>

#include "media/gfx/GfxTarget.h"

namespace gfx {

enum class Orient { Upright, Mirrored, Flipped };

// How much of a w x h image at (x, y) the clip cuts off on each side, and what stays visible.
struct ClipCut {
    int left, top, right, bottom;
    int vw, vh;
};

inline bool CutAgainstClip(int x, int y, int w, int h, ClipCut& c)
{
    if (w <= 0 || h <= 0) return false;
    const long long L = g_GfxClipLeft, T = g_GfxClipTop, R = g_GfxClipRight, B = g_GfxClipBottom;
    const long long x2 = static_cast<long long>(x) + w - 1, y2 = static_cast<long long>(y) + h - 1;
    if (x > R || y > B || x2 < L || y2 < T) return false;
    c.left = static_cast<int>(L > x ? L - x : 0);
    c.top = static_cast<int>(T > y ? T - y : 0);
    c.right = static_cast<int>(x2 > R ? x2 - R : 0);
    c.bottom = static_cast<int>(y2 > B ? y2 - B : 0);
    // An empty or inverted clip leaves nothing to draw.
    c.vw = w - c.left - c.right;
    c.vh = h - c.top - c.bottom;
    return c.vw > 0 && c.vh > 0;
}

inline WORD* PixelAt(WORD* bits, long long x, long long y)
{
    return bits + static_cast<ptrdiff_t>(y * g_GfxPitch + x);
}

// Source row drawn on the i-th visible target row.
template <Orient O>
inline int SourceRow(const ClipCut& c, int h, int i)
{
    return O == Orient::Flipped ? h - 1 - c.top - i : c.top + i;
}

}  // namespace gfx
