/*
 * Shows a picture loaded when the dialog opens, and posts a caption press for any left press so
 * that Windows drags the window.
 */
#include "game/ShutMouseDlg.h"

BOOL CShutMouseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Bitmap.LoadFromFile(".\\image\\lumo.bmp");
    return TRUE;
}

void CShutMouseDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Bitmap.IsLoaded()) m_Bitmap.Draw(&dc);
}

void CShutMouseDlg::OnLButtonDown(UINT flags, CPoint point)
{
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(flags, point);
}
