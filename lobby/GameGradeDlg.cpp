/*
 * Shows a picture window for three seconds and then takes it down. Show stores the offsets and
 * creates the window, OnInitDialog loads and places the picture and starts the timer, and OnTimer
 * begins the closing.
 */
#include "lobby/GameGradeDlg.h"

int CGameGradeDlg::Show(CWnd* parent, int x, int y, int showImage)
{
    m_OffsetX = x;
    m_OffsetY = y;
    m_ShowImage = showImage;
    // An open notice only takes the new offsets, which the next FollowParent uses.
    if (GetSafeHwnd()) return 0;
    m_Owner = parent;
    return Create(IDD, parent);
}

void CGameGradeDlg::FollowParent(int x, int y)
{
    if (!GetSafeHwnd() || !m_Picture.IsLoaded()) return;
    MoveWindow(x + m_OffsetX, y + m_OffsetY, m_Picture.GetWidth(), m_Picture.GetHeight(), TRUE);
}

BOOL CGameGradeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_Picture.IsLoaded() && m_ShowImage == 1) m_Picture.LoadFromFile(".\\image\\game_grade.bmp");
    if (m_Picture.IsLoaded()) {
        // The template puts the notice at its parent's client corner.
        POINT corner{0, 0};
        if (m_Owner && m_Owner->GetSafeHwnd()) m_Owner->ClientToScreen(&corner);
        MoveWindow(corner.x + m_OffsetX, corner.y + m_OffsetY, m_Picture.GetWidth(), m_Picture.GetHeight(), TRUE);
    }
    m_TimerId = SetTimer(kCloseTimer, 3000);
    return TRUE;
}

void CGameGradeDlg::OnTimer(UINT_PTR id)
{
    if (id != kCloseTimer) return CDialog::OnTimer(id);
    // IDOK reaches OnOK, which posts IDCANCEL, and OnCancel destroys the window. Being posted,
    // this happens after the timer handler has returned.
    PostMessage(WM_COMMAND, IDOK, 0);
    KillTimer(kCloseTimer);
    m_TimerId = 0;
}

void CGameGradeDlg::OnOK() { PostMessage(WM_COMMAND, IDCANCEL, 0); }

void CGameGradeDlg::OnCancel() { DestroyWindow(); }

void CGameGradeDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Picture.IsLoaded()) m_Picture.Draw(&dc);
}

void CGameGradeDlg::OnDestroy()
{
    if (m_TimerId) KillTimer(m_TimerId);
    m_TimerId = 0;
    m_Picture.DeleteObject();
    CDialog::OnDestroy();
}
