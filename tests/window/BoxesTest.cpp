// Boxes on a real display: a server that floods the client with every kind of message whose handling
// opens a box gets one box up at a time; one answer brings the lobby back, and its forced exit in a
// second flood ends the client.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/window/WindowVisit.h"

namespace {

using namespace window_visit;

constexpr Spot kNoWhisperBox{712, 407};  // the "귓말 거부" check box; each click brings a flood
constexpr const char* kNoWhisperSent = "recv conn=2 type=153 ";

class Boxes : public WindowClient {};

TEST_F(Boxes, OneIsUpAtATimeInAFloodOfThemAndAForcedExitInTheFloodEndsTheClient)
{
    // The lobby as the headless client shows it, and with its whisper refusal checked.
    const std::string lobbyShot = Snapshots() + "/window_box_flood_lobby_headless.png";
    const std::string checkedShot = Snapshots() + "/window_box_flood_checked_headless.png";
    const std::vector<Pixels> refs = HeadlessShots(
        "master",
        {e2e::Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]"), "sleep 4500", "snapshot " + lobbyShot,
         "click 712 407", "sleep 500", "snapshot " + checkedShot, e2e::kClickLogout},
        {lobbyShot, checkedShot});
    ASSERT_EQ(refs.size(), 2u);
    ASSERT_FALSE(refs[0].empty() || refs[1].empty());

    const std::string crashReport = std::string(LUMO_RUN_DIR) + "/Exception.RPT";
    std::filesystem::remove(crashReport);
    VirtualDisplay display{1024, 768};
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    const std::string log = m_dir / "window-server.log";
    TestServerProcess server("box-flood", log, kServerSeconds);
    ASSERT_GT(server.Port(), 0);
    std::unique_ptr<Background> client = StartWindowed(display, server.Port());
    ASSERT_TRUE(client->Started());
    ASSERT_TRUE(WaitLobby(log, *client)) << ReadFile(m_Out);
    const Box full{0, 0, 1024, 768};
    Pixels shown;
    ASSERT_LE(WaitShows(display, *client, full, refs[0], &shown), Tolerance(full)) << ReadFile(m_Out);

    // The first flood: a box comes up over the lobby, and stays the only one while the rest is read.
    ClickOn(display, full, kNoWhisperBox);
    ASSERT_TRUE(WaitLog(log, "first flood sent", 1, *client)) << ReadFile(m_Out);
    long differ = 0;
    for (int waited = 0; waited < 20000 && differ <= Tolerance(full) && client->Wait(0) == -2; waited += 200) {
        SleepMs(200);
        differ = static_cast<long>(Picture(full).Differ(display.Grab(), display.Width(), refs[1]));
    }
    ASSERT_GT(differ, Tolerance(full)) << "no box came up\n" << ReadFile(m_Out);
    SleepMs(5000);
    ASSERT_EQ(client->Wait(0), -2) << "the client ended under the flood\n" << ReadFile(m_Out) << ReadFile(crashReport);
    WritePng(display.Grab(), display.Width(), display.Height(), Snapshots() + "/window_box_flood_box.png");
    ExpectScreenWhole(*client, "a box up in the flood");

    // One answer: the lobby again, as it was, no second box behind the first.
    display.PressEnter();
    differ = WaitShows(display, *client, full, refs[1], &shown);
    WritePng(shown, display.Width(), display.Height(), Snapshots() + "/window_box_flood_answered.png");
    EXPECT_LE(differ, Tolerance(full)) << "after one answer the lobby does not show\n" << ReadFile(m_Out);
    ExpectScreenWhole(*client, "the box answered");

    // The second flood, the forced exit behind it: the client ends, whatever box is up.
    ClickOn(display, full, kNoWhisperBox);
    ASSERT_TRUE(WaitLog(log, "force-exit sent", 1, *client)) << ReadFile(m_Out);
    EXPECT_EQ(client->Wait(60000), 0) << "the forced exit did not end the client\n" << ReadFile(m_Out);
    EXPECT_EQ(CountIn(log, kNoWhisperSent), 2u);
    EXPECT_FALSE(std::filesystem::exists(crashReport)) << ReadFile(crashReport);
    EXPECT_FALSE(FileHas(log, "type=102 ")) << "a logout after a forced exit";
}

}  // namespace
