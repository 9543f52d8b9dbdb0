/*
 * Runs the lobby screen: it builds the controls and the two lists, applies room and user changes
 * to them, and turns button presses into packets, dialogs or a change of screen. A creation or
 * join request is sent first, then a wait ticket is opened and AwaitRoomAnswer ties it to the
 * progress box and a 25 second timer. Code that opens a modal dialog checks the request flag and
 * client state again afterwards, because messages are still handled while the dialog is up. The
 * user panel's mode and its tab buttons are separate state, so handlers that switch the panel
 * update both.
 */
#include "lobby/LobyDlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/Grade.h"
#include "core/RequestWait.h"
#include "net/Packets.h"
#include "core/SockMan.h"
#include "game/GameDlg.h"
#include "game/GameView.h"
#include "game/Player.h"
#include "lobby/BadUserDlg.h"
#include "lobby/CreateRoomDlg.h"
#include "lobby/ListText.h"
#include "lobby/RoomPassDlg.h"
#include "lobby/OptionDlg.h"
#include "lobby/TitleDlg.h"
#include "media/Display.h"
#include "media/Sound.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kClickSound = 16;
constexpr int kCheckSound = 10;
// This command goes to the title screen's window, so sharing the number 1018 with this dialog's
// chat input causes no clash.
constexpr UINT kCmdChannelList = 1018;
constexpr UINT kCmdTitleExit = 1023;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRecordText = RGB(130, 80, 80);
// Both the size a grade mark is drawn at and the step from one mark to the next in the strip.
constexpr int kGradeCell = 15;

constexpr const char* kNotInChannel = "현재 채널에는 존재하지 않는 사용자입니다.\r\n(서버 전체에서 검색하려면 채널 목록창에서 검색하세요)";
constexpr const char* kInWaitingRoom = "[%s]님은 대기실에 있습니다";
// Takes the nickname first and the room number second; FindLobbyUser must pass them in that order.
constexpr const char* kInRoom = "[%s]님은 %d방에 있습니다";
constexpr const char* kNoRoomFits = "알맞는 방을 찾을수 없어서 방을 만듭니다";
constexpr const char* kDownloading = "방정보와 사용자 목록을 내려받는 중입니다";
constexpr const char* kJoining = "요청한 방에 연결중입니다";
constexpr const char* kScreenModeFailed = "화면모드 변경에 실패하였습니다.\nDirect-X가 설치되어있는지 확인하세요.";

// The game room's 1049 bitmaps: its full-screen look, and its window look.
constexpr UINT kRoomFullScreenBitmaps[] = {214, 215, 216};
constexpr UINT kRoomWindowBitmaps[] = {217, 218, 219};

constexpr UINT kCharViewId = 2443;

const UserInfo& Own() { return g_Players[0].m_Info; }

// Owner for dialogs and target of window changes; falls back to the framework's main window while
// the client dialog does not exist.
CWnd* MainWindow() { return g_pClientDlg ? static_cast<CWnd*>(g_pClientDlg) : AfxGetMainWnd(); }

void Click() { g_Sound.Play(kClickSound, 0, 100); }

// A screen's skinned button by its id (the screens own theirs as members).
CMyButton* ScreenButton(CWnd* screen, int id)
{
    if (!screen || !screen->GetSafeHwnd()) return nullptr;
    // Only a control that already has a permanent wrapper of the button class is returned. A
    // missing control, or one not yet bound to its member, gives null, so callers test the result.
    return dynamic_cast<CMyButton*>(CWnd::FromHandlePermanent(::GetDlgItem(screen->m_hWnd, id)));
}

// After every switch of the display: the room's invitation window is put away and the board view's
// page is made again (the board view draws it whole before it shows it).
void AfterDisplaySwitch()
{
    // The game room may not exist yet, or may exist without its invitation window; both are
    // checked before anything is hidden.
    if (g_pGameDlg && g_pGameDlg->m_InviteDlg.GetSafeHwnd()) g_pGameDlg->m_InviteDlg.ShowWindow(SW_HIDE);
    if (g_pGameView) g_pGameView->m_Page.RecreateDib();
}

}  // namespace

CLobyDlg::CLobyDlg() : CDialog(IDD)
{
    // Published at construction, before any window exists, so code that goes through the global
    // must still check for a window handle before touching controls.
    g_pLobyDlg = this;
    // The application's boxes set this screen's progress box aside while they are up.
    m_MsgDlg.SetScreenBox(true);
    m_RoomRequestPending = 0;
    m_SilentCommand = 0;
    m_NoInvite = 0;
    m_NoWhisper = 0;
}

