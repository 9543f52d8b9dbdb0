/*
 * Finds or starts an X display and remembers its name for later calls. A server started by
 * EnsureDisplay is kept in g_server, which StopServer ends at exit or at once when startup fails.
 * A direct caller of StartXvfb gets the process id and has to stop that server itself.
 */
#include "tests/support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace testsupport {
namespace {

pid_t g_server = -1;

void StopServer()
{
    if (g_server <= 0) return;
    ::kill(g_server, SIGTERM);
    int status = 0;
    // Gives the server about a second (50 waits of 20 ms) to end by itself.
    for (int i = 0; i < 50 && ::waitpid(g_server, &status, WNOHANG) == 0; ++i) ::usleep(20000);
    // Zero means still running; if the loop already reaped it, this returns -1 and no signal goes
    // to a stale process id.
    if (::waitpid(g_server, &status, WNOHANG) == 0) {
        ::kill(g_server, SIGKILL);
        ::waitpid(g_server, &status, 0);
    }
    g_server = -1;
}

}  // namespace

std::string StartXvfb(const char* screen, pid_t* pid)
{
    *pid = -1;
    // Xvfb writes the display number it took to the descriptor it is given, once it accepts clients.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 3 loses close-on-exec, so the server keeps it while the original
    // pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull >= 0) {
        posix_spawn_file_actions_adddup2(&actions, devnull, 1);
        posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    }
    std::string size = screen;
    char prog[] = "Xvfb";
    char a1[] = "-displayfd", a2[] = "3", a3[] = "-screen", a4[] = "0", a6[] = "-nolisten", a7[] = "tcp",
         a8[] = "-noreset";
    char* argv[] = {prog, a1, a2, a3, a4, size.data(), a6, a7, a8, nullptr};
    const int rc = ::posix_spawnp(pid, prog, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (devnull >= 0) ::close(devnull);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        *pid = -1;
        std::fprintf(stderr, "virtual display: Xvfb cannot be started (scripts/setup installs it)\n");
        return {};
    }
    std::string number;
    // Only idle polls count towards the 20 seconds; a byte that arrives adds nothing.
    for (int waited = 0; waited < 20000;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            waited += 100;
            continue;
        }
        char c;
        // End of file comes here when the server exits without a newline, since the parent has
        // closed its own write end.
        if (::read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "virtual display: Xvfb did not say its display\n");
        return {};
    }
    return ":" + number;
}

std::string EnsureDisplay()
{
    static std::string name;
    // Only success is remembered, so a call after a failure tries again.
    if (!name.empty()) return name;
    if (const char* d = std::getenv("DISPLAY"); d && *d) return name = d;
    pid_t pid = -1;
    const std::string started = StartXvfb("1024x768x24", &pid);
    if (pid > 0) {
        g_server = pid;
        std::atexit(StopServer);
    }
    if (started.empty()) {
        // A server that started but never gave its number still has a process id, so it is ended
        // here.
        StopServer();
        return {};
    }
    name = started;
    ::setenv("DISPLAY", name.c_str(), 1);
    return name;
}

}  // namespace testsupport
