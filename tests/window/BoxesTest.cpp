// Boxes on a real display: a box of one kind up, a message of another kind in a read of its own
// opens its box over it, and each answer does what it does (the login goes on, or ends the program;
// a channel entry's prompt closed gives the entry up); a server that floods the client with every
// kind of message whose handling opens a box gets at most one box of each kind up, and its forced
// exit in a second flood ends the client.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/window/WindowVisit.h"

namespace {

using namespace window_visit;

constexpr Spot kNoWhisperBox{712, 407};  // the "귓말 거부" check box; each click brings a flood
constexpr const char* kNoWhisperSent = "recv conn=2 type=153 ";

// The kinds of box the flood's messages open in the lobby (a version, a login refusal, a find's answer,
// a profile card, the character, a creation's and a join's refusal, an invitation's refusal, a notice,
// an item prompt, an event's pop-up).
constexpr int kMostBoxesUp = 11;

class Boxes : public WindowClient {};

TEST_F(Boxes, OneOfEachKindIsUpInAFloodOfThemAndAForcedExitInTheFloodEndsTheClient)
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

    // The first flood: boxes come up over the lobby, one of each kind, and stay while the rest is read.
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

    // An answer at a time takes the box on top: the lobby again, as it was, once no more are up than
    // one of each kind.
    int answers = 0;
    for (differ = Tolerance(full) + 1; differ > Tolerance(full) && answers < kMostBoxesUp + 3 && client->Wait(0) == -2;) {
        display.PressKey("Escape");
        ++answers;
        SleepMs(1200);
        differ = static_cast<long>(Picture(full).Differ(display.Grab(), display.Width(), refs[1]));
    }
    differ = WaitShows(display, *client, full, refs[1], &shown);
    WritePng(shown, display.Width(), display.Height(), Snapshots() + "/window_box_flood_answered.png");
    EXPECT_LE(differ, Tolerance(full)) << "after " << answers << " answers the lobby does not show\n" << ReadFile(m_Out);
    EXPECT_LE(answers, kMostBoxesUp) << "more boxes were up than one of each kind";
    ExpectScreenWhole(*client, "the boxes answered");

    // The second flood, the forced exit behind it: the client ends, whatever box is up.
    ClickOn(display, full, kNoWhisperBox);
    ASSERT_TRUE(WaitLog(log, "force-exit sent", 1, *client)) << ReadFile(m_Out);
    EXPECT_EQ(client->Wait(60000), 0) << "the forced exit did not end the client\n" << ReadFile(m_Out);
    EXPECT_EQ(CountIn(log, kNoWhisperSent), 2u);
    EXPECT_FALSE(std::filesystem::exists(crashReport)) << ReadFile(crashReport);
    EXPECT_FALSE(FileHas(log, "type=102 ")) << "a logout after a forced exit";
}

// What the answers of a visit's pairs lead to.
enum class Then { Stays, GoesOnToTheLobby, EndsTheProgram };
// What starts each pair: the login itself, a whisper refusal asked for, a channel entry.
enum class Start { Login, WhisperRefusal, ChannelEntry };

struct PairVisit {
    const char* name;
    const char* scenario;
    Start start;
    std::vector<std::pair<const char*, const char*>> pairs;  // the box up, and the box of the next message
    Then then;
};

void PrintTo(const PairVisit& v, std::ostream* os) { *os << v.name; }

constexpr Spot kChangeChannel{22, 54};
constexpr Spot kSecondChannel{110, 169};
constexpr Spot kShopClose{594, 509};  // the item shop's 닫기 button

