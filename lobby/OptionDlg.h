// The options dialog, opened from the channel screen, the lobby and the game room: the five options
// the main window keeps per user (effects off, music off, window or full screen, refuse invitations,
// refuse whispers) and, in a room, whether the opponent's chat is ignored. Effects, music and the
// ignore marks take effect at once, the screen mode at the next login; OK saves the five options.
#pragma once

#include <string>
#include <vector>

#include "controls/BmpRadioBtn.h"
#include "controls/CheckButton.h"
#include "controls/MyButton.h"
#include "controls/SkinnedDialog.h"

class COptionDlg : public CSkinnedDialog {
public:
    static constexpr UINT IDD = 250;
    enum Control : int {
        IDC_EFFECTS = 1014,
        IDC_MUSIC = 1015,
        IDC_NO_INVITE = 1016,
        IDC_NO_WHISPER = 1017,
        IDC_MUTE_LIST = 1020,
        IDC_WINDOW = 1025,
        IDC_FULL = 1026,
    };
    // The mute list's rows, inside the background's well.
    static constexpr int kListLeft = 30, kListTop = 215, kListRight = 260, kListBottom = 280;
    static constexpr int kRowHeight = 16;

    // One room player of the mute list: the nickname shown, the id looked up at OK, and the icon
    // (0 chat heard, 1 chat ignored).
    struct MuteRow {
        std::string nickname;
        std::string id;
        int muted = 0;
    };

    explicit COptionDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;

    // The row under a point of the dialog's client area, or -1.
    int RowAt(CPoint point) const;
    // A click on the mute list: the row under the point changes its icon.
    void ClickMuteList(CPoint point);
    // The opponent's seat as a row, when it has a nickname.
    void FillMuteList();

    CMyButton m_CancelBtn;
    CMyButton m_OkBtn;
    CCheckButton m_EffectsBox;
    CCheckButton m_MusicBox;
    CBmpRadioBtn m_WindowRadio;
    CBmpRadioBtn m_FullRadio;
    CCheckButton m_WhisperBox;
    CCheckButton m_InviteBox;
    CMyBitmap m_MuteIcons;
    std::vector<MuteRow> m_MuteRows;
    CFont m_Font;

    int m_EffectsOff = 0;
    int m_MusicOff = 0;
    int m_ScreenMode = -1;
    int m_NoWhisper = 0;
    int m_NoInvite = 0;

protected:
    void DrawSkinContents(CDC& dc) override;

private:
    void SetupControls();
    CRect RowRect(int row) const;
};

// What the three screens' options commands do: the click, then the dialog over the main window.
INT_PTR RunOptionDialog();
