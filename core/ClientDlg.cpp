// The main window's structure and start-up, the switch between the screens with its captions and
// lobby lines, and its small message handlers. Timers, options and the exit are in ClientDlgExit.cpp,
// the dispatcher in Dispatcher.cpp.
#include "core/ClientDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/AboutDlg.h"
#include "core/ClientDlgHost.h"
#include "core/Globals.h"
#include "core/MsgServiceControl.h"
#include "core/SockMan.h"
#include "game/Player.h"
#include "media/Display.h"
#include "media/Sound.h"
#include "media/Sprite.h"
#include "media/SpriteCodec.h"
#include "platform/windows/Menu.h"
#include "platform/base/Clock.h"

namespace {

constexpr const char* kCaption = "켈베인 루모 Ver%2.2f";
constexpr const char* kCaptionLobby = "켈베인 루모 Ver%2.2f - [%s]";
constexpr const char* kCaptionRoom = "켈베인 루모(%s) - [%d번방] [Level: %s] [방제목: %s] [방장: %s] [%s]";
constexpr const char* kCaptionSuperRoom = "<슈퍼방>켈베인 루모(%s) - [%d번방] [Level: %s] [방제목: %s] [방장: %s] [%s]";
constexpr const char* kTextConnecting = "메인서버에 접속중입니다";
// The string of the window menu's About entry, "Client 정보(&A)...".
constexpr UINT kStringAboutEntry = 101;
constexpr const char* kTextCannotRead = "%s 파일을 읽을 수 없습니다";
constexpr const char* kTextSocketInitFailed = "소켓 초기화에 실패하였습니다";
constexpr const char* kTextFilterFailed = "프로그램 실행에 필요한 파일을 읽을 수 없습니다.\n프로그램을 재설치하시기 바랍니다.";
constexpr const char* kTextSsoFailed = "SSO WebBrowser 모듈을 초기화할 수 없습니다.";
constexpr const char* kTextMasterConnectFailed = "메인 서버와 접속이 실패하였습니다";
constexpr const char* kTextMoveFailed = "채널 이동에 실패하였습니다";

constexpr const char* kScreenCreateFailed[] = {"Create failed on create Title Dialog",
                                               "Create failed on create Loby Dialog",
                                               "Create failed on create Game Dialog"};

constexpr const char* kLevelTexts[] = {"자유", "하수", "중수", "고수"};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGain = RGB(0, 180, 0);
constexpr COLORREF kLoss = RGB(180, 0, 0);
constexpr COLORREF kItemLine = RGB(200, 0, 0);

// The shared sprites in the order the start-up loads them.
struct SharedSprite {
    const char* path;
    xSprite* sprite;
};
const SharedSprite kSharedSprites[] = {
    {".\\data\\GameBack.spr", &g_SprGameBack},
    {".\\data\\ChatBox.spr", &g_SprChatBox},
    {".\\data\\BadUserBtn.spr", &g_SprBadUserBtn},
    {".\\data\\SChar.spr", &g_SprSChar},
    {".\\data\\LChar.spr", &g_SprLChar},
    {".\\data\\CharBack.spr", &g_SprCharBack},
    {".\\data\\Stone.spr", &g_SprStone},
    {".\\data\\Etc.spr", &g_SprEtc},
    {".\\data\\Rotate.spr", &g_SprRotate},
    {".\\data\\Ment.spr", &g_SprMent},
    {".\\data\\Level.spr", &g_SprLevel},
    {".\\data\\GAME_WIN.spr", &g_SprGameWin},
    {".\\data\\PC.spr", &g_SprPC},
    {".\\data\\TGage.spr", &g_SprTGage},
    {".\\data\\Title.spr", &g_SprTitle},
    {".\\data\\Time1.spr", &g_SprTime1},
    {".\\data\\sakura.spr", &g_SprSakura},
    {".\\data\\Snow.spr", &g_SprSnow},
    {".\\data\\StartTitle.spr", &g_SprStartTitle},
    {".\\data\\DieTitle.spr", &g_SprDieTitle},
    {".\\data\\WaveStone.spr", &g_SprWaveStone},
    {".\\data\\samsam.spr", &g_SprSamsam},
    {".\\data\\NickNameRollOver.spr", &g_SprNickNameRollOver},
    {".\\data\\PeakTime.spr", &g_SprPeakTime},
    {".\\data\\Event_coin.spr", &g_SprEventCoin},
};

const char* BaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

// Empties a screen's chat log and chat input.
void ClearChat(CWnd& log, CWnd& input)
{
    if (log.GetSafeHwnd()) log.SetWindowText("");
    if (input.GetSafeHwnd()) input.SetWindowText("");
}

void FocusChatInput(CWnd& input)
{
    if (input.GetSafeHwnd() && input.IsWindowVisible()) input.SetFocus();
}

// The sound table asks for the shared folder through the same seam as the main window.
int SoundCommonFolder(char* buffer, int size) { return ClientDlgHost().GetCommonFolder(buffer, size); }

}  // namespace

