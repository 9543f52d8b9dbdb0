// The lobby's plain-text copy of the last 90 chat lines, which the abuse report sends along. Each
// line keeps beside it the user who wrote it, as the dispatcher knew him when the line came (none
// for notices, entries and exits, and for what the user sent himself): the report offers those
// users, never names read out of the text, which anybody can type.
#pragma once

#include <deque>
#include <string>

#include "platform/base/String.h"

class CBadUserDlg;

class CHideChatList {
public:
    static constexpr int kMaxLines = 90;

    struct Sender {
        std::string id;        // empty for a line no other user wrote
        std::string nickname;
    };

    CHideChatList() = default;
    virtual ~CHideChatList() = default;

    // Appends a line; beyond 90 lines the oldest goes. The first form is for lines no other user
    // wrote; the second names the line's writer.
    void AddLine(const CString& line);
    void AddLine(const CString& line, const char* senderId, const char* senderNick);
    void Clear();
    int GetCount() const { return static_cast<int>(m_Lines.size()); }
    // Every line from the oldest to the newest, also kept in m_Text.
    const CString& JoinLines();
    // The report dialog's candidates: the writers of the lines, oldest first (the dialog leaves out
    // the user himself and keeps each user once, at his latest nickname).
    void CollectReportCandidates(CBadUserDlg& dlg) const;

    CString m_Text;
    std::deque<CString> m_Lines;
    std::deque<Sender> m_Senders;  // one per line, in the same order
};
