/*
 * Displays one user's record as a modal card. ShowProfileCard copies the record into the dialog
 * before running it, and OnInitDialog prepares the buttons, fonts, icons and character view.
 * DrawSkinContents formats its texts from that copy whenever it draws, so later changes to the
 * caller's record do not show. The detail and kick commands act on the same copy and then close
 * the card.
 */
#include "lobby/ProfileDlg.h"

#include <string>

#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/Grade.h"
#include "core/SockMan.h"
#include "game/GameRecords.h"
#include "lobby/WebProfileDlg.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kClickSound = 16;
constexpr UINT kGradeIconsBitmap = 198;
constexpr int kGradeIconSize = 15;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

void Click() { g_Sound.Play(kClickSound, 0, 100); }

// The rectangle comes by value, so callers can pass a temporary and the drawing call gets the
// address of a local copy. Long text wraps at word breaks.
void BoxText(CDC& dc, const CString& text, RECT r)
{
    FontSubDrawText(dc.GetSafeHdc(), text.GetString(), &r, DT_LEFT | DT_WORDBREAK);
}

// Draws from a point with no box, so this text is not wrapped.
void PointText(CDC& dc, int x, int y, const CString& text)
{
    FontSubTextOut(dc.GetSafeHdc(), x, y, text.GetString(), text.GetLength());
}

}  // namespace

CProfileDlg::CProfileDlg(CWnd* parent)
    : CSkinnedDialog(IDD, parent, ".\\image\\profile_back.bmp", Shape::FromTopLeft, g_pClientDlg)
{
}

// Has to be called before DoModal, since OnInitDialog passes the record to the character view.
void CProfileDlg::SetUser(const UserInfo& info, int openedByServer)
{
    m_Info = info;
    m_OpenedByServer = openedByServer;
}

// Zero gives the female text, any other value the male one.
CString CProfileDlg::SexText() const { return m_Info.sex != 0 ? "남성" : "여성"; }

CString CProfileDlg::RecordText() const
{
    CString s;
    s.Format("☞ %d승 %d패 %d무", m_Info.wins, m_Info.losses, m_Info.draws);
    return s;
}

CString CProfileDlg::WinRateText() const
{
    CString s;
    // The rate is padded to four characters with one decimal, so 5 prints as " 5.0" and 50 as
    // "50.0"; the doubled percent sign prints one.
    s.Format("☞ 승률: %4.1f%%", CalcWinRate(m_Info.wins, m_Info.losses, m_Info.draws));
    return s;
}

CString CProfileDlg::PointsText() const
{
    CString s;
    s.Format("☞ 승점: %d", m_Info.points);
    return s;
}

void CProfileDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_KICK, m_KickBtn);
    DDX_Control(dx, IDC_HOMEPAGE, m_HomepageBtn);
    DDX_Control(dx, IDOK, m_CloseBtn);
    DDX_Control(dx, IDC_DETAIL, m_DetailBtn);
}

BOOL CProfileDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    m_CloseBtn.SetStripBitmapAt(103, 225, "image\\profile_close.bmp", 4, nullptr);
    m_KickBtn.SetStripBitmapAt(53, 225, "image\\subbtn_goout.bmp", 4, nullptr);
    // The homepage button is disabled as well as hidden, and OnCommand swallows its command.
    m_HomepageBtn.EnableWindow(FALSE);
    m_HomepageBtn.ShowWindow(SW_HIDE);
    // Hiding the button leaves its command working: OnCommand still routes IDC_KICK to KickUser.
    m_KickBtn.ShowWindow(SW_HIDE);
    CreateSkinFont(m_BoldFont, FW_BOLD);
    CreateSkinFont(m_NormalFont, FW_NORMAL);
    m_GradeIcons.LoadFromResource(kGradeIconsBitmap);
    // The view is a child window, so it is made here, once the dialog's own window exists, and
    // gets its user afterwards.
    m_CharView.Create(this, CRect(11, 42, 86, 162), CCharView::MODE_PROFILE, IDC_CHAR_VIEW);
    m_CharView.SetInfo(m_Info);
    return TRUE;
}