CClientDlg::CClientDlg() : CDialog(IDD, nullptr)
{
    g_pClientDlg = this;
    SetControlsHost(this);
    SetMainItemDlg(&m_ItemDlg);
    m_ReportTimer = 0;
    m_OffSndFX = m_OffMusic = m_ScreenMode = m_NoInvit = m_NoWhisper = m_FailToFullScreen = 0;
    m_Closing = 0;
    m_ExitNow = 0;
    m_PlayHours = 0;
    m_PlayTimePending = 0;
    m_hIcon = LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(128));
    g_RequestWait.SetGiveUpListener([this](WaitKind kind) { OnWaitGivenUp(kind); });
}

CClientDlg::~CClientDlg()
{
    g_RequestWait.SetGiveUpListener(nullptr);
    SetControlsHost(nullptr);
    if (MainItemDlg() == &m_ItemDlg) SetMainItemDlg(nullptr);
    if (g_pClientDlg == this) g_pClientDlg = nullptr;
}

BOOL CClientDlg::FailStartup()
{
    m_ConnectDlg.OnCancel();
    // Without a connect box (it could not be made) the cancel has nobody to reach.
    if (!m_ExitNow) {
        m_ExitNow = 1;
        OnCancel();
    }
    return FALSE;
}

BOOL CClientDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The About entry at the end of the window menu (Alt+Space).
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        CString about;
        about.LoadString(kStringAboutEntry);
        if (!about.IsEmpty()) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The screens are laid out in pixels: the window is exactly their size whatever the dialog font.
    SetWindowPos(nullptr, 0, 0, kScreenWidth, kScreenHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetCaption(VIEW_CHANNEL);

    m_ConnectDlg.ShowProgress(MSGDLG_CONNECT, kTextConnecting, MSGSKIN_LOADING);

    for (const SharedSprite& s : kSharedSprites) {
        if (s.sprite->Load(s.path, kFormat555)) continue;
        char text[256];
        std::snprintf(text, sizeof text, kTextCannotRead, BaseName(s.path));
        AfxMessageBox(text);
    }

    CDialog* screens[] = {&m_TitleDlg, &m_LobyDlg, &m_GameDlg};
    const UINT templates[] = {CTitleDlg::IDD, CLobyDlg::IDD, CGameDlg::IDD};
    for (int i = 0; i < 3; ++i)
        if (!screens[i]->Create(templates[i], this)) AfxMessageBox(kScreenCreateFailed[i]);
    for (CDialog* screen : screens)
        if (screen->GetSafeHwnd()) screen->MoveWindow(0, 0, kScreenWidth, kScreenHeight, FALSE);
    if (m_TitleDlg.GetSafeHwnd()) m_TitleDlg.ShowWindow(SW_SHOW);

    ClientDlgHost().LoadFigureView();

    // Invisible until the login is accepted.
    GetWindowRect(&g_MainRect);
    MoveWindow(0, 0, 0, 0, TRUE);

    if (!m_SockCmnd.Create(this, this)) {
        AfxMessageBox(kTextSocketInitFailed);
        return FailStartup();
    }

    SetSoundCommonFolderSource(SoundCommonFolder);
    g_Sound.Init(m_hWnd);
    std::srand(static_cast<unsigned>(timeGetTime()));

    char common[1024] = {};
    ClientDlgHost().GetCommonFolder(common, sizeof common - 1);
    if (ClientDlgHost().InitWordSieve(common) != 0) {
        AfxMessageBox(kTextFilterFailed);
        return FailStartup();
    }

    g_MsgServiceControl.Open("Messenger");

    if (!ClientDlgHost().InitPassgate(m_hWnd, g_AuthCookie.c_str(), g_DataCookie.c_str(), g_CpCookie.c_str(), 1)) {
        ::MessageBox(m_hWnd, kTextSsoFailed, "Error", MB_OK | MB_ICONSTOP);
        return FailStartup();
    }

    g_GameSock = -1;
    g_ClientState = CS_MASTER;
    g_MasterSock = g_SockMan.Connect(g_ServIP.c_str(), static_cast<UINT>(g_ServPort));
    SetTimer(IDT_KEEPALIVE, KEEPALIVE_INTERVAL);
    NoteLoginProgress();
    ClientDlgHost().InitWebBanner(m_hWnd, "lumo", 0);
    // The master speaks first. A connection that could not even be started (its reason is shown
    // already) would leave the loading screen up with nothing to wait for.
    if (g_MasterSock < 0) OnConnectFailedAtOnce(false);
    return TRUE;
}

