// The lobby of the channel the user is in, one of the main window's three 800 x 600 screens. Its
// room list, user panel, own record, find box and most buttons come with the lobby's own work; here
// it shows its background, keeps the chat log the main window writes, the chat input with its
// commands, the hidden chat copy, the grade notice and the two refusal check boxes, asks for its
// lists, and offers the two ways out of it: the channel screen and the end of the program.
#pragma once

#include "controls/CheckButton.h"
#include "controls/GrpChatEdit.h"
#include "controls/MsgDlg.h"
#include "controls/MyBitmap.h"
#include "controls/MyButton.h"
#include "lobby/GameGradeDlg.h"
#include "lobby/HideChatList.h"
#include "lobby/SendEdit.h"
#include "platform/windows/Wnd.h"

class CLobyDlg : public CDialog {
public:
    static constexpr UINT IDD = 103;
    enum Control : int {
        IDC_LOGOUT = 1032,
        IDC_NO_INVITE = 1048,
        IDC_FULL_SCREEN = 1049,
        IDC_NO_WHISPER = 1050,
        IDC_CHANGE_CHANNEL = 1054,
        IDC_OPTIONS = 1058,
        IDC_CHAT_INPUT = 1018,
        IDC_CHAT_LOG = 1019,
    };

    CLobyDlg();
    ~CLobyDlg() override;

    // Asks the server for fresh room and user lists.
    void RefreshLobby();
    // Appends a line to the hidden chat copy that abuse reports are made from.
    void AddHiddenChatLine(const CString& line) { m_HiddenChat.AddLine(line); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Enter and Escape do nothing on the lobby.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    void OnLogout();
    void OnNoInvite();
    void OnNoWhisper();
    void OnChangeChannel();
    // The switch between the window and full screen comes with the lobby's own work; the command
    // only takes back the silent flag for now.
    void ToggleFullScreen();

    CGameGradeDlg m_GradeDlg;
    CMyBitmap m_Background;
    CMsgDlg m_MsgDlg;
    CHideChatList m_HiddenChat;
    int m_RoomRequestPending;
    int m_SilentCommand;
    CMyButton m_LogoutBtn;
    CMyButton m_ChangeChannelBtn;
    CCheckButton m_NoInviteCheck;
    CCheckButton m_NoWhisperCheck;
    CGrpChatEdit m_ChatView;
    CSendEdit m_ChatInput;
    int m_NoInvite;
    int m_NoWhisper;
};
