// The boxes the program waits on, met through the whole program: the loading screen's keys act on no
// screen before the login and Escape there quits; the connect box, clicked and given Enter and
// Space, still ends the program when the login is refused later, and given Escape it ends the
// program at once; the exit box given Escape, Enter and Space still
// ends the program when the server says nothing after the logout. And a locked game whose server
// falls silent, in each of its states, ends the visit as a lost connection does a minute later; so
// does one whose server never moves it on but keeps talking of everything else.
#include "tests/e2e/RoomScript.h"

#include <cstdlib>
#include <string>

namespace e2e {
namespace {

struct BoxVisit {
    const char* name;
    const char* scenario;
    std::vector<std::string> script;
    const char8_t* said;     // a box the visit shows (nullptr: none asked for)
    const char8_t* notSaid;  // a box it must not show (nullptr: none)
    size_t logouts;
};

void PrintTo(const BoxVisit& b, std::ostream* os) { *os << b.name; }

class BoxVisits : public VisitTest, public ::testing::WithParamInterface<BoxVisit> {};

TEST_P(BoxVisits, EndTheProgramWhateverKeysAndClicksTheBoxesGet)
{
    const BoxVisit& b = GetParam();
    Visit v = Run(b.scenario, b.script);
    ExpectEndedByItself(v);
    if (b.said) {
        EXPECT_TRUE(v.Said(Utf8(b.said))) << v.client.output;
    }
    if (b.notSaid) {
        EXPECT_FALSE(v.Said(Utf8(b.notSaid))) << v.client.output;
    }
    EXPECT_EQ(v.Lines("type=102 ").size(), b.logouts) << "the logouts";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxVisits,
    ::testing::Values(
        // The master says nothing: the loading screen stays up, and its keys reach no hidden screen.
        BoxVisit{"loading_keys", "silent", {"sleep 500", "key RETURN", "key SPACE", "sleep 500", Snapshot("e2e_loading_after_keys"), "key ESCAPE"}, nullptr,
                 u8"알맞는 방을 찾을수 없어서 방을 만듭니다", 0},
        // The connect box, in the middle of the screen, clicked and given its keys before the refusal.
        BoxVisit{"connect_box", "login-refuse-late", {"sleep 500", "click 400 300", "key RETURN", "key SPACE", "sleep 300",
                  Snapshot("e2e_connect_box_after_keys")},
                 u8"] 인증 정보가 올바르지 않습니다.", nullptr, 0},
        // Escape on the connect box gives the connection up before the refusal comes.
        BoxVisit{"connect_box_escape", "login-refuse-late", {"sleep 500", "click 400 300", "key ESCAPE"}, nullptr,
                 u8"] 인증 정보가 올바르지 않습니다.", 0},
        // The exit box over the lobby, clicked and given its keys; the server neither answers nor closes.
        BoxVisit{"exit_box", "logout-silent",
                 {kWaitLobby, kClickLogout, "sleep 300", "click 330 260", "key ESCAPE", "key RETURN", "key SPACE", "sleep 300",
                  Snapshot("e2e_exit_box_after_keys")}, nullptr,
                 nullptr, 1}),
    [](const ::testing::TestParamInfo<BoxVisit>& info) { return std::string(info.param.name); });

class SilentGames : public VisitTest, public ::testing::WithParamInterface<const char*> {};

// Both seats locked into the game, the server says nothing more from a state of it on (the server's
// log tells how long its silence lasted when the client went).
TEST_P(SilentGames, EndAsALostConnectionAMinuteAfterTheServersLastMessage)
{
    const GamePlan& plan = Plan(GetParam());
    Visit v = Run(plan.name, PlayScript(plan), 0, {}, 120000);
    ExpectEndedByItself(v);
    EXPECT_TRUE(v.Said(Utf8(u8"게임 서버와의 접속이 끊어졌습니다"))) << v.client.output;
    EXPECT_TRUE(v.Lines("type=102 ").empty()) << "a logout";
    const std::vector<std::string> closed = v.Lines("ms of silence");
    ASSERT_EQ(closed.size(), 1u) << "the server never fell silent, or the client stayed";
    const long silence = std::atol(closed[0].c_str() + std::string("closed after ").size());
    EXPECT_GE(silence, 59000) << closed[0];
    EXPECT_LT(silence, 66000) << closed[0];
}

INSTANTIATE_TEST_SUITE_P(States, SilentGames,
                         ::testing::Values("room-silent-turn", "room-silent-opponent", "room-silent-move", "room-silent-five"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param + std::string("room-silent-").size();
                             return name;
                         });

// The locked game on the opponent's turn, whose server never moves it on but talks every few seconds
// (users arriving in the lobby, the opponent's chat, notices, a type the client does not know): the
// visit ends a minute after the game last moved, however recent the server's last word.
class TalkingServer : public VisitTest {};

TEST_F(TalkingServer, ALockedGameThatNeverMovesEndsAsALostConnectionAMinuteAfterItLastMoved)
{
    const GamePlan& plan = Plan("room-idle");
    Visit v = Run(plan.name, PlayScript(plan), 0, {}, 120000);
    ExpectEndedByItself(v);
    EXPECT_TRUE(v.Said(Utf8(u8"게임 서버와의 접속이 끊어졌습니다"))) << v.client.output;
    EXPECT_TRUE(v.Lines("type=102 ").empty()) << "a logout";
    EXPECT_GE(v.Lines("talk: ").size(), 8u) << "the server did not keep talking";
    const std::vector<std::string> closed = v.Lines("ms of a game that did not move");
    ASSERT_EQ(closed.size(), 1u) << "the game never stood still, or the client stayed";
    const long idle = std::atol(closed[0].c_str() + std::string("closed after ").size());
    EXPECT_GE(idle, 59000) << closed[0];
    EXPECT_LT(idle, 66000) << closed[0];
    const size_t since = closed[0].find("did not move, ");
    ASSERT_NE(since, std::string::npos);
    EXPECT_LT(std::atol(closed[0].c_str() + since + std::string("did not move, ").size()), 8000) << closed[0];
}

// Headless, the boxes are answered on the terminal as they come, and cost nothing but their lines: a
// server that sends thousands of them ahead of its forced exit has the client end by itself, each box
// written once.
TEST_F(VisitTest, ThousandsOfBoxesAnsweredOnTheTerminalHoldNoForcedExitBack)
{
    Visit v = Run("box-terminal-flood", {Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]"), "sleep 500", "click 712 407",
                                         "sleep 100000"});
    ExpectEndedByItself(v);
    EXPECT_GE(v.IndexOf("terminal boxes and force-exit sent"), 0) << v.client.output;
    size_t found = 0;
    for (size_t at = v.client.output.find(Utf8(u8"님은 [자유-1]의 대기실에 있습니다.")); at != std::string::npos;
         at = v.client.output.find(Utf8(u8"님은 [자유-1]의 대기실에 있습니다."), at + 1))
        ++found;
    EXPECT_EQ(found, 2000u);
    EXPECT_TRUE(v.Lines("type=102 ").empty()) << "a logout after a forced exit";
}

}  // namespace
}  // namespace e2e
