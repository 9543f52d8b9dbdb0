// What an idle client costs: the program started as the launcher starts it against the test server,
// left alone in the lobby (the master scenario) or alone in a room it opened (the relay scenario), in a
// real window on a virtual X display (Xvfb) and headless beside it. Each iteration is one run of the
// program; the counter cpu_percent is the processor time all its threads took while it sat there, as
// a share of one core.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ClientLaunch.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestServerProcess.h"
#include "tests/support/VirtualDisplay.h"

namespace {

constexpr int kSettleMs = 3000;   // after the lobby or the room is there, before the measure
constexpr int kMeasureMs = 8000;  // the idle time measured

void SleepMs(int ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); }

// The processor time every thread of the process has taken so far, in nanoseconds.
double ProcessorNs(pid_t pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = ::opendir(tasks.c_str());
    if (!d) return -1;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        double ns = 0;
        if (in >> ns) total += ns;
    }
    ::closedir(d);
    return total;
}

bool LogHas(const std::string& path, const std::string& part)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find(part) != std::string::npos;
}

struct Where {
    const char* scenario;
    const char* reached;  // the server's log line that says the client is there
};
constexpr Where kLobby{"master", "recv conn=2 type=138 "};  // the lobby's lists asked for
constexpr Where kRoom{"relay", " created by "};             // the room it was put in

// One run: the share of a core the idle client took, or -1 when it did not get there.
double IdleShare(const Where& where, const std::string& display, const ScratchFolder& dir)
{
    const std::string log = dir / "server.log";
    TestServerProcess server(where.scenario, log, 120);
    if (server.Port() <= 0) return -1;
    std::vector<std::string> shown;
    if (!display.empty()) shown = {"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=disabled:", "SDL_VIDEODRIVER=x11"};
    const pid_t pid = benchclient::LaunchClient({server.Port(), dir / "named", "", shown, {"DISPLAY", "WAYLAND_DISPLAY"}, false}).pid;
    if (pid < 0) return -1;

    double share = -1;
    bool there = false;
    for (int waited = 0; waited < 30000 && !there; waited += 100) {
        there = LogHas(log, where.reached);
        if (!there) SleepMs(100);
    }
    if (there) {
        SleepMs(kSettleMs);
        const double cpu0 = ProcessorNs(pid), t0 = benchclient::NowMs();
        SleepMs(kMeasureMs);
        const double cpu1 = ProcessorNs(pid), t1 = benchclient::NowMs();
        int status = 0;
        if (cpu0 >= 0 && cpu1 >= cpu0 && ::waitpid(pid, &status, WNOHANG) == 0) share = (cpu1 - cpu0) / 1e6 / (t1 - t0) * 100;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return share;
}

void Measure(benchmark::State& state, const Where& where, bool windowed)
{
    ScratchFolder dir;
    pid_t xvfb = -1;
    std::string display;
    if (windowed) {
        display = testsupport::StartXvfb("800x600x24", &xvfb);
        if (display.empty()) {
            state.SkipWithError("no virtual display (scripts/setup installs Xvfb)");
            return;
        }
    }
    double sum = 0;
    int runs = 0;
    for (auto _ : state) {
        const double share = IdleShare(where, display, dir);
        if (share < 0) {
            state.SkipWithError("the client did not get there, or ended");
            break;
        }
        state.SetIterationTime(kMeasureMs / 1e3);
        sum += share;
        ++runs;
    }
    if (runs) state.counters["cpu_percent"] = sum / runs;
    if (xvfb > 0) {
        ::kill(xvfb, SIGTERM);
        int status = 0;
        ::waitpid(xvfb, &status, 0);
    }
}

void BM_IdleInTheLobbyWindowed(benchmark::State& state) { Measure(state, kLobby, true); }
void BM_IdleInTheLobbyHeadless(benchmark::State& state) { Measure(state, kLobby, false); }
void BM_IdleInARoomWindowed(benchmark::State& state) { Measure(state, kRoom, true); }
void BM_IdleInARoomHeadless(benchmark::State& state) { Measure(state, kRoom, false); }
BENCHMARK(BM_IdleInTheLobbyWindowed)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleInTheLobbyHeadless)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleInARoomWindowed)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleInARoomHeadless)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
