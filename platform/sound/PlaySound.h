// The system's simple sound player, used by the sound table when the sound device cannot start:
// one sound at a time, from a wave file, a new one replacing the one that plays.
#pragma once

#include "platform/base/Types.h"

constexpr DWORD SND_SYNC = 0x00000000;
constexpr DWORD SND_ASYNC = 0x00000001;
constexpr DWORD SND_NODEFAULT = 0x00000002;
constexpr DWORD SND_MEMORY = 0x00000004;
constexpr DWORD SND_LOOP = 0x00000008;
constexpr DWORD SND_NOSTOP = 0x00000010;
constexpr DWORD SND_PURGE = 0x00000040;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;

// Plays a PCM wave file (SND_FILENAME). A null name stops what plays. There is no system default
// sound on this platform, so a name that cannot be played plays nothing and returns FALSE.
// Memory images, aliases and resources are not offered (FALSE).
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
