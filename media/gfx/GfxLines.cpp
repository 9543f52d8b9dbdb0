#include "media/gfx/GfxLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "media/gfx/detail/GfxClip.h"
#include "media/gfx/detail/GfxPixel.h"

namespace gfx {
namespace {

using ll = long long;

// What a primitive does to the pixels it covers: set a colour, invert, or blend a colour in.
struct SetOp {
    WORD colour;
    WORD operator()(WORD) const { return colour; }
};
struct InvertOp {
    WORD operator()(WORD t) const { return static_cast<WORD>(~t); }
};
struct BlendOp {
    WORD colour;
    unsigned level;
    WORD operator()(WORD t) const { return Mix<Fmt555>(colour, t, level); }
};

template <class Op>
void Run(WORD* p, ll n, ptrdiff_t stride, Op op)
{
    for (ll i = 0; i < n; ++i, p += stride) *p = op(*p);
}

// The visible part of row y from column a to b (inclusive), or of column x from row a to b.
template <class Op>
void HRun(ll a, ll b, ll y, WORD* bits, Op op)
{
    if (y < g_GfxClipTop || y > g_GfxClipBottom) return;
    a = std::max<ll>(a, g_GfxClipLeft);
    b = std::min<ll>(b, g_GfxClipRight);
    if (b >= a) Run(PixelAt(bits, a, y), b - a + 1, 1, op);
}

template <class Op>
void VRun(ll x, ll a, ll b, WORD* bits, Op op)
{
    if (x < g_GfxClipLeft || x > g_GfxClipRight) return;
    a = std::max<ll>(a, g_GfxClipTop);
    b = std::min<ll>(b, g_GfxClipBottom);
    if (b >= a) Run(PixelAt(bits, x, a), b - a + 1, g_GfxPitch, op);
}

struct Clip {
    ll l, t, r, b;
    bool Inside(ll x, ll y) const { return x >= l && x <= r && y >= t && y <= b; }
    // Both ends beyond the same edge: the line cannot meet the rectangle.
    bool Reject(ll x1, ll y1, ll x2, ll y2) const
    {
        return (x1 < l && x2 < l) || (x1 > r && x2 > r) || (y1 < t && y2 < t) || (y1 > b && y2 > b);
    }
};

// Moves the end point (pa, pb) onto the edge at e along the line to (qa, qb), in extended precision,
// truncating. The caller has made sure the other end does not lie beyond the same edge, so the
// divisor is not zero.
void CutEnd(ll& pa, ll& pb, ll qa, ll qb, ll e)
{
    const long double q = static_cast<long double>(std::llabs(e - pa)) / static_cast<long double>(std::llabs(qa - pa));
    pb = static_cast<ll>(static_cast<long double>(pb) + q * static_cast<long double>(qb - pb));
    pa = e;
}

// Cuts the line to the clip rectangle; false when nothing of it is to be drawn.
bool ClipLine(ll& x1, ll& y1, ll& x2, ll& y2)
{
    const Clip c{g_GfxClipLeft, g_GfxClipTop, g_GfxClipRight, g_GfxClipBottom};
    if (c.Inside(x1, y1) && c.Inside(x2, y2)) return true;
    if (c.Reject(x1, y1, x2, y2)) return false;
    if (x1 == x2 || y1 == y2) {
        x1 = std::clamp(x1, c.l, c.r);
        x2 = std::clamp(x2, c.l, c.r);
        y1 = std::clamp(y1, c.t, c.b);
        y2 = std::clamp(y2, c.t, c.b);
        return true;
    }
    // The eight cuts in their fixed order, each on the end points as the cuts before left them. A
    // cut can leave both ends beyond one edge (the line passes outside a corner); that is tested
    // before every cut, which also keeps each divisor from being zero.
    struct Step {
        bool second;  // cut (x2, y2) rather than (x1, y1)
        int edge;     // 0 left, 1 right, 2 top, 3 bottom
    };
    static constexpr Step steps[8] = {{false, 0}, {false, 1}, {true, 0}, {true, 1},
                                      {false, 2}, {false, 3}, {true, 2}, {true, 3}};
    for (const Step& s : steps) {
        if (c.Reject(x1, y1, x2, y2)) return false;
        ll& px = s.second ? x2 : x1;
        ll& py = s.second ? y2 : y1;
        const ll qx = s.second ? x1 : x2;
        const ll qy = s.second ? y1 : y2;
        switch (s.edge) {
        case 0: if (px < c.l) CutEnd(px, py, qx, qy, c.l); break;
        case 1: if (px > c.r) CutEnd(px, py, qx, qy, c.r); break;
        case 2: if (py < c.t) CutEnd(py, px, qy, qx, c.t); break;
        default: if (py > c.b) CutEnd(py, px, qy, qx, c.b); break;
        }
    }
    return c.Inside(x1, y1) && c.Inside(x2, y2);
}

template <class Op>
void Line(int ax, int ay, int bx, int by, WORD* bits, Op op)
{
    ll x1 = ax, y1 = ay, x2 = bx, y2 = by;
    if (!ClipLine(x1, y1, x2, y2)) return;
    const ll dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
    const ptrdiff_t sx = x1 <= x2 ? 1 : -1;
    const ptrdiff_t sy = y1 <= y2 ? g_GfxPitch : -static_cast<ptrdiff_t>(g_GfxPitch);
    WORD* p = PixelAt(bits, x1, y1);
    // The major axis takes a step every pixel, the minor one when the decision value is above 0.
    const ll major = std::max(dx, dy), minor = std::min(dx, dy);
    const ptrdiff_t straight = dx >= dy ? sx : sy;
    const ptrdiff_t diagonal = sx + sy;
    ll d = 2 * minor - major;
    for (ll i = 0; i <= major; ++i) {
        *p = op(*p);
        if (d > 0) {
            p += diagonal;
            d += 2 * minor - 2 * major;
        } else {
            p += straight;
            d += 2 * minor;
        }
    }
}

template <class Op>
void Rect(int x1, int y1, int x2, int y2, WORD* bits, Op op)
{
    const ll l = std::max<ll>(x1, g_GfxClipLeft), r = std::min<ll>(x2, g_GfxClipRight);
    const ll t = std::max<ll>(y1, g_GfxClipTop), b = std::min<ll>(y2, g_GfxClipBottom);
    if (r < l || b < t) return;
    for (ll y = t; y <= b; ++y) Run(PixelAt(bits, l, y), r - l + 1, 1, op);
}

bool FrameVisible(int x1, int y1, int x2, int y2)
{
    return !(x1 > g_GfxClipRight || x2 < g_GfxClipLeft || y1 > g_GfxClipBottom || y2 < g_GfxClipTop);
}

}  // namespace
}  // namespace gfx

