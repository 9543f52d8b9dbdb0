#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/ThreadTimer.h"
#include "platform/base/Clock.h"
#include "platform/base/Messages.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

// Every bound below is generous: the tests check what happens, never how exactly on time.
constexpr DWORD kPeriod = 5;

struct TickLog {
    std::atomic<int> ticks{0};
    std::atomic<UINT> msg{0};
    std::atomic<UINT_PTR> id{0};
    std::atomic<HWND> user{nullptr};
};
TickLog g_log;

void CountTick(HWND user, UINT msg, UINT_PTR id, DWORD)
{
    g_log.user = user;
    g_log.msg = msg;
    g_log.id = id;
    g_log.ticks.fetch_add(1);
}

// Waits up to two seconds for at least n ticks.
bool WaitForTicks(int n)
{
    for (int i = 0; i < 400 && g_log.ticks.load() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return g_log.ticks.load() >= n;
}

class ThreadTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.ticks = 0;
        g_log.msg = 0;
        g_log.id = 0;
        g_log.user = nullptr;
    }
    void TearDown() override { platform::ResetWindowsForTests(); }
};

TEST_F(ThreadTimerTest, StopWithoutStartIsRefused)
{
    CThreadTimer timer;
    EXPECT_FALSE(timer.Stop());
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(ThreadTimerTest, TicksReachTheCallbackWithUserAndId)
{
    CThreadTimer timer;
    HWND user = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    ASSERT_TRUE(timer.Start(user, 10, kPeriod, CountTick));
    EXPECT_TRUE(WaitForTicks(3));
    EXPECT_TRUE(timer.Stop());
    EXPECT_EQ(g_log.msg.load(), WM_TIMER);
    EXPECT_EQ(g_log.id.load(), 10u);
    EXPECT_EQ(g_log.user.load(), user);
}

TEST_F(ThreadTimerTest, SecondStartIsRefusedAndTheFirstWorkerGoesOn)
{
    CThreadTimer timer;
    ASSERT_TRUE(timer.Start(nullptr, 1, kPeriod, CountTick));
    EXPECT_FALSE(timer.Start(nullptr, 2, kPeriod, CountTick));
    const int before = g_log.ticks.load();
    EXPECT_TRUE(WaitForTicks(before + 3));
    EXPECT_EQ(g_log.id.load(), 1u);
    EXPECT_TRUE(timer.Stop());
}

TEST_F(ThreadTimerTest, NoTickAfterStopReturns)
{
    CThreadTimer timer;
    // A long period: the stop must wake the worker rather than wait the period out.
    ASSERT_TRUE(timer.Start(nullptr, 1, 60000, CountTick));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(timer.Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_EQ(g_log.ticks.load(), 0);

    ASSERT_TRUE(timer.Start(nullptr, 1, kPeriod, CountTick));
    EXPECT_TRUE(WaitForTicks(2));
    EXPECT_TRUE(timer.Stop());
    const int atStop = g_log.ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * kPeriod));
    EXPECT_EQ(g_log.ticks.load(), atStop);
    EXPECT_FALSE(timer.Stop());
}

TEST_F(ThreadTimerTest, RestartsAfterStop)
{
    CThreadTimer timer;
    for (int round = 0; round < 3; ++round) {
        g_log.ticks = 0;
        ASSERT_TRUE(timer.Start(nullptr, round, kPeriod, CountTick));
        EXPECT_TRUE(WaitForTicks(2)) << round;
        EXPECT_EQ(g_log.id.load(), static_cast<UINT_PTR>(round));
        EXPECT_TRUE(timer.Stop());
    }
}

TEST_F(ThreadTimerTest, DestroyingARunningTimerStopsItsWorker)
{
    {
        CThreadTimer timer;
        ASSERT_TRUE(timer.Start(nullptr, 1, kPeriod, CountTick));
        EXPECT_TRUE(WaitForTicks(1));
    }
    const int atDestroy = g_log.ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * kPeriod));
    EXPECT_EQ(g_log.ticks.load(), atDestroy);
}

// When each callback began and ended.
std::mutex g_spansLock;
std::vector<std::pair<std::chrono::steady_clock::time_point, std::chrono::steady_clock::time_point>> g_spans;

