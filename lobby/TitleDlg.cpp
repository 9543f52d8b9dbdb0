/*
 * Turns clicks, keys and the list view's commands into server requests and screen changes, with
 * OnCommand as the point where most of them meet. Refresh, entry and return do nothing while
 * g_RequestPending is 1. A refresh or a find shuts its own control when its packet goes out, and
 * either the answer or a 25-second timer opens it again. The dialog owns the sprites, the progress
 * box and both browser views; OnInitDialog builds the views and OnDestroy takes them down, so the
 * window can be made again on the same object.
 */
#include "lobby/TitleDlg.h"

#include "controls/DialogCtrlReposition.h"
#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/RequestWait.h"
#include "core/SockMan.h"
#include "lobby/OptionDlg.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "service/PassgateLoader.h"
#include "service/PassgateWebCtrl.h"
#include "service/WebCtrl.h"

namespace {

constexpr int kClickSound = 16;
constexpr COLORREF kListBack = RGB(55, 45, 33);
constexpr COLORREF kListText = RGB(255, 235, 200);
// Handed to the image list as its mask colour, so pixels of this colour in the state bitmap come
// out transparent.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr const char* kWaitList = "전체 채널 목록을 내려받는 중입니다";
constexpr const char* kWaitEnter = "요청한 채널에 연결중입니다";

void Click() { g_Sound.Play(kClickSound, 0, 100); }

}  // namespace

CTitleDlg::CTitleDlg() : CDialog(IDD)
{
    g_pTitleDlg = this;
    // The application's boxes set this screen's progress box aside while they are up.
    m_MsgDlg.SetScreenBox(true);
}

CTitleDlg::~CTitleDlg()
{
    // OnDestroy leaves both pointers null, and deleting null does nothing, so there is work here
    // only when the window did not get that far.
    delete m_pBanner;
    delete m_WebCtrl;
    // Another dialog may have put itself in the global since, and its pointer must survive this
    // one's end.
    if (g_pTitleDlg == this) g_pTitleDlg = nullptr;
}

// Runs on UpdateData as well as at start-up: FindUser relies on it to copy the box's text into
// m_FindText.
void CTitleDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MINIMIZE, m_MinimizeBtn);
    DDX_Control(dx, IDC_RETURN, m_ReturnBtn);
    DDX_Control(dx, IDC_EXIT, m_ExitBtn);
    DDX_Control(dx, IDC_ENTER_CHANNEL, m_EnterBtn);
    DDX_Control(dx, IDC_CHANNEL_LIST, m_RefreshBtn);
    DDX_Control(dx, IDC_FULL_SCREEN, m_FullScreenBtn);
    DDX_Control(dx, IDC_OPTIONS, m_OptionBtn);
    DDX_Control(dx, IDC_FIND_USER, m_FindBtn);
    DDX_Control(dx, IDC_REPORT_LIST, m_ReportList);
    DDX_Text(dx, IDC_FIND_TEXT, m_FindText);
    DDV_MaxChars(dx, m_FindText, kFindLimit);
    DDX_Control(dx, IDC_LOGOUT, m_LogoutBtn);
}

