// A test double of the debugging help library whose first call of a report, SymSetOptions, takes as
// long as LUMO_TEST_DBGHELP_STALL_MS says (a report on a file system that hangs): the crash reporter
// must still end the process in bounded time. Its other entry points do the least a report needs:
// no symbols, no modules, and a dump of a header and zeros.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#define DBGHELP_STALL_EXPORT extern "C" __attribute__((visibility("default")))

DBGHELP_STALL_EXPORT unsigned SymSetOptions(unsigned options)
{
    const char* ms = std::getenv("LUMO_TEST_DBGHELP_STALL_MS");
    const long wait = ms ? std::atol(ms) : 0;
    timespec ts{wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    return options;
}

// The file comes as the program's file handles do: the descriptor plus one.
DBGHELP_STALL_EXPORT int MiniDumpWriteDump(void*, unsigned, void* file, unsigned, const void*, const void*, const void*)
{
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(file) - 1);
    char block[4096] = "MDMP";
    return fd >= 0 && ::write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block);
}

DBGHELP_STALL_EXPORT int SymGetModuleInfo() { return 0; }
DBGHELP_STALL_EXPORT int SymCleanup() { return 1; }
DBGHELP_STALL_EXPORT int SymInitialize() { return 0; }
DBGHELP_STALL_EXPORT unsigned GetTimestampForLoadedLibrary() { return 0; }
DBGHELP_STALL_EXPORT int SymEnumerateModules() { return 0; }
DBGHELP_STALL_EXPORT int SymGetLineFromAddr64() { return 0; }
DBGHELP_STALL_EXPORT int SymFromAddr() { return 0; }
DBGHELP_STALL_EXPORT int StackWalk() { return 0; }
