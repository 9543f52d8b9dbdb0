// The message queue of the user-interface thread: posted messages, input, paint and timers in the
// order the platform gives them, and the wait for the next of them.
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/WaitSources.h"
#include "platform/present/Presenter.h"
#include "platform/present/RepaintCheck.h"
#include "platform/windows/ListControls.h"
#include "platform/windows/Queue.h"
#include "platform/windows/WindowManager.h"

using namespace platform;
using namespace platform::win;

namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    int64_t due;
    TIMERPROC proc;
};

// On the real clock a timer whose interval is a multiple of the grid ticks on multiples of the grid
// of the tick count (others on multiples of what the two share): the screens' many 50 ms timers then
// wake the thread together, once a tick, rather than each at its own moment. A first tick may come
// up to a grid later than asked; a tick on time or a little late keeps its place, and ticks missed
// altogether are dropped rather than piled up.
constexpr int64_t kTimerGridMs = 50;
constexpr int64_t kTimerSlackMs = 2;

int64_t FirstDue(int64_t now, UINT interval)
{
    const int64_t due = now + interval;
    if (IsVirtualClock()) return due;
    const int64_t grid = std::gcd(static_cast<int64_t>(interval), kTimerGridMs);
    return (due + grid - 1) / grid * grid;
}

int64_t NextDue(const Timer& t, int64_t now)
{
    if (IsVirtualClock()) return now + t.interval;
    const int64_t next = t.due + t.interval;
    return next > now ? next : FirstDue(now, t.interval);
}

// Whether the message handed out last moves the count of changes again once the next one is asked for.
bool g_changeAfter = false;
std::vector<UINT> g_quietMessages;

bool MovesChanges(const MSG& m)
{
    if (m.message == WM_PAINT) return false;
    if (m.message == WM_TIMER) {
        const Window* w = m.hwnd ? Get(m.hwnd) : nullptr;
        return !(w && w->quietTimers);
    }
    return std::find(g_quietMessages.begin(), g_quietMessages.end(), m.message) == g_quietMessages.end();
}

// A message is asked for: the one handed out before has been handled.
void ChangesAsked()
{
    if (!g_changeAfter) return;
    g_changeAfter = false;
    NoteChange();
}

void ChangesTaken(const MSG& m)
{
    if (!MovesChanges(m)) return;
    NoteChange();
    g_changeAfter = true;
}

std::mutex g_postMutex;
std::deque<MSG>& g_posted = *new std::deque<MSG>;  // outlives the static objects
std::atomic<bool> g_quit{false};
int g_quitCode = 0;
int g_wakeFd = -1;
std::vector<Timer>& g_timers = *new std::vector<Timer>;
UINT_PTR g_nextThreadTimerId = 0x7FFF0000;
DWORD g_messageTime = 0;
std::thread::id g_uiThread;
std::function<bool()> g_idleHandler;

int WakeFd()
{
    if (g_wakeFd < 0) g_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return g_wakeFd;
}

void Wake()
{
    uint64_t one = 1;
    if (WakeFd() >= 0) {
        ssize_t n = ::write(WakeFd(), &one, sizeof one);
        (void)n;
    }
}

void DrainWake()
{
    uint64_t v;
    if (g_wakeFd >= 0) {
        ssize_t n = ::read(g_wakeFd, &v, sizeof v);
        (void)n;
    }
}

bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last)
{
    if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

bool RangeIncludes(UINT first, UINT last, UINT a, UINT b)
{
    if (first == 0 && last == 0) return true;
    return !(b < first || a > last);
}

// Takes the next message that is ready, in the platform's order; false when nothing is.
bool TakeReady(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove)
{
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
            if (!Matches(*it, hwnd, first, last)) continue;
            *msg = *it;
            if (remove) g_posted.erase(it);
            return true;
        }
    }
    if (g_quit.load() && (first == 0 && last == 0)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, GetTickCount(), CursorPos()};
        if (remove) g_quit = false;
        return true;
    }
    if (!hwnd && remove && HasInput() &&
        (RangeIncludes(first, last, WM_KEYFIRST, WM_KEYLAST) || RangeIncludes(first, last, WM_MOUSEFIRST, WM_MOUSELAST))) {
        if (NextInputMessage(msg)) return true;
    }
    if (RangeIncludes(first, last, WM_PAINT, WM_PAINT)) {
        if (HWND p = FindWindowToPaint(); p && (!hwnd || p == hwnd || IsChild(hwnd, p))) {
            *msg = MSG{p, WM_PAINT, 0, 0, GetTickCount(), CursorPos()};
            return true;
        }
    }
    if (RangeIncludes(first, last, WM_TIMER, WM_TIMER)) {
        if (remove && NextTimerMessage(msg)) {
            if (!hwnd || msg->hwnd == hwnd || IsChild(hwnd, msg->hwnd)) return true;
        }
    }
    return false;
}

