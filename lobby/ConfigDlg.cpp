/*
 * Records in m_FullScreen which of the two options was clicked, windowed to begin with, and passes
 * other commands on to CDialog.
 */
#include "lobby/ConfigDlg.h"

BOOL CConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_FullScreen = 0;
    CheckDlgButton(IDC_WINDOW, BST_CHECKED);
    CheckDlgButton(IDC_FULL_SCREEN, BST_UNCHECKED);
    return TRUE;
}

BOOL CConfigDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_FULL_SCREEN: m_FullScreen = 1; return TRUE;
    case IDC_WINDOW: m_FullScreen = 0; return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
