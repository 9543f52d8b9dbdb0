/*
 * Decides whether a cell's text is too wide and, if so, lays a pop-up with the full text over the
 * cell. Create has to come before Show, which stores the text, draws it and takes the mouse
 * capture. From then on OnMouseMove ends the tip once the pointer leaves the cell, while
 * PreTranslateMessage redirects clicks and keys. Show and OnPaint both put the text out through
 * Draw.
 */
#include "controls/TitleTip.h"

#include "service/FontSubstManager.h"

CTitleTip::CTitleTip() : m_crBack(::GetSysColor(COLOR_HIGHLIGHT)), m_crText(::GetSysColor(COLOR_HIGHLIGHTTEXT))
{
    WNDCLASS wc{};
    if (!::GetClassInfo(AfxGetInstanceHandle(), kClassName, &wc)) {
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        // A system colour can take the place of a class brush only as its index plus one.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_INFOBK + 1));
        wc.lpszClassName = kClassName;
        // The program raises nothing of its own: without its class the tip simply has no window.
        ::RegisterClass(&wc);
    }
}

CTitleTip::~CTitleTip()
{
    if (m_hWnd) DestroyWindow();
}

BOOL CTitleTip::Create(CWnd* parent)
{
    // Only remembered, not passed to CreateEx: Show takes coordinates and font from it, and the
    // handlers fall back on it as the receiver of messages.
    m_pParentWnd = parent;
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, nullptr, WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr,
                    nullptr);
}

void CTitleTip::Show(CRect cell, LPCSTR text, int x0)
{
    if (!m_hWnd || !m_pParentWnd || !text) return;
    // GetFocus is null when this thread has no keyboard focus, as when another program is in
    // front.
    if (!::GetFocus()) return;
    // The cell measured from where its text starts, for the test in OnMouseMove: width 100 with x0
    // 4 gives -4 to 96.
    m_rectTitle = CRect(-x0, 0, cell.Width() - x0, cell.Height());
    const int cellWidth = cell.Width();
    m_pParentWnd->ClientToScreen(&cell);

    CClientDC dc(this);
    const int saved = dc.SaveDC();
    if (CFont* font = m_pParentWnd->GetFont()) dc.SelectObject(font);
    const int cx = dc.GetTextExtent(text).cx;
    CRect shown = cell;
    shown.left = cell.left + x0 - m_nTextOffset;
    shown.right = shown.left + cx + 2 * m_nTextOffset + 2;
    // In a 100 pixel cell with x0 4 the limit is 90: a text 90 wide shows nothing, one 91 wide
    // gets a tip of 91 + 4 + 2 = 97 pixels at the default offset.
    if (cx <= cellWidth - 2 * x0 - 2) {
        dc.RestoreDC(saved);
        return;
    }
    m_Text = text;
    SetWindowPos(nullptr, shown.left, shown.top, shown.Width(), shown.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Draw(dc);
    dc.RestoreDC(saved);
    // Without the capture, moves outside the tip would go to other windows and OnMouseMove would
    // not see the pointer leave.
    SetCapture();
}

void CTitleTip::Hide()
{
    if (!m_hWnd) return;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ShowWindow(SW_HIDE);
}

void CTitleTip::Draw(CDC& dc)
{
    if (m_pParentWnd)
        if (CFont* font = m_pParentWnd->GetFont()) dc.SelectObject(font);
    CRect client;
    GetClientRect(&client);
    // The brush serves as a switch: the fill itself uses m_crBack, and without a brush neither
    // stored colour is applied.
    if (m_hbrBack) {
        dc.SetTextColor(m_crText);
        dc.SetBkColor(m_crBack);
        dc.SetBkMode(OPAQUE);
        dc.SelectObject(reinterpret_cast<HGDIOBJ>(m_hbrBack));
        dc.FillSolidRect(&client, m_crBack);
    } else {
        dc.SetBkMode(TRANSPARENT);
    }
    FontSubTextOut(dc, m_nTextOffset, 0, m_Text.c_str(), -1);
}

// The tip paints again what Show drew, so a repaint of the screen keeps it.
void CTitleTip::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (!m_hbrBack) dc.FillSolidRect(&client, ::GetSysColor(COLOR_INFOBK));
    Draw(dc);
}

void CTitleTip::OnMouseMove(UINT flags, CPoint point)
{
    if (m_rectTitle.PtInRect(point)) return;
    ::ReleaseCapture();
    // Hidden before WindowFromPoint is asked, which could otherwise find the tip and not the
    // window beneath.
    ShowWindow(SW_HIDE);
    ClientToScreen(&point);
    CWnd* wnd = WindowFromPoint(point);
    if (!wnd || wnd == this) wnd = m_pParentWnd;
    if (!wnd) return;
    const LRESULT hit = wnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(static_cast<DWORD>(point.x), static_cast<DWORD>(point.y)));
    // WM_MOUSEMOVE carries client coordinates; WM_NCMOUSEMOVE carries screen coordinates, with the
    // hit code as wParam.
    if (hit == HTCLIENT) {
        wnd->ScreenToClient(&point);
        wnd->PostMessage(WM_MOUSEMOVE, flags, MAKELPARAM(static_cast<DWORD>(point.x), static_cast<DWORD>(point.y)));
    } else {
        wnd->PostMessage(WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                         MAKELPARAM(static_cast<DWORD>(point.x), static_cast<DWORD>(point.y)));
    }
}

BOOL CTitleTip::PreTranslateMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
        POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        ::ClientToScreen(msg->hwnd, &pt);
        CWnd* wnd = WindowFromPoint(pt);
        if (!wnd || wnd == this) wnd = m_pParentWnd;
        if (!wnd) return TRUE;
        const LRESULT hit = wnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(static_cast<DWORD>(pt.x), static_cast<DWORD>(pt.y)));
        UINT message = msg->message;
        WPARAM wParam = msg->wParam;
        if (hit == HTCLIENT) {
            wnd->ScreenToClient(&pt);
        } else {
            // Outside the client area a press takes its non-client form, with the hit code as
            // wParam and the point left in screen coordinates.
            if (message == WM_LBUTTONDOWN) message = WM_NCLBUTTONDOWN;
            else if (message == WM_RBUTTONDOWN) message = WM_NCRBUTTONDOWN;
            else if (message == WM_MBUTTONDOWN) message = WM_NCMBUTTONDOWN;
            wParam = static_cast<WPARAM>(hit);
            ShowWindow(SW_HIDE);
        }
        const HWND self = m_hWnd;
        wnd->SendMessage(message, wParam, MAKELPARAM(static_cast<DWORD>(pt.x), static_cast<DWORD>(pt.y)));
        // The click may have taken the tip's window with it.
        if (::IsWindow(self) && !::GetCapture()) SetCapture();
        return TRUE;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        ::ReleaseCapture();
        ShowWindow(SW_HIDE);
        if (m_pParentWnd) m_pParentWnd->PostMessage(msg->message, msg->wParam, msg->lParam);
        return TRUE;
    default:
        // Once the thread has lost the focus, the next message of any other kind ends the tip and
        // is swallowed.
        if (::GetFocus()) return CWnd::PreTranslateMessage(msg);
        ::ReleaseCapture();
        ShowWindow(SW_HIDE);
        return TRUE;
    }
}
