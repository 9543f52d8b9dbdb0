#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/LumoCheck.h"
#include "tests/game/Placement.h"

namespace {

using gametest::PlaceRow;

struct RowCase {
    const char* row;
    int verdict;  // CLumoCheck::Check in the row's direction
};

// Each row is checked in all four directions, read both ways, for both colours.
const RowCase kRows[] = {
    {"_XX?__", CLumoCheck::OPEN_THREE},
    {"O_XX?_O", CLumoCheck::NOTHING},  // only two empty ends in all
    {"O_XX?__O", CLumoCheck::OPEN_THREE},
    {"_X_X?_", CLumoCheck::OPEN_THREE},
    {"OX_X?_", CLumoCheck::NOTHING},
    {"_X_X?O", CLumoCheck::NOTHING},
    {"_X?X_", CLumoCheck::OPEN_THREE},
    {"O_X?X_O", CLumoCheck::NOTHING},
    {"O_X?X__", CLumoCheck::OPEN_THREE},  // open to one side by two
    {"_X_X_?_", CLumoCheck::NOTHING},     // two gaps
    {"X__X?", CLumoCheck::NOTHING},
    // Three stones either way round, but a second gap ends one side with no free end.
    {"X_?X_X", CLumoCheck::NOTHING},
    {"X_?_XX", CLumoCheck::NOTHING},
    {"_XXX?_", CLumoCheck::FOUR},
    {"_XX_X?_", CLumoCheck::FOUR},
    {"OXXX?O", CLumoCheck::NOTHING},  // closed at both ends: neither four nor three
    {"_X_X?_XX_", CLumoCheck::FOUR},  // found by the pass that scans forward first
    {"XXXX?", CLumoCheck::FOUR},      // an exact five
    {"XX?XX", CLumoCheck::FOUR},
    {"XXXXX?", CLumoCheck::NOTHING},  // six
    {"XXX?XX", CLumoCheck::NOTHING},  // six through the candidate
    // A four with a gap whose line holds five stones scores nothing (the count is not four).
    {"_XX?X_X_", CLumoCheck::NOTHING},
    // At the frame: one empty end on the frame side and two on the other is a three; none is not.
    {"|_XX?", CLumoCheck::OPEN_THREE},
    {"|XX?", CLumoCheck::NOTHING},
    {"|X?X", CLumoCheck::NOTHING},
    {"?", CLumoCheck::NOTHING},
    {"_X?_", CLumoCheck::NOTHING},  // two stones
};

TEST(LumoCheckTest, RowVerdictsInEveryDirectionBothWaysForBothColours)
{
    for (const RowCase& c : kRows) {
        for (int own = 1; own <= 2; ++own) {
            for (int direction = 0; direction < 4; ++direction) {
                for (bool mirrored : {false, true}) {
                    auto placed = PlaceRow(c.row, direction, mirrored, own);
                    CLumoCheck check;
                    ASSERT_TRUE(check.Init(placed.candidate.x, placed.candidate.y, own, placed.board.m_Stones));
                    EXPECT_EQ(check.Check(direction), c.verdict)
                        << c.row << " direction " << direction << (mirrored ? " mirrored" : "") << " colour " << own;
                    // The other directions see a lone candidate.
                    for (int other = 0; other < 4; ++other) {
                        if (other == direction) continue;
                        EXPECT_EQ(check.Check(other), CLumoCheck::NOTHING) << c.row;
                    }
                }
            }
        }
    }
}

TEST(LumoCheckTest, PassesSpendTheSharedGapDifferently)
{
    // _ X _ X ? _ X X _ along x: the forward-first pass counts X ? _ X X (four stones, one gap,
    // free beyond), the backward-first pass only X _ X ? and no free end.
    auto placed = PlaceRow("_X_X?_XX_", 0, false, 1);
    CLumoCheck check;
    ASSERT_TRUE(check.Init(placed.candidate.x, placed.candidate.y, 1, placed.board.m_Stones));
    int gaps, e1, e2;
    EXPECT_EQ(check.Pattern(0, 1, gaps, e1, e2), 4);
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(e1, 2);
    EXPECT_EQ(e2, 0);  // the second gap on the left ends that side with no free end
    EXPECT_EQ(check.Pattern(0, 0, gaps, e1, e2), 3);
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(e1, 2);
    EXPECT_EQ(e2, 0);
    EXPECT_EQ(check.LineLength(0), 2);
}

TEST(LumoCheckTest, InvalidAnalyserAllowsEverything)
{
    CBoard board;
    CLumoCheck check;
    EXPECT_FALSE(check.Init(0, 10, 1, board.m_Stones));
    EXPECT_FALSE(check.Init(10, 20, 1, board.m_Stones));
    EXPECT_FALSE(check.Init(10, 10, 0, board.m_Stones));
    EXPECT_FALSE(check.Init(10, 10, 1, nullptr));
    EXPECT_EQ(check.Check(0), CLumoCheck::NOTHING);
    EXPECT_TRUE(check.Init(19, 1, 2, board.m_Stones));
    // Off the board and unknown directions read as nothing.
    EXPECT_EQ(check.CellAt(0, 5), CBoard::kEmpty);
    EXPECT_EQ(check.CellAt(20, 20), CBoard::kEmpty);
    int dx = 7, dy = 7;
    EXPECT_FALSE(CLumoCheck::DirectionVector(4, 1, dx, dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    int gaps = 0, ends = 5;
    EXPECT_EQ(check.Scan(-1, 1, gaps, ends), 0);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(check.Check(9), CLumoCheck::NOTHING);
}

// Any row's verdict is the same in every direction and read both ways: random rows of nine cells
// around the candidate.
TEST(LumoCheckTest, RandomRowsKeepTheirVerdictUnderRotationAndMirroring)
{
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> pick(0, 9);
    int seen[3] = {0, 0, 0};
    for (int trial = 0; trial < 3000; ++trial) {
        std::string row(9, '_');
        for (int i = 0; i < 9; ++i) {
            const int r = pick(rng);
            row[static_cast<size_t>(i)] = r < 5 ? 'X' : (r < 7 ? 'O' : '_');
        }
        row[4] = '?';
        int verdict = -1;
        for (int direction = 0; direction < 4; ++direction) {
            for (bool mirrored : {false, true}) {
                auto placed = PlaceRow(row, direction, mirrored, 2);
                CLumoCheck check;
                check.Init(placed.candidate.x, placed.candidate.y, 2, placed.board.m_Stones);
                const int v = check.Check(direction);
                if (verdict < 0) verdict = v;
                ASSERT_EQ(v, verdict) << row << " direction " << direction << (mirrored ? " mirrored" : "");
            }
        }
        ++seen[verdict];
    }
    // The sample reaches every verdict.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

}  // namespace
