// Text entry in the real window: Korean typed through a real input method (IBus with its Hangul
// engine, from Debian's packages, on the test's own session bus), whose composition shows at the chat
// input's caret as the headless client shows it, whose last syllable one Enter completes and sends
// and which a click elsewhere completes where it was; the desktop's clipboard (X's, put and read with
// xclip) pasted into the chat input by Ctrl+V and filled by Ctrl+C from it; and X's primary selection
// pasted by the middle button and taken from a selection.
#include <functional>

#include "tests/window/InputMethod.h"
#include "tests/window/WindowVisit.h"

namespace {

using namespace window_visit;

constexpr Spot kChatInput{185, 576};
constexpr Spot kRoomRow{200, 141};      // the room list's first row
constexpr Spot kAllUsersTab{597, 104};  // 전체, the user list's tab
constexpr Spot kUserRow{621, 224};      // the user list's third row
constexpr Spot kWhisperItem{670, 256};  // the second item of its menu: the whisper window
constexpr Spot kWhisperSend{380, 338};  // the whisper window's 보내기
// The chat input's field on the screen, with a few pixels round it.
constexpr Box kChatField{36, 564, 298, 24};
const std::string kWaitLobby = e2e::Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
const std::string kWaitLists = e2e::Utf8(u8"wait-text 대기실 정보가 모두 도착했습니다");

// How many pixels of a part of the screen differ between two screens.
size_t DifferIn(const Pixels& a, const Pixels& b, const Box& part)
{
    if (a.size() != b.size() || a.empty()) return static_cast<size_t>(part.w) * part.h;
    size_t n = 0;
    for (int y = part.y; y < part.y + part.h; ++y)
        for (int x = part.x; x < part.x + part.w; ++x) n += a[static_cast<size_t>(y) * kWidth + x] != b[static_cast<size_t>(y) * kWidth + x];
    return n;
}

// The caret, one pixel wide, may blink differently in two pictures of the field.
constexpr size_t kCaretPixels = 20;

class TextEntry : public WindowClient {
protected:
    // The screens that a headless visit of the lobby shows after each step: the references.
    std::vector<Pixels> Headless(const std::vector<std::string>& steps, const std::string& name)
    {
        std::vector<std::string> script = {kWaitLobby, kWaitLists, "sleep 300", "click 185 576"};
        std::vector<std::string> shots;
        for (size_t i = 0; i < steps.size(); ++i) {
            shots.push_back(Snapshots() + "/window_" + name + "_" + std::to_string(i + 1) + "_headless.png");
            script.push_back(steps[i]);
            script.push_back("snapshot " + shots.back());
        }
        script.push_back(e2e::kClickLogout);
        return HeadlessShots("lobby", script, shots);
    }

    // Waits until the chat field shows as in the reference; the screen then (written as the snapshot).
    Pixels WaitField(const VirtualDisplay& display, Background& client, const Pixels& reference, const std::string& snapshot,
                     size_t* differ)
    {
        Pixels shown;
        *differ = static_cast<size_t>(kChatField.w) * kChatField.h;
        for (int waited = 0; waited < 10000 && client.Wait(0) == -2; waited += 100) {
            shown = Picture(kFull).Screen(display.Grab(), display.Width());
            *differ = DifferIn(shown, reference, kChatField);
            if (*differ <= kCaretPixels) break;
            SleepMs(100);
        }
        WritePng(shown, kWidth, kHeight, Snapshots() + "/" + snapshot + ".png");
        return shown;
    }

    void Keys(const VirtualDisplay& display, std::initializer_list<const char*> keys)
    {
        for (const char* k : keys) display.PressKey(k);
    }

    // The server's lobby scenario and the client in a window against it, in its lobby (full screen on
    // the display of the screen's size), with `env` added to its environment.
    struct Lobby {
        std::unique_ptr<InputMethod> ime;  // stops after the client
        std::string log;
        std::unique_ptr<TestServerProcess> server;
        std::unique_ptr<Background> client;
    };
    void StartLobby(const VirtualDisplay& display, Lobby& l, const std::vector<std::pair<std::string, std::string>>& env = {},
                    const Box& full = kFull)
    {
        l.log = m_dir / "window-server.log";
        l.server = std::make_unique<TestServerProcess>("lobby", l.log, kServerSeconds);
        ASSERT_GT(l.server->Port(), 0);
        l.client = StartWindowed(display, l.server->Port(), std::string(), env);
        ASSERT_TRUE(l.client->Started());
        ASSERT_TRUE(WaitLobby(l.log, *l.client)) << ReadFile(m_Out);
        ASSERT_TRUE(WaitWindow(display, *l.client, full));
        // The lists and the rating notice settle.
        SleepMs(1500);
    }

