/*
 * Checks that both tick counters and the wall clock follow one virtual clock, and how MulDiv
 * rounds.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"

TEST(Clock, VirtualClockMovesOnlyWhenAdvanced)
{
    ASSERT_TRUE(platform::IsVirtualClock());
    DWORD t0 = GetTickCount();
    EXPECT_EQ(GetTickCount(), t0);
    platform::AdvanceClockRaw(250);
    EXPECT_EQ(GetTickCount(), t0 + 250);
    EXPECT_EQ(timeGetTime(), t0 + 250);
    std::time_t w = platform::WallTime();
    platform::AdvanceClockRaw(2000);
    EXPECT_EQ(platform::WallTime(), w + 2);
}

TEST(Types, MulDivRoundsHalfAwayFromZero)
{
    // 5 * 1 / 2 is 2.5 and rounds to 3, its negative to -3; a zero divisor gives -1.
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(7, 3, 0), -1);
    EXPECT_EQ(MulDiv(1000, 1750, 1000), 1750);
}
