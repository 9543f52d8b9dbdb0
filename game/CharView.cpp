#include "game/CharView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Globals.h"
#include "core/Grade.h"
#include "game/Game.h"
#include "game/GameView.h"
#include "game/Player.h"
#include "lobby/ProfileDlg.h"
#include "media/Sprite.h"
#include "modules/FigureView/FigureView.h"
#include "service/FontSubstManager.h"

namespace {

constexpr COLORREF kNickShadow = RGB(0, 0, 30);
constexpr COLORREF kNickLight = RGB(230, 255, 255);
constexpr COLORREF kScoreText = RGB(250, 200, 200);

// The background cuts of the game room's panel: the player to move shows cut 7.
constexpr int kCutToMove = 7;
constexpr int kCutWaiting = 8;

}  // namespace

CCharView::~CCharView()
{
    DeleteHover();
    m_Avatar.Destroy();
}

BOOL CCharView::Create(CWnd* parent, const RECT& rect, int mode, UINT id)
{
    m_Page.Create(rect.right - rect.left, rect.bottom - rect.top, 16);
    m_Mode = mode;
    if (!CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
    ShowWindow(SW_SHOW);
    SetTimer(kRepaintTimer, kRepaintMs);
    // Its ticks change nothing but the panel's own picture.
    platform::SetQuietTimers(m_hWnd, true);
    return TRUE;
}

void CCharView::SetInfo(const game::UserInfo& info)
{
    std::memcpy(&m_User, &info, sizeof m_User);
    m_Avatar.SetAvatar(m_User.avatar);
    // Each panel starts its animation at a point of its own; not when a paint of the screen painted
    // whole calls this (the lobby's paint does), which is to show the same state and move nothing.
    if (!platform::PaintingScreenWhole()) m_Avatar.SetAvatarAnimationTime(std::rand());
}

void CCharView::DrawAvatar(int x, int y)
{
    m_Avatar.DrawAvatarToMemory(x, y, m_Page.m_Width, m_Page.m_Height, m_Page.m_Bits, m_Page.m_Pitch, 0,
                                FIGUREVIEW_FORMAT_555);
}

void CCharView::Clear()
{
    m_Spare = 0;
    std::memset(&m_User, 0, sizeof m_User);
}

void CCharView::DeleteHover()
{
    delete m_Hover;
    m_Hover = nullptr;
}

bool CCharView::PanelUnderCursor() const
{
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    const HWND under = ::WindowFromPoint(cursor);
    return under == m_hWnd || (under && under == m_RollOver.GetSafeHwnd());
}

void CCharView::OnTimer(UINT_PTR id)
{
    // A panel that is not shown paints no more: its roll-over goes with it.
    if (m_RollOver.IsShown() && !IsWindowVisible()) m_RollOver.Hide();
    // A shown panel is drawn on every tick; where it came out different it is painted again.
    if (IsWindowVisible()) {
        DrawPanel();
        m_Fresh.Drawn();
        m_Shown.InvalidateIfChanged(*this, m_Page);
    }
    CWnd::OnTimer(id);
}

BOOL CCharView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    const bool hand = m_Mode == MODE_LOBBY || m_Mode == MODE_CHOICE || (m_Mode == MODE_GAME_ROOM && HasUser());
    if (hand && g_pGameView) {
        ::SetCursor(g_pGameView->m_Cursors[0]);
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CCharView::OnLButtonUp(UINT flags, CPoint point)
{
    // The lobby's own panel and a room's player panel open the profile card of their user.
    if (m_Mode == MODE_LOBBY) ShowProfileCard(g_Players[0].m_Info, 0);
    else if (m_Mode == MODE_GAME_ROOM && HasUser()) ShowProfileCard(m_User, 0);
    if (m_Mode == MODE_CHOICE)
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()),
                                                            reinterpret_cast<LPARAM>(m_hWnd));
    CWnd::OnLButtonUp(flags, point);
}

void CCharView::OnPaint()
{
    CPaintDC dc(this);
    if (!m_Page.m_Bits) return;
    if (!m_Fresh.TakeFresh()) DrawPanel();
    m_Page.PresentAt(dc.GetSafeHdc(), 0, 0, 1);
    m_Shown.Painted(*this, m_Page);
}

void CCharView::DrawPanel()
{
    if (!m_Page.m_Bits) return;
    switch (m_Mode) {
    case MODE_LOBBY:
    case MODE_PROFILE:
        m_Page.FillRect(0, 0, m_Page.m_Width - 1, m_Page.m_Height - 1, 0x7FFF);
        DrawAvatar(0, 0);
        break;
    case MODE_PLAIN: m_Page.DrawSpriteCut(0, 0, &g_SprCharBack, 10, 0, 31, 0); break;
    case MODE_CHOICE: m_Page.DrawSpriteCut(0, 0, &g_SprCharBack, m_Selected ? 1 : 0, 0, 31, 0); break;
    case MODE_ROOM_CARD:
        m_Page.DrawSpriteCut(0, 0, &g_SprCharBack, 9, 0, 31, 0);
        if (HasUser()) DrawAvatar(0, 0);
        break;
    case MODE_SEATS:
        if (g_Players[0].m_InGame == 0) {
            m_Page.DrawSpriteCut(0, 0, &g_SprCharBack, 1, 0, 31, 0);
            DrawAvatar(0, 0);
        } else if (g_Players[1].m_InGame == 0) {
            m_Page.DrawSpriteCut(30, 15, &g_SprCharBack, 1, 0, 31, 0);
            DrawAvatar(30, 15);
        }
        break;
    case MODE_GAME_ROOM: {
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        const HGDIOBJ old = mem.SelectObject(m_Page.m_Dib);
        DrawGameRoomPanel(mem);
        mem.SelectObject(old);
        break;
    }
    default: break;
    }
}