CLobyDlg::~CLobyDlg()
{
    // OnDestroy does this too; repeating it covers an object deleted without its window being
    // destroyed, and does nothing when another directory is installed by then.
    UnsetLobbyRooms(this);
    // Cleared only while it still points here, so a newer lobby object keeps its own registration.
    if (g_pLobyDlg == this) g_pLobyDlg = nullptr;
}

void CLobyDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_QUICK_START, m_QuickStartBtn);
    DDX_Control(dx, IDC_CREATE_ROOM, m_CreateRoomBtn);
    DDX_Control(dx, IDC_LOGOUT, m_LogoutBtn);
    DDX_Control(dx, IDC_ITEM_BAG, m_ItemBagBtn);
    DDX_Control(dx, IDC_SHOW_DETAIL, m_DetailBtn);
    DDX_Control(dx, IDC_ROOM_INFO, m_RoomInfoBtn);
    DDX_Control(dx, IDC_BAD_USER, m_BadUserBtn);
    DDX_Control(dx, IDC_FIND, m_FindBtn);
    DDX_Control(dx, IDC_ALL_USERS, m_AllUsersBtn);
    DDX_Control(dx, IDC_FULL_SCREEN, m_FullScreenBtn);
    DDX_Control(dx, IDC_MINIMIZE, m_MinimizeBtn);
    DDX_Control(dx, IDC_CHANGE_CHANNEL, m_ChangeChannelBtn);
    DDX_Control(dx, IDC_WAITING_USERS, m_WaitingUsersBtn);
    DDX_Control(dx, IDC_OPTION, m_OptionBtn);
    DDX_Control(dx, IDC_NO_INVITE, m_NoInviteCheck);
    DDX_Control(dx, IDC_NO_WHISPER, m_NoWhisperCheck);
    DDX_Control(dx, IDC_CHAT_LOG, m_ChatView);
    DDX_Control(dx, IDC_CHAT_INPUT, m_ChatInput);
    DDX_Control(dx, IDC_FIND_EDIT, m_FindEdit);
}

BOOL CLobyDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the button, check and edit members to their
    // controls. Everything below works on those members, so it has to come first.
    CDialog::OnInitDialog();
    // From here on FindLobbyRoom and JoinLobbyRoom are answered by this dialog's room list.
    SetLobbyRooms(this);
    m_Background.LoadFromFile(".\\Image\\Loby_back.bmp");
    m_GradeMarks.LoadFromResource(198);

    struct Strip {
        CMyButton* button;
        const char* file;
        int x, y;
    };
    const Strip strips[] = {
        {&m_QuickStartBtn, ".\\Image\\Loby_QuickStart.bmp", 392, 452},
        {&m_CreateRoomBtn, ".\\Image\\Loby_CreateRoom.bmp", 392, 522},
        {&m_LogoutBtn, ".\\Image\\Btn_Logout.bmp", 725, 5},
        {&m_ItemBagBtn, ".\\Image\\Loby_ItemBag.bmp", 127, 42},
        {&m_DetailBtn, ".\\image\\LBtn_detail.bmp", 762, 564},
        {&m_RoomInfoBtn, ".\\Image\\Loby_RoomInfoBtn.bmp", 713, 92},
        {&m_BadUserBtn, ".\\Image\\loby_baduser.bmp", 335, 564},
        {&m_FindBtn, ".\\Image\\Loby_FindID.bmp", 670, 401},
        {&m_AllUsersBtn, ".\\Image\\Loby_AllBtn.bmp", 561, 92},
        {&m_FullScreenBtn, ".\\Image\\Btn_FullScreen.bmp", 703, 5},
        {&m_MinimizeBtn, ".\\Image\\Btn_Minimize.bmp", 681, 5},
        {&m_ChangeChannelBtn, ".\\Image\\Loby_ChangeChan.bmp", 9, 42},
        {&m_WaitingUsersBtn, ".\\Image\\Loby_WaitingBtn.bmp", 637, 92},
        {&m_OptionBtn, ".\\Image\\Btn_Option.bmp", 637, 8},
    };
    // One table places all the skinned buttons: each entry gives the button, its strip file and
    // its top left corner, and every strip is set up with the same count of 4.
    for (const Strip& s : strips) s.button->SetStripBitmapAt(s.x, s.y, s.file, 4, nullptr);
    m_DetailBtn.ShowWindow(SW_HIDE);

    m_NoWhisperCheck.Init(706, 401, ".\\Image\\baduser_checkbtn2.bmp", ".\\Image\\baduser_checkbtn1.bmp", this, 0);
    m_NoInviteCheck.Init(706, 415, ".\\Image\\baduser_checkbtn2.bmp", ".\\Image\\baduser_checkbtn1.bmp", this, 0);

    m_Menu.LoadMenu(235);
    CreateRoomList();
    CreateUserList();

    m_ChatView.Init(0, 0);
    m_ChatView.MoveWindow(20, 440, 325, 120, FALSE);
    m_ChatView.SetBackgroundColor(FALSE, RGB(237, 242, 245));
    // The current event mask is read first and the new bits are added to it, so notifications the
    // control already sends stay switched on.
    const LRESULT mask = m_ChatView.SendMessage(EM_GETEVENTMASK, 0, 0);
    m_ChatView.SendMessage(EM_SETEVENTMASK, 0, mask | 0x70B | ENM_LINK | ENM_MOUSEEVENTS);

    m_SilentCommand = 0;
    m_ChatInput.m_Mode = 0;
    m_ChatInput.MoveWindow(40, 569, 290, 15, FALSE);
    m_FindBtn.SetStripBitmapAt(670, 401, ".\\Image\\btn_find.bmp", 4, nullptr);
    m_FindEdit.MoveWindow(575, 408, 90, 15, FALSE);
    // Caps typing at 30 characters, so FindLobbyUser never receives a longer name from the
    // keyboard.
    m_FindEdit.LimitText(kFindMax);
    m_CharView.Create(this, CRect(561, 463, 641, 583), CCharView::MODE_LOBBY, kCharViewId);
    m_ToolTip.Create(this, 0);
    m_ToolTip.AddWindowTool(GetDlgItem(IDC_BAD_USER), "대화내용 신고");
    return TRUE;
}

