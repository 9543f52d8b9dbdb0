// The client in a real SDL2 window: a virtual X display, the test server, and the program started as
// the launcher starts it, with nothing headless about it. The tests wait for the lobby, read the
// window's pixels back from the display and compare them with the headless snapshot of the same
// screen (scaled as the full screen shows it), click where the controls show, and leave through the
// lobby's exit button with a real click.
#include <algorithm>
#include <functional>
#include <vector>

#include "tests/e2e/RoomScript.h"
#include "tests/window/WindowVisit.h"

namespace {

using namespace window_visit;
using window::SmallWindowManager;

// A 24-bit .bmp file's pixels, rows top first; empty when it is none.
Pixels ReadBmp24(const std::string& path, int* width, int* height)
{
    const std::string bytes = ReadFile(path);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint8_t>(bytes[at + 3]) << 24);
    };
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || static_cast<uint8_t>(bytes[28]) != 24) return {};
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    const size_t offset = u32(10), stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    if (w <= 0 || h <= 0 || offset + stride * static_cast<size_t>(h) > bytes.size()) return {};
    Pixels out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = offset + stride * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) * 3;
            out[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                                  static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16;
        }
    *width = w;
    *height = h;
    return out;
}

// Where a picture shows whole in the screen (its top-left corner), or (-1, -1); only the screen's
// pure pixels are compared (all of them where none is marked).
Spot Find(const Pixels& screen, const Pixels& picture, int w, int h, const std::vector<bool>& pure = {})
{
    for (int y = 0; y + h <= kHeight && !screen.empty(); ++y)
        for (int x = 0; x + w <= kWidth; ++x) {
            bool same = true;
            for (int py = 0; py < h && same; ++py)
                for (int px = 0; px < w && same; ++px) {
                    const size_t at = static_cast<size_t>((y + py) * kWidth + x + px);
                    if (pure.empty() || pure[at]) same = screen[at] == picture[static_cast<size_t>(py * w + px)];
                }
            if (same) return Spot{x, y};
        }
    return Spot{-1, -1};
}

// The screen points of what the tests press in the lobby.
constexpr Spot kNoWhisperBox{712, 407};   // the "귓말 거부" check box at (706, 401)
constexpr Spot kFullScreenButton{713, 15};  // at (703, 5)
constexpr Spot kMinimiseButton{691, 15};    // at (681, 5)
constexpr Spot kTitleStrip{300, 12};        // the lobby's title strip, between its tabs and its buttons
constexpr Spot kOptionsButton{657, 19};
constexpr Spot kFirstRoomRow{200, 141};
constexpr const char* kNoWhisperSent = "recv conn=2 type=153 ";
constexpr const char* kRoomAsked = "recv conn=2 type=139 ";
constexpr const char* kMoveSent = "recv conn=2 type=1014 ";