// Waits until something may be ready. On the virtual clock an idle queue moves the clock to the next
// timer instead of waiting, so tests run at full speed and in a fixed order.
void WaitForWork()
{
    Presenter* pres = ActivePresenter();
    if (pres) pres->Pump();
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        if (!g_posted.empty()) return;
    }
    if (HasInput() || FindWindowToPaint() || g_quit.load()) return;
    // A check of the screen asked for from outside runs once nothing else waits.
    if (RunRequestedRepaintCheck()) return;
    if (pres && pres->Present()) {
        // A frame was shown; look again before sleeping.
    }
    int64_t delay = NextTimerDelay();
    if (!IsVirtualClock()) {
        // A wait for a timer reaches a little past its due: what another thread posts for the same
        // instant (a worker's tick on the same grid) then wakes the thread once for both.
        if (delay > 0) delay += kTimerSlackMs;
        int timeout = delay < 0 ? -1 : static_cast<int>(std::min<int64_t>(delay, 1 << 30));
        if (pres && pres->NeedsPolling()) timeout = timeout < 0 ? 8 : std::min(timeout, 8);
        bool woke = false;
        if (HaveWaitSources()) {
            PollWaitSources(timeout, WakeFd(), &woke);
        } else if (timeout != 0) {
            pollfd p{WakeFd(), POLLIN, 0};
            if (::poll(&p, 1, timeout) > 0) woke = true;
        }
        if (woke) DrainWake();
        return;
    }
    // Virtual clock: first what is ready right now, from sockets and other threads.
    bool woke = false;
    if (PollWaitSources(0, WakeFd(), &woke) || woke) {
        if (woke) DrainWake();
        return;
    }
    if (g_idleHandler && g_idleHandler()) return;
    // Open connections get a moment of real time to answer before virtual time jumps ahead.
    if (HaveWaitSources()) {
        if (PollWaitSources(50, WakeFd(), &woke) || woke) {
            if (woke) DrainWake();
            return;
        }
    }
    if (delay >= 0) {
        AdvanceClockRaw(delay);
        return;
    }
    // Nothing is scheduled: only another thread or a connection can bring work. Wait for it in real
    // time, and give up loudly rather than hang a test.
    static int64_t waited = 0;
    pollfd p{WakeFd(), POLLIN, 0};
    if (HaveWaitSources() ? PollWaitSources(100, WakeFd(), &woke) || woke : ::poll(&p, 1, 100) > 0) {
        DrainWake();
        waited = 0;
        return;
    }
    waited += 100;
    if (waited > 30000) {
        std::fprintf(stderr, "message loop: waiting forever on the virtual clock (nothing scheduled, nothing to come)\n");
        std::abort();
    }
}

}  // namespace

namespace platform::win {

bool NextTimerMessage(MSG* out)
{
    int64_t now = NowMs();
    Timer* best = nullptr;
    for (Timer& t : g_timers)
        if (t.due <= now && (!best || t.due < best->due)) best = &t;
    if (!best) return false;
    best->due = NextDue(*best, now);
    *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), CursorPos()};
    return true;
}

int64_t NextTimerDelay()
{
    if (g_timers.empty()) return -1;
    int64_t now = NowMs();
    int64_t best = INT64_MAX;
    for (const Timer& t : g_timers) best = std::min(best, t.due - now);
    return best < 0 ? 0 : best;
}

int LoopWakeFd() { return WakeFd(); }

bool HasPostedMessages()
{
    std::lock_guard<std::mutex> lock(g_postMutex);
    return !g_posted.empty();
}

void ForgetWindowTimers(HWND hwnd)
{
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   g_timers.end());
}

void ForgetWindowMessages(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(g_postMutex);
    g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                   g_posted.end());
}

}  // namespace platform::win

// -------------------------------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Get(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        g_posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount(), POINT{0, 0}});
    }
    Wake();
    return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) { return PostMessage(nullptr, msg, wParam, lParam); }

