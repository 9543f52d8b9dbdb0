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
// seating is then undone). An answer owed for longer than a minute is no longer expected.
#pragma once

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
    WAIT_ROOM_LEAVE,     // a room left (the room's number)
    WAIT_LOGOUT,         // the quit's logout
    WAIT_FIND,           // a user looked for from the channel screen
};

class CRequestWait {
public:
    static constexpr DWORD kOwedAnswerMs = 60000;
    // At most this many answers are owed at once: a server that sends seatings nobody asked for
    // without end cannot make the waits grow without end; the oldest owed are forgotten first.
    static constexpr size_t kMostOwed = 64;

    // What an answer is to the waits: the answer of the open wait (which it ends), the late answer of
    // a request nobody waits for any more, or the answer of nothing the client asked for.
    enum Answer { Unasked, Due, Late };

    // A request went out: its wait opens, for what the request asked for (a room number, WaitSubject
    // of a user id; 0 for nothing an answer names). An open wait it replaces still owes its answer.
    // Its ticket.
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

    WaitKind Kind() const;
    int Ticket() const;
    bool IsOpen(WaitKind kind) const { return Kind() == kind; }

private:
    struct Request {
        WaitKind kind;
        int32_t subject;
        int ticket;   // the open wait's ticket; 0 once nobody waits for it
        DWORD since;  // since when nobody waits for it
    };
    const Request* OpenRequest() const;
    // The open wait, if any, stops holding anything back; its answer stays owed.
    void Release();
    // Forgets the answers owed too long, and the oldest beyond kMostOwed.
    void ForgetOverdue();

    // Every request whose answer is owed, in the order they went out.
    std::deque<Request> m_Requests;
    int m_LastTicket = 0;
    std::function<void(WaitKind)> m_Listener;
};

extern CRequestWait g_RequestWait;

// A text (a user id) as a wait's subject: never 0.
int32_t WaitSubject(std::string_view text);