    // The same with the input method on the display, where the client finds it.
    void StartLobbyWithInputMethod(const VirtualDisplay& display, Lobby& l, bool panel = false,
                                   const std::vector<std::pair<std::string, std::string>>& env = {}, const Box& full = kFull)
    {
        ASSERT_TRUE(Installed("/usr/bin/ibus-daemon") && Installed("/usr/libexec/ibus-engine-hangul"))
            << "no input method (scripts/setup installs ibus and ibus-hangul)";
        l.ime = std::make_unique<InputMethod>(display.Name(), m_dir.MakeFolder("ime"), panel);
        ASSERT_TRUE(l.ime->Ready()) << "the input method did not start\n"
                                    << ReadFile(m_dir / "ime/ibus.out") << ReadFile(m_dir / "ime/engine.out");
        std::vector<std::pair<std::string, std::string>> all = l.ime->ClientEnv();
        all.insert(all.end(), env.begin(), env.end());
        StartLobby(display, l, all, full);
    }

    // xclip offering the file as the X selection ("clipboard" or "primary") on the display; it keeps
    // the selection until it has given it once.
    std::unique_ptr<Background> OfferSelection(const VirtualDisplay& display, const std::string& selection, const std::string& file)
    {
        return std::make_unique<Background>(
            std::vector<std::string>{"/usr/bin/xclip", "-quiet", "-loops", "1", "-selection", selection, "-i", file},
            std::vector<std::pair<std::string, std::string>>{{"DISPLAY", display.Name()}}, std::vector<std::string>{},
            m_dir / "xclip-in.out");
    }
    // What the X selection holds, read as another program reads it.
    std::string ReadSelection(const VirtualDisplay& display, const std::string& selection)
    {
        Background read({"/usr/bin/xclip", "-selection", selection, "-o"}, {{"DISPLAY", display.Name()}}, {}, m_dir / "xclip-out.txt");
        EXPECT_EQ(read.Wait(5000), 0);
        return ReadFile(m_dir / "xclip-out.txt");
    }

