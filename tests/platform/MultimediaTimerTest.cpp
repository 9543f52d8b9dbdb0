// The multimedia timer on the virtual clock: callbacks on the timer's own thread at the clock times
// they are due, the advance waiting for them, and a kill that waits for a running callback.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>  // brings std::chrono; <chrono> itself holds a literal code page 949 cannot
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/MultimediaTimer.h"

namespace {

struct Log {
    std::mutex mutex;
    std::vector<int64_t> times;
    std::thread::id thread;
};

void Record(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* log = reinterpret_cast<Log*>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->times.push_back(platform::NowMs());
    log->thread = std::this_thread::get_id();
}

TEST(MultimediaTimer, CallbacksRunAtTheirTimesAsTheClockPasses)
{
    Log periodic, once;
    const int64_t t0 = platform::NowMs();
    const UINT a = timeSetEvent(250, 250, Record, reinterpret_cast<DWORD_PTR>(&periodic), TIME_PERIODIC);
    const UINT b = timeSetEvent(600, 10, Record, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    platform::AdvanceClockRaw(1000);  // one step: it stops at every due time on the way
    EXPECT_EQ(periodic.times, (std::vector<int64_t>{t0 + 250, t0 + 500, t0 + 750, t0 + 1000}));
    EXPECT_EQ(once.times, (std::vector<int64_t>{t0 + 600}));
    EXPECT_NE(periodic.thread, std::this_thread::get_id());
    EXPECT_EQ(timeKillEvent(a), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(b), MMSYSERR_INVALPARAM) << "a one-shot is gone once it ran";
    platform::AdvanceClockRaw(1000);
    EXPECT_EQ(periodic.times.size(), 4u);
    EXPECT_EQ(timeSetEvent(0, 0, Record, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, nullptr, 0, TIME_PERIODIC), 0u);
}

struct SelfKill {
    UINT id = 0;
    int calls = 0;
};

void KillItself(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* s = reinterpret_cast<SelfKill*>(user);
    ++s->calls;
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    platform::AdvanceClockRaw(5);  // a callback that moves the clock runs nothing more
}

TEST(MultimediaTimer, ACallbackMayKillItsOwnTimer)
{
    SelfKill s;
    s.id = timeSetEvent(100, 100, KillItself, reinterpret_cast<DWORD_PTR>(&s), TIME_PERIODIC);
    ASSERT_NE(s.id, 0u);
    platform::AdvanceClockRaw(500);
    EXPECT_EQ(s.calls, 1);
}

struct Gate {
    std::atomic<bool> started{false}, release{false}, finished{false};
};

void Hold(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* g = reinterpret_cast<Gate*>(user);
    g->started = true;
    for (int i = 0; i < 2000 && !g->release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g->finished = true;
}

TEST(MultimediaTimer, KillWaitsForARunningCallback)
{
    Gate g;
    const UINT id = timeSetEvent(50, 50, Hold, reinterpret_cast<DWORD_PTR>(&g), TIME_PERIODIC);
    std::thread advancer([] { platform::AdvanceClockRaw(50); });
    while (!g.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        timeKillEvent(id);
        EXPECT_TRUE(g.finished) << "the callback had ended when the kill returned";
        killed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(killed);
    g.release = true;
    killer.join();
    advancer.join();
    EXPECT_TRUE(killed);
}

}  // namespace
