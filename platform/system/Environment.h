// Environment variables with the platform's calling conventions.
#pragma once

#include "platform/system/SystemTypes.h"

// Copies the value and returns its length without the terminating zero; when the buffer is missing
// or too small, returns the size needed including the zero and copies nothing. An unset variable
// gives 0 and ERROR_ENVVAR_NOT_FOUND.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// Sets the variable, or removes it when value is null.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
