#include "lobby/NoChat.h"

#include <cstring>

#include "platform/base/Clock.h"

void CNoChat::PushLine(const char* line, DWORD now)
{
    for (int i = kRing - 1; i > 0; --i) {
        m_Times[i] = m_Times[i - 1];
        m_Lines[i] = m_Lines[i - 1];
    }
    m_Lines[0] = line ? line : "";
    m_Times[0] = now;
}

int CNoChat::Check(const char* line)
{
    // Differences of the 32-bit clock are taken unsigned, so its wrap after 49.7 days is harmless.
    const DWORD now = timeGetTime();
    if (m_Banned) {
        if (now - m_BanStart <= kBanMs) return 1;
        m_Banned = 0;
    }
    PushLine(line, now);
    m_BanStart = now;
    m_Banned = 1;

    // The recorded lines from the newest up to the first empty one; the newest four must be one text.
    int k = 0;
    while (k < kRing && !m_Lines[k].IsEmpty()) {
        if (k < 4 && std::strcmp(m_Lines[k].GetString(), m_Lines[0].GetString()) != 0) m_Banned = 0;
        ++k;
    }
    if (k < 5) m_Banned = 0;
    // Repetition: the four came within 5 seconds of the line before them.
    if (m_Banned && m_Times[0] - m_Times[4] > kRepeatWindowMs) m_Banned = 0;
    // Rate: six lines in less than 3 seconds, whatever they say.
    if (!m_Banned && k >= 6 && m_Times[0] - m_Times[5] < kRateWindowMs) m_Banned = 1;
    return 0;
}
