#include "media/gfx/GfxRotate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "media/gfx/detail/GfxClip.h"
#include "media/gfx/detail/GfxRle.h"

WORD* g_GfxTexTarget = nullptr;
const WORD* g_GfxTexSource = nullptr;
int32_t g_GfxTexWidth = 256;
int32_t g_GfxTexHeight = 256;
const BYTE* g_GfxTexAlpha = nullptr;
const BYTE* g_GfxTexRle = nullptr;
int32_t g_GfxTexLevel = 31;
WORD g_GfxTexKey = 0;
GfxTexSpanFn g_GfxTexSpan = gfxTexSpanCopy;

namespace gfx {
namespace {

using ll = long long;

long double Radians(float angle)
{
    return static_cast<long double>(angle) * static_cast<long double>(GFX_RADIANS_PER_DEGREE);
}

// v + 0.5 truncated toward zero.
template <class T>
ll RoundHalfUp(T v)
{
    return static_cast<ll>(v + static_cast<T>(0.5));
}

// The point (x, y) turned and rounded, in 64 bits: a point of 32-bit coordinates turned about another
// may lie up to 2^32 from it.
struct Turned {
    ll x, y;
};

Turned Turn(ll x, ll y, float angle)
{
    const long double a = Radians(angle), c = cosl(a), s = sinl(a);
    const long double ox = static_cast<long double>(x), oy = static_cast<long double>(y);
    return {RoundHalfUp(ox * c + oy * s), RoundHalfUp(oy * c - ox * s)};
}

// A coordinate held at the ends of the 32-bit range instead of wrapping round.
int32_t Held(ll v) { return static_cast<int32_t>(std::clamp<ll>(v, INT32_MIN, INT32_MAX)); }

}  // namespace
}  // namespace gfx

using gfx::ll;

void gfxRotatePoint(int32_t& x, int32_t& y, float angle)
{
    if (angle == 0.0f) return;
    const gfx::Turned t = gfx::Turn(x, y, angle);
    x = gfx::Held(t.x);
    y = gfx::Held(t.y);
}

void gfxRotatePointF(float& x, float& y, float angle)
{
    if (angle == 0.0f) return;
    const long double a = gfx::Radians(angle), c = cosl(a), s = sinl(a);
    const long double ox = x, oy = y;
    x = static_cast<float>(ox * c + oy * s);
    y = static_cast<float>(oy * c - ox * s);
}

void gfxRotatePointAround(int32_t& x, int32_t& y, float angle, int cx, int cy)
{
    if (angle == 0.0f) return;
    const gfx::Turned t = gfx::Turn(static_cast<ll>(x) - cx, static_cast<ll>(y) - cy, angle);
    x = gfx::Held(cx + t.x);
    y = gfx::Held(cy + t.y);
}

void gfxRotatePointAroundF(float& x, float& y, float angle, float cx, float cy)
{
    if (angle == 0.0f) return;
    float dx = x - cx, dy = y - cy;
    gfxRotatePointF(dx, dy, angle);
    x = cx + dx;
    y = cy + dy;
}

double gfxAngleBetween(int x1, int y1, int x2, int y2)
{
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y1) - y2;
    if (dx == 0) return dy == 0 ? 0.0 : dy > 0 ? 90.0 : 270.0;
    if (dy == 0) return dx > 0 ? 0.0 : 180.0;
    const double t = std::atan(std::fabs(dy) / std::fabs(dx)) * GFX_DEGREES_PER_RADIAN;
    if (dx > 0) return dy > 0 ? t : 360.0 - t;
    return dy > 0 ? 180.0 - t : 180.0 + t;
}

POINT gfxPointAtAngle(int x, int y, float angle, float distance)
{
    if (distance == 0.0f) return {x, y};
    const long double a = gfx::Radians(angle), d = distance;
    return {static_cast<LONG>(x + gfx::RoundHalfUp(cosl(a) * d)), static_cast<LONG>(y - gfx::RoundHalfUp(sinl(a) * d))};
}

