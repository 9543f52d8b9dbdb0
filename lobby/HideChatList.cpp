#include "lobby/HideChatList.h"

void CHideChatList::AddLine(const CString& line)
{
    m_Lines.push_back(line);
    if (static_cast<int>(m_Lines.size()) > kMaxLines) m_Lines.pop_front();
}

void CHideChatList::Clear()
{
    m_Lines.clear();
    m_Text.Empty();
}

const CString& CHideChatList::JoinLines()
{
    m_Text.Empty();
    for (const CString& line : m_Lines) m_Text += line;
    return m_Text;
}
