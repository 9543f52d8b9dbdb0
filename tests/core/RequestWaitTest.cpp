// Which request an answer belongs to: the oldest of its kind still owed one, unless it names a request
// of its own; only the open wait's own answer ends it, the answer of a request nobody waits for is late;
// an answer stays owed however long it takes. The flags the screens read follow, and a wait given
// up is told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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
        // However long an answer takes, it stays the answer of its own request, never a later one's.
        {"answers owed for longer than a minute",
         [](CRequestWait& w) {
             w.GiveUp(w.Open(WAIT_JOIN, 5));
             w.Owe(WAIT_ROOM_LEAVE, 9);
             w.GiveUp(w.Open(WAIT_PROFILE, 3));
             platform::AdvanceClockRaw(10 * 60 * 1000);
             w.Open(WAIT_JOIN, 6);
         },
         {{WAIT_PROFILE, 3, Late}, {WAIT_ROOM_LEAVE, 0, Late}, {WAIT_ROOM_LEAVE, 0, Unasked}, {WAIT_JOIN, 0, Late}}, true},
        {"a seating of a join given up long ago, a join of another room open",
         [](CRequestWait& w) {
             w.GiveUp(w.Open(WAIT_JOIN, 5));
             platform::AdvanceClockRaw(10 * 60 * 1000);
             w.Open(WAIT_JOIN, 6);
         },
         {{WAIT_JOIN, 5, Late}, {WAIT_JOIN, 6, Due}}, false},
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

