// The one clock behind every tick and time function of the program. Real in the program; in tests it
// is virtual: it moves only when a test advances it (or when a loop that waits jumps it to the next
// timer that is due).
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/base/Types.h"

namespace platform {

// Milliseconds on the clock, 64-bit so it never wraps; the 32-bit tick counts derive from it.
int64_t NowMs();

bool IsVirtualClock();
// Switches to the virtual clock, starting at `startMs` of tick count and at the wall time `wall`.
void UseVirtualClock(int64_t startMs = 100000, std::time_t wall = 1767268800 /* 2026-01-01 12:00 UTC */);
void UseRealClock();
// Moves the virtual clock forward (does nothing on the real clock).
void AdvanceClockRaw(int64_t ms);
// The wall time in seconds (virtual: the start wall time plus what the clock has advanced).
std::time_t WallTime();

}  // namespace platform

DWORD GetTickCount();
DWORD timeGetTime();
// Blocks the calling thread; on the virtual clock it advances the clock instead (UI thread only).
void Sleep(DWORD ms);