class WindowVisit : public WindowClient {
protected:
    // The lobby as the headless client shows it, once the rating notice beside it has gone again: the
    // reference.
    Pixels HeadlessLobby() { return HeadlessScreens({}, {}).front(); }
    // The lobby as above, then the screen after each of the steps (a name each): the references of a
    // visit that goes on from the lobby. The visit leaves by the lobby's exit button.
    std::vector<Pixels> HeadlessScreens(const std::vector<std::string>& steps, const std::vector<std::string>& names)
    {
        std::vector<std::string> shots = {Snapshots() + "/window_lobby_headless.png"};
        for (const std::string& name : names) shots.push_back(Snapshots() + "/window_" + name + "_headless.png");
        std::vector<std::string> script = {e2e::Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]"), "sleep 4500",
                                           "snapshot " + shots[0]};
        for (size_t i = 0; i < steps.size(); ++i) {
            script.push_back(steps[i]);
            script.push_back("sleep 500");
            script.push_back("snapshot " + shots[i + 1]);
        }
        script.push_back(e2e::kClickLogout);
        return HeadlessShots("master", script, shots);
    }

    // A visit on a desktop: a 1024x768 display with its window manager (openbox, from Debian's
    // packages), the test server playing a scenario and the client in a window against it. Its parts
    // stop in the reverse order.
    struct Desktop {
        VirtualDisplay display{1024, 768};
        std::unique_ptr<Background> manager;
        std::unique_ptr<TestServerProcess> server;
        std::unique_ptr<Background> client;
        std::string log;
    };
    void StartDesktop(Desktop& d, const std::string& scenario)
    {
        ASSERT_TRUE(d.display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
        const std::string out = m_dir / "openbox.out";
        d.manager = std::make_unique<Background>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                                                 std::vector<std::pair<std::string, std::string>>{{"DISPLAY", d.display.Name()}},
                                                 std::vector<std::string>{}, out);
        ASSERT_TRUE(d.manager->Started() && d.display.WaitForWindowManager(10000))
            << "no window manager (scripts/setup installs openbox)\n" << ReadFile(out);
        d.log = m_dir / "window-server.log";
        d.server = std::make_unique<TestServerProcess>(scenario, d.log, kServerSeconds);
        ASSERT_GT(d.server->Port(), 0);
        d.client = StartWindowed(d.display, d.server->Port());
        ASSERT_TRUE(d.client->Started());
    }

    // A desktop whose client shows the lobby in full screen, as `lobby` is.
    void StartDesktopInTheLobby(Desktop& d, const Pixels& lobby)
    {
        ASSERT_NO_FATAL_FAILURE(StartDesktop(d, "master"));
        ASSERT_TRUE(WaitLobby(d.log, *d.client)) << ReadFile(m_Out);
        const Box full{0, 0, 1024, 768};
        Pixels shown;
        ASSERT_LE(WaitShows(d.display, *d.client, full, lobby, &shown), Tolerance(full)) << ReadFile(m_Out);
    }

    // The window manager has the program's one window, there, titled with the caption, and draws no
    // frame around it.
    static void ExpectTheOneWindow(const VirtualDisplay& display, const Box& where, const std::string& caption)
    {
        const std::vector<window::Managed> windows = display.ManagedWindows();
        ASSERT_EQ(windows.size(), 1u) << "the window manager has not just the program's window";
        EXPECT_TRUE(Same(windows[0].box, where)) << Describe(windows[0].box);
        EXPECT_EQ(windows[0].title, caption);
        for (int side : windows[0].frame) EXPECT_EQ(side, 0) << "the window manager frames the window";
    }

    // The lobby in a window on a display, minimised with its minimise button and brought back by
    // `bringBack` (given the display and the server's port): then the lobby shows again, as the
    // headless client shows it (written as the snapshot), and takes clicks. On a desktop the window
    // manager minimises the window; else the test's display does what it asks.
    void MinimiseAndBringBack(const std::string& snapshot, const std::function<void(VirtualDisplay&, int)>& bringBack,
                              bool onADesktop = false)
    {
        const Pixels expected = HeadlessLobby();
        ASSERT_FALSE(expected.empty());
        Desktop desktop;
        if (onADesktop) {
            ASSERT_NO_FATAL_FAILURE(StartDesktop(desktop, "master"));
        } else {
            ASSERT_TRUE(desktop.display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
            desktop.log = m_dir / "window-server.log";
            desktop.server = std::make_unique<TestServerProcess>("master", desktop.log, kServerSeconds);
            ASSERT_GT(desktop.server->Port(), 0);
            desktop.client = StartWindowed(desktop.display, desktop.server->Port());
            ASSERT_TRUE(desktop.client->Started());
        }
        VirtualDisplay& display = desktop.display;
        Background& client = *desktop.client;
        const std::string& log = desktop.log;
        ASSERT_TRUE(WaitLobby(log, client)) << ReadFile(m_Out);
        const Box full{0, 0, 1024, 768};
        Pixels shown;
        ASSERT_LE(WaitShows(display, client, full, expected, &shown), Tolerance(full));

        ClickOn(display, full, kMinimiseButton);
        Box at;
        if (onADesktop) {
            bool gone = false;
            for (int waited = 0; waited < 10000 && !gone; waited += 100) {
                SleepMs(100);
                gone = !display.ProgramWindow(&at);
            }
            ASSERT_TRUE(gone) << "the window manager did not minimise the window: " << Describe(at) << "\n" << ReadFile(m_Out);
        } else {
            ASSERT_TRUE(display.IconifyWhenAsked(10000)) << "the window did not ask to be minimised\n" << ReadFile(m_Out);
            EXPECT_FALSE(display.ProgramWindow(&at)) << "still shown: " << Describe(at);
        }
        ExpectScreenWhole(client, "minimised");

        bringBack(display, desktop.server->Port());
        const long differ = WaitShows(display, client, full, expected, &shown);
        WritePng(shown, 1024, 768, Snapshots() + "/" + snapshot + ".png");
        EXPECT_GE(differ, 0) << "the window did not come back";
        EXPECT_LE(differ, Tolerance(full)) << "the window brought back differs from the headless lobby";
        ExpectScreenWhole(client, "brought back");
        ClickOn(display, full, kNoWhisperBox);
        EXPECT_TRUE(WaitLog(log, kNoWhisperSent, 1, client)) << "the lobby brought back takes no clicks";
        ClickOn(display, full, kNoWhisperBox);
        EXPECT_TRUE(WaitLog(log, kNoWhisperSent, 2, client));
        ExpectScreenWhole(client, "brought back, after two clicks");
        LeaveByTheExitButton(display, client, full, log);
    }

    // The second copy as the launcher starts it, by the same user: refused with its box.
    void StartASecondCopy(int port)
    {
        const ChildResult second = RunChild(std::string(LUMO_RUN_DIR) + "/lumo",
                                            {"--headless", "ServIP=127.0.0.1", "ServPort=" + std::to_string(port)},
                                            {{"KVENV_CommonPath", std::string(LUMO_RUN_DIR) + "/Common"},
                                             {"KVRUNPARAM_AuthCookie", e2e::kAuthCookie},
                                             {"KVRUNPARAM_DataCookie", e2e::kDataCookie},
                                             {"KVRUNPARAM_CpCookie", e2e::kCpCookie},
                                             {"LUMO_NAMED_OBJECT_DIR", m_dir / "named"}},
                                            {"DISPLAY", "WAYLAND_DISPLAY"}, 60000);
        EXPECT_EQ(second.exitCode, 1) << second.output;
        EXPECT_NE(second.output.find(e2e::Utf8(u8"[lumo] 이미 다른 켈베인 프로그램이 실행중입니다")), std::string::npos)
            << second.output;
    }

    // Another program's window, active: the client's window is not. Made the first time, after that
    // activated again as a task bar does.
    void AnotherWindowActive(VirtualDisplay& display, unsigned long* other)
    {
        if (!*other) *other = display.OpenOtherWindow(400, 620, 240, 120);
        else display.Activate(*other);
        ASSERT_NE(*other, 0u);
        for (int waited = 0; waited < 5000 && display.Focused() != *other; waited += 50) SleepMs(50);
        ASSERT_EQ(display.Focused(), *other) << "the other program's window did not become active";
        SleepMs(300);
    }
};

