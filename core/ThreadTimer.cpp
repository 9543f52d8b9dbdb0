#include "core/ThreadTimer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>

#include "platform/base/Clock.h"
#include "platform/base/Messages.h"
#include "platform/crash/Exceptions.h"
#include "platform/windows/Window.h"

// The wake event (auto-reset) and the stop flag, with the values the worker was started with. Held
// by the worker through a shared pointer, so a worker that must be abandoned never touches freed
// memory. The event is a descriptor the worker sleeps on, so a tick costs it one wait and no lock.
struct CThreadTimer::Shared {
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable cv;
    bool ended = false;  // the worker has left its loop; guarded by mutex
    HWND user = nullptr;
    int id = 0;
    DWORD period = 0;
    ThreadTimerProc callback = nullptr;

    Shared() = default;
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    ~Shared()
    {
        if (wake >= 0) ::close(wake);
    }

    void Signal()
    {
        const uint64_t one = 1;
        (void)!::write(wake, &one, sizeof one);
    }

    // Sleeps until the event is signalled (and takes it) or `ms` have passed, however often a
    // signal interrupts the wait.
    void Wait(DWORD ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{wake, POLLIN, 0};
            const int n = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                uint64_t count = 0;
                (void)!::read(wake, &count, sizeof count);
            }
            return;
        }
    }
};

CThreadTimer::CThreadTimer() = default;

CThreadTimer::~CThreadTimer() { StopThread(); }

bool CThreadTimer::Start(HWND user, int id, DWORD period, ThreadTimerProc callback)
{
    if (IsRunning()) return false;
    m_User = user;
    m_Id = id;
    m_Period = period;
    m_Callback = callback;
    if (StartThread()) return true;
    m_User = nullptr;
    m_Id = 0;
    m_Period = 0;
    m_Callback = nullptr;
    return false;
}

bool CThreadTimer::StartThread()
{
    if (IsRunning()) return false;
    // A fresh block per worker: the stop flag starts clear and the event unsignalled.
    auto shared = std::make_shared<Shared>();
    if (shared->wake < 0) return false;
    shared->user = m_User;
    shared->id = m_Id;
    shared->period = m_Period;
    shared->callback = m_Callback;
    try {
        m_Thread = platform::StartThread([shared] { ThreadProc(shared); });
    } catch (const std::system_error&) {
        return false;
    }
    m_Shared = std::move(shared);
    return true;
}

bool CThreadTimer::Stop()
{
    if (!IsRunning()) return false;
    StopThread();
    m_User = nullptr;
    m_Id = 0;
    m_Period = 0;
    m_Callback = nullptr;
    return true;
}

bool CThreadTimer::StopThread()
{
    if (!IsRunning()) return false;
    Shared& s = *m_Shared;
    s.stop.store(true, std::memory_order_release);
    s.Signal();
    bool ended;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        ended = s.cv.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] { return s.ended; });
    }
    // A worker stuck in its callback is not killed (that could leave a lock of the message queue
    // held for good): it is left to finish on its own and sees the stop flag before any further tick.
    if (ended)
        m_Thread.join();
    else
        m_Thread.detach();
    m_Shared.reset();
    return true;
}

void CThreadTimer::ThreadProc(std::shared_ptr<Shared> shared)
{
    if (!shared) return;
    Shared& s = *shared;
    for (;;) {
        // A tick comes one period after the last one's callback returned: the pace does not make up
        // for the time a callback takes.
        s.Wait(s.period);
        if (s.stop.load(std::memory_order_acquire)) break;
        if (s.callback) {
            s.callback(s.user, WM_TIMER, static_cast<UINT_PTR>(s.id), GetTickCount());
        } else if (s.user) {
            // PostMessage is the one call that is safe from another thread.
            ::PostMessage(s.user, WM_TIMER, static_cast<WPARAM>(s.id), 0);
        }
    }
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ended = true;
    }
    s.cv.notify_all();
}
