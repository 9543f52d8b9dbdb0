/*
 * Checks the game's two rule questions, whether a stone would make a forbidden double three and
 * whether a placed stone completes an exact five, on small set-up positions and one recorded game.
 * A table row gives the own stones, the opponent's and the cell asked about; Put lays it on the
 * board of the global g_Game under a symmetry and for a colour, and Symmetry turns the asked cell
 * the same way. IsDoubleThree is asked while the cell is empty, CheckFive once the stone stands.
 * CheckFive also leaves traces in g_FiveShown and in the board's highlights, so these are read
 * along with its result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Game.h"
#include "tests/game/FakeGameHost.h"
#include "tests/game/Placement.h"
#include "tests/support/RecordedGame.h"

namespace {

using gametest::Cell;
using gametest::Join;
using gametest::Line;
using gametest::Position;
using gametest::Symmetry;

class RulesTest : public gametest::GameFixture {};

// The ban needs exactly two threes. With stones on (8, 10), (9, 10), (10, 8) and (10, 9), one on
// (10, 10) makes a three in the row and one in the column, so forbidden is 1; adding (8, 8) and
// (9, 9) makes a third three on the diagonal and the answer turns to 0. An exact five made by the
// same stone lifts the ban, a closed four or a six does not.
struct DoubleThreeCase {
    const char* name;
    Position position;  // at: the candidate
    int forbidden;
};

// Each case is checked under the eight symmetries of the board, for both colours.
const DoubleThreeCase kDoubleThree[] = {
    {"row three and column three", {Join({Line(8, 10, 1, 0, 2), Line(10, 8, 0, 1, 2)}), {}, {10, 10}}, 1},
    {"split row three and column three", {Join({{{7, 10}, {9, 10}}, Line(10, 8, 0, 1, 2)}), {}, {10, 10}}, 1},
    {"two diagonal threes", {Join({Line(8, 8, 1, 1, 2), Line(8, 12, 1, -1, 2)}), {}, {10, 10}}, 1},
    {"a third three in a diagonal",
     {Join({Line(8, 10, 1, 0, 2), Line(10, 8, 0, 1, 2), Line(8, 8, 1, 1, 2)}), {}, {10, 10}},
     0},
    {"four threes",
     {Join({Line(8, 10, 1, 0, 2), Line(10, 8, 0, 1, 2), Line(8, 8, 1, 1, 2), Line(8, 12, 1, -1, 2)}), {}, {10, 10}},
     0},
    {"row four and column three", {Join({Line(7, 10, 1, 0, 3), Line(10, 8, 0, 1, 2)}), {}, {10, 10}}, 0},
    {"exact five with two threes",
     {Join({Line(6, 10, 1, 0, 4), Line(10, 8, 0, 1, 2), Line(8, 8, 1, 1, 2)}), {}, {10, 10}},
     0},
    {"one three closed by the opponent", {Join({Line(8, 10, 1, 0, 2), Line(10, 8, 0, 1, 2)}), {{6, 10}, {12, 10}}, {10, 10}},
     0},
    {"a closed four does not lift the ban",
     {Join({Line(7, 10, 1, 0, 3), Line(10, 8, 0, 1, 2), Line(8, 8, 1, 1, 2)}), {{6, 10}, {11, 10}}, {10, 10}},
     1},
    {"a six does not lift the ban",
     {Join({Line(5, 10, 1, 0, 5), Line(10, 8, 0, 1, 2), Line(8, 8, 1, 1, 2)}), {}, {10, 10}},
     1},
    // _ X X ? X _ X _ holds five stones with a gap and scores nothing, so it lifts no ban.
    {"a gapped line of five stones lifts no ban",
     {Join({Line(8, 10, 1, 0, 2), {{11, 10}, {13, 10}}, Line(10, 8, 0, 1, 2), Line(8, 8, 1, 1, 2)}), {}, {10, 10}},
     1},
    {"one three", {Line(8, 10, 1, 0, 2), {}, {10, 10}}, 0},
    {"threes near the frame", {Join({Line(2, 4, 1, 0, 2), {{4, 2}, {4, 3}}}), {}, {4, 4}}, 1},
    {"a three cut by the frame", {Join({Line(1, 3, 1, 0, 2), Line(3, 4, 0, 1, 2)}), {}, {3, 3}}, 0},
};

// The rule knows no direction and no colour, so one expected value per row must hold on all
// sixteen boards made from it, eight symmetries for each of two colours. A scan that misses one
// direction or treats one colour differently fails only under some of them, which the message
// names.
TEST_F(RulesTest, DoubleThreeUnderEverySymmetryForBothColours)
{
    for (const DoubleThreeCase& c : kDoubleThree) {
        for (int own = 1; own <= 2; ++own) {
            for (int s = 0; s < 8; ++s) {
                gametest::Put(g_Game.m_Board, c.position, s, own);
                // The candidate has to be turned with the same s as the stones, or the question
                // would go to an unrelated cell.
                const Cell at = Symmetry(s, c.position.at);
                EXPECT_EQ(g_Game.IsDoubleThree(at.x, at.y, own), c.forbidden)
                    << c.name << ", " << gametest::kSymmetryName[s] << ", colour " << own;
                // The test reads the board and changes nothing.
                EXPECT_EQ(g_Game.m_Board.Cell(at.x, at.y), CBoard::kEmpty);
            }
        }
    }
}

TEST_F(RulesTest, DoubleThreeAllowsCellsOffTheBoardAndNoColour)
{
    gametest::Put(g_Game.m_Board, kDoubleThree[0].position, 0, 1);
    // The ban is first shown to stand at (10, 10), so that the 0 for colour 0 on the same cell
    // comes from the colour and not from the position.
    EXPECT_EQ(g_Game.IsDoubleThree(10, 10, 1), 1);
    EXPECT_EQ(g_Game.IsDoubleThree(10, 10, 0), 0);
    // Playable coordinates run from 1 to 19: 0 and 20 are the nearest cells outside, and (-5, 99)
    // lies far beyond the board's arrays.
    EXPECT_EQ(g_Game.IsDoubleThree(0, 10, 1), 0);
    EXPECT_EQ(g_Game.IsDoubleThree(10, 20, 1), 0);
    EXPECT_EQ(g_Game.IsDoubleThree(-5, 99, 1), 0);
}

// A five here is exactly five stones in an unbroken line through the checked stone; six or seven
// in a line do not count, and neither do five with a gap.
struct FiveCase {
    const char* name;
    Position position;  // at: the stone checked (one of own)
    std::vector<Cell> five;  // the cells marked, empty when no five
};

// The last row shows that each direction is judged by itself: along x the stones from (5, 10) to
// (10, 10) are six and win nothing, while (10, 6) to (10, 9) together with the shared (10, 10) are
// five along y, so only these five are marked.
const FiveCase kFive[] = {
    {"open five", {Line(6, 10, 1, 0, 5), {}, {8, 10}}, Line(6, 10, 1, 0, 5)},
    {"five checked at its first stone", {Line(6, 10, 1, 0, 5), {}, {6, 10}}, Line(6, 10, 1, 0, 5)},
    {"five checked at its last stone", {Line(6, 10, 1, 0, 5), {}, {10, 10}}, Line(6, 10, 1, 0, 5)},
    {"five blocked at both ends", {Line(6, 10, 1, 0, 5), {{5, 10}, {11, 10}}, {9, 10}}, Line(6, 10, 1, 0, 5)},
    {"five against the frame and the opponent", {Line(1, 7, 1, 0, 5), {{6, 7}}, {3, 7}}, Line(1, 7, 1, 0, 5)},
    {"five down column 1", {Line(1, 3, 0, 1, 5), {}, {1, 5}}, Line(1, 3, 0, 1, 5)},
    {"five down column 19 to the corner", {Line(19, 15, 0, 1, 5), {}, {19, 19}}, Line(19, 15, 0, 1, 5)},
    {"diagonal five into the corner", {Line(1, 1, 1, 1, 5), {}, {5, 5}}, Line(1, 1, 1, 1, 5)},
    {"anti-diagonal five into the corner", {Line(15, 5, 1, -1, 5), {}, {17, 3}}, Line(15, 5, 1, -1, 5)},
    {"six", {Line(5, 10, 1, 0, 6), {}, {7, 10}}, {}},
    {"six checked at its end", {Line(5, 10, 1, 0, 6), {}, {10, 10}}, {}},
    {"seven", {Line(5, 10, 1, 0, 7), {}, {11, 10}}, {}},
    {"four", {Line(6, 10, 1, 0, 4), {}, {7, 10}}, {}},
    {"five with a gap", {Join({Line(6, 10, 1, 0, 2), Line(9, 10, 1, 0, 3)}), {}, {9, 10}}, {}},
    {"five of the other colour", {{{10, 10}}, Line(5, 11, 1, 0, 5), {10, 10}}, {}},
    {"six along x, five along y", {Join({Line(5, 10, 1, 0, 6), Line(10, 6, 0, 1, 4)}), {}, {10, 10}}, Line(10, 6, 0, 1, 5)},
};

TEST_F(RulesTest, ExactFiveUnderEverySymmetryForBothColours)
{
    for (const FiveCase& c : kFive) {
        for (int own = 1; own <= 2; ++own) {
            for (int s = 0; s < 8; ++s) {
                gametest::Put(g_Game.m_Board, c.position, s, own);
                // Cleared for each board, because a 1 left by an earlier five would otherwise be
                // taken for the answer of this one.
                g_FiveShown = 0;
                const Cell at = Symmetry(s, c.position.at);
                // CheckFive is asked about a stone already placed, so a row whose checked cell
                // does not hold the own colour is an error in the table and stops the test.
                ASSERT_EQ(g_Game.m_Board.Cell(at.x, at.y), own) << c.name;
                const int found = g_Game.CheckFive(at.x, at.y, own);
                const std::string where = std::string(c.name) + ", " + gametest::kSymmetryName[s] + ", colour " +
                                          std::to_string(own);
                EXPECT_EQ(found, c.five.empty() ? 0 : 1) << where;
                EXPECT_EQ(g_FiveShown, found) << where;
                int marked = 0;
                // Counts over the whole array, the frame included, so a mark outside the expected
                // line is noticed too. The count and the cell by cell check below belong together:
                // only both prove that the marked set is exactly the expected one.
                for (int x = 0; x < CBoard::kSide; ++x)
                    for (int y = 0; y < CBoard::kSide; ++y) marked += g_Game.m_Board.m_Highlight[CBoard::Index(x, y)];
                EXPECT_EQ(marked, static_cast<int>(c.five.size())) << where;
                for (Cell f : c.five) {
                    const Cell t = Symmetry(s, f);
                    EXPECT_EQ(g_Game.m_Board.m_Highlight[CBoard::Index(t.x, t.y)], 1) << where;
                }
            }
        }
    }
}

// Symmetry 0 is the only one used, since turning the board would also turn the directions and
// change which five comes first. Each cross has nine different stones, two fives sharing (10, 10),
// so marking both lines would give a count of 9 instead of 5.
TEST_F(RulesTest, OnlyTheFirstFiveInTheOrderIsMarked)
{
    // Two fives through one stone: along x before along y before (+1, +1) before (+1, -1).
    struct Cross {
        const char* name;
        std::vector<Cell> stones;
        std::vector<Cell> marked;
    };
    const Cross crosses[] = {
        {"x and y", Join({Line(6, 10, 1, 0, 5), Line(10, 6, 0, 1, 5)}), Line(6, 10, 1, 0, 5)},
        {"y and diagonal", Join({Line(10, 8, 0, 1, 5), Line(7, 7, 1, 1, 5)}), Line(10, 8, 0, 1, 5)},
        {"both diagonals", Join({Line(6, 6, 1, 1, 5), Line(8, 12, 1, -1, 5)}), Line(6, 6, 1, 1, 5)},
    };
    for (const Cross& c : crosses) {
        // The position's own cell stays unset, as the shared stone (10, 10) is named directly in
        // the call.
        gametest::Put(g_Game.m_Board, {c.stones, {}, {}}, 0, 1);
        EXPECT_EQ(g_Game.CheckFive(10, 10, 1), 1) << c.name;
        int marked = 0;
        for (int i = 0; i < CBoard::kCells; ++i) marked += g_Game.m_Board.m_Highlight[i];
        EXPECT_EQ(marked, 5) << c.name;
        for (Cell m : c.marked) EXPECT_EQ(g_Game.m_Board.m_Highlight[CBoard::Index(m.x, m.y)], 1) << c.name;
    }
}

// The stones are a real five from (1, 1) to (1, 5), and the closing call on (1, 3) finds it, so
// the zeros before it come from the refused arguments alone.
TEST_F(RulesTest, CheckFiveRefusesCellsOffTheBoardAndNoColour)
{
    gametest::Put(g_Game.m_Board, {Line(1, 1, 0, 1, 5), {}, {}}, 0, 1);
    EXPECT_EQ(g_Game.CheckFive(0, 3, 1), 0);
    EXPECT_EQ(g_Game.CheckFive(20, 3, 1), 0);
    EXPECT_EQ(g_Game.CheckFive(5, 5, 0), 0);              // five empty cells are no five
    EXPECT_EQ(g_Game.CheckFive(1, 3, CBoard::kBorder), 0);
    // No refused call may raise the flag; it is read before the valid call, which finds a five.
    EXPECT_EQ(g_FiveShown, 0);
    EXPECT_EQ(g_Game.CheckFive(1, 3, 1), 1);
}

// The long recorded game is legal move by move, and only its last move wins.
TEST_F(RulesTest, LongRecordedGameIsLegalAndWonByItsLastMove)
{
    using namespace testdata;
    for (int i = 0; i < kLongGameMoves; ++i) {
        const auto [x, y] = kLongGame[i];
        const int color = LongGameColor(i);
        ASSERT_EQ(g_Game.m_Board.Cell(x, y), CBoard::kEmpty) << "move " << i;
        // The order within a move matters: the ban is asked before the stone is laid and the five
        // after it. ASSERT ends the test at the first bad move, as the later moves only make sense
        // on top of it.
        ASSERT_EQ(g_Game.IsDoubleThree(x, y, color), 0) << "move " << i;
        ASSERT_TRUE(g_Game.m_Board.AddStone(x, y, color));
        EXPECT_EQ(g_Game.CheckFive(x, y, color), i == kLongGameMoves - 1 ? 1 : 0) << "move " << i;
    }
    EXPECT_EQ(g_Game.m_Board.m_MoveCount, kLongGameMoves);
    // The loop never touches the host itself, so this count shows that the moves played on the
    // board also reach it.
    EXPECT_EQ(host.moveCount, kLongGameMoves);
    EXPECT_EQ(g_FiveShown, 1);
}

}  // namespace
