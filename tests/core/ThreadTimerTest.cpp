#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ThreadTimer.h"
#include "platform/base/Messages.h"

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

struct Posted {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
std::mutex g_postedMutex;
std::vector<Posted> g_posted;

BOOL RecordPost(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> lock(g_postedMutex);
    g_posted.push_back({hwnd, msg, wParam, lParam});
    return TRUE;
}

size_t PostedCount()
{
    std::lock_guard<std::mutex> lock(g_postedMutex);
    return g_posted.size();
}

TEST_F(ThreadTimerTest, WithoutCallbackPostsWmTimerToTheUserWindow)
{
    SetThreadTimerPoster(RecordPost);
    {
        std::lock_guard<std::mutex> lock(g_postedMutex);
        g_posted.clear();
    }
    HWND wnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77));
    CThreadTimer timer;
    ASSERT_TRUE(timer.Start(wnd, 30, kPeriod, nullptr));
    for (int i = 0; i < 400 && PostedCount() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(timer.Stop());
    {
        std::lock_guard<std::mutex> lock(g_postedMutex);
        ASSERT_GE(g_posted.size(), 2u);
        for (const Posted& p : g_posted) {
            EXPECT_EQ(p.hwnd, wnd);
            EXPECT_EQ(p.msg, WM_TIMER);
            EXPECT_EQ(p.wParam, 30u);
            EXPECT_EQ(p.lParam, 0);
        }
        g_posted.clear();
    }
    // No window and no callback: the worker runs and posts nothing.
    ASSERT_TRUE(timer.Start(nullptr, 31, kPeriod, nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * kPeriod));
    EXPECT_TRUE(timer.Stop());
    EXPECT_EQ(PostedCount(), 0u);
    SetThreadTimerPoster(nullptr);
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
