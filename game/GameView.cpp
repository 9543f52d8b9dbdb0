#include "game/GameView.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Globals.h"
#include "game/Field.h"
#include "game/Game.h"
#include "game/GameDlg.h"
#include "game/GameHost.h"
#include "game/Player.h"
#include "game/TimeView.h"
#include "media/Sprite.h"
#include "platform/windows/WholeRepaint.h"

namespace {

constexpr const char* kFontFace = "굴림";

}  // namespace

CGameView::CGameView() { g_pGameView = this; }

CGameView::~CGameView()
{
    m_Timer.Stop();
    if (g_pGameView == this) g_pGameView = nullptr;
    if (g_Game.m_Page == &m_Page) g_Game.SetPage(nullptr);
}

BOOL CGameView::CreateView(CWnd* parent, UINT id)
{
    const RECT r{0, 0, kWidth, kHeight};
    return Create(nullptr, "GameView", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r, parent, id);
}

int CGameView::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    for (int i = 0; i < kCursors; ++i)
        m_Cursors[i] = LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kCursorFirst + static_cast<UINT>(i)));
    if (!m_BoldFont.GetSafeHandle())
        m_BoldFont.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 32, kFontFace);
    if (!m_NormalFont.GetSafeHandle())
        m_NormalFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 32, kFontFace);
    m_Page.Create(kWidth, kHeight, 16);
    for (int i = 0; i < 6; ++i) g_Players[i].m_Slot = i;
    g_Game.SetPage(&m_Page);
    // Its ticks change the room's game alone (outside the room, nothing): the windows that show the
    // game draw on every tick of their own, and the lists that draw after changes are not shown then.
    platform::NameQuietMessage(WM_GAMEVIEW_TICK);
    // The worker gets this window's handle, so it never needs to read a pointer of this thread.
    m_Timer.Start(m_hWnd, kTimerId, kTickMs, TickCallback);
    return 0;
}

void CGameView::TickCallback(HWND user, UINT, UINT_PTR id, DWORD time)
{
    if (id == static_cast<UINT_PTR>(kTimerId)) ::PostMessage(user, WM_GAMEVIEW_TICK, id, static_cast<LPARAM>(time));
}

void CGameView::ResetRoomFlags()
{
    m_ExitReserved = 0;
    m_CoinAnimOn = 0;
    m_CoinAnimStart = 0;
    m_Standing = 0;
}

