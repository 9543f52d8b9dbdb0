#include "platform/base/WaitSources.h"

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

std::vector<WaitSource*>& Sources()
{
    static std::vector<WaitSource*> s;
    return s;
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

bool PollWaitSources(int timeoutMs)
{
    // Take a snapshot: a source may add or remove sources while it dispatches.
    std::vector<WaitSource*> snapshot = Sources();
    if (snapshot.empty()) return false;
    std::vector<pollfd> fds;
    std::vector<size_t> starts;
    for (WaitSource* src : snapshot) {
        starts.push_back(fds.size());
        src->Collect(fds);
    }
    starts.push_back(fds.size());
    if (fds.empty()) return false;
    int n = ::poll(fds.data(), fds.size(), timeoutMs);
    if (n <= 0) return false;
    bool any = false;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        // Skip a source that an earlier one removed.
        auto& live = Sources();
        if (std::find(live.begin(), live.end(), snapshot[i]) == live.end()) continue;
        size_t b = starts[i], e = starts[i + 1];
        bool ready = false;
        for (size_t k = b; k < e; ++k) ready |= fds[k].revents != 0;
        if (!ready) continue;
        snapshot[i]->Dispatch(fds.data() + b, e - b);
        any = true;
    }
    return any;
}

}  // namespace platform
