// The main window: a borderless pop-up dialog that owns the three screens, the connect and exit boxes
// and the socket notification window, receives every server message and dispatches it, keeps the
// per-user options and the window's timers, and is the program's one quit path. It runs modally for
// the whole visit and stays at zero size until the login is accepted.
#pragma once

#include <cstdint>

#include "controls/ControlsHost.h"
#include "controls/MsgDlg.h"
#include "core/RequestWait.h"
#include "core/SockCmnd.h"
#include "game/GameDlg.h"
#include "lobby/LobyDlg.h"
#include "lobby/TitleDlg.h"
#include "platform/windows/Wnd.h"
#include "service/NewGameItemDlg.h"

// The main window's timers.
constexpr UINT_PTR IDT_KEEPALIVE = 2121;
constexpr UINT_PTR IDT_PLAYTIME = 41325;
constexpr UINT_PTR IDT_PLAYTIME_TAIL = 41326;
constexpr UINT_PTR IDT_PLAYTIME_DEFERRED = 41327;
constexpr UINT_PTR IDT_GRADE_NOTICE = 1235;
constexpr UINT_PTR IDT_REPORT_COOLDOWN = 2132;
// The login's watch: no step forward for this long and the connect box offers its cancel.
constexpr UINT_PTR IDT_LOGIN_STALL = 2133;
constexpr UINT LOGIN_STALL_INTERVAL = 30000;
// A profile request that no answer ends: given up after the join's wait.
constexpr UINT_PTR IDT_PROFILE_WAIT = 2134;
constexpr UINT PROFILE_WAIT_MS = 25000;
// The game server's watch while a game runs: a game that has not moved on this long (no start, turn,
// move or result, whatever else the server says) is a lost server. A game's server moves it on at
// least once a turn, and a turn lasts 35 seconds.
constexpr UINT_PTR IDT_GAME_SILENCE = 2135;
constexpr DWORD GAME_SILENCE_MS = 60000;

constexpr UINT KEEPALIVE_INTERVAL = 1140000;
constexpr UINT PLAYTIME_INTERVAL = 3600000;

// Posted to the main window when a server move is given up: the visit ends once the box that gave it
// up has gone.
constexpr UINT WM_SERVER_MOVE_GIVEN_UP = WM_USER + 510;

// The system menu's About entry.
constexpr UINT IDM_ABOUTBOX = 0x0010;

// Every screen is this size, and so is the main window once shown.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The version the captions show; the protocol version is PROTOCOL_VERSION.
constexpr double CLIENT_VERSION = 1.66;

class CClientDlg : public CDialog, public ISockCmndHost, public IControlsHost {
public:
    static constexpr UINT IDD = 102;
    // The screens' views for ChangeView.
    enum View { VIEW_CHANNEL = 0, VIEW_NONE = 1, VIEW_LOBBY = 2, VIEW_ROOM = 3 };

    CClientDlg();
    ~CClientDlg() override;

    BOOL OnInitDialog() override;
    // Enter never closes the main window.
    void OnOK() override {}
    // The quit path (Esc, closing the window, the boxes, the screens' exit buttons, lost connections).
    void OnCancel() override;

    // Shows one screen and sets the caption for it; the caller sets g_ClientState.
    void ChangeView(int view) override;
    // Enters a channel's lobby after the login or a channel entry.
    void EnterLobby();
    // Lobby lines for the items in use.
    void ShowItemUsage();
    // A press on a screen drags the whole window.
    void DragMainWindow(UINT flags, CPoint point);
    // The title strip the screens draw along the top: the window's caption, whose right click opens
    // the window menu.
    static constexpr int kCaptionStripHeight = 28;
    // A press on the title strip drags the window, except in full screen; offered to the screens,
    // which drag by any press instead.
    void DragByCaptionStrip(CPoint point);

    // Per-user options of config\config.ini, in the section of the user id: 1, or 0 for no id.
    int LoadUserOptions(const char* userId);
    int SaveUserOptions(const char* userId);
    void ApplyUserOptions();
    // Tells the game server of the choices it keeps for the connection (the whisper refusal); after
    // the options are applied, and again on every server the client logs in to after a move.
    void SendServerOptions();

