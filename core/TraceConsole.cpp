/*
 * Keeps the console in a function-local static, so even another file's static initialiser gets a
 * constructed object.
 */
#include "core/TraceConsole.h"

CTraceConsole& GetTraceConsole()
{
    static CTraceConsole console;
    return console;
}
