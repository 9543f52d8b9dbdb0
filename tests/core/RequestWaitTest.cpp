// Which request an answer belongs to: the oldest of its kind still owed one, unless it names a request
// of its own; only the open wait's own answer ends it, the answer of a request nobody waits for is late;
// an answer owed too long is no longer expected. The flags the screens read follow, and a wait given
// up is told.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Globals.h"
#include "core/RequestWait.h"
#include "platform/Platform.h"

namespace {

using Answer = CRequestWait::Answer;
constexpr Answer Due = CRequestWait::Due;
constexpr Answer Late = CRequestWait::Late;
constexpr Answer Unasked = CRequestWait::Unasked;

struct Reply {
    WaitKind kind;
    int32_t subject;
    Answer answer;
};

TEST(RequestWait, AnAnswerBelongsToTheOldestRequestOfItsKind)
{
    struct Case {
        const char* name;
        std::function<void(CRequestWait&)> before;  // what went out, and what was given up
        std::vector<Reply> replies;                  // in the order they come
        bool stillWaits;                             // g_RequestPending afterwards
    };
    auto open = [](WaitKind k, int32_t s) { return [k, s](CRequestWait& w) { w.Open(k, s); }; };
    // Joins given up, one for each room but the last, which waits.
    auto joins = [](std::vector<int32_t> rooms) {
        return [rooms](CRequestWait& w) {
            for (size_t i = 0; i + 1 < rooms.size(); ++i) w.GiveUp(w.Open(WAIT_JOIN, rooms[i]));
            w.Open(WAIT_JOIN, rooms.back());
        };
    };
    const Case cases[] = {
        {"its own answer", open(WAIT_JOIN, 5), {{WAIT_JOIN, 5, Due}}, false},
        {"its own refusal", open(WAIT_JOIN, 5), {{WAIT_JOIN, 0, Due}}, false},
        {"a seating naming another room", open(WAIT_JOIN, 5), {{WAIT_JOIN, 9, Due}}, false},
        {"another kind's answer", open(WAIT_JOIN, 5), {{WAIT_PROFILE, 0, Unasked}}, true},
        {"the seating of a join given up, then the open one's", joins({5, 6}), {{WAIT_JOIN, 5, Late}, {WAIT_JOIN, 6, Due}}, false},
        {"the open join's seating: the one given up is not answered any more", joins({5, 6}),
         {{WAIT_JOIN, 6, Due}, {WAIT_JOIN, 0, Unasked}}, false},
        // Refusals name nothing: each is owed to the oldest join still owed one.
        {"refusals in order", joins({5, 6, 7}), {{WAIT_JOIN, 0, Late}, {WAIT_JOIN, 0, Late}, {WAIT_JOIN, 0, Due}}, false},
        {"a seating of a later join given up, then a refusal", joins({5, 6, 7}), {{WAIT_JOIN, 6, Late}, {WAIT_JOIN, 0, Due}}, false},
        {"a wait replaced by another still owes its answer",
         [](CRequestWait& w) {
             w.Open(WAIT_JOIN, 5);
             w.Open(WAIT_LOGOUT);
         },
         {{WAIT_JOIN, 0, Late}}, true},
        // The leaves of rooms the client never showed hold nothing back and end nothing.
        {"the leave of a room never shown, then the room's own",
         [](CRequestWait& w) {
             w.Owe(WAIT_ROOM_LEAVE, 9);
             EXPECT_EQ(g_RequestPending, 0);
             w.Open(WAIT_ROOM_LEAVE, 8);
         },
         {{WAIT_ROOM_LEAVE, 0, Late}, {WAIT_ROOM_LEAVE, 0, Due}}, false},
        {"the room's own leave, then one of a room never shown",
         [](CRequestWait& w) {
             w.Open(WAIT_ROOM_LEAVE, 8);
             w.Owe(WAIT_ROOM_LEAVE, 9);
         },
         {{WAIT_ROOM_LEAVE, 0, Due}, {WAIT_ROOM_LEAVE, 0, Late}, {WAIT_ROOM_LEAVE, 0, Unasked}}, false},
        {"the room's leave ended by an expulsion, a leave of a room never shown still owed",
         [](CRequestWait& w) {
             w.Owe(WAIT_ROOM_LEAVE, 9);
             w.Open(WAIT_ROOM_LEAVE, 8);
             EXPECT_TRUE(w.Ended(WAIT_ROOM_LEAVE));
             EXPECT_FALSE(w.Ended(WAIT_ROOM_LEAVE));
         },
         {{WAIT_ROOM_LEAVE, 0, Late}, {WAIT_ROOM_LEAVE, 0, Unasked}}, false},
        {"a find nobody waits for",
         [](CRequestWait& w) {
             w.Open(WAIT_JOIN, 5);
             w.Owe(WAIT_FIND);
         },
         {{WAIT_FIND, 0, Late}, {WAIT_FIND, 0, Unasked}}, true},
        {"the answer of a request given up, nothing open", [](CRequestWait& w) { w.GiveUp(w.Open(WAIT_PROFILE, 3)); },
         {{WAIT_PROFILE, 0, Late}}, false},
        {"an answer owed too long",
         [](CRequestWait& w) {
             w.GiveUp(w.Open(WAIT_PROFILE, 3));
             w.Owe(WAIT_ROOM_LEAVE, 9);
             platform::AdvanceClockRaw(CRequestWait::kOwedAnswerMs + 1);
         },
         {{WAIT_PROFILE, 3, Unasked}, {WAIT_ROOM_LEAVE, 0, Unasked}}, false},
        {"an old ticket's give-up",
         [](CRequestWait& w) {
             const int old = w.Open(WAIT_CREATE, 0);
             w.Open(WAIT_PROFILE, 3);
             EXPECT_FALSE(w.GiveUp(old));
         },
         {{WAIT_PROFILE, 3, Due}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRequestWait wait;
        c.before(wait);
        for (const Reply& r : c.replies) EXPECT_EQ(wait.Answered(r.kind, r.subject), r.answer);
        EXPECT_EQ(g_RequestPending, c.stillWaits ? 1 : 0);
        wait.Reset();
        EXPECT_EQ(g_RequestPending, 0);
    }
}

TEST(RequestWait, TheAnswersOwedAreBoundedTheOldestForgottenFirst)
{
    CRequestWait wait;
    const int open = wait.Open(WAIT_ROOM_LEAVE, 8);
    for (size_t i = 0; i < 3 * CRequestWait::kMostOwed; ++i) wait.Owe(WAIT_ROOM_LEAVE, static_cast<int32_t>(100 + i));
    EXPECT_EQ(wait.Ticket(), open) << "the open wait was forgotten";
    EXPECT_EQ(wait.Answered(WAIT_ROOM_LEAVE, 100), Due) << "no longer owed: the oldest of its kind, the open one";
    for (size_t i = 0; i < CRequestWait::kMostOwed; ++i) EXPECT_EQ(wait.Answered(WAIT_ROOM_LEAVE), Late);
    EXPECT_EQ(wait.Answered(WAIT_ROOM_LEAVE), Unasked);
}

TEST(RequestWait, AWaitGivenUpIsToldOnceWithItsKind)
{
    CRequestWait wait;
    std::vector<WaitKind> told;
    wait.SetGiveUpListener([&](WaitKind kind) {
        EXPECT_EQ(g_RequestPending, 0) << "told before the wait ended";
        told.push_back(kind);
    });
    const int move = wait.Open(WAIT_SERVER_MOVE);
    EXPECT_TRUE(wait.GiveUp(move));
    EXPECT_FALSE(wait.GiveUp(move));
    const int entry = wait.Open(WAIT_CHANNEL_ENTRY);
    wait.Answered(WAIT_CHANNEL_ENTRY);
    EXPECT_FALSE(wait.GiveUp(entry));
    wait.Open(WAIT_JOIN, 4);
    wait.Reset();
    EXPECT_EQ(told, std::vector<WaitKind>{WAIT_SERVER_MOVE}) << "only a give-up is told";
}

}  // namespace
