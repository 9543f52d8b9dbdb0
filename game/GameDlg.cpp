#include "game/GameDlg.h"

#include <cstring>
#include <functional>

#include "controls/DialogCtrlReposition.h"
#include "controls/MsgBox.h"
#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/RequestWait.h"
#include "core/SockMan.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/ShutMouseDlg.h"
#include "lobby/BadUserDlg.h"
#include "lobby/LobyDlg.h"
#include "lobby/OptionDlg.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "platform/windows/Queue.h"

namespace {

constexpr int kClickSound = 16;
constexpr COLORREF kTurnBarColor = RGB(0, 0, 220);
constexpr const char* kChatFace = "굴림";

constexpr const char* kTextForfeitTooEarly = "10수 이전의 기권는 할수없습니다!";
constexpr const char* kTextForfeitAsk = "게임을 기권하시겠습니까?";
constexpr const char* kTextReserveAsk = "나가기 예약을 하시겠습니까?";
constexpr const char* kCaptionReserve = "나가기 예약";
constexpr const char* kTextCancelAsk = "나가기 예약을 취소 하시겠습니까?";
constexpr const char* kCaptionCancel = "나가기 예약 취소";
constexpr const char* kTextLeaveUnanswered = "방 나가기에 서버가 응답하지 않아 대기실로 돌아왔습니다.";

// The bitmap resources of the buttons: normal, hover, pressed, disabled (0: none).
struct ButtonSkin {
    UINT normal, hover, pushed, disabled;
};
constexpr ButtonSkin kReadySkin{263, 264, 265, 266};
constexpr ButtonSkin kStartSkin{139, 143, 147, 148};

void Click() { g_Sound.Play(kClickSound, 0, 100); }

bool IsRoomMaster() { return !g_Players[0].IsEmpty() && game::IdEquals(g_CurRoom.ownerId, g_Players[0].m_Info.userId); }

}  // namespace

CGameDlg::CGameDlg() : CDialog(IDD)
{
    g_pGameDlg = this;
    m_LeaveFlag = 0;
    m_MoveCount = 0;
    m_ResetTimerId = 0;
}

CGameDlg::~CGameDlg()
{
    if (g_pGameDlg == this) g_pGameDlg = nullptr;
}

void CGameDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ITEM_SHOP, m_ItemShopBtn);
    DDX_Control(dx, IDC_PICTURE, m_PictureBtn);
    DDX_Control(dx, IDC_OPTIONS, m_OptionsBtn);
    DDX_Control(dx, IDC_MINIMISE, m_MinimiseBtn);
    DDX_Control(dx, IDC_REPORT, m_ReportBtn);
    DDX_Control(dx, IDC_BANNER, m_Banner);
    DDX_Control(dx, IDC_READY_START, m_ReadyBtn);
    DDX_Control(dx, IDC_INVITE, m_InviteBtn);
    DDX_Control(dx, IDC_EXIT, m_ExitBtn);
    DDX_Control(dx, IDC_FORFEIT, m_ForfeitBtn);
    DDX_Control(dx, IDC_FULL_SCREEN, m_FullScreenBtn);
    DDX_Control(dx, IDC_CHAT_INPUT, m_ChatInput);
    DDX_Control(dx, IDC_CHAT_LOG, m_ChatView);
    DDX_Control(dx, IDC_TURN_BAR, m_TurnBar);
}

