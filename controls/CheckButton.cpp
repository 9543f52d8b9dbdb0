#include "controls/CheckButton.h"

#include "controls/BitmapButtonPaint.h"

int CCheckButton::Init(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd, int flag)
{
    if (!notifyWnd) return flag;
    m_Flag = flag;
    m_Bitmaps[0].LoadFromFile(uncheckedFile);
    m_Bitmaps[1].LoadFromFile(checkedFile);
    m_Checked = 0;
    m_X = x;
    m_Y = y;
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pNotify = notifyWnd;
    return flag;
}

void CCheckButton::SetCheck(int state)
{
    m_Checked = state;
    if (m_hWnd && m_pNotify && m_pNotify->m_hWnd) {
        CRect r;
        GetWindowRect(&r);
        r.InflateRect(20, 20);
        m_pNotify->ScreenToClient(&r);
        m_pNotify->InvalidateRect(&r, FALSE);
    }
    if (m_hWnd) ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void CCheckButton::OnClicked()
{
    SetCheck(m_Checked ? 0 : 1);
    if (m_pNotify && m_pNotify->m_hWnd)
        ::SendMessage(m_pNotify->m_hWnd, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CCheckButton::DrawState(HDC dc) { controls::BlitWhole(dc, m_Bitmaps[m_Checked ? 1 : 0]); }

void CCheckButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis) DrawState(dis->hDC);
}

BOOL CCheckButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        return TRUE;
    }
    if (message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC) {
        DrawState(reinterpret_cast<HDC>(wParam));
        if (result) *result = 0;
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CCheckButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (controls::HandleStateButtonMessage(*this, message, wParam, lParam, &r)) return r;
    return CButton::WindowProc(message, wParam, lParam);
}
