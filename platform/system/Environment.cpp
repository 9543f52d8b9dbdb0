/*
 * Offers the C library's environment through calls that report by return value and last error.
 * Both functions refuse a null or empty name, or one holding '=', before they touch the
 * environment.
 */
#include "platform/system/Environment.h"

#include <cstdlib>
#include <cstring>

#include "platform/system/Errors.h"

namespace {

bool ValidName(LPCSTR name) { return name && *name && !std::strchr(name, '='); }

}  // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    if (!ValidName(name)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const char* value = std::getenv(name);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    size_t len = std::strlen(value);
    if (len >= 0xFFFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // The zero needs room too: "abc" with size 3 copies nothing and returns 4.
    if (!buffer || size <= len) {
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(len + 1);
    }
    std::memcpy(buffer, value, len + 1);
    // An empty value also returns 0; only the cleared error tells it from an unset variable.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(len);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value)
{
    if (!ValidName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int rc = value ? ::setenv(name, value, 1) : ::unsetenv(name);
    if (rc != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