class WindowOnDisplays : public WindowVisit, public ::testing::WithParamInterface<std::pair<int, int>> {};

// A new user starts in full screen: the display keeps its mode and the screen fills it, scaled; the
// full-screen button leaves to the window and comes back, a drag on the title strip moves the window
// (which the full screen leaves where it was), and every click lands on what it shows.
TEST_P(WindowOnDisplays, FullScreenAndBackShowTheHeadlessLobbyAndTakeClicksWhereTheyShow)
{
    const Pixels expected = HeadlessLobby();
    ASSERT_FALSE(expected.empty());
    const auto [width, height] = GetParam();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);

    VirtualDisplay display(width, height);
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    const std::string log = m_dir / "window-server.log";
    TestServerProcess server("master", log, kServerSeconds);
    ASSERT_GT(server.Port(), 0);
    std::unique_ptr<Background> client = StartWindowed(display, server.Port());
    ASSERT_TRUE(client->Started());
    ASSERT_TRUE(WaitLobby(log, *client)) << "the windowed client did not reach the lobby\n" << ReadFile(m_Out);

    const Box full{0, 0, width, height};
    const Box windowed{(width - kWidth) / 2, (height - kHeight) / 2, kWidth, kHeight};
    Pixels shown;
    long differ = WaitShows(display, *client, full, expected, &shown);
    WritePng(shown, width, height, Snapshots() + "/window_" + size + "_full.png");
    ASSERT_GE(differ, 0) << "the window does not cover the " << size << " display\n" << ReadFile(m_Out);
    EXPECT_LE(differ, Tolerance(full)) << "the full screen differs from the headless lobby";
    ExpectScreenWhole(*client, "in full screen");

    // To the window, of the screen's size where it was made, and back.
    ClickOn(display, full, kFullScreenButton);
    differ = WaitShows(display, *client, windowed, expected, &shown);
    WritePng(shown, width, height, Snapshots() + "/window_" + size + "_window.png");
    Box at;
    ASSERT_GE(differ, 0) << "no " << Describe(windowed) << " window after the switch back: "
                         << (display.ProgramWindow(&at) ? Describe(at) : "none");
    EXPECT_LE(differ, Tolerance(windowed)) << "the window differs from the headless lobby";
    ExpectScreenWhole(*client, "back in the window");
    // Where the display has room for it, a drag on the title strip moves the window by the drag's
    // distance, the picture whole inside it; from here on the window is there.
    Box window = windowed;
    if (width > kWidth) {
        window.x += (width - kWidth) / 3;
        window.y += (height - kHeight) / 3;
        DragBy(display, windowed, kTitleStrip, window.x - windowed.x, window.y - windowed.y);
        differ = WaitShows(display, *client, window, expected, &shown);
        WritePng(shown, width, height, Snapshots() + "/window_" + size + "_dragged.png");
        ASSERT_GE(differ, 0) << "the drag did not move the window to " << Describe(window) << ": "
                             << (display.ProgramWindow(&at) ? Describe(at) : "none");
        EXPECT_LE(differ, Tolerance(window)) << "the moved window differs from the headless lobby";
        ExpectScreenWhole(*client, "after the drag");
    }
    ClickOn(display, window, kFullScreenButton);
    differ = WaitShows(display, *client, full, expected, &shown);
    WritePng(shown, width, height, Snapshots() + "/window_" + size + "_full_again.png");
    ASSERT_GE(differ, 0) << "no full screen the second time";
    EXPECT_LE(differ, Tolerance(full)) << "the full screen differs from the headless lobby the second time";
    ExpectScreenWhole(*client, "in full screen again");

    // A control takes the clicks where it shows, in either: the whisper refusal goes to the server at
    // once.
    ClickOn(display, full, kNoWhisperBox);
    EXPECT_TRUE(WaitLog(log, kNoWhisperSent, 1, *client)) << "the click in the full screen missed the check box";
    ClickOn(display, full, kFullScreenButton);
    ASSERT_TRUE(WaitWindow(display, *client, window)) << "the window did not come back where it was";
    ClickOn(display, window, kNoWhisperBox);
    EXPECT_TRUE(WaitLog(log, kNoWhisperSent, 2, *client)) << "the click in the window missed the check box";
    ExpectScreenWhole(*client, "after the clicks in both");

    LeaveByTheExitButton(display, *client, window, log);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowOnDisplays,
                         ::testing::Values(std::pair{800, 600}, std::pair{1024, 768}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The minimise button hands the window to the system, which shows it minimised (here: unmapped)
// until the user brings it back; then the lobby is there again and takes clicks.
TEST_F(WindowVisit, TheMinimiseButtonIconifiesTheWindowAndARestoreBringsTheLobbyBack)
{
    MinimiseAndBringBack("window_restored", [](VirtualDisplay& display, int) { display.Deiconify(); });
}

// A second start while the client runs is refused with its box and brings the running client's
// window to the front: here back from minimised, showing its lobby as before and taking clicks.
TEST_F(WindowVisit, ASecondStartBringsTheRunningWindowBack)
{
    MinimiseAndBringBack("window_second_start", [this](VirtualDisplay&, int port) { StartASecondCopy(port); });
}

// The same on a desktop, where the window manager minimised the window and must give it back.
TEST_F(WindowVisit, UnderAWindowManagerASecondStartBringsTheMinimisedWindowBack)
{
    MinimiseAndBringBack("window_wm_second_start", [this](VirtualDisplay&, int port) { StartASecondCopy(port); }, true);
}

// On a desktop with another program's window active, one click on the client activates it and presses
// what it lands on: 옵션 opens the options dialog (Enter closes it), a room row asks for its room.
TEST_F(WindowVisit, UnderAWindowManagerOneClickOnTheInactiveWindowPressesWhatItLandsOn)
{
    const std::vector<Pixels> expected =
        HeadlessScreens({"click " + std::to_string(kOptionsButton.x) + " " + std::to_string(kOptionsButton.y), "key RETURN"},
                        {"options", "options_closed"});
    ASSERT_EQ(expected.size(), 3u);
    for (const Pixels& px : expected) ASSERT_FALSE(px.empty());
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(StartDesktopInTheLobby(desktop, expected[0]));
    VirtualDisplay& display = desktop.display;
    Background& client = *desktop.client;
    const Box full{0, 0, 1024, 768};
    Pixels shown;

    unsigned long other = 0;
    ASSERT_NO_FATAL_FAILURE(AnotherWindowActive(display, &other));
    WritePng(display.Grab(), 1024, 768, Snapshots() + "/window_wm_other_active.png");
    ClickOn(display, full, kOptionsButton);
    long differ = WaitShows(display, client, full, expected[1], &shown);
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_first_click_options.png");
    EXPECT_LE(differ, Tolerance(full)) << "one click on the inactive window did not open the options dialog\n" << ReadFile(m_Out);
    ExpectScreenWhole(client, "the options dialog after the first click");
    display.PressEnter();
    EXPECT_LE(WaitShows(display, client, full, expected[2], &shown), Tolerance(full)) << "Enter did not close the options dialog";

    ASSERT_NO_FATAL_FAILURE(AnotherWindowActive(display, &other));
    ClickOn(display, full, kFirstRoomRow);
    EXPECT_TRUE(WaitLog(desktop.log, kRoomAsked, 1, client)) << "one click on a row of the inactive window asked for no room";
    ExpectScreenWhole(client, "the row clicked");
    LeaveByTheExitButton(display, client, full, desktop.log);
}

// The same for the board in a room: with another window active, one click on the board, in the own
// turn, is the move.
TEST_F(WindowVisit, UnderAWindowManagerOneClickOnTheBoardOfAnInactiveWindowIsTheMove)
{
    const plans::GamePlan& plan = e2e::Plan("room-win");
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(StartDesktop(desktop, "room-win"));
    VirtualDisplay& display = desktop.display;
    Background& client = *desktop.client;
    ASSERT_TRUE(WaitLog(desktop.log, "room joined as guest", 1, client)) << ReadFile(m_Out);
    const Box full{0, 0, 1024, 768};
    ASSERT_TRUE(WaitWindow(display, client, full)) << "the room is not in full screen";
    SleepMs(1500);
    ClickOn(display, full, Spot{589, 281});  // ready
    ASSERT_TRUE(WaitLog(desktop.log, "game started, first client", 1, client)) << ReadFile(m_Out);
    SleepMs(2500);  // the game's intro keeps clicks off the board
    unsigned long other = 0;
    ASSERT_NO_FATAL_FAILURE(AnotherWindowActive(display, &other));
    ClickOn(display, full, Spot{e2e::Mid(plan.client[0].x), e2e::Mid(plan.client[0].y)});
    EXPECT_TRUE(WaitLog(desktop.log, kMoveSent, 1, client)) << "one click on the board of the inactive window was no move";
    // The client in front again, its stone on the board.
    const Spot stone = Picture(full).At(e2e::Mid(plan.client[0].x) + 4, e2e::Mid(plan.client[0].y) + 4);
    Pixels shown;
    bool shows = false;
    for (int waited = 0; waited < 10000 && !shows; waited += 100) {
        SleepMs(100);
        shown = display.Grab();
        shows = NearColour(shown[static_cast<size_t>(stone.y * 1024 + stone.x)], 0x2F2F33, 40) &&
                shown[static_cast<size_t>(680 * 1024 + 520)] != 0x3060A0;
    }
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_first_click_board.png");
    EXPECT_TRUE(shows) << "the room is not in front with its stone";
    ExpectScreenWhole(client, "the move made by the first click");
}

// A second start on a desktop: its refusal box shows above the running client, where the player sees
// it, and takes the keys; answered by Enter or closed as the window manager closes a window, the
// second process ends, and the running client keeps its screen.
TEST_F(WindowVisit, UnderAWindowManagerASecondStartShowsItsBoxOnTopAndEndsWhenItIsAnswered)
{
    const Pixels expected = HeadlessLobby();
    ASSERT_FALSE(expected.empty());
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(StartDesktopInTheLobby(desktop, expected));
    VirtualDisplay& display = desktop.display;
    Background& client = *desktop.client;
    const Box full{0, 0, 1024, 768};
    Pixels shown;
    const std::string caption = e2e::Utf8(u8"켈베인 루모 Ver1.66 - [자유-1]");
    const Box box{(1024 - kWidth) / 2, (768 - kHeight) / 2, kWidth, kHeight};  // the second copy's window

    for (const bool byEnter : {true, false}) {
        const std::string how = byEnter ? "answered by Enter" : "closed";
        const std::string out = m_dir / (byEnter ? "second-enter.out" : "second-closed.out");
        const Pixels before = display.Grab();
        std::unique_ptr<Background> second = StartWindowed(display, desktop.server->Port(), out);
        ASSERT_TRUE(second->Started());
        // The box is up once the second window is on top of the stack and shows something other than
        // the lobby.
        bool onTop = false;
        window::Managed top;
        for (int waited = 0; waited < 20000 && !onTop && second->Wait(0) == -2; waited += 200) {
            SleepMs(200);
            const std::vector<window::Managed> stack = display.ManagedWindows(true);
            if (stack.size() != 2) continue;
            top = stack.back();
            shown = display.Grab();
            onTop = Same(top.box, box) && top.shown && Picture(full).Differ(shown, 1024, expected) > static_cast<size_t>(Tolerance(full));
        }
        WritePng(shown, 1024, 768, Snapshots() + std::string("/window_wm_second_start_box_") + (byEnter ? "enter" : "close") + ".png");
        ASSERT_TRUE(onTop) << how << ": the second copy's box is not on top\n" << ReadFile(out) << ReadFile(m_Out);
        // Its window shows the box alone: around it the running client stays in sight.
        const Box around{0, 0, 1024, 300};
        size_t covered = 0;
        for (int y = around.y; y < around.y + around.h; ++y)
            for (int x = around.x; x < around.x + around.w; ++x) covered += before[static_cast<size_t>(y) * 1024 + x] != shown[static_cast<size_t>(y) * 1024 + x];
        EXPECT_LE(covered, static_cast<size_t>(Tolerance(around))) << how << ": the second copy's window hides the running client around its box";
        EXPECT_EQ(display.Focused(), top.id) << how << ": the box does not have the keys";
        SleepMs(300);
        if (byEnter) display.PressEnter();
        else display.Close(top.id);
        EXPECT_EQ(second->Wait(10000), 1) << how << ": the second copy did not end\n" << ReadFile(out);
        EXPECT_LE(WaitShows(display, client, full, expected, &shown), Tolerance(full)) << how << ": the running client's screen changed";
        ExpectTheOneWindow(display, full, caption);
        ExpectScreenWhole(client, "after the second start, " + how);
    }
    ClickOn(display, full, kNoWhisperBox);
    EXPECT_TRUE(WaitLog(desktop.log, kNoWhisperSent, 1, client)) << "the running client takes no clicks after the second start";
    LeaveByTheExitButton(display, client, full, desktop.log);
}

// Where the window cannot come to cover the display, the switch has failed: the window stays as it
// was and the box says so, as it does where there is no display at all.
TEST_F(WindowVisit, AFullScreenThatCannotCoverTheDisplayLeavesTheWindowAndSaysSo)
{
    const Pixels expected = HeadlessLobby();
    ASSERT_FALSE(expected.empty());
    VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    SmallWindowManager manager(display.Name());
    ASSERT_TRUE(manager.Running());
    const std::string log = m_dir / "window-server.log";
    TestServerProcess server("master", log, kServerSeconds);
    ASSERT_GT(server.Port(), 0);
    std::unique_ptr<Background> client = StartWindowed(display, server.Port());
    ASSERT_TRUE(client->Started());
    ASSERT_TRUE(WaitLobby(log, *client)) << ReadFile(m_Out);

    // The box over the lobby in its window (the switch is tried once the lobby is entered): the
    // window is there, the lobby not yet as it is without the box.
    const Box windowed{(1024 - kWidth) / 2, (768 - kHeight) / 2, kWidth, kHeight};
    Pixels shown;
    long differ = -1;
    for (int waited = 0; waited < 40000 && differ <= Tolerance(windowed) && client->Wait(0) == -2; waited += 200) {
        SleepMs(200);
        Box at;
        if (!display.ProgramWindow(&at) || !Same(at, windowed)) continue;
        shown = display.Grab();
        differ = static_cast<long>(Picture(windowed).Differ(shown, 1024, expected));
    }
    WritePng(shown, 1024, 768, Snapshots() + "/window_full_screen_refused.png");
    ASSERT_GT(differ, Tolerance(windowed)) << "no box over the lobby\n" << ReadFile(m_Out);
    EXPECT_GT(manager.Refused(), 0) << "the window never asked to grow";
    SleepMs(500);
    display.PressEnter();
    EXPECT_LE(WaitShows(display, *client, windowed, expected, &shown), Tolerance(windowed))
        << "Enter did not answer the box, or the window is not as it was";
    ExpectScreenWhole(*client, "after the refused full screen");
    LeaveByTheExitButton(display, *client, windowed, log);
}

// Under a desktop's window manager (openbox, from Debian's packages): the manager has one window of
// the program, without a frame of its own (the program draws its own title strip), titled with the
// screen's caption. In full screen a drag on the title strip leaves the picture where it is; in the
// window the manager moves the window by the drag's distance, and full screen and back bring it back
// to the same place.
TEST_F(WindowVisit, UnderAWindowManagerTheTitleStripDragsOneUndecoratedWindowWithTheCaption)
{
    const Pixels expected = HeadlessLobby();
    ASSERT_FALSE(expected.empty());
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(StartDesktop(desktop, "master"));
    const VirtualDisplay& display = desktop.display;
    Background& client = *desktop.client;
    const std::string& log = desktop.log;
    ASSERT_TRUE(WaitLobby(log, client)) << ReadFile(m_Out);
    const std::string caption = e2e::Utf8(u8"켈베인 루모 Ver1.66 - [자유-1]");

    const Box full{0, 0, 1024, 768};
    Pixels shown;
    long differ = WaitShows(display, client, full, expected, &shown);
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_full.png");
    ASSERT_GE(differ, 0) << "the window does not cover the display under the window manager\n" << ReadFile(m_Out);
    EXPECT_LE(differ, Tolerance(full));
    ExpectTheOneWindow(display, full, caption);
    DragBy(display, full, kTitleStrip, 90, 60);
    SleepMs(600);
    differ = WaitShows(display, client, full, expected, &shown);
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_full_dragged.png");
    EXPECT_GE(differ, 0) << "a drag in full screen moved the window";
    EXPECT_LE(differ, Tolerance(full)) << "a drag in full screen moved the picture";
    ExpectScreenWhole(client, "a drag in full screen");

    ClickOn(display, full, kFullScreenButton);
    const Box windowed{(1024 - kWidth) / 2, (768 - kHeight) / 2, kWidth, kHeight};
    differ = WaitShows(display, client, windowed, expected, &shown);
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_window.png");
    Box at;
    ASSERT_GE(differ, 0) << "no " << Describe(windowed) << " window: " << (display.ProgramWindow(&at) ? Describe(at) : "none");
    EXPECT_LE(differ, Tolerance(windowed));
    ExpectTheOneWindow(display, windowed, caption);
    ExpectScreenWhole(client, "in the window");

    const Box moved{windowed.x + 90, windowed.y + 60, kWidth, kHeight};
    DragBy(display, windowed, kTitleStrip, 90, 60);
    differ = WaitShows(display, client, moved, expected, &shown);
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_dragged.png");
    ASSERT_GE(differ, 0) << "the drag did not move the window to " << Describe(moved) << ": "
                         << (display.ProgramWindow(&at) ? Describe(at) : "none");
    EXPECT_LE(differ, Tolerance(moved)) << "the moved window differs from the headless lobby";
    ExpectScreenWhole(client, "the window moved");

    ClickOn(display, moved, kFullScreenButton);
    ASSERT_TRUE(WaitWindow(display, client, full)) << "no full screen from the moved window";
    ClickOn(display, full, kFullScreenButton);
    differ = WaitShows(display, client, moved, expected, &shown);
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_back.png");
    ASSERT_GE(differ, 0) << "back from full screen, the window is not where it was: "
                         << (display.ProgramWindow(&at) ? Describe(at) : "none");
    EXPECT_LE(differ, Tolerance(moved));
    ExpectTheOneWindow(display, moved, caption);
    ExpectScreenWhole(client, "back from full screen");
    LeaveByTheExitButton(display, client, moved, log);
}

// Under the window manager Alt+Space is the manager's: a right click on the title strip opens the
// program's window menu there instead, and its last entry the About box, which Enter closes; each as
// the headless client shows it.
TEST_F(WindowVisit, UnderAWindowManagerARightClickOnTheTitleStripOpensTheWindowMenuAndItsAboutBox)
{
    constexpr Spot kAboutEntry{340, 51};  // the menu's last entry, the menu at the click
    const std::vector<Pixels> expected =
        HeadlessScreens({"rclick " + std::to_string(kTitleStrip.x) + " " + std::to_string(kTitleStrip.y),
                         "click " + std::to_string(kAboutEntry.x) + " " + std::to_string(kAboutEntry.y), "key RETURN"},
                        {"window_menu", "about_box", "about_closed"});
    ASSERT_EQ(expected.size(), 4u);
    for (const Pixels& px : expected) ASSERT_FALSE(px.empty());
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(StartDesktop(desktop, "master"));
    const VirtualDisplay& display = desktop.display;
    Background& client = *desktop.client;
    ASSERT_TRUE(WaitLobby(desktop.log, client)) << ReadFile(m_Out);
    const Box full{0, 0, 1024, 768};
    Pixels shown;
    ASSERT_LE(WaitShows(display, client, full, expected[0], &shown), Tolerance(full)) << ReadFile(m_Out);

    const Spot strip = Picture(full).At(kTitleStrip.x, kTitleStrip.y);
    display.RightClick(strip.x, strip.y);
    long differ = WaitShows(display, client, full, expected[1], &shown);
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_window_menu.png");
    EXPECT_LE(differ, Tolerance(full)) << "no window menu at the right click\n" << ReadFile(m_Out);
    ClickOn(display, full, kAboutEntry);
    differ = WaitShows(display, client, full, expected[2], &shown);
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_about_box.png");
    EXPECT_LE(differ, Tolerance(full)) << "the menu's last entry did not open the About box\n" << ReadFile(m_Out);
    display.PressEnter();
    EXPECT_LE(WaitShows(display, client, full, expected[3], &shown), Tolerance(full)) << "Enter did not close the About box";
    LeaveByTheExitButton(display, client, full, desktop.log);
}

// An invitation that comes while another program's window is active asks the desktop for the user's
// attention: the client's window carries the urgency hint (which the window manager marks) and takes
// nothing from the active window, until the user comes to it; one that comes while the client is
// active asks for nothing.
TEST_F(WindowVisit, UnderAWindowManagerAnInvitationToTheInactiveClientAsksForAttention)
{
    constexpr Spot kCardRefuse{448, 447};
    constexpr const char* kInvited = "invite from=";
    constexpr const char* kRefused = "recv conn=2 type=152 ";
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(StartDesktop(desktop, "lobby"));
    VirtualDisplay& display = desktop.display;
    Background& client = *desktop.client;
    const std::string& log = desktop.log;
    ASSERT_TRUE(WaitLobby(log, client)) << ReadFile(m_Out);
    const Box full{0, 0, 1024, 768};
    ASSERT_TRUE(WaitWindow(display, client, full)) << "the lobby is not in full screen";
    SleepMs(4500);  // the lists and the rating notice settle
    const std::vector<window::Managed> windows = display.ManagedWindows();
    ASSERT_EQ(windows.size(), 1u);
    const unsigned long self = windows[0].id;
    // Waits until the window asks for attention (or stops asking); whether it does then.
    auto asks = [&](bool want) {
        for (int waited = 0; waited < 5000 && display.AsksForAttention(self) != want; waited += 100) SleepMs(100);
        return display.AsksForAttention(self);
    };

    EXPECT_FALSE(asks(false)) << "the client asks for attention in front";
    desktop.server->Poke();
    ASSERT_TRUE(WaitLog(log, kInvited, 1, client)) << ReadFile(log);
    SleepMs(1500);
    WritePng(display.Grab(), 1024, 768, Snapshots() + "/window_wm_invited_active.png");
    EXPECT_FALSE(display.AsksForAttention(self)) << "an invitation to the active client asked for attention";
    ClickOn(display, full, kCardRefuse);
    ASSERT_TRUE(WaitLog(log, kRefused, 1, client)) << "the card was not there to refuse\n" << ReadFile(log);

    unsigned long other = 0;
    ASSERT_NO_FATAL_FAILURE(AnotherWindowActive(display, &other));
    EXPECT_FALSE(asks(false)) << "the client asks for attention before anything opened";
    desktop.server->Poke();
    ASSERT_TRUE(WaitLog(log, kInvited, 2, client)) << ReadFile(log);
    EXPECT_TRUE(asks(true)) << "the invitation to the inactive client asked for no attention\n" << ReadFile(m_Out);
    WritePng(display.Grab(), 1024, 768, Snapshots() + "/window_wm_invited_inactive.png");
    EXPECT_EQ(display.Focused(), other) << "the invitation took the active window's keys";
    display.Activate(self);
    EXPECT_FALSE(asks(false)) << "the client still asks for attention once the user came";
    ExpectScreenWhole(client, "the card after the invitation");
    ClickOn(display, full, kCardRefuse);
    EXPECT_TRUE(WaitLog(log, kRefused, 2, client)) << ReadFile(log);
    LeaveByTheExitButton(display, client, full, log);
}

// The room in full screen under the window manager: its screen-mode button between 초대 and 나가기
// shows its way back to the window (bitmap 217), as the lobby's shows its own.
TEST_F(WindowVisit, TheRoomInFullScreenShowsItsScreenModeButton)
{
    int w = 0, h = 0;
    const Pixels button = ReadBmp24(std::string(LUMO_RUN_DIR) + "/image/res/217.bmp", &w, &h);
    ASSERT_FALSE(button.empty()) << "no bitmap 217 in the run folder";
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(StartDesktop(desktop, "room-chat"));
    const VirtualDisplay& display = desktop.display;
    Background& client = *desktop.client;
    ASSERT_TRUE(WaitLog(desktop.log, "room joined as guest", 1, client)) << ReadFile(m_Out);
    const Box full{0, 0, 1024, 768};
    ASSERT_TRUE(WaitWindow(display, client, full)) << "the room is not in full screen";
    Spot found{-1, -1};
    Pixels shown;
    for (int waited = 0; waited < 20000 && found.x < 0 && client.Wait(0) == -2; waited += 200) {
        SleepMs(200);
        shown = display.Grab();
        std::vector<bool> pure;
        const Pixels screen = Picture(full).Screen(shown, 1024, &pure);
        found = Find(screen, button, w, h, pure);
    }
    WritePng(shown, 1024, 768, Snapshots() + "/window_wm_room_full.png");
    EXPECT_GE(found.x, 0) << "the room's screen-mode button does not show\n" << ReadFile(m_Out);
}

}  // namespace
