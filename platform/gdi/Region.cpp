/*
 * Does set arithmetic on pixel regions held as y-bands of x-spans. Combine and FromRects cut the
 * plane at the y edges of their input, work out the spans of one strip at a time and pass the
 * strips from top to bottom to AppendBand. Regions built this way have one form for one shape:
 * bands sorted, disjoint and never empty, touching bands with equal spans merged, and spans sorted
 * with a gap between them. The binary searches in Contains, the corner lookups in Bounds and the
 * plain comparison in operator== depend on that form.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <climits>

namespace platform {
namespace {

using Span = Region::Span;
using Band = Region::Band;

// Boolean operation of two sorted span lists.
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Region::Op op, std::vector<Span>& out)
{
    out.clear();
    // Sweep over every x edge of both lists.
    std::vector<int> xs;
    xs.reserve((a.size() + b.size()) * 2);
    for (const Span& s : a) {
        xs.push_back(s.x1);
        xs.push_back(s.x2);
    }
    for (const Span& s : b) {
        xs.push_back(s.x1);
        xs.push_back(s.x2);
    }
    std::sort(xs.begin(), xs.end());
    // Without duplicates each pair of neighbouring edges encloses at least one pixel column.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // Both indexes only move forward, because x rises and the spans are sorted.
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        int x = xs[k];
        while (ia < a.size() && a[ia].x2 <= x) ++ia;
        while (ib < b.size() && b[ib].x2 <= x) ++ib;
        // The span at ia is the first that ends right of x, so x is inside if it has begun. As all
        // edges are in xs, the answer holds up to xs[k + 1]. For [0,10) and [5,15) the pieces
        // start at 0, 5 and 10: Xor keeps the first and last, Or keeps all three.
        bool inA = ia < a.size() && a[ia].x1 <= x;
        bool inB = ib < b.size() && b[ib].x1 <= x;
        bool in = false;
        switch (op) {
        case Region::Op::And: in = inA && inB; break;
        case Region::Op::Or: in = inA || inB; break;
        case Region::Op::Diff: in = inA && !inB; break;
        case Region::Op::Xor: in = inA != inB; break;
        }
        if (!in) continue;
        // Pieces that touch are joined, so Or of the spans above yields one span [0,15) and not
        // three.
        if (!out.empty() && out.back().x2 == x) {
            out.back().x2 = xs[k + 1];
        } else {
            out.push_back(Span{x, xs[k + 1]});
        }
    }
}

void AppendBand(std::vector<Band>& bands, int y1, int y2, std::vector<Span>& spans)
{
    // A strip without spans leaves no band, which lets IsEmpty look at the band list alone.
    if (spans.empty() || y1 >= y2) return;
    // Cuts made by edges that change nothing in this strip disappear again here. Two regions of
    // the same shape could otherwise compare as different.
    if (!bands.empty() && bands.back().y2 == y1 && bands.back().spans == spans) {
        bands.back().y2 = y2;
        return;
    }
    // The spans are copied, so the caller can go on using its buffer for the next strip.
    bands.push_back(Band{y1, y2, spans});
}

}  // namespace

void Region::SetRect(const RECT& r)
{
    m_bands.clear();
    if (r.right > r.left && r.bottom > r.top) m_bands.push_back(Band{r.top, r.bottom, {Span{r.left, r.right}}});
}

bool Region::Contains(int x, int y) const
{
    // Finds the first band that ends below y. Ends are exclusive: with bands [0,10) and [10,20), y
    // = 10 finds the second.
    auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y, [](int v, const Band& b) { return v < b.y2; });
    // The band found may start further down, when y lies in a gap between bands.
    if (it == m_bands.end() || y < it->y1) return false;
    auto s = std::upper_bound(it->spans.begin(), it->spans.end(), x, [](int v, const Span& sp) { return v < sp.x2; });
    return s != it->spans.end() && x >= s->x1;
}

bool Region::IntersectsRect(const RECT& r) const
{
    bool hit = false;
    ForEachRectIn(r, [&](const RECT&) { hit = true; });
    return hit;
}

RECT Region::Bounds() const
{
    if (m_bands.empty()) return RECT{0, 0, 0, 0};
    int l = INT_MAX, r = INT_MIN;
    for (const Band& b : m_bands) {
        // Spans are sorted and no band is empty, so the first and last span give the extent of a
        // band.
        l = std::min(l, b.spans.front().x1);
        r = std::max(r, b.spans.back().x2);
    }
    return RECT{l, m_bands.front().y1, r, m_bands.back().y2};
}

void Region::Offset(int dx, int dy)
{
    // Moving all edges alike keeps order and gaps, so nothing has to be merged again.
    for (Band& b : m_bands) {
        b.y1 += dy;
        b.y2 += dy;
        for (Span& s : b.spans) {
            s.x1 += dx;
            s.x2 += dx;
        }
    }
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    // Fast paths for the common cases of window clipping.
    if (op == Op::And && (a.IsEmpty() || b.IsEmpty())) return Region();
    if ((op == Op::Or || op == Op::Xor) && a.IsEmpty()) return b;
    if ((op == Op::Or || op == Op::Xor || op == Op::Diff) && b.IsEmpty()) return a;
    if (op == Op::Diff && a.IsEmpty()) return Region();

    std::vector<int> ys;
    ys.reserve((a.m_bands.size() + b.m_bands.size()) * 2);
    for (const Band& x : a.m_bands) {
        ys.push_back(x.y1);
        ys.push_back(x.y2);
    }
    for (const Band& x : b.m_bands) {
        ys.push_back(x.y1);
        ys.push_back(x.y2);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region out;
    // Stands for a strip that one operand does not cover. It must outlive the references bound to
    // it below.
    static const std::vector<Span> none;
    std::vector<Span> spans;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int y = ys[k];
        while (ia < a.m_bands.size() && a.m_bands[ia].y2 <= y) ++ia;
        while (ib < b.m_bands.size() && b.m_bands[ib].y2 <= y) ++ib;
        const std::vector<Span>& sa = (ia < a.m_bands.size() && a.m_bands[ia].y1 <= y) ? a.m_bands[ia].spans : none;
        const std::vector<Span>& sb = (ib < b.m_bands.size() && b.m_bands[ib].y1 <= y) ? b.m_bands[ib].spans : none;
        // None of the four operations yields pixels where both operands have none.
        if (sa.empty() && sb.empty()) continue;
        CombineSpans(sa, sb, op, spans);
        // Taking y 4 to 6 at full width from a rectangle of y 0 to 10 gives strips [0,4), [4,6)
        // and [6,10). The middle one comes out empty and is dropped, leaving two bands.
        AppendBand(out.m_bands, y, ys[k + 1], spans);
    }
    return out;
}

Region Region::FromRects(std::vector<RECT> rects)
{
    Region out;
    rects.erase(std::remove_if(rects.begin(), rects.end(),
                               [](const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }),
                rects.end());
    if (rects.empty()) return out;
    std::vector<int> ys;
    ys.reserve(rects.size() * 2);
    for (const RECT& r : rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Sorted by top, each rectangle enters the active list once as the sweep goes down.
    std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });

    // Points into rects, which must not be reordered or resized from here on.
    std::vector<const RECT*> active;
    std::vector<Span> raw, spans;
    size_t next = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int y = ys[k];
        while (next < rects.size() && rects[next].top <= y) active.push_back(&rects[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const RECT* r) { return r->bottom <= y; }),
                     active.end());
        if (active.empty()) continue;
        raw.clear();
        for (const RECT* r : active) raw.push_back(Span{r->left, r->right});
        std::sort(raw.begin(), raw.end(), [](const Span& a, const Span& b) { return a.x1 < b.x1; });
        spans.clear();
        for (const Span& s : raw) {
            // The larger end is kept because a span can lie inside the one before: [0,10) followed
            // by [2,5) stays [0,10).
            if (!spans.empty() && s.x1 <= spans.back().x2)
                spans.back().x2 = std::max(spans.back().x2, s.x2);
            else
                spans.push_back(s);
        }
        AppendBand(out.m_bands, y, ys[k + 1], spans);
    }
    return out;
}

std::vector<RECT> Region::Rects() const
{
    std::vector<RECT> r;
    for (const Band& b : m_bands)
        for (const Span& s : b.spans) r.push_back(RECT{s.x1, b.y1, s.x2, b.y2});
    return r;
}

bool Region::operator==(const Region& o) const
{
    if (m_bands.size() != o.m_bands.size()) return false;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        if (m_bands[i].y1 != o.m_bands[i].y1 || m_bands[i].y2 != o.m_bands[i].y2 ||
            m_bands[i].spans != o.m_bands[i].spans)
            return false;
    }
    return true;
}

}  // namespace platform
