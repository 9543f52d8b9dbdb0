#include "lobby/TitleDlg.h"

#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/Packets.h"
#include "core/SockMan.h"
#include "lobby/OptionDlg.h"
#include "media/Sound.h"

namespace {

constexpr int kClickSound = 16;

}  // namespace

CTitleDlg::CTitleDlg() : CDialog(IDD)
{
    g_pTitleDlg = this;
    // The application's boxes set this screen's progress box aside while they are up.
    m_MsgDlg.SetScreenBox(true);
}

CTitleDlg::~CTitleDlg()
{
    if (g_pTitleDlg == this) g_pTitleDlg = nullptr;
}

void CTitleDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_RETURN, m_ReturnBtn);
    DDX_Control(dx, IDC_CHANNEL_LIST, m_RefreshBtn);
    DDX_Control(dx, IDC_EXIT, m_ExitBtn);
    DDX_Control(dx, IDC_LOGOUT, m_LogoutBtn);
}

BOOL CTitleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Background.LoadFromFile(".\\Image\\TitleBack.bmp");
    if (CWnd* enter = GetDlgItem(IDC_ENTER_CHANNEL)) enter->ShowWindow(SW_HIDE);
    m_LogoutBtn.SetStripBitmapAt(725, 5, ".\\Image\\Btn_Logout.bmp", 4, nullptr);
    m_ReturnBtn.SetStripBitmapAt(11, 42, "image\\title_return.bmp", 4, nullptr);
    m_RefreshBtn.SetStripBitmapAt(127, 42, ".\\Image\\Title_Refresh.bmp", 4, nullptr);
    m_ExitBtn.SetStripBitmapAt(637, 526, ".\\Image\\Title_exit.BMP", 4, nullptr);
    m_SilentRefresh = 0;
    CreateBanner();
    return TRUE;
}

void CTitleDlg::ClearChannels() { m_Channels.clear(); }

bool CTitleDlg::AddChannel(const ChannelRecord& channel, const char* displayName)
{
    for (const ChannelRow& row : m_Channels)
        if (row.record.groupId == channel.groupId && row.record.channelNo == channel.channelNo) return false;
    m_Channels.push_back({channel, displayName ? displayName : ""});
    return true;
}

void CTitleDlg::CreateBanner()
{
    FreeBanner();
    m_HasBanner = true;
}

void CTitleDlg::FreeBanner()
{
    m_HasBanner = false;
    m_BannerAddress.clear();
}

void CTitleDlg::NavigateBanner(const char* url)
{
    if (m_HasBanner) m_BannerAddress = url ? url : "";
}

void CTitleDlg::RequestChannelList()
{
    if (!m_SilentRefresh) g_Sound.Play(kClickSound, 0, 100);
    m_SilentRefresh = 0;
    ClearChannels();
    CChannelListReqPacket p;
    p.Build();
    if (p.GetSize() > 0) g_SockMan.Send(g_GameSock, p.m_Buffer, p.GetSize());
    m_RefreshBtn.EnableButton(FALSE);
    m_MsgDlg.ShowProgress(MSGDLG_WAIT, "전체 채널 목록을 내려받는 중입니다", MSGSKIN_NORMAL);
}

// The channel list to choose from comes with the screen's own work: with nothing selected there is
// nothing to enter.
void CTitleDlg::EnterChannel()
{
    if (g_RequestPending == 1) return;
    g_Sound.Play(kClickSound, 0, 100);
}

void CTitleDlg::ReturnToLobby()
{
    if (g_RequestPending == 1) return;
    g_ClientState = CS_LOBBY;
    if (g_pClientDlg) g_pClientDlg->ChangeView(CClientDlg::VIEW_LOBBY);
}

BOOL CTitleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ENTER_CHANNEL: EnterChannel(); return TRUE;
    case IDC_CHANNEL_LIST: RequestChannelList(); return TRUE;
    case IDC_EXIT:
    case IDC_LOGOUT:
        g_Sound.Play(kClickSound, 0, 100);
        if (g_pClientDlg) g_pClientDlg->OnCancel();
        return TRUE;
    case IDC_RETURN: ReturnToLobby(); return TRUE;
    case IDC_OPTIONS: RunOptionDialog(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CTitleDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Background.IsLoaded()) m_Background.Draw(&dc);
}

void CTitleDlg::OnDestroy()
{
    CDialog::OnDestroy();
    FreeBanner();
    m_WebStartAddress.clear();
    m_Background.DeleteObject();
}

void CTitleDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (g_pClientDlg) g_pClientDlg->DragMainWindow(flags, point);
}
