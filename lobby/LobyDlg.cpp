#include "lobby/LobyDlg.h"

#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/Packets.h"
#include "core/SockMan.h"
#include "lobby/OptionDlg.h"
#include "lobby/TitleDlg.h"
#include "media/Sound.h"

namespace {

constexpr int kClickSound = 16;
constexpr int kCheckSound = 10;
constexpr UINT kCmdChannelList = 1018;
constexpr UINT kCmdTitleExit = 1023;

}  // namespace

CLobyDlg::CLobyDlg() : CDialog(IDD)
{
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
    if (g_pLobyDlg == this) g_pLobyDlg = nullptr;
}

void CLobyDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOGOUT, m_LogoutBtn);
    DDX_Control(dx, IDC_CHANGE_CHANNEL, m_ChangeChannelBtn);
    DDX_Control(dx, IDC_NO_INVITE, m_NoInviteCheck);
    DDX_Control(dx, IDC_NO_WHISPER, m_NoWhisperCheck);
    DDX_Control(dx, IDC_CHAT_LOG, m_ChatView);
    DDX_Control(dx, IDC_CHAT_INPUT, m_ChatInput);
}

BOOL CLobyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Background.LoadFromFile(".\\Image\\Loby_back.bmp");
    m_LogoutBtn.SetStripBitmapAt(725, 5, ".\\Image\\Btn_Logout.bmp", 4, nullptr);
    m_ChangeChannelBtn.SetStripBitmapAt(9, 42, ".\\Image\\Loby_ChangeChan.bmp", 4, nullptr);
    m_NoWhisperCheck.Init(706, 401, ".\\Image\\baduser_checkbtn2.bmp", ".\\Image\\baduser_checkbtn1.bmp", this, 0);
    m_NoInviteCheck.Init(706, 415, ".\\Image\\baduser_checkbtn2.bmp", ".\\Image\\baduser_checkbtn1.bmp", this, 0);
    m_ChatView.Init(0, 0);
    m_ChatView.MoveWindow(20, 440, 325, 120, FALSE);
    m_ChatView.SetBackgroundColor(FALSE, RGB(237, 242, 245));
    m_SilentCommand = 0;
    m_ChatInput.m_Mode = 0;
    m_ChatInput.MoveWindow(40, 569, 290, 15, FALSE);
    return TRUE;
}

void CLobyDlg::RefreshLobby()
{
    // The lists themselves, and the notice shown while they come, arrive with the lobby's own work.
    CRoomListReqPacket rooms;
    rooms.Build();
    SendOnGameSock(rooms);
    CUserListReqPacket users;
    users.Build();
    SendOnGameSock(users);
}

BOOL CLobyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_LOGOUT: OnLogout(); return TRUE;
    case IDC_NO_INVITE: OnNoInvite(); return TRUE;
    case IDC_FULL_SCREEN: ToggleFullScreen(); return TRUE;
    case IDC_NO_WHISPER: OnNoWhisper(); return TRUE;
    case IDC_CHANGE_CHANNEL: OnChangeChannel(); return TRUE;
    case IDC_OPTIONS: RunOptionDialog(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CLobyDlg::OnLogout()
{
    if (g_ClientState == CS_ROOM || !g_pTitleDlg || !g_pTitleDlg->GetSafeHwnd()) return;
    g_pTitleDlg->SendMessage(WM_COMMAND, kCmdTitleExit, 0);
}

void CLobyDlg::OnNoInvite()
{
    g_Sound.Play(kCheckSound, 0, 100);
    m_NoInvite = !m_NoInvite;
}

void CLobyDlg::OnNoWhisper()
{
    g_Sound.Play(kCheckSound, 0, 100);
    UpdateData(TRUE);
    m_NoWhisper = !m_NoWhisper;
    CNoWhisperPacket p;
    p.Build(m_NoWhisper);
    SendOnGameSock(p);
}

void CLobyDlg::OnChangeChannel()
{
    if (g_RequestPending) return;
    g_Sound.Play(kClickSound, 0, 100);
    g_ClientState = CS_CHANNEL_SELECT;
    if (g_pClientDlg) g_pClientDlg->ChangeView(CClientDlg::VIEW_CHANNEL);
    if (g_pTitleDlg && g_pTitleDlg->GetSafeHwnd()) g_pTitleDlg->PostMessage(WM_COMMAND, kCmdChannelList, 0);
}

void CLobyDlg::ToggleFullScreen() { m_SilentCommand = 0; }

void CLobyDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Background.IsLoaded()) m_Background.Draw(&dc);
}

void CLobyDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_Background.DeleteObject();
}

void CLobyDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (g_pClientDlg) g_pClientDlg->DragMainWindow(flags, point);
}
