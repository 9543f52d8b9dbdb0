// Loading modules (shared libraries) by path and finding their exports by name, and the path of the
// running program.
#pragma once

#include <string>

#include "platform/base/Paths.h"  // the running program's path (GetModuleFileNameA of no module)
#include "platform/system/SystemTypes.h"

// Loads the module at the path (resolved like every file path); null on failure with
// ERROR_MOD_NOT_FOUND (no such file) or ERROR_BAD_EXE_FORMAT (a file that is no loadable module).
// A bare name of one of the platform's own modules ("DBGHELP.DLL", see platform/crash/DbgHelp.h)
// gives that module: the system's search never looks for those in the current folder.
HMODULE LoadLibraryA(LPCSTR path);
// The running program's own module for a null name; null for any other name.
HMODULE GetModuleHandleA(LPCSTR name);
// The export of that name, or null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// The full path of the running program (module null) or of a loaded module. Returns the length
// copied; a path that does not fit is cut, terminated, and the size is returned with
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
