#include <gtest/gtest.h>

#include <climits>

#include "core/Grade.h"

namespace {

struct GradeCase {
    int points, wins, losses, draws;
    int grade;
};

TEST(GradeTest, RecordsGiveTheirGrade)
{
    const GradeCase cases[] = {
        {0, 0, 0, 0, 0},           // no games
        {100000, 0, 0, 0, 0},      // no games, whatever the points
        {100000, 0, 0, 1, 0},      // one draw is half a game, rounded down to none
        {1000, 10, 0, 0, 2},       // rate 100, score 1000
        {1000, 1, 0, 2, 1},        // games 2, rate 50, score 500
        {-5000, 10, 0, 0, 0},      // negative points score 0
        {5000, 0, 10, 0, 0},       // no wins, rate 0
        // Scores at the table's edges, with a rate of exactly 100.
        {330, 1, 0, 0, 0},
        {331, 1, 0, 0, 1},
        {990, 1, 0, 0, 1},
        {991, 1, 0, 0, 2},
        {98700, 1, 0, 0, 11},
        {98701, 1, 0, 0, 12},
        {155130, 1, 0, 0, 13},
        {155131, 1, 0, 0, 14},
        {INT_MAX, 1, 0, 0, 14},
        // The rate is rounded to a 32-bit float before the score is taken. 1 in 7 is
        // 14.2857141 as a float (14.2857142857 exactly), so 2317 points score 330, not 331:
        // the rounding moves the record below the first threshold.
        {2317, 1, 6, 0, 0},
        {2318, 1, 6, 0, 1},
        {2317, 1, 4, 4, 0},        // the same rate with draws as half games
        // 1 in 3 is 33.3333321 as a float: 993 points score 330, not 331.
        {993, 1, 2, 0, 0},
        {994, 1, 2, 0, 1},
    };
    for (const GradeCase& c : cases) {
        EXPECT_EQ(CalcGrade(c.points, c.wins, c.losses, c.draws), c.grade)
            << "points " << c.points << " record " << c.wins << "/" << c.losses << "/" << c.draws;
    }
}

TEST(GradeTest, HostileRecordsStayInRange)
{
    const int records[][4] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX},
        {INT_MAX, INT_MAX, -INT_MAX, 0},  // one game, an enormous rate
        {INT_MAX, -5, 4, 0},              // games -1
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const auto& r : records) {
        const int g = CalcGrade(r[0], r[1], r[2], r[3]);
        EXPECT_GE(g, 0);
        EXPECT_LE(g, 14);
    }
    EXPECT_DOUBLE_EQ(CalcWinRate(INT_MAX, INT_MAX, INT_MAX), 100.0 / 3.0);
}

TEST(GradeTest, WinRateCountsDrawsAsWholeGames)
{
    EXPECT_EQ(CalcWinRate(0, 0, 0), 0.0);
    EXPECT_EQ(CalcWinRate(10, 0, 0), 100.0);
    EXPECT_NEAR(CalcWinRate(1, 0, 2), 33.33, 0.005);
    EXPECT_EQ(CalcWinRate(3, 1, 0), 75.0);
    EXPECT_EQ(CalcWinRate(1, -1, 0), 0.0);  // no games by the sum
}

TEST(GradeTest, ThresholdsAreTheRunningSums)
{
    const int expected[kGradeCount] = {0,     330,   990,   2310,  4620,  8250,   13530,  21150,
                                       30720, 42930, 58110, 76590, 98700, 124770, 155130};
    for (int i = 0; i < kGradeCount; ++i) EXPECT_EQ(kGradeThreshold[i], expected[i]) << i;
}

TEST(GradeTest, OfferedHelpers)
{
    const int clamp[][2] = {{5, 5}, {0, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, INT_MAX}};
    for (const auto& c : clamp) EXPECT_EQ(ClampToZero(c[0]), c[1]) << c[0];

    // The rule's three arms and their edges.
    struct Pair {
        int first, second;
        bool holds;
    } pairs[] = {
        {0, 1, true},   {0, -7, true},   // second at most 1
        {0, 2, false},  {9, 50, true},   {8, 50, false},  // first above 8
        {3, 2, true},   {3, 3, false},   {2, 2, false},   // first above 2 while second below 3
        {INT_MIN, INT_MAX, false}, {INT_MAX, INT_MAX, true},
    };
    for (const Pair& p : pairs) EXPECT_EQ(GradePairRule(p.first, p.second), p.holds) << p.first << ", " << p.second;

    const int steps[][2] = {{0, 100}, {1, 200}, {14, 1500}, {-1, 0}, {-3, -200},
                            {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {21474835, 2147483600}};
    for (const auto& s : steps) EXPECT_EQ(HundredStep(s[0]), s[1]) << s[0];
}

}  // namespace
