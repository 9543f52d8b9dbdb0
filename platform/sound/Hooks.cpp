/*
 * Turns path names written for another file system into ones that can be opened here, and forwards
 * hidden-window calls to functions that another layer installs. The resolver lives in an atomic
 * pointer, the window functions in one struct behind a mutex. Each forwarding call copies that
 * struct under the lock and calls through the copy, so the mutex is free while a hook runs and the
 * hook may call back into this code.
 */
#include "platform/sound/Hooks.h"

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>

namespace platform::sound {
namespace {

std::atomic<PathResolver> g_Resolver{nullptr};

// Never destroyed: the sound table's exit-time destruction still destroys its window through them.
std::mutex& HooksMutex()
{
    static std::mutex* m = new std::mutex();
    return *m;
}

WindowHooks& Hooks()
{
    static WindowHooks* h = new WindowHooks();
    return *h;
}

bool Exists(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Folds only the letters A to Z, whatever the locale; other bytes must match exactly. Both strings
// must also end together, so a mere prefix does not match.
bool SameIgnoringCase(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return a[i] == 0 && i == b.size();
}

}  // namespace

// With a file Sound/click.wav on disk, "sound\Click.wav" first becomes "sound/Click.wav". The scan
// of "." then finds "Sound", and the scan of "Sound/" finds "click.wav", which gives
// "Sound/click.wav".
std::string DefaultResolvePath(const char* path)
{
    if (!path) return {};
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || Exists(p)) return p;
    // Walk the components, matching each one that is not there as written without regard to case.
    std::string out;
    size_t i = 0;
    if (p[0] == '/') {
        out = "/";
        i = 1;
    }
    // The last component sets j to the size, so i ends one past it and the loop stops. Empty parts
    // from doubled slashes are dropped.
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        if (!part.empty()) {
            std::string dir = out.empty() ? "." : out;
            std::string candidate = out + part;
            if (!Exists(candidate) && part != "." && part != "..") {
                if (DIR* d = ::opendir(dir.c_str())) {
                    while (dirent* e = ::readdir(d)) {
                        // The first match in directory order wins. Without a match the component
                        // stays as written, so a missing file still yields a path, which then
                        // fails when opened.
                        if (SameIgnoringCase(e->d_name, part)) {
                            candidate = out + e->d_name;
                            break;
                        }
                    }
                    ::closedir(d);
                }
            }
            out = candidate;
            if (j < p.size()) out += '/';
        }
        i = j + 1;
    }
    return out;
}

void SetPathResolver(PathResolver resolver) { g_Resolver.store(resolver); }

std::string ResolvePath(const char* path)
{
    // Loaded once, so a resolver changed by another thread cannot turn null between the test and
    // the call.
    PathResolver r = g_Resolver.load();
    return r ? r(path) : DefaultResolvePath(path);
}

void SetWindowHooks(const WindowHooks& hooks)
{
    std::lock_guard<std::mutex> lock(HooksMutex());
    Hooks() = hooks;
}

WindowHooks CurrentHooks()
{
    std::lock_guard<std::mutex> lock(HooksMutex());
    return Hooks();
}

HWND CreateHiddenWindow(const HiddenWindowSpec& spec)
{
    auto fn = CurrentHooks().createHidden;
    return fn ? fn(spec) : nullptr;
}

BOOL DestroyHiddenWindow(HWND window)
{
    auto fn = CurrentHooks().destroy;
    return fn ? fn(window) : FALSE;
}

LONG_PTR GetHiddenWindowUserData(HWND window)
{
    auto fn = CurrentHooks().getUserData;
    return fn ? fn(window) : 0;
}

LRESULT DefaultWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto fn = CurrentHooks().defProc;
    return fn ? fn(window, msg, wParam, lParam) : 0;
}

BOOL PostWindowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto fn = CurrentHooks().post;
    return fn ? fn(window, msg, wParam, lParam) : FALSE;
}

}  // namespace platform::sound
