// The password of a locked room, asked before the lobby sends the join request. It checks nothing:
// an empty password goes out as an empty one.
#pragma once

#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"

class CRoomPassDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 247;
    static constexpr int IDC_PASSWORD = 1001;
    static constexpr int kPasswordMax = 4;

    explicit CRoomPassDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CMyButton m_OkBtn;
    CMyButton m_CancelBtn;
    CString m_Password;
};
