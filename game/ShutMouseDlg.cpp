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
    if (!m_Bitmap.IsLoaded()) return;
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_Bitmap);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CShutMouseDlg::OnLButtonDown(UINT flags, CPoint point)
{
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(flags, point);
}