void CClientDlg::OnConnectFailedAtOnce(bool serverMove)
{
    if (serverMove) {
        EndServerMove(kTextMoveFailed);
        return;
    }
    g_RequestWait.Reset();
    g_ClientState = CS_MASTER;
    AfxMessageBox(kTextMasterConnectFailed);
    CancelConnectBox();
    if (!m_ExitNow) {
        m_ExitNow = 1;
        OnCancel();
    }
}

void CClientDlg::EndServerMove(const char* text)
{
    g_RequestWait.Reset();
    g_ClientState = CS_MASTER;
    g_Relogin = 0;
    m_ReloginAnswerDue = 0;
    // The new server hears nothing more: it never took the user in.
    if (g_GameSock >= 0) {
        g_SockMan.CloseSocket(g_GameSock);
        g_GameSock = -1;
    }
    if (text && *text) AfxMessageBox(text);
    m_ExitNow = 1;
    OnCancel();
}

bool CClientDlg::ServerMoveUnderWay() const
{
    return g_ClientState == CS_CHANNEL_SELECT && (g_Relogin != 0 || m_ReloginAnswerDue != 0);
}

void CClientDlg::OnWaitGivenUp(WaitKind kind)
{
    if (kind == WAIT_CHANNEL_ENTRY && m_TitleDlg.GetSafeHwnd())
        if (CWnd* enter = m_TitleDlg.GetDlgItem(CTitleDlg::IDC_ENTER_CHANNEL)) enter->EnableWindow(TRUE);
    if (kind == WAIT_SERVER_MOVE && m_hWnd) PostMessage(WM_SERVER_MOVE_GIVEN_UP, 0, 0);
}

void CClientDlg::NoteLoginProgress() { SetTimer(IDT_LOGIN_STALL, LOGIN_STALL_INTERVAL); }

void CClientDlg::EnableConnectCancel()
{
    // The loading skin hides the close button: it must be shown as well, or nothing is left to end
    // the program with.
    if (auto* close = m_ConnectDlg.CloseButton()) {
        close->Enable(1);
        close->Show(1);
        m_ConnectDlg.Invalidate(FALSE);
    }
}

void CClientDlg::SetCaption(int view)
{
    char caption[512];
    if (view == VIEW_LOBBY) {
        std::snprintf(caption, sizeof caption, kCaptionLobby, CLIENT_VERSION, g_ChannelName.c_str());
    } else if (view == VIEW_ROOM) {
        const RoomEntry& r = g_CurRoom;
        const char* level = (r.level >= 0 && r.level <= 3) ? kLevelTexts[r.level] : "";
        const std::string title(FieldText(r.title));
        const std::string owner(FieldText(r.ownerNick));
        std::snprintf(caption, sizeof caption, r.superRoom ? kCaptionSuperRoom : kCaptionRoom, g_ChannelName.c_str(),
                      r.roomNo, level, title.c_str(), owner.c_str(), r.locked ? "비공개" : "공개");
    } else {
        std::snprintf(caption, sizeof caption, kCaption, CLIENT_VERSION);
    }
    SetWindowText(caption);
}

void CClientDlg::AddLobbyLine(const char* text, COLORREF colour)
{
    if (m_LobyDlg.m_ChatView.GetSafeHwnd()) m_LobyDlg.m_ChatView.AddChatText(text, colour, 0);
}

