// Runs tools/testserver as a child process on a free loopback port for one test.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

class TestServerProcess {
public:
    explicit TestServerProcess(const std::string& scenario, const std::string& logPath = "", int maxSeconds = 60)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string exe = std::string(LUMO_RUN_DIR) + "/lumo-testserver";
        std::vector<std::string> args = {exe, "--scenario", scenario, "--port", "0", "--max-seconds",
                                         std::to_string(maxSeconds)};
        if (!logPath.empty()) args.insert(args.end(), {"--log", logPath});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        if (posix_spawn(&m_Pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        // Wait for "LISTENING <port>".
        std::string line;
        const auto listening = [&] {
            const size_t at = line.find("LISTENING ");
            return at != std::string::npos && line.find('\n', at) != std::string::npos;
        };
        for (int waited = 0; m_Pid > 0 && waited < 5000 && !listening();) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) {
                waited += 50;
                continue;
            }
            char buf[64];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        // A second port of the server's own comes first, on a line of its own.
        const size_t at = line.find("LISTENING ");
        if (at != std::string::npos) m_Port = std::atoi(line.c_str() + at + 10);
    }
    ~TestServerProcess() { Stop(); }
    // Stops the server; the processor time it took in all, user and system, in seconds (-1 when it
    // was not running).
    double Stop()
    {
        if (m_Pid <= 0) return -1;
        kill(m_Pid, SIGTERM);
        int status = 0;
        rusage usage{};
        wait4(m_Pid, &status, 0, &usage);
        m_Pid = -1;
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    int Port() const { return m_Port; }
    // Has the scenario do what it does when poked.
    void Poke() const
    {
        if (m_Pid > 0) kill(m_Pid, SIGUSR1);
    }

private:
    pid_t m_Pid = -1;
    int m_Port = 0;
};
