// The chat-flood guard on the virtual clock: sequences of lines, each some milliseconds after the
// one before, and whether each may be sent.
#include <gtest/gtest.h>

#include <vector>

#include "lobby/NoChat.h"
#include "platform/base/Clock.h"

namespace {

struct Step {
    int afterMs;       // after the step before
    const char* line;
    int refused;       // Check's answer
};

struct Sequence {
    const char* what;
    std::vector<Step> steps;
    int bannedAfter;   // whether a ban is armed at the end
};

void Play(const Sequence& s, int64_t startMs = 100000)
{
    SCOPED_TRACE(s.what);
    platform::UseVirtualClock(startMs);
    CNoChat guard;
    int i = 0;
    for (const Step& step : s.steps) {
        platform::AdvanceClockRaw(step.afterMs);
        EXPECT_EQ(guard.Check(step.line), step.refused) << "line " << i << " \"" << step.line << "\"";
        ++i;
    }
    EXPECT_EQ(guard.m_Banned, s.bannedAfter);
}

const std::vector<Sequence> kSequences = {
    {"four repeats within 5000 ms of the line before them: the fourth is sent and bans",
     {{0, "hi", 0}, {1000, "spam", 0}, {1000, "spam", 0}, {1000, "spam", 0}, {2000, "spam", 0}, {100, "again", 1}},
     1},
    {"the fourth repeat 5001 ms after that line bans nothing",
     {{0, "hi", 0}, {1000, "spam", 0}, {1000, "spam", 0}, {1000, "spam", 0}, {2001, "spam", 0}, {100, "again", 0}},
     0},
    {"four repeats as the very first lines of the run ban nothing",
     {{0, "spam", 0}, {10, "spam", 0}, {10, "spam", 0}, {10, "spam", 0}, {10, "next", 0}},
     0},
    {"three repeats and a different line ban nothing",
     {{0, "hi", 0}, {700, "spam", 0}, {700, "spam", 0}, {700, "spam", 0}, {700, "spaM", 0}, {700, "next", 0}},
     0},
    {"six different lines within 2900 ms: the sixth is sent and bans",
     {{0, "a", 0}, {580, "b", 0}, {580, "c", 0}, {580, "d", 0}, {580, "e", 0}, {580, "f", 0}, {10, "g", 1}},
     1},
    {"six different lines over 3000 ms ban nothing",
     {{0, "a", 0}, {600, "b", 0}, {600, "c", 0}, {600, "d", 0}, {600, "e", 0}, {600, "f", 0}, {2500, "g", 0}},
     0},
    {"a ban refuses lines up to 120000 ms after the line that earned it, and takes them again after",
     {{0, "a", 0}, {500, "b", 0}, {500, "c", 0}, {500, "d", 0}, {500, "e", 0}, {500, "f", 0},
      {119999, "g", 1}, {1, "h", 1}, {1, "i", 0}, {10, "j", 0}},
     0},
};

TEST(FloodGuard, LinesAreRefusedAsTheRepetitionAndRateRulesSay)
{
    for (const Sequence& s : kSequences) Play(s);
}

TEST(FloodGuard, TheClocksWrapChangesNothing)
{
    // The 32-bit clock passes 0 in the middle of every sequence.
    for (const Sequence& s : kSequences) Play(s, (int64_t{1} << 32) - 2500);
}

TEST(FloodGuard, RefusedLinesAreNotRecordedAndOldLinesDoNoHarmAfterABan)
{
    platform::UseVirtualClock();
    CNoChat guard;
    for (const char* line : {"x", "spam", "spam", "spam", "spam"}) {
        platform::AdvanceClockRaw(100);
        ASSERT_EQ(guard.Check(line), 0);
    }
    ASSERT_EQ(guard.m_Banned, 1);
    platform::AdvanceClockRaw(1000);
    EXPECT_EQ(guard.CheckText(CString("refused")), 1);
    EXPECT_STREQ(guard.m_Lines[0].GetString(), "spam");
    // Two minutes on, the same text again: the ring still holds four of it, but long ago.
    platform::AdvanceClockRaw(CNoChat::kBanMs);
    EXPECT_EQ(guard.Check("spam"), 0);
    EXPECT_EQ(guard.m_Banned, 0);
    EXPECT_EQ(guard.Check("spam"), 0);
    EXPECT_EQ(guard.m_Banned, 0);
    platform::UseVirtualClock();
}

}  // namespace
