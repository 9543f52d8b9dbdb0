// Runs a program as a child process with extra environment variables and collects what it writes
// (standard output and error together) and its exit status. A watcher, when given, is called while
// the child runs, with its process id and all it has written so far, each time it writes more.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

struct ChildResult {
    int exitCode = -1;  // -1 when it did not end normally
    bool timedOut = false;  // killed after the time limit
    double seconds = 0;     // how long it ran
    std::string output;
};

// A child's environment ("NAME=value" entries): this process's, without the names to unset, with the
// given variables set. Sanitizer options given for the child come after this process's own, so the
// checks the tests run with (the initialization order's among them) stay on in the child too.
inline std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& env,
                                                 const std::vector<std::string>& unset)
{
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const auto& u : unset) drop |= name == u;
        for (const auto& kv : env) drop |= name == kv.first;
        if (!drop) envStrings.push_back(entry);
    }
    for (const auto& [name, value] : env) {
        const bool sanitizer = name == "ASAN_OPTIONS" || name == "UBSAN_OPTIONS" || name == "LSAN_OPTIONS";
        const char* own = sanitizer ? std::getenv(name.c_str()) : nullptr;
        envStrings.push_back(name + "=" + (own && *own ? std::string(own) + ":" : std::string()) + value);
    }
    return envStrings;
}

// With a time limit (milliseconds, 0 for none), a child still running at the limit is killed.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& env = {},
                            const std::vector<std::string>& unset = {}, int timeLimitMs = 0,
                            const std::function<void(pid_t, const std::string&)>& watch = {})
{
    ChildResult result;
    std::vector<std::string> envStrings = ChildEnvironment(env, unset);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
    };
    const double start = now();
    if (rc == 0) {
        char buf[4096];
        for (;;) {
            pollfd p{pipeFds[0], POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready > 0) {
                ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
                if (n <= 0) break;
                result.output.append(buf, static_cast<size_t>(n));
                if (watch) watch(pid, result.output);
            }
            if (timeLimitMs > 0 && !result.timedOut && (now() - start) * 1000 > timeLimitMs) {
                ::kill(pid, SIGKILL);
                result.timedOut = true;
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    result.seconds = now() - start;
    ::close(pipeFds[0]);
    return result;
}
