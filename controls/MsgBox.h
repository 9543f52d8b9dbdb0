// The plain Yes/No question of the game room's exit button: a captioned dialog with the question in
// a read-only, centred text field.
#pragma once

#include "platform/Platform.h"

constexpr UINT IDD_MSGBOX = 246;
constexpr int IDC_MSGBOX_TEXT = 1044;

class CMsgBox : public CDialog {
public:
    explicit CMsgBox(CWnd* parent) : CDialog(IDD_MSGBOX, parent) {}

    // IDOK for "예" or Enter, IDCANCEL for "아니오", Escape or the window's close box. A null
    // caption keeps the template's.
    virtual INT_PTR ShowModal(const char* text, const char* caption);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_Text;
    CString m_Caption;
};
