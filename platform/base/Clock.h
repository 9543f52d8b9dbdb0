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
// Moves the virtual clock forward (does nothing on the real clock), stopping at every time the
// clock watcher is due on the way to let it run there.
void AdvanceClockRaw(int64_t ms);

// A service with work at times of the clock (the multimedia timers), which the virtual clock must
// not jump over.
class ClockWatcher {
public:
    virtual ~ClockWatcher() = default;
    // The next clock time with work, or INT64_MAX.
    virtual int64_t NextDueMs() = 0;
    // Runs what is due now and returns when it has; false when it ran nothing.
    virtual bool RunDue() = 0;
};
// The one watcher (null: none).
void SetClockWatcher(ClockWatcher* watcher);
// On the real clock, the milliseconds from now to the next tick count that is a multiple of
// `period` (1 to `period`): the instants at which the window timers of that period tick too. On the
// virtual clock, `period` (a worker thread waits in real time there).
int64_t MsToNextMultiple(int64_t period);
// The wall time in seconds (virtual: the start wall time plus what the clock has advanced).
std::time_t WallTime();

}  // namespace platform

DWORD GetTickCount();
DWORD timeGetTime();
// Blocks the calling thread; on the virtual clock it advances the clock instead (UI thread only).
void Sleep(DWORD ms);
