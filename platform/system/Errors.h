// The calling thread's last error, as the system functions of the stand-in layer set it.
#pragma once

#include "platform/system/SystemTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);
