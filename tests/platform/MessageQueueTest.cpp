/*
 * Checks the order and lifetime rules of a Win32-style message queue: direct sends, posts from
 * another thread, paints, timers, quit and stale handles. The tests create windows through
 * RecordingWnd, queue work for them, then pump it, either with their own GetMessage loop or with
 * RunUntilIdle and the clock calls. The last test swaps the virtual clock for the real one and
 * must put it back. Handlers capture test locals by reference, so they may run only while those
 * locals live.
 */
#include <atomic>
#include <thread>

#include "platform/windows/WindowManager.h"
#include "tests/platform/WindowTestSupport.h"

using MessageQueue = PlatformTest;

constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_PONG = WM_USER + 2;

TEST_F(MessageQueue, SendMessageIsADirectCallThatAHandlerMayReenter)
{
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop(0, 0, 50, 50));
    int depth = 0, maxDepth = 0;
    w.onMessage = [&](UINT msg, WPARAM wp, LPARAM) -> LRESULT {
        if (msg != WM_PING) return -12345;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // wp counts the nested sends left: 3, 2, 1, 0 gives four handlers open at once. The
        // innermost returns 100 and the three callers add 1 each, hence 103.
        LRESULT r = wp > 0 ? ::SendMessage(w.m_hWnd, WM_PING, wp - 1, 0) + 1 : 100;
        --depth;
        return r;
    };
    EXPECT_EQ(::SendMessage(w.m_hWnd, WM_PING, 3, 0), 103);
    EXPECT_EQ(maxDepth, 4);
}

TEST_F(MessageQueue, PostedFromAnotherThreadArrivesInOrder)
{
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop(0, 0, 50, 50));
    std::vector<WPARAM> got;
    w.onMessage = [&](UINT msg, WPARAM wp, LPARAM) -> LRESULT {
        if (msg == WM_PING) got.push_back(wp);
        return -12345;
    };
    HWND h = w.m_hWnd;
    // The handle is captured by value, so the posting thread never touches the window object.
    std::thread t([h] {
        for (WPARAM i = 0; i < 200; ++i) ::PostMessage(h, WM_PING, i, 0);
        ::PostMessage(h, WM_PONG, 0, 0);
    });
    // Run the loop until the last message: the poster wakes the waiting loop.
    MSG m;
    bool done = false;
    while (!done && ::GetMessage(&m, nullptr, 0, 0)) {
        // One thread posts everything, so when WM_PONG arrives all 200 pings have been dispatched
        // before it.
        if (m.message == WM_PONG) done = true;
        ::DispatchMessage(&m);
    }
    // Join before the assertions: a failing ASSERT returns from the test, and destroying a
    // joinable thread terminates the program.
    t.join();
    ASSERT_EQ(got.size(), 200u);
    for (WPARAM i = 0; i < 200; ++i) EXPECT_EQ(got[i], i);
}

TEST_F(MessageQueue, PaintAndTimersComeOnlyWhenNothingIsPosted)
{
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop(0, 0, 50, 50));
    platform::RunUntilIdle();
    // Forget what creation and the first paint recorded, so that only the messages queued below
    // are compared.
    w.messages.clear();
    w.SetTimer(7, 100);
    // The due timer must still be undelivered when the posts go in, or WM_TIMER would lead the
    // order.
    platform::AdvanceClockRaw(150);  // the timer is due
    w.Invalidate();                  // and the window needs painting
    ::PostMessage(w.m_hWnd, WM_PING, 0, 0);
    ::PostMessage(w.m_hWnd, WM_PONG, 0, 0);
    platform::RunUntilIdle();
    std::vector<UINT> order;
    for (UINT m : w.messages)
        if (m == WM_PING || m == WM_PONG || m == WM_PAINT || m == WM_TIMER) order.push_back(m);
    // At least four, since the checks below index up to 3; further paints or ticks after those do
    // no harm.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], WM_PING);
    EXPECT_EQ(order[1], WM_PONG);
    EXPECT_EQ(order[2], WM_PAINT);
    EXPECT_EQ(order[3], WM_TIMER);
}

