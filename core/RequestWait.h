// The wait of the one request the screens hold their next requests back for: g_RequestPending, and
// for a room request the lobby's room-request flag too. A wait belongs to the request that opened it:
// only that request's answer or refusal, its own time-out or its own box ends it. A request that is
// given up (its time-out ran out, the user closed its box) still owes its answer: when an answer
// names what it answers (the room joined, the user whose profile it is), an answer owed to a request
// given up is told apart from the open wait's, ends nothing newer, and its handler is told it is late
// (a seating is then undone). An answer owed for longer than a minute is no longer expected.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/base/Types.h"

enum WaitKind : int32_t {
    WAIT_NONE = 0,
    WAIT_JOIN,           // a join (quick start, a room of the list, a room's details, an invitation)
    WAIT_CREATE,         // a room creation
    WAIT_PROFILE,        // a profile card asked for
    WAIT_CHANNEL_ENTRY,  // a channel entered from the channel screen
    WAIT_SERVER_MOVE,    // a move to another game server, until the re-login goes out
    WAIT_ROOM_LEAVE,     // the room left
    WAIT_LOGOUT,         // the quit's logout
};

class CRequestWait {
public:
    static constexpr DWORD kOwedAnswerMs = 60000;

    // What an answer is to the waits: the answer of the open wait of its kind (which it ends), the
    // late answer of a request given up before, or the answer of nothing the client asked for.
    enum Answer { Unasked, Due, Late };

    // A request went out: its wait opens in place of any other, for what the request asked for (a
    // room number, WaitSubject of a user id; 0 for nothing an answer names). Its ticket.
    int Open(WaitKind kind, int32_t subject = 0);
    // An answer or refusal of the kind came, for what it names (0: nothing). One that names nothing
    // is the open wait's answer while one of its kind is open.
    Answer Answered(WaitKind kind, int32_t subject = 0);
    // The request's time-out ran out or its box was closed: when its wait is still the open one, it
    // ends and its answer is owed. True when it did.
    bool GiveUp(int ticket);
    // Nothing is waited for any more, and no answer is owed: the connection the answers would come on
    // is gone (a server move, the end of the run).
    void Reset();

    WaitKind Kind() const { return m_Kind; }
    int Ticket() const { return m_Kind == WAIT_NONE ? 0 : m_Ticket; }
    bool IsOpen(WaitKind kind) const { return m_Kind == kind; }

private:
    struct Owed {
        WaitKind kind;
        int32_t subject;
        DWORD since;
    };
    void Close();
    // Forgets the answers that are overdue.
    void ForgetOverdue();

    WaitKind m_Kind = WAIT_NONE;
    int32_t m_Subject = 0;
    int m_Ticket = 0;
    std::deque<Owed> m_Owed;
};

extern CRequestWait g_RequestWait;

// A text (a user id) as a wait's subject: never 0.
int32_t WaitSubject(std::string_view text);
