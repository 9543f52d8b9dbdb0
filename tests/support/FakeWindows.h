// A stand-in for the platform's window messages, for tests of the socket layer: windows are
// procedures under made-up handles, SendMessage calls them directly, PostMessage queues, and Pump runs
// the loop (posted messages, then the sockets) until a condition holds or time runs out.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "core/SockWindow.h"
#include "platform/base/WaitSources.h"

class FakeWindows {
public:
    struct Posted {
        HWND wnd;
        UINT msg;
        WPARAM w;
        LPARAM l;
    };

    FakeWindows()
    {
        auto& h = SockWindow();
        h.sendMessage = [this](HWND wnd, UINT m, WPARAM w, LPARAM l) { return Send(wnd, m, w, l); };
        h.postMessage = [this](HWND wnd, UINT m, WPARAM w, LPARAM l) {
            posted.push_back({wnd, m, w, l});
            return TRUE;
        };
        h.createChild = [this](HWND, int, SockWindowProc proc) { return Create(std::move(proc)); };
        h.destroyWindow = [this](HWND wnd) { procs.erase(wnd); };
        h.messageBox = [this](const char* text) { boxes.push_back(text); };
    }
    ~FakeWindows() { SockWindow() = SockWindowHooks{}; }

    HWND Create(SockWindowProc proc)
    {
        HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(++next));
        procs[h] = std::move(proc);
        return h;
    }

    LRESULT Send(HWND wnd, UINT m, WPARAM w, LPARAM l)
    {
        ++sentCount[m];
        auto it = procs.find(wnd);
        if (it == procs.end()) return 0;
        SockWindowProc proc = it->second;  // the window may go away while it runs
        return proc(m, w, l);
    }

    // One round of the loop: every message posted so far, then one look at the sockets.
    void RunOnce(int pollMs)
    {
        std::deque<Posted> batch;
        batch.swap(posted);
        for (const Posted& p : batch) Send(p.wnd, p.msg, p.w, p.l);
        platform::PollWaitSources(pollMs);
    }

    // Runs the loop until `done` holds (true) or about `timeoutMs` of real time has passed (false).
    bool Pump(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 2) {
            if (done()) return true;
            RunOnce(2);
        }
        return done();
    }

    // Runs the loop for a while whatever happens.
    void PumpFor(int ms)
    {
        for (int waited = 0; waited < ms; waited += 2) RunOnce(2);
    }

    std::map<HWND, SockWindowProc> procs;
    std::deque<Posted> posted;
    std::vector<std::string> boxes;
    std::map<UINT, int> sentCount;  // messages sent or delivered, by number
    int next = 0x100;
};
