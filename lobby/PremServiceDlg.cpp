/*
 * Shows a premium picture in a modeless window that closes itself. Show prepares the paths and
 * creates the window, OnInitDialog starts the timer, and the timer or the close button destroys
 * the window. The object outlives its window, so Show can be called again afterwards.
 */
#include "lobby/PremServiceDlg.h"

#include "service/FigureViewBridge.h"

int CPremServiceDlg::Show(CWnd* parent, int premium)
{
    if (GetSafeHwnd() || (premium != kBasic && premium != kPlus)) return 0;
    char folder[1024] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends the string.
    GetCommonFolder(folder, sizeof folder - 1);
    // Kept before Create, because OnInitDialog runs inside that call and builds the button's path
    // from it.
    m_CommonFolder = folder;
    CString back;
    back.Format("%s\\Resource\\image\\%s", folder, premium == kBasic ? "BasicPremBack.bmp" : "PlusPremBack.bmp");
    SetBackgroundFile(back);
    if (!Create(IDD, parent)) return 0;
    ShowWindow(SW_SHOW);
    return 1;
}

void CPremServiceDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, m_CloseBtn);
}

BOOL CPremServiceDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CString close;
    close.Format("%s\\Resource\\image\\prem_close.bmp", m_CommonFolder.GetString());
    m_CloseBtn.SetStripBitmapAt(341, 7, close, 4, nullptr);
    SetTimer(kCloseTimer, kCloseMs);
    return TRUE;
}

void CPremServiceDlg::OnTimer(UINT_PTR id)
{
    if (id != kCloseTimer) return CSkinnedDialog::OnTimer(id);
    KillTimer(kCloseTimer);
    DestroyWindow();
}

void CPremServiceDlg::OnDestroy()
{
    // The close button can destroy the window before the time is up, with the timer still running.
    KillTimer(kCloseTimer);
    CSkinnedDialog::OnDestroy();
    m_Background.DeleteObject();
}
