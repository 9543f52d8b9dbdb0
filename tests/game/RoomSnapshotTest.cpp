// The game room as a player sees it, written as snapshots: waiting for the opponent's READY, a game
// under way with the clock running, and the result.
#include "tests/game/RoomFixture.h"

namespace roomtest {
namespace {

constexpr RECT kScreen{0, 0, 800, 600};

// A game's first ten moves, black and white by turns: black builds four on the diagonal from (9, 9),
// white closes its lower end.
constexpr int kOpening[][2] = {{10, 10}, {11, 10}, {11, 11}, {10, 12}, {9, 9},
                               {12, 9},  {12, 12}, {13, 13}, {10, 11}, {10, 9}};

class RoomSnapshotTest : public RoomTest {
protected:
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

TEST_F(RoomSnapshotTest, TheResultOfAWonGame)
{
    EnterRoom(true);
    StartGame(0);
    Ticks(40);
    PlayOpening(10);
    // Black's row from (8, 8) to (12, 12).
    EchoMove("me", 8, 8, 1, 1);
    GameResultEntry me{}, rival{};
    CopyTextTrunc(me.userId, "me");
    me.points = 1475;
    me.wins = 13;
    me.losses = 5;
    me.change = 25;
    CopyTextTrunc(rival.userId, "rival");
    rival.points = 1295;
    rival.change = -25;
    const GameResultEntry results[] = {me, rival};
    g_Game.OnGameResult(results, 2);
    Ticks(30);
    WriteSnapshot("game_room_result", kScreen);
}

}  // namespace
}  // namespace roomtest
