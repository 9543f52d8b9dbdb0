#include "controls/GrpChatEdit.h"

#include <cstdlib>

namespace {
constexpr UINT kFontChange = 0x001D;  // WM_FONTCHANGE
constexpr UINT kBarId = 0xFFFF;
constexpr DWORD kBarStyle = 0x50020100;  // child, visible, group, notify
}  // namespace

CRect CGrpChatEdit::BarRect(int width) const
{
    return CRect(345 + m_OffsetX, 440 + m_OffsetY, 345 + m_OffsetX + width, 560 + std::abs(m_OffsetY));
}

int CGrpChatEdit::LineHeight()
{
    CHARFORMAT cf{};
    GetDefaultCharFormat(cf);
    const int points = cf.yHeight / 20;
    HDC dc = ::GetDC(m_hWnd);
    const int pixels = MulDiv(points, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(m_hWnd, dc);
    return pixels;
}

void CGrpChatEdit::Init(int dx, int dy)
{
    InitializeFlatSB(m_hWnd);
    FlatSB_EnableScrollBar(m_hWnd, SB_BOTH, ESB_DISABLE_BOTH);
    m_OffsetX = dx;
    m_OffsetY = dy;
    // The bar's width as it stands before it has measured its bitmaps.
    CRect r = BarRect(m_ScrollBar.m_ThumbWidth);
    m_ScrollBar.LoadBitmaps();
    m_ScrollBar.MeasureBitmaps();
    m_ScrollBar.Create("", kBarStyle, r, GetParent(), kBarId);
    m_ScrollBar.m_pEdit = this;
    m_ScrollBar.m_LineHeight = LineHeight();
}

LRESULT CGrpChatEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        LRESULT r = CChatViewEdit::WindowProc(message, wParam, lParam);
        if (m_ScrollBar.m_hWnd) {
            CRect bar = BarRect(m_ScrollBar.m_ThumbWidth);
            m_ScrollBar.MoveWindow(&bar, FALSE);
        }
        return r;
    }
    case WM_PAINT: {
        LRESULT r = CChatViewEdit::WindowProc(message, wParam, lParam);
        if (m_ScrollBar.m_hWnd) m_ScrollBar.UpdateThumb();
        return r;
    }
    case WM_NCCALCSIZE:
        UpdateWindow();
        return CChatViewEdit::WindowProc(message, wParam, lParam);
    case WM_MOUSEWHEEL: {
        // One line against the wheel through the bar first (up for a turn towards the reader, down
        // for one away from him or less than a notch), then the view's own wheel handling, which
        // scrolls in the wheel's direction; the bar follows.
        const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
        if (m_ScrollBar.m_hWnd) {
            if (notches < 0) m_ScrollBar.LineUp();
            else m_ScrollBar.LineDown();
        }
        LRESULT r = CChatViewEdit::WindowProc(message, wParam, lParam);
        if (m_ScrollBar.m_hWnd) m_ScrollBar.UpdateThumb();
        return r;
    }
    case kFontChange: {
        LRESULT r = CChatViewEdit::WindowProc(message, wParam, lParam);
        m_ScrollBar.m_LineHeight = LineHeight();
        return r;
    }
    }
    return CChatViewEdit::WindowProc(message, wParam, lParam);
}
