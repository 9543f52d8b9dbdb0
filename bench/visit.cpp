// The whole program on loopback: the client started as the launcher starts it, headless, against the
// test server, from the start of the process to the lobby (its caption shown, its lists asked for),
// and on to the end of the process after the logout. Each iteration is one visit; the client's peak
// resident memory is reported beside the times.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ClientLaunch.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestServerProcess.h"

namespace {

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
    const double start = benchclient::NowMs();
    const benchclient::Launched c = benchclient::LaunchClient({port, namedDir, scriptPath, {}, {}, true});
    if (c.pid < 0) return t;
    std::string out;
    char buf[4096];
    for (;;) {
        pollfd p{c.errors, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) {
            if (benchclient::NowMs() - start > 30000) kill(c.pid, SIGKILL);
            continue;
        }
        const ssize_t n = read(c.errors, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (t.toLobbyMs < 0 && out.find("input: wait-caption") != std::string::npos) t.toLobbyMs = benchclient::NowMs() - start;
    }
    close(c.errors);
    int status = 0;
    rusage usage{};
    wait4(c.pid, &status, 0, &usage);
    t.totalMs = benchclient::NowMs() - start;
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