BOOL CGameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CDialogCtrlReposition().Reposition(m_hWnd, 1);
    m_Background.LoadFromFile(".\\image\\GameDlg.bmp");

    m_TurnBar.SetRange(0, 100);
    m_TurnBar.SetPos(100);
    m_TurnBar.SetColor(kTurnBarColor);

    m_GameView.CreateView(this, IDC_GAME_VIEW);
    m_GameView.ShowWindow(SW_SHOW);

    m_ItemShopBtn.SetStripBitmapAt(730, 257, "image\\btn_gameitem.bmp", 4, nullptr);
    m_ReadyBtn.SetBitmaps(kReadySkin.normal, kReadySkin.hover, kReadySkin.pushed, kReadySkin.disabled, nullptr);
    m_StartLook = 0;
    // The forfeit can be pressed on the own turn of a game only; the skin has no disabled picture, so
    // outside it the button keeps its normal look.
    m_ForfeitBtn.SetBitmaps(297, 298, 299, 0, nullptr);
    m_OptionsBtn.SetBitmaps(245, 246, 247, 0, nullptr);
    m_InviteBtn.SetBitmaps(223, 224, 225, 0, nullptr);
    m_FullScreenBtn.SetBitmaps(214, 215, 216, 0, nullptr);
    m_ExitBtn.SetBitmaps(220, 221, 222, 0, nullptr);
    m_MinimiseBtn.SetBitmaps(236, 243, 244, 0, nullptr);
    m_PictureBtn.SetBitmaps(260, 261, 262, 0, nullptr);
    m_ReportBtn.SetBitmaps(255, 256, 257, 0, nullptr);

    m_ChatView.SetReadOnly(TRUE);
    m_ChatView.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    {
        CFont font;
        font.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 6, 32, kChatFace);
        m_ChatView.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    }

    m_TimeView.Create(this, RECT{572, 15, 572 + 30, 15 + 20}, IDC_CLOCK);
    m_CharView[0].Create(this, RECT{568, 58, 568 + 99, 58 + 190}, CCharView::MODE_GAME_ROOM, IDC_PANEL_OWN);
    m_CharView[1].Create(this, RECT{686, 58, 686 + 99, 58 + 190}, CCharView::MODE_GAME_ROOM, IDC_PANEL_OPPONENT);
    // The panels lie over the buttons: the minimise button stays under the opponent's panel, which
    // shows and takes the clicks there.
    for (CCharView& panel : m_CharView)
        if (panel.GetSafeHwnd()) ::SetWindowPos(panel.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_ChatInput.m_Mode = 1;
    m_ChatInput.SetTextColor(RGB(0, 0, 0));
    m_ChatInput.SetBkColor(RGB(255, 255, 255));
    RefreshButtons();
    if (!m_InviteDlg.GetSafeHwnd()) m_InviteDlg.Create(CInviteDlg::IDD, nullptr);
    return TRUE;
}

// ---- Buttons

void CGameDlg::RefreshButtons()
{
    if (!m_hWnd) return;
    m_ReadyBtn.EnableButton(0);
    m_ForfeitBtn.EnableButton(0);
    const bool two = g_CurRoom.players >= 2;
    const bool idle = g_CurRoom.playing == 0;
    const bool master = IsRoomMaster();
    const ButtonSkin& skin = master ? kStartSkin : kReadySkin;
    if (m_StartLook != (master ? 1 : 0)) {
        m_ReadyBtn.SetBitmaps(skin.normal, skin.hover, skin.pushed, skin.disabled, nullptr);
        m_StartLook = master ? 1 : 0;
    }
    if (master) {
        if (two && idle && g_Players[1].m_Ready) m_ReadyBtn.EnableButton(1);
    } else {
        if (two && idle && g_Players[0].m_Ready == 0) m_ReadyBtn.EnableButton(1);
    }
}

void CGameDlg::OnReadyStart()
{
    if (g_CurRoom.playing != 0 || g_CurRoom.players < 2) return;
    Click();
    const std::string_view ownId = FieldText(g_Players[0].m_Info.userId);
    if (!IsRoomMaster()) {
        CReadyPacket p;
        p.Build(ownId);
        SendOnGameSock(p);
        return;
    }
    if (!g_Players[1].m_Ready) return;
    CStartPacket p;
    p.Build(g_CurRoom.roomNo, g_Players[0].m_Seat, ownId);
    SendOnGameSock(p);
}

INT_PTR CGameDlg::Ask(bool aboutGame, const std::function<INT_PTR()>& question)
{
    m_QuestionDepth = platform::ModalDepth();
    m_QuestionAboutGame = aboutGame;
    m_Asking = true;
    const INT_PTR answer = question();
    m_Asking = false;
    return answer;
}

void CGameDlg::EndQuestion(bool gameOnly)
{
    // The question alone: a box a server message opened over it stays until it is answered.
    if (m_Asking && (!gameOnly || m_QuestionAboutGame)) platform::EndModalLoopAlone(m_QuestionDepth);
}

void CGameDlg::OnForfeit()
{
    Click();
    if (m_MoveCount < kForfeitMinMoves) {
        AfxMessageBox(kTextForfeitTooEarly, MB_OK);
        return;
    }
    const int game = g_Game.m_GameNumber;
    const int visit = m_RoomVisit;
    if (Ask(true, [] { return static_cast<INT_PTR>(AfxMessageBox(kTextForfeitAsk, MB_OKCANCEL)); }) != IDOK) return;
    // The box let the room go on: a game that ended meanwhile is not given up, nor the one after it,
    // nor one a five decided while its result is on the way.
    if (m_RoomVisit != visit || g_Game.m_GameNumber != game || g_CurRoom.playing != 1 || g_Game.m_Decided) return;
    CForfeitPacket p;
    p.Build(FieldText(g_Players[0].m_Info.userId));
    SendOnGameSock(p);
}

