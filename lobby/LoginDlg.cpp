/*
 * Loads the login globals into the form when it opens and writes them back once OK has passed its
 * checks. DoDataExchange is the one path between the fields and the controls, used in both
 * directions.
 */
#include "lobby/LoginDlg.h"

#include "core/Globals.h"

namespace {
constexpr const char* kNoId = "아이디를 입력하세요";
constexpr const char* kNoPassword = "비밀번호를 입력하세요";
}  // namespace

BOOL CLoginDlg::OnInitDialog()
{
    // OnOK returns at once in any other phase, so the phase is set as the form opens.
    g_ClientState = CS_MASTER;
    m_UserId = g_UserId.c_str();
    m_Password = g_UserPassword.c_str();
    m_Server = g_ServIP.c_str();
    m_Port = g_ServPort;
    m_Group = g_LaunchGroup;
    // The base call performs the first data exchange, which puts the fields on screen, so they
    // must be filled before it.
    return CDialog::OnInitDialog();
}

void CLoginDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_USER_ID, m_UserId);
    // Each length check follows its own field's exchange, because MFC ties a validation to the
    // control exchanged last.
    DDV_MaxChars(dx, m_UserId, kIdMax);
    DDX_Text(dx, IDC_PASSWORD, m_Password);
    DDV_MaxChars(dx, m_Password, kPasswordMax);
    DDX_Text(dx, IDC_SERVER, m_Server);
    DDV_MaxChars(dx, m_Server, kServerMax);
    DDX_Text(dx, IDC_PORT, m_Port);
    DDX_Text(dx, IDC_GROUP, m_Group);
}

void CLoginDlg::OnOK()
{
    if (g_ClientState != CS_MASTER) return;
    UpdateData(TRUE);
    if (m_UserId.IsEmpty()) {
        AfxMessageBox(kNoId);
        return;
    }
    if (m_Password.IsEmpty()) {
        AfxMessageBox(kNoPassword);
        return;
    }
    g_UserId = m_UserId.GetString();
    g_UserPassword = m_Password.GetString();
    g_ServIP = m_Server.GetString();
    g_ServPort = m_Port;
    g_LaunchGroup = m_Group;
    EndDialog(IDOK);
}
