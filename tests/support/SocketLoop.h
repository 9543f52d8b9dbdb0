// The real message loop, run by socket tests in real time: what is queued (posted notices, timers),
// then a short wait on the sockets, until a condition holds or time runs out.
#pragma once

#include <functional>

#include "platform/Platform.h"
#include "platform/base/WaitSources.h"
#include "tests/support/BoxRecorder.h"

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

}  // namespace sockettest
