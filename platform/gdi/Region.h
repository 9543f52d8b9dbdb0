// A region: a set of pixels made of rectangles, kept as y-bands of sorted x-spans, so that window
// shapes built row by row from a bitmap stay small and fast to test.
#pragma once

#include <vector>

#include "platform/base/Geometry.h"

namespace platform {

class Region {
public:
    struct Span {
        int x1, x2;  // [x1, x2)
        bool operator==(const Span&) const = default;
    };
    struct Band {
        int y1, y2;  // [y1, y2)
        std::vector<Span> spans;
    };

    Region() = default;
    explicit Region(const RECT& r) { SetRect(r); }
    // The union of any rectangles (empty ones add nothing), built in one sweep.
    static Region FromRects(std::vector<RECT> rects);

    void SetEmpty() { m_bands.clear(); }
    void SetRect(const RECT& r);
    bool IsEmpty() const { return m_bands.empty(); }
    bool Contains(int x, int y) const;
    bool IntersectsRect(const RECT& r) const;
    RECT Bounds() const;
    void Offset(int dx, int dy);

    enum class Op { And, Or, Diff, Xor };
    static Region Combine(const Region& a, const Region& b, Op op);
    void Intersect(const Region& o) { *this = Combine(*this, o, Op::And); }
    void Intersect(const RECT& r) { *this = Combine(*this, Region(r), Op::And); }
    void Union(const Region& o) { *this = Combine(*this, o, Op::Or); }
    void Union(const RECT& r) { *this = Combine(*this, Region(r), Op::Or); }
    void Subtract(const Region& o) { *this = Combine(*this, o, Op::Diff); }
    void Subtract(const RECT& r) { *this = Combine(*this, Region(r), Op::Diff); }

    // The region as non-overlapping rectangles, top to bottom, left to right.
    std::vector<RECT> Rects() const;
    // Calls f(rect) for every rectangle of the region that meets `clip`, clipped to it.
    template <typename F>
    void ForEachRectIn(const RECT& clip, F&& f) const
    {
        for (const Band& b : m_bands) {
            if (b.y2 <= clip.top) continue;
            if (b.y1 >= clip.bottom) break;
            int y1 = b.y1 < clip.top ? clip.top : b.y1;
            int y2 = b.y2 > clip.bottom ? clip.bottom : b.y2;
            for (const Span& s : b.spans) {
                if (s.x2 <= clip.left) continue;
                if (s.x1 >= clip.right) break;
                f(RECT{s.x1 < clip.left ? clip.left : s.x1, y1, s.x2 > clip.right ? clip.right : s.x2, y2});
            }
        }
    }
    const std::vector<Band>& Bands() const { return m_bands; }
    bool operator==(const Region& o) const;

private:
    std::vector<Band> m_bands;
};

}  // namespace platform
