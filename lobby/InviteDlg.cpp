/*
 * Runs the invitation window over two lists fed by the same calls, the waiting list holding only
 * users whose place is 1. m_ListMode tells which list is on show and so which one supplies the
 * targets. A changed tick comes back as kChangedCommand and refreshes m_Targets, whose nicknames
 * DrawSkinContents paints above the message. InviteSelectedUsers sends one packet per target and
 * closes through OnCancel, which hides the window without destroying it, so the lists live on.
 */
#include "lobby/InviteDlg.h"

#include <string>

#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/GameDlg.h"
#include "game/Player.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kClickSound = 16;
constexpr size_t kMessageBytesMax = 256;
constexpr COLORREF kEditBack = RGB(224, 224, 224);
constexpr const char* kTextRoomFull = "이미 사용자가 초과하였습니다.";
constexpr const char* kTextNoTarget = "초대 할 유저를 선택하여 주세요.";

void Click() { g_Sound.Play(kClickSound, 0, 100); }

}  // namespace

CInviteDlg::CInviteDlg() : CSkinnedDialog(IDD, nullptr, ".\\image\\InviteDlg\\inviteback.bmp", Shape::ExactMagenta) {}

void CInviteDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_WAIT_TAB, m_WaitTabBtn);
    DDX_Control(dx, IDC_ALL_TAB, m_AllTabBtn);
    DDX_Control(dx, IDC_INVITE, m_InviteBtn);
    DDX_Control(dx, IDC_CLOSE, m_CloseBtn);
    DDX_Text(dx, IDC_MESSAGE, m_Message);
    DDV_MaxChars(dx, m_Message, kMessageMax);
}

BOOL CInviteDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    m_ListMode = 0;
    m_InviteBtn.SetStripBitmapAt(109, 271, ".\\image\\InviteDlg\\iBtn_invitei.bmp", 4, nullptr);
    m_CloseBtn.SetStripBitmapAt(207, 271, ".\\image\\InviteDlg\\Btn_cancel.bmp", 4, nullptr);
    m_WaitTabBtn.SetStripBitmapAt(247, 8, ".\\image\\InviteDlg\\Btn_WaitUser.bmp", 4, nullptr);
    m_AllTabBtn.SetStripBitmapAt(312, 8, ".\\image\\InviteDlg\\Btn_AllUser.bmp", 4, nullptr);
    // The tab of the list on show is the disabled one, here the waiting list of mode 0.
    m_WaitTabBtn.DisableWithFrame(3);
    if (CWnd* edit = GetDlgItem(IDC_MESSAGE)) edit->MoveWindow(15, 115, 368, 14, FALSE);
    // Both lists share these three sprites by pointer, so the sprites must live as long as the
    // lists do.
    m_ListBackSprite.Load555(".\\data\\InviteUserListBack.spr");
    m_ListButtonSprite.Load555(".\\data\\InviteUserListBackBtn.spr");
    m_IconSprite.Load555(".\\data\\LobyRoominfoImg.spr");
    // Both lists end at y 260: this one starts at 139, leaving room for the names and the message,
    // the other at 40.
    m_WaitList.Create(this, CRect(10, 139, 10 + 385, 139 + 121), IDC_WAIT_LIST);
    m_WaitList.SetSprites(&m_ListBackSprite, &m_ListButtonSprite, &m_IconSprite);
    m_AllList.Create(this, CRect(10, 40, 10 + 385, 40 + 220), IDC_ALL_LIST);
    m_AllList.SetSprites(&m_ListBackSprite, &m_ListButtonSprite, &m_IconSprite);
    m_WaitList.ShowWindow(SW_SHOW);
    m_AllList.ShowWindow(SW_HIDE);
    m_Background.FitWindow(this, 0, 0, TRUE, nullptr);
    return TRUE;
}

void CInviteDlg::FillLists(const std::vector<UserEntry>& users)
{
    m_WaitList.Clear();
    m_AllList.Clear();
    for (const UserEntry& u : users) AddUser(u);
}

void CInviteDlg::AddUser(const UserEntry& user)
{
    if (user.place == 1) m_WaitList.AddUser(user);
    m_AllList.AddUser(user);
}

void CInviteDlg::UpdateUser(const UserEntry& user)
{
    // With keep 0 the waiting list drops a user whose place is no longer 1; the all-users list
    // gets 1 below and keeps him with his new place.
    m_WaitList.UpdateUser(user, 0);
    // Back in the waiting room (from a room, say): listed there again.
    if (user.place == 1) m_WaitList.AddUser(user);
    // The add above changes nothing for a user still listed, since a list refuses a serial it
    // already holds.
    m_AllList.UpdateUser(user, 1);
}

void CInviteDlg::RemoveUser(int32_t serial, const char* id)
{
    m_WaitList.RemoveUser(serial, id);
    m_AllList.RemoveUser(serial, id);
}

