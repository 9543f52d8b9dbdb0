// lumo-testserver --scenario NAME [--port N] [--max-seconds S] [--stop-after-closed N] [--log FILE]
// Listens on 127.0.0.1, prints "LISTENING <port>" once it does, and plays the scenario; SIGUSR1 pokes
// it (what the scenario does then, if anything).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/testserver/TestServer.h"
#include "tools/testserver/WebPages.h"

namespace {

CTestServer* g_server = nullptr;

void OnSignal(int) { if (g_server) g_server->Stop(); }
void OnPoke(int) { if (g_server) g_server->Poke(); }

int Usage()
{
    std::fprintf(stderr, "usage: lumo-testserver --scenario NAME [--port N] [--max-seconds S] "
                         "[--stop-after-closed N] [--log FILE]\nscenarios:\n");
    for (const Scenario& s : Scenarios()) std::fprintf(stderr, "  %-18s %s\n", s.name.c_str(), s.description.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    CTestServer::Options o;
    std::string scenario;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--scenario" && (v = value())) scenario = v;
        else if (a == "--port" && (v = value())) o.port = std::atoi(v);
        else if (a == "--max-seconds" && (v = value())) o.maxSeconds = std::atoi(v);
        else if (a == "--stop-after-closed" && (v = value())) o.stopAfterClosed = std::atoi(v);
        else if (a == "--log" && (v = value())) o.logPath = v;
        else return Usage();
    }
    const Scenario* s = FindScenario(scenario);
    if (!s || o.port < 0 || o.port > 65535 || o.maxSeconds <= 0 || o.maxSeconds > 600) return Usage();
    CTestServer server(*s, o);
    if (!server.Listen()) return 1;
    // The service's web pages beside the servers, on a port of their own; the scenarios send their
    // addresses.
    CWebPages pages;
    pages.AddServicePages();
    pages.SetLog([&server](const std::string& line) { server.Log(line); });
    if (const char* sso = std::getenv("LUMO_TEST_SSO_VALUE")) pages.ExpectSsoValue(sso);
    if (pages.Start()) SetServicePages(&pages);
    g_server = &server;
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGUSR1, OnPoke);
    std::signal(SIGPIPE, SIG_IGN);
    if (server.SecondPort()) std::printf("GAME SERVER %d\n", server.SecondPort());
    std::printf("LISTENING %d\n", server.Port());
    std::fflush(stdout);
    server.Run();
    return 0;
}
