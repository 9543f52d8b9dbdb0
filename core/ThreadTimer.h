// A periodic timer on a worker thread of its own, for a view that needs a steadier pace than the
// window timers of the user-interface thread give. The worker only waits and then calls the callback
// (or posts WM_TIMER to the user window); all real work stays on the user-interface thread.
#pragma once

#include <memory>
#include <thread>

#include "platform/base/Types.h"

// Called on the worker thread with (user, WM_TIMER, id, the tick count); it must only post messages.
using ThreadTimerProc = void (*)(HWND user, UINT msg, UINT_PTR id, DWORD time);

class CThreadTimer {
public:
    CThreadTimer();
    virtual ~CThreadTimer();
    CThreadTimer(const CThreadTimer&) = delete;
    CThreadTimer& operator=(const CThreadTimer&) = delete;

    // false when the timer runs already (nothing changes then) or the worker cannot be started.
    // Without a callback each tick posts WM_TIMER (wParam the id) to the user window, when there is
    // one; a tick for a window that has gone meanwhile is dropped by the queue.
    bool Start(HWND user, int id, DWORD period, ThreadTimerProc callback);
    // false when the timer is not running.
    bool Stop();

    bool IsRunning() const { return m_Thread.joinable(); }

    // How long a stop waits for the worker before it gives up on it.
    static constexpr DWORD kStopWaitMs = 1000;

private:
    struct Shared;  // what the worker reads; it outlives the timer when a worker has to be abandoned

    bool StartThread();
    bool StopThread();
    static void ThreadProc(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_Shared;
    std::thread m_Thread;
    HWND m_User = nullptr;
    int m_Id = 0;
    DWORD m_Period = 0;
    ThreadTimerProc m_Callback = nullptr;
};
