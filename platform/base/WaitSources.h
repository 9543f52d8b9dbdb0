// What the message loop waits on besides its own queue. The asynchronous sockets register here; when
// the queue is empty the loop polls every source's descriptors (up to the next timer that is due) and
// lets each source dispatch what became ready, on the user-interface thread.
#pragma once

#include <poll.h>

#include <cstddef>

#include <vector>

namespace platform {

class WaitSource {
public:
    virtual ~WaitSource() = default;
    // Appends the descriptors to poll, with the events wanted.
    virtual void Collect(std::vector<pollfd>& fds) = 0;
    // Called with the same descriptors (in the order Collect appended them) and their revents, after
    // a poll. Runs on the user-interface thread and may send window messages.
    virtual void Dispatch(const pollfd* fds, std::size_t count) = 0;
    // A source with a loop of its own (the browser engine's): after Collect, the longest the poll may
    // wait for it (-1: no limit). Such a source is dispatched after every poll, ready or not.
    virtual bool OwnLoop() const { return false; }
    virtual int TimeoutMs() const { return -1; }
};

// Register and unregister a source (UI thread). A source may unregister itself inside Dispatch.
void AddWaitSource(WaitSource* source);
void RemoveWaitSource(WaitSource* source);

// Polls every source once, waiting at most timeoutMs (0: just look; -1: no limit), and dispatches
// what is ready. `extraFd`, when given, is polled for input too (the message queue's wake-up) and
// `extraReady` says whether it became readable. Returns true when any source dispatched.
bool PollWaitSources(int timeoutMs, int extraFd = -1, bool* extraReady = nullptr);
bool HaveWaitSources();

}  // namespace platform
