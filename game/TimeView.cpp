/*
 * Runs the move clock and draws numbers from digit sprites. A timer created with the window calls
 * Step, which sounds the warnings, updates the turn bar and invalidates the window; the paint then
 * draws the clock onto a page and presents it. Step and DrawClock both take the seconds from
 * g_Game and share the game dialog's turn bar.
 */
#include "game/TimeView.h"

#include <cstdio>

#include "core/Globals.h"
#include "game/Game.h"
#include "game/GameDlg.h"
#include "media/Sound.h"
#include "media/Sprite.h"

CTimeView::CTimeView() { g_pTimeView = this; }

CTimeView::~CTimeView()
{
    // The global is cleared only if it still points here, so a newer view's registration survives.
    if (g_pTimeView == this) g_pTimeView = nullptr;
}

BOOL CTimeView::Create(CWnd* parent, const RECT& rect, UINT id)
{
    // The page gets the window's size before the window exists, so it is ready for the first
    // paint.
    m_Page.Create(rect.right - rect.left, rect.bottom - rect.top, 16);
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

int CTimeView::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_TimerId = SetTimer(kTimerId, kTickMs);
    return 0;
}

void CTimeView::OnTimer(UINT_PTR id)
{
    Step();
    CWnd::OnTimer(id);
}

void CTimeView::Step()
{
    // Outside the own running turn a tick does nothing: no sound, no bar change, no repaint.
    if (g_ClientState != CS_ROOM || g_CurRoom.playing != 1 || !g_Game.m_Running || !g_Game.m_MyTurn) return;
    const int t = g_Game.m_RemainingSec;
    if (t == 11) g_Sound.Play(kSoundElevenLeft, 0, 100);
    if (t <= 5) g_Sound.Play(kSoundLastSeconds, 0, 100);
    // Step does not count down; it only lifts a negative value to 0. The sounds and bar use t,
    // read before that.
    if (t <= 0) g_Game.m_RemainingSec = 0;
    CMacProgressCtrl* bar = g_pGameDlg && g_pGameDlg->m_TurnBar.GetSafeHwnd() ? &g_pGameDlg->m_TurnBar : nullptr;
    if (bar) {
        if (t < 8) bar->SetColor(kLateColor);
        bar->SetPos(t);
    }
    Invalidate(FALSE);
}

void CTimeView::DrawClock()
{
    if (!m_Page.m_Bits) return;
    m_Page.FillRect(0, 0, m_Page.m_Width - 1, m_Page.m_Height - 1, 0x7FFF);
    // Cuts 0 to 10 are needed, ten digits and the colon, so a sheet with fewer leaves the page
    // blank.
    if (g_SprTime1.CutCount() <= 10) return;
    int value = CGame::kTurnSeconds;
    if (g_Game.m_MyTurn) {
        // An expired turn shows 0, never a sign the digits do not have.
        value = g_Game.m_RemainingSec % 60;
        if (value < 0) value = 0;
    } else if (g_pGameDlg && g_pGameDlg->m_TurnBar.GetSafeHwnd()) {
        // Outside the own turn, painting refills the bar and restores its normal colour, undoing
        // the late colour Step sets below 8 seconds.
        CMacProgressCtrl& bar = g_pGameDlg->m_TurnBar;
        bar.SetRange(0, CGame::kTurnSeconds);
        bar.SetColor(CGame::kTurnBarColor);
        bar.SetPos(CGame::kTurnSeconds);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%2d", value);
    int x = 0;
    for (int i = 0; i < 2 && text[i]; ++i) {
        const char c = text[i];
        // The padding space is drawn as a zero: 7 is formatted as " 7" and appears as 07.
        const int cut = c == ' ' ? 0 : c == ':' ? 10 : c - '0';
        const xCut* glyph = g_SprTime1.Cut(cut);
        if (!glyph) continue;
        m_Page.DrawCut(x, 0, glyph, 0, 31, 0);
        x += glyph->m_Width;
    }
}

void CTimeView::OnPaint()
{
    CPaintDC dc(this);
    DrawClock();
    if (m_Page.m_Bits) m_Page.PresentAt(dc.GetSafeHdc(), 0, 0, 1);
}

void CTimeView::OnClose()
{
    if (m_TimerId) KillTimer(m_TimerId);
    m_TimerId = 0;
    CWnd::OnClose();
}

int DigitCount(long long value)
{
    int n = 1;
    for (long long v = value < 0 ? -value : value; v >= 10; v /= 10) ++n;
    return n;
}

void DrawNumber(int x, int y, long long value, const xSprite* sprite, xPage* page, int baseCut)
{
    if (value < 0 || !sprite || !page) return;
    const int n = DigitCount(value);
    const xCut* base = sprite->Cut(baseCut);
    const int w = base ? base->m_Width : 0;
    if (n == 2) x -= w;
    if (value == 0) {
        page->DrawSpriteCut(x, y, sprite, baseCut, 0, 31, 0);
        return;
    }
    // Digits come off the right end: for 42, the 2 is drawn at x + w and then the 4 at x.
    for (int i = 0; i < n; ++i) {
        page->DrawSpriteCut(x + w * (n - 1 - i), y, sprite, baseCut + static_cast<int>(value % 10), 0, 31, 0);
        value /= 10;
    }
}