using gfx::ll;

void gfxDrawHLine(int x, int y, int length, WORD* bits, WORD colour)
{
    gfx::HRun(x, static_cast<ll>(x) + length - 1, y, bits, gfx::SetOp{colour});
}

void gfxDrawVLine(int x, int y, int length, WORD* bits, WORD colour)
{
    gfx::VRun(x, y, static_cast<ll>(y) + length - 1, bits, gfx::SetOp{colour});
}

// Every pixel of the clipped run is inverted, its first one included, as in the vertical run: leaving
// the first alone made a run of one pixel invert nothing.
void gfxInvertHLine(int x, int y, int length, WORD* bits)
{
    gfx::HRun(x, static_cast<ll>(x) + length - 1, y, bits, gfx::InvertOp{});
}

void gfxInvertVLine(int x, int y, int length, WORD* bits)
{
    gfx::VRun(x, y, static_cast<ll>(y) + length - 1, bits, gfx::InvertOp{});
}

void gfxDrawLine(int x1, int y1, int x2, int y2, WORD* bits, WORD colour)
{
    gfx::Line(x1, y1, x2, y2, bits, gfx::SetOp{colour});
}

void gfxInvertLine(int x1, int y1, int x2, int y2, WORD* bits)
{
    gfx::Line(x1, y1, x2, y2, bits, gfx::InvertOp{});
}

