// The lobby of the channel the user is in, one of the main window's three 800 x 600 screens: the room
// list, the user panel, the lobby chat log and input, the find box, the own record with grade mark
// and character, the two refusal check boxes, and the buttons that lead to quick start, room
// creation, room information, the channel screen, options, the item shop, full screen, minimise and
// exit. The main window feeds its lists from the server's messages through the entry points below;
// the room requests (refresh, quick start, creation, joining, room details) share its request flag.
#pragma once

#include "controls/CheckButton.h"
#include "controls/GrpChatEdit.h"
#include "controls/MsgDlg.h"
#include "controls/MyBitmap.h"
#include "controls/MyButton.h"
#include "controls/ZBWToolTip.h"
#include "game/CharView.h"
#include "lobby/GameGradeDlg.h"
#include "lobby/HideChatList.h"
#include "lobby/LobbyListWnd.h"
#include "lobby/LobbyRooms.h"
#include "lobby/SendEdit.h"
#include "lobby/UserListView.h"
#include "media/Sprite.h"
#include "platform/windows/Wnd.h"

class CLobyDlg : public CDialog, public ILobbyRooms {
public:
    static constexpr UINT IDD = 103;
    enum Control : int {
        IDC_FIND_EDIT = 1012,
        IDC_CHAT_INPUT = 1018,
        IDC_CHAT_LOG = 1019,
        IDC_QUICK_START = 1030,
        IDC_CREATE_ROOM = 1031,
        IDC_LOGOUT = 1032,
        IDC_ITEM_BAG = 1033,
        IDC_SHOW_DETAIL = 1034,
        IDC_ROOM_INFO = 1036,
        IDC_BAD_USER = 1037,
        IDC_FIND = 1038,
        IDC_ALL_USERS = 1040,
        IDC_NO_INVITE = 1048,
        IDC_FULL_SCREEN = 1049,
        IDC_NO_WHISPER = 1050,
        IDC_MINIMIZE = 1052,
        IDC_CHANGE_CHANNEL = 1054,
        IDC_WAITING_USERS = 1056,
        IDC_OPTION = 1058,
        IDC_USER_LIST = 2001,
        IDC_ROOM_LIST = 2002,
        IDC_CHAR_VIEW = 2443,
    };
    static constexpr int kFindMax = 30;
    // The user panel's area, repainted when its mode changes.
    static constexpr RECT kPanelArea{561, 121, 785, 396};
    // How long a room request (creation, joining) holds the lobby's requests back without an answer.
    static constexpr UINT_PTR kRoomRequestTimer = 336;
    static constexpr UINT kRoomRequestWaitMs = 25000;

    CLobyDlg();
    ~CLobyDlg() override;

    // The lists as the server gives them.
    bool AddRoom(const RoomEntry& room);
    void UpdateRoom(const RoomChange* change);
    void RemoveRoom(int32_t number);
    void AddUser(const UserEntry& user);
    void UpdateUser(const UserEntry& user);
    void RemoveUser(int32_t serial, const char* userId);
    void ShowRoomDetail(const RoomDetail* detail);
    // Appends a line to the hidden chat copy that abuse reports are made from.
    void AddHiddenChatLine(const CString& line) { m_HiddenChat.AddLine(line); }
    // A line another user wrote: the report offers its writer.
    void AddHiddenChatLine(const CString& line, const char* senderId, const char* senderNick)
    {
        m_HiddenChat.AddLine(line, senderId, senderNick);
    }

    // The room requests: both lists asked for again, quick start, room creation, joining the selected
    // room or a given one, and the selected room's details.
    void RefreshLobby();
    void QuickStart();
    void CreateRoom();
    void JoinSelectedRoom();
    // The lobby's own way into a room (its password asked when locked); also the rooms directory's.
    void JoinRoom(int32_t number) override;
    const RoomEntry* FindRoom(int32_t number) override { return m_RoomList.FindRoom(number); }
    void RequestRoomInfo();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Enter and Escape do nothing on the lobby.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

    void OnLogout();
    void OnItemBag();
    void FindLobbyUser();
    void OnAllUsers();
    void OnWaitingUsers();
    void OnNoInvite();
    void OnNoWhisper();
    // The user's two refusals, wherever they are chosen (these boxes, the options dialog): the flag,
    // its box and the main window's option take the value together, and a whisper refusal that
    // changes is told to the server, once.
    void SetNoInvite(int on);
    void SetNoWhisper(int on);
    void OnMinimize();
    void OnChangeChannel();
    void OnOption();
    // The switch between the window and exclusive full screen, for the whole program (command 1049,
    // sent by every screen).
    void ToggleFullScreen();

    CGameGradeDlg m_GradeDlg;
    CMyBitmap m_Background;
    CMsgDlg m_MsgDlg;
    CMenu m_Menu;
    CLobbyListWnd m_RoomList;
    CUserListView m_UserList;
    xSprite m_SprRoomBack, m_SprRoomButtons, m_SprRoomIcons, m_SprRoomTabs;
    xSprite m_SprUserBack, m_SprUserButtons, m_SprDetailIcons, m_SprDetailBack, m_SprJoin;
    CHideChatList m_HiddenChat;
    CZBWToolTip m_ToolTip;
    int m_RoomRequestPending;
    int m_SilentCommand;
    CMyButton m_QuickStartBtn, m_CreateRoomBtn, m_LogoutBtn, m_ItemBagBtn, m_DetailBtn, m_RoomInfoBtn, m_BadUserBtn,
        m_FindBtn, m_AllUsersBtn, m_FullScreenBtn, m_MinimizeBtn, m_ChangeChannelBtn, m_WaitingUsersBtn, m_OptionBtn;
    CCheckButton m_NoInviteCheck;
    CCheckButton m_NoWhisperCheck;
    CGrpChatEdit m_ChatView;
    CSendEdit m_ChatInput;
    CEdit m_FindEdit;
    int m_NoInvite;
    int m_NoWhisper;
    // The strip of the grade marks (bitmap 198), fifteen 15 x 15 cells.
    CMyBitmap m_GradeMarks;
    // The own character, beside the own record; it follows every repaint of the lobby.
    CCharView m_CharView;

private:
    void CreateRoomList();
    void CreateUserList();
    // The panel's three buttons as tabs: the shown one disabled in its selected frame (none: all
    // enabled).
    void SelectPanelTab(CMyButton* shown);
    // The 1049 buttons of the three screens show what the next press does.
    void ShowScreenModeButtons(bool fullScreen);
    bool RoomRequestRefused() const;
    // A room request went out with its wait: its progress box, and the time after which it no
    // longer holds the lobby back.
    void AwaitRoomAnswer(int ticket);
    int m_RoomWaitTicket = 0;
};