BOOL CTitleDlg::OnInitDialog()
{
    // The base call binds the button members to their controls through DoDataExchange, so it comes
    // before the SetStripBitmapAt calls below.
    CDialog::OnInitDialog();
    CDialogCtrlReposition().Reposition(m_hWnd, 0);
    m_Background.LoadFromFile(".\\Image\\TitleBack.bmp");
    if (CWnd* find = GetDlgItem(IDC_FIND_TEXT)) {
        CRect r;
        find->GetWindowRect(&r);
        // Only the size is taken from the current rectangle. The move follows Reposition, so the
        // box ends at 380, 540 wherever that put it.
        find->MoveWindow(380, 540, r.Width(), r.Height());
    }

    m_ListBackSprite.Load555(".\\Data\\TitleListBack.spr");
    m_ListButtonSprite.Load555(".\\Data\\TitleListBackBtn.spr");
    m_StateSprite.Load555(".\\Data\\TitleStateImg.spr");
    // Create sizes the list's drawing page, 309 x 500 here, and SetSprites then places the buttons
    // on it, so the two keep this order. The list holds the sprites' addresses, not copies, which
    // is why they are members of this dialog.
    m_ChannelList.Create(this, CRect(10, 92, 319, 592), IDC_LIST_VIEW, 0);
    m_ChannelList.SetSprites(&m_ListBackSprite, &m_ListButtonSprite, &m_StateSprite);
    m_ChannelList.ShowWindow(SW_SHOW);
    m_ReportList.ShowWindow(SW_HIDE);

    m_MinimizeBtn.SetStripBitmapAt(681, 5, ".\\Image\\Btn_Minimize.bmp", 4, nullptr);
    m_FullScreenBtn.SetStripBitmapAt(703, 5, ".\\Image\\Btn_FullScreen.bmp", 4, nullptr);
    m_LogoutBtn.SetStripBitmapAt(725, 5, ".\\Image\\Btn_Logout.bmp", 4, nullptr);
    m_OptionBtn.SetStripBitmapAt(637, 8, ".\\Image\\Btn_Option.bmp", 4, nullptr);
    m_ReturnBtn.SetStripBitmapAt(11, 42, "image\\title_return.bmp", 4, nullptr);
    m_RefreshBtn.SetStripBitmapAt(127, 42, ".\\Image\\Title_Refresh.bmp", 4, nullptr);
    m_FindBtn.SetStripBitmapAt(498, 526, ".\\Image\\Title_findid.BMP", 4, nullptr);
    m_ExitBtn.SetStripBitmapAt(637, 526, ".\\Image\\Title_exit.BMP", 4, nullptr);

    // The report list is set up as the screen has always had it, and never shown.
    if (m_StateImages.Create(32, 16, ILC_COLOR24 | ILC_MASK, 11, 1)) {
        CBitmap states;
        if (states.LoadBitmap(IDB_STATE_IMAGES)) m_StateImages.Add(&states, kMagenta);
    }
    m_ReportList.SetImageList(&m_StateImages, LVSIL_SMALL);
    m_ReportList.SetBkColor(kListBack);
    m_ReportList.SetTextBkColor(kListBack);
    m_ReportList.SetTextColor(kListText);
    m_ReportList.SetExtendedStyle(m_ReportList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_ReportList.InsertColumn(0, "상태", LVCFMT_LEFT, 40);
    m_ReportList.InsertColumn(1, "채널명", LVCFMT_LEFT, 140);
    m_ReportList.InsertColumn(2, "인원", LVCFMT_RIGHT, 60);
    m_HiddenListSelection = -1;
    m_SilentRefresh = 0;
    if (!m_WebCtrl) {
        m_WebCtrl = CWebCtrl::CreateObject();
        m_WebCtrl->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 80), this, kWebStartId);
        m_WebCtrl->ShowWindow(SW_HIDE);
    }
    CreateBanner();
    return TRUE;
}

// The banner's browser control over the right of the screen; without one (no single sign-on, no
// display) the background's picture shows there.
void CTitleDlg::CreateBanner()
{
    // Dropping an earlier banner first lets this run again without leaking a control.
    FreeBanner();
    m_pBanner = new CPassgateWebCtrl;
    const RECT area{333, 97, 785, 499};
    if (!CreatePassgateCtrl(m_pBanner, WS_CHILD | WS_VISIBLE, &area, m_hWnd, kBannerId, nullptr)) {
        delete m_pBanner;
        m_pBanner = nullptr;
    }
    // Set even when the control could not be made: NavigateBanner returns at once without the
    // flag, and with it still records the address while m_pBanner is null.
    m_HasBanner = true;
    NavigateBanner(g_UrlTitleBanner.c_str());
}

void CTitleDlg::FreeBanner()
{
    delete m_pBanner;
    m_pBanner = nullptr;
    m_HasBanner = false;
    m_BannerAddress.clear();
}

void CTitleDlg::NavigateWebStart(const char* url)
{
    // A null address is stored as an empty one. An empty one is kept but not navigated to, so the
    // view stays on the page it has.
    m_WebStartAddress = url ? url : "";
    if (m_WebCtrl && m_WebCtrl->GetSafeHwnd() && !m_WebStartAddress.empty()) m_WebCtrl->Navigate2(m_WebStartAddress.c_str());
}

void CTitleDlg::NavigateBanner(const char* url)
{
    if (!m_HasBanner) return;
    m_BannerAddress = url ? url : "";
    if (m_pBanner && !m_BannerAddress.empty()) NavigatePassgateCtrl(m_pBanner, m_BannerAddress.c_str());
}

