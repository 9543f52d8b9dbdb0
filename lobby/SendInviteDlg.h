// A question the client carries: the message to send along with an invitation of one user. Nothing
// opens it; the invitation dialog took its place.
#pragma once

#include "platform/Platform.h"

class CSendInviteDlg : public CDialog {
public:
    static constexpr UINT IDD = 223;
    enum Control : int { IDC_MESSAGE = 1038 };
    static constexpr int kMessageMax = 50;

    explicit CSendInviteDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

    // Asks for the message to the user with that number and nickname; the dialog's answer, the
    // message in m_Message.
    INT_PTR Ask(int number, const char* nickname);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_Number = 0;
    CString m_Nickname;
    CString m_Message;
};
