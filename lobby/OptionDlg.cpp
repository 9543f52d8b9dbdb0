/*
 * Edits private copies of the user's options and hands them out only on OK. OnInitDialog reads the
 * copies from the main window and, in a room, lists the opponent for muting. Commands and list
 * clicks then change just the copies and their display. OnOK passes them to the sound, the
 * players, the lobby and the main window, which saves them; Cancel simply drops them.
 */
#include "lobby/OptionDlg.h"

#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/Game.h"
#include "game/Player.h"
#include "lobby/LobyDlg.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kClickSound = 16;
constexpr UINT kMuteIconsBitmap = 268;
constexpr int kIconSize = 15;
constexpr COLORREF kListBack = RGB(122, 146, 219);
constexpr COLORREF kListText = RGB(72, 72, 72);

void Click() { g_Sound.Play(kClickSound, 0, 100); }

}  // namespace

// The lobby is passed on only while it has a window; otherwise the last argument is null.
COptionDlg::COptionDlg(CWnd* parent)
    : CSkinnedDialog(IDD, parent, ".\\image\\option_back.bmp", Shape::FromTopLeft,
                     g_pLobyDlg && g_pLobyDlg->GetSafeHwnd() ? g_pLobyDlg : nullptr)
{
}

void COptionDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, m_CancelBtn);
    DDX_Control(dx, IDOK, m_OkBtn);
    DDX_Control(dx, IDC_EFFECTS, m_EffectsBox);
    DDX_Control(dx, IDC_MUSIC, m_MusicBox);
    DDX_Control(dx, IDC_WINDOW, m_WindowRadio);
    DDX_Control(dx, IDC_FULL, m_FullRadio);
    DDX_Control(dx, IDC_NO_WHISPER, m_WhisperBox);
    DDX_Control(dx, IDC_NO_INVITE, m_InviteBox);
}

BOOL COptionDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    m_CancelBtn.SetStripBitmapAt(148, 284, ".\\Image\\Alert_Cancel.bmp", 4, nullptr);
    m_OkBtn.SetStripBitmapAt(48, 284, ".\\Image\\Alert_OK.bmp", 4, nullptr);
    // Without a main window the fields keep their initial values. SetupControls takes any nonzero
    // screen mode, the initial -1 included, as full screen.
    if (g_pClientDlg) {
        m_EffectsOff = g_pClientDlg->m_OffSndFX;
        m_MusicOff = g_pClientDlg->m_OffMusic;
        m_ScreenMode = g_pClientDlg->m_ScreenMode;
        m_NoInvite = g_pClientDlg->m_NoInvit;
        m_NoWhisper = g_pClientDlg->m_NoWhisper;
    }
    // The boxes are ticked from the fields just loaded, so this call has to follow the copying.
    SetupControls();
    m_MuteRows.clear();
    if (g_ClientState == CS_ROOM) FillMuteList();
    return TRUE;
}

void COptionDlg::SetupControls()
{
    m_MuteIcons.LoadFromResource(kMuteIconsBitmap);
    m_EffectsBox.Init(35, 65, ".\\Image\\Option\\Sound_Off.bmp", nullptr, this, 0);
    m_MusicBox.Init(170, 65, ".\\Image\\Option\\BackSound_Off.bmp", nullptr, this, 0);
    m_WindowRadio.Init(35, 115, ".\\Image\\Option\\Screen_Window.bmp", nullptr, this);
    m_FullRadio.Init(170, 115, ".\\Image\\Option\\Screen_Full.bmp", nullptr, this);
    m_WindowRadio.AddToGroup(&m_FullRadio);
    m_WhisperBox.Init(170, 165, ".\\Image\\Option\\Whisper.bmp", nullptr, this, 0);
    m_InviteBox.Init(35, 165, ".\\Image\\Option\\Invite.bmp", nullptr, this, 0);
    CreateSkinFont(m_Font, FW_NORMAL);
    // Through the radios' own clicks, so the mode is set again by their commands.
    if (m_ScreenMode != 0)
        m_FullRadio.OnClicked();
    else
        m_WindowRadio.OnClicked();
    if (m_EffectsOff == 1) m_EffectsBox.SetCheck(1);
    if (m_MusicOff == 1) m_MusicBox.SetCheck(1);
    if (m_NoInvite == 1) m_InviteBox.SetCheck(1);
    if (m_NoWhisper == 1) m_WhisperBox.SetCheck(1);
}

