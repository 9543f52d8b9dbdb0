// The window at a whole scale factor: on a large display whose desktop asks for scale 2
// (GDK_SCALE=2), under its window manager (openbox), the window is 1600x1200 and shows each screen
// pixel as 2 x 2 pixels exactly, takes clicks at the screen point under them, and keeps its size
// through full screen and back, a drag on its title strip and the second start's box. The player's
// own choice, from the options file or the command line, takes its place as far as the display has
// room; a choice that is none is said on the terminal.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/RoomScript.h"
#include "tests/window/WindowVisit.h"

namespace {

using namespace window_visit;

constexpr Spot kNoWhisperBox{712, 407};
constexpr Spot kFullScreenButton{713, 15};
constexpr Spot kTitleStrip{300, 12};
constexpr Spot kMinimiseButton{691, 15};
constexpr Spot kFirstRoomRow{200, 141};
constexpr const char* kNoWhisperSent = "recv conn=2 type=153 ";
constexpr const char* kRoomAsked = "recv conn=2 type=139 ";
constexpr const char* kMoveSent = "recv conn=2 type=1014 ";
constexpr const char* kDoesNotFit = "window: a window scale of ";
constexpr const char* kNoScale = "is neither auto nor a whole number from 1";

class WindowScale : public WindowClient {
protected:
    // The run folder's options file is the test's while it runs, and as it was after.
    void SetUp() override
    {
        WindowClient::SetUp();
        std::ifstream in(ConfigPath(), std::ios::binary);
        m_HadConfig = in.good();
        std::stringstream text;
        text << in.rdbuf();
        m_Config = text.str();
    }
    void TearDown() override
    {
        if (m_HadConfig)
            std::ofstream(ConfigPath(), std::ios::binary | std::ios::trunc) << m_Config;
        else
            std::filesystem::remove(ConfigPath());
        WindowClient::TearDown();
    }
    static std::string ConfigPath() { return std::string(LUMO_RUN_DIR) + "/config/config.ini"; }
    // The own user's options, as "key=value" lines, in place of those the file has.
    static void SetOptions(const std::string& lines)
    {
        std::filesystem::create_directories(std::filesystem::path(ConfigPath()).parent_path());
        std::ofstream(ConfigPath(), std::ios::trunc) << "[tester]\n" << lines;
    }

    // A part of the display's pixels.
    static Pixels Crop(const Pixels& px, int displayWidth, const Box& b)
    {
        Pixels out;
        if (px.empty()) return out;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) out.push_back(px[static_cast<size_t>(y) * displayWidth + x]);
        return out;
    }

    // The display's window manager.
    std::unique_ptr<Background> StartManager(const VirtualDisplay& display)
    {
        const std::string out = m_dir / "openbox.out";
        auto manager = std::make_unique<Background>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                                                    std::vector<std::pair<std::string, std::string>>{{"DISPLAY", display.Name()}},
                                                    std::vector<std::string>{}, out);
        EXPECT_TRUE(manager->Started() && display.WaitForWindowManager(10000)) << "no window manager (scripts/setup installs openbox)\n"
                                                                                << ReadFile(out);
        return manager;
    }

    bool m_HadConfig = false;
    std::string m_Config;
};

