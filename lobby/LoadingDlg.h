// A loading notice the client carries: a line of text and an OK button whose command does nothing.
// Nothing opens it.
#pragma once

#include "controls/MyButton.h"

class CLoadingDlg : public CDialog {
public:
    static constexpr UINT IDD = 315;

    explicit CLoadingDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    // The OK button's command is empty: the notice stays until its owner closes it.
    void OnOK() override {}

    CMyButton m_OkBtn;
};
