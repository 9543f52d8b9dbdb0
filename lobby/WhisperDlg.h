// The whisper window: a small modeless window (the plain dialog look) that sends private messages to
// one user by nickname, as often as the user likes. One instance for the whole run, g_WhisperDlg; its
// window is made anew each time it is opened for a nickname.
#pragma once

#include "platform/Platform.h"

class CWhisperDlg : public CDialog {
public:
    static constexpr UINT IDD = 245;
    enum Control : int { IDC_TEXT = 1042, IDC_TARGET = 1043 };
    static constexpr int kTargetMax = 19;
    static constexpr int kTextMax = 256;

    CWhisperDlg() : CDialog(IDD, nullptr) {}

    // Opens the window for the nickname (one open already is closed first); 1 when it was made.
    int Open(const char* nickname);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Sends the typed whisper (Enter, or the send button).
    void OnOK() override;
    // Closes the window (Escape, or the close button).
    void OnCancel() override;
    void OnDestroy() override;

    int m_Created = 0;
    CString m_Target;
    CString m_Text;
    CString m_TargetEdit;
};

extern CWhisperDlg g_WhisperDlg;