// The lobby at the desktop's scale 2: each window pixel is the headless lobby's pixel under it, and
// the clicks at (2x+1, 2y+1) of the window act on screen point (x, y): the whisper refusal's check box
// and a row of the room list. Full screen and back, a drag on the title strip, and a minimise and
// restore keep the window at 1600x1200; the second start's box over it stands in a window at scale 2 too, showing the box
// alone, the running client around it.
TEST_F(WindowScale, AtTheDesktopsScaleOfTwoEachScreenPixelIsTwoByTwoAndClicksActWhereTheyShow)
{
    const std::string lobbyShot = Snapshots() + "/window_scale_lobby_headless.png";
    const std::vector<Pixels> refs = HeadlessShots(
        "master", {e2e::Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]"), "sleep 4500", "snapshot " + lobbyShot, e2e::kClickLogout},
        {lobbyShot});
    ASSERT_EQ(refs.size(), 1u);
    const Pixels& expected = refs[0];
    ASSERT_FALSE(expected.empty());

    VirtualDisplay display(3840, 2160);
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    std::unique_ptr<Background> manager = StartManager(display);
    const std::string log = m_dir / "window-server.log";
    TestServerProcess server("master", log, kServerSeconds);
    ASSERT_GT(server.Port(), 0);
    std::unique_ptr<Background> client = StartWindowed(display, server.Port(), {}, {{"GDK_SCALE", "2"}});
    ASSERT_TRUE(client->Started());
    ASSERT_TRUE(WaitLobby(log, *client)) << ReadFile(m_Out);
    const Box full{0, 0, 3840, 2160};
    Pixels shown;
    ASSERT_LE(WaitShows(display, *client, full, expected, &shown), Tolerance(full)) << "the lobby is not in full screen\n" << ReadFile(m_Out);

    // The full-screen button: to the window, at scale 2 in the middle of the display.
    ClickOn(display, full, kFullScreenButton);
    const Box window{(3840 - 1600) / 2, (2160 - 1200) / 2, 1600, 1200};
    long differ = WaitShows(display, *client, window, expected, &shown);
    WritePng(Crop(shown, 3840, window), 1600, 1200, Snapshots() + "/window_scale_2_lobby.png");
    Box at;
    ASSERT_GE(differ, 0) << "no " << Describe(window) << " window: " << (display.ProgramWindow(&at) ? Describe(at) : "none") << "\n"
                         << ReadFile(m_Out);
    EXPECT_LE(differ, Tolerance(window)) << "the window is not the headless lobby scaled 2x pixel for pixel";
    ExpectScreenWhole(*client, "at scale 2");

    ClickOn(display, window, kNoWhisperBox);
    EXPECT_TRUE(WaitLog(log, kNoWhisperSent, 1, *client)) << "the click at scale 2 missed the check box";
    ClickOn(display, window, kFirstRoomRow);
    EXPECT_TRUE(WaitLog(log, kRoomAsked, 1, *client)) << "the click at scale 2 chose no row of the room list";
    ExpectScreenWhole(*client, "the clicks at scale 2");

    // Full screen and back, then a drag on the title strip.
    ClickOn(display, window, kFullScreenButton);
    ASSERT_TRUE(WaitWindow(display, *client, full)) << "no full screen from the window at scale 2";
    ClickOn(display, full, kFullScreenButton);
    ASSERT_TRUE(WaitWindow(display, *client, window)) << "back from full screen the window is not " << Describe(window) << ": "
                                                      << (display.ProgramWindow(&at) ? Describe(at) : "none");
    const Box moved{window.x + 90, window.y + 60, 1600, 1200};
    DragBy(display, window, kTitleStrip, 90, 60);
    ASSERT_TRUE(WaitWindow(display, *client, moved)) << "the drag did not move the window at its scale to " << Describe(moved) << ": "
                                                     << (display.ProgramWindow(&at) ? Describe(at) : "none");
    SleepMs(500);  // the drag's end reaches the program before the next click, as a hand's would
    ClickOn(display, moved, kNoWhisperBox);
    EXPECT_TRUE(WaitLog(log, kNoWhisperSent, 2, *client)) << "the click in the moved window missed the check box";
    ExpectScreenWhole(*client, "full screen and back, and the drag");

    // Minimised by its button and brought back as the task bar brings it: where it was, at its scale.
    const std::vector<window::Managed> managed = display.ManagedWindows();
    ASSERT_EQ(managed.size(), 1u);
    ClickOn(display, moved, kMinimiseButton);
    bool gone = false;
    for (int waited = 0; waited < 10000 && !gone; waited += 100) {
        SleepMs(100);
        gone = !display.ProgramWindow(&at);
    }
    ASSERT_TRUE(gone) << "the window manager did not minimise the window: " << Describe(at);
    display.Activate(managed[0].id);
    ASSERT_TRUE(WaitWindow(display, *client, moved)) << "the window did not come back as " << Describe(moved) << ": "
                                                     << (display.ProgramWindow(&at) ? Describe(at) : "none");
    ExpectScreenWhole(*client, "minimised and restored at scale 2");

    // A second start at the same scale: its box on top, in a window of 1600x1200 in the middle of the
    // display that shows the box alone; Enter answers it.
    // The pointer away on the desktop first, so that nothing of the running client shows it hovered.
    display.Click(40, 40);
    SleepMs(500);
    const Pixels before = display.Grab();
    const std::string secondOut = m_dir / "second.out";
    std::unique_ptr<Background> second = StartWindowed(display, server.Port(), secondOut, {{"GDK_SCALE", "2"}});
    ASSERT_TRUE(second->Started());
    // Around the box (the top 400 of its window's rows) the running client stays in sight, once the
    // box is up.
    const Box around{window.x, window.y, window.w, 400};
    auto coveredAround = [&] {
        size_t n = 0;
        for (int y = around.y; y < around.y + around.h; ++y)
            for (int x = around.x; x < around.x + around.w; ++x)
                n += before[static_cast<size_t>(y) * 3840 + x] != shown[static_cast<size_t>(y) * 3840 + x];
        return n;
    };
    bool onTop = false;
    size_t covered = 0;
    window::Managed top;
    for (int waited = 0; waited < 20000 && !(onTop && covered <= static_cast<size_t>(Tolerance(around))) && second->Wait(0) == -2;
         waited += 200) {
        SleepMs(200);
        const std::vector<window::Managed> stack = display.ManagedWindows(true);
        if (stack.size() != 2) continue;
        top = stack.back();
        shown = display.Grab();
        onTop = Same(top.box, window) && top.shown && Picture(moved).Differ(shown, 3840, Picture(moved).Screen(before, 3840)) > 1000;
        covered = coveredAround();
    }
    WritePng(shown, 3840, 2160, Snapshots() + "/window_scale_2_second_start_box.png");
    ASSERT_TRUE(onTop) << "the second copy's box is not on top in a 1600x1200 window: " << Describe(top.box) << "\n"
                       << ReadFile(secondOut);
    EXPECT_LE(covered, static_cast<size_t>(Tolerance(around))) << "the second copy's window hides the running client around its box";
    SleepMs(300);
    display.PressEnter();
    EXPECT_EQ(second->Wait(10000), 1) << "the second copy did not end\n" << ReadFile(secondOut);
    EXPECT_TRUE(WaitWindow(display, *client, moved));
    LeaveByTheExitButton(display, *client, moved, log);
}

