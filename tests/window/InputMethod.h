// The desktop's input method for the window tests: IBus with its Hangul engine (from Debian's
// packages) on a session bus of the test's own.
#pragma once

#include <sys/stat.h>

#include "tests/window/WindowVisit.h"

namespace window_visit {

inline bool Installed(const char* path)
{
    struct stat st{};
    return ::stat(path, &st) == 0;
}

// The desktop's input method: a session bus of the test's own (dbus-daemon) and IBus on it (its
// address where the program looks for it, under the test's configuration folder), with the Hangul
// engine as the one in use; with `panel`, its panel too, which shows the candidate list in a window
// of its own at the place the program gives for the caret. Its parts stop in the reverse order.
class InputMethod {
public:
    InputMethod(const std::string& display, const std::string& dir, bool panel = false)
        : m_Bus("unix:path=" + dir + "/bus"),
          m_Env{{"DISPLAY", display},           {"DBUS_SESSION_BUS_ADDRESS", m_Bus}, {"HOME", dir},
                {"XDG_CONFIG_HOME", dir + "/config"}, {"XDG_CACHE_HOME", dir + "/cache"}, {"XDG_RUNTIME_DIR", dir}}
    {
        m_Daemon = std::make_unique<Background>(
            std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + m_Bus}, m_Env,
            std::vector<std::string>{}, dir + "/dbus.out");
        for (int waited = 0; waited < 5000 && !Installed((dir + "/bus").c_str()); waited += 50) SleepMs(50);
        m_Ibus = std::make_unique<Background>(
            std::vector<std::string>{"/usr/bin/ibus-daemon", panel ? "--panel=/usr/libexec/ibus-ui-gtk3" : "--panel=disable",
                                     "--emoji-extension=disable", "--replace"},
            m_Env,
            std::vector<std::string>{}, dir + "/ibus.out");
        // The engine is set once the daemon answers.
        for (int tries = 0; tries < 20 && !m_Ready; ++tries) {
            SleepMs(250);
            m_Ready = Ibus({"engine", "hangul"}, dir + "/engine.out") == 0;
        }
        // A panel starting sets the engine of its own (the keyboard's) when it comes up: the Hangul
        // engine is set again once it has, and stays.
        if (panel && m_Ready) {
            int steady = 0;
            for (int tries = 0; tries < 40 && steady < 4; ++tries) {
                SleepMs(250);
                if (Ibus({"engine"}, dir + "/engine.now") == 0 && FileHas(dir + "/engine.now", "hangul")) {
                    ++steady;
                } else {
                    steady = 0;
                    Ibus({"engine", "hangul"}, dir + "/engine.out");
                }
            }
            m_Ready = steady >= 4;
        }
    }
    ~InputMethod()
    {
        if (m_Ibus && m_Ibus->Wait(0) == -2) {
            Ibus({"exit"}, "/dev/null");
            m_Ibus->Wait(5000);
        }
        m_Ibus.reset();
        if (m_Daemon) m_Daemon->Signal(SIGTERM);
        if (m_Daemon) m_Daemon->Wait(5000);
    }
    bool Ready() const { return m_Ready; }
    // What the program needs to find them.
    std::vector<std::pair<std::string, std::string>> ClientEnv() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& kv : m_Env)
            if (kv.first == "DBUS_SESSION_BUS_ADDRESS" || kv.first == "XDG_CONFIG_HOME") out.push_back(kv);
        return out;
    }

private:
    int Ibus(const std::vector<std::string>& args, const std::string& out)
    {
        std::vector<std::string> all = {"/usr/bin/ibus"};
        all.insert(all.end(), args.begin(), args.end());
        Background run(all, m_Env, {}, out);
        return run.Started() ? run.Wait(10000) : -1;
    }

    std::string m_Bus;
    std::vector<std::pair<std::string, std::string>> m_Env;
    std::unique_ptr<Background> m_Daemon, m_Ibus;
    bool m_Ready = false;
};

}  // namespace window_visit
