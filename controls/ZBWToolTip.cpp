/*
 * Registers tools by filling a TOOLINFO and sending the tooltip TTM_ADDTOOL; both methods return
 * FALSE without sending when a window or rectangle they need is null.
 */
#include "controls/ZBWToolTip.h"

BOOL CZBWToolTip::AddWindowTool(CWnd* control, LPCSTR text)
{
    if (!control || !control->m_hWnd) return FALSE;
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = ::GetParent(control->m_hWnd);
    // With TTF_IDISHWND the id is the control's handle, so its whole window is the tool and no
    // rectangle is set.
    ti.uId = reinterpret_cast<UINT_PTR>(control->m_hWnd);
    ti.hinst = AfxGetInstanceHandle();
    ti.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CZBWToolTip::AddRectTool(CWnd* window, LPCSTR text, const RECT* rect, UINT id)
{
    if (!window || !rect) return FALSE;
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = window->m_hWnd;
    // Here the id is a plain number that tells apart the rectangles of one window.
    ti.uId = id;
    ti.rect = *rect;
    ti.hinst = AfxGetInstanceHandle();
    ti.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}
