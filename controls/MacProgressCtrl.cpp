/*
 * Paints a progress bar off-screen in shades derived from one colour. A colour change recomputes
 * the shades, then the pens made from them, then repaints; that order matters, as the pens copy
 * the shades. OnPaint fills the share given by range and position and bevels it, or, in
 * indeterminate mode, covers the whole area with slanted stripes. A timer moves those stripes by
 * raising an offset that OnPaint only reads.
 */
#include "controls/MacProgressCtrl.h"

namespace {

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

COLORREF PerChannel(COLORREF c, int (*f)(int))
{
    return RGB(f(Channel(c, 0)), f(Channel(c, 8)), f(Channel(c, 16)));
}

void Line(CDC& dc, CPen& pen, int x1, int y1, int x2, int y2)
{
    // The pen stays selected afterwards, so OnPaint has to put the old one back. LineTo leaves out
    // the end point.
    dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

}  // namespace

COLORREF CMacProgressCtrl::Lighten(COLORREF c)
{
    // A channel that would pass 255 stays as it is instead of stopping at 255: 204 becomes 255,
    // but 205 stays 205. Channels change independently, so the hue can shift.
    return PerChannel(c, [](int v) { return v + 51 <= 255 ? v + 51 : v; });
}

COLORREF CMacProgressCtrl::Darken(COLORREF c)
{
    // 51 becomes 0, but 50 stays 50.
    return PerChannel(c, [](int v) { return v >= 51 ? v - 51 : v; });
}

COLORREF CMacProgressCtrl::HalfwayShade(COLORREF shadow, COLORREF darkShadow)
{
    auto half = [&](int shift) {
        int s = Channel(shadow, shift), d = Channel(darkShadow, shift);
        // With 160 and 105 the difference is -55, which shifts to -28 and gives 132.
        return (s + ((d - s) >> 1)) & 0xFF;
    };
    return RGB(half(0), half(8), half(16));
}

CMacProgressCtrl::CMacProgressCtrl()
{
    m_Colour = ::GetSysColor(COLOR_HIGHLIGHT);
    MakeShades();
    MakePens();
}

CMacProgressCtrl::~CMacProgressCtrl()
{
    for (CPen* p : {&m_PenColour, &m_PenLight, &m_PenLighter, &m_PenDark, &m_PenDarker, &m_PenDarkShadow,
                    &m_PenLiteShadow, &m_PenShadow})
        p->DeleteObject();
}

void CMacProgressCtrl::MakeShades()
{
    m_Light = Lighten(m_Colour);
    m_Lighter = Lighten(m_Light);
    m_Lightest = Lighten(m_Lighter);
    m_Dark = Darken(m_Colour);
    m_Darker = Darken(m_Dark);
    m_DarkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    m_Shadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_LiteShadow = HalfwayShade(m_Shadow, m_DarkShadow);
}

void CMacProgressCtrl::MakePens()
{
    struct {
        CPen* pen;
        COLORREF colour;
    } pens[] = {{&m_PenColour, m_Colour},         {&m_PenLight, m_Light},           {&m_PenLighter, m_Lighter},
                {&m_PenDark, m_Dark},             {&m_PenDarker, m_Darker},         {&m_PenDarkShadow, m_DarkShadow},
                {&m_PenLiteShadow, m_LiteShadow}, {&m_PenShadow, m_Shadow}};
    for (auto& p : pens) {
        // A pen object must be empty before a pen is created in it; on the first run there is
        // nothing to delete.
        p.pen->DeleteObject();
        p.pen->CreatePen(PS_SOLID, 1, p.colour);
    }
}

void CMacProgressCtrl::SetColor(COLORREF colour)
{
    m_Colour = colour;
    MakeShades();
    MakePens();
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMacProgressCtrl::SetIndeterminate(BOOL on)
{
    m_Indeterminate = on;
    if (!m_hWnd) return;
    if (on) {
        // The stripes start from the same place each time the mode is switched on.
        m_StripeOffset = 0;
        RedrawWindow();
        SetTimer(kStripeTimer, 25);
    } else {
        KillTimer(kStripeTimer);
        RedrawWindow();
    }
}

void CMacProgressCtrl::OnTimer(UINT_PTR id)
{
    if (id != kStripeTimer) return;
    // The timer is stopped while the bar repaints and started anew after it, so the 25 ms count
    // from the end of the painting and slow drawing cannot pile up ticks.
    KillTimer(kStripeTimer);
    // The stripes repeat every 20 pixels, so going from 19 back to 0 continues the movement
    // without a jump.
    if (++m_StripeOffset >= 20) m_StripeOffset = 0;
    RedrawWindow();
    SetTimer(kStripeTimer, 25);
}

void CMacProgressCtrl::DrawHorizontalBevel(CDC& dc, const CRect& r)
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    Line(dc, m_PenLight, L + 2, B - 4, R - 2, B - 4);
    Line(dc, m_PenLight, L + 2, T + 2, R - 2, T + 2);
    dc.SetPixel(L + 1, B - 3, m_Light);
    dc.SetPixel(L + 1, T + 1, m_Light);

    dc.SelectObject(&m_PenLighter);
    dc.MoveTo(L + 2, B - 5);
    dc.LineTo(R - 3, B - 5);
    dc.LineTo(R - 3, T + 3);
    dc.LineTo(L + 1, T + 3);
    dc.SetPixel(L + 1, B - 4, m_Lighter);
    dc.SetPixel(L + 1, T + 2, m_Lighter);

    dc.SelectObject(&m_PenColour);
    dc.MoveTo(L, B - 1);
    dc.LineTo(L, T);
    dc.LineTo(L + 2, T);
    dc.SetPixel(L + 1, B - 2, m_Colour);
    Line(dc, m_PenColour, L + 2, B - 3, R - 2, B - 3);
    Line(dc, m_PenColour, L + 2, T + 1, R - 1, T + 1);

    dc.SelectObject(&m_PenDark);
    dc.MoveTo(L + 2, B - 2);
    dc.LineTo(R - 2, B - 2);
    dc.LineTo(R - 2, T + 1);
    Line(dc, m_PenDark, L + 2, T, R, T);
    dc.SetPixel(L + 1, B - 1, m_Dark);

    dc.SelectObject(&m_PenDarker);
    dc.MoveTo(L + 2, B - 1);
    dc.LineTo(R - 1, B - 1);
    dc.LineTo(R - 1, T);

    // The right edge lies outside the filled part, so these two columns form a shadow beside the
    // bar. When the bar is full they fall outside the bitmap and do not show.
    Line(dc, m_PenLiteShadow, R, T, R, B);
    Line(dc, m_PenShadow, R + 1, T, R + 1, B);
}

void CMacProgressCtrl::DrawVerticalBevel(CDC& dc, const CRect& r)
{
    // Too low for the separate light and dark edges, so the bar gets a plain fill with a dark
    // frame.
    if (r.Height() < 4) {
        CBrush fill(m_Colour);
        dc.FillRect(&r, &fill);
        dc.SelectObject(&m_PenDark);
        dc.MoveTo(r.left, r.top);
        dc.LineTo(r.right - 1, r.top);
        dc.LineTo(r.right - 1, r.bottom - 1);
        dc.LineTo(r.left, r.bottom - 1);
        dc.LineTo(r.left, r.top);
        return;
    }
    // The horizontal bevel turned on its side: light along the left, dark along the right.
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    Line(dc, m_PenColour, L, T, L, B);
    Line(dc, m_PenLight, L + 1, T, L + 1, B);
    Line(dc, m_PenLighter, L + 2, T, L + 2, B);
    Line(dc, m_PenDark, R - 2, T, R - 2, B);
    Line(dc, m_PenDarker, R - 1, T, R - 1, B);
    // The shadow lies in the two rows above the bar, the side towards which a vertical bar grows.
    Line(dc, m_PenLiteShadow, L, T - 1, R, T - 1);
    Line(dc, m_PenShadow, L, T - 2, R, T - 2);
}

void CMacProgressCtrl::DrawStripes(CDC& dc, const CRect& r)
{
    CPen* pens[] = {&m_PenLighter, &m_PenLight, &m_PenColour, &m_PenLight};
    // Each stripe is four slanted lines, rising as far as they run to the right; the gaps keep the
    // light fill. The start lies a full height and one period to the left, so that no gap opens at
    // the left edge. With left 0, height 16 and offset 5 the stripes start at -31, -11, 9 and so
    // on.
    for (int x = r.left - r.Height() + m_StripeOffset - 20; x < r.right; x += 20)
        for (int k = 0; k < 4; ++k) Line(dc, *pens[k], x + k, r.bottom, x + k + r.Height(), r.top);
}

void CMacProgressCtrl::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* oldBmp = mem.SelectObject(&bmp);
    // Taken only to learn the pen that was selected, which is put back at the end.
    CPen* oldPen = static_cast<CPen*>(mem.SelectStockObject(BLACK_PEN));