TEST_F(MessageQueue, TimersRestartReplaceStopAndDieWithTheirWindow)
{
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop(0, 0, 50, 50));
    w.SetTimer(1, 100);
    platform::AdvanceClock(90);
    w.SetTimer(1, 100);  // restarts: the first tick is 100 ms from now
    // Restarted at 90, the timer is due at 190. This step ends at 180, where the first setting
    // would already have ticked at 100; the next 10 ms reach 190.
    platform::AdvanceClock(90);
    EXPECT_TRUE(w.timers.empty());
    platform::AdvanceClock(10);
    ASSERT_EQ(w.timers.size(), 1u);
    platform::AdvanceClock(1000);
    // The ticks at 290, 390 and so on to 1190 add ten to the first one.
    EXPECT_EQ(w.timers.size(), 11u);  // every 100 ms, no pile-up
    w.KillTimer(1);
    platform::AdvanceClock(1000);
    EXPECT_EQ(w.timers.size(), 11u);

    auto* dying = new RecordingWnd;
    ASSERT_TRUE(dying->CreateTop(0, 0, 10, 10));
    dying->SetTimer(5, 10);
    // Keep the handle, because the object that holds it is about to be deleted.
    HWND h = dying->m_hWnd;
    delete dying;  // destroys the window and its timer
    EXPECT_FALSE(::IsWindow(h));
    platform::AdvanceClock(100);  // nothing may fire for the dead window
    EXPECT_EQ(::KillTimer(h, 5), FALSE);
}

TEST_F(MessageQueue, StaleHandlesStayInvalidWhenTheirSlotIsReused)
{
    RecordingWnd a;
    ASSERT_TRUE(a.CreateTop(0, 0, 10, 10));
    HWND old = a.m_hWnd;
    // The window goes while its object stays in scope, so its slot is free before b is created.
    a.DestroyWindow();
    RecordingWnd b;
    ASSERT_TRUE(b.CreateTop(0, 0, 10, 10));
    EXPECT_NE(old, b.m_hWnd);
    EXPECT_FALSE(::IsWindow(old));
    EXPECT_EQ(::SendMessage(old, WM_PING, 0, 0), 0);
    // Posting to the dead handle still reports TRUE; the message is dropped, and must not turn up
    // at b.
    EXPECT_EQ(::PostMessage(old, WM_PING, 0, 0), TRUE);
    platform::RunUntilIdle();
    EXPECT_EQ(b.Count(WM_PING), 0u);
}

