#include "platform/base/MultimediaTimer.h"

#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/crash/Exceptions.h"

namespace {

struct Event {
    int64_t due;
    UINT period;  // 0: one shot
    LPTIMECALLBACK callback;
    DWORD_PTR user;
};

class TimerService : public platform::ClockWatcher {
public:
    UINT Add(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Started) {
            std::thread worker = platform::StartThread([this] { Run(); });
            m_Worker = worker.get_id();
            worker.detach();
            m_Started = true;
            platform::SetClockWatcher(this);
        }
        const UINT id = m_NextId++;
        if (m_NextId == 0) m_NextId = 1;
        m_Events[id] = Event{platform::NowMs() + delay, periodic ? delay : 0, callback, user};
        m_Cv.notify_all();
        return id;
    }

    bool Kill(UINT id)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Events.erase(id)) return false;
        m_Cv.notify_all();
        // The callback of that timer may be running: wait for it, unless this is that callback.
        if (std::this_thread::get_id() != m_Worker) m_Cv.wait(lock, [&] { return m_Running != id; });
        return true;
    }

    int64_t NextDueMs() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        int64_t next = INT64_MAX;
        for (const auto& [id, e] : m_Events) next = std::min(next, e.due);
        return next;
    }

    bool RunDue() override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // A callback that moves the clock itself runs nothing further: it is the run.
        if (std::this_thread::get_id() == m_Worker || !AnyDue(platform::NowMs())) return false;
        const uint64_t request = ++m_Requested;
        m_Cv.notify_all();
        m_Cv.wait(lock, [&] { return m_Done >= request; });
        return true;
    }

private:
    bool AnyDue(int64_t now) const
    {
        for (const auto& [id, e] : m_Events)
            if (e.due <= now) return true;
        return false;
    }

    // Runs every timer that is due once, in the order of their times; the lock is held on entry and
    // on return, and let go around each callback.
    void RunDueLocked(std::unique_lock<std::mutex>& lock)
    {
        const int64_t now = platform::NowMs();
        for (;;) {
            UINT id = 0;
            int64_t best = INT64_MAX;
            for (const auto& [k, e] : m_Events)
                if (e.due <= now && e.due < best && !m_RanThisRound.count(k)) best = e.due, id = k;
            if (!id) break;
            m_RanThisRound[id] = true;
            Event e = m_Events[id];
            if (e.period)
                m_Events[id].due = e.due + e.period;
            else
                m_Events.erase(id);
            m_Running = id;
            lock.unlock();
            e.callback(id, 0, e.user, 0, 0);
            lock.lock();
            m_Running = 0;
            m_Cv.notify_all();
        }
        m_RanThisRound.clear();
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            if (platform::IsVirtualClock()) {
                // The clock moves only when someone advances it; the advance asks for the run.
                m_Cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_Requested != m_Done; });
                if (m_Requested == m_Done) continue;
                const uint64_t request = m_Requested;
                RunDueLocked(lock);
                m_Done = request;
                m_Cv.notify_all();
                continue;
            }
            int64_t next = INT64_MAX;
            for (const auto& [id, e] : m_Events) next = std::min(next, e.due);
            const int64_t wait =
                next == INT64_MAX ? 50 : std::min<int64_t>(std::max<int64_t>(next - platform::NowMs(), 0), 50);
            if (wait > 0) m_Cv.wait_for(lock, std::chrono::milliseconds(wait));
            // A periodic timer that fell far behind picks up from now rather than firing in a burst.
            const int64_t now = platform::NowMs();
            for (auto& [id, e] : m_Events)
                if (e.period && e.due + 4 * static_cast<int64_t>(e.period) < now) e.due = now;
            RunDueLocked(lock);
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Cv;
    std::map<UINT, Event> m_Events;
    std::map<UINT, bool> m_RanThisRound;
    UINT m_NextId = 1;
    UINT m_Running = 0;
    bool m_Started = false;
    std::thread::id m_Worker;
    uint64_t m_Requested = 0;
    uint64_t m_Done = 0;
};

TimerService& Service()
{
    static TimerService* s = new TimerService();  // never destroyed: its thread runs to the end
    return *s;
}

}  // namespace

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT event)
{
    if (!callback || delay == 0) return 0;
    return Service().Add(delay, callback, user, (event & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT timerId)
{
    return Service().Kill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}