void CLobyDlg::CreateRoomList()
{
    // The sprites are members because the list is handed their addresses; they are loaded before
    // the list receives them.
    m_SprRoomBack.Load555(".\\Data\\LobyListBack.spr");
    m_SprRoomButtons.Load555(".\\Data\\LobyListBackBtn.spr");
    m_SprRoomIcons.Load555(".\\Data\\LobyRoomImg.spr");
    m_SprRoomTabs.Load555(".\\Data\\Loby_Roomtap.spr");
    m_RoomList.Create(this, CRect(10, 92, 10 + CLobbyListWnd::kWidth, 92 + CLobbyListWnd::kHeight), IDC_ROOM_LIST, 0);
    m_RoomList.SetSprites(&m_SprRoomBack, &m_SprRoomButtons, &m_SprRoomIcons, &m_SprRoomTabs);
}

void CLobyDlg::CreateUserList()
{
    m_SprUserBack.Load555(".\\Data\\UserListBack.spr");
    m_SprUserButtons.Load555(".\\Data\\UserListBackBtn.spr");
    m_SprDetailIcons.Load555(".\\Data\\LobyRoominfoImg.spr");
    m_SprDetailBack.Load555(".\\Data\\LobyRoominfoback.spr");
    m_SprJoin.Load555(".\\Data\\room_join.spr");
    // The list's size comes from its own constants and only the corner at 561, 122 is chosen here.
    // kPanelArea starts one pixel further left and up, so moving the list means moving that area
    // as well.
    m_UserList.Create(this, CRect(561, 122, 561 + CUserListView::kWidth, 122 + CUserListView::kHeight), IDC_USER_LIST, 0);
    m_UserList.SetSprites(&m_SprUserBack, &m_SprUserButtons, &m_SprDetailIcons, &m_SprDetailBack, &m_SprJoin);
}

// ---- The lists as the server gives them

bool CLobyDlg::AddRoom(const RoomEntry& room) { return m_RoomList.AddRoom(room); }

void CLobyDlg::UpdateRoom(const RoomChange* change)
{
    if (!change) return;
    m_RoomList.UpdateRoom(*change);
    // A reference to the panel's own copy of the room, so the assignments below change what the
    // panel holds without asking the server again.
    RoomEntry& shown = m_UserList.m_RoomDetail.room;
    // Only the playing state and the player count are carried over; the rest of the stored detail
    // stays as ShowRoomDetail left it.
    if (shown.roomNo == change->roomNo) {
        shown.playing = change->playing;
        shown.players = change->players;
    }
}

void CLobyDlg::RemoveRoom(int32_t number)
{
    m_RoomList.RemoveRoom(number);
    // The panel falls back to all users only when it is showing this very room. In another mode it
    // is left alone, so a room closing elsewhere does not disturb what the user is looking at.
    if (m_UserList.m_RoomDetail.room.roomNo == number && m_UserList.GetMode() == CUserListView::MODE_ROOM) {
        m_UserList.SetMode(CUserListView::MODE_ALL);
        // Back to the list as it starts: no tab is held down, so room information can be asked again.
        SelectPanelTab(nullptr);
    }
}

