// The notice that an invitation was refused: who refused it and the message his client sent along.
// Built by the dispatcher when the refusal arrives and shown modally.
#pragma once

#include "platform/Platform.h"

class CRefuseInviteDlg : public CDialog {
public:
    static constexpr UINT IDD = 225;
    enum Control : int { IDC_TEXT = 1040, IDC_WHO = 1041 };

    explicit CRefuseInviteDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

    // Keeps the refusing user's nickname and the refusal's text, then shows the notice.
    virtual INT_PTR ShowRefusal(const char* nickname, const char* text);

    BOOL OnInitDialog() override;

    CString m_Nickname;
    CString m_Text;
};
