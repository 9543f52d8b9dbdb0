/*
 * Fills and paints the invitation card, and turns its two buttons into a join or a refusal.
 * SetInvitation copies the inviter, the message and the lobby's room entry into members, and
 * OnPaint draws from those alone, so the card keeps showing what was known when the invitation
 * came. Both answers hide the window instead of ending it, so the same window can show the next
 * invitation. The bitmaps outlive a destroyed window, while the fonts are made anew for each one.
 */
#include "lobby/RecvInviteDlg.h"

#include <cstdint>
#include <string>

#include "controls/SkinnedDialog.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/GameDlg.h"
#include "lobby/LobbyRooms.h"
#include "lobby/LobyDlg.h"
#include "net/Packets.h"
#include "service/FontSubstManager.h"

namespace {

constexpr COLORREF kInk = RGB(82, 82, 82);
// Pixels of this colour are left out when the room picture and the lock are drawn; the window's
// shape is cut with it too.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

void PointText(CDC& dc, int x, int y, const CString& text)
{
    FontSubTextOut(dc.GetSafeHdc(), x, y, text.GetString(), text.GetLength());
}

}  // namespace

void CRecvInviteDlg::SetInvitation(int32_t inviterSerial, const char* inviterId, int32_t roomNo, const char* message,
                                   const UserInfo* inviter)
{
    m_InviterSerial = inviterSerial;
    m_InviterId = inviterId ? inviterId : "";
    m_RoomNo = roomNo;
    m_Message = message ? message : "";
    if (inviter) {
        m_InviterInfo = *inviter;
        m_CharView.SetInfo(m_InviterInfo);
    }
    m_Sentence.Format("[%s]님이 %d번 방에서 당신을 초대합니다", m_InviterId.GetString(), roomNo);
    const RoomEntry* room = FindLobbyRoom(roomNo);
    // Without a list entry the room is blanked and m_RoomKnown stays false, so OnPaint shows the
    // room's number but neither title nor lock.
    m_RoomKnown = room != nullptr;
    m_Room = room ? *room : RoomEntry{};
    // The picture tells a game in progress from a waiting room. For an unlisted room the old
    // picture is dropped, or the reused card would still show the previous room's state.
    if (room) m_RoomPicture.LoadFromFile(room->playing ? ".\\Image\\InvitePlay.bmp" : ".\\Image\\InviteWait.bmp");
    else m_RoomPicture.DeleteObject();
    // No erase is asked for, because OnPaint lays down the whole background before anything else.
    if (m_hWnd) Invalidate(FALSE);
}

CString CRecvInviteDlg::RecordText() const
{
    const int wins = m_InviterInfo.wins, losses = m_InviterInfo.losses;
    // The games in 64 bits: a server's record cannot overflow the sum.
    const int64_t games = int64_t{wins} + losses;
    // Three wins and one loss make 4 games and print 75.0%. A player without games gets 0.0
    // instead of a division by zero.
    const double rate = games == 0 ? 0.0 : wins * 100.0 / static_cast<double>(games);
    CString s;
    s.Format("전적 : %d승 %d패 (%4.1f%%)", wins, losses, rate);
    return s;
}

void CRecvInviteDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, m_RefuseBtn);
    DDX_Control(dx, IDOK, m_AcceptBtn);
}

