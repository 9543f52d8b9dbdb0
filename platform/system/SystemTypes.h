// Types and constants of the system services that the stand-ins below provide, with the values of
// the original platform.
#pragma once

#include "platform/base/Types.h"

using LSTATUS = LONG;
using LPDWORD = DWORD*;
using PLONG = LONG*;
using REGSAM = DWORD;
using INT_PTR_PROC = INT_PTR (*)();
using FARPROC = INT_PTR_PROC;

// The fields have no initialisers, so a local variable needs {} or explicit values before use.
struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Counts the terminating zero, which leaves 259 characters for the path.
constexpr DWORD MAX_PATH = 260;

// Error codes (GetLastError and the registry's results).
constexpr DWORD ERROR_SUCCESS = 0;
// Used for a missing key and for a missing value; the call that returned it tells which.
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
// GetVolumeInformationA also sets this for "C:\" itself when no serial number can be obtained.
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
constexpr DWORD ERROR_NO_DATA = 232;
// From RegQueryValueExA: the buffer is untouched and the size variable holds the bytes needed.
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_INVALID_SERVICE_CONTROL = 1052;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
// The service is active but its state does not allow the control, such as continuing one that
// runs; a stopped service gives 1062 instead.
constexpr DWORD ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