void PostQuitMessage(int exitCode)
{
    g_quitCode = exitCode;
    g_quit = true;
    Wake();
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (!msg) return FALSE;
    const bool take = (remove & PM_REMOVE) != 0;
    if (take) ChangesAsked();
    if (Presenter* p = ActivePresenter()) p->Pump();
    if (TakeReady(msg, hwnd, first, last, take)) {
        g_messageTime = msg->time;
        if (take) ChangesTaken(*msg);
        return TRUE;
    }
    bool woke = false;
    if (PollWaitSources(0, WakeFd(), &woke) || woke) {
        if (woke) DrainWake();
        if (TakeReady(msg, hwnd, first, last, take)) {
            g_messageTime = msg->time;
            if (take) ChangesTaken(*msg);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg) return FALSE;
    ChangesAsked();
    for (;;) {
        if (TakeReady(msg, hwnd, first, last, true)) {
            g_messageTime = msg->time;
            ChangesTaken(*msg);
            return msg->message != WM_QUIT;
        }
        WaitForWork();
    }
}

BOOL WaitMessage()
{
    WaitForWork();
    return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    Window* w = Get(msg->hwnd);
    if (!w) return 0;
    if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) {
        RelayToToolTips(*msg);
        if (!IsWindow(msg->hwnd)) return 0;
    }
    if (msg->message == WM_PAINT) {
        bool caret = CaretTouchedByPaint(msg->hwnd);
        unsigned serial = w->paintSerial;
        LRESULT r = SendMessage(msg->hwnd, WM_PAINT, 0, 0);
        ValidateAfterPaint(msg->hwnd, serial);
        if (caret) DrawCaretAfterPaint(msg->hwnd);
        return r;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace platform {

void SetQuietTimers(HWND hwnd, bool quiet)
{
    if (Window* w = win::Get(hwnd)) w->quietTimers = quiet;
}

void NameQuietMessage(UINT message)
{
    if (std::find(g_quietMessages.begin(), g_quietMessages.end(), message) == g_quietMessages.end())
        g_quietMessages.push_back(message);
}

}  // namespace platform

DWORD GetMessageTime() { return g_messageTime; }
DWORD GetCurrentThreadId() { return 1; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !IsWindow(hwnd)) return 0;
    if (elapse < 10) elapse = 10;
    if (!hwnd) {
        // A timer without a window gets an id of its own.
        if (id == 0) id = g_nextThreadTimerId++;
    }
    for (Timer& t : g_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = elapse;
            t.due = FirstDue(NowMs(), elapse);
            t.proc = proc;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    g_timers.push_back(Timer{hwnd, id, elapse, FirstDue(NowMs(), elapse), proc});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto it = std::find_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == g_timers.end()) return FALSE;
    g_timers.erase(it);
    return TRUE;
}

// -------------------------------------------------------------------------------------------------

namespace platform {

void SetIdleHandler(std::function<bool()> handler) { g_idleHandler = std::move(handler); }

int RunUntilIdle(int maxMessages)
{
    int n = 0;
    MSG m;
    while (n < maxMessages && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Leave the quit for whoever runs the loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        platform::PumpMessage(m);
        ++n;
    }
    return n;
}

void AdvanceClock(int64_t ms)
{
    RunUntilIdle();
    int64_t target = NowMs() + ms;
    while (NowMs() < target) {
        int64_t d = NextTimerDelay();
        int64_t step = (d < 0 || NowMs() + d > target) ? target - NowMs() : d;
        AdvanceClockRaw(step);
        RunUntilIdle();
    }
    RunUntilIdle();
}

bool QuitPending() { return g_quit.load(); }
void ClearQuit() { g_quit = false; }

void ResetQueueForTests()
{
    std::lock_guard<std::mutex> lock(g_postMutex);
    g_posted.clear();
    g_quit = false;
}

namespace {

struct ModalLoop {
    std::function<void()> end;
    bool ending = false;  // told to end with the loops above it
    bool ended = false;   // its end has run (with them, or alone)
};

// The modal loops running now, the innermost last.
std::vector<ModalLoop>& ModalLoops()
{
    static std::vector<ModalLoop> loops;
    return loops;
}

// Runs the end of the loop at `i`, once.
void RunEnd(size_t i)
{
    if (i >= ModalLoops().size() || ModalLoops()[i].ended) return;
    ModalLoops()[i].ended = true;
    const std::function<void()> end = ModalLoops()[i].end;
    if (end) end();
}

}  // namespace

size_t ModalDepth() { return ModalLoops().size(); }

void EndModalLoopsFrom(size_t depth)
{
    // An end may run a handler that changes the stack; each loop is looked up again by its place.
    for (size_t i = ModalLoops().size(); i-- > depth;) {
        if (i >= ModalLoops().size() || ModalLoops()[i].ending) continue;
        ModalLoops()[i].ending = true;
        RunEnd(i);
    }
}

void EndModalLoopAlone(size_t depth)
{
    // Nothing above it: the same as ending it with the loops above.
    if (depth + 1 >= ModalLoops().size()) {
        EndModalLoopsFrom(depth);
        return;
    }
    RunEnd(depth);
}

bool ModalLoopEnding()
{
    for (const ModalLoop& l : ModalLoops())
        if (l.ending) return true;
    return false;
}

bool ModalLoopRefused() { return ModalLoopEnding() || ModalLoops().size() >= kMaxModalDepth; }

size_t EnterModalLoop(std::function<void()> end)
{
    const bool refused = ModalLoopRefused();
    ModalLoops().push_back({end, refused, false});
    const size_t depth = ModalLoops().size() - 1;
    if (refused) RunEnd(depth);
    return depth;
}

void LeaveModalLoop(size_t depth)
{
    // Loops leave in the order they came; one left out of turn takes the ones above it along.
    if (depth < ModalLoops().size()) ModalLoops().resize(depth);
}

bool ModalLoopEnded(size_t depth) { return depth < ModalLoops().size() && ModalLoops()[depth].ended; }

}  // namespace platform
