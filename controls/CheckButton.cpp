/*
 * Toggles a check box and reports it, storing the new state before the repaint is requested so
 * that painting picks it up.
 */
#include "controls/CheckButton.h"

int CCheckButton::Init(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd, int flag)
{
    if (InitState(x, y, checkedFile, uncheckedFile, notifyWnd)) m_Flag = flag;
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
    // Keeps the native button's own check state equal to m_Checked.
    if (m_hWnd) ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void CCheckButton::OnClicked()
{
    SetCheck(m_Checked ? 0 : 1);
    Notify();
}