BOOL CRecvInviteDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the two buttons; only after it can they be
    // given their bitmaps.
    CDialog::OnInitDialog();
    // OnDestroy leaves the bitmaps loaded, so a window created again skips this block. The client
    // size is taken here, before FitWindow is called.
    if (!m_Background.IsLoaded()) {
        CRect designed;
        GetClientRect(&designed);
        m_Background.LoadFromFile(".\\image\\Recv_Invite.bmp");
        m_Background.KeepIfFaceOf(designed.Size());
        m_Super.LoadFromFile(".\\Image\\super.bmp");
        m_Lock.LoadFromFile(".\\Image\\lock.bmp");
    }
    // Placed from the game room dialog's corner, which covers the main window's client area.
    CWnd* room = g_pGameDlg && g_pGameDlg->GetSafeHwnd() ? static_cast<CWnd*>(g_pGameDlg) : nullptr;
    m_Background.FitWindow(this, 0, 20, FALSE, room);
    // The shape comes from the background bitmap, so this has to follow the load above.
    m_Shape.SetFromBitmap(m_hWnd, static_cast<HBITMAP>(m_Background.m_hObject), kMagenta, RGB(16, 16, 16));
    m_AcceptBtn.SetStripBitmapAt(90, 305, ".\\image\\iBtn_okinvite.bmp", 4, nullptr);
    m_RefuseBtn.SetStripBitmapAt(188, 305, ".\\image\\iBtn_refuse.bmp", 4, nullptr);
    CreateSkinFont(m_BoldFont, FW_BOLD);
    CreateSkinFont(m_NormalFont, FW_NORMAL);
    m_Sentence.Empty();
    m_CharView.Create(this, CRect(21, 48, 21 + 75, 48 + 125), CCharView::MODE_LOBBY, kCharViewId);
    // FALSE tells the dialog manager not to set the keyboard focus to the default control.
    return FALSE;
}

void CRecvInviteDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Background.IsLoaded()) {
        m_Background.Draw(&dc);
    } else {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
    if (m_RoomPicture.IsLoaded()) m_RoomPicture.DrawTransparent(dc.GetSafeHdc(), 116, 65, 0, 0, 0, 0, kMagenta);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kInk);
    CGdiObject* old = dc.SelectObject(&m_BoldFont);
    CString number;
    number.Format("%d번방", m_RoomNo);
    PointText(dc, 224, 75, number);
    if (m_RoomKnown) {
        PointText(dc, 171, 99, CString(std::string(FieldText(m_Room.title)).c_str()));
        if (m_Room.locked) m_Lock.DrawTransparent(dc.GetSafeHdc(), 325, 65, 0, 0, 0, 0, kMagenta);
        // Text mode and colour are set again after the lock, so that drawing the picture cannot
        // affect the lines below.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kInk);
    }
    dc.SelectObject(&m_NormalFont);
    // Nickname and record are drawn only for an inviter with a positive serial.
    if (m_InviterSerial > 0) {
        PointText(dc, 119, 226, RecordText());
        CString nick;
        nick.Format("닉네임 : %s", std::string(FieldText(m_InviterInfo.nickname)).c_str());
        PointText(dc, 119, 205, nick);
    }
    RECT message{119, 276, 353, 290};
    FontSubDrawText(dc.GetSafeHdc(), m_Message.GetString(), &message, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (old) dc.SelectObject(old);
}

void CRecvInviteDlg::OnOK()
{
    // The card belongs to the lobby, and its join obeys the lobby's flags as every other join does:
    // while a request waits it stays up, to be accepted once the wait is over.
    if (g_ClientState == CS_LOBBY && (g_RequestPending == 1 || (g_pLobyDlg && g_pLobyDlg->m_RoomRequestPending))) return;
    UpdateData(TRUE);
    // CDialog::OnOK is not called, since it would end the dialog. Outside the lobby, accepting
    // does no more than hide the card.
    ShowWindow(SW_HIDE);
    if (g_ClientState == CS_LOBBY) JoinLobbyRoom(m_RoomNo);
}

// Escape arrives here as well as the Refuse button. Unlike accepting, a refusal is sent whatever
// the client's state, so a waiting request does not hold it back.
void CRecvInviteDlg::OnCancel()
{
    UpdateData(TRUE);
    ShowWindow(SW_HIDE);
    CInviteRefusePacket p;
    p.Build(m_InviterSerial, m_InviterId.GetString(), g_UserId, "");
    SendOnGameSock(p);
}

void CRecvInviteDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // A press on the card is passed off as one on a title bar, which lets the user drag the window
    // by its face. Posting it lets this handler finish before the move begins.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<DWORD>(point.x), static_cast<DWORD>(point.y)));
    CDialog::OnLButtonDown(flags, point);
}

void CRecvInviteDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // OnInitDialog creates both fonts again if the window is made once more.
    m_BoldFont.DeleteObject();
    m_NormalFont.DeleteObject();
}