void CCharView::DrawGameRoomPanel(CDC& dc)
{
    const int s = g_Game.SlotOfId(m_User.userId);
    if (g_CurRoom.playing == 1) {
        // A decided game has nobody to move.
        const bool toMove = !g_Game.m_Decided && (s == 0 ? g_Game.m_MyTurn != 0 : g_Game.m_MyTurn == 0);
        m_Page.DrawSpriteCut(0, 0, &g_SprCharBack, toMove ? kCutToMove : kCutWaiting, 0, 31, 0);
        const int mine = g_Game.m_Board.m_MyColor;
        const int colour = s == 0 ? mine : CBoard::kBlack + CBoard::kWhite - mine;
        m_Page.DrawSpriteCut(80, 165, &g_SprStone, colour == CBoard::kBlack ? 3 : 4, 0, 31, 0);
    } else {
        m_Page.DrawSpriteCut(0, 0, &g_SprCharBack, kCutWaiting, 0, 31, 0);
    }
    // An empty seat's panel is its background alone.
    if (!HasUser()) {
        m_RollOver.Hide();
        return;
    }

    DrawAvatar(13, 3);
    const std::string nick(FieldText(m_User.nickname));
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = nullptr;
    if (g_pGameView && g_pGameView->m_BoldFont.GetSafeHandle())
        oldFont = dc.SelectObject(g_pGameView->m_BoldFont.GetSafeHandle());
    RECT shortened = kNicknameBox, full = kNicknameBox;
    dc.DrawText(nick.c_str(), -1, &shortened, DT_CALCRECT | DT_END_ELLIPSIS);
    dc.DrawText(nick.c_str(), -1, &full, DT_CALCRECT);
    const bool cut = shortened.right != full.right || shortened.bottom != full.bottom;

    if (!m_Hover) m_Hover = new WaitProcess(kHoverDelayMs);
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const RECT& box = kNicknameBox;
    // The pointer rests on this panel's name, not on a box that lies over it.
    const bool inside = cursor.x >= box.left && cursor.x < box.right && cursor.y >= box.top && cursor.y < box.bottom &&
                        PanelUnderCursor();
    const bool hover = cut && inside && m_Hover->Elapsed();
    if (!cut || !inside) DeleteHover();

    if (!hover) {
        m_RollOver.Hide();
        RECT r = kNicknameBox;
        dc.SetTextColor(kNickShadow);
        dc.DrawText(nick.c_str(), -1, &r, DT_END_ELLIPSIS);
        RECT up{r.left - 1, r.top - 1, r.right - 1, r.bottom - 1};
        dc.SetTextColor(kNickLight);
        dc.DrawText(nick.c_str(), -1, &up, DT_END_ELLIPSIS);
        m_Page.DrawSpriteCut(0, 140, &g_SprLevel, CalcGrade(m_User.points, m_User.wins, m_User.losses, m_User.draws), 0,
                             31, 0);
    } else {
        // The name in the roll-over's box, which reaches past the panel: it lies over the screen, on top
        // of the room, at x 660 where it would pass the screen's right edge; the box holds 140 pixels of
        // the name, written from its left edge, and a longer one ends in an ellipsis.
        const xCut* level = g_SprLevel.Cut(0);
        POINT at{full.left - (level ? level->m_Width : 0) - 8, full.top + 1 - CRollOverWnd::kTextTop};
        ClientToScreen(&at);
        m_RollOver.ShowAt(this, at, nick, g_pGameView ? static_cast<HFONT>(g_pGameView->m_BoldFont.GetSafeHandle()) : nullptr,
                          CRollOverWnd::Fit::Cut);
    }

    if (g_pGameView && g_pGameView->m_NormalFont.GetSafeHandle()) dc.SelectObject(g_pGameView->m_NormalFont.GetSafeHandle());
    dc.SetTextColor(kScoreText);
    char line[64];
    std::snprintf(line, sizeof line, "승점: %d", m_User.points);
    FontSubTextOut(dc.GetSafeHdc(), 0, 157, line, -1);
    std::snprintf(line, sizeof line, "승률: %4.1f%%", CalcWinRate(m_User.wins, m_User.losses, m_User.draws));
    FontSubTextOut(dc.GetSafeHdc(), 0, 172, line, -1);
    if (oldFont) dc.SelectObject(oldFont);

    if (s >= 0 && game::IdEquals(g_CurRoom.ownerId, g_Players[s].m_Info.userId))
        m_Page.DrawSpriteCut(0, 0, &g_SprEtc, 1, 0, 31, 0);
}
