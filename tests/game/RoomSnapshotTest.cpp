// The game room as a player sees it, with the players' pictures, written as snapshots: waiting for the
// opponent's READY and for an opponent at all, a game under way with the clock running, and the
// result of each end.
#include "tests/game/RoomFixture.h"

#include <algorithm>

namespace roomtest {
namespace {

constexpr RECT kScreen{0, 0, 800, 600};

// A game's first ten moves, black and white by turns: black builds four on the diagonal from (9, 9),
// white closes its lower end.
constexpr int kOpening[][2] = {{10, 10}, {11, 10}, {11, 11}, {10, 12}, {9, 9},
                               {12, 9},  {12, 12}, {13, 13}, {10, 11}, {10, 9}};

class RoomSnapshotTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        LoadAvatars();
    }
    // How much of an end's plaque the board shows in the result cuts' own colours, in its place: the
    // share of the pixels of its two cuts, drawn as the result draws them (the shaking one at the
    // offset that fits best), that the board's page holds unchanged. Falling particles and stones may
    // cover a little of it.
    double PlaqueShown(int under, POINT underAt, int over, POINT overAt, bool overShakes) const
    {
        constexpr int kW = CGameView::kWidth, kH = CGameView::kHeight;
        constexpr WORD kUntouched = 0x7C1F;  // the transparent key: no drawn pixel has it
        const xPage& room = m_dlg->m_GameView.m_Page;
        double best = 0;
        for (int dy = -2; dy <= 3; ++dy)
            for (int dx = -2; dx <= 3; ++dx) {
                xPage plaque;
                plaque.Create(kW, kH, 16);
                plaque.FillRect(0, 0, kW - 1, kH - 1, kUntouched);
                plaque.DrawSpriteCut(underAt.x + (overShakes ? 0 : dx), underAt.y + (overShakes ? 0 : dy), &g_SprTitle,
                                     under, BLIT_HOTSPOT, 31, 0);
                plaque.DrawSpriteCut(overAt.x + (overShakes ? dx : 0), overAt.y + (overShakes ? dy : 0), &g_SprTitle, over,
                                     BLIT_HOTSPOT, 31, 0);
                int drawn = 0, same = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const WORD p = plaque.Pixels()[y * plaque.m_PitchPixels + x];
                        if (p == kUntouched) continue;
                        ++drawn;
                        same += room.Pixels()[y * room.m_PitchPixels + x] == p;
                    }
                if (drawn > 0) best = std::max(best, static_cast<double>(same) / drawn);
            }
        return best;
    }
    void PlayOpening(int moves)
    {
        for (int i = 0; i < moves; ++i) {
            const bool black = i % 2 == 0;
            EchoMove(black ? "me" : "rival", kOpening[i][0], kOpening[i][1], black ? 1 : 2);
        }
    }
};

TEST_F(RoomSnapshotTest, WaitingForTheOpponentsReady)
{
    EnterRoom(true);
    Ticks(12);
    WriteSnapshot("game_room_waiting", kScreen);
    // The master's prompt under the board, and the title over it.
    EXPECT_FALSE(m_dlg->m_ReadyBtn.m_Enabled) << "START before the opponent is ready";
}

// The word of the waiting board waves over the board off its intersections, so it is not spelt in
// stones: no pixel of it has a stone's white or black, and its unlit places leave the wood bare.
TEST_F(RoomSnapshotTest, TheWaitingBoardsWordIsLampsNotStones)
{
    EnterRoom(true);
    Ticks(12);
    const xPage& room = m_dlg->m_GameView.m_Page;
    // Where the word waves, between the title and the name plate (the board's grid lines are dark
    // but no stone's black, the wood no stone's white).
    int stoneLike = 0;
    for (int y = 380; y < 528; ++y)
        for (int x = 90; x < 470; ++x) {
            const WORD p = room.Pixels()[y * room.m_PitchPixels + x];
            const int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            const int high = std::max({r, g, b}), low = std::min({r, g, b});
            stoneLike += (low >= 26 && high - low <= 3) || high <= 6;
        }
    EXPECT_EQ(stoneLike, 0) << "pixels of a stone's white or black in the word";
    // An unlit place draws nothing.
    xPage bare;
    bare.Create(20, 20, 16);
    bare.FillRect(0, 0, 19, 19, 0x1234);
    bare.DrawSpriteCut(10, 10, &g_SprWaveStone, 0, BLIT_HOTSPOT, 31, 0);
    int marked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) marked += bare.Pixels()[y * bare.m_PitchPixels + x] != 0x1234;
    EXPECT_EQ(marked, 0) << "an unlit place leaves a mark";
}

