// The room creation dialog: a title (one of ten presets to start with), an optional password lock,
// the level and the super-room mark (which only an active super-master item gives). It sends nothing
// itself: on OK the lobby builds the request from its members.
#pragma once

#include "controls/BmpRadioBtn.h"
#include "controls/CheckButton.h"
#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"

class CCreateRoomDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 135;
    enum Control : int {
        IDC_TITLE = 1032,
        IDC_PASSWORD = 1046,
        IDC_SUPER_ROOM = 1051,
        IDC_UNLOCK = 1059,
        IDC_LOCK = 1060,
        IDC_LEVEL0 = 1061,  // to 1064 for levels 0..3
    };
    static constexpr int kTitleMax = 30;
    static constexpr int kPasswordMax = 4;
    static constexpr int kPresets = 10;
    static const char* const kTitlePresets[kPresets];

    explicit CCreateRoomDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The super-room box marked without the right to it: unmarked again, and the item shop offers
    // the super-master item. The box is disabled, so only its owner's code reaches this.
    void OnSuperRoomClicked();
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

    int m_Locked = 0;
    int m_MaxPlayers = 2;
    int m_Level = 0;
    int m_Reserved = 0;
    CEdit m_TitleEdit;
    CEdit m_PasswordEdit;
    CBmpRadioBtn m_LevelRadio[4];
    CBmpRadioBtn m_UnlockRadio;
    CBmpRadioBtn m_LockRadio;
    CCheckButton m_SuperRoomBox;
    CMyButton m_CancelBtn;
    CMyButton m_OkBtn;
    CString m_Title;
    CString m_Password;
    int m_SuperRoom = 0;
};
