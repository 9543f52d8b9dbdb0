// The About box: the program's icon, its name and version, and an OK button.
#pragma once

#include "platform/windows/Wnd.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT IDD = 100;
    CAboutDlg() : CDialog(IDD) {}
};