// The master alone: the opponent's seat is empty and shows so.
TEST_F(RoomSnapshotTest, WaitingForAnOpponent)
{
    EnterRoom(true, true);
    Ticks(12);
    WriteSnapshot("game_room_alone", kScreen);
    EXPECT_FALSE(m_dlg->m_CharView[1].HasUser());
}

// The start banner of the first mover, and the warning at eleven seconds left.
TEST_F(RoomSnapshotTest, TheIntroAndTheLastSecondsWarning)
{
    EnterRoom(false);
    StartGame(0);
    Ticks(14);
    WriteSnapshot("game_room_intro", kScreen);
    Ticks(30);
    platform::AdvanceClockRaw(21250);
    Ticks(1);
    ASSERT_EQ(g_Game.m_RemainingSec, 11);
    WriteSnapshot("game_room_hurry", kScreen);
}

TEST_F(RoomSnapshotTest, MidGameWithTheClockRunning)
{
    EnterRoom(true);
    StartGame(0);
    Ticks(40);
    PlayOpening(10);
    // The own turn, eleven seconds gone.
    platform::AdvanceClockRaw(11000);
    Ticks(2);
    m_dlg->m_TimeView.Step();
    platform::RunUntilIdle();
    WriteSnapshot("game_room_playing", kScreen);
    EXPECT_EQ(g_Game.m_RemainingSec, 23);
}

// A won, a lost and a drawn game, each ended by the own five, the opponent's or a call.
TEST_F(RoomSnapshotTest, TheResultOfEachEnd)
{
    const struct {
        const char* snapshot;
        int change;
        bool ownFive, rivalFive;
        int under, over;  // the plaque's two cuts, the one drawn over the other second
        POINT underAt, overAt;
        bool overShakes;  // else the one under shakes
    } ends[] = {
        {"game_room_result", 25, true, false, 1, 3, {137, 137}, {212, 212}, false},
        {"game_room_result_loss", -25, false, true, 2, 4, {137, 137}, {222, 182}, false},
        {"game_room_result_draw", 0, false, false, 1, 3, {137, 137}, {137, 137}, true},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.snapshot);
        EnterRoom(true);
        StartGame(0);
        Ticks(40);
        PlayOpening(10);
        // Black's five on the diagonal from (8, 8) to (12, 12), or white's row from (6, 15) to (10, 15).
        if (e.ownFive) EchoMove("me", 8, 8, 1, 1);
        for (int k = 0; e.rivalFive && k < 5; ++k) {
            EchoMove("me", 2 + 2 * k, 2, 1);
            EchoMove("rival", 6 + k, 15, 2, k == 4);
        }
        GameResultEntry me{}, rival{};
        CopyTextTrunc(me.userId, "me");
        me.points = 1450 + e.change;
        me.wins = 12 + (e.change > 0);
        me.losses = 5 + (e.change < 0);
        me.change = e.change;
        CopyTextTrunc(rival.userId, "rival");
        rival.points = 1320 - e.change;
        rival.change = -e.change;
        const GameResultEntry results[] = {me, rival};
        g_Game.OnGameResult(results, 2);
        Ticks(30);
        WriteSnapshot(e.snapshot, kScreen);
        EXPECT_GE(PlaqueShown(e.under, e.underAt, e.over, e.overAt, e.overShakes), 0.85) << "the plaque is not shown whole";
        // The own point change in white, on the strip under the board from (337, 529); none for a draw.
        CRect view;
        m_dlg->m_GameView.GetWindowRect(&view);
        const RECT strip{view.left + 337, view.top + 525, view.left + CGameView::kWidth, view.top + CGameView::kHeight};
        const Ink points = InkOf(strip, RGB(255, 255, 255), ScreenColour(view.left + 20, view.top + 540));
        if (e.change != 0) {
            EXPECT_GT(points.count, 20) << "no point change shown";
            // Behind the six blanks the text begins with.
            EXPECT_GE(points.box.left, view.left + 337 + 12);
            EXPECT_LE(points.box.left, view.left + 337 + 30);
            EXPECT_LE(points.box.top, view.top + 533);
            EXPECT_LT(points.box.right, view.left + 337 + 120) << "longer than the point change";
        } else {
            EXPECT_EQ(points.count, 0) << "a point change for a draw";
        }
        g_Game.ResetGame();
    }
}

}  // namespace
}  // namespace roomtest