void CInviteDlg::TakeTargets() { m_Targets = (m_ListMode == 1 ? m_AllList : m_WaitList).GetMarked(); }

void CInviteDlg::ShowList(int mode)
{
    // Set before the lists are switched: a list being hidden sends kChangedCommand at once, and
    // its handler goes by this mode.
    m_ListMode = mode;
    CMyButton& shown = mode == 1 ? m_AllTabBtn : m_WaitTabBtn;
    CMyButton& other = mode == 1 ? m_WaitTabBtn : m_AllTabBtn;
    other.EnableButton(1);
    shown.DisableWithFrame(3);
    if (CWnd* edit = GetDlgItem(IDC_MESSAGE)) edit->ShowWindow(mode == 1 ? SW_HIDE : SW_SHOW);
    // Hiding a list clears its ticks and showing one sorts it, so changing tabs starts the choice
    // anew.
    m_WaitList.ShowWindow(mode == 1 ? SW_HIDE : SW_SHOW);
    m_AllList.ShowWindow(mode == 1 ? SW_SHOW : SW_HIDE);
    Invalidate(FALSE);
}

void CInviteDlg::InviteSelectedUsers()
{
    Click();
    // m_Targets follows the ticks only in mode 0, so those of the all-users list are first
    // gathered here.
    TakeTargets();
    if (g_CurRoom.players >= g_CurRoom.maxPlayers) {
        AfxMessageBox(kTextRoomFull);
        return;
    }
    if (m_Targets.empty()) {
        AfxMessageBox(kTextNoTarget);
        return;
    }
    UpdateData(TRUE);
    const std::string message(m_Message.GetString());
    // A message of 255 bytes still goes; a longer one sends nothing and leaves the window open.
    if (message.size() >= kMessageBytesMax) return;
    for (const InviteEntry& t : m_Targets) SendInvitation(t.user, message);
    OnCancel();
}

BOOL CInviteDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_INVITE: InviteSelectedUsers(); return TRUE;
    case IDC_CLOSE:
        Click();
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case IDC_WAIT_TAB: ShowList(0); return TRUE;
    case IDC_ALL_TAB: ShowList(1); return TRUE;
    case CInviteUserListView::kChangedCommand:
        if (m_ListMode == 0) {
            m_Targets = m_WaitList.GetMarked();
            // Only the strip with the names needs painting again; in mode 1 no names are drawn.
            CRect names(15, 64, 368, 78);
            InvalidateRect(&names, FALSE);
        }
        return TRUE;
    default: return CSkinnedDialog::OnCommand(wParam, lParam);
    }
}

void CInviteDlg::OnCancel()
{
    // The packet goes out only while the client is in a room, but the window is hidden in any
    // state.
    if (g_ClientState == CS_ROOM) {
        CInviteWindowPacket p;
        p.Build(0);
        SendOnGameSock(p);
    }
    ShowWindow(SW_HIDE);
}

void CInviteDlg::OnShowWindow(BOOL show, UINT status)
{
    CSkinnedDialog::OnShowWindow(show, status);
    // The lists are told as when they themselves are shown or hidden: sorted when the window shows,
    // every tick cleared when it hides.
    if (show) {
        (m_ListMode == 1 ? static_cast<CInviteUserListView&>(m_AllList) : m_WaitList).OnListShown(true);
    } else {
        m_WaitList.OnListShown(false);
        m_AllList.OnListShown(false);
    }
    // The game window gets the focus on showing as well as on hiding.
    if (g_pGameDlg && g_pGameDlg->GetSafeHwnd()) g_pGameDlg->SetFocus();
}

HBRUSH CInviteDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (ctlColor != CTLCOLOR_EDIT) return CSkinnedDialog::OnCtlColor(dc, wnd, ctlColor);
    // Made at the first request and kept in a member, because the system paints with the brush
    // after this returns.
    if (!m_EditBrush.GetSafeHandle()) m_EditBrush.CreateSolidBrush(kEditBack);
    dc->SetBkColor(kEditBack);
    return m_EditBrush;
}

void CInviteDlg::DrawSkinContents(CDC& dc)
{
    // The names belong to the waiting list's view; the all-users list covers this area.
    if (m_ListMode != 0 || m_Targets.empty()) return;
    std::string names;
    for (const InviteEntry& t : m_Targets) {
        if (!names.empty()) names += ", ";
        names += FieldText(t.user.nickname);
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    RECT r{15, 61, 368, 83};
    FontSubDrawText(dc.GetSafeHdc(), names.c_str(), &r, DT_LEFT | DT_WORDBREAK);
}

void CInviteDlg::OnDestroy()
{
    CSkinnedDialog::OnDestroy();
    m_EditBrush.DeleteObject();
}