    static constexpr Box kFull{0, 0, kWidth, kHeight};
};


// Shift+Space to Hangul, then g k s: the syllable 한 shows at the caret, composed and not yet typed,
// as the headless client shows the same composition; r m f commits 한 and composes 글; one Enter
// completes 글 and sends 한글. The keys the input method hands back go on too: a space between two
// words, Backspace taking back a letter of the syllable being composed, Enter with nothing composed;
// the keys it keeps do not (Enter choosing a Chinese character in its list).
TEST_F(TextEntry, KoreanThroughARealInputMethodShowsAtTheCaretAndOneEnterSendsIt)
{
    const std::vector<Pixels> expected = Headless({e2e::Utf8(u8"compose 한"), e2e::Utf8(u8"commit 한"), e2e::Utf8(u8"compose 글")},
                                                  "ime");
    ASSERT_EQ(expected.size(), 3u);

    VirtualDisplay display;
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    Lobby lobby;
    ASSERT_NO_FATAL_FAILURE(StartLobbyWithInputMethod(display, lobby));
    Background& client = *lobby.client;
    const std::string& log = lobby.log;

    ClickOn(display, kFull, kChatInput);
    display.PressKey("space", {"Shift_L"});
    Keys(display, {"g", "k", "s"});
    size_t differ = 0;
    WaitField(display, client, expected[0], "window_ime_composing_first", &differ);
    EXPECT_LE(differ, kCaretPixels) << "the composed syllable does not show at the caret as the headless client shows it";
    Keys(display, {"r", "m", "f"});
    WaitField(display, client, expected[2], "window_ime_composing", &differ);
    EXPECT_LE(differ, kCaretPixels) << "the second syllable does not show composed after the first";
    ExpectScreenWhole(client, "composing");
    display.PressKey("Return");
    EXPECT_TRUE(WaitLog(log, "lobby-chat id=tester text=한글\n", 1, client)) << "one Enter did not send 한글\n" << ReadFile(log);

    // 안녕 하세요, with a space between, the last syllable taken back by a letter and composed again.
    Keys(display, {"d", "k", "s", "s", "u", "d", "space", "g", "k", "t", "p", "d", "y", "BackSpace", "y", "Return"});
    EXPECT_TRUE(WaitLog(log, "lobby-chat id=tester text=안녕 하세요\n", 1, client)) << ReadFile(log);
    // Enter with nothing composed sends nothing more, and takes nothing away.
    display.PressKey("Return");
    SleepMs(500);
    EXPECT_EQ(CountIn(log, "lobby-chat "), 2u) << ReadFile(log);
    // F9 opens the input method's list of Chinese characters for the syllable; Enter there chooses
    // one, which is typed, and sends nothing; the next Enter sends it.
    Keys(display, {"g", "k", "s", "F9", "Return"});
    SleepMs(500);
    EXPECT_EQ(CountIn(log, "lobby-chat "), 2u) << "Enter in the input method's list sent the line\n" << ReadFile(log);
    display.PressKey("Return");
    EXPECT_TRUE(WaitLog(log, "lobby-chat ", 3, client)) << ReadFile(log);
    EXPECT_EQ(CountIn(log, "lobby-chat id=tester text=한\n"), 0u) << "the syllable went, not the character chosen for it";
    LeaveByTheExitButton(display, client, kFull, log);
}

// The same at the desktop's scale 2 (GDK_SCALE=2) on a large display, the lobby in a window of
// 1600x1200: 한 composes at the chat input's caret as the headless client shows it, each screen
// pixel 2 x 2 of the window's, and the input method's list of Chinese characters for it (F9) opens
// at the caret's place in the window, just below it.
TEST_F(TextEntry, AtScaleTwoKoreanComposesAtTheCaretAndTheCandidatesStandAtItsScaledPlace)
{
    const std::vector<Pixels> expected = Headless({e2e::Utf8(u8"compose 한")}, "ime_scale_2");
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_TRUE(Installed("/usr/libexec/ibus-ui-gtk3")) << "no panel of the input method (scripts/setup installs ibus)";

    VirtualDisplay display(1700, 2000);
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    const Box full{0, 0, 1700, 2000};
    Lobby lobby;
    ASSERT_NO_FATAL_FAILURE(StartLobbyWithInputMethod(display, lobby, true, {{"GDK_SCALE", "2"}}, full));
    Background& client = *lobby.client;
    ClickOn(display, full, Spot{713, 15});  // the full-screen button: to the window
    const Box window{50, 400, 1600, 1200};
    Box at;
    ASSERT_TRUE(WaitWindow(display, client, window)) << "no window at scale 2: " << (display.ProgramWindow(&at) ? Describe(at) : "none");
    SleepMs(500);
    const size_t before = display.ShownWindows().size();

    ClickOn(display, window, kChatInput);
    display.PressKey("space", {"Shift_L"});
    Keys(display, {"g", "k", "s"});
    Pixels shown;
    size_t differ = static_cast<size_t>(kChatField.w) * kChatField.h;
    for (int waited = 0; waited < 10000 && differ > kCaretPixels && client.Wait(0) == -2; waited += 100) {
        SleepMs(100);
        shown = Picture(window).Screen(display.Grab(), display.Width());
        differ = DifferIn(shown, expected[0], kChatField);
    }
    WritePng(shown, kWidth, kHeight, Snapshots() + "/window_ime_scale_2_composing.png");
    EXPECT_LE(differ, kCaretPixels) << "the composed syllable does not show at the caret at scale 2";

    // The list: a window of the panel's that was not there before, its top left corner just below the
    // caret's place in the chat field, scaled.
    display.PressKey("F9");
    std::vector<Box> windows;
    for (int waited = 0; waited < 10000 && windows.size() <= before; waited += 100) {
        SleepMs(100);
        windows = display.ShownWindows();
    }
    WritePng(display.Grab(), display.Width(), display.Height(), Snapshots() + "/window_ime_scale_2_candidates.png");
    ASSERT_GT(windows.size(), before) << "no list of the input method came up";
    const Box list = windows.back();
    const Box caretArea{window.x + 2 * kChatField.x, window.y + 2 * kChatField.y, 2 * kChatField.w, 2 * kChatField.h + 16};
    EXPECT_TRUE(list.x >= caretArea.x - 16 && list.x < caretArea.x + caretArea.w) << "the list is at " << Describe(list);
    EXPECT_TRUE(list.y >= caretArea.y && list.y <= caretArea.y + caretArea.h)
        << "the list is at " << Describe(list) << ", not below the caret in " << Describe(caretArea);
    display.PressKey("Escape");
    SleepMs(300);
    LeaveByTheExitButton(display, client, window, lobby.log);
}

// A syllable still composing when a click moves the focus is typed where it was composing and the
// input method composes nothing more of it: g k s in the lobby's chat and a click on a room row leave
// 한 in the field, as typed; back in it one Enter sends 한. In the whisper window, 안녕 typed with 녕
// composing and 보내기 clicked sends 안녕, and the next whisper is only what is typed for it.
TEST_F(TextEntry, ASyllableComposingWhenAClickMovesTheFocusIsTypedWhereItWas)
{
    const std::string row = "click " + std::to_string(kRoomRow.x) + " " + std::to_string(kRoomRow.y);
    const std::vector<Pixels> expected = Headless({e2e::Utf8(u8"compose 한"), e2e::Utf8(u8"commit 한"), row}, "ime_focus");
    ASSERT_EQ(expected.size(), 3u);

    VirtualDisplay display;
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    Lobby lobby;
    ASSERT_NO_FATAL_FAILURE(StartLobbyWithInputMethod(display, lobby));
    Background& client = *lobby.client;
    const std::string& log = lobby.log;

    ClickOn(display, kFull, kChatInput);
    display.PressKey("space", {"Shift_L"});
    Keys(display, {"g", "k", "s"});
    size_t differ = 0;
    WaitField(display, client, expected[0], "window_ime_focus_composing", &differ);
    ASSERT_LE(differ, kCaretPixels) << "the syllable does not show composed";
    ClickOn(display, kFull, kRoomRow);
    EXPECT_TRUE(WaitLog(log, "room-info room=", 1, client)) << "the click on the row asked for no room\n" << ReadFile(log);
    WaitField(display, client, expected[2], "window_ime_focus_moved", &differ);
    EXPECT_LE(differ, kCaretPixels) << "the composed syllable is not in the field after the focus moved";
    ExpectScreenWhole(client, "the focus moved");
    ClickOn(display, kFull, kChatInput);
    display.PressKey("Return");
    EXPECT_TRUE(WaitLog(log, "lobby-chat id=tester text=한\n", 1, client)) << "one Enter did not send 한\n" << ReadFile(log);
    SleepMs(500);
    EXPECT_EQ(CountIn(log, "lobby-chat "), 1u) << ReadFile(log);

    // The whisper window from the user list's menu (its second item; the list back in place of the
    // room's details), its message box focused.
    ClickOn(display, kFull, kAllUsersTab);
    SleepMs(500);
    const Spot user = Picture(kFull).At(kUserRow.x, kUserRow.y);
    display.RightClick(user.x, user.y);
    SleepMs(700);
    ClickOn(display, kFull, kWhisperItem);
    SleepMs(1000);
    Keys(display, {"d", "k", "s", "s", "u", "d"});
    SleepMs(700);
    WritePng(Picture(kFull).Screen(display.Grab(), display.Width()), kWidth, kHeight, Snapshots() + "/window_ime_whisper_composing.png");
    ClickOn(display, kFull, kWhisperSend);
    EXPECT_TRUE(WaitLog(log, "whisper to=백돌3 serial=3 text=안녕\n", 1, client)) << "보내기 did not send 안녕\n" << ReadFile(log);
    Keys(display, {"g", "k", "s", "Return"});
    EXPECT_TRUE(WaitLog(log, "whisper to=백돌3 serial=3 text=한\n", 1, client)) << "the next whisper is not 한 alone\n" << ReadFile(log);
    WritePng(Picture(kFull).Screen(display.Grab(), display.Width()), kWidth, kHeight, Snapshots() + "/window_ime_whisper_sent.png");
    ExpectScreenWhole(client, "the whispers sent");
    EXPECT_EQ(CountIn(log, "whisper to="), 2u) << ReadFile(log);
    display.PressKey("Escape");
    SleepMs(500);
    LeaveByTheExitButton(display, client, kFull, log);
}

// Text put on the desktop's clipboard is pasted by Ctrl+V, its first line, and sent by Enter; part of
// it selected in the input by Shift+Left and copied by Ctrl+C is on the desktop's clipboard, as UTF-8.
TEST_F(TextEntry, TheDesktopsClipboardPastesIntoTheChatInputAndTakesWhatIsCopiedThere)
{
    ASSERT_TRUE(Installed("/usr/bin/xclip")) << "no xclip (scripts/setup installs it)";
    VirtualDisplay display;
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    Lobby lobby;
    ASSERT_NO_FATAL_FAILURE(StartLobby(display, lobby));
    Background& client = *lobby.client;
    const std::string& log = lobby.log;

    const std::string text = m_dir.Write("clipboard.txt", e2e::Utf8(u8"붙여 넣은 줄\n둘째 줄"));
    std::unique_ptr<Background> owner = OfferSelection(display, "clipboard", text);
    SleepMs(300);
    ClickOn(display, kFull, kChatInput);
    display.PressKey("v", {"Control_L"});
    EXPECT_EQ(owner->Wait(5000), 0) << "the clipboard was not asked for\n" << ReadFile(m_dir / "xclip-in.out");
    display.PressKey("Return");
    EXPECT_TRUE(WaitLog(log, "lobby-chat id=tester text=붙여 넣은 줄\n", 1, client)) << ReadFile(log);

    owner = OfferSelection(display, "clipboard", text);
    SleepMs(300);
    display.PressKey("v", {"Control_L"});
    EXPECT_EQ(owner->Wait(5000), 0);
    for (int i = 0; i < 3; ++i) display.PressKey("Left", {"Shift_L"});
    display.PressKey("c", {"Control_L"});
    SleepMs(300);
    WritePng(display.Grab(), display.Width(), display.Height(), Snapshots() + "/window_clipboard_copied.png");
    EXPECT_EQ(ReadSelection(display, "clipboard"), e2e::Utf8(u8"은 줄"));
    display.PressKey("Return");
    EXPECT_TRUE(WaitLog(log, "lobby-chat id=tester text=붙여 넣은 줄\n", 2, client)) << ReadFile(log);
    LeaveByTheExitButton(display, client, kFull, log);
}

// X's primary selection: what another program selected is pasted by the middle button in the chat
// input, its first line, and sent by Enter; what is selected there, by Shift+Left, by a drag of the
// mouse or by a double click on a word, is the primary selection, as UTF-8, where another program
// reads it.
TEST_F(TextEntry, TheMiddleButtonPastesXsPrimarySelectionAndWhatIsSelectedBecomesIt)
{
    ASSERT_TRUE(Installed("/usr/bin/xclip")) << "no xclip (scripts/setup installs it)";
    VirtualDisplay display;
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    Lobby lobby;
    ASSERT_NO_FATAL_FAILURE(StartLobby(display, lobby));
    Background& client = *lobby.client;
    const std::string& log = lobby.log;

    const std::string text = m_dir.Write("primary.txt", e2e::Utf8(u8"가운데 단추\n둘째 줄"));
    const Spot input = Picture(kFull).At(kChatInput.x, kChatInput.y);
    std::unique_ptr<Background> owner = OfferSelection(display, "primary", text);
    SleepMs(300);
    display.MiddleClick(input.x, input.y);
    EXPECT_EQ(owner->Wait(5000), 0) << "the primary selection was not asked for\n" << ReadFile(m_dir / "xclip-in.out");
    display.PressKey("Return");
    EXPECT_TRUE(WaitLog(log, "lobby-chat id=tester text=가운데 단추\n", 1, client)) << ReadFile(log);

    owner = OfferSelection(display, "primary", text);
    SleepMs(300);
    display.MiddleClick(input.x, input.y);
    EXPECT_EQ(owner->Wait(5000), 0);
    // The field's text begins at its left edge; past its end the field is empty.
    const Spot start = Picture(kFull).At(kChatField.x + 2, kChatInput.y), firstWord = Picture(kFull).At(kChatField.x + 12, kChatInput.y),
               pastTheEnd = Picture(kFull).At(kChatField.x + kChatField.w - 20, kChatInput.y);
    const struct {
        const char* how;
        std::function<void()> select;
        std::string selected;
    } selections[] = {
        {"Shift+Left", [&] { for (int i = 0; i < 2; ++i) display.PressKey("Left", {"Shift_L"}); }, e2e::Utf8(u8"단추")},
        {"a drag", [&] { display.Drag(pastTheEnd.x, pastTheEnd.y, start.x, start.y); }, e2e::Utf8(u8"가운데 단추")},
        {"a double click", [&] { display.DoubleClick(firstWord.x, firstWord.y); }, e2e::Utf8(u8"가운데")},
    };
    for (const auto& s : selections) {
        SleepMs(700);  // apart from the click before, by more than the double-click time
        s.select();
        SleepMs(300);
        EXPECT_EQ(ReadSelection(display, "primary"), s.selected) << s.how;
    }
    WritePng(Picture(kFull).Screen(display.Grab(), display.Width()), kWidth, kHeight, Snapshots() + "/window_primary_double_click.png");
    display.PressKey("Return");
    EXPECT_TRUE(WaitLog(log, "lobby-chat id=tester text=가운데 단추\n", 2, client)) << ReadFile(log);
    LeaveByTheExitButton(display, client, kFull, log);
}

}  // namespace