// The scale kept in the options file, where the desktop asks for none: the room comes up in a
// window of 1600x1200 (the options keep it out of full screen), and a click at (2x+1, 2y+1) on the
// board places the stone at screen point (x, y).
TEST_F(WindowScale, TheScaleKeptInTheOptionsFileTakesTheStoneWhereTheBoardShowsIt)
{
    const plans::GamePlan& plan = e2e::Plan("room-win");
    SetOptions("ScreenMode=0\nWindowScale=2\n");
    VirtualDisplay display(1700, 1300);
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    const std::string log = m_dir / "window-server.log";
    TestServerProcess server("room-win", log, kServerSeconds);
    ASSERT_GT(server.Port(), 0);
    std::unique_ptr<Background> client = StartWindowed(display, server.Port());
    ASSERT_TRUE(client->Started());
    ASSERT_TRUE(WaitLog(log, "room joined as guest", 1, *client)) << ReadFile(m_Out);
    const Box window{50, 50, 1600, 1200};
    Box at;
    ASSERT_TRUE(WaitWindow(display, *client, window)) << "the room is not in a window at scale 2: "
                                                      << (display.ProgramWindow(&at) ? Describe(at) : "none") << "\n" << ReadFile(m_Out);
    SleepMs(1500);
    ClickOn(display, window, Spot{589, 281});  // ready
    ASSERT_TRUE(WaitLog(log, "game started, first client", 1, *client)) << ReadFile(m_Out);
    SleepMs(2500);  // the game's intro keeps clicks off the board
    const plans::Cell cell = plan.client[0];
    ClickOn(display, window, Spot{e2e::Mid(cell.x), e2e::Mid(cell.y)});
    EXPECT_TRUE(WaitLog(log, kMoveSent, 1, *client)) << "the click at scale 2 on the board was no move";
    // The stone, black, in the cell: every one of the 2 x 2 window pixels of its screen pixel.
    const Spot stone{e2e::Mid(cell.x) + 4, e2e::Mid(cell.y) + 4};
    Pixels shown;
    bool shows = false;
    for (int waited = 0; waited < 10000 && !shows; waited += 100) {
        SleepMs(100);
        shown = display.Grab();
        shows = true;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                shows = shows && NearColour(shown[static_cast<size_t>(window.y + 2 * stone.y + dy) * 1700 + window.x + 2 * stone.x + dx], 0x2F2F33, 40);
    }
    WritePng(Crop(shown, 1700, window), 1600, 1200, Snapshots() + "/window_scale_2_stone.png");
    EXPECT_TRUE(shows) << "no stone where the click was";
    ExpectScreenWhole(*client, "the stone placed at scale 2");
}

