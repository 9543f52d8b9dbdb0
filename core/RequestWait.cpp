#include "core/RequestWait.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/Globals.h"
#include "lobby/LobyDlg.h"

namespace {

bool IsRoomRequest(WaitKind kind) { return kind == WAIT_JOIN || kind == WAIT_CREATE; }

// The kinds whose answers name what they answer: the room a seating is for, the user a card is of.
bool NamesSubject(WaitKind kind) { return kind == WAIT_JOIN || kind == WAIT_PROFILE; }

// A subject's bit among the folded ones (the multiplicative hash spreads neighbouring room numbers).
size_t FoldedBit(int32_t subject)
{
    constexpr int kBits = std::bit_width(CRequestWait::kFoldedBits - 1);
    static_assert(CRequestWait::kFoldedBits == size_t{1} << kBits);
    return (static_cast<uint32_t>(subject) * 2654435761u) >> (32 - kBits);
}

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
    for (const Request& r : m_Owed[static_cast<size_t>(m_OpenKind)].records)
        if (r.ticket != 0) return r.ticket;
    return 0;
}

uint64_t CRequestWait::Owed(WaitKind kind) const
{
    if (!ValidKind(kind)) return 0;
    uint64_t owed = 0;
    for (const Request& r : m_Owed[static_cast<size_t>(kind)].records) owed += r.count;
    return owed;
}

void CRequestWait::Release()
{
    Queue* queue = QueueOf(m_OpenKind);
    m_OpenKind = WAIT_NONE;
    if (!queue) return;
    std::deque<Request>& records = queue->records;
    for (size_t i = records.size(); i-- > 0;) {
        if (records[i].ticket == 0) continue;
        records[i].ticket = 0;
        JoinAround(*queue, i);
        break;
    }
}

void CRequestWait::JoinAround(Queue& queue, size_t at)
{
    std::deque<Request>& records = queue.records;
    auto joinable = [](const Request& a, const Request& b) {
        return a.ticket == 0 && b.ticket == 0 && !a.folded && !b.folded && a.subject == b.subject &&
               a.count <= std::numeric_limits<uint32_t>::max() - b.count;
    };
    if (at + 1 < records.size() && joinable(records[at], records[at + 1])) {
        records[at].count += records[at + 1].count;
        Erase(queue, at + 1);
    }
    if (at > 0 && at < records.size() && joinable(records[at - 1], records[at])) {
        records[at - 1].count += records[at].count;
        Erase(queue, at);
    }
}

void CRequestWait::Erase(Queue& queue, size_t at)
{
    if (queue.records[at].folded) queue.folded.reset();
    queue.records.erase(queue.records.begin() + static_cast<std::ptrdiff_t>(at));
    --m_Held;
}

void CRequestWait::Push(WaitKind kind, int32_t subject, int ticket)
{
    Queue& queue = m_Owed[static_cast<size_t>(kind)];
    // What the kind's answers never name tells its requests apart in nothing.
    if (!NamesSubject(kind)) subject = 0;
    queue.records.push_back({subject, ticket, 1, false});
    ++m_Held;
    JoinAround(queue, queue.records.size() - 1);
    Bound();
}

void CRequestWait::Bound()
{
    while (m_Held > m_MostHeld) {
        // The longest queue whose first two records nobody waits for folds its second into its first.
        Queue* longest = nullptr;
        for (Queue& q : m_Owed) {
            if (q.records.size() < 2 || q.records[0].ticket != 0 || q.records[1].ticket != 0) continue;
            if (!longest || q.records.size() > longest->records.size()) longest = &q;
        }
        if (!longest) return;
        Request& first = longest->records[0];
        const Request& second = longest->records[1];
        if (!first.folded) {
            longest->folded.reset();
            longest->folded.set(FoldedBit(first.subject));
            first.folded = true;
        }
        longest->folded.set(FoldedBit(second.subject));
        first.count = static_cast<uint32_t>(
            std::min<uint64_t>(static_cast<uint64_t>(first.count) + second.count, std::numeric_limits<uint32_t>::max()));
        first.subject = 0;
        Erase(*longest, 1);
    }
}

int CRequestWait::Open(WaitKind kind, int32_t subject)
{
    Release();
    if (++m_LastTicket <= 0) m_LastTicket = 1;
    if (!ValidKind(kind)) {
        ShowFlags(WAIT_NONE);
        return 0;
    }
    m_OpenKind = kind;
    Push(kind, subject, m_LastTicket);
    ShowFlags(kind);
    return m_LastTicket;
}

void CRequestWait::Owe(WaitKind kind, int32_t subject)
{
    if (ValidKind(kind)) Push(kind, subject, 0);
}

CRequestWait::Answer CRequestWait::Answered(WaitKind kind, int32_t subject)
{
    Queue* queue = QueueOf(kind);
    if (!queue || queue->records.empty()) return Unasked;
    std::deque<Request>& records = queue->records;
    if (!NamesSubject(kind)) subject = 0;
    // The first request the answer may be for: one for what it names, or the folded requests that may
    // have asked for it; else (and for an answer that names nothing) the oldest.
    size_t answered = 0;
    if (subject != 0) {
        for (size_t i = 0; i < records.size(); ++i) {
            const Request& r = records[i];
            if (r.folded ? queue->folded.test(FoldedBit(subject)) : r.subject == subject) {
                answered = i;
                break;
            }
        }
    }
    const Answer answer = records[answered].ticket != 0 ? Due : Late;
    // Those that went out before it and that nobody waits for will not be answered any more; an open
    // wait ends only with its own answer.
    const auto kept = std::stable_partition(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(answered),
                                            [](const Request& r) { return r.ticket != 0; });
    for (auto r = kept; r != records.begin() + static_cast<std::ptrdiff_t>(answered); ++r)
        if (r->folded) queue->folded.reset();
    const size_t dropped = static_cast<size_t>(records.begin() + static_cast<std::ptrdiff_t>(answered) - kept);
    records.erase(kept, kept + static_cast<std::ptrdiff_t>(dropped));
    m_Held -= dropped;
    answered -= dropped;
    // The one answered: the first of its record.
    if (records[answered].count > 1)
        --records[answered].count;
    else
        Erase(*queue, answered);
    // Only the open wait's record can stand before it now.
    for (size_t i = std::min<size_t>(answered + 1, records.size()); i-- > 0;) JoinAround(*queue, i);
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
    for (size_t i = 0; i < queue->records.size(); ++i) {
        if (queue->records[i].ticket == 0) continue;
        Erase(*queue, i);
        if (i > 0) JoinAround(*queue, i - 1);
        break;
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
    for (Queue& q : m_Owed) {
        q.records.clear();
        q.folded.reset();
    }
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