// The game room's invitation lists follow the lobby's user list.
void CLobyDlg::AddUser(const UserEntry& user)
{
    m_UserList.AddUser(user);
    if (g_pGameDlg) g_pGameDlg->m_InviteDlg.AddUser(user);
}

void CLobyDlg::UpdateUser(const UserEntry& user)
{
    // The invitation list is updated only when the lobby's own list reports success for the same
    // entry.
    if (m_UserList.UpdateUser(user, 0) && g_pGameDlg) g_pGameDlg->m_InviteDlg.UpdateUser(user);
}

void CLobyDlg::RemoveUser(int32_t serial, const char* id)
{
    // The lobby's list removes by serial alone; the id is passed on only for the invitation
    // window.
    m_UserList.RemoveUser(serial);
    if (g_pGameDlg) g_pGameDlg->m_InviteDlg.RemoveUser(serial, id);
}

void CLobyDlg::ShowRoomDetail(const RoomDetail* detail)
{
    if (!detail) return;
    // Copied whole, so the caller's structure need not outlive this call, and UpdateRoom can later
    // patch the copy.
    m_UserList.m_RoomDetail = *detail;
    m_UserList.SetMode(CUserListView::MODE_ROOM);
    // The panel area belongs to this dialog and the list is a window of its own, so each is
    // invalidated separately.
    if (GetSafeHwnd()) InvalidateRect(&kPanelArea, FALSE);
    if (m_UserList.GetSafeHwnd()) m_UserList.Invalidate(FALSE);
    SelectPanelTab(&m_RoomInfoBtn);
}

// Passing null enables all three buttons. Passing the room information button, for example,
// disables that one in frame 3 and enables the other two.
void CLobyDlg::SelectPanelTab(CMyButton* shown)
{
    for (CMyButton* b : {&m_AllUsersBtn, &m_WaitingUsersBtn, &m_RoomInfoBtn}) {
        // A button without a window is skipped, so room messages can be applied before the
        // controls are bound.
        if (!b->GetSafeHwnd()) continue;
        if (b == shown) b->DisableWithFrame(3);
        else b->EnableButton(1);
    }
}

// ---- Room requests

bool CLobyDlg::RoomRequestRefused() const { return g_RequestPending == 1 || m_RoomRequestPending != 0; }

void CLobyDlg::RefreshLobby()
{
    // Both lists are emptied before the requests go out, so the answers fill empty lists instead
    // of mixing with old entries.
    m_RoomList.Clear();
    m_UserList.Clear();
    CRoomListReqPacket rooms;
    rooms.Build();
    SendOnGameSock(rooms);
    CUserListReqPacket users;
    users.Build();
    SendOnGameSock(users);
    // Only the progress box is shown: unlike creation and joining, no ticket is opened and no
    // timer is started here.
    m_MsgDlg.ShowProgress(MSGDLG_WAIT, kDownloading, MSGSKIN_NORMAL);
}

void CLobyDlg::QuickStart()
{
    if (RoomRequestRefused()) return;
    Click();
    const UserInfo& own = Own();
    // The grade counts from 0 while OnPaint shows it plus one, so the limits below read
    // differently on screen: grade 3 is shown as level 4 and grade 9 as level 10.
    const int grade = CalcGrade(own.points, own.wins, own.losses, own.draws);
    const int n = m_RoomList.GetRoomCount();
    // Rows are tried in list order and the first that fits wins. The loop is bounded by the list's
    // capacity as well as by its reported count.
    for (int i = 0; i < n && i < CLobbyListWnd::kCapacity; ++i) {
        const RoomEntry* row = m_RoomList.Row(i);
        if (!row) continue;
        // A row whose room cannot be found again (a bad number) is passed over, not the end of it.
        const RoomEntry* room = m_RoomList.FindRoom(row->roomNo);
        if (!room) continue;
        // A player of grade 2 is kept out of level 1 and level 2 rooms; one of grade 5 may enter
        // level 1 but not level 2.
        if (room->level == 1 && grade < 3) continue;
        if (room->level == 2 && grade < 9) continue;
        // Any lock byte locks the room, as joining reads it.
        if (room->locked != 0 || room->players >= 2) continue;
        // Locked rooms were passed over above, so this join does not normally stop for a password.
        JoinRoom(room->roomNo);
        return;
    }
    CWnd* main = MainWindow();
    ::MessageBox(main ? main->m_hWnd : nullptr, kNoRoomFits, "알림", MB_OK);
    // The message box let other messages through, so CreateRoom's own refusal check matters here
    // too.
    CreateRoom();
}

