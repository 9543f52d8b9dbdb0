#include "core/RequestWait.h"

#include <algorithm>

#include "core/Globals.h"
#include "lobby/LobyDlg.h"
#include "platform/base/Clock.h"

namespace {

bool IsRoomRequest(WaitKind kind) { return kind == WAIT_JOIN || kind == WAIT_CREATE; }

// The flags the screens read follow the open wait.
void ShowFlags(WaitKind kind)
{
    g_RequestPending = kind == WAIT_NONE ? 0 : 1;
    if (g_pLobyDlg) g_pLobyDlg->m_RoomRequestPending = IsRoomRequest(kind) ? 1 : 0;
}

}  // namespace

const CRequestWait::Request* CRequestWait::OpenRequest() const
{
    for (const Request& r : m_Requests)
        if (r.ticket != 0) return &r;
    return nullptr;
}

WaitKind CRequestWait::Kind() const
{
    const Request* open = OpenRequest();
    return open ? open->kind : WAIT_NONE;
}

int CRequestWait::Ticket() const
{
    const Request* open = OpenRequest();
    return open ? open->ticket : 0;
}

void CRequestWait::Release()
{
    for (Request& r : m_Requests) {
        if (r.ticket == 0) continue;
        r.ticket = 0;
        r.since = GetTickCount();
    }
    ForgetOverdue();
}

void CRequestWait::ForgetOverdue()
{
    const DWORD now = GetTickCount();
    std::erase_if(m_Requests, [now](const Request& r) { return r.ticket == 0 && now - r.since > kOwedAnswerMs; });
    size_t owed = static_cast<size_t>(std::count_if(m_Requests.begin(), m_Requests.end(), [](const Request& r) { return r.ticket == 0; }));
    for (auto r = m_Requests.begin(); owed > kMostOwed && r != m_Requests.end();) {
        if (r->ticket != 0) {
            ++r;
            continue;
        }
        r = m_Requests.erase(r);
        --owed;
    }
}

int CRequestWait::Open(WaitKind kind, int32_t subject)
{
    Release();
    if (++m_LastTicket <= 0) m_LastTicket = 1;
    m_Requests.push_back({kind, subject, m_LastTicket, 0});
    ShowFlags(kind);
    return m_LastTicket;
}

void CRequestWait::Owe(WaitKind kind, int32_t subject)
{
    m_Requests.push_back({kind, subject, 0, GetTickCount()});
    ForgetOverdue();
}

CRequestWait::Answer CRequestWait::Answered(WaitKind kind, int32_t subject)
{
    ForgetOverdue();
    auto found = m_Requests.end();
    if (subject != 0)
        found = std::find_if(m_Requests.begin(), m_Requests.end(),
                             [kind, subject](const Request& r) { return r.kind == kind && r.subject == subject; });
    if (found == m_Requests.end())
        found = std::find_if(m_Requests.begin(), m_Requests.end(), [kind](const Request& r) { return r.kind == kind; });
    if (found == m_Requests.end()) return Unasked;
    const Answer answer = found->ticket != 0 ? Due : Late;
    // Those of its kind that went out before it and that nobody waits for will not be answered any
    // more; an open wait ends only with its own answer.
    const size_t answered = static_cast<size_t>(found - m_Requests.begin());
    for (size_t i = answered + 1; i-- > 0;) {
        const Request& r = m_Requests[i];
        if (r.kind == kind && (r.ticket == 0 || i == answered)) m_Requests.erase(m_Requests.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (answer == Due) ShowFlags(WAIT_NONE);
    return answer;
}

bool CRequestWait::Ended(WaitKind kind)
{
    const auto open = std::find_if(m_Requests.begin(), m_Requests.end(), [](const Request& r) { return r.ticket != 0; });
    if (open == m_Requests.end() || open->kind != kind) return false;
    m_Requests.erase(open);
    ShowFlags(WAIT_NONE);
    return true;
}

bool CRequestWait::GiveUp(int ticket)
{
    const Request* open = OpenRequest();
    if (!open || ticket != open->ticket) return false;
    const WaitKind kind = open->kind;
    Release();
    ShowFlags(WAIT_NONE);
    if (m_Listener) m_Listener(kind);
    return true;
}

void CRequestWait::Reset()
{
    m_Requests.clear();
    ShowFlags(WAIT_NONE);
}

int32_t WaitSubject(std::string_view text)
{
    uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int32_t>(h | 1u);
}