void COptionDlg::FillMuteList()
{
    // The bounds admit seat 1 alone, so the list never has more than one row.
    for (int seat = 1; seat < 2; ++seat) {
        const UserInfo& info = g_Players[seat].m_Info;
        const std::string nick(FieldText(info.nickname));
        // An empty nickname gives no row, which leaves the list blank.
        if (nick.empty()) continue;
        // The row owns copies of both texts, so it stays valid if the seat's data changes while
        // the dialog is open.
        m_MuteRows.push_back(MuteRow{nick, std::string(FieldText(info.userId)), g_Players[seat].m_ChatMuted ? 1 : 0});
    }
}

BOOL COptionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_EFFECTS:
        // The field decides and the box is set from it, so the two cannot drift apart. The
        // negation also keeps the value at 0 or 1.
        m_EffectsOff = !m_EffectsOff;
        m_EffectsBox.SetCheck(m_EffectsOff);
        return TRUE;
    case IDC_MUSIC:
        m_MusicOff = !m_MusicOff;
        m_MusicBox.SetCheck(m_MusicOff);
        return TRUE;
    case IDC_NO_INVITE:
        m_NoInvite = !m_NoInvite;
        m_InviteBox.SetCheck(m_NoInvite);
        return TRUE;
    case IDC_NO_WHISPER:
        m_NoWhisper = !m_NoWhisper;
        m_WhisperBox.SetCheck(m_NoWhisper);
        return TRUE;
    // The radios only record the choice; nothing here switches the display.
    case IDC_WINDOW: m_ScreenMode = 0; return TRUE;
    case IDC_FULL: m_ScreenMode = 1; return TRUE;
    default: return CSkinnedDialog::OnCommand(wParam, lParam);
    }
}

CRect COptionDlg::RowRect(int row) const
{
    // Row 0 spans y 217 to 233 and row 2 ends at 265. Row 3 would end at 281, past the list's
    // bottom of 280, so three rows fit.
    const int top = kListTop + 2 + row * kRowHeight;
    return CRect(kListLeft + 2, top, kListRight - 2, top + kRowHeight);
}

int COptionDlg::RowAt(CPoint point) const
{
    for (size_t i = 0; i < m_MuteRows.size(); ++i) {
        const CRect r = RowRect(static_cast<int>(i));
        // Drawing stops at the same limit, so a row that is not shown cannot be clicked.
        if (r.bottom > kListBottom) break;
        // PtInRect leaves out the bottom edge, so y 233 belongs to row 1 and not to row 0 as well.
        if (r.PtInRect(point)) return static_cast<int>(i);
    }
    return -1;
}

void COptionDlg::ClickMuteList(CPoint point)
{
    const int row = RowAt(point);
    if (row < 0) return;
    // Flips between 0 and 1 in the row only; the player's own flag waits for OK.
    m_MuteRows[static_cast<size_t>(row)].muted ^= 1;
    // Only the clicked row is redrawn, and DrawSkinContents picks its icon from the new value.
    CRect r = RowRect(row);
    InvalidateRect(&r, FALSE);
}

void COptionDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // A click anywhere in the list area ends here, even on an empty part; the base class sees only
    // clicks outside it.
    if (CRect(kListLeft, kListTop, kListRight, kListBottom).PtInRect(point)) {
        ClickMuteList(point);
        return;
    }
    CSkinnedDialog::OnLButtonDown(flags, point);
}

