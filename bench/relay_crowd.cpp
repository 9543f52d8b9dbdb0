// A crowd in one lobby: 40 client programs, headless, started together against the test server's
// lobby relay, each staying in the lobby while the others arrive, then logging out. Each iteration
// is one such visit; reported beside its time: how many clients reached the lobby (all of them, or
// the iteration fails), the processor time the server took, and the clients' peak resident memory
// (the largest and the mean).
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/ClientLaunch.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestServerProcess.h"

namespace {

constexpr int kClients = 40;
constexpr double kTimeLimitMs = 120000;

struct Client {
    pid_t pid = -1;
    int out = -1;  // its standard error, where the script's steps are reported
    std::string said;
    bool ended = false;
    bool ok = false;
    double peakRssMb = 0;
};

// Starts one client with the script and a folder of named objects of its own.
Client Start(const std::string& script, int port, const std::string& namedDir)
{
    const benchclient::Launched l = benchclient::LaunchClient({port, namedDir, script, {}, {}, true});
    Client c;
    c.pid = l.pid;
    c.out = l.errors;
    return c;
}

// Reads every client's output until each has closed it, then collects their ends.
void WaitForAll(std::vector<Client>& clients)
{
    const double start = benchclient::NowMs();
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Client*> whose;
        for (Client& c : clients)
            if (c.out >= 0) {
                fds.push_back({c.out, POLLIN, 0});
                whose.push_back(&c);
            }
        if (fds.empty()) break;
        if (benchclient::NowMs() - start > kTimeLimitMs) {
            for (Client* c : whose) kill(c->pid, SIGKILL);
        }
        if (poll(fds.data(), fds.size(), 200) <= 0) continue;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                whose[i]->said.append(buf, static_cast<size_t>(n));
                continue;
            }
            close(whose[i]->out);
            whose[i]->out = -1;
        }
    }
    for (Client& c : clients) {
        if (c.pid <= 0) continue;
        int status = 0;
        rusage usage{};
        wait4(c.pid, &status, 0, &usage);
        c.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        // In the lobby: the step after the lobby's caption ran; and the program ended by itself.
        c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && c.said.find("input: sleep") != std::string::npos;
    }
}

void BM_FortyClientsInOneRelayLobby(benchmark::State& state)
{
    ScratchFolder dir;
    // The lobby's caption, a pause while the others come in, then its exit button.
    const std::string script = dir.Write(
        "crowd.script", reinterpret_cast<const char*>(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]\n"
                                                       u8"sleep 4000\n"
                                                       u8"click 736 16\n"));
    double serverCpu = 0, peakMax = 0, peakSum = 0;
    int visits = 0, reached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TestServerProcess server("relay-lobby", dir / "relay.log", 300);
        state.ResumeTiming();
        std::vector<Client> clients;
        for (int i = 0; i < kClients; ++i) clients.push_back(Start(script, server.Port(), dir / ("named-" + std::to_string(i))));
        WaitForAll(clients);
        state.PauseTiming();
        serverCpu += server.Stop();
        reached = static_cast<int>(std::count_if(clients.begin(), clients.end(), [](const Client& c) { return c.ok; }));
        for (const Client& c : clients) {
            peakMax = std::max(peakMax, c.peakRssMb);
            peakSum += c.peakRssMb;
        }
        ++visits;
        state.ResumeTiming();
        if (reached != kClients) {
            state.SkipWithError("not every client reached the lobby and ended");
            break;
        }
    }
    if (visits > 0) {
        state.counters["clients_in_lobby"] = reached;
        state.counters["server_cpu_s"] = serverCpu / visits;
        state.counters["client_peak_rss_max_mb"] = peakMax;
        state.counters["client_peak_rss_mean_mb"] = peakSum / (visits * kClients);
    }
}
BENCHMARK(BM_FortyClientsInOneRelayLobby)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