void CTitleDlg::RequestChannelList()
{
    // A channel entry that awaits its answer keeps the screen as it is: the list's answer would
    // end the entry's wait, and a second entry or the lobby could follow while the server moves
    // the user.
    if (g_RequestPending == 1) return;
    // m_SilentRefresh mutes the click for one request: it is cleared straight after the test, so
    // the next press sounds again.
    if (!m_SilentRefresh) Click();
    m_SilentRefresh = 0;
    m_HiddenListSelection = m_ReportList.m_hWnd ? m_ReportList.GetNextItem(-1, LVNI_SELECTED) : -1;
    // The old rows go first, because AddChannel refuses a channel already listed and would keep
    // its old user count.
    ClearChannels();
    CChannelListReqPacket p;
    p.Build();
    SendOnGameSock(p);
    m_RefreshBtn.EnableButton(FALSE);
    m_MsgDlg.ShowProgress(MSGDLG_WAIT, kWaitList, MSGSKIN_NORMAL);
    // A list that never comes must not leave the button shut for the rest of the visit.
    SetTimer(IDT_LIST_TIMEOUT, kListTimeoutMs);
}

// Takes the channel the list view recorded last and either goes back to the lobby or asks the
// server for the entry. Without a recorded channel it ends after the click sound, with nothing
// sent.
void CTitleDlg::EnterChannel()
{
    if (g_RequestPending == 1) return;
    Click();
    if (!m_ChannelList.HasSelectedChannel()) return;
    const int selected = m_ChannelList.GetSelectedChannel();
    // The list packs both numbers into one int, the group in the upper 16 bits: 0x00030005 splits
    // into group 3 and channel 5. The int16_t casts bring back the sign, so a lower half of 0xFFFF
    // reads as -1, not 65535.
    const int32_t group = static_cast<int16_t>(static_cast<uint32_t>(selected) >> 16);
    const int32_t channel = static_cast<int16_t>(selected & 0xFFFF);
    if (group == g_ChannelGroup && channel == g_ChannelNo) {
        // The user is already in this channel, so no packet is needed; the return button's command
        // leads to ReturnToLobby.
        PostMessage(WM_COMMAND, IDC_RETURN, 0);
        return;
    }
    m_EnterBtn.EnableWindow(FALSE);
    CEnterChannelPacket p;
    p.Build(group, channel);
    SendOnGameSock(p);
    ShowEntryBox(g_RequestWait.Open(WAIT_CHANNEL_ENTRY));
}

void CTitleDlg::ShowEntryBox(int ticket)
{
    // A box that already holds a ticket stays up and is only handed the new one, so no second box
    // is raised.
    if (!m_MsgDlg.WaitTicket()) m_MsgDlg.ShowProgress(MSGDLG_WAIT, kWaitEnter, MSGSKIN_NORMAL);
    m_MsgDlg.HoldWait(ticket);
}

void CTitleDlg::EnableFind(BOOL on)
{
    if (CWnd* find = GetDlgItem(IDC_FIND_TEXT)) find->EnableWindow(on);
    m_FindBtn.EnableButton(on);
}

void CTitleDlg::FindUser()
{
    Click();
    UpdateData(TRUE);
    if (m_FindText.IsEmpty()) return;
    // Shut only after the empty check: an empty search sends no packet and sets no timer, so
    // nothing would open the box again.
    EnableFind(FALSE);
    CFindUserPacket p;
    p.Build(m_FindText.GetString());
    SendOnGameSock(p);
    m_FindAwaited = true;
    // An answer that never comes must not leave the box shut for the rest of the visit.
    SetTimer(IDT_FIND_TIMEOUT, kFindTimeoutMs);
}

void CTitleDlg::EndFindUser()
{
    m_FindAwaited = false;
    if (m_hWnd) KillTimer(IDT_FIND_TIMEOUT);
    // Enabled before SetFocus, because a disabled window cannot take the keyboard focus.
    EnableFind(TRUE);
    if (!m_hWnd || !IsWindowVisible()) return;
    if (CWnd* find = GetDlgItem(IDC_FIND_TEXT)) find->SetFocus();
}