void CClientDlg::ChangeView(int view)
{
    auto show = [](CDialog& screen, bool on) {
        if (screen.GetSafeHwnd()) screen.ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show(m_TitleDlg, view == VIEW_CHANNEL);
    show(m_LobyDlg, view == VIEW_LOBBY);
    show(m_GameDlg, view == VIEW_ROOM);
    // An invitation's card belongs to the lobby, as the invitation window belongs to the room: it does
    // not stay, and cannot be accepted, over another screen.
    CRecvInviteDlg& card = m_GameDlg.m_RecvInviteDlg;
    if (view != VIEW_LOBBY && card.GetSafeHwnd() && card.IsWindowVisible()) card.ShowWindow(SW_HIDE);
    LeaveScreens(view);
    m_TitleDlg.FreeBanner();
    // The lobby's rating notice goes with the lobby: it does not stay over another screen.
    if (view != VIEW_LOBBY && m_LobyDlg.m_GradeDlg.GetSafeHwnd()) m_LobyDlg.m_GradeDlg.DestroyWindow();

    const int32_t points = g_Players[0].m_Info.points;
    switch (view) {
    case VIEW_CHANNEL:
        SetCaption(VIEW_CHANNEL);
        g_PointsBaseDue = 1;
        m_TitleDlg.CreateBanner();
        if (!g_UrlTitleBanner.empty()) m_TitleDlg.NavigateBanner(g_UrlTitleBanner.c_str());
        m_TitleDlg.TakeFocus();
        break;
    case VIEW_NONE:
        SetCaption(VIEW_NONE);
        m_LobyDlg.m_HiddenChat.Clear();
        break;
    case VIEW_LOBBY: {
        ClearChat(m_LobyDlg.m_ChatView, m_LobyDlg.m_ChatInput);
        SetCaption(VIEW_LOBBY);
        m_LobyDlg.m_HiddenChat.Clear();
        if (g_PointsBaseDue) {
            g_PointsAtLobbyEntry = points;
            g_PointsBaseDue = 0;
        } else {
            char line[256];
            // The differences in 64 bits: the server's points cannot overflow them, whatever they are.
            const long long sinceEntry = static_cast<long long>(points) - g_PointsAtLobbyEntry;
            std::snprintf(line, sizeof line,
                          sinceEntry >= 0 ? "★접속후 총 +%lld 점을 획득하셨습니다\n" : "★접속후 총 %lld 점을 잃으셨습니다\n",
                          sinceEntry);
            AddLobbyLine(line, sinceEntry >= 0 ? kGain : kLoss);
            const long long inRoom = static_cast<long long>(points) - g_PointsAtRoomEntry;
            std::snprintf(line, sizeof line,
                          inRoom >= 0 ? "★방금 계셨던 방에서 +%lld 점을 획득하셨습니다\n"
                                      : "★방금 계셨던 방에서 %lld 점을 잃으셨습니다\n",
                          inRoom);
            AddLobbyLine(line, inRoom >= 0 ? kGain : kLoss);
            ShowItemUsage();
        }
        if (m_PlayTimePending) {
            m_PlayTimePending = 0;
            SetTimer(IDT_PLAYTIME_DEFERRED, 1000);
        }
        g_Sound.StopAll();
        if (!g_GradeNoticeStarted) {
            g_GradeNoticeStarted = 1;
            SetTimer(IDT_GRADE_NOTICE, 3000);
        }
        if (!m_LobyDlg.m_GradeDlg.GetSafeHwnd()) m_LobyDlg.m_GradeDlg.Show(&m_LobyDlg, 735, 33, 1);
        // After the notice, which opens active: the keys are the chat input's.
        FocusChatInput(m_LobyDlg.m_ChatInput);
        break;
    }
    case VIEW_ROOM:
        SetCaption(VIEW_ROOM);
        m_LobyDlg.m_HiddenChat.Clear();
        g_PointsAtRoomEntry = points;
        ClearChat(m_GameDlg.m_ChatView, m_GameDlg.m_ChatInput);
        FocusChatInput(m_GameDlg.m_ChatInput);
        m_GameDlg.ResetRoomFlags();
        break;
    default: break;
    }
}

void CClientDlg::LeaveScreens(int shown)
{
    // A progress box that holds no wait (a download's) does not stay over another screen; one that
    // holds a wait stays until its own end (the screens are not left while one waits).
    if (shown != VIEW_LOBBY && !m_LobyDlg.m_MsgDlg.WaitTicket()) m_LobyDlg.m_MsgDlg.OnOK();
    if (shown != VIEW_CHANNEL) m_TitleDlg.LeaveScreen();
}

void CClientDlg::EnterLobby()
{
    g_ClientState = CS_LOBBY;
    m_ReloginAnswerDue = 0;
    ChangeView(VIEW_LOBBY);
    FocusChatInput(m_LobyDlg.m_ChatInput);

    char welcome[512];
    std::snprintf(welcome, sizeof welcome,
                  "## [%s]님의 접속을 환영합니다 ##\n"
                  "♤ 귓말 사용법 : /w 닉네임 전할말\n"
                  "♤ 혹은 접속자 리스트에서 마우스 오른쪽 클릭 -> 귓말하기 선택\n",
                  std::string(FieldText(g_Players[0].m_Info.nickname)).c_str());
    AddLobbyLine(welcome, kBlack);
    AddLobbyLine("♤ 불량 사용자 신고는 채팅창 우측의 112신고버튼을 클릭하세요.\n", RGB(0, 0, 200));
    if (!g_Sound.m_DeviceReady)
        AddLobbyLine("※ 다이렉트 사운드 초기화에 실패하여 다중 사운드 출력이 지원되지 않습니다.\n"
                     "  다른 응용 프로그램에서 사운드 장치를 사용중인지 점검하시고 \n "
                     "  시스템에 다이렉트X가 설치되어있지 않다면 최신 버전을 설치하시기 바랍니다.\n",
                     RGB(0, 200, 50));
    AddLobbyLine("※ 장시간의 게임이용은 건강을 해칠 수 있습니다.\n", kBlack);
    ShowItemUsage();
    m_LobyDlg.RefreshLobby();
}

void CClientDlg::ShowItemUsage()
{
    const std::time_t now = GetServicePresentTime();
    const int count = g_ItemList.count < 0 ? 0 : std::min(g_ItemList.count, ItemList::kCapacity);
    for (int i = 0; i < count; ++i) {
        const ItemRecord& item = g_ItemList.items[i];
        int64_t left = 0;
        if (ClientDlgHost().GetItemStatus(item, now, &left) != 2) continue;
        if (left < 0) left = 0;
        const std::string label = ClientDlgHost().GetItemLabel(item);
        const int days = static_cast<int>(left / 86400);
        const int hours = static_cast<int>(left % 86400 / 3600);
        const int minutes = static_cast<int>(left % 3600 / 60);
        char line[512];
        if (days > 0)
            std::snprintf(line, sizeof line, "◆ [%s] 사용중 (남은 시간 : %d일 %d시간 %d분)\n", label.c_str(), days, hours,
                          minutes);
        else
            std::snprintf(line, sizeof line, "◆ [%s] 사용중 (남은 시간 : %d시간 %d분)\n", label.c_str(), hours, minutes);
        AddLobbyLine(line, kItemLine);
    }
}

void CClientDlg::DragMainWindow(UINT flags, CPoint point)
{
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(flags, point);
}

void CClientDlg::OnLButtonDown(UINT flags, CPoint point) { DragMainWindow(flags, point); }

void CClientDlg::DragByCaptionStrip(CPoint point)
{
    if (point.y < kCaptionStripHeight && !g_Display.m_Active)
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

LRESULT CClientDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SERVER_PACKET: return OnServerMessage(wParam, lParam);
    case WM_SERVER_MOVE_GIVEN_UP:
        // Unless the move is over meanwhile (the new server took the user in, or a newer move waits).
        if (ServerMoveUnderWay() && !g_RequestWait.IsOpen(WAIT_SERVER_MOVE)) EndServerMove(kTextMoveFailed);
        return 0;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(m_hIcon);
    case WM_NCHITTEST: {
        // The window has no caption of its own: the title strip the screens draw is its caption.
        const LRESULT hit = CDialog::WindowProc(message, wParam, lParam);
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ScreenToClient(&p);
        return hit == HTCLIENT && p.y < kCaptionStripHeight ? HTCAPTION : hit;
    }
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CClientDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

// Never minimised in this window system, so there is no icon to draw in place of the screens.
void CClientDlg::OnPaint() { CDialog::OnPaint(); }

void CClientDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    m_LobyDlg.m_GradeDlg.FollowParent(x, y);
}
