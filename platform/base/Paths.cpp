/*
 * Finds where the running program lies and cuts paths down to their folder. ExecutableDir passes
 * what ExecutablePath returns through FolderOf, and a path set by a test takes precedence over the
 * system's answer. That override is the only shared state, and a mutex guards it.
 */
#include "platform/base/Paths.h"

#include <unistd.h>

#include <mutex>
#include <optional>
#include <vector>

namespace platform {
namespace {

std::mutex g_lock;
std::optional<std::string> g_exeOverride;

}  // namespace

std::string ExecutablePath()
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_exeOverride) return *g_exeOverride;
    }
    std::vector<char> buf(4096);
    // readlink writes no terminator, so the string is built from the length it returns.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string ExecutableDir()
{
    std::string folder = FolderOf(ExecutablePath());
    return folder.empty() ? std::string(".") : folder;
}

std::string FolderOf(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return std::string();
    // The root stays the root, not an empty or a drive-relative folder.
    if (cut == 0 || (cut == 2 && path[1] == ':')) ++cut;
    return path.substr(0, cut);
}

void SetExecutablePathForTests(const char* path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (path)
        g_exeOverride = path;
    else
        g_exeOverride.reset();
}

}  // namespace platform