void CTitleDlg::GiveUpFind()
{
    // Recorded only while an answer is due, so each debt stands for a find that really went out.
    if (m_FindAwaited) g_RequestWait.Owe(WAIT_FIND);
    m_FindAwaited = false;
    if (m_hWnd) KillTimer(IDT_FIND_TIMEOUT);
    EnableFind(TRUE);
}

void CTitleDlg::LeaveScreen()
{
    // A box without a ticket is the list's and closes with the screen; one tied to a ticket
    // belongs to a channel entry and is left alone.
    if (!m_MsgDlg.WaitTicket()) m_MsgDlg.OnOK();
    if (m_FindAwaited) GiveUpFind();
}

void CTitleDlg::TakeFocus()
{
    if (!m_hWnd || !IsWindowVisible()) return;
    CWnd* find = GetDlgItem(IDC_FIND_TEXT);
    if (find && find->IsWindowVisible() && find->IsWindowEnabled()) find->SetFocus();
    else if (m_ChannelList.GetSafeHwnd()) m_ChannelList.SetFocus();
}

void CTitleDlg::ReturnToLobby()
{
    if (g_RequestPending == 1) return;
    // The state is set before the view changes, so code that ChangeView runs already sees
    // CS_LOBBY.
    g_ClientState = CS_LOBBY;
    if (g_pClientDlg) g_pClientDlg->ChangeView(CClientDlg::VIEW_LOBBY);
}

BOOL CTitleDlg::PreTranslateMessage(MSG* msg)
{
    // Catches Enter in the find box before the dialog's own key handling, which would lead to the
    // empty OnOK and start no search.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == ::GetDlgItem(m_hWnd, IDC_FIND_TEXT)) {
        FindUser();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CTitleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ENTER_CHANNEL: EnterChannel(); return TRUE;
    case IDC_CHANNEL_LIST: RequestChannelList(); return TRUE;
    case IDC_FIND_USER: FindUser(); return TRUE;
    case IDC_EXIT:
    case IDC_LOGOUT:
        Click();
        if (g_pClientDlg) g_pClientDlg->OnCancel();
        return TRUE;
    case IDC_FULL_SCREEN:
        // The display switch is handled by the lobby dialog, so the command is passed on to it.
        if (g_pLobyDlg && g_pLobyDlg->m_hWnd) g_pLobyDlg->SendMessage(WM_COMMAND, CLobyDlg::IDC_FULL_SCREEN, 0);
        return TRUE;
    case IDC_MINIMIZE:
        Click();
        if (g_pClientDlg && g_pClientDlg->m_hWnd) g_pClientDlg->ShowWindow(SW_MINIMIZE);
        return TRUE;
    case IDC_RETURN: ReturnToLobby(); return TRUE;
    case IDC_OPTIONS: RunOptionDialog(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CTitleDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_REPORT_LIST && hdr->code == NM_DBLCLK) {
        EnterChannel();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CTitleDlg::OnPaint()
{
    CPaintDC dc(this);
    // OnEraseBkgnd clears nothing, so this picture is the screen's whole backdrop, and skipping
    // the erase avoids flicker.
    if (m_Background.IsLoaded()) m_Background.Draw(&dc);
}

void CTitleDlg::EndChannelList()
{
    // A window timer repeats until it is killed, so this is needed after a timeout as much as
    // after an answer.
    KillTimer(IDT_LIST_TIMEOUT);
    m_RefreshBtn.EnableButton(TRUE);
}

void CTitleDlg::OnTimer(UINT_PTR id)
{
    if (id == IDT_LIST_TIMEOUT) return EndChannelList();
    if (id != IDT_FIND_TIMEOUT) return CDialog::OnTimer(id);
    GiveUpFind();
}

void CTitleDlg::OnDestroy()
{
    CDialog::OnDestroy();
    FreeBanner();
    // The start page's view goes with the screen, so that a screen made again makes its own.
    if (m_WebCtrl) {
        // A parent gets its destroy message before its children are destroyed, so the view can
        // still have a window here and its page is replaced before the control goes.
        if (m_WebCtrl->GetSafeHwnd()) m_WebCtrl->Navigate2("about:blank");
        delete m_WebCtrl;
        m_WebCtrl = nullptr;
    }
    m_WebStartAddress.clear();
    m_Background.DeleteObject();
}

void CTitleDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // A press on the bare background drags the main window.
    if (g_pClientDlg) g_pClientDlg->DragMainWindow(flags, point);
}
