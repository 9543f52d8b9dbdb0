// The lobby's plain-text copy of the last 90 chat lines, which the abuse report sends along.
#pragma once

#include <deque>

#include "platform/base/String.h"

class CHideChatList {
public:
    static constexpr int kMaxLines = 90;

    CHideChatList() = default;
    virtual ~CHideChatList() = default;

    // Appends a line; beyond 90 lines the oldest goes.
    void AddLine(const CString& line);
    void Clear();
    int GetCount() const { return static_cast<int>(m_Lines.size()); }
    // Every line from the oldest to the newest, also kept in m_Text.
    const CString& JoinLines();

    CString m_Text;
    std::deque<CString> m_Lines;
};