void CProfileDlg::DrawSkinContents(CDC& dc)
{
    dc.SetBkMode(TRANSPARENT);
    // The font found in the DC is remembered at this first selection only and put back at the end,
    // after the later switches between bold and normal.
    CGdiObject* old = dc.SelectObject(&m_NormalFont);
    dc.SetTextColor(kBlack);
    BoxText(dc, SexText(), RECT{140, 42, 372, 78});
    BoxText(dc, "비공개", RECT{140, 65, 372, 101});

    const int grade = CalcGrade(m_Info.points, m_Info.wins, m_Info.losses, m_Info.draws);
    // The grade is an index into a strip of 15-pixel icons: grade 3 is read from x 45. Magenta
    // pixels stay transparent.
    m_GradeIcons.DrawTransparent(dc.GetSafeHdc(), 12, 10, kGradeIconSize, kGradeIconSize, kGradeIconSize * grade, 0,
                                 kMagenta);
    dc.SetBkMode(TRANSPARENT);

    dc.SelectObject(&m_BoldFont);
    dc.SetTextColor(kBlack);
    // The field's text is copied into a std::string first, which supplies the terminated string
    // that c_str needs.
    PointText(dc, 30, 12, CString(std::string(FieldText(m_Info.nickname)).c_str()));
    dc.SetTextColor(kGrey);
    PointText(dc, 115, 86, "내정보");

    dc.SelectObject(&m_NormalFont);
    dc.SetTextColor(kBlack);
    // The greeting has a box 232 pixels wide and 36 high, and wraps inside it.
    BoxText(dc, CString(std::string(FieldText(m_Info.greeting)).c_str()), RECT{51, 179, 283, 215});
    BoxText(dc, RecordText(), RECT{100, 110, 280, 125});
    BoxText(dc, WinRateText(), RECT{100, 130, 280, 145});
    BoxText(dc, PointsText(), RECT{100, 150, 280, 165});
    if (old) dc.SelectObject(old);
}

BOOL CProfileDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_DETAIL: OnDetail(); return TRUE;
    case IDC_KICK: KickUser(); return TRUE;
    case IDC_HOMEPAGE: return TRUE;
    default: return CSkinnedDialog::OnCommand(wParam, lParam);
    }
}

void CProfileDlg::OnOK()
{
    Click();
    EndDialog(IDOK);
}

// Escape and Cancel close the card as Close does.
void CProfileDlg::OnCancel() { OnOK(); }

void CProfileDlg::OnDetail()
{
    const std::string id(FieldText(m_Info.userId));
    // Without an id there is no profile to ask for, and the card stays open.
    if (id.empty()) return;
    g_WebProfileDlg.ShowProfile(id.c_str());
    // Goes through OnCancel, which calls OnOK, so the card closes with the click sound and the
    // result IDOK.
    SendMessage(WM_COMMAND, IDCANCEL, 0);
}

void CProfileDlg::KickUser()
{
    // Outside a room the whole check is skipped and the card just closes.
    if (g_ClientState == CS_ROOM) {
        // The kind of room is tested before its owner, so in an ordinary room even the owner gets
        // the first message.
        if (g_CurRoom.superRoom == 0) {
            AfxMessageBox("슈퍼방이 아니므로 강제 추방시킬 수 없습니다.\r\n아이템을 구매하거나 사용하셔서 슈퍼방을 개설하시기 "
                          "바랍니다.");
        } else if (!game::IdEquals(g_UserId.c_str(), g_CurRoom.ownerId)) {
            AfxMessageBox("슈퍼방장이 아니므로 강제 추방시킬 수 없습니다.");
        } else {
            CString question;
            question.Format("[%s] 회원을 '강제 추방'하시겠습니까?", std::string(FieldText(m_Info.nickname)).c_str());
            // The question belongs to the card's window, which stays blocked until it is answered.
            // Only Yes sends the packet.
            if (::MessageBox(m_hWnd, question.GetString(), "강제 추방", MB_YESNO) == IDYES) {
                CKickUserPacket p;
                p.Build(std::string(FieldText(m_Info.userId)));
                SendOnGameSock(p);
            }
        }
    }
    // Reached on every path, also after a refusal or a No. The command is posted, not sent, so the
    // card closes after this handler has returned.
    PostMessage(WM_COMMAND, IDOK, 0);
}

// The fonts and bitmaps are released once the base class has handled the destruction.
void CProfileDlg::OnDestroy()
{
    CSkinnedDialog::OnDestroy();
    m_Background.DeleteObject();
    m_GradeIcons.DeleteObject();
    m_BoldFont.DeleteObject();
    m_NormalFont.DeleteObject();
}

void ShowProfileCard(const UserInfo& info, int openedByServer)
{
    // The card lives on the stack for the length of the modal run, so nothing of it remains once
    // this returns.
    CProfileDlg card(g_pClientDlg);
    card.SetUser(info, openedByServer);
    card.DoModal();
}
