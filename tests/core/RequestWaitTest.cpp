// Which wait an answer ends: the open one of its kind, or, named for a request given up before it, none
// (it is late); an answer owed too long is no longer expected. The flags the screens read follow.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Globals.h"
#include "core/RequestWait.h"
#include "platform/Platform.h"

namespace {

using Answer = CRequestWait::Answer;

TEST(RequestWait, AnAnswerEndsOnlyTheWaitItBelongsTo)
{
    struct Case {
        const char* name;
        std::function<void(CRequestWait&)> before;  // what went out and was given up
        WaitKind kind;
        int32_t subject;
        Answer answer;
        bool stillWaits;  // g_RequestPending afterwards
    };
    auto open = [](WaitKind k, int32_t s) { return [k, s](CRequestWait& w) { w.Open(k, s); }; };
    auto givenUpThenOpen = [](WaitKind k, int32_t up, int32_t now) {
        return [k, up, now](CRequestWait& w) {
            w.GiveUp(w.Open(k, up));
            w.Open(k, now);
        };
    };
    const Case cases[] = {
        {"its own answer", open(WAIT_JOIN, 5), WAIT_JOIN, 5, CRequestWait::Due, false},
        {"its own refusal", open(WAIT_JOIN, 5), WAIT_JOIN, 0, CRequestWait::Due, false},
        {"another kind's answer", open(WAIT_JOIN, 5), WAIT_PROFILE, 0, CRequestWait::Unasked, true},
        {"the seating of a join given up", givenUpThenOpen(WAIT_JOIN, 5, 6), WAIT_JOIN, 5, CRequestWait::Late, true},
        {"the open join's seating after one given up", givenUpThenOpen(WAIT_JOIN, 5, 6), WAIT_JOIN, 6, CRequestWait::Due, false},
        // A refusal names nothing: while one of its kind is open it is that one's.
        {"a refusal after a join given up", givenUpThenOpen(WAIT_JOIN, 5, 6), WAIT_JOIN, 0, CRequestWait::Due, false},
        {"a seating naming another room", open(WAIT_JOIN, 5), WAIT_JOIN, 9, CRequestWait::Due, false},
        {"the answer of a request given up, nothing open",
         [](CRequestWait& w) { w.GiveUp(w.Open(WAIT_PROFILE, 3)); }, WAIT_PROFILE, 0, CRequestWait::Late, false},
        {"an answer owed too long",
         [](CRequestWait& w) {
             w.GiveUp(w.Open(WAIT_PROFILE, 3));
             platform::AdvanceClockRaw(CRequestWait::kOwedAnswerMs + 1);
         },
         WAIT_PROFILE, 3, CRequestWait::Unasked, false},
        {"an old ticket's give-up",
         [](CRequestWait& w) {
             const int old = w.Open(WAIT_CREATE, 0);
             w.Open(WAIT_PROFILE, 3);
             EXPECT_FALSE(w.GiveUp(old));
         },
         WAIT_PROFILE, 3, CRequestWait::Due, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRequestWait wait;
        c.before(wait);
        EXPECT_EQ(wait.Answered(c.kind, c.subject), c.answer);
        EXPECT_EQ(g_RequestPending, c.stillWaits ? 1 : 0);
        wait.Reset();
        EXPECT_EQ(g_RequestPending, 0);
    }
}

}  // namespace
