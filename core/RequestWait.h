// The waits of the requests the client sent: the one request the screens hold their next requests
// back for (g_RequestPending, and for a room request the lobby's room-request flag too), and every
// request whose answer is still owed. A wait belongs to the request that opened it: only that
// request's answer or refusal, its own time-out or its own box ends it. A request that is given up
// (its time-out ran out, the user closed its box) still owes its answer, and so does a request that
// nobody waits for (the leave of a room the client never showed, a find whose screen has gone).
//
// The server answers in order: an answer or refusal of a kind belongs to the oldest request of that
// kind still owed one, unless it names what it answers (the room joined, the user whose profile it
// is) and a request for that is owed, whose older ones of the kind will not be answered any more.
// An answer owed to a request nobody waits for ends nothing and its handler is told it is late (a
// seating is then undone); an answer owed to no request at all is the server's own word. An owed
// answer stays owed however long it takes and however many are owed: forgetting one, or mistaking
// it for another, would hand its answer, when it comes, to a later request of its kind. Only the end
// of the connection the answers would come on forgets them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

#include "platform/base/Types.h"

enum WaitKind : int32_t {
    WAIT_NONE = 0,
    WAIT_JOIN,           // a join (quick start, a room of the list, a room's details, an invitation)
    WAIT_CREATE,         // a room creation
    WAIT_PROFILE,        // a profile card asked for
    WAIT_CHANNEL_ENTRY,  // a channel entered from the channel screen
    WAIT_SERVER_MOVE,    // a move to another game server, until that server takes the user in
    WAIT_ROOM_LEAVE,     // a room left
    WAIT_LOGOUT,         // the quit's logout
    WAIT_FIND,           // a user looked for from the channel screen
    WAIT_KINDS
};

class CRequestWait {
public:
    // The records held of owed answers, all kinds together. Requests of a kind whose answers name
    // nothing are told apart by their order alone, so neighbours of such a kind are one counted record
    // whatever they asked for: a server that seats the client in rooms without end, each seating
    // answered with a leave, costs a count, not a record each. Only joins and profile requests keep
    // what they asked for, and they go out one for each thing the user does, so the records held are
    // as many as the requests the user gave up while the server did not answer: hours of giving up a
    // join every second against a server that answers none stay below this bound (16 bytes a record),
    // and up to it every answer is matched exactly. Only beyond it are the oldest of the longest kind
    // folded into its first record, which keeps their count and, in kFoldedBits bits, what they may
    // have asked for: an answer that may be one of theirs is taken as theirs (late), never as a later
    // request's, so the worst a fold does is leave the open wait to its own time-out.
    static constexpr size_t kMostHeld = 16384;
    static constexpr size_t kFoldedBits = 1024;

    // The records held before the oldest are folded (kMostHeld but in tests of the fold).
    explicit CRequestWait(size_t mostHeld = kMostHeld) : m_MostHeld(mostHeld) {}

    // What an answer is to the waits: the answer of the open wait (which it ends), the late answer of
    // a request nobody waits for any more, or the answer of nothing the client asked for.
    enum Answer { Unasked, Due, Late };

    // A request went out: its wait opens, for what the request asked for (a join's room number,
    // WaitSubject of a profile's user id; 0 for nothing, and of the other kinds, whose answers name
    // nothing, it is not kept). An open wait it replaces still owes its answer. Its ticket.
    int Open(WaitKind kind, int32_t subject = 0);
    // A request went out that holds nothing back and that nobody waits for: its answer is owed.
    void Owe(WaitKind kind, int32_t subject = 0);
    // An answer or refusal of the kind came, for what it names (0: nothing).
    Answer Answered(WaitKind kind, int32_t subject = 0);
    // What the open wait of the kind waited for came about otherwise (an expulsion took the user out
    // of the room being left, an item prompt answered the channel entry): it ends, and no answer is
    // owed for it; the answers owed stay owed. True when it did.
    bool Ended(WaitKind kind);
    // The request's time-out ran out or its box was closed: when its wait is still the open one, it
    // ends and its answer is owed; the listener hears of it. True when it did.
    bool GiveUp(int ticket);
    // Nothing is waited for any more, and no answer is owed: the connection the answers would come on
    // is gone (a server move, the end of the run).
    void Reset();
    // Who hears of a wait given up, after it ended (none: nobody).
    void SetGiveUpListener(std::function<void(WaitKind)> listener) { m_Listener = std::move(listener); }

    WaitKind Kind() const { return m_OpenKind; }
    int Ticket() const;
    bool IsOpen(WaitKind kind) const { return Kind() == kind; }
    // The answers still owed of a kind (the open wait's among them).
    uint64_t Owed(WaitKind kind) const;

private:
    // Requests of one kind whose answers are owed, in the order they went out: the open wait's
    // (ticket set, count 1), or `count` requests nobody waits for that an answer naming `subject`
    // belongs to; a folded record (the first of its queue only) stands for `count` requests whose
    // subjects are bits of the queue's `folded`.
    struct Request {
        int32_t subject;
        int ticket;
        uint32_t count;
        bool folded;
    };
    struct Queue {
        std::deque<Request> records;
        std::bitset<kFoldedBits> folded;
    };

    static bool ValidKind(WaitKind kind) { return kind > WAIT_NONE && kind < WAIT_KINDS; }
    Queue* QueueOf(WaitKind kind) { return ValidKind(kind) ? &m_Owed[static_cast<size_t>(kind)] : nullptr; }
    // The open wait, if any, stops holding anything back; its answer stays owed.
    void Release();
    void Push(WaitKind kind, int32_t subject, int ticket);
    // The record at `at` and its neighbours, where nobody waits for them and an answer tells them apart
    // no better than one, become one.
    void JoinAround(Queue& queue, size_t at);
    void Erase(Queue& queue, size_t at);
    // Folds records beyond m_MostHeld.
    void Bound();

    std::array<Queue, WAIT_KINDS> m_Owed;
    size_t m_MostHeld;
    size_t m_Held = 0;  // records in all the queues
    WaitKind m_OpenKind = WAIT_NONE;
    int m_LastTicket = 0;
    std::function<void(WaitKind)> m_Listener;
};

extern CRequestWait g_RequestWait;

// A text (a user id) as a wait's subject: never 0.
int32_t WaitSubject(std::string_view text);