void CGameDlg::OnExit()
{
    Click();
    const CPlayer& own = g_Players[0];
    if (!(g_CurRoom.playing == 1 && own.m_InGame == 1 && own.m_LeaveLocked == 1)) {
        LeaveRoom();
        return;
    }
    const int game = g_Game.m_GameNumber;
    const int visit = m_RoomVisit;
    const bool reserved = m_GameView.m_ExitReserved != 0;
    CMsgBox box(nullptr);
    const INT_PTR answer = Ask(false, [&] {
        return reserved ? box.ShowModal(kTextCancelAsk, kCaptionCancel) : box.ShowModal(kTextReserveAsk, kCaptionReserve);
    });
    // Out of the room meanwhile: the question went with it, and nothing is left to answer.
    if (answer != IDOK || m_RoomVisit != visit) return;
    if (reserved) {
        m_GameView.m_ExitReserved = 0;
        g_Game.SendExitReservation(0);
        return;
    }
    // The game the question was about ended while it was asked: the user wanted out, so out at once.
    if (g_Game.m_GameNumber != game || g_CurRoom.playing != 1) {
        LeaveRoom();
        return;
    }
    m_GameView.m_ExitReserved = 1;
    g_Game.SendExitReservation(1);
}

void CGameDlg::OnInvite()
{
    Click();
    if (!m_InviteDlg.GetSafeHwnd()) return;
    if (m_InviteDlg.IsWindowVisible()) {
        m_InviteDlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        m_InviteDlg.CenterWindow(this);
        SetFocus();
        return;
    }
    m_InviteDlg.m_WaitList.Clear();
    m_InviteDlg.ShowWindow(SW_SHOW);
    SetFocus();
    CInviteWindowPacket p;
    p.Build(1);
    SendOnGameSock(p);
}

void CGameDlg::OnOptions() { RunOptionDialog(); }

void CGameDlg::OnMinimise()
{
    Click();
    if (g_pClientDlg) g_pClientDlg->ShowWindow(SW_MINIMIZE);
}

void CGameDlg::OnFullScreen()
{
    Click();
    if (g_pLobyDlg && g_pLobyDlg->GetSafeHwnd()) g_pLobyDlg->SendMessage(WM_COMMAND, IDC_FULL_SCREEN, 0);
}

void CGameDlg::OnPicture()
{
    Click();
    CShutMouseDlg picture(g_pClientDlg);
    picture.DoModal();
}

void CGameDlg::OnReport()
{
    if (g_pLobyDlg) ReportBadUser(ReportRoad::Room, g_pLobyDlg->m_HiddenChat);
}

void CGameDlg::OnItemShop()
{
    if (g_pClientDlg) g_pClientDlg->OpenItemShop();
}

