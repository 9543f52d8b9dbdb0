// The whole program on loopback: the client started as the launcher starts it, headless, against the
// test server, from the start of the process to the lobby (its caption shown, its lists asked for),
// and on to the end of the process after the logout. Each iteration is one visit; the client's peak
// resident memory is reported beside the times.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "tests/support/TestServerProcess.h"

extern char** environ;

namespace {

double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct VisitTimes {
    double toLobbyMs = -1;
    double totalMs = -1;
    double peakRssMb = -1;
    bool ok = false;
};

// Runs one visit, watching the client's output for the moment the lobby's caption appeared.
VisitTimes OneVisit(const std::string& scriptPath, int port, const std::string& namedDir)
{
    VisitTimes t;
    const std::string lumo = std::string(LUMO_RUN_DIR) + "/lumo";
    std::vector<std::string> args = {lumo,
                                     "--input-script=" + scriptPath,
                                     "ServIP=127.0.0.1",
                                     "ServPort=" + std::to_string(port),
                                     "AuthCookie=bench-auth",
                                     "DataCookie=bench-data",
                                     "CpCookie=bench-cp"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string("KVENV_CommonPath=") + LUMO_RUN_DIR + "/Common");
    env.push_back("LUMO_NAMED_OBJECT_DIR=" + namedDir);
    env.push_back("LUMO_LOOPBACK_ONLY=1");  // the visit never leaves this machine
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) return t;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    const double start = NowMs();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, lumo.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return t;
    }
    std::string out;
    char buf[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) {
            if (NowMs() - start > 30000) kill(pid, SIGKILL);
            continue;
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (t.toLobbyMs < 0 && out.find("input: wait-caption") != std::string::npos) t.toLobbyMs = NowMs() - start;
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    t.totalMs = NowMs() - start;
    t.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && t.toLobbyMs >= 0;
    return t;
}

void BM_VisitToTheLobby(benchmark::State& state)
{
    ScratchFolder dir;
    // The lobby's caption, then its exit button.
    const std::string script =
        dir.Write("visit.script", reinterpret_cast<const char*>(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]\n"
                                                                 u8"click 736 16\n"));
    double toLobby = 0, total = 0, peakRss = 0;
    int visits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TestServerProcess server("master");
        state.ResumeTiming();
        const VisitTimes t = OneVisit(script, server.Port(), dir / "named");
        if (!t.ok) {
            state.SkipWithError("the visit did not reach the lobby and end");
            break;
        }
        toLobby += t.toLobbyMs;
        total += t.totalMs;
        peakRss = std::max(peakRss, t.peakRssMb);
        ++visits;
    }
    if (visits > 0) {
        state.counters["to_lobby_ms"] = toLobby / visits;
        state.counters["whole_visit_ms"] = total / visits;
        state.counters["peak_rss_mb"] = peakRss;
    }
}
BENCHMARK(BM_VisitToTheLobby)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