TEST_F(MessageQueue, QuitEndsGetMessageAfterThePostedMessages)
{
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop(0, 0, 10, 10));
    ::PostMessage(w.m_hWnd, WM_PING, 0, 0);
    ::PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(::GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PING));
    // WM_QUIT makes GetMessage return FALSE, with the exit code in wParam.
    EXPECT_FALSE(::GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageQueue, TheCountOfChangesMovesWithWhatTheLoopHandsOutButQuietTicks)
{
    RecordingWnd loud, quiet;
    ASSERT_TRUE(loud.CreateTop(0, 0, 50, 50));
    ASSERT_TRUE(quiet.CreateTop(60, 0, 50, 50));
    platform::SetQuietTimers(quiet.m_hWnd, true);
    constexpr UINT WM_TICK = WM_USER + 3;
    platform::NameQuietMessage(WM_TICK);
    platform::RunUntilIdle();
    struct Case {
        const char* what;
        std::function<void()> make;
        bool moves;
    } cases[] = {
        {"a posted message", [&] { ::PostMessage(loud.m_hWnd, WM_PING, 0, 0); }, true},
        {"a paint", [&] { loud.Invalidate(); }, false},
        {"a timer of a window", [&] { loud.SetTimer(3, 10); }, true},
        {"a timer of a quiet window", [&] { quiet.SetTimer(4, 10); }, false},
        {"a tick named quiet", [&] { ::PostMessage(quiet.m_hWnd, WM_TICK, 0, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Read after make(), so that only what the loop hands out can move the count, not the act
        // of queuing.
        uint64_t before = platform::ChangeCount();
        // The handler sees the count moved already; it moves again once the handler is done.
        uint64_t inside = 0;
        loud.onMessage = quiet.onMessage = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_PING || msg == WM_TIMER || msg == WM_TICK || msg == WM_PAINT) inside = platform::ChangeCount();
            return -12345;
        };
        // 15 ms lets a 10 ms timer tick exactly once, at 10; the next would be at 20.
        platform::AdvanceClock(15);
        // Proves that a handler ran; otherwise the cases expecting no change would pass with
        // nothing delivered.
        EXPECT_NE(inside, 0u);
        if (c.moves) {
            EXPECT_GT(inside, before);
            EXPECT_GT(platform::ChangeCount(), inside);
        } else {
            EXPECT_EQ(platform::ChangeCount(), before);
        }
        loud.KillTimer(3);
        quiet.KillTimer(4);
        platform::RunUntilIdle();
        // The handler refers to this iteration's locals, so drop it before they go out of scope.
        loud.onMessage = quiet.onMessage = nullptr;
    }
}

TEST_F(MessageQueue, OnTheRealClockTimersOfOneGridTickTogether)
{
    // Timers of 50 ms (and of multiples of it) started at different moments are due at the same
    // moments, multiples of 50 of the tick count, so they wake the thread once; a timer never ticks
    // earlier than asked.
    platform::UseRealClock();
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop(0, 0, 50, 50));
    std::vector<std::pair<UINT_PTR, DWORD>> ticks;
    std::vector<int64_t> dues;
    auto nextDue = [&] {
        // Read within one millisecond of the clock, so that the sum is the due time itself.
        const DWORD before = GetTickCount();
        const int64_t delay = platform::win::NextTimerDelay();
        // Skips a sample when no wait is left or the clock moved between the two reads, as the sum
        // could then be off by a millisecond.
        if (delay > 0 && GetTickCount() == before) dues.push_back(static_cast<int64_t>(before) + delay);
    };
    w.onMessage = [&](UINT msg, WPARAM wp, LPARAM) -> LRESULT {
        if (msg == WM_TIMER) ticks.emplace_back(wp, GetMessageTime());
        return -12345;
    };
    DWORD set[4] = {};
    set[1] = GetTickCount();
    w.SetTimer(1, 50);
    nextDue();
    ::Sleep(17);
    set[2] = GetTickCount();
    w.SetTimer(2, 100);
    nextDue();
    ::Sleep(9);
    set[3] = GetTickCount();
    w.SetTimer(3, 50);
    nextDue();
    MSG m;
    // Five seconds bound the wait if ticks stop counting up; the unsigned difference stays right
    // when the tick count wraps.
    while (ticks.size() < 12 && GetTickCount() - set[1] < 5000 && ::GetMessage(&m, nullptr, 0, 0)) {
        ::DispatchMessage(&m);
        nextDue();
    }
    // Restored before the assertions, which can leave the test early.
    platform::UseVirtualClock();
    ASSERT_GE(ticks.size(), 12u);
    ASSERT_FALSE(dues.empty());
    for (int64_t due : dues) EXPECT_EQ(due % 50, 0) << "a timer due at " << due - set[1] << " ms";
    DWORD first[4] = {};
    for (const auto& [id, at] : ticks)
        if (!first[id]) first[id] = at;
    // Rounding to the grid may lengthen the first wait but never shorten it: a 50 ms timer set at
    // 1017 skips 1050 and ticks at 1100.
    EXPECT_GE(first[1] - set[1], 50u);
    EXPECT_GE(first[2] - set[2], 100u);
    EXPECT_GE(first[3] - set[3], 50u);
    EXPECT_EQ(platform::MsToNextMultiple(50), 50) << "the virtual clock: a worker waits its whole period";
}
