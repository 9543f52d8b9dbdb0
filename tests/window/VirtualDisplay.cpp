#include "tests/window/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace window {
namespace {

Display* X(void* p) { return static_cast<Display*>(p); }

}  // namespace

VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "800x600x24", "-nolisten", "tcp",
                                     "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&m_Pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) m_Pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    std::string number;
    for (int waited = 0; m_Pid > 0 && waited < 10000 && number.find('\n') == std::string::npos;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) {
            waited += 50;
            continue;
        }
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (!number.empty() && number.back() == '\n') m_Name = ":" + number.substr(0, number.size() - 1);
    if (!m_Name.empty()) m_X = XOpenDisplay(m_Name.c_str());
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_X) XCloseDisplay(X(m_X));
    if (m_Pid > 0) {
        ::kill(m_Pid, SIGTERM);
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
    }
}

Pixels VirtualDisplay::Grab() const
{
    Pixels out;
    if (!m_X) return out;
    Display* d = X(m_X);
    XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!img) return out;
    out.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) out[static_cast<size_t>(y) * kWidth + x] = XGetPixel(img, x, y) & 0xFFFFFF;
    XDestroyImage(img);
    return out;
}

void VirtualDisplay::Click(int x, int y) const
{
    if (!m_X) return;
    Display* d = X(m_X);
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
    ::usleep(100000);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    ::usleep(60000);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

}  // namespace window
