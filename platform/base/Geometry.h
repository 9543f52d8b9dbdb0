// Rectangles, points and sizes: the Win32 structures with the framework's value classes over them.
#pragma once

#include <algorithm>

#include "platform/base/Types.h"

// The edges are stored as given, with no ordering; a rectangle whose left lies beyond its right
// counts as empty until NormalizeRect swaps them.
inline BOOL SetRect(RECT* r, int l, int t, int rt, int b)
{
    if (!r) return FALSE;
    *r = RECT{l, t, rt, b};
    return TRUE;
}
inline BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
inline BOOL CopyRect(RECT* d, const RECT* s)
{
    if (!d || !s) return FALSE;
    *d = *s;
    return TRUE;
}
// A null pointer counts as empty, and so do reversed edges, not only a width or height of 0.
inline BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
inline BOOL PtInRect(const RECT* r, POINT p)
{
    // Right and bottom lie outside: {0, 0, 10, 10} holds (9, 9) but not (10, 9), so two rectangles
    // that share an edge never both hold a point.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
inline BOOL OffsetRect(RECT* r, int dx, int dy)
{
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
// Both sides move, so the width changes by 2 * dx. A negative dx shrinks and can cross the edges:
// left 0 and right 4 with dx -3 become 3 and 1, which is empty.
inline BOOL InflateRect(RECT* r, int dx, int dy)
{
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
inline BOOL IntersectRect(RECT* d, const RECT* a, const RECT* b)
{
    // The result is built aside because d may be a or b, as in CRect::operator&=.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch, such as {0, 0, 10, 10} and {10, 0, 20, 10}, leave no area; the
    // result is then all zeros rather than a degenerate rectangle.
    if (IsRectEmpty(&r)) r = RECT{0, 0, 0, 0};
    *d = r;
    return !IsRectEmpty(&r);
}
// An empty or null operand is left out, so its coordinates cannot stretch the result. With both
// empty the result is all zeros and the return is FALSE. d may be a or b here too.
inline BOOL UnionRect(RECT* d, const RECT* a, const RECT* b)
{
    if (IsRectEmpty(a)) {
        *d = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    } else if (IsRectEmpty(b)) {
        *d = *a;
    } else {
        *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                  std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(d);
}
// Compares edges, not areas: two empty rectangles at different places are unequal. Neither pointer
// may be null.
inline BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx, int cy) : SIZE{cx, cy} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
    CPoint(POINT p) : POINT(p) {}
    // Unpacks the two signed 16-bit coordinates of a mouse message; explicit, so that a plain
    // integer does not turn into a point unnoticed.
    explicit CPoint(LPARAM l) : POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)} {}
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT p) { Offset(p.x, p.y); }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
    CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint& operator+=(const POINT& o)
    {
        Offset(o);
        return *this;
    }
    CPoint& operator-=(const POINT& o)
    {
        Offset(-o.x, -o.y);
        return *this;
    }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    // The far corner is derived: point (10, 20) with size (30, 40) gives {10, 20, 40, 60}.
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Writing through the reference moves this corner alone and so changes the size; MoveToXY
    // keeps it. It relies on left and top being adjacent in RECT and on CPoint adding no fields.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: {5, 5, 5, 5} is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
    void OffsetRect(SIZE s) { ::OffsetRect(this, s.cx, s.cy); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Positive amounts push each side outward on its own, so the width grows by l + r.
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    void MoveToXY(int x, int y)
    {
        // The far edges go first, since the shift is measured from the old left and top: left 10,
        // right 30 moved to x 50 gives right 70, then left 50. Setting left first would make the
        // shift 0.
        right += x - left;
        bottom += y - top;
        left = x;
        top = y;
    }
    void MoveToX(int x)
    {
        right += x - left;
        left = x;
    }
    void MoveToY(int y)
    {
        bottom += y - top;
        top = y;
    }
    bool operator==(const RECT& o) const { return ::EqualRect(this, &o); }
    bool operator!=(const RECT& o) const { return !(*this == o); }
    CRect& operator&=(const RECT& o)
    {
        ::IntersectRect(this, this, &o);
        return *this;
    }
    CRect& operator|=(const RECT& o)
    {
        ::UnionRect(this, this, &o);
        return *this;
    }
    CRect operator&(const RECT& o) const
    {
        CRect r;
        ::IntersectRect(&r, this, &o);
        return r;
    }
    CRect operator|(const RECT& o) const
    {
        CRect r;
        ::UnionRect(&r, this, &o);
        return r;
    }
    // Lets a CRect be passed where a RECT pointer is expected; the pointer is the object itself,
    // valid only as long as it lives.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
