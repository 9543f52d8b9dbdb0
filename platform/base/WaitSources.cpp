#include "platform/base/WaitSources.h"

#include <algorithm>
#include <cerrno>

#include "platform/base/Changes.h"

namespace platform {
namespace {

// Never destroyed: sockets still open when the process ends (those of g_SockMan among them)
// unregister from their destructors, which may run after every other static object is gone.
std::vector<WaitSource*>& Sources()
{
    static auto* s = new std::vector<WaitSource*>();
    return *s;
}

}  // namespace

void AddWaitSource(WaitSource* source)
{
    auto& s = Sources();
    if (std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void RemoveWaitSource(WaitSource* source)
{
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

bool HaveWaitSources() { return !Sources().empty(); }

bool PollWaitSources(int timeoutMs, int extraFd, bool* extraReady)
{
    if (extraReady) *extraReady = false;
    // Take a snapshot: a source may add or remove sources while it dispatches.
    std::vector<WaitSource*> snapshot = Sources();
    std::vector<pollfd> fds;
    std::vector<size_t> starts;
    if (extraFd >= 0) fds.push_back(pollfd{extraFd, POLLIN, 0});
    size_t first = fds.size();
    for (WaitSource* src : snapshot) {
        starts.push_back(fds.size());
        src->Collect(fds);
    }
    starts.push_back(fds.size());
    bool ownLoops = false;
    for (WaitSource* src : snapshot) {
        if (!src->OwnLoop()) continue;
        ownLoops = true;
        const int t = src->TimeoutMs();
        if (t >= 0 && (timeoutMs < 0 || t < timeoutMs)) timeoutMs = t;
    }
    if (fds.empty() && !ownLoops) return false;
    int n;
    do {
        n = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n < 0) n = 0;
    if (n == 0 && !ownLoops) return false;
    if (extraFd >= 0 && extraReady) *extraReady = fds[0].revents != 0;
    (void)first;
    bool any = false;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        // Skip a source that an earlier one removed.
        auto& live = Sources();
        if (std::find(live.begin(), live.end(), snapshot[i]) == live.end()) continue;
        size_t b = starts[i], e = starts[i + 1];
        bool ready = false;
        for (size_t k = b; k < e; ++k) ready |= fds[k].revents != 0;
        if (!ready && !snapshot[i]->OwnLoop()) continue;
        if (ready) NoteChange();
        snapshot[i]->Dispatch(fds.data() + b, e - b);
        if (ready) NoteChange();
        any |= ready;
    }
    return any;
}

}  // namespace platform
