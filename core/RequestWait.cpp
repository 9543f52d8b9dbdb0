#include "core/RequestWait.h"

#include <algorithm>
#include <limits>

#include "core/Globals.h"
#include "lobby/LobyDlg.h"

namespace {

bool IsRoomRequest(WaitKind kind) { return kind == WAIT_JOIN || kind == WAIT_CREATE; }

// The flags the screens read follow the open wait.
void ShowFlags(WaitKind kind)
{
    g_RequestPending = kind == WAIT_NONE ? 0 : 1;
    if (g_pLobyDlg) g_pLobyDlg->m_RoomRequestPending = IsRoomRequest(kind) ? 1 : 0;
}

}  // namespace

int CRequestWait::Ticket() const
{
    if (m_OpenKind == WAIT_NONE) return 0;
    for (const Request& r : m_Owed[static_cast<size_t>(m_OpenKind)])
        if (r.ticket != 0) return r.ticket;
    return 0;
}

uint64_t CRequestWait::Owed(WaitKind kind) const
{
    if (!ValidKind(kind)) return 0;
    uint64_t owed = 0;
    for (const Request& r : m_Owed[static_cast<size_t>(kind)]) owed += r.count;
    return owed;
}

void CRequestWait::Release()
{
    if (Queue* queue = QueueOf(m_OpenKind))
        for (Request& r : *queue) r.ticket = 0;
    m_OpenKind = WAIT_NONE;
}

void CRequestWait::Push(Queue& queue, int32_t subject, int ticket)
{
    // A request nobody waits for, of the subject of the last one owed: one more of that record.
    if (ticket == 0 && !queue.empty()) {
        Request& last = queue.back();
        if (last.ticket == 0 && last.subject == subject && last.count < std::numeric_limits<uint32_t>::max()) {
            ++last.count;
            return;
        }
    }
    queue.push_back({subject, ticket, 1});
    ++m_Held;
    Bound();
}

void CRequestWait::Bound()
{
    while (m_Held > kMostHeld) {
        // The kind with the most records holds two neighbours nobody waits for (one record of each kind
        // at most is the open wait's), the oldest of which become one.
        Queue* longest = nullptr;
        for (Queue& q : m_Owed)
            if (!longest || q.size() > longest->size()) longest = &q;
        bool joined = false;
        for (size_t i = 0; longest && i + 1 < longest->size(); ++i) {
            Request& a = (*longest)[i];
            const Request& b = (*longest)[i + 1];
            if (a.ticket != 0 || b.ticket != 0) continue;
            const uint64_t count = static_cast<uint64_t>(a.count) + b.count;
            a.count = static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
            if (a.subject != b.subject) a.subject = 0;
            longest->erase(longest->begin() + static_cast<std::ptrdiff_t>(i) + 1);
            --m_Held;
            joined = true;
            break;
        }
        if (!joined) return;
    }
}

int CRequestWait::Open(WaitKind kind, int32_t subject)
{
    Release();
    if (++m_LastTicket <= 0) m_LastTicket = 1;
    Queue* queue = QueueOf(kind);
    if (!queue) {
        ShowFlags(WAIT_NONE);
        return 0;
    }
    m_OpenKind = kind;
    Push(*queue, subject, m_LastTicket);
    ShowFlags(kind);
    return m_LastTicket;
}

void CRequestWait::Owe(WaitKind kind, int32_t subject)
{
    if (Queue* queue = QueueOf(kind)) Push(*queue, subject, 0);
}

CRequestWait::Answer CRequestWait::Answered(WaitKind kind, int32_t subject)
{
    Queue* queue = QueueOf(kind);
    if (!queue || queue->empty()) return Unasked;
    auto found = queue->end();
    if (subject != 0)
        found = std::find_if(queue->begin(), queue->end(), [subject](const Request& r) { return r.subject == subject; });
    if (found == queue->end()) found = queue->begin();
    const Answer answer = found->ticket != 0 ? Due : Late;
    size_t answered = static_cast<size_t>(found - queue->begin());
    // Those that went out before it and that nobody waits for will not be answered any more; an open
    // wait ends only with its own answer.
    for (size_t i = answered; i-- > 0;) {
        if ((*queue)[i].ticket != 0) continue;
        queue->erase(queue->begin() + static_cast<std::ptrdiff_t>(i));
        --m_Held;
        --answered;
    }
    // The one answered: the first of its record.
    Request& r = (*queue)[answered];
    if (r.count > 1) {
        --r.count;
    } else {
        queue->erase(queue->begin() + static_cast<std::ptrdiff_t>(answered));
        --m_Held;
    }
    if (answer == Due) {
        m_OpenKind = WAIT_NONE;
        ShowFlags(WAIT_NONE);
    }
    return answer;
}

bool CRequestWait::Ended(WaitKind kind)
{
    Queue* queue = QueueOf(kind);
    if (!queue || m_OpenKind != kind) return false;
    const auto open = std::find_if(queue->begin(), queue->end(), [](const Request& r) { return r.ticket != 0; });
    if (open != queue->end()) {
        queue->erase(open);
        --m_Held;
    }
    m_OpenKind = WAIT_NONE;
    ShowFlags(WAIT_NONE);
    return true;
}

bool CRequestWait::GiveUp(int ticket)
{
    if (ticket == 0 || ticket != Ticket()) return false;
    const WaitKind kind = m_OpenKind;
    Release();
    ShowFlags(WAIT_NONE);
    if (m_Listener) m_Listener(kind);
    return true;
}

void CRequestWait::Reset()
{
    for (Queue& q : m_Owed) q.clear();
    m_Held = 0;
    m_OpenKind = WAIT_NONE;
    ShowFlags(WAIT_NONE);
}

int32_t WaitSubject(std::string_view text)
{
    uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int32_t>(h | 1u);
}
