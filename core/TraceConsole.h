// The debug trace console. Tracing exists only as this interface: every operation does nothing, so
// nothing that passes through it (the cookies included) is ever written anywhere.
#pragma once

#include "platform/base/Types.h"

class CTraceConsole {
public:
    BOOL Open(const char* title, int flag, int size) { return FALSE; }
    void SetLogFile(const char* path) {}
    void SetEcho(int on) {}
    void SetTimestamps(int on) {}
    void SetLevel(int level) {}
    template <class... A>
    void Trace(const char* format, const A&... args) {}

    // Offered beside them; nothing calls these.
    void Close() {}
    BOOL IsOpen() const { return FALSE; }
    void Show(int show) {}
    void Hide() {}
    void Clear() {}
    void Flush() {}
    int GetLevel() const { return 0; }
    void SetMaxLines(int lines) {}
    int GetLineCount() const { return 0; }
    void SetColour(int colour) {}
    void SetFilter(int mask) {}
    int GetFilter() const { return 0; }
    void Pause(int on) {}
    BOOL IsPaused() const { return FALSE; }
};

// The one console, made at the first call.
CTraceConsole& GetTraceConsole();