void CLobyDlg::CreateRoom()
{
    if (RoomRequestRefused()) return;
    Click();
    // Nothing goes out until the dialog is confirmed, so nothing waits before.
    CCreateRoomDlg dlg(MainWindow());
    // Cancelling leaves no trace: no packet, no ticket and no progress box.
    if (dlg.DoModal() != IDOK) return;
    // The dialog's loop let the lobby go on: another request may have gone out meanwhile.
    if (RoomRequestRefused() || g_ClientState != CS_LOBBY) return;
    const UserInfo& own = Own();
    // Zeroed at the start, so fields not set below, such as the password of an open room, go out
    // as zeros.
    RoomEntry room{};
    room.roomNo = 0;
    CopyTextTrunc(room.title, dlg.m_Title.GetString(), CCreateRoomDlg::kTitleMax);
    room.ownerSerial = own.serial;
    CopyTextTrunc(room.ownerId, FieldText(own.userId), 15);
    CopyTextTrunc(room.ownerNick, FieldText(own.nickname), 19);
    // The creator counts as the first player.
    room.players = 1;
    room.maxPlayers = static_cast<int16_t>(dlg.m_MaxPlayers);
    room.level = static_cast<int8_t>(dlg.m_Level);
    room.locked = static_cast<int8_t>(dlg.m_Locked);
    room.playing = 0;
    room.reserved = static_cast<int8_t>(dlg.m_Reserved);
    // The password is copied only when the lock value is exactly 1; otherwise the field keeps its
    // zeros.
    if (dlg.m_Locked == 1) CopyTextTrunc(room.password, dlg.m_Password.GetString(), CCreateRoomDlg::kPasswordMax);
    room.superRoom = static_cast<int8_t>(dlg.m_SuperRoom);
    CCreateRoomPacket p;
    p.Build(room);
    SendOnGameSock(p);
    // The ticket is opened after the packet is sent and passed straight on, so the box and the
    // timer refer to this request.
    AwaitRoomAnswer(g_RequestWait.Open(WAIT_CREATE));
}

void CLobyDlg::JoinSelectedRoom()
{
    // Checked here because JoinRoom looks at the request flag only after a password dialog, not
    // for an open room.
    if (RoomRequestRefused()) return;
    Click();
    const int32_t number = m_RoomList.GetSelectedRoom();
    // A negative number means that no room is selected.
    if (number < 0) return;
    if (const RoomEntry* room = m_RoomList.FindRoom(number)) JoinRoom(room->roomNo);
}

void CLobyDlg::JoinRoom(int32_t number)
{
    // The number is what identifies the room; the pointer belongs to the list and is fetched again
    // after the password dialog.
    const RoomEntry* room = m_RoomList.FindRoom(number);
    if (!room) return;
    // Stays all zeros for an open room, which therefore sends an empty password.
    char password[5] = {};
    if (room->locked != 0) {
        // Nothing goes out until the password is given, so nothing waits before; whoever asked
        // for the join may ask again.
        CRoomPassDlg dlg(MainWindow());
        // Cancelling the password dialog gives up the join before anything is sent or any wait is
        // opened.
        if (dlg.DoModal() != IDOK) return;
        CopyTextTrunc(password, dlg.m_Password.GetString(), CRoomPassDlg::kPasswordMax);
        // The room may have gone while the password was typed, or another request gone out.
        room = m_RoomList.FindRoom(number);
        // The player may also have left the lobby while the dialog was open, in which case the
        // join is dropped silently.
        if (!room || g_RequestPending == 1 || g_ClientState != CS_LOBBY) return;
    }
    const UserInfo& own = Own();
    CJoinRoomPacket p;
    // The length is measured within the five byte buffer, so the view cannot run past it even if
    // the text fills it without a terminator.
    p.Build(number, own.serial, FieldText(own.userId), std::string_view(password, strnlen(password, sizeof password)));
    SendOnGameSock(p);
    // The wait carries the room number along, unlike the one for creation.
    AwaitRoomAnswer(g_RequestWait.Open(WAIT_JOIN, number));
}

void CLobyDlg::AwaitRoomAnswer(int ticket)
{
    m_MsgDlg.ShowProgress(MSGDLG_JOINROOM, kJoining, MSGSKIN_NORMAL);
    // Ties the box to the ticket just opened; the same ticket is kept below so that the timer can
    // end the wait on its own.
    m_MsgDlg.HoldWait(ticket);
    m_RoomWaitTicket = ticket;
    // The timer id is fixed, so a later request restarts the 25 seconds instead of adding a second
    // timer, and the stored ticket is then the newer one.
    if (m_hWnd) SetTimer(kRoomRequestTimer, kRoomRequestWaitMs);
}