    mem.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    int lower = 0, upper = 0;
    GetRange(lower, upper);
    const int pos = GetPos();
    const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
    if (m_Indeterminate) {
        mem.FillSolidRect(&client, m_Lightest);
        DrawStripes(mem, client);
    } else if (upper != lower) {  // an empty range shows the face only
        // (pos - lower) x size / (upper - lower), truncated: the product first, as a whole share stays whole.
        auto filled = [&](int size) {
            // With a range of 0 to 30, position 10 and 200 pixels this gives 66.
            return static_cast<int>(static_cast<double>(pos - lower) * size / static_cast<double>(upper - lower));
        };
        CRect bar = client;
        if (vertical)
            bar.top = client.bottom - filled(client.Height());
        else
            bar.right = filled(client.Width());
        // At the lower limit nothing is filled, and the bevel with its shadow is left out too.
        if (bar.Width() > 0 && bar.Height() > 0) {
            mem.FillSolidRect(&bar, m_Lightest);
            if (vertical)
                DrawVerticalBevel(mem, bar);
            else
                DrawHorizontalBevel(mem, bar);
        }
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The pens are members that outlive this context, and a pen still selected in one cannot be
    // deleted by MakePens. The bitmap likewise has to be deselected before it is destroyed.
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBmp);
}
