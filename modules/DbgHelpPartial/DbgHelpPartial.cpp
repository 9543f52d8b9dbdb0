// A test double of the debugging help library that lacks one entry point (SymEnumerateModules):
// the crash reporter must then write nothing and leave the exception to the filter before it. The
// entry points it has do nothing; nobody calls them.
#define DBGHELP_PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

DBGHELP_PARTIAL_EXPORT int MiniDumpWriteDump() { return 0; }
DBGHELP_PARTIAL_EXPORT int SymGetModuleInfo() { return 0; }
DBGHELP_PARTIAL_EXPORT int SymCleanup() { return 0; }
DBGHELP_PARTIAL_EXPORT unsigned SymSetOptions() { return 0; }
DBGHELP_PARTIAL_EXPORT int SymInitialize() { return 0; }
DBGHELP_PARTIAL_EXPORT unsigned GetTimestampForLoadedLibrary() { return 0; }
DBGHELP_PARTIAL_EXPORT int SymGetLineFromAddr64() { return 0; }
DBGHELP_PARTIAL_EXPORT int SymFromAddr() { return 0; }
DBGHELP_PARTIAL_EXPORT int StackWalk() { return 0; }
