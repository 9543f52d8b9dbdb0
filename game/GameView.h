// The board view: the left 550 x 552 pixels of the game room. It owns the drawing page everything of the
// board is drawn on and the worker-thread timer that paces the whole room: every 50 ms the game
// advances and the board is drawn again (and painted where it changed). Its mouse goes to the field;
// its cursors and fonts serve the other windows of the client too (through g_pGameView).
#pragma once

#include "core/ThreadTimer.h"
#include "media/Page.h"
#include "media/ShownPage.h"
#include "platform/Platform.h"

// The tick the worker thread posts to the board view (wParam the timer id, lParam its time).
constexpr UINT WM_GAMEVIEW_TICK = WM_USER + 8000;

class CGameView : public CWnd {
public:
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 552;
    static constexpr int kTimerId = 10;
    static constexpr DWORD kTickMs = 50;
    static constexpr UINT kCursorFirst = 133;  // 133 the board's arrow, 134 the pointing hand, to 137
    static constexpr int kCursors = 5;

    CGameView();
    ~CGameView() override;

    // Created by the game room as the child "GameView" at (0, 0, 550, 552), control id 12345.
    BOOL CreateView(CWnd* parent, UINT id);
    // Clears the exit reservation, the coin animation and a lost connection's standstill; the main
    // window calls it whenever it shows the room.
    void ResetRoomFlags();
    // The board drawn onto the page as the paint draws it (board, stones, result animation, field,
    // event panel), without copying it anywhere.
    void DrawBoard();
    // The background kept apart (null while the drawing does not go over a kept one) and where the
    // last drawing went over it: everywhere else the page is the background.
    const xPage* KeptBackground() const { return m_DrawnOn != 0 ? &m_Background : nullptr; }
    const xDrawnRows& DrawnOverBackground() const { return m_OverBackground; }

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    xPage m_Page;
    CThreadTimer m_Timer;
    UINT_PTR m_WindowTimer = 0;  // a window timer that is never set
    HCURSOR m_Cursors[kCursors] = {};
    int m_PaintFlag = 0;
    CFont m_BoldFont;
    CFont m_NormalFont;
    int m_MouseDown = 0;
    int m_ExitReserved = 0;
    int m_CoinAnimOn = 0;
    DWORD m_CoinAnimStart = 0;
    int m_Standing = 0;  // the game connection is gone: the board ticks no more

    // Runs on the worker thread: posts the tick to the user window and does nothing else.
    static void TickCallback(HWND user, UINT msg, UINT_PTR id, DWORD time);

private:
    void PaintResultAnimation();
    void PaintEventPanel();

    // Whether the board's background is kept apart, matching the page, so that a drawing puts it back
    // only where the last one drew over it: so it is where it covers the whole page.
    bool BackgroundKept();
    void PutBackBackground();

    CShownPage m_Shown;
    CFreshPage m_Fresh;
    xPage m_Background;                    // the background alone
    const void* m_BackgroundOf = nullptr;  // the pixels of the cut it was drawn from
    bool m_BackgroundCovers = false;
    uint64_t m_DrawnOn = 0;  // the page pixels that m_OverBackground tells of (their m_PixelsMade)
    xDrawnRows m_OverBackground;      // where the last drawing went over the background
    xDrawnRows m_Unchecked;           // where the page may have changed since it was last compared
    // The times of the last drawing's animations, kept for the screen painted whole.
    DWORD m_ResultAniAt = 0, m_PeakTimeAt = 0, m_CoinAnimAt = 0;
};