// The command line's choice: a factor the display has no room for gives the largest that fits, said
// once on the terminal (and kept in the options file); one that is none is said, and the desktop's
// factor is used.
TEST_F(WindowScale, TheCommandLinesChoiceFitsTheDisplayAndAChoiceThatIsNoneIsSaid)
{
    struct Case {
        const char* option;
        int displayW, displayH;
        int scale;             // the window's
        const char* said;      // on the terminal
        const char* kept;      // in the options file, or null
    };
    for (const Case& c : {Case{"--scale=3", 1920, 1080, 1, kDoesNotFit, "WindowScale=3"}, Case{"--scale=0", 1700, 1300, 2, kNoScale, nullptr},
                          Case{"--scale=x", 1700, 1300, 2, kNoScale, nullptr}}) {
        SCOPED_TRACE(c.option);
        SetOptions("ScreenMode=0\n");
        VirtualDisplay display(c.displayW, c.displayH);
        ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
        const std::string log = m_dir / "window-server.log";
        TestServerProcess server("master", log, kServerSeconds);
        ASSERT_GT(server.Port(), 0);
        const std::string out = m_dir / "scale-client.out";
        m_Out = out;
        std::unique_ptr<Background> started = StartWindowed(display, server.Port(), out, {{"GDK_SCALE", "2"}}, {c.option});
        Background& client = *started;
        ASSERT_TRUE(client.Started());
        ASSERT_TRUE(WaitLobby(log, client)) << ReadFile(out);
        const Box window{(c.displayW - kWidth * c.scale) / 2, (c.displayH - kHeight * c.scale) / 2, kWidth * c.scale, kHeight * c.scale};
        Box at;
        EXPECT_TRUE(WaitWindow(display, client, window)) << "not " << Describe(window) << ": "
                                                         << (display.ProgramWindow(&at) ? Describe(at) : "none");
        SleepMs(500);
        EXPECT_EQ(CountIn(out, c.said), 1u) << ReadFile(out);
        const std::string options = ReadFile(ConfigPath());
        if (c.kept)
            EXPECT_NE(options.find(c.kept), std::string::npos) << options;
        else
            EXPECT_EQ(options.find("WindowScale"), std::string::npos) << options;
    }
}

}  // namespace
