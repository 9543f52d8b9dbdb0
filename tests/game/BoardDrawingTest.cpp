// The board drawn on every tick over what the last tick drew: the background is put back only where
// that drawing went, so the page stays the background everywhere else, and after every tick the
// screen shows the page, through the waiting room's animation, a switch of the display, a game's
// start, its moves, the last seconds' warning and the result.
#include "tests/game/RoomFixture.h"

namespace roomtest {
namespace {

uint32_t Widened(WORD p)
{
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

class BoardDrawingTest : public RoomTest {
protected:
    void TicksChecked(int n, const char* when)
    {
        for (int i = 0; i < n; ++i) {
            Ticks(1);
            Check(when, i);
            if (HasFatalFailure()) return;
        }
    }

    void Check(const char* when, int tick)
    {
        SCOPED_TRACE(std::string(when) + ", tick " + std::to_string(tick));
        const CGameView& view = m_dlg->m_GameView;
        const xPage* back = view.KeptBackground();
        ASSERT_NE(back, nullptr) << "the background is not kept: the board is drawn whole";
        const xDrawnRows& over = view.DrawnOverBackground();
        ASSERT_FALSE(over.all);
        const xPage& page = view.m_Page;
        ASSERT_EQ(over.Rows(), page.m_Height);
        POINT at{0, 0};
        ::ClientToScreen(view.m_hWnd, &at);
        const GdiBitmap& screen = platform::ComposeScreen();
        int notBackground = 0, notShown = 0, drawnOver = 0;
        for (int y = 0; y < page.m_Height; ++y)
            for (int x = 0; x < page.m_Width; ++x) {
                const size_t i = static_cast<size_t>(y) * page.m_PitchPixels + x;
                const WORD p = page.Pixels()[i];
                if (x >= over.left[y] && x < over.right[y])
                    ++drawnOver;
                else if (p != back->Pixels()[i])
                    ++notBackground;
                if (screen.GetXrgb(at.x + x, at.y + y) != Widened(p)) ++notShown;
            }
        EXPECT_EQ(notBackground, 0) << "pixels drawn where the drawing was not noted";
        EXPECT_EQ(notShown, 0) << "pixels of the page the screen does not show";
        EXPECT_GT(drawnOver, 0);
        EXPECT_LT(drawnOver, page.m_Width * page.m_Height);
    }
};

TEST_F(BoardDrawingTest, TheBoardDrawnOverTheLastDrawingIsTheBackgroundWhereNothingWentAndIsShown)
{
    constexpr int kMoves[][2] = {{10, 10}, {11, 10}, {11, 11}, {10, 12}, {9, 9}, {12, 9}, {12, 12}, {13, 13}, {10, 11}};
    EnterRoom(true);
    TicksChecked(8, "waiting");
    // A switch of the display makes the page's pixels again, perhaps where the old ones were.
    m_dlg->m_GameView.m_Page.RecreateDib();
    TicksChecked(2, "after a switch of the display");
    StartGame(0);
    TicksChecked(40, "the start");
    for (int i = 0; i < 9; ++i) {
        const bool black = i % 2 == 0;
        EchoMove(black ? "me" : "rival", kMoves[i][0], kMoves[i][1], black ? 1 : 2);
        TicksChecked(2, "the moves");
    }
    platform::AdvanceClockRaw(21000);
    TicksChecked(4, "the last seconds");
    EchoMove("rival", 10, 9, 2);
    EchoMove("me", 8, 8, 1, 1);
    GameResultEntry me{}, rival{};
    CopyTextTrunc(me.userId, "me");
    me.change = 25;
    CopyTextTrunc(rival.userId, "rival");
    rival.change = -25;
    const GameResultEntry results[] = {me, rival};
    g_Game.OnGameResult(results, 2);
    TicksChecked(30, "the result");
}

}  // namespace
}  // namespace roomtest
