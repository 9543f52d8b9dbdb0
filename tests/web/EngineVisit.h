// Visits of the whole client program with a display, against the test server: its web views run on
// the browser engine and the input script reads their pages off the program's own screen. The lobby's
// exit then shows the exit banner, 420 x 260 over the middle of the 800 x 600 screen: the script waits
// for its yellow stay button and presses the quit button beside it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/VisitFixture.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/web/WebTestSupport.h"

namespace webtest {

inline const std::string kWaitLobby = e2e::Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
inline constexpr const char* kExitBannerShown = "wait-pixel 250 370 F4B400 12";
inline constexpr const char* kClickExitBannerQuit = "click 485 380";

// The client's time for a whole visit with the engine: the engine's processes start slowly on a
// machine busy with other work (a visit usually takes ten to twenty seconds).
inline constexpr int kEngineVisitLimitMs = 150000;

class EngineVisit : public e2e::VisitTest {
protected:
    // Plays the scenario with the client on the display (no session bus is given to it), with more
    // variables in its environment when given.
    e2e::Visit RunWithDisplay(const std::string& scenario, const std::vector<std::string>& script,
                              std::vector<std::pair<std::string, std::string>> env = {})
    {
        const std::string display = testsupport::EnsureDisplay();
        EXPECT_FALSE(display.empty()) << "no display for the browser engine";
        if (display.empty()) return {};
        env.insert(env.begin(), {{"DISPLAY", display}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
        return Run(scenario, script, 0, env, kEngineVisitLimitMs);
    }
    // The path of a snapshot the visit is to write, with none there yet.
    static std::string FreshSnapshot(const std::string& name)
    {
        const std::string path = SnapshotPath(name);
        std::filesystem::remove(path);
        return path;
    }
};

}  // namespace webtest