void gfxSetTexTarget(WORD* bits) { g_GfxTexTarget = bits; }

void gfxSetTexSource(const WORD* pixels, int w, int h, const BYTE* alpha)
{
    g_GfxTexSource = pixels;
    g_GfxTexWidth = w;
    g_GfxTexHeight = h;
    g_GfxTexAlpha = alpha;
    g_GfxTexRle = nullptr;
}

int gfxSetTexSourceRle(const BYTE* data, int w, int h, const BYTE* alpha)
{
    gfxSetTexSource(nullptr, w, h, alpha);
    if (!data || w < 1 || h < 1) return 0;
    g_GfxTexRle = data;
    return 1;
}

void gfxSetTexLevel(int level) { g_GfxTexLevel = level; }
void gfxSetTexKey(WORD key) { g_GfxTexKey = key; }
void gfxSetTexSpan(GfxTexSpanFn span) { g_GfxTexSpan = span; }

namespace gfx {
namespace {

bool TexReady()
{
    // 16.16 texel positions hold sources up to 32768 pixels each way.
    return g_GfxTexTarget && (g_GfxTexSource || g_GfxTexRle) && g_GfxTexSpan && g_GfxTexWidth >= 1 &&
           g_GfxTexHeight >= 1 && g_GfxTexWidth <= 32768 && g_GfxTexHeight <= 32768;
}

// A run-length source is drawn one of two ways, so that what it takes grows with what the draw
// shows, not with the source. One no larger than the part of the target the draw can reach is laid
// out whole (Flat). A larger one is never laid out: the triangles are walked once to note the texel
// each drawn pixel reads (Record), those texels alone are looked up in the runs, and the walk is made
// again with them in the order they are read (Replay).
enum class TexelMode { Direct, Flat, Record, Replay };

struct RleTexels {
    TexelMode mode = TexelMode::Direct;
    std::vector<uint32_t> at;       // the texel each visited pixel reads, in the walk's order
    std::vector<uint32_t> byRow;    // positions in `at`, ordered by the texel's source row
    std::vector<uint32_t> rowStart; // where each source row's positions start in byRow
    std::vector<WORD> pixels;       // per texel (laid out) or per visited pixel (looked up): the pixel,
    std::vector<BYTE> opaque;       // whether a run covers it,
    std::vector<BYTE> alpha;        // and its alpha byte (looked up, with a plane)
    size_t next = 0;                // the next visited pixel of a replay
};

RleTexels& Texels()
{
    static RleTexels t;
    return t;
}

// The whole source laid out: its pixels, and which of them lie inside runs.
void LayOut(RleTexels& t, const BYTE* data, int w, int h)
{
    const size_t width = static_cast<size_t>(w);
    t.pixels.resize(width * static_cast<size_t>(h));
    t.opaque.assign(t.pixels.size(), 0);
    for (int r = 0; r < h; ++r) {
        WORD* pixels = t.pixels.data() + width * static_cast<size_t>(r);
        BYTE* opaque = t.opaque.data() + width * static_cast<size_t>(r);
        RleRowReader reader(data, r);
        RleRun run;
        for (int pos = 0; reader.Next(run); pos += run.count) {
            pos += run.skip;
            std::memcpy(pixels + pos, run.pixels, static_cast<size_t>(run.count) * sizeof(WORD));
            std::memset(opaque + pos, 1, static_cast<size_t>(run.count));
        }
    }
}

// Looks the noted texels up: the runs of each source row that holds some are walked once, beside
// its texels in the order of their columns.
void LookUpTexels(RleTexels& t, const BYTE* data, const BYTE* plane, int w, int h)
{
    const size_t n = t.at.size(), width = static_cast<size_t>(w);
    // Counted per row and summed, each entry is where its row ends; placing the positions from the
    // last one back takes each entry down to where its row starts.
    t.rowStart.assign(static_cast<size_t>(h), 0);
    for (uint32_t a : t.at) ++t.rowStart[a / width];
    uint32_t sum = 0;
    for (uint32_t& e : t.rowStart) sum = e += sum;
    t.byRow.resize(n);
    for (size_t i = n; i-- > 0;) t.byRow[--t.rowStart[t.at[i] / width]] = static_cast<uint32_t>(i);
    t.pixels.resize(n);
    t.opaque.resize(n);
    t.alpha.resize(plane ? n : 0);
    for (int r = 0; r < h; ++r) {
        const auto begin = t.byRow.begin() + t.rowStart[static_cast<size_t>(r)];
        const auto end = r + 1 < h ? t.byRow.begin() + t.rowStart[static_cast<size_t>(r) + 1] : t.byRow.end();
        if (begin == end) continue;
        std::sort(begin, end, [&t](uint32_t a, uint32_t b) { return t.at[a] < t.at[b]; });
        RleRowReader reader(data, r);
        RleRun run{0, 0, nullptr};
        bool more = reader.Next(run);
        size_t pos = 0;  // where the current run's skip starts
        for (auto k = begin; k != end; ++k) {
            const uint32_t i = *k;
            const size_t col = t.at[i] % width;
            while (more && pos + static_cast<size_t>(run.skip + run.count) <= col) {
                pos += static_cast<size_t>(run.skip + run.count);
                more = reader.Next(run);
            }
            const bool inRun = more && col >= pos + static_cast<size_t>(run.skip);
            t.opaque[i] = inRun ? 1 : 0;
            if (inRun) std::memcpy(&t.pixels[i], run.pixels + (col - pos - static_cast<size_t>(run.skip)), sizeof(WORD));
            if (plane) t.alpha[i] = plane[t.at[i]];
        }
    }
}

// One edge stepped per row in 16.16 fixed point.
struct Edge {
    ll x, u, v;
    ll dx, du, dv;
    void Advance(ll rows)
    {
        x += dx * rows;
        u += du * rows;
        v += dv * rows;
    }
    void Step()
    {
        x += dx;
        u += du;
        v += dv;
    }
};

struct Vertex {
    ll x, y, u, v;  // u, v in texels
};

Edge MakeEdge(const Vertex& a, const Vertex& b)
{
    const ll rows = b.y - a.y;
    Edge e{a.x << 16, a.u << 16, a.v << 16, 0, 0, 0};
    if (rows > 0) {
        e.dx = ((b.x - a.x) * 65536) / rows;
        e.du = ((b.u - a.u) * 65536) / rows;
        e.dv = ((b.v - a.v) * 65536) / rows;
    }
    return e;
}

// Orders the vertices and walks the rows of the triangle inside the clip: row(y, long, short, upper).
template <class RowFn>
void WalkTriangle(const Vertex (&vx)[3], RowFn row)
{
    int top = 0, bottom = 0;
    for (int i = 1; i < 3; ++i) {
        if (vx[i].y < vx[top].y) top = i;
        if (vx[i].y > vx[bottom].y) bottom = i;
    }
    if (vx[top].y == vx[bottom].y) return;
    const int mid = 3 - top - bottom;
    const Vertex &t = vx[top], &m = vx[mid], &b = vx[bottom];
    // The bottom vertex's row is left to whatever lies below; the clip's bottom row is drawn.
    const ll clipTop = g_GfxClipTop, clipEnd = static_cast<ll>(g_GfxClipBottom) + 1;
    Edge longEdge = MakeEdge(t, b);
    const ll first = std::max(t.y, clipTop);
    longEdge.Advance(first - t.y);
    ll y = first;
    if (m.y > t.y) {
        Edge upper = MakeEdge(t, m);
        upper.Advance(y - t.y);
        for (const ll end = std::min(m.y, clipEnd); y < end; ++y) {
            row(y, longEdge, upper, true);
            longEdge.Step();
            upper.Step();
        }
    }
    if (b.y > m.y) {
        const ll start = std::max(m.y, clipTop);
        longEdge.Advance(start - y);
        y = start;
        Edge lower = MakeEdge(m, b);
        lower.Advance(y - m.y);
        for (const ll end = std::min(b.y, clipEnd); y < end; ++y) {
            row(y, longEdge, lower, false);
            longEdge.Step();
            lower.Step();
        }
    }
}

Vertex TexVertex(POINT p, GfxTexPoint t)
{
    const float u = std::clamp(t.u, 0.0f, 1.0f), v = std::clamp(t.v, 0.0f, 1.0f);
    return {p.x, p.y, RoundHalfUp(u * static_cast<float>(g_GfxTexWidth - 1)),
            RoundHalfUp(v * static_cast<float>(g_GfxTexHeight - 1))};
}

// The pixels of one span from column x to end, the texel position (u, v) stepped by (du, dv).
template <TexelMode M, class Rule>
void SpanPixels(WORD* row, ll x, ll end, ll u, ll v, ll du, ll dv, Rule rule)
{
    RleTexels& t = Texels();
    const size_t w = static_cast<size_t>(g_GfxTexWidth);
    auto texel = [w](ll tu, ll tv) { return static_cast<size_t>(tv >> 16) * w + static_cast<size_t>(tu >> 16); };
    if constexpr (M == TexelMode::Record) {
        for (; x <= end; ++x, u += du, v += dv) t.at.push_back(static_cast<uint32_t>(texel(u, v)));
    } else if constexpr (M == TexelMode::Replay) {
        for (; x <= end; ++x) {
            const size_t k = t.next++;
            if (t.opaque[k]) row[x] = rule(t.pixels[k], row[x], k);
        }
    } else if constexpr (M == TexelMode::Flat) {
        const WORD* src = t.pixels.data();
        const BYTE* opaque = t.opaque.data();
        for (; x <= end; ++x, u += du, v += dv) {
            const size_t at = texel(u, v);
            if (opaque[at]) row[x] = rule(src[at], row[x], at);
        }
    } else {
        const WORD* src = g_GfxTexSource;
        const WORD key = g_GfxTexKey;
        for (; x <= end; ++x, u += du, v += dv) {
            const size_t at = texel(u, v);
            const WORD s = src[at];
            if (s != key) row[x] = rule(s, row[x], at);
        }
    }
}

// The common steps of the textured spans. rule(S, T, texel index) gives the new target pixel.
template <bool IncludeEnd, class Rule>
void TexSpan(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb, Rule rule)
{
    const TexelMode mode = g_GfxTexRle ? Texels().mode : TexelMode::Direct;
    if (xa == xb || !g_GfxTexTarget || (mode == TexelMode::Direct && !g_GfxTexSource) || y < g_GfxClipTop ||
        y > g_GfxClipBottom)
        return;
    if (xb < xa) {
        std::swap(xa, xb);
        std::swap(ua, ub);
        std::swap(va, vb);
    }
    const ll n = static_cast<ll>(xb) - xa;
    const ll du = (static_cast<ll>(ub) - ua) / n, dv = (static_cast<ll>(vb) - va) / n;
    ll x = xa, u = ua, v = va;
    if (x < g_GfxClipLeft) {
        u += du * (g_GfxClipLeft - x);
        v += dv * (g_GfxClipLeft - x);
        x = g_GfxClipLeft;
    }
    const ll end = std::min<ll>(IncludeEnd ? xb : static_cast<ll>(xb) - 1, g_GfxClipRight);
    WORD* row = PixelAt(g_GfxTexTarget, 0, y);
    switch (mode) {
    case TexelMode::Direct: SpanPixels<TexelMode::Direct>(row, x, end, u, v, du, dv, rule); break;
    case TexelMode::Flat: SpanPixels<TexelMode::Flat>(row, x, end, u, v, du, dv, rule); break;
    case TexelMode::Record: SpanPixels<TexelMode::Record>(row, x, end, u, v, du, dv, rule); break;
    case TexelMode::Replay: SpanPixels<TexelMode::Replay>(row, x, end, u, v, du, dv, rule); break;
    }
}

void CallSpan(ll y, const Edge& a, const Edge& b, bool)
{
    g_GfxTexSpan(static_cast<int>(y), static_cast<int>(a.x >> 16), static_cast<int>(b.x >> 16),
                 static_cast<int32_t>(a.u), static_cast<int32_t>(a.v), static_cast<int32_t>(b.u),
                 static_cast<int32_t>(b.v));
}

// How many target pixels inside the clip the box around the triangles holds.
ll Reach(const Vertex (*tris)[3], int count)
{
    ll l = LLONG_MAX, t = LLONG_MAX, r = LLONG_MIN, b = LLONG_MIN;
    for (int i = 0; i < count; ++i)
        for (const Vertex& p : tris[i]) {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
    l = std::max<ll>(l, g_GfxClipLeft);
    r = std::min<ll>(r, g_GfxClipRight);
    t = std::max<ll>(t, g_GfxClipTop);
    b = std::min<ll>(b, g_GfxClipBottom);
    return l > r || t > b ? 0 : (r - l + 1) * (b - t + 1);
}

void WalkTriangles(const Vertex (*tris)[3], int count, TexelMode mode)
{
    RleTexels& t = Texels();
    t.mode = mode;
    for (int i = 0; i < count; ++i) WalkTriangle(tris[i], CallSpan);
    t.mode = TexelMode::Direct;
}

// The triangles of a run-length source.
void RleTriangles(const Vertex (*tris)[3], int count)
{
    RleTexels& t = Texels();
    const int w = g_GfxTexWidth, h = g_GfxTexHeight;
    if (static_cast<ll>(w) * h <= Reach(tris, count)) {
        LayOut(t, g_GfxTexRle, w, h);
        WalkTriangles(tris, count, TexelMode::Flat);
        return;
    }
    t.at.clear();
    WalkTriangles(tris, count, TexelMode::Record);
    if (t.at.empty()) return;
    const BYTE* plane = g_GfxTexAlpha;
    LookUpTexels(t, g_GfxTexRle, plane, w, h);
    // The alpha-map span reads the plane at the index it is given: here, the visited pixel's.
    g_GfxTexAlpha = plane ? t.alpha.data() : nullptr;
    t.next = 0;
    WalkTriangles(tris, count, TexelMode::Replay);
    g_GfxTexAlpha = plane;
}

}  // namespace
}  // namespace gfx

void gfxTexTriangle(POINT p0, POINT p1, POINT p2, GfxTexPoint t0, GfxTexPoint t1, GfxTexPoint t2)
{
    if (!gfx::TexReady()) return;
    const gfx::Vertex tri[1][3] = {{gfx::TexVertex(p0, t0), gfx::TexVertex(p1, t1), gfx::TexVertex(p2, t2)}};
    if (g_GfxTexRle)
        gfx::RleTriangles(tri, 1);
    else
        gfx::WalkTriangle(tri[0], gfx::CallSpan);
}

void gfxFillTriangle(POINT p0, POINT p1, POINT p2, WORD colour)
{
    if (!g_GfxTexTarget) return;
    const gfx::Vertex vx[3] = {{p0.x, p0.y, 0, 0}, {p1.x, p1.y, 0, 0}, {p2.x, p2.y, 0, 0}};
    gfx::WalkTriangle(vx, [colour](ll y, const gfx::Edge& a, const gfx::Edge& b, bool upper) {
        ll xa = a.x >> 16, xb = upper ? (b.x + 0x8000) >> 16 : b.x >> 16;
        if (xb < xa) std::swap(xa, xb);
        xa = std::max<ll>(xa, g_GfxClipLeft);
        xb = std::min<ll>(xb, g_GfxClipRight);
        if (xb >= xa) std::fill_n(gfx::PixelAt(g_GfxTexTarget, xa, y), xb - xa + 1, colour);
    });
}

void gfxBlitRotated(int x, int y, int w, int h, float angle)
{
    if (g_GfxTexLevel <= 0 || w < 1 || h < 1 || !gfx::TexReady()) return;
    int32_t px[4] = {0, w - 1, 0, w - 1};
    int32_t py[4] = {0, 0, h - 1, h - 1};
    POINT p[4];
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < 4; ++i) {
        gfxRotatePoint(px[i], py[i], angle);
        const ll cx = static_cast<ll>(x) + px[i], cy = static_cast<ll>(y) + py[i];
        // Far beyond any target: nothing of it could be stepped exactly anyway.
        if (cx < -(1LL << 28) || cx > (1LL << 28) || cy < -(1LL << 28) || cy > (1LL << 28)) return;
        p[i] = {static_cast<LONG>(cx), static_cast<LONG>(cy)};
        left = left && cx < g_GfxClipLeft;
        right = right && cx > g_GfxClipRight;
        above = above && cy < g_GfxClipTop;
        below = below && cy > g_GfxClipBottom;
    }
    if (left || right || above || below) return;
    using gfx::TexVertex;
    const gfx::Vertex tris[2][3] = {{TexVertex(p[0], {0, 0}), TexVertex(p[1], {1, 0}), TexVertex(p[2], {0, 1})},
                                    {TexVertex(p[1], {1, 0}), TexVertex(p[2], {0, 1}), TexVertex(p[3], {1, 1})}};
    if (g_GfxTexRle) {
        gfx::RleTriangles(tris, 2);
        return;
    }
    for (const auto& tri : tris) gfx::WalkTriangle(tri, gfx::CallSpan);
}