BOOL CGameDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_READY_START: OnReadyStart(); return TRUE;
    case IDC_FORFEIT: OnForfeit(); return TRUE;
    case IDC_EXIT: OnExit(); return TRUE;
    case IDC_INVITE: OnInvite(); return TRUE;
    case IDC_OPTIONS: OnOptions(); return TRUE;
    case IDC_MINIMISE: OnMinimise(); return TRUE;
    case IDC_FULL_SCREEN: OnFullScreen(); return TRUE;
    case IDC_PICTURE: OnPicture(); return TRUE;
    case IDC_REPORT: OnReport(); return TRUE;
    case IDC_ITEM_SHOP: OnItemShop(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

// ---- Leaving

void CGameDlg::LeaveRoom()
{
    if (m_LeaveFlag == 1) {
        BackToLobby();
        return;
    }
    if (g_RequestPending == 1 || m_LeaveSent) return;
    CLeaveRoomPacket p;
    p.Build(g_CurRoom.roomNo, g_Players[0].m_Info.serial, FieldText(g_Players[0].m_Info.userId));
    SendOnGameSock(p);
    m_LeaveTicket = g_RequestWait.Open(WAIT_ROOM_LEAVE, g_CurRoom.roomNo);
    m_LeaveSent = 1;
    if (m_hWnd) m_LeaveTimerId = SetTimer(kLeaveTimer, kLeaveWaitMs);
}

void CGameDlg::BackToLobby()
{
    // The room's questions go with it.
    ++m_RoomVisit;
    EndQuestion(false);
    g_ClientState = CS_LOBBY;
    m_LeaveFlag = 0;
    m_LeaveSent = 0;
    // The room's own wait goes with it; any other request keeps its own.
    g_RequestWait.GiveUp(m_LeaveTicket);
    // A result's wait must not reach into the next room.
    StopResetTimer();
    StopLeaveTimer();
    g_Game.ResetGame();
    std::memset(&g_CurRoom, 0, sizeof g_CurRoom);
    g_Players[1].Reset();
    // The invitation window belongs to the room: it must not stay open, and pressable, over the lobby.
    if (m_InviteDlg.GetSafeHwnd() && m_InviteDlg.IsWindowVisible()) m_InviteDlg.ShowWindow(SW_HIDE);
    if (g_pLobyDlg && g_pLobyDlg->m_ChatView.GetSafeHwnd()) g_pLobyDlg->m_ChatView.SetWindowText("");
    if (g_pClientDlg) g_pClientDlg->ChangeView(CClientDlg::VIEW_LOBBY);
    if (g_pLobyDlg) g_pLobyDlg->RefreshLobby();
}

void CGameDlg::ResetRoomFlags()
{
    m_GameView.ResetRoomFlags();
    m_LeaveSent = 0;
    StopLeaveTimer();
}

void CGameDlg::OnConnectionLost()
{
    // The clock's second steps no more (it sounds nothing and reddens nothing), and the board, whose
    // tick counts the turn's time down and reports it run out, stands.
    g_Game.m_Running = 0;
    m_GameView.m_Standing = 1;
}

// ---- The post-game wait

void CGameDlg::StartResetTimer()
{
    if (!m_hWnd) return;
    if (m_ResetTimerId) KillTimer(m_ResetTimerId);
    m_ResetTimerId = SetTimer(kResetTimer, kResetMs);
}

void CGameDlg::StopResetTimer()
{
    if (m_ResetTimerId && m_hWnd) KillTimer(m_ResetTimerId);
    m_ResetTimerId = 0;
}

void CGameDlg::StopLeaveTimer()
{
    if (m_LeaveTimerId && m_hWnd) KillTimer(m_LeaveTimerId);
    m_LeaveTimerId = 0;
}

void CGameDlg::OnTimer(UINT_PTR id)
{
    if (id == kLeaveTimer) {
        StopLeaveTimer();
        // The server never answered the leave: the room is given up here, so that the user is not
        // held in it (and the program can be quit from the lobby); a late answer finds the lobby and
        // is not taken.
        if (g_ClientState != CS_ROOM || !m_LeaveSent) return;
        BackToLobby();
        AfxMessageBox(kTextLeaveUnanswered, MB_OK);
        return;
    }
    if (id != kResetTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (g_CurRoom.playing == 0) {
        g_Game.ResetGame();
        RefreshButtons();
    }
    KillTimer(kResetTimer);
    m_ResetTimerId = 0;
}

// ---- Panels, chat, keys

void CGameDlg::FocusChatInput()
{
    if (!m_ChatInput.GetSafeHwnd() || !m_ChatInput.IsWindowVisible()) return;
    if (CWnd::GetFocus() != &m_ChatInput) m_ChatInput.SetFocus();
}

void CGameDlg::ReloadPanels()
{
    for (int i = 0; i < 2; ++i) {
        if (g_Players[i].IsEmpty())
            m_CharView[i].Clear();
        else
            m_CharView[i].SetInfo(g_Players[i].m_Info);
    }
    RepaintPanels();
}

void CGameDlg::RepaintPanels()
{
    for (CCharView& panel : m_CharView) {
        if (!panel.GetSafeHwnd()) continue;
        panel.Invalidate(FALSE);
        panel.UpdateWindow();
    }
}

BOOL CGameDlg::PreTranslateMessage(MSG* msg)
{
    // Keys reach only the chat input; the rest go to the game, which takes none.
    if (msg->message == WM_KEYDOWN && ::GetFocus() != m_ChatInput.GetSafeHwnd()) {
        g_Game.OnKeyDown(static_cast<UINT>(msg->wParam));
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CGameDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Background.IsLoaded()) m_Background.Draw(&dc);
}

void CGameDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (g_pClientDlg) g_pClientDlg->DragMainWindow(flags, point);
}

void CGameDlg::OnDestroy()
{
    StopResetTimer();
    StopLeaveTimer();
    if (m_InviteDlg.GetSafeHwnd()) m_InviteDlg.DestroyWindow();
    if (m_RecvInviteDlg.GetSafeHwnd()) m_RecvInviteDlg.DestroyWindow();
    CDialog::OnDestroy();
    if (m_TurnBar.GetSafeHwnd()) m_TurnBar.DestroyWindow();
}
