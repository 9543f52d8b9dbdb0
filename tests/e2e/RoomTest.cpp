// Whole games of the client program in a room: against the test server's scripted opponent, to each of
// a game's ends, and against a second client program through the server's relay. The scripts click
// the board's cells and wait, pixel by pixel, for the opponent's stones and the result to show; after
// every step that changes the screen they check it against its whole repaint, and a visit whose screen
// differs from what its state paints fails.
#include <thread>

#include "tests/e2e/RoomScript.h"

namespace e2e {
namespace {

// Back from the room to the lobby once its lists are in (the test server's sample lists; the relay's
// own come a moment after the lobby), and out.
void LeaveAndLogOut(std::vector<std::string>& s, bool sampleLists = true)
{
    s.push_back(kClickExit);
    s.push_back(kWaitLobby);
    if (sampleLists)
        s.insert(s.end(), std::begin(kWaitListRows), std::end(kWaitListRows));
    else
        s.push_back("sleep 500");
    s.push_back(kClickLogout);
}

class RoomTest : public VisitTest {
protected:
    // Every room visit checks its screen against its whole repaint after each step that may change it.
    RoomTest() { m_checkRepaints = true; }

    // What every room visit must show: it ended by itself (its screens as their whole repaints paint
    // them), the server found no move of the client's that broke the rules or claimed a five it did not
    // make, and the lobby asked for its lists again.
    static void ExpectCleanGame(const Visit& v)
    {
        ExpectEndedByItself(v);
        for (const std::string& l : v.serverLog) {
            EXPECT_EQ(l.find("claim-differs"), std::string::npos) << l;
            EXPECT_EQ(l.find("double-three"), std::string::npos) << l;
            EXPECT_EQ(l.find("occupied"), std::string::npos) << l;
        }
    }
    // Two client programs against the relay on the log: the opener's script first, the joiner's once
    // the opener has its room. Each has ended by itself; the relay's log and both outputs in the visit.
    Visit RunOpenerAndJoiner(const TestServerProcess& server, const std::string& log, const std::vector<std::string>& first,
                             const std::vector<std::string>& second, int timeLimitMs, std::string& outputs)
    {
        ChildResult a, b;
        std::thread opener([&] { a = RunClient(server.Port(), first, "opener", timeLimitMs); });
        bool roomOpen = false;
        for (int waited = 0; waited < 30000 && !roomOpen; waited += 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (const std::string& l : ReadLog(log)) roomOpen |= l.find("room 1 created by player1") != std::string::npos;
        }
        EXPECT_TRUE(roomOpen) << "the first client never opened its room";
        std::thread joiner([&] { b = RunClient(server.Port(), second, "joiner", timeLimitMs); });
        opener.join();
        joiner.join();
        Visit v;
        v.serverLog = ReadLog(log);
        for (const auto& [c, tag] : {std::pair{&a, "opener"}, {&b, "joiner"}}) {
            v.client = *c;
            v.checkedAfter = CheckedAfter(tag);
            ExpectEndedByItself(v);
        }
        outputs = a.output + b.output;
        return v;
    }
    // Four pictures of the result 150 ms apart: the five's blink (400 ms a phase) is seen shown in one.
    static constexpr int kResultPictures = 4;
    static std::string SnapshotSeries(const std::string& name)
    {
        return "snapshots " + std::to_string(kResultPictures) + " 150 " + std::string(LUMO_RUN_DIR) + "/../snapshots/" + name;
    }
    // The result stands over the board, but every stone of the game reads through or beside it in one
    // of the pictures at least: a good part of its face shows as the board draws it.
    static void ExpectEveryStoneReadable(const std::string& series, const GamePlan& plan)
    {
        const std::vector<BoardStone> stones = StonesOf(plan);
        const std::vector<double> shown = StoneFacesShown(series, kResultPictures, stones);
        for (size_t k = 0; k < stones.size(); ++k)
            EXPECT_GE(shown[k], 0.4) << (stones[k].black ? "black" : "white") << " stone at (" << stones[k].cell.x << ", "
                                     << stones[k].cell.y << ") shows " << shown[k] << " of its face";
    }
    static void ExpectBackInTheLobby(const Visit& v)
    {
        EXPECT_GE(v.IndexOf("lists again"), 0) << "the lobby did not ask for its lists again\n" << v.client.output;
        EXPECT_LT(v.IndexOf("leave room=7"), v.IndexOf("lists again"));
        EXPECT_GE(v.IndexOf("logout"), 0);
    }
};

// The room at entry with both players seated, a won game, the room back to waiting five seconds after
// it, the next game won again, and the lobby.
TEST_F(RoomTest, AGuestPlaysToAWinAndTheNextGameAndGoesBackToTheLobby)
{
    const GamePlan& plan = Plan("room-win");
    std::vector<std::string> s = {kWaitLobby, Utf8(u8"wait-caption [7번방]"), kWaitReadyEnabled,
                                  Snapshot("e2e_room_entry")};
    PlayGame(s, plan, "e2e_room_playing");
    s.push_back(kWaitWonPlaque);
    s.push_back(Snapshot("e2e_room_won"));
    s.push_back(SnapshotSeries("e2e_room_won_five"));
    s.push_back(kWaitReadyEnabled);
    PlayGame(s, plan);
    s.push_back(kWaitWonPlaque);
    // Back in the lobby, both lists show the rows the server sent again, the first and the last.
    s.push_back(kClickExit);
    s.push_back(kWaitLobby);
    s.insert(s.end(), std::begin(kWaitListRows), std::end(kWaitListRows));
    s.push_back(Snapshot("e2e_lobby_after_a_game"));
    s.push_back(kClickLogout);
    Visit v = Run(plan.name, s);
    ExpectCleanGame(v);
    ASSERT_GE(v.IndexOf("game started, first client"), 0) << v.client.output;
    EXPECT_EQ(v.Lines("game started, first client").size(), 2u);
    EXPECT_EQ(v.Lines(" type=1002 ").size(), 4u) << "a ready for each game, and its echo";
    EXPECT_EQ(v.Lines(" colour=").size(), 2 * plan.client.size());
    EXPECT_EQ(v.Lines("move 12,10 colour=1 win=1 five").size(), 2u);
    EXPECT_EQ(v.Lines("result win (the client's five)").size(), 2u);
    ExpectBackInTheLobby(v);
    ExpectEveryStoneReadable("e2e_room_won_five", plan);
}

TEST_F(RoomTest, AMasterStartsWhenTheOpponentIsReadyAndWins)
{
    const GamePlan& plan = Plan("room-master");
    std::vector<std::string> s = PlayScript(plan);
    s.push_back(kWaitWonPlaque);
    LeaveAndLogOut(s);
    Visit v = Run(plan.name, s);
    ExpectCleanGame(v);
    ASSERT_GE(v.IndexOf("start asked room=7 seat=0"), 0) << v.client.output;
    EXPECT_GE(v.IndexOf("result win"), 0);
    ExpectBackInTheLobby(v);
}

TEST_F(RoomTest, TheOpponentsFiveLosesTheGame)
{
    const GamePlan& plan = Plan("room-loss");
    std::vector<std::string> s = PlayScript(plan);
    s.push_back(WaitStone(plan.bot.back(), true));
    s.push_back(kWaitLostPlaque);
    s.push_back(Snapshot("e2e_room_lost"));
    LeaveAndLogOut(s);
    Visit v = Run(plan.name, s);
    ExpectCleanGame(v);
    EXPECT_GE(v.IndexOf("bot-move 10,14 five"), 0) << v.client.output;
    EXPECT_GE(v.IndexOf("result loss (the opponent's five)"), 0);
    ExpectBackInTheLobby(v);
}

TEST_F(RoomTest, ADrawnGame)
{
    const GamePlan& plan = Plan("room-draw");
    std::vector<std::string> s = PlayScript(plan);
    s.push_back(kWaitDrawnPlaque);
    s.push_back(Snapshot("e2e_room_drawn"));
    s.push_back(SnapshotSeries("e2e_room_drawn_board"));
    LeaveAndLogOut(s);
    Visit v = Run(plan.name, s);
    ExpectCleanGame(v);
    EXPECT_GE(v.IndexOf("result draw (called a draw)"), 0) << v.client.output;
    ExpectBackInTheLobby(v);
    ExpectEveryStoneReadable("e2e_room_drawn_board", plan);
}

// The 35 seconds of the own turn run out: the time-out is reported again and again while the server
// lets the first reports pass, the turn goes to the opponent and the clock shows its 35 seconds, and
// the reports stop; the loss follows.
TEST_F(RoomTest, TheOwnTimeRunsOut)
{
    const GamePlan& plan = Plan("room-timeout");
    std::vector<std::string> s = PlayScript(plan);
    s.push_back(kWaitLateBar);
    s.push_back(kWaitFullBar);
    s.push_back(Snapshot("e2e_room_after_timeout"));
    s.push_back(kWaitLostPlaque);
    s.push_back("sleep 1500");
    LeaveAndLogOut(s);
    Visit v = Run(plan.name, s, 0, {}, 100000);
    ExpectCleanGame(v);
    ASSERT_GE(v.IndexOf("result loss (the client's time ran out)"), 0) << v.client.output;
    EXPECT_LT(v.IndexOf("game started"), v.IndexOf("timeout 1"));
    EXPECT_LT(v.IndexOf("timeout 5"), v.IndexOf("turn to the opponent"));
    EXPECT_LT(v.IndexOf("turn to the opponent"), v.IndexOf("result loss"));
    // What crossed the turn and the result on the way is all: a client that kept on would send twenty
    // a second.
    EXPECT_LT(v.Lines("on the opponent's turn").size(), 5u);
    EXPECT_LT(v.Lines("after the game").size(), 5u);
    ExpectBackInTheLobby(v);
}

TEST_F(RoomTest, AForfeitAfterTwelveStones)
{
    const GamePlan& plan = Plan("room-forfeit");
    std::vector<std::string> s = PlayScript(plan);
    s.push_back(WaitStone(plan.bot.back(), false));
    s.push_back(kClickForfeit);
    s.push_back(kWaitLostPlaque);
    LeaveAndLogOut(s);
    Visit v = Run(plan.name, s);
    ExpectCleanGame(v);
    EXPECT_TRUE(v.Said(Utf8(u8"] 게임을 기권하시겠습니까?"))) << v.client.output;
    EXPECT_EQ(v.Lines("forfeit").size(), 1u);
    EXPECT_GE(v.IndexOf("result loss (the client gave up)"), 0);
    ExpectBackInTheLobby(v);
}

// The exit pressed during a game in a locked seat reserves it; the game's end carries it out.
TEST_F(RoomTest, AReservedExitLeavesWhenTheGameEnds)
{
    const GamePlan& plan = Plan("room-reserve");
    std::vector<std::string> s = {kWaitLobby,         Utf8(u8"wait-caption [7번방]"), kWaitReadyEnabled,
                                  kClickReadyStart, kSleepIntro,
                                  kClickExit,         Utf8(u8"wait-caption 나가기 예약"),
                                  "key RETURN"};
    s.push_back(Click(plan.client[0]));
    s.push_back(WaitStone(plan.bot[0], false));
    s.push_back(Click(plan.client[1]));
    // The result takes the client out by itself.
    s.push_back(kWaitLobby);
    s.insert(s.end(), std::begin(kWaitListRows), std::end(kWaitListRows));
    s.push_back(kClickLogout);
    Visit v = Run(plan.name, s);
    ExpectCleanGame(v);
    ASSERT_GE(v.IndexOf("exit-reserve flag=1"), 0) << v.client.output;
    EXPECT_LT(v.IndexOf("exit-reserve flag=1"), v.IndexOf("result draw"));
    EXPECT_LT(v.IndexOf("result draw"), v.IndexOf("leave room=7"));
    EXPECT_EQ(v.Lines("leave room=").size(), 1u);
    ExpectBackInTheLobby(v);
}

TEST_F(RoomTest, AnExpelledGuestIsBackInTheLobbyWithoutLeaving)
{
    const GamePlan& plan = Plan("room-expel");
    std::vector<std::string> s = {kWaitLobby,      Utf8(u8"wait-caption [7번방]"), kWaitReadyEnabled, kClickReadyStart, kWaitLobby};
    s.insert(s.end(), std::begin(kWaitListRows), std::end(kWaitListRows));
    s.push_back(kClickLogout);
    Visit v = Run(plan.name, s);
    ExpectEndedByItself(v);
    EXPECT_GE(v.IndexOf("expelled"), 0) << v.client.output;
    EXPECT_LT(v.IndexOf("expelled"), v.IndexOf("lists again"));
    EXPECT_TRUE(v.Lines("leave room=").empty());
    EXPECT_TRUE(v.Lines(" type=150 ").empty());
}

// The server takes the client out of its rooms by itself. The client's leave goes unanswered and is
// given up; the lobby is seated again, and the late answer of the leave given up leaves the client in
// that room (the opponent's greeting shows there). The locked game that follows the server ends with
// an answer the client never asked for, which takes it back to the lobby at once.
TEST_F(RoomTest, TheServersOwnLeaveEndsTheVisitAndALateOneActsOnNothing)
{
    const GamePlan& plan = Plan("room-closed");
    std::vector<std::string> s = {kWaitLobby, Utf8(u8"wait-caption [7번방]"), kWaitReadyEnabled, kClickExit, kWaitLobby,
                                  Utf8(u8"wait-caption [7번방]"), Utf8(u8"wait-text 다시 오셨네요"), kWaitReadyEnabled};
    PlayGame(s, plan);
    s.push_back(kWaitLobby);
    s.insert(s.end(), std::begin(kWaitListRows), std::end(kWaitListRows));
    s.push_back(Snapshot("e2e_lobby_after_the_server_closed_the_room"));
    s.push_back(kClickLogout);
    Visit v = Run(plan.name, s, 0, {}, 100000);
    ExpectCleanGame(v);
    EXPECT_TRUE(v.Said(Utf8(u8"방 나가기에 서버가 응답하지 않아 대기실로 돌아왔습니다."))) << v.client.output;
    EXPECT_FALSE(v.Said(Utf8(u8"게임 서버와의 접속이 끊어졌습니다"))) << "held in the room the server had closed";
    const int late = v.IndexOf("the late answer of the leave given up");
    const int closed = v.IndexOf("room closed by the server during the game");
    ASSERT_GE(late, 0) << v.client.output;
    ASSERT_GE(closed, 0) << v.client.output;
    EXPECT_LT(v.IndexOf("leave unanswered"), late);
    EXPECT_LT(late, v.IndexOf("game started"));
    EXPECT_LT(v.IndexOf("game started"), closed);
    EXPECT_LT(closed, v.IndexOf("lists again"));
    EXPECT_EQ(v.Lines("leave room=").size(), 1u) << "the server's word answered with a leave";
    ExpectBackInTheLobby(v);
}

// The opponent's lines, a friend's whisper and the client's own lines, relayed back, show in the room's
// chat with their bad words masked (what is sent is the text as typed); a line composed through the input method shows
// its syllable at the caret and goes by one Enter; the client leaves and the lobby asks again.
TEST_F(RoomTest, TheRoomsChatPassesLinesBothWaysMasked)
{
    const GamePlan& plan = Plan("room-chat");
    std::vector<std::string> s = {kWaitLobby,
                                  Utf8(u8"wait-caption [7번방]"),
                                  Utf8(u8"wait-text 같은 수는 두지 마세요"),
                                  Utf8(u8"wait-text [귓말:친구] 방에 계시네요"),
                                  "click 650 557",
                                  Utf8(u8"text 반갑습니다, 바보는 아닙니다"),
                                  "key RETURN",
                                  Utf8(u8"wait-text 반갑습니다,"),
                                  Snapshot("e2e_room_chat"),
                                  Utf8(u8"compose ㅎ"),
                                  Utf8(u8"compose 한"),
                                  Utf8(u8"commit 한"),
                                  Utf8(u8"compose ㄱ"),
                                  Utf8(u8"compose 글"),
                                  Snapshot("e2e_room_composing"),
                                  "key RETURN",
                                  Utf8(u8"wait-text 한글")};
    LeaveAndLogOut(s);
    Visit v = Run(plan.name, s);
    ExpectEndedByItself(v);
    EXPECT_GE(v.IndexOf("chat 반갑습니다, 바보는 아닙니다"), 0) << v.client.output;
    EXPECT_GE(v.IndexOf("chat 한글"), 0) << v.client.output;
    EXPECT_GE(v.IndexOf(" type=1001 "), 0);
    ExpectBackInTheLobby(v);
}

// Two client programs through the relay: the first opens a room, the second joins it, greets and
// readies, the first starts and plays black to an exact five; each shows its result and goes back to
// the lobby.
TEST_F(RoomTest, TwoClientsPlayEachOtherThroughTheRelay)
{
    const std::string log = m_dir / "relay.log";
    TestServerProcess server("relay", log, 120);
    ASSERT_GT(server.Port(), 0);
    const std::vector<plans::Cell> black = {{9, 9}, {10, 9}, {11, 9}, {12, 9}, {13, 9}};
    const std::vector<plans::Cell> white = {{9, 11}, {10, 11}, {11, 11}, {12, 11}};
    const std::string room = Utf8(u8"wait-caption [1번방]");

    // The opener alone in its room, with the other seat empty, until the second comes and readies.
    std::vector<std::string> first = {kWaitLobby,       room,           Snapshot("e2e_room_one_seat_empty"), kWaitStartEnabled,
                                      kClickReadyStart, kSleepIntroHalf, kSleepIntroRest};
    for (size_t i = 0; i < black.size(); ++i) {
        if (i > 0) first.push_back(WaitStone(white[i - 1], false));
        first.push_back(Click(black[i]));
    }
    first.push_back(kWaitWonPlaque);
    first.push_back(Snapshot("e2e_relay_winner"));
    LeaveAndLogOut(first, false);

    std::vector<std::string> second = {kWaitLobby,   room,          kWaitReadyEnabled, "click 650 557", Utf8(u8"text 잘 부탁드립니다"),
                                       "key RETURN", kClickReadyStart};
    for (size_t i = 0; i < white.size(); ++i) {
        second.push_back(WaitStone(black[i], true));
        second.push_back(Click(white[i]));
    }
    second.push_back(WaitStone(black.back(), true));
    second.push_back(kWaitLostPlaque);
    second.push_back(Snapshot("e2e_relay_loser"));
    LeaveAndLogOut(second, false);

    std::string outputs;
    const Visit v = RunOpenerAndJoiner(server, log, first, second, 90000, outputs);
    EXPECT_GE(v.IndexOf("player2 joined room 1 seat 1"), 0) << outputs;
    EXPECT_GE(v.IndexOf("player2 ready"), 0);
    EXPECT_GE(v.IndexOf("player2 chat 잘 부탁드립니다"), 0);
    EXPECT_GE(v.IndexOf("game started in room 1, first player1"), 0);
    EXPECT_GE(v.IndexOf("player1 move 13,9 five"), 0);
    EXPECT_GE(v.IndexOf("result room 1: player1's five"), 0);
    EXPECT_EQ(v.Lines(" move ").size(), black.size() + white.size());
    EXPECT_TRUE(v.Lines("claim-differs").empty());
    EXPECT_TRUE(v.Lines("out of turn").empty());
    EXPECT_EQ(v.Lines("logout ").size(), 2u);
}

// Two client programs through the relay, a game ended by a time-out: black lets its fourth turn run out
// with stones on the board around its middle; both boards show them between the plates of the
// result, the loser's and the winner's.
TEST_F(RoomTest, ATimeOutThroughTheRelayKeepsBothBoards)
{
    const std::string log = m_dir / "relay.log";
    TestServerProcess server("relay", log, 150);
    ASSERT_GT(server.Port(), 0);
    // Two stones of each colour where the plates leave the board in sight, one far off.
    const std::vector<plans::Cell> black = {{13, 7}, {7, 12}, {3, 3}};
    const std::vector<plans::Cell> white = {{15, 6}, {9, 13}, {16, 3}};
    const std::string room = Utf8(u8"wait-caption [1번방]");
    // The stones between the plates, seen at once after the result comes (the room resets five seconds
    // after it).
    const auto stonesByThePlaque = [&](std::vector<std::string>& s) {
        for (size_t i = 0; i < 2; ++i) {
            s.push_back(WaitStone(black[i], true));
            s.push_back(WaitStone(white[i], false));
        }
    };

    std::vector<std::string> first = {kWaitLobby, room, kWaitStartEnabled, kClickReadyStart, kSleepIntroHalf, kSleepIntroRest};
    for (size_t i = 0; i < black.size(); ++i) {
        if (i > 0) first.push_back(WaitStone(white[i - 1], false));
        first.push_back(Click(black[i]));
    }
    first.push_back(WaitStone(white.back(), false));
    first.push_back(kWaitLostPlaque);
    first.push_back(Snapshot("e2e_relay_timeout_loser"));
    stonesByThePlaque(first);
    LeaveAndLogOut(first, false);

    // The game under way before its stones are looked for: the waiting board's title is as dark.
    std::vector<std::string> second = {kWaitLobby, room, kWaitReadyEnabled, kClickReadyStart, kWaitPlaying};
    for (size_t i = 0; i < white.size(); ++i) {
        second.push_back(WaitStone(black[i], true));
        second.push_back(Click(white[i]));
    }
    second.push_back(kWaitWonPlaque);
    second.push_back(Snapshot("e2e_relay_timeout_winner"));
    stonesByThePlaque(second);
    LeaveAndLogOut(second, false);

    std::string outputs;
    const Visit v = RunOpenerAndJoiner(server, log, first, second, 120000, outputs);
    EXPECT_GE(v.IndexOf("result room 1: player1's time ran out"), 0) << outputs;
    EXPECT_EQ(v.Lines(" move ").size(), black.size() + white.size());
    EXPECT_TRUE(v.Lines("out of turn").empty());
    EXPECT_EQ(v.Lines("logout ").size(), 2u);
}

}  // namespace
}  // namespace e2e
