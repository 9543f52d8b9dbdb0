// The real message loop, run by socket tests in real time: what is queued (posted notices, timers),
// then a short wait on the sockets, until a condition holds or time runs out. Plain message boxes are
// recorded and answered instead of shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/base/WaitSources.h"

namespace sockettest {

// One round of the loop: everything that is ready, then at most pollMs of waiting on the sockets.
inline void RunOnce(int pollMs)
{
    platform::RunUntilIdle();
    platform::PollWaitSources(pollMs);
    platform::RunUntilIdle();
}

// Runs the loop until `done` holds (true) or about `timeoutMs` of real time has passed (false).
inline bool Pump(const std::function<bool()>& done, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 2) {
        if (done()) return true;
        RunOnce(2);
    }
    return done();
}

// Runs the loop for a while whatever happens.
inline void PumpFor(int ms)
{
    for (int waited = 0; waited < ms; waited += 2) RunOnce(2);
}

struct RecordedBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// Records every plain message box while it lives; each is answered with its first button.
class BoxRecorder {
public:
    BoxRecorder()
    {
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            boxes.push_back({r.owner, r.text, r.caption, r.type});
            if (onBox) onBox(boxes.back());
            switch (r.type & MB_TYPEMASK) {
            case MB_YESNO:
            case MB_YESNOCANCEL: return IDYES;
            case MB_RETRYCANCEL: return IDRETRY;
            case MB_ABORTRETRYIGNORE: return IDABORT;
            default: return IDOK;
            }
        });
    }
    ~BoxRecorder() { platform::SetMessageBoxHook(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<RecordedBox> boxes;
    std::function<void(const RecordedBox&)> onBox;
};

}  // namespace sockettest
