// A developer's login form the client carries: user id, password, server address, port and group.
// The service's launcher hands the client its login, so nothing opens this form. The password is
// masked as it is typed.
#pragma once

#include "platform/Platform.h"

class CLoginDlg : public CDialog {
public:
    static constexpr UINT IDD = 251;
    enum Control : int {
        IDC_USER_ID = 1000,
        IDC_PASSWORD = 1001,
        IDC_SERVER = 1012,
        IDC_PORT = 1013,
        IDC_GROUP = 1014,
    };
    static constexpr int kIdMax = 12;
    static constexpr int kPasswordMax = 12;
    static constexpr int kServerMax = 20;

    explicit CLoginDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

    // Back to the master phase, the fields filled from the client's current values.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Only in the master phase, and only with an id and a password: the values become the client's.
    void OnOK() override;

    CString m_UserId;
    CString m_Password;
    CString m_Server;
    int m_Port = 0;
    int m_Group = 0;
};
