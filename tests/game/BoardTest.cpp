/*
 * Checks the grid and the stone list that a CBoard keeps side by side: Clear rebuilds the grid
 * with its frame, AddStone writes to both and reports the count to the host, and ClearStones
 * empties the list but leaves the grid. The tests that add stones use g_Game's board, which the
 * fixture has reset, so the fake host sees the count.
 */
#include <gtest/gtest.h>

#include "game/Board.h"
#include "tests/game/FakeGameHost.h"

namespace {

class BoardTest : public gametest::GameFixture {};

TEST_F(BoardTest, ClearDrawsTheFrameAroundAnEmptyBoard)
{
    CBoard board;
    // A stone and a highlight are put in first, so the test fails if Clear merely draws the frame
    // and leaves old cells standing.
    board.m_Stones[CBoard::Index(5, 5)] = 1;
    board.m_Highlight[CBoard::Index(5, 5)] = 1;
    board.Clear();
    for (int x = 0; x < CBoard::kSide; ++x) {
        for (int y = 0; y < CBoard::kSide; ++y) {
            const bool frame = x == 0 || y == 0 || x == 20 || y == 20;
            EXPECT_EQ(board.Cell(x, y), frame ? CBoard::kBorder : CBoard::kEmpty) << x << "," << y;
            EXPECT_EQ(board.m_Highlight[CBoard::Index(x, y)], 0);
        }
    }
}

TEST_F(BoardTest, StonesKeepTheirOrderAndCountTheMoves)
{
    CBoard& board = g_Game.m_Board;
    EXPECT_EQ(board.LastStone(), nullptr);
    ASSERT_TRUE(board.AddStone(10, 10, 1));
    ASSERT_TRUE(board.AddStone(1, 19, 2));
    ASSERT_TRUE(board.AddStone(19, 1, 1));
    EXPECT_EQ(board.m_MoveCount, 3);
    EXPECT_EQ(host.moveCount, 3);  // the game room's move counter follows
    ASSERT_EQ(board.m_StoneList.size(), 3u);
    EXPECT_EQ(board.m_StoneList[1].m_X, 1);
    EXPECT_EQ(board.m_StoneList[1].m_Y, 19);
    EXPECT_EQ(board.m_StoneList[1].m_Color, 2);
    const CStone* last = board.LastStone();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_X, 19);
    EXPECT_EQ(last->m_Y, 1);
    EXPECT_EQ(board.Cell(1, 19), 2);
    board.ClearStones();
    EXPECT_EQ(board.LastStone(), nullptr);
    EXPECT_EQ(board.Cell(1, 19), 2);  // the grid is Clear's business
}

TEST_F(BoardTest, AddStoneRefusesTheFrameAndValuesThatAreNoColour)
{
    CBoard& board = g_Game.m_Board;
    const struct {
        int x, y, colour;
    } refused[] = {{0, 5, 1}, {20, 5, 1}, {5, 0, 2}, {5, 20, 2}, {-1, 5, 1}, {9999, 5, 1}, {5, 5, 0}, {5, 5, 3}, {5, 5, 1000}};
    // Playable cells run from 1 to 19, so 0 and 20 are frame, while -1 and 9999 would index
    // outside the row. The last three entries use the free cell (5, 5), so the colour alone has to
    // refuse them.
    for (const auto& r : refused) {
        EXPECT_FALSE(board.AddStone(r.x, r.y, r.colour)) << r.x << "," << r.y << " colour " << r.colour;
    }
    EXPECT_EQ(board.m_MoveCount, 0);
    EXPECT_TRUE(board.m_StoneList.empty());
    for (int i = 0; i < CBoard::kSide; ++i) {
        EXPECT_EQ(board.Cell(0, i), CBoard::kBorder);
        EXPECT_EQ(board.Cell(20, i), CBoard::kBorder);
    }
}

}  // namespace