void gfxBlendLine(int x1, int y1, int x2, int y2, WORD* bits, WORD colour, int level)
{
    gfx::Line(x1, y1, x2, y2, bits, gfx::BlendOp{colour, gfx::ClampLevel(level)});
}

void gfxFillRect(int x1, int y1, int x2, int y2, WORD* bits, WORD colour)
{
    gfx::Rect(x1, y1, x2, y2, bits, gfx::SetOp{colour});
}

void gfxBlendRow(WORD* first, WORD colour, int count, int level)
{
    gfx::Run(first, count, 1, gfx::BlendOp{colour, gfx::ClampLevel(level)});
}

void gfxBlendRect(int x1, int y1, int x2, int y2, WORD* bits, WORD colour, int level)
{
    gfx::Rect(x1, y1, x2, y2, bits, gfx::BlendOp{colour, gfx::ClampLevel(level)});
}

void gfxFrameRect(int x1, int y1, int x2, int y2, WORD* bits, WORD colour)
{
    if (!gfx::FrameVisible(x1, y1, x2, y2)) return;
    const gfx::SetOp op{colour};
    if (y1 >= g_GfxClipTop) gfx::HRun(x1, x2, y1, bits, op);
    if (y2 <= g_GfxClipBottom) gfx::HRun(x1, x2, y2, bits, op);
    if (x1 >= g_GfxClipLeft) gfx::VRun(x1, y1, y2, bits, op);
    if (x2 <= g_GfxClipRight) gfx::VRun(x2, y1, y2, bits, op);
}

void gfxInvertFrameRect(int x1, int y1, int x2, int y2, WORD* bits)
{
    if (!gfx::FrameVisible(x1, y1, x2, y2)) return;
    // The rows take the corners; the columns only the rows between, and a row or column that is
    // both edges at once is taken once.
    const gfx::InvertOp op;
    if (y1 >= g_GfxClipTop) gfx::HRun(x1, x2, y1, bits, op);
    if (y2 != y1 && y2 <= g_GfxClipBottom) gfx::HRun(x1, x2, y2, bits, op);
    const ll top = static_cast<ll>(y1) + 1, bottom = static_cast<ll>(y2) - 1;
    if (x1 >= g_GfxClipLeft) gfx::VRun(x1, top, bottom, bits, op);
    if (x2 != x1 && x2 <= g_GfxClipRight) gfx::VRun(x2, top, bottom, bits, op);
}

namespace {
template <class Frame>
void CornerMarks(int x1, int y1, int x2, int y2, Frame frame)
{
    const int cx[4] = {x1, x2, x2, x1};
    const int cy[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) frame(cx[i] - 1, cy[i] - 1, cx[i] + 1, cy[i] + 1);
}
}  // namespace

void gfxDrawCornerMarks(int x1, int y1, int x2, int y2, WORD* bits, WORD colour)
{
    CornerMarks(x1, y1, x2, y2, [&](int a, int b, int c, int d) { gfxFrameRect(a, b, c, d, bits, colour); });
}

void gfxInvertCornerMarks(int x1, int y1, int x2, int y2, WORD* bits)
{
    CornerMarks(x1, y1, x2, y2, [&](int a, int b, int c, int d) { gfxInvertFrameRect(a, b, c, d, bits); });
}

void gfxClear(WORD* bits, WORD colour)
{
    for (ll y = 0; y < g_GfxTargetHeight; ++y) std::fill_n(gfx::PixelAt(bits, 0, y), g_GfxTargetWidth, colour);
}

void gfxPutPixel(int x, int y, WORD* bits, WORD colour)
{
    if (x < 0 || y < 0 || x >= g_GfxTargetWidth || y >= g_GfxTargetHeight) return;
    *gfx::PixelAt(bits, x, y) = colour;
}