void SlowTick(HWND, UINT, UINT_PTR, DWORD)
{
    const auto begun = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    {
        std::lock_guard<std::mutex> lock(g_spansLock);
        g_spans.emplace_back(begun, std::chrono::steady_clock::now());
    }
    g_log.ticks.fetch_add(1);
}

// The pace does not make up for the time a callback takes: each tick comes a whole period after the
// previous callback returned (a lower bound only, which a loaded machine cannot break), on the
// program's own clock as on the tests' virtual one.
TEST_F(ThreadTimerTest, ATickComesOnePeriodAfterThePreviousCallbackReturned)
{
    constexpr DWORD kSlowPeriod = 40;
    g_spans.clear();
    struct RealClock {
        RealClock() { platform::UseRealClock(); }
        ~RealClock() { platform::UseVirtualClock(); }
    } realClock;
    CThreadTimer timer;
    ASSERT_TRUE(timer.Start(nullptr, 1, kSlowPeriod, SlowTick));
    EXPECT_TRUE(WaitForTicks(5));
    EXPECT_TRUE(timer.Stop());
    std::lock_guard<std::mutex> lock(g_spansLock);
    ASSERT_GE(g_spans.size(), 5u);
    for (size_t i = 1; i < g_spans.size(); ++i)
        EXPECT_GE(g_spans[i].first - g_spans[i - 1].second, std::chrono::milliseconds(kSlowPeriod - 1)) << "tick " << i;
}

// Runs the queue (in real time) until the window has had n ticks or two seconds have passed.
bool WaitForWindowTicks(RecordingWnd& wnd, size_t n)
{
    for (int i = 0; i < 400 && wnd.timers.size() < n; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::RunUntilIdle();
    }
    return wnd.timers.size() >= n;
}

TEST_F(ThreadTimerTest, WithoutCallbackPostsWmTimerToTheUserWindow)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(0, 0, 10, 10, WS_POPUP));
    CThreadTimer timer;
    ASSERT_TRUE(timer.Start(wnd.m_hWnd, 30, kPeriod, nullptr));
    EXPECT_TRUE(WaitForWindowTicks(wnd, 2));
    EXPECT_TRUE(timer.Stop());
    platform::RunUntilIdle();
    for (UINT_PTR id : wnd.timers) EXPECT_EQ(id, 30u);

    // Ticks for a window that is gone are dropped by the queue.
    ASSERT_TRUE(timer.Start(wnd.m_hWnd, 31, kPeriod, nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * kPeriod));
    const size_t before = wnd.timers.size();
    wnd.DestroyWindow();
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * kPeriod));
    EXPECT_TRUE(timer.Stop());
    platform::RunUntilIdle();
    EXPECT_EQ(wnd.timers.size(), before);

    // No window and no callback: the worker runs and posts nothing.
    ASSERT_TRUE(timer.Start(nullptr, 32, kPeriod, nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * kPeriod));
    EXPECT_TRUE(timer.Stop());
    EXPECT_EQ(platform::RunUntilIdle(), 0);
}

std::atomic<bool> g_release{false};

// Blocks until the test lets it go (or ten seconds at most).
void StuckTick(HWND, UINT, UINT_PTR, DWORD)
{
    g_log.ticks.fetch_add(1);
    for (int i = 0; i < 2000 && !g_release.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST_F(ThreadTimerTest, StopGivesUpOnAWorkerStuckInItsCallback)
{
    g_release = false;
    CThreadTimer timer;
    ASSERT_TRUE(timer.Start(nullptr, 1, kPeriod, StuckTick));
    ASSERT_TRUE(WaitForTicks(1));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(timer.Stop());
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(CThreadTimer::kStopWaitMs - 100));
    EXPECT_LT(waited, std::chrono::milliseconds(5000));
    EXPECT_FALSE(timer.IsRunning());
    // Let the abandoned worker go: it ends without another tick.
    g_release = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * kPeriod));
    EXPECT_EQ(g_log.ticks.load(), 1);
    // The timer itself is usable again at once.
    g_log.ticks = 0;
    ASSERT_TRUE(timer.Start(nullptr, 2, kPeriod, CountTick));
    EXPECT_TRUE(WaitForTicks(1));
    EXPECT_TRUE(timer.Stop());
}

}  // namespace