// Beyond the records it holds the waits count what is owed instead of forgetting it: every answer owed
// is still late, and the open wait's own answer still ends it. (A small bound, so that the fold is
// what is tested.)
TEST(RequestWait, AnswersBeyondTheRecordsHeldAreCountedNotForgotten)
{
    constexpr size_t kHeld = 64;
    constexpr size_t kFlood = 3 * kHeld + 1;
    struct Case {
        const char* name;
        WaitKind open;        // the wait open among the flood
        int32_t openSubject;  // what it asked for
        Reply openAnswer;     // its own answer, after the flood's
    };
    const Case cases[] = {
        {"a join open behind the leaves of rooms never shown", WAIT_JOIN, 7, {WAIT_JOIN, 0, Due}},
        {"a leave open before them", WAIT_ROOM_LEAVE, 8, {WAIT_ROOM_LEAVE, 0, Due}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRequestWait wait(kHeld);
        for (size_t i = 0; i < kFlood / 2; ++i) wait.GiveUp(wait.Open(WAIT_PROFILE, static_cast<int32_t>(1000 + i)));
        wait.GiveUp(wait.Open(WAIT_JOIN, 5));
        const bool leaveOpen = c.open == WAIT_ROOM_LEAVE;
        const int ticket = leaveOpen ? wait.Open(c.open, c.openSubject) : 0;
        for (size_t i = 0; i < kFlood; ++i) wait.Owe(WAIT_ROOM_LEAVE, static_cast<int32_t>(100 + i));
        const int open = leaveOpen ? ticket : wait.Open(c.open, c.openSubject);
        EXPECT_EQ(wait.Ticket(), open) << "the open wait was forgotten";
        EXPECT_EQ(wait.Owed(WAIT_ROOM_LEAVE), kFlood + (leaveOpen ? 1 : 0));
        EXPECT_EQ(wait.Owed(WAIT_PROFILE), kFlood / 2);
        EXPECT_EQ(wait.Owed(WAIT_JOIN), leaveOpen ? 1u : 2u);
        // The room 5 join's refusal, long owed, is late; so is every leave's answer owed before the open one's.
        EXPECT_EQ(wait.Answered(WAIT_JOIN, 0), Late);
        if (leaveOpen) {
            EXPECT_EQ(wait.Answered(c.openAnswer.kind, c.openAnswer.subject), Due);
        }
        for (size_t i = 0; i < kFlood; ++i) ASSERT_EQ(wait.Answered(WAIT_ROOM_LEAVE), Late) << i;
        EXPECT_EQ(wait.Answered(WAIT_ROOM_LEAVE), Unasked);
        EXPECT_EQ(wait.Answered(WAIT_PROFILE, 1000), Late) << "a profile owed long ago, its record joined with others";
        EXPECT_EQ(wait.Owed(WAIT_PROFILE), kFlood / 2 - 1);
        EXPECT_EQ(wait.Answered(WAIT_PROFILE, static_cast<int32_t>(1000 + kFlood / 2 - 1)), Late) << "the last profile";
        EXPECT_EQ(wait.Owed(WAIT_PROFILE), 0u) << "the profiles asked for before it are not answered any more";
        if (!leaveOpen) {
            EXPECT_EQ(g_RequestPending, 1);
            EXPECT_EQ(wait.Answered(c.openAnswer.kind, c.openAnswer.subject), Due);
        }
        EXPECT_EQ(g_RequestPending, 0);
        wait.Reset();
        EXPECT_EQ(wait.Owed(WAIT_PROFILE), 0u);
    }
}

// More answers owed than the records held, and each still its own request's: a join or a profile
// request long owed among many is late when its answer comes, never the answer of the open request
// for the same room or user, and the answers after it stay owed. The leaves a server makes the client
// send, one for each room it seats the client in, hold no record of their own.
TEST(RequestWait, MoreAnswersOwedThanTheRecordsHeldAreEachTheirOwnRequests)
{
    constexpr int kGivenUp = static_cast<int>(CRequestWait::kMostHeld) + 6;
    constexpr int kLeaves = 10 * static_cast<int>(CRequestWait::kMostHeld);
    struct Case {
        const char* name;
        WaitKind kind;
        std::function<int32_t(int)> subject;  // what the i-th request given up asked for
        int openAsks;                         // the open request asks for what this one did
        bool refusals;                        // every other answer a refusal, naming nothing
    };
    auto room = [](int i) { return static_cast<int32_t>(1 + i); };
    auto user = [](int i) { return WaitSubject("user" + std::to_string(i)); };
    const Case cases[] = {
        {"joins of as many rooms, the open one for the third's room", WAIT_JOIN, room, 2, false},
        {"joins of as many rooms, refused in turn", WAIT_JOIN, room, 2, true},
        {"profiles of as many users, the open one for the third's user", WAIT_PROFILE, user, 2, false},
        {"joins of two rooms in turn", WAIT_JOIN, [](int i) { return static_cast<int32_t>(1 + i % 2); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRequestWait wait;
        for (int i = 0; i < kLeaves; ++i) wait.Owe(WAIT_ROOM_LEAVE, 100 + i);
        for (int i = 0; i < kGivenUp; ++i) wait.GiveUp(wait.Open(c.kind, c.subject(i)));
        const int open = wait.Open(c.kind, c.subject(c.openAsks));
        EXPECT_EQ(wait.Owed(c.kind), static_cast<uint64_t>(kGivenUp) + 1);
        for (int i = 0; i < kGivenUp; ++i) {
            const int32_t named = c.refusals && i % 2 == 1 ? 0 : c.subject(i);
            ASSERT_EQ(wait.Answered(c.kind, named), Late) << "the answer of request " << i;
            ASSERT_EQ(wait.Ticket(), open);
        }
        EXPECT_EQ(wait.Owed(c.kind), 1u);
        EXPECT_EQ(wait.Answered(c.kind, c.subject(c.openAsks)), Due);
        EXPECT_EQ(g_RequestPending, 0);
        EXPECT_EQ(wait.Answered(c.kind, c.subject(c.openAsks)), Unasked);
        EXPECT_EQ(wait.Owed(WAIT_ROOM_LEAVE), static_cast<uint64_t>(kLeaves));
        for (int i = 0; i < kLeaves; ++i) ASSERT_EQ(wait.Answered(WAIT_ROOM_LEAVE), Late) << i;
        EXPECT_EQ(wait.Answered(WAIT_ROOM_LEAVE), Unasked);
    }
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
