/*
 * Draws a two-state button from its bitmaps and turns presses and click notices into OnClicked,
 * which derived classes supply. Painting, owner drawing and the parent's colour requests all end
 * in DrawState, which reads m_Checked at that moment. InitState has to run first, since it
 * supplies both the pictures and the window that Notify reports to.
 */
#include "controls/BitmapStateButton.h"

bool CBitmapStateButton::InitState(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd)
{
    if (!notifyWnd) return false;
    m_Bitmaps[0].LoadFromFile(uncheckedFile);
    m_Bitmaps[1].LoadFromFile(checkedFile);
    m_Checked = 0;
    m_X = x;
    m_Y = y;
    // Without a window yet, only m_X and m_Y record the position.
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pNotify = notifyWnd;
    return true;
}

void CBitmapStateButton::Notify()
{
    // Id 1005 gives wParam 1005: the high word 0 equals BN_CLICKED, so the receiver sees an
    // ordinary click. SendMessage returns only after the receiver has handled it.
    if (m_pNotify && m_pNotify->m_hWnd)
        ::SendMessage(m_pNotify->m_hWnd, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CBitmapStateButton::DrawState(HDC dc)
{
    CMyBitmap& picture = m_Bitmaps[m_Checked ? 1 : 0];
    if (!picture.IsLoaded()) return;
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, picture.m_hObject);
    ::BitBlt(dc, 0, 0, picture.GetWidth(), picture.GetHeight(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void CBitmapStateButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis) DrawState(dis->hDC);
}

BOOL CBitmapStateButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The control's own click notice (the keyboard's way).
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        return TRUE;
    }
    // The parent's colour request: the state goes into its DC, and no brush comes back.
    if (message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC) {
        DrawState(reinterpret_cast<HDC>(wParam));
        if (result) *result = 0;
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CBitmapStateButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        DrawState(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    // Claims the erase is done, so what the parent painted stays visible where no picture is
    // drawn.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; without this case it would not
    // count as a click.
    case WM_LBUTTONDBLCLK: {
        CRect r;
        GetClientRect(&r);
        if (r.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) OnClicked();
        return 0;
    }
    }
    return CButton::WindowProc(message, wParam, lParam);
}