    void StartReportCooldown();
    void StopReportCooldown();
    // A profile request went out with its wait: the wait is bounded, so an answer that never comes
    // cannot refuse the user's next requests, a room's exit among them.
    void AwaitProfile(int ticket);
    void OpenItemShop();
    // 1 while the service's present time lies inside the event period.
    int IsEventPeriod();
    // Hands a non-empty text from the user (g_UserCN) to the service's messenger window.
    void SendToMessenger(const char* text);
    // Percent-encodes a URL parameter into `out`, which holds at least 3 * strlen(text) + 1 bytes.
    static void UrlEncode(char* out, const char* text);
    // A tokenizer: a non-null text starts it over a copy of that text; each call gives the next piece
    // up to the separator (an empty text for an empty piece), and null once the end of the text is
    // reached. A double-byte character is never taken for the separator. The piece stays valid until
    // the next call.
    static const char* NextToken(const char* text, char separator);

    // The dispatcher: every whole server message (WM_SERVER_PACKET). 0 for no message, else 1.
    LRESULT OnServerMessage(WPARAM msg, LPARAM);

    // The socket notification window's view of this window (SetExitNow serves the boxes too).
    bool IsExitNow() override { return m_ExitNow != 0; }
    void SetExitNow() override { m_ExitNow = 1; }
    bool IsClosing() override { return m_Closing != 0; }
    void EnableConnectCancel() override;
    void CancelConnectBox() override { m_ConnectDlg.OnCancel(); }
    // The progress boxes' view of this window.
    void CancelClient() override { OnCancel(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnPaint() override;
    void OnMove(int x, int y) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    // In declaration order.
    UINT_PTR m_ReportTimer;
    int32_t m_OffSndFX;
    int32_t m_OffMusic;
    int32_t m_ScreenMode;
    int32_t m_NoInvit;
    int32_t m_NoWhisper;
    int32_t m_FailToFullScreen;
    // The window's scale the player chose (0 the desktop's, as WindowScale.h has it), kept beside the
    // options; -1 where he chose none.
    int32_t m_WindowScale = -1;
    CSockCmnd m_SockCmnd;
    CMsgDlg m_ConnectDlg;
    CMsgDlg m_ExitDlg;
    CTitleDlg m_TitleDlg;
    CLobyDlg m_LobyDlg;
    CGameDlg m_GameDlg;
    CNewGameItemDlg m_ItemDlg;
    int32_t m_Closing;
    int32_t m_ExitNow;
    int32_t m_PlayHours;
    int32_t m_PlayTimePending;
    int m_ProfileWaitTicket = 0;
    HICON m_hIcon;

private:
    // Ends the start-up after a failure that the user has been told about.
    BOOL FailStartup();
    void SetCaption(int view);
    void AddLobbyLine(const char* text, COLORREF colour);
    void ShowPlayTimeLine(const char* text);
    void FormatHourLine(char* out, size_t size) const;
    // Ends the run, as a later failure of the same connect would, when a connection the client needs
    // could not even be started (the master's or the game server's, or the new one of a server move):
    // there would be nothing left to wait for.
    void OnConnectFailedAtOnce(bool serverMove);
    // A server move that cannot go on (its new server could not be reached, refused the user or was
    // given up): the old server is gone, and a lobby on a server that has not taken the user in would
    // refuse every request, so the visit ends after the text (none: no box).
    void EndServerMove(const char* text);
    // A wait was given up: what its request took from a screen comes back (the channel screen's entry
    // button), and a server move given up ends the visit.
    void OnWaitGivenUp(WaitKind kind);
    // True while a server move is under way: from SV_MOVE_SERVER until the new server takes the user in.
    bool ServerMoveUnderWay() const;
    // The game server was heard now, or a game began or ended: while a game runs the watch waits for
    // the rest of the minute since the game last moved on, and past it the server is lost.
    void WatchGameServer();
    // A screen is no longer shown: what it waited for that holds nothing back goes with it.
    void LeaveScreens(int shown);

    // The cases of the dispatcher, one per message type; each parses and tests its own gates.
    void OnMasterVersion(const ServerPacketMsg& m);
    void OnMasterRefuse(const ServerPacketMsg& m);
    void OnGameServerAddr(const ServerPacketMsg& m);
    void OnVersion(const ServerPacketMsg& m);
    void OnLoginInfo(const ServerPacketMsg& m);
    void OnLoginOk(const ServerPacketMsg& m);
    void OnLoginFail(const ServerPacketMsg& m);
    void OnForceExit(const ServerPacketMsg& m);
    void OnMoveServer(const ServerPacketMsg& m);
    void OnEnterChannel(const ServerPacketMsg& m);
    void OnChannelList(const ServerPacketMsg& m);
    // Into a room, and the room's, the game's, the items' and the events' messages (DispatcherRoom.cpp).
    void OnRoomCreated(const ServerPacketMsg& m);
    void OnJoinRoom(const ServerPacketMsg& m);
    void OnRoomUserJoined(const ServerPacketMsg& m);
    void OnRoomUserLeft(const ServerPacketMsg& m);
    void OnRoomMaster(const ServerPacketMsg& m);
    void OnRoomExpel(const ServerPacketMsg& m);
    void OnLeaveRoomOk(const ServerPacketMsg& m);
    void OnRoomChat(const ServerPacketMsg& m);
    void OnExitReserve(const ServerPacketMsg& m);
    void OnReady(const ServerPacketMsg& m);
    void OnGameStart(const ServerPacketMsg& m);
    void OnTurn(const ServerPacketMsg& m);
    void OnMoveEcho(const ServerPacketMsg& m);
    void OnGameResult(const ServerPacketMsg& m);
    void OnItemInfo(const ServerPacketMsg& m);
    void OnItemMessage(const ServerPacketMsg& m);
    void OnEventNotice(const ServerPacketMsg& m);
    void OnEventValue(const ServerPacketMsg& m);
    void OnEventCount(const ServerPacketMsg& m);
    void OnEventPointUp(const ServerPacketMsg& m);
    // True for a room's or a game's message: from the game server, while the user is in a room.
    bool RoomMessageDue(const ServerPacketMsg& m) const;
    // A room request's answer or refusal taken by its wait (g_RequestWait), with the room it names
    // (0: none): when it is the answer of the open wait, the lobby's box of that wait closes.
    CRequestWait::Answer TakeRoomAnswer(WaitKind kind, int32_t roomNo = 0);
    // The server seated the user in a room the client does not show: it is told the user left it.
    void LeaveUnshownRoom(int32_t roomNo);
    // The game room's chat log, and the lobby's hidden copy of the chat.
    void AddRoomLine(const char* text, COLORREF colour);
    // A line another user wrote names him, so that a report can offer him.
    void AddHiddenLine(const char* text, const char* senderId = nullptr, const char* senderNick = nullptr);
    // Both player panels from the seats, painted at once.
    void ShowRoomPanels();
    // An item prompt of the message's kind: the shop on a tab for an item, modally, unless a prompt is
    // up already; closed without the item being used, the step it held up is given up.
    void OpenItemPrompt(int tab, int itemCode, int kind, bool connectBoxVisibleOnly);
    // An item prompt closed without the item being used: the step it held up is given up.
    void GiveUpItemPrompt(int kind, bool connectBoxVisibleOnly);
    // True while the login's answers are awaited on the game connection: the first login, or the
    // re-login on a new server after a server move.
    bool LoginAnswerDue(int slot) const;
    void SendLogin();
    // Shows the main window at its saved place, centred, in front and active.
    void BringUpMainWindow();
    // A step of the login went through: the watch starts again from now.
    void NoteLoginProgress();

    // The lobby's lists and details, the find answer, profiles, the character, the refusals of room
    // creation and joining, invitations and their refusals, notices, lobby chat and whispers
    // (DispatcherLobby.cpp).
    void OnUserList(const ServerPacketMsg& m);
    void OnUserAdded(const ServerPacketMsg& m);
    void OnUserRemoved(const ServerPacketMsg& m);
    void OnUserChanged(const ServerPacketMsg& m);
    void OnRoomList(const ServerPacketMsg& m);
    void OnRoomAdded(const ServerPacketMsg& m);
    void OnRoomRemoved(const ServerPacketMsg& m);
    void OnRoomChanged(const ServerPacketMsg& m);
    void OnRoomDetail(const ServerPacketMsg& m);
    void OnFindUser(const ServerPacketMsg& m);
    void OnUserDetail(const ServerPacketMsg& m);
    void OnProfile(const ServerPacketMsg& m);
    void OnCharacterChanged(const ServerPacketMsg& m);
    void OnCreateRoomFail(const ServerPacketMsg& m);
    void OnJoinRoomFail(const ServerPacketMsg& m);
    void OnInvite(const ServerPacketMsg& m);
    void OnInviteRefuse(const ServerPacketMsg& m);
    void OnNotice(const ServerPacketMsg& m);
    void OnLobbyChat(const ServerPacketMsg& m);
    void OnWhisper(const ServerPacketMsg& m);
    // The lobby's messages come from the game server only.
    static bool FromGameServer(const ServerPacketMsg& m);

    // 1 once CL_RELOGIN went out, until the new server's answer enters the lobby.
    int m_ReloginAnswerDue = 0;
    // 1 once the options of the user have been applied after the first login.
    int m_OptionsApplied = 0;
};
