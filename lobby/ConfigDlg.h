// A start-up question the client carries: whether to start in full screen or in a window. Nothing
// opens it; the options dialog took its place.
#pragma once

#include "platform/Platform.h"

class CConfigDlg : public CDialog {
public:
    static constexpr UINT IDD = 248;
    enum Control : int { IDC_FULL_SCREEN = 1050, IDC_WINDOW = 1051 };

    explicit CConfigDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { EndDialog(IDOK); }

    // 1 full screen, 0 a window (the answer it starts with).
    int m_FullScreen = 0;
};