LRESULT CGameView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int x = static_cast<int16_t>(LOWORD(lParam));
    const int y = static_cast<int16_t>(HIWORD(lParam));
    switch (message) {
    case WM_GAMEVIEW_TICK:
        if (g_ClientState == CS_ROOM && !m_Standing) {
            g_Game.Tick();
            // A shown board is drawn once a tick, as always; where it came out different it is
            // painted again, and that paint copies this drawing.
            if (IsWindowVisible()) {
                DrawBoard();
                m_Fresh.Drawn();
                m_Shown.InvalidateIfChanged(*this, m_Page, &m_Unchecked);
                m_Unchecked.Clear(m_Page.m_Height);
            }
        }
        return 0;
    case WM_MOUSEMOVE:
        ::SetCursor(m_Cursors[0]);
        g_Game.OnMouseMove(x, y);
        return 1;
    case WM_SETCURSOR:
    case WM_LBUTTONDBLCLK: return 1;
    case WM_LBUTTONDOWN:
        SetFocus();
        SetCapture();
        m_MouseDown = 1;
        g_Game.OnLButtonDown(x, y);
        return 1;
    case WM_LBUTTONUP:
        ::ReleaseCapture();
        m_MouseDown = 0;
        if (g_pGameDlg) g_pGameDlg->FocusChatInput();
        g_Game.OnLButtonUp(x, y);
        return 1;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CGameView::DrawBoard()
{
    // Everything is drawn over the background. Where the background is kept apart, it is put back
    // only where the last drawing went, which leaves the same page as drawing it whole (the screen
    // painted whole draws it whole), and where this drawing goes is noted for the next one and for the
    // comparison with what is shown.
    const bool kept = BackgroundKept();
    if (kept && m_DrawnOn == m_Page.m_PixelsMade && !platform::PaintingScreenWhole()) {
        PutBackBackground();
        m_Unchecked.Add(m_OverBackground);
    } else {
        m_Page.DrawSpriteCut(0, 0, &g_SprGameBack, 0, 0, 31, 0);
        m_Unchecked.all = true;
    }
    m_OverBackground.Clear(m_Page.m_Height);
    m_Page.TrackDrawn(&m_OverBackground);
    for (int x = 0; x < CBoard::kSide; ++x)
        for (int y = 0; y < CBoard::kSide; ++y)
            if (const int v = g_Game.m_Board.Cell(x, y)) g_Game.DrawStone(x, y, v);
    if (g_Field.m_State == game::FIELD_RESULT) PaintResultAnimation();
    if (m_Page.m_Dib) {
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        const HGDIOBJ old = mem.SelectObject(m_Page.m_Dib);
        g_Field.Paint(&m_Page, &mem);
        // The field's texts go through the DC, beside the page's own draws.
        RECT text;
        if (::GetBoundsRect(mem.GetSafeHdc(), &text, DCB_RESET) == DCB_SET)
            m_OverBackground.Add(text.left - 1, text.top - 1, text.right + 1, text.bottom + 1);
        mem.SelectObject(old);
    }
    if (g_EventActive) {
        if (g_EventCoinOn)
            m_Page.DrawScene(237, 519, &g_SprPeakTime, 0, platform::TakeOrKept(m_PeakTimeAt, [] { return timeGetTime(); }), 1, 0,
                             31, 0);
        PaintEventPanel();
    }
    m_Page.TrackDrawn(nullptr);
    m_Unchecked.Add(m_OverBackground);
    m_DrawnOn = kept ? m_Page.m_PixelsMade : 0;
}

bool CGameView::BackgroundKept()
{
    const xCut* cut = g_SprGameBack.Cut(0);
    if (!cut || !cut->m_Pixels || !m_Page.m_Bits || m_Page.m_Bpp != 16 || m_Page.m_ClipOn) return false;
    if (m_BackgroundOf == cut->m_Pixels && m_Background.m_Bits && m_Background.m_Width == m_Page.m_Width &&
        m_Background.m_Height == m_Page.m_Height && m_Background.m_Pitch == m_Page.m_Pitch)
        return m_BackgroundCovers;
    m_BackgroundOf = cut->m_Pixels;
    m_BackgroundCovers = false;
    m_DrawnOn = 0;
    if (!m_Background.Create(m_Page.m_Width, m_Page.m_Height, 16) || m_Background.m_Pitch != m_Page.m_Pitch) return false;
    // Drawn over black and over white: where both come out the same, no pixel of the page shows
    // through the background.
    const size_t bytes = static_cast<size_t>(m_Background.m_Pitch) * static_cast<size_t>(m_Background.m_Height);
    auto* bits = static_cast<unsigned char*>(m_Background.m_Bits);
    std::memset(bits, 0, bytes);
    m_Background.DrawSpriteCut(0, 0, &g_SprGameBack, 0, 0, 31, 0);
    const std::vector<unsigned char> overBlack(bits, bits + bytes);
    std::fill(m_Background.Pixels(), m_Background.Pixels() + bytes / 2, static_cast<WORD>(0x7FFF));
    m_Background.DrawSpriteCut(0, 0, &g_SprGameBack, 0, 0, 31, 0);
    m_BackgroundCovers = std::memcmp(overBlack.data(), bits, bytes) == 0;
    return m_BackgroundCovers;
}

void CGameView::PutBackBackground()
{
    const auto* from = static_cast<const unsigned char*>(m_Background.m_Bits);
    auto* to = static_cast<unsigned char*>(m_Page.m_Bits);
    const size_t pitch = static_cast<size_t>(m_Page.m_Pitch);
    const xDrawnRows& over = m_OverBackground;
    if (over.all || over.Rows() != m_Page.m_Height) {
        std::memcpy(to, from, pitch * static_cast<size_t>(m_Page.m_Height));
        return;
    }
    for (int y = 0; y < m_Page.m_Height; ++y) {
        const int l = std::max(over.left[static_cast<size_t>(y)], 0), r = std::min(over.right[static_cast<size_t>(y)], m_Page.m_Width);
        if (l >= r) continue;
        const size_t at = static_cast<size_t>(y) * pitch + static_cast<size_t>(l) * 2;
        std::memcpy(to + at, from + at, static_cast<size_t>(r - l) * 2);
    }
}

void CGameView::OnPaint()
{
    CPaintDC dc(this);
    if (g_ClientState != CS_ROOM || !m_Page.m_Dib) return;
    if (!m_Fresh.TakeFresh()) DrawBoard();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    const HGDIOBJ old = mem.SelectObject(m_Page.m_Dib);
    dc.BitBlt(0, 0, kWidth, kHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    m_Shown.Painted(*this, m_Page);
    m_PaintFlag = 0;
}

// The premium result animation of a PC-room player: a win, or a loss or draw, by the kind of room.
void CGameView::PaintResultAnimation()
{
    const int kind = g_Players[0].m_Info.premium;
    if (kind != 19 && kind != 20) return;
    const DWORD t = platform::TakeOrKept(m_ResultAniAt, [] { return GetTickCount() - g_Field.m_ResultTick; });
    if (g_Field.m_Outcome == game::OUTCOME_WIN)
        m_Page.DrawAni(380, 380, &g_SprPC, kind == 19 ? 1 : 0, t, 1, 0, 31, 0);
    else if (g_Field.m_Outcome == game::OUTCOME_LOSS || g_Field.m_Outcome == game::OUTCOME_DRAW)
        m_Page.DrawAni(410, 410, &g_SprPC, kind == 19 ? 3 : 2, t, 1, 0, 31, 0);
}

// The event's panel at the foot of the board: the counter's bar, the points so far, the coin's scene.
void CGameView::PaintEventPanel()
{
    constexpr int kBarX = 125, kBarY = 523, kDigitsY = 528;
    const xCut* bar = g_SprEventCoin.Cut(43);
    const int w = bar ? bar->m_Width : 0, h = bar ? bar->m_Height : 0;
    const int32_t* counts = g_Players[0].m_Info.eventCount;
    m_Page.DrawSpriteCut(29, 514, &g_SprEventCoin, 42, BLIT_ALPHA_PLANE, 31, 0);
    const long long filled = static_cast<long long>(counts[0]) * (w / 10);
    const int right = static_cast<int>(filled < 0 ? 0 : filled > kWidth ? kWidth : filled);
    m_Page.SetClip(kBarX, kBarY, kBarX + right, kBarY + h);
    m_Page.DrawSpriteCut(kBarX, kBarY, &g_SprEventCoin, 43, BLIT_CLIP, 31, 0);
    // Added in 64 bits: two counters of the server's cannot overflow the sum.
    const long long total = static_cast<long long>(counts[1]) + counts[2];
    int n = DigitCount(total);
    const xCut* digit = g_SprEventCoin.Cut(45);
    int x = w / 2 + kBarX - (digit ? digit->m_Width : 0) / 2 * n;
    DrawNumber(x, kDigitsY, total, &g_SprEventCoin, &m_Page, 45);
    if (n == 2) n = 1;
    x += 9 * n;
    m_Page.DrawSpriteCut(x, kDigitsY, &g_SprEventCoin, 55, 0, 31, 0);
    if (m_CoinAnimOn)
        m_Page.DrawScene(kBarX, 493, &g_SprEventCoin, 1,
                         platform::TakeOrKept(m_CoinAnimAt, [this] { return GetTickCount() - m_CoinAnimStart; }), 0, 0, 31, 0);
}

void CGameView::OnDestroy()
{
    CWnd::OnDestroy();
    if (m_WindowTimer) KillTimer(m_WindowTimer);
    m_Timer.Stop();
    m_BoldFont.DeleteObject();
    m_NormalFont.DeleteObject();
}
