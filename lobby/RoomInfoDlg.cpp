/*
 * Shows one room and its two players on a modal, skinned card. ShowRoom copies the room before the
 * modal loop starts, and OnInitDialog and DrawSkinContents both work from that copy. A slot with
 * an empty user id counts as no player: its panel gets no user data, and no grade, nickname or
 * record is drawn for it. Pictures and font are loaded per showing and released in OnDestroy.
 */
#include "lobby/RoomInfoDlg.h"

#include <string>

#include "core/Grade.h"
#include "media/Sound.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kClickSound = 16;
constexpr int kPanelX[2] = {30, 190};
constexpr int kGradeX[2] = {33, 193};
constexpr int kGradeY = 204;
constexpr int kIcon = 15;

void PointText(CDC& dc, int x, int y, const CString& s) { FontSubTextOut(dc.GetSafeHdc(), x, y, s.GetString(), s.GetLength()); }

}  // namespace

INT_PTR CRoomInfoDlg::ShowRoom(const RoomDetail& detail)
{
    m_Detail = detail;
    return DoModal();
}

CString CRoomInfoDlg::RecordLine(const UserInfo& u)
{
    CString s;
    s.Format("전적: %d승 %d패 ", u.wins, u.losses);
    return s;
}

// Draws are passed to the rate calculation here, although RecordLine prints only wins and losses.
CString CRoomInfoDlg::RateLine(const UserInfo& u)
{
    CString s;
    s.Format("승률: %4.1f%% (%d)", CalcWinRate(u.wins, u.losses, u.draws), u.points);
    return s;
}

void CRoomInfoDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_OkBtn);
}

BOOL CRoomInfoDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    m_GradeIcons.LoadFromResource(198);
    m_OkBtn.SetBitmaps(231, 232, 233, 0, nullptr);
    CreateSkinFont(m_Font, FW_NORMAL);
    for (int i = 0; i < 2; ++i) {
        // The panels span x 30 to 148 and 190 to 308, with control ids 3300 and 3301.
        m_Panels[i].Create(this, CRect(kPanelX[i], 75, kPanelX[i] + 118, 75 + 125), CCharView::MODE_ROOM_CARD,
                           static_cast<UINT>(3300 + i));
        if (m_Detail.players[i].userId[0]) m_Panels[i].SetInfo(m_Detail.players[i]);
    }
    return TRUE;
}

void CRoomInfoDlg::DrawSkinContents(CDC& dc)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CGdiObject* old = dc.SelectObject(&m_Font);
    RECT title{65, 45, 360, 57};
    FontSubDrawText(dc.GetSafeHdc(), std::string(FieldText(m_Detail.room.title)).c_str(), &title,
                    DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    for (int i = 0; i < 2; ++i) {
        const UserInfo& u = m_Detail.players[i];
        if (!u.userId[0]) continue;
        const int grade = CalcGrade(u.points, u.wins, u.losses, u.draws);
        // The grade icons lie side by side in one strip, 15 pixels each, so grade 3 is cut from x
        // = 45.
        m_GradeIcons.DrawTransparent(dc.GetSafeHdc(), kGradeX[i], kGradeY, kIcon, kIcon, kIcon * grade, 0, RGB(255, 0, 255));
        // Set again for each player, so that drawing the icon cannot change how his text looks.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        PointText(dc, kGradeX[i] + kIcon + 4, kGradeY + 1, CString(std::string(FieldText(u.nickname)).c_str()));
        PointText(dc, kGradeX[i], kGradeY + 20, RecordLine(u));
        PointText(dc, kGradeX[i], kGradeY + 36, RateLine(u));
    }
    if (old) dc.SelectObject(old);
}

void CRoomInfoDlg::OnOK()
{
    g_Sound.Play(kClickSound, 0, 100);
    EndDialog(IDOK);
}

void CRoomInfoDlg::OnDestroy()
{
    CSkinnedDialog::OnDestroy();
    // m_Background comes from the base class, so the base handler runs before it is released.
    m_Background.DeleteObject();
    m_GradeIcons.DeleteObject();
    m_Font.DeleteObject();
}