namespace g = gfx;

void gfxTexSpanCopy(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb)
{
    g::TexSpan<true>(y, xa, xb, ua, va, ub, vb, [](WORD s, WORD, size_t) { return s; });
}

void gfxTexSpanHalf(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb)
{
    g::TexSpan<false>(y, xa, xb, ua, va, ub, vb, [](WORD s, WORD t, size_t) { return g::Half<g::Fmt555>(s, t); });
}

void gfxTexSpanAlpha(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb)
{
    const unsigned l = g::ClampLevel(g_GfxTexLevel);
    g::TexSpan<false>(y, xa, xb, ua, va, ub, vb, [l](WORD s, WORD t, size_t) { return g::Mix<g::Fmt555>(s, t, l); });
}

void gfxTexSpanScreen(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb)
{
    const unsigned l = g::ClampLevel(g_GfxTexLevel);
    g::TexSpan<false>(y, xa, xb, ua, va, ub, vb, [l](WORD s, WORD t, size_t) { return g::Screen<g::Fmt555>(s, t, l); });
}

void gfxTexSpanMultiply(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb)
{
    const unsigned l = g::ClampLevel(g_GfxTexLevel);
    g::TexSpan<false>(y, xa, xb, ua, va, ub, vb,
                      [l](WORD s, WORD t, size_t) { return g::Multiply<g::Fmt555>(s, t, l); });
}

void gfxTexSpanAlphaMap(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb)
{
    const BYTE* alpha = g_GfxTexAlpha;
    if (!alpha) return;
    const unsigned l = g::ClampLevel(g_GfxTexLevel);
    g::TexSpan<false>(y, xa, xb, ua, va, ub, vb,
                      [=](WORD s, WORD t, size_t at) { return g::AlphaMap<g::Fmt555>(s, t, alpha[at], l); });
}
