/*
 * Ask stores the user before the modal loop, OnInitDialog names him in the caption, and the data
 * exchange brings the typed message back in m_Message on OK.
 */
#include "lobby/SendInviteDlg.h"

INT_PTR CSendInviteDlg::Ask(int number, const char* nickname)
{
    m_Number = number;
    m_Nickname = nickname ? nickname : "";
    return DoModal();
}

BOOL CSendInviteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString caption;
    caption.Format("[%s]님을 초대합니다", m_Nickname.GetString());
    SetWindowText(caption);
    return TRUE;
}

void CSendInviteDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_MESSAGE, m_Message);
    DDV_MaxChars(dx, m_Message, kMessageMax);
}
