// The chat-flood guard of the whole process, g_NoChat: every chat line typed in the lobby, the game
// room or the whisper window passes it before it is sent. Four identical lines in a row within 5
// seconds of the line before them, or six lines within less than 3 seconds, ban chat for the next
// 2 minutes; the line that earns the ban still goes out.
#pragma once

#include "platform/base/String.h"
#include "platform/base/Types.h"

class CNoChat {
public:
    static constexpr int kRing = 10;
    static constexpr DWORD kBanMs = 120000;
    static constexpr DWORD kRepeatWindowMs = 5000;
    static constexpr DWORD kRateWindowMs = 3000;

    CNoChat() = default;
    virtual ~CNoChat() = default;

    // 1 when the line must not be sent (a ban is running); else 0, with the line recorded.
    int Check(const char* line);
    int CheckText(const CString& line) { return Check(line.GetString()); }

    DWORD m_BanStart = 0;
    int m_Banned = 0;
    DWORD m_Times[kRing] = {};
    CString m_Lines[kRing];

private:
    void PushLine(const char* line, DWORD now);
};

extern CNoChat g_NoChat;