class BoxPairs : public WindowClient, public ::testing::WithParamInterface<PairVisit> {
protected:
    static long Changed(const Pixels& a, const Pixels& b)
    {
        if (a.size() != b.size()) return static_cast<long>(std::max(a.size(), b.size()));
        long n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
    // The display once it stands still (or as it is after a while).
    Pixels Settled(const VirtualDisplay& display, Background& client)
    {
        Pixels last = display.Grab();
        for (int waited = 0; waited < 6000 && client.Wait(0) == -2; waited += 300) {
            SleepMs(300);
            Pixels now = display.Grab();
            const bool still = Changed(now, last) <= Tolerance(m_Full);
            last = std::move(now);
            if (still) break;
        }
        return last;
    }
    // Waits until the display differs from `from` (what a box coming or going does).
    bool WaitChange(const VirtualDisplay& display, Background& client, const Pixels& from)
    {
        for (int waited = 0; waited < 10000 && client.Wait(0) == -2; waited += 200) {
            if (Changed(display.Grab(), from) > Tolerance(m_Full)) return true;
            SleepMs(200);
        }
        return false;
    }
    static void DoubleClickOn(const VirtualDisplay& display, const Box& window, Spot s)
    {
        SleepMs(800);
        const Spot at = Picture(window).At(s.x, s.y);
        display.Click(at.x, at.y);
        SleepMs(60);
        display.Click(at.x, at.y);
    }
    std::string Step(size_t pair, int step) { return "pair " + std::to_string(pair) + " step " + std::to_string(step) + " sent"; }

    const Box m_Full{0, 0, 1024, 768};
};

TEST_P(BoxPairs, TheNextMessagesBoxOpensOverTheOneUpAndEachAnswerDoesWhatItDoes)
{
    const PairVisit& v = GetParam();
    VirtualDisplay display{1024, 768};
    ASSERT_TRUE(display.Open()) << "no virtual display (is Xvfb installed? scripts/setup installs it)";
    const std::string log = m_dir / "window-server.log";
    TestServerProcess server(v.scenario, log, kServerSeconds);
    ASSERT_GT(server.Port(), 0);
    std::unique_ptr<Background> client = StartWindowed(display, server.Port());
    ASSERT_TRUE(client->Started());
    if (v.start != Start::Login) {
        ASSERT_TRUE(WaitLobby(log, *client)) << ReadFile(m_Out);
        SleepMs(4500);  // the lists and the rating notice settle
        if (v.start == Start::ChannelEntry) {
            ClickOn(display, m_Full, kChangeChannel);
            SleepMs(2500);
            ClickOn(display, m_Full, kSecondChannel);
        }
    }
    for (size_t k = 1; k <= v.pairs.size(); ++k) {
        const std::string first = v.pairs[k - 1].first, second = v.pairs[k - 1].second;
        SCOPED_TRACE(first + ", then " + second);
        const Pixels before = Settled(display, *client);
        if (v.start == Start::WhisperRefusal) ClickOn(display, m_Full, kNoWhisperBox);
        if (v.start == Start::ChannelEntry) DoubleClickOn(display, m_Full, kSecondChannel);
        ASSERT_TRUE(WaitLog(log, Step(k, 1), 1, *client)) << ReadFile(log);
        if (v.start != Start::Login)
            ASSERT_TRUE(WaitChange(display, *client, before)) << "the " << first << " did not show\n" << ReadFile(m_Out);
        else
            SleepMs(1500);
        const Pixels one = Settled(display, *client);
        // The next message, in a read of its own, while the first box is up.
        server.Poke();
        ASSERT_TRUE(WaitLog(log, Step(k, 2), 1, *client)) << ReadFile(log);
        ASSERT_TRUE(WaitChange(display, *client, one)) << "the " << second << " did not show over the " << first << "\n"
                                                      << ReadFile(m_Out);
        const Pixels two = Settled(display, *client);
        WritePng(two, display.Width(), display.Height(),
                 Snapshots() + "/window_box_pair_" + v.name + "_" + std::to_string(k) + ".png");
        if (v.then == Then::EndsTheProgram) {
            // Its answer ends the program from over the first box.
            display.PressKey("Escape");
            EXPECT_EQ(client->Wait(20000), 0) << "the " << second << " answered did not end the program\n" << ReadFile(m_Out);
            return;
        }
        Pixels under = two;
        if (v.then == Then::GoesOnToTheLobby) {
            // The login is accepted with both boxes up: the lobby comes beneath them.
            server.Poke();
            ASSERT_TRUE(WaitLog(log, Step(k, 3), 1, *client)) << ReadFile(log);
            ASSERT_TRUE(WaitLobby(log, *client)) << ReadFile(m_Out);
            SleepMs(2000);
            under = Settled(display, *client);
            WritePng(under, display.Width(), display.Height(), Snapshots() + "/window_box_pair_" + v.name + "_lobby.png");
        }
        // The shop of an item prompt, whose page has the keys, is closed by its button; the boxes take
        // Escape.
        if (second.find("item prompt") != std::string::npos)
            ClickOn(display, m_Full, kShopClose);
        else
            display.PressKey("Escape");
        ASSERT_TRUE(WaitChange(display, *client, under)) << "the " << second << " took no answer\n" << ReadFile(m_Out);
        const Pixels answered = Settled(display, *client);
        WritePng(answered, display.Width(), display.Height(),
                 Snapshots() + "/window_box_pair_" + v.name + "_" + std::to_string(k) + "_first.png");
        if (v.then == Then::Stays) {
            EXPECT_GT(Changed(answered, before), Tolerance(m_Full)) << "the " << first << " went with the " << second;
        }
        display.PressKey("Escape");
        ASSERT_TRUE(WaitChange(display, *client, answered)) << "the " << first << " took no answer\n" << ReadFile(m_Out);
        const Pixels after = Settled(display, *client);
        WritePng(after, display.Width(), display.Height(),
                 Snapshots() + "/window_box_pair_" + v.name + "_" + std::to_string(k) + "_answered.png");
        if (v.then == Then::Stays) {
            EXPECT_LE(Changed(after, before), Tolerance(m_Full)) << "a box is left up";
        }
        EXPECT_EQ(client->Wait(0), -2) << ReadFile(m_Out);
    }
    ExpectScreenWhole(*client, "the boxes answered");
    if (v.then == Then::GoesOnToTheLobby) {
        SleepMs(2000);
        EXPECT_EQ(client->Wait(0), -2) << "the login did not go on\n" << ReadFile(m_Out);
    }
    if (v.start == Start::ChannelEntry) {
        // The last prompt closed gave its entry up: the next one goes out, and enters.
        DoubleClickOn(display, m_Full, kSecondChannel);
        EXPECT_TRUE(WaitLog(log, "recv conn=2 type=138 ", 2, *client)) << "no entry after the prompt\n" << ReadFile(log);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, BoxPairs,
    ::testing::Values(
        PairVisit{"login_item_after_notice", "box-pairs-login-item", Start::Login, {{"notice", "login's item prompt"}},
                  Then::GoesOnToTheLobby},
        PairVisit{"login_item_after_event", "box-pairs-login-event-item", Start::Login,
                  {{"event pop-up", "login's item prompt"}}, Then::GoesOnToTheLobby},
        PairVisit{"login_refusal", "box-pairs-login-refusal", Start::Login, {{"notice", "login refusal"}},
                  Then::EndsTheProgram},
        PairVisit{"version", "box-pairs-login-version", Start::Login, {{"notice", "version box"}}, Then::EndsTheProgram},
        PairVisit{"lobby", "box-pairs-lobby", Start::WhisperRefusal,
                  {{"profile card", "notice"},
                   {"profile card", "invitation refusal"},
                   {"find answer", "notice"},
                   {"find answer", "invitation refusal"},
                   {"event pop-up", "notice"},
                   {"event pop-up", "invitation refusal"}},
                  Then::Stays},
        PairVisit{"channel", "box-pairs-channel", Start::ChannelEntry,
                  {{"profile card", "channel refusal"},
                   {"find answer", "channel refusal"},
                   {"event pop-up", "channel refusal"},
                   {"event pop-up", "channel entry's item prompt"}},
                  Then::Stays}),
    [](const ::testing::TestParamInfo<PairVisit>& i) { return std::string(i.param.name); });

}  // namespace
