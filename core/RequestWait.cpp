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

int CRequestWait::Open(WaitKind kind, int32_t subject)
{
    m_Kind = kind;
    m_Subject = subject;
    ++m_Ticket;
    if (m_Ticket <= 0) m_Ticket = 1;
    ShowFlags(m_Kind);
    return m_Ticket;
}

void CRequestWait::Close()
{
    m_Kind = WAIT_NONE;
    m_Subject = 0;
    ShowFlags(m_Kind);
}

void CRequestWait::ForgetOverdue()
{
    const DWORD now = GetTickCount();
    while (!m_Owed.empty() && now - m_Owed.front().since > kOwedAnswerMs) m_Owed.pop_front();
}

CRequestWait::Answer CRequestWait::Answered(WaitKind kind, int32_t subject)
{
    ForgetOverdue();
    if (m_Kind != kind || (subject != 0 && subject != m_Subject)) {
        // The owed answer it is, and those of its kind owed before it, which will not come any more.
        const auto owed = std::find_if(m_Owed.begin(), m_Owed.end(), [kind, subject](const Owed& o) {
            return o.kind == kind && (subject == 0 || o.subject == subject);
        });
        if (owed != m_Owed.end()) {
            for (auto i = owed - m_Owed.begin() + 1; i-- > 0;)
                if (m_Owed[static_cast<size_t>(i)].kind == kind) m_Owed.erase(m_Owed.begin() + i);
            return Late;
        }
        // It names something else and nothing older is owed it: the open request's answer all the same.
        if (m_Kind != kind) return Unasked;
    }
    // The server answers in order: what older requests of its kind still owed will not come any more.
    if (subject != 0) std::erase_if(m_Owed, [kind](const Owed& o) { return o.kind == kind; });
    Close();
    return Due;
}

bool CRequestWait::GiveUp(int ticket)
{
    if (m_Kind == WAIT_NONE || ticket != m_Ticket) return false;
    m_Owed.push_back({m_Kind, m_Subject, GetTickCount()});
    Close();
    return true;
}

void CRequestWait::Reset()
{
    m_Owed.clear();
    Close();
}

int32_t WaitSubject(std::string_view text)
{
    uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int32_t>(h | 1u);
}