void COptionDlg::DrawSkinContents(CDC& dc)
{
    CRect list(kListLeft, kListTop, kListRight, kListBottom);
    dc.FillSolidRect(&list, kListBack);
    CGdiObject* old = m_Font.GetSafeHandle() ? dc.SelectObject(&m_Font) : nullptr;
    dc.SetTextColor(kListText);
    dc.SetBkMode(TRANSPARENT);
    for (size_t i = 0; i < m_MuteRows.size(); ++i) {
        const CRect r = RowRect(static_cast<int>(i));
        if (r.bottom > kListBottom) break;
        // Integer division makes this offset (16 - 15) / 2 = 0, so the icon sits at the row's top;
        // it would move only with a larger row height.
        const int iconY = r.top + (kRowHeight - kIconSize) / 2;
        // The bitmap holds the two icons side by side: source x 0 for chat heard, 15 for chat
        // ignored. White is left transparent.
        m_MuteIcons.DrawTransparent(dc.GetSafeHdc(), r.left + 1, iconY, kIconSize, kIconSize,
                                    m_MuteRows[i].muted ? kIconSize : 0, 0, RGB(255, 255, 255));
        const MuteRow& row = m_MuteRows[i];
        FontSubTextOut(dc.GetSafeHdc(), r.left + kIconSize + 5, r.top + 2, row.nickname.c_str(),
                       static_cast<int>(row.nickname.size()));
    }
    if (old) dc.SelectObject(old);
}

void COptionDlg::OnOK()
{
    // The fields say "off" while the setters take "on", hence the negation. An unchanged setting
    // makes no call.
    if (g_Sound.m_EffectsOff != m_EffectsOff) g_Sound.SetEffects(!m_EffectsOff);
    if (g_Sound.m_MusicOff != m_MusicOff) {
        g_Sound.SetMusic(!m_MusicOff);
        // The sound object's flag is read again after the call, so the game's music restarts only
        // if music is now on and player 0 is in a game.
        if (!g_Sound.m_MusicOff && g_Players[0].m_InGame == 1) g_Game.RestartMusic();
    }
    if (g_ClientState == CS_ROOM) {
        for (const MuteRow& row : m_MuteRows) {
            // The seat is looked up again by id, because the players may have changed while the
            // dialog was open. A negative slot means the mark is dropped instead of landing on
            // someone else.
            const int slot = g_Game.SlotOfId(row.id.c_str());
            if (slot >= 0) g_Players[slot].m_ChatMuted = row.muted != 0 ? 1 : 0;
        }
    }
    // The lobby keeps the refusals in force: its flags and boxes follow, and the server hears of a
    // whisper refusal that changed.
    if (g_pLobyDlg) {
        g_pLobyDlg->SetNoInvite(m_NoInvite);
        g_pLobyDlg->SetNoWhisper(m_NoWhisper);
    }
    if (g_pClientDlg) {
        // SaveUserOptions is given just the user id, so the main window's fields must hold the new
        // values before it is called.
        g_pClientDlg->m_OffSndFX = m_EffectsOff;
        g_pClientDlg->m_OffMusic = m_MusicOff;
        g_pClientDlg->m_ScreenMode = m_ScreenMode;
        g_pClientDlg->m_NoInvit = m_NoInvite;
        g_pClientDlg->m_NoWhisper = m_NoWhisper;
        g_pClientDlg->SaveUserOptions(g_UserId.c_str());
    }
    Click();
    EndDialog(IDOK);
}

void COptionDlg::OnCancel()
{
    Click();
    EndDialog(IDCANCEL);
}

void COptionDlg::OnDestroy()
{
    CSkinnedDialog::OnDestroy();
    // The background is inherited from the skinned base but released here, together with the
    // dialog's own bitmap and font.
    m_Background.DeleteObject();
    m_MuteIcons.DeleteObject();
    m_Font.DeleteObject();
}

INT_PTR RunOptionDialog()
{
    Click();
    COptionDlg dlg(g_pClientDlg);
    // DoModal returns only after the dialog has closed, so a local object lives long enough.
    return dlg.DoModal();
}
