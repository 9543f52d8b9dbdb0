/*
 * Ties the dialog's OK button to its m_OkBtn control object.
 */
#include "lobby/LoadingDlg.h"

void CLoadingDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_OkBtn);
}