void CLobyDlg::OnTimer(UINT_PTR id)
{
    // Other timers go to the base class; only the room request timer is handled here.
    if (id != kRoomRequestTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // A window timer repeats until it is killed, and this one must fire only once per request.
    KillTimer(kRoomRequestTimer);
    // Unanswered: the request is given up and the lobby takes requests again, whether or not its
    // box is still there to be closed. A wait that ended meanwhile, or a newer one, stays as it is.
    g_RequestWait.GiveUp(m_RoomWaitTicket);
}

void CLobyDlg::RequestRoomInfo()
{
    if (g_RequestPending == 1) return;
    const int32_t number = m_RoomList.GetSelectedRoom();
    // Zero is turned away as well as negative numbers, whereas JoinSelectedRoom refuses only
    // negative ones.
    if (number <= 0) return;
    CRoomInfoReqPacket p;
    p.Build(number);
    SendOnGameSock(p);
    // The panel switches at once, before the answer. The tab is held down only in ShowRoomDetail,
    // so the button stays usable if no answer comes.
    m_UserList.SetMode(CUserListView::MODE_ROOM);
}

// ---- Commands

BOOL CLobyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the control id in the low word is looked at; the notification code in the high word
    // plays no part for the cases below.
    switch (LOWORD(wParam)) {
    case IDC_QUICK_START: QuickStart(); return TRUE;
    case IDC_CREATE_ROOM: CreateRoom(); return TRUE;
    case IDC_LOGOUT: OnLogout(); return TRUE;
    case IDC_ITEM_BAG: OnItemBag(); return TRUE;
    case IDC_SHOW_DETAIL: Click(); return TRUE;
    case IDC_ROOM_INFO: RequestRoomInfo(); return TRUE;
    case IDC_BAD_USER: ReportBadUser(ReportRoad::Lobby, m_HiddenChat); return TRUE;
    case IDC_FIND: FindLobbyUser(); return TRUE;
    case IDC_ALL_USERS: OnAllUsers(); return TRUE;
    case IDC_NO_INVITE: OnNoInvite(); return TRUE;
    case IDC_FULL_SCREEN: ToggleFullScreen(); return TRUE;
    case IDC_NO_WHISPER: OnNoWhisper(); return TRUE;
    case IDC_MINIMIZE: OnMinimize(); return TRUE;
    case IDC_CHANGE_CHANNEL: OnChangeChannel(); return TRUE;
    case IDC_WAITING_USERS: OnWaitingUsers(); return TRUE;
    case IDC_OPTION: OnOption(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CLobyDlg::PreTranslateMessage(MSG* msg)
{
    // Enter in the find box is taken before the dialog's own key handling, which would turn it
    // into OnOK, and that does nothing here. Returning TRUE stops the key from going further.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_FindEdit.GetSafeHwnd() && msg->hwnd == m_FindEdit.m_hWnd) {
        FindLobbyUser();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CLobyDlg::OnLogout()
{
    // Leaving is refused while the client is in a room, and needs the title screen's window, which
    // carries out the exit.
    if (g_ClientState == CS_ROOM || !g_pTitleDlg || !g_pTitleDlg->GetSafeHwnd()) return;
    g_pTitleDlg->SendMessage(WM_COMMAND, kCmdTitleExit, 0);
}

void CLobyDlg::OnItemBag()
{
    if (g_pClientDlg) g_pClientDlg->OpenItemShop();
}

void CLobyDlg::FindLobbyUser()
{
    Click();
    CString text;
    m_FindEdit.GetWindowText(text);
    if (text.IsEmpty()) return;
    const UserEntry* user = m_UserList.FindNickname(text.GetString());
    if (!user) {
        AfxMessageBox(kNotInChannel);
        return;
    }
    // Copied because the pointer leads into the list, and the next call works on that same list.
    const UserEntry found = *user;
    m_UserList.SelectUser(found);
    // Uses the text as typed for the name; the room number comes from the entry, so a user in room
    // 12 is reported with 12.
    CString where;
    // A place the list has no word for is shown as the list shows it: in the waiting room.
    if (found.place == CUserListView::kPlaceRoom) where.Format(kInRoom, text.GetString(), found.roomNo);
    else where.Format(kInWaitingRoom, text.GetString());
    AfxMessageBox(where.GetString());
}

void CLobyDlg::OnAllUsers()
{
    m_UserList.SetMode(CUserListView::MODE_ALL);
    // The dialog's part of the panel has to be repainted too, not only the list inside it.
    InvalidateRect(&kPanelArea, FALSE);
    SelectPanelTab(&m_AllUsersBtn);
}

void CLobyDlg::OnWaitingUsers()
{
    m_UserList.SetMode(CUserListView::MODE_WAITING);
    InvalidateRect(&kPanelArea, FALSE);
    SelectPanelTab(&m_WaitingUsersBtn);
}

// Nothing is saved here: the options dialog saves the choices.
void CLobyDlg::OnNoInvite()
{
    g_Sound.Play(kCheckSound, 0, 100);
    // The new value is the opposite of the stored flag, not what the check box shows; SetNoInvite
    // then brings the box into line.
    SetNoInvite(!m_NoInvite);
}

void CLobyDlg::OnNoWhisper()
{
    g_Sound.Play(kCheckSound, 0, 100);
    UpdateData(TRUE);
    SetNoWhisper(!m_NoWhisper);
}

void CLobyDlg::SetNoInvite(int on)
{
    // Any non-zero value is stored as 1, so the comparison with the box's state below is between
    // plain 0 and 1.
    m_NoInvite = on ? 1 : 0;
    if (m_NoInviteCheck.GetCheck() != m_NoInvite) m_NoInviteCheck.SetCheck(m_NoInvite);
    // The refusal of invitations is kept on the client side here; no packet is sent, unlike for
    // whispers.
    if (g_pClientDlg) g_pClientDlg->m_NoInvit = m_NoInvite;
}

void CLobyDlg::SetNoWhisper(int on)
{
    const int value = on ? 1 : 0;
    // Must be worked out before the flag is overwritten on the next line; afterwards the two would
    // always be equal and the server would never be told.
    const bool changed = value != m_NoWhisper;
    m_NoWhisper = value;
    if (m_NoWhisperCheck.GetCheck() != value) m_NoWhisperCheck.SetCheck(value);
    if (g_pClientDlg) g_pClientDlg->m_NoWhisper = value;
    // Setting the same value again still lines up the box and the main window's option, but sends
    // nothing.
    if (!changed) return;
    CNoWhisperPacket p;
    p.Build(value);
    SendOnGameSock(p);
}

void CLobyDlg::OnMinimize()
{
    if (CWnd* main = MainWindow()) main->ShowWindow(SW_MINIMIZE);
}

void CLobyDlg::OnChangeChannel()
{
    // Any non-zero request flag blocks leaving, where the room requests look for exactly 1.
    if (g_RequestPending) return;
    Click();
    g_ClientState = CS_CHANNEL_SELECT;
    if (g_pClientDlg) g_pClientDlg->ChangeView(CClientDlg::VIEW_CHANNEL);
    // Posted rather than sent, so the title screen handles it after this handler has returned.
    if (g_pTitleDlg && g_pTitleDlg->GetSafeHwnd()) g_pTitleDlg->PostMessage(WM_COMMAND, kCmdChannelList, 0);
}

// The options dialog comes with its own work; the button already clicks.
void CLobyDlg::OnOption() { RunOptionDialog(); }

void CLobyDlg::ShowScreenModeButtons(bool fullScreen)
{
    // The picture shows where the next press leads: in full screen it is the window button, in a
    // window the full screen button.
    const char* strip = fullScreen ? ".\\Image\\Btn_Window.bmp" : ".\\Image\\Btn_FullScreen.bmp";
    if (m_FullScreenBtn.GetSafeHwnd()) m_FullScreenBtn.SetStripBitmap(strip, 4, nullptr);
    if (CMyButton* b = ScreenButton(g_pTitleDlg, IDC_FULL_SCREEN)) b->SetStripBitmap(strip, 4, nullptr);
    // The game room's button takes three separate bitmaps instead of a strip, hence the different
    // call.
    if (CMyButton* b = ScreenButton(g_pGameDlg, IDC_FULL_SCREEN)) {
        const UINT* ids = fullScreen ? kRoomWindowBitmaps : kRoomFullScreenBitmaps;
        b->SetBitmaps(ids[0], ids[1], ids[2], 0, nullptr);
    }
}

void CLobyDlg::ToggleFullScreen()
{
    if (!m_SilentCommand) Click();
    // The flag silences a single switch: whoever sets it gets no click this time, and the next
    // press sounds again.
    m_SilentCommand = 0;
    CWnd* main = MainWindow();
    if (!main || !main->GetSafeHwnd()) return;
    // The window's place and look, kept for the run while the display is taken.
    static CRect savedRect;
    static LONG savedStyle = 0;
    static LONG savedExStyle = 0;
    const HWND h = main->m_hWnd;
    // The display's own state decides the direction, so this function keeps no second flag that
    // could disagree with it.
    if (g_Display.m_Active) {
        ::SetWindowLong(h, GWL_STYLE, savedStyle);
        ::SetWindowLong(h, GWL_EXSTYLE, savedExStyle);
        ::SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        // The frame styles are put back first, so the saved outer rectangle is applied to a window
        // that has its frame again.
        main->MoveWindow(&savedRect, TRUE);
        g_Display.LeaveFullScreen();
        ShowScreenModeButtons(false);
        AfterDisplaySwitch();
        return;
    }
    // Place and styles are saved before the styles are stripped below, since both the way back and
    // a failed switch restore them. The rectangle is in screen coordinates, which is what
    // MoveWindow expects for a top-level window.
    main->GetWindowRect(&savedRect);
    savedStyle = ::GetWindowLong(h, GWL_STYLE);
    savedExStyle = ::GetWindowLong(h, GWL_EXSTYLE);
    ::SetWindowLong(h, GWL_STYLE, 0);
    ::SetWindowLong(h, GWL_EXSTYLE, 0);
    ::SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    // The window is already without its frame at this point, so a failure has to undo that in the
    // other branch.
    if (g_Display.EnterFullScreen(h, 800, 600, 16)) {
        // Moved only after the switch succeeded, so that the window covers the whole 800 x 600
        // screen.
        main->MoveWindow(0, 0, 800, 600, TRUE);
        ShowScreenModeButtons(true);
        AfterDisplaySwitch();
    } else {
        ::SetWindowLong(h, GWL_STYLE, savedStyle);
        ::SetWindowLong(h, GWL_EXSTYLE, savedExStyle);
        // A failed switch leaves the user with the window as it was, and the buttons keep their
        // old look because they were not touched.
        main->MoveWindow(&savedRect, TRUE);
        AfxMessageBox(kScreenModeFailed);
    }
    ::SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}

// ---- Painting

void CLobyDlg::OnPaint()
{
    CPaintDC dc(this);
    // OnEraseBkgnd erases nothing, so this bitmap is what clears the old text before the record is
    // drawn again.
    if (m_Background.IsLoaded()) m_Background.Draw(&dc);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0x20, "굴림");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const UserInfo& own = Own();
    const int grade = CalcGrade(own.points, own.wins, own.losses, own.draws);
    const double rate = CalcWinRate(own.wins, own.losses, own.draws);
    // The mark is cut from the strip at grade times 15: grade 0 starts at x 0, grade 3 at x 45.
    // With fifteen cells the last usable grade is 14.
    m_GradeMarks.DrawTransparent(dc, 650, 460, kGradeCell, kGradeCell, grade * kGradeCell, 0, kMagenta);
    dc.SetTextColor(kRecordText);
    char lines[5][96];
    std::snprintf(lines[0], sizeof lines[0], "레벨 : %d", grade + 1);
    std::snprintf(lines[1], sizeof lines[1], "[%s]", lobbytext::Field(own.nickname).c_str());
    std::snprintf(lines[2], sizeof lines[2], "전적: %d승 %d패", own.wins, own.losses);
    // One decimal in at least four places: 62.5 gives 62.5%, and 5 gives 5.0% with a leading
    // space.
    std::snprintf(lines[3], sizeof lines[3], "승률: %4.1f%%", rate);
    std::snprintf(lines[4], sizeof lines[4], "승점: %d", own.points);
    for (int i = 0; i < 5; ++i) {
        // Each line gets a box 140 wide and 20 high, stacked downwards: the first spans y 484 to
        // 504, the fifth 564 to 584.
        CRect r(646, 484 + 20 * i, 646 + 140, 484 + 20 * i + 20);
        FontSubDrawText(dc, lines[i], &r, DT_WORDBREAK);
    }
    // The old font goes back before the local one is destroyed at the end of the function, since a
    // font must not be deleted while it is selected.
    dc.SelectObject(oldFont);
    if (m_CharView.GetSafeHwnd()) m_CharView.SetInfo(own);
}

void CLobyDlg::OnDestroy()
{
    // Withdrawn before the base class handles the destruction, so an invitation's card can no
    // longer start a join through a lobby that is going away.
    UnsetLobbyRooms(this);
    CDialog::OnDestroy();
    m_Background.DeleteObject();
}

void CLobyDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // A press on the bare surface of the lobby is handed on so that the main window can be dragged
    // by it.
    if (g_pClientDlg) g_pClientDlg->DragMainWindow(flags, point);
}
