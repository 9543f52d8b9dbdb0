/*
 * Keeps the chat lines and their writers in two queues that must grow and shrink together, since a
 * line and its writer are matched by position alone.
 */
#include "lobby/HideChatList.h"

#include "lobby/BadUserDlg.h"

void CHideChatList::AddLine(const CString& line) { AddLine(line, nullptr, nullptr); }

void CHideChatList::AddLine(const CString& line, const char* senderId, const char* senderNick)
{
    m_Lines.push_back(line);
    m_Senders.push_back(Sender{senderId ? senderId : "", senderNick ? senderNick : ""});
    // The 91st line drops the first one from both queues.
    if (static_cast<int>(m_Lines.size()) > kMaxLines) {
        m_Lines.pop_front();
        m_Senders.pop_front();
    }
}

void CHideChatList::Clear()
{
    m_Lines.clear();
    m_Senders.clear();
    m_Text.Empty();
}

const CString& CHideChatList::JoinLines()
{
    m_Text.Empty();
    // No separator is put between the lines.
    for (const CString& line : m_Lines) m_Text += line;
    return m_Text;
}

void CHideChatList::CollectReportCandidates(CBadUserDlg& dlg) const
{
    // Emptied first, so a second call does not repeat the writers.
    dlg.m_Candidates.clear();
    for (const Sender& s : m_Senders)
        if (!s.id.empty()) dlg.AddReportCandidate(s.id.c_str(), s.nickname.c_str());
}
