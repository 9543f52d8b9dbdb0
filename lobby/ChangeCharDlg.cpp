/*
 * Lets the user pick a character from three panels and page through the choices. A panel reports a
 * click as a command whose id gives its index; the handler then copies that panel's character into
 * m_Chosen and marks the panel. The dialog only records the choice and ends with OK or Cancel,
 * without changing the player's record.
 */
#include "lobby/ChangeCharDlg.h"

#include "game/Player.h"
#include "media/Sound.h"

namespace {

constexpr int kClickSound = 16;
constexpr int kPageSound = 11;
constexpr POINT kPanelAt[3] = {{23, 52}, {140, 52}, {257, 52}};
constexpr int kPanelW = 100, kPanelH = 129;

}  // namespace

void CChangeCharDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NEXT, m_NextBtn);
    DDX_Control(dx, IDCANCEL, m_CancelBtn);
    DDX_Control(dx, IDOK, m_OkBtn);
    DDX_Control(dx, IDC_PREV, m_PrevBtn);
}

BOOL CChangeCharDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    m_PrevBtn.SetBitmaps(184, 185, 186, 0, nullptr);
    m_NextBtn.SetBitmaps(188, 189, 190, 0, nullptr);
    m_OkBtn.SetBitmaps(192, 193, 194, 0, nullptr);
    m_CancelBtn.SetBitmaps(195, 196, 197, 0, nullptr);
    const UserInfo& own = g_Players[0].m_Info;
    // Starting from the own character means that OK without a pick keeps the present one.
    m_Chosen = own.character;
    m_Sex = own.sex;
    m_Page = 0;
    // Panel ids run on from IDC_PANEL_FIRST, which OnCommand relies on. The first panel covers x
    // 23 to 123 and y 52 to 181.
    for (int i = 0; i < 3; ++i)
        m_Panels[i].Create(this, CRect(kPanelAt[i].x, kPanelAt[i].y, kPanelAt[i].x + kPanelW, kPanelAt[i].y + kPanelH),
                           CCharView::MODE_CHOICE, static_cast<UINT>(IDC_PANEL_FIRST + i));
    return TRUE;
}

void CChangeCharDlg::ClearMarks()
{
    for (CCharView& p : m_Panels) p.m_Selected = 0;
}

void CChangeCharDlg::OnPrevPage()
{
    g_Sound.Play(kPageSound, 0, 100);
    if (m_Page > 0) --m_Page;
    // The marks belong to the page being left. Only they are cleared; m_Chosen keeps the last
    // pick.
    ClearMarks();
    Invalidate(FALSE);
}

void CChangeCharDlg::OnNextPage()
{
    g_Sound.Play(kPageSound, 0, 100);
    if (m_Page < LastPage()) ++m_Page;
    ClearMarks();
    Invalidate(FALSE);
}

BOOL CChangeCharDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_PREV) {
        OnPrevPage();
        return TRUE;
    }
    if (id == IDC_NEXT) {
        OnNextPage();
        return TRUE;
    }
    if (id >= IDC_PANEL_FIRST && id <= IDC_PANEL_LAST) {
        // The old mark goes before the new one is set, so one panel at a time is selected.
        ClearMarks();
        g_Sound.Play(kClickSound, 0, 100);
        CCharView& panel = m_Panels[id - IDC_PANEL_FIRST];
        m_Chosen = panel.m_User.character;
        panel.m_Selected = 1;
        Invalidate(FALSE);
        // Each panel is repainted, so the one that lost its mark is redrawn too.
        for (CCharView& p : m_Panels) p.Invalidate(FALSE);
        return TRUE;
    }
    return CSkinnedDialog::OnCommand(wParam, lParam);
}

void CChangeCharDlg::OnOK()
{
    g_Sound.Play(kClickSound, 0, 100);
    EndDialog(IDOK);
}

void CChangeCharDlg::OnCancel()
{
    g_Sound.Play(kClickSound, 0, 100);
    EndDialog(IDCANCEL);
}
