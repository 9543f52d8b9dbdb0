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
};

// The one console, made at the first call.
CTraceConsole& GetTraceConsole();
