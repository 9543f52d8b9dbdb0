/*
 * Both strings are stored before the modal loop starts, because OnInitDialog fills the controls
 * from them.
 */
#include "lobby/RefuseInviteDlg.h"

INT_PTR CRefuseInviteDlg::ShowRefusal(const char* nickname, const char* text)
{
    // A null pointer becomes an empty string.
    m_Nickname = nickname ? nickname : "";
    m_Text = text ? text : "";
    return DoModal();
}

BOOL CRefuseInviteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString who = m_Nickname;
    who += "님이 초대를 거절하였습니다";
    SetDlgItemText(IDC_WHO, who);
    SetDlgItemText(IDC_TEXT, m_Text);
    return TRUE;
}
