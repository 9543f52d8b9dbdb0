/*
 * Answers every time query from the steady clock or from a stored virtual time, as g_virtual
 * selects. AdvanceClockRaw moves the virtual time, in steps when a watcher has work on the way,
 * and Sleep goes through it too.
 */
#include "platform/base/Clock.h"

#include <atomic>
#include <thread>  // brings std::chrono's clocks; <chrono> itself has a literal that code page 949 cannot hold

namespace platform {
namespace {

std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_virtualNow{0};
std::atomic<std::time_t> g_virtualWallBase{0};
std::atomic<int64_t> g_virtualStart{0};
std::atomic<ClockWatcher*> g_watcher{nullptr};

int64_t RealNowMs()
{
    using namespace std::chrono;
    // Set at the first call, so the count begins near 600000 then; changes to the system's wall
    // time do not affect it.
    static const auto start = steady_clock::now();
    // A tick count that starts well above zero, as a machine's uptime does.
    return 600000 + duration_cast<milliseconds>(steady_clock::now() - start).count();
}

}  // namespace

int64_t NowMs()
{
    return g_virtual.load(std::memory_order_acquire) ? g_virtualNow.load(std::memory_order_acquire) : RealNowMs();
}

bool IsVirtualClock() { return g_virtual.load(std::memory_order_acquire); }

void UseVirtualClock(int64_t startMs, std::time_t wall)
{
    g_virtualNow.store(startMs);
    g_virtualStart.store(startMs);
    g_virtualWallBase.store(wall);
    // Stored last, so a thread that sees the flag set also sees the three start values.
    g_virtual.store(true, std::memory_order_release);
}

void UseRealClock() { g_virtual.store(false, std::memory_order_release); }

void AdvanceClockRaw(int64_t ms)
{
    if (ms <= 0 || !IsVirtualClock()) return;
    const int64_t target = g_virtualNow.load(std::memory_order_acquire) + ms;
    if (ClockWatcher* w = g_watcher.load(std::memory_order_acquire)) {
        for (;;) {
            const int64_t due = w->NextDueMs();
            // Work due exactly at the target still runs.
            if (due > target) break;
            // Overdue work runs at the present time, as the clock must not go back. Advancing 50
            // from 1000 with work due at 1020 stops at 1020, then ends at 1050.
            if (due > g_virtualNow.load(std::memory_order_acquire)) g_virtualNow.store(due, std::memory_order_release);
            // A watcher that is due but runs nothing would otherwise keep this loop going for
            // ever.
            if (!w->RunDue()) break;
        }
    }
    // If the clock was moved beyond the target while the watcher ran, it stays there.
    if (target > g_virtualNow.load(std::memory_order_acquire)) g_virtualNow.store(target, std::memory_order_release);
}

void SetClockWatcher(ClockWatcher* watcher) { g_watcher.store(watcher, std::memory_order_release); }

int64_t MsToNextMultiple(int64_t period)
{
    if (period <= 0) return 0;
    if (IsVirtualClock()) return period;
    // At 600020 a period of 50 gives 30; exactly on a multiple it gives the whole period, never 0.
    return period - RealNowMs() % period;
}

std::time_t WallTime()
{
    if (!IsVirtualClock()) return std::time(nullptr);
    return g_virtualWallBase.load() + static_cast<std::time_t>((g_virtualNow.load() - g_virtualStart.load()) / 1000);
}

}  // namespace platform

// The cast keeps the low 32 bits, so this count wraps after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(platform::NowMs()); }
DWORD timeGetTime() { return static_cast<DWORD>(platform::NowMs()); }

void Sleep(DWORD ms)
{
    if (platform::IsVirtualClock()) {
        platform::AdvanceClockRaw(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
