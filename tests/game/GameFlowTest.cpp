/*
 * Plays games through g_Game as the client core would, with start, turn, move and result records
 * and 50 ms ticks, and reads the effects from the fake host, the seats and the board. The helpers
 * build the records and keep the core's order: the playing byte goes up before a start, a turn is
 * dropped while it is down, and a result passes through its packet class first. The local user is
 * in g_Players[0] whatever seat the server gave him, so many checks concern the mapping from seats
 * to slots. Time moves by ticks alone, so deadlines are exact tick counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/Field.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/Seats.h"
#include "net/RoomPackets.h"
#include "tests/game/FakeGameHost.h"

namespace {

using gametest::MakeUser;
using gametest::SetId;

game::GameStartInfo StartRecord(const char* seat0, const char* seat1, int firstSeat, int8_t inGame = 0,
                                int8_t leaveLocked = 0)
{
    game::GameStartInfo s{};
    SetId(s.userId[0], seat0);
    SetId(s.userId[1], seat1);
    for (auto& f : s.seats) {
        f.inGame = inGame;
        f.leaveLocked = leaveLocked;
    }
    // The two seats get different values so that a test can see which seat's value ended up with
    // which player.
    s.value[0] = 11;
    s.value[1] = 22;
    s.firstSeat = firstSeat;
    return s;
}

game::TurnInfo TurnRecord(const char* id, float mover = 35.0f, float other = 35.0f)
{
    game::TurnInfo t{};
    SetId(t.userId, id);
    // The first time belongs to the player named in the record and the second to the other one,
    // whichever of them is the local user.
    t.mine = mover;
    t.other = other;
    return t;
}

game::MoveRecord MoveEcho(const char* id, int x, int y, int color, int win = 0)
{
    game::MoveRecord m{};
    SetId(m.userId, id);
    m.win = win;
    m.x = x;
    m.y = y;
    m.colour = color;
    return m;
}

// The sign of the change decides the outcome shown: +10 in the user's entry is a win, -10 a loss
// and 0 a draw. The wins and losses are just the new totals.
game::GameResultEntry ResultEntry(const char* id, int points, int wins, int losses, int change, int extra = 0,
                                  int value = 0)
{
    game::GameResultEntry e{};
    SetId(e.userId, id);
    e.gameValue = value;
    e.points = points;
    e.wins = wins;
    e.losses = losses;
    e.change = change;
    e.extra = extra;
    return e;
}

// A SV_GAME_RESULT body: the count word, then the entries; cut to `length` bytes when given.
static_assert(sizeof(game::GameResultEntry) == WireSize<game::GameResultEntry>(), "entries lie in memory as on the wire");
// The count is passed apart from the entries so that a test can make the two disagree. A length of
// -1 keeps the whole body; 0 is a real length and leaves an empty one.
std::vector<BYTE> ResultBody(int32_t count, const std::vector<game::GameResultEntry>& entries, long length = -1)
{
    std::vector<BYTE> body(sizeof count + entries.size() * sizeof(game::GameResultEntry));
    std::memcpy(body.data(), &count, sizeof count);
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!entries.empty()) std::memcpy(body.data() + sizeof count, entries.data(), entries.size() * sizeof entries[0]);
    if (length >= 0) body.resize(static_cast<size_t>(length));
    return body;
}

// SV_GAME_RESULT as the client core hands it over: read whole by its packet class, or dropped before
// the game sees it. True when it reached the game.
bool DeliverResult(const std::vector<BYTE>& body)
{
    CPacket raw;
    if (!raw.Init(SV_GAME_RESULT)) return false;
    if (!body.empty()) raw.Append(body.data(), static_cast<int>(body.size()));
    // The message is copied out with its header, because Parse takes the framed bytes and not the
    // body alone.
    std::vector<BYTE> bytes(raw.m_Buffer, raw.m_Buffer + raw.GetSize());
    CGameResultPacket packet;
    if (!packet.Parse(bytes.data(), static_cast<int>(bytes.size()))) return false;
    g_Game.OnGameResult(packet.m_Results.data(), static_cast<int>(packet.m_Results.size()));
    return true;
}

class GameFlowTest : public gametest::GameFixture {
protected:
    // The results in the tests are measured against these starting totals: 1500 points for the
    // user and 900 for the bot.
    game::UserInfo me = MakeUser(1, "me", "Me", 10, 5, 2, 1500);
    game::UserInfo bot = MakeUser(2, "bot", "Bot", 3, 4, 1, 900);

    void SetUp() override
    {
        GameFixture::SetUp();
        g_Players[0].SetInfo(me);
    }

    // The local user joins the bot's room as guest: the bot in server seat 0, the user in seat 1.
    void JoinAsGuest()
    {
        // The array is in the server's seat order, yet the user stays in g_Players[0] and the bot
        // goes to g_Players[1]. A start record for this room therefore names "bot" first and "me"
        // second.
        const game::UserInfo seats[2] = {bot, me};
        const game::SeatFlags flags[2] = {};
        ASSERT_TRUE(SeatsOnJoinRoom(seats, flags, "bot"));
        // Drops what joining logged, so that later checks see just the calls of the game itself.
        host.log.clear();
    }

    // What the client core does around the game handlers.
    void Start(const game::GameStartInfo& s)
    {
        // The byte has to be up before the handler runs: an invalid start takes it down again, and
        // setting it afterwards would hide that.
        host.SetRoomPlaying(1);
        g_Game.OnGameStart(&s);
    }
    void Turn(const char* id)
    {
        // The turn goes no further once the byte is down, so a call after a result does not reach
        // OnTurn. Moves have no such gate here, and OnMove has to drop the late ones itself.
        if (host.playing) {
            const game::TurnInfo t = TurnRecord(id);
            g_Game.OnTurn(&t);
        }
    }
    void Echo(const char* id, int x, int y, int color, int win = 0)
    {
        const game::MoveRecord m = MoveEcho(id, x, y, color, win);
        g_Game.OnMove(&m);
    }
    void Result(const std::vector<game::GameResultEntry>& entries)
    {
        ASSERT_TRUE(DeliverResult(ResultBody(static_cast<int32_t>(entries.size()), entries)));
    }
    // The game room dialog's 5-second post-game timer, on the virtual clock.
    void RunTicksWithResetTimer(int n)
    {
        for (int i = 0; i < n; ++i) {
            RunTicks(1);
            // The timer starts within a result, so at 50 ms a tick it is due on the 100th tick
            // after it. The unsigned difference also holds when the tick count wraps. The timer is
            // killed before the reset, and a game that is already playing is not reset.
            if (host.resetTimerRunning && GetTickCount() - host.resetTimerStart >= 5000) {
                host.KillResetTimer();
                if (host.playing == 0) g_Game.ResetGame();
            }
        }
    }
    int Sounds(int index) const
    {
        int n = 0;
        for (int s : host.sounds) n += s == index;
        return n;
    }
    size_t IndexOf(const std::string& entry) const
    {
        for (size_t i = 0; i < host.log.size(); ++i)
            if (host.log[i] == entry) return i;
        // A missing entry gets the log's size, which compares as later than any entry that is
        // there.
        return host.log.size();
    }
};

TEST_F(GameFlowTest, WholeGamesAsGuestWinTimeOutAndDraw)
{
    JoinAsGuest();
    // The return value is the slot of the player who pressed READY: 0 for the user, 1 for the bot.
    ASSERT_EQ(SeatsOnReady("me"), 0);
    EXPECT_EQ(g_Players[0].m_Ready, 1);

    // Game 1: the user moves first, plays black and wins.
    Start(StartRecord("bot", "me", 1, 1, 1));
    EXPECT_TRUE(host.Logged("kill reset timer"));
    EXPECT_EQ(g_Game.m_Running, 1);
    EXPECT_EQ(g_Game.m_Board.m_MyColor, CBoard::kBlack);
    EXPECT_EQ(g_Game.m_MyTurn, 1);
    EXPECT_EQ(g_Players[0].m_Info.gameValue, 22);  // seat 1's value into the user's slot
    EXPECT_EQ(g_Players[1].m_Info.gameValue, 11);
    EXPECT_EQ(g_Players[0].m_InGame, 1);
    EXPECT_EQ(g_Players[1].m_LeaveLocked, 1);
    EXPECT_EQ(g_Players[0].m_Ready, 0);  // the start's reset ends the ready
    EXPECT_TRUE(host.forfeitEnabled);
    EXPECT_EQ(host.fieldState, game::FIELD_INTRO);
    EXPECT_EQ(Sounds(CGame::kSoundGameStart), 1);

    // The fade grows by 3 a tick: 33 ticks give 99 and the intro goes on, the 34th gives 102 and
    // the play begins.
    RunTicks(33);
    EXPECT_EQ(host.fieldState, game::FIELD_INTRO);  // fade 99
    RunTicks(1);
    EXPECT_EQ(host.fieldState, game::FIELD_PLAYING);
    EXPECT_EQ(host.fieldFade, 0);

    const int myMoves[5][2] = {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}};
    const int botMoves[4][2] = {{10, 11}, {11, 11}, {12, 11}, {13, 11}};
    for (int i = 0; i < 5; ++i) {
        // The turn starts the clock afresh at 35 s, so the 34 ticks of the intro cost nothing; the
        // 20 ticks that follow are one second and leave 34.
        Turn("me");
        RunTicks(20);
        EXPECT_EQ(g_Game.m_RemainingSec, 34);
        const bool last = i == 4;
        // The fifth stone completes 10 to 14 in row 10. The bot has four in row 11 by then, so the
        // user's five is the one that ends the game.
        Echo("me", myMoves[i][0], myMoves[i][1], CBoard::kBlack, last ? 1 : 0);
        EXPECT_EQ(g_Game.m_MyTurn, 0);
        EXPECT_FALSE(host.forfeitEnabled);
        EXPECT_EQ(host.turnBarColor, CGame::kTurnBarColor);
        EXPECT_EQ(g_Game.m_Board.Cell(myMoves[i][0], myMoves[i][1]), CBoard::kBlack);
        if (last) break;
        Turn("bot");
        EXPECT_EQ(g_Game.m_OpponentTurn, 1);
        RunTicks(100);
        // The list of sounds is measured around the echo, so exactly one sound has to come from
        // the opponent's stone.
        const size_t stonesBefore = host.sounds.size();
        Echo("bot", botMoves[i][0], botMoves[i][1], CBoard::kWhite);
        EXPECT_EQ(host.sounds.size(), stonesBefore + 1);
        EXPECT_EQ(host.sounds.back(), CGame::kSoundStone);
        // The bot's echo alone already hands the user the turn with a full clock, before a turn
        // record for him arrives.
        EXPECT_EQ(g_Game.m_MyTurn, 1);
        EXPECT_EQ(g_Game.m_RemainingSec, 35);
        EXPECT_EQ(g_Game.m_LastMover, 1);
        EXPECT_TRUE(host.forfeitEnabled);
    }
    EXPECT_EQ(g_Game.m_Board.m_MoveCount, 9);
    EXPECT_EQ(host.moveCount, 9);
    EXPECT_EQ(g_FiveShown, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_Game.m_Board.m_Highlight[CBoard::Index(myMoves[i][0], 10)], 1);
    EXPECT_EQ(Sounds(CGame::kSoundStone), 4);  // the user's own stones play nothing here
    EXPECT_TRUE(host.timeouts.empty());

    host.log.clear();
    Result({ResultEntry("me", 1510, 11, 5, +10, 3, 5), ResultEntry("bot", 890, 3, 5, -10)});
    EXPECT_EQ(host.playing, 0);
    EXPECT_EQ(g_Game.m_Running, 0);
    EXPECT_EQ(g_Game.m_ResultShown, 1);
    // In the other order the stop would cut off the sound of the result.
    EXPECT_LT(IndexOf("stop sounds"), IndexOf("sound 2"));
    EXPECT_EQ(host.fieldState, game::FIELD_RESULT);
    EXPECT_EQ(host.fieldOutcome, game::OUTCOME_WIN);
    EXPECT_EQ(host.fieldFade, CGame::kResultFade);
    EXPECT_EQ(host.fieldResultTick, GetTickCount());
    EXPECT_EQ(host.fieldPointChange, 10);
    EXPECT_EQ(host.fieldExtra, 3);
    EXPECT_EQ(g_Players[0].m_Info.wins, 11);
    EXPECT_EQ(g_Players[0].m_Info.points, 1510);
    EXPECT_EQ(g_Players[0].m_Info.gameValue, 5);
    EXPECT_EQ(g_Players[0].m_Info.draws, 2);
    EXPECT_EQ(g_Players[1].m_Info.losses, 5);
    EXPECT_EQ(g_Players[1].m_LeaveLocked, 0);
    EXPECT_EQ(g_Players[0].m_LeaveLocked, 0);
    EXPECT_TRUE(host.resetTimerRunning);
    EXPECT_TRUE(host.Logged("refresh buttons"));
    EXPECT_TRUE(host.Logged("focus chat"));
    EXPECT_TRUE(host.Logged("reload panels"));
    EXPECT_FALSE(host.Logged("leave room"));

    // The bot presses READY while the result is shown: it counts after the reset.
    ASSERT_EQ(SeatsOnReady("bot"), 1);
    EXPECT_EQ(g_Players[1].m_Ready, 0);
    // 99 ticks are 4950 ms, one short of the timer's 5000, so the result has to stand until the
    // next tick.
    RunTicksWithResetTimer(99);
    EXPECT_EQ(g_Game.m_ResultShown, 1);
    RunTicksWithResetTimer(1);
    EXPECT_EQ(g_Game.m_ResultShown, 0);
    EXPECT_EQ(g_Players[1].m_Ready, 1);
    EXPECT_EQ(g_Game.m_Board.m_MoveCount, 0);
    EXPECT_EQ(g_Game.m_Board.LastStone(), nullptr);
    EXPECT_EQ(g_FiveShown, 0);
    EXPECT_EQ(host.fieldState, game::FIELD_WAITING);

    // Game 2: the bot moves first; the user plays white and runs out of time.
    Start(StartRecord("bot", "me", 0));
    EXPECT_EQ(g_Game.m_Board.m_MyColor, CBoard::kWhite);
    EXPECT_EQ(g_Game.m_MyTurn, 0);
    RunTicks(34);
    Turn("bot");
    Echo("bot", 10, 10, CBoard::kBlack);
    Turn("me");
    // The turn lasts 35 s, which is 700 ticks. After 699 of them 50 ms are left, and the whole
    // seconds shown are already 0 although the time is not up.
    RunTicks(699);
    EXPECT_TRUE(host.timeouts.empty());
    EXPECT_EQ(g_Game.m_RemainingSec, 0);  // 50 ms left
    RunTicks(1);
    ASSERT_EQ(host.timeouts.size(), 1u);
    EXPECT_STREQ(host.timeouts[0].userId, "me");
    RunTicks(200);  // the server takes its time: the report goes out again on every tick
    EXPECT_EQ(host.timeouts.size(), 201u);
    EXPECT_EQ(g_Game.m_Remaining, 0);
    EXPECT_EQ(g_Game.m_RemainingSec, 0);
    EXPECT_EQ(g_Game.m_MyTurn, 1);  // the client does not pass by itself
    // The bot's entry comes first this time, so the entries have to be matched by id and not by
    // position.
    Result({ResultEntry("bot", 900, 4, 4, +10), ResultEntry("me", 1500, 11, 6, -10)});
    EXPECT_EQ(host.fieldOutcome, game::OUTCOME_LOSS);
    EXPECT_EQ(Sounds(CGame::kSoundLoss), 1);
    EXPECT_EQ(g_Players[0].m_Info.losses, 6);
    // The 200 ticks run past the reset as well, and the number of reports has to stay at 201: the
    // result ends the repeated time-outs.
    RunTicksWithResetTimer(200);
    EXPECT_EQ(host.timeouts.size(), 201u);

    // Game 3: a draw shows the draw state, plays nothing and leaves the draw counts alone.
    Start(StartRecord("bot", "me", 1));
    RunTicks(34);
    Turn("me");
    Echo("me", 9, 9, CBoard::kBlack);
    Turn("bot");
    Echo("bot", 9, 10, CBoard::kWhite);
    const size_t soundsBefore = host.sounds.size();
    Result({ResultEntry("me", 1500, 11, 6, 0, 0, 1), ResultEntry("bot", 900, 4, 4, 0)});
    EXPECT_EQ(host.fieldOutcome, game::OUTCOME_DRAW);
    EXPECT_EQ(host.sounds.size(), soundsBefore);
    EXPECT_EQ(host.fieldPointChange, 0);
    EXPECT_EQ(g_Players[0].m_Info.draws, 2);
    EXPECT_EQ(g_Players[1].m_Info.draws, 1);
    EXPECT_EQ(g_Game.m_MyTurn, 0);
}

TEST_F(GameFlowTest, RoomMasterStartsAsSeatZero)
{
    // The user made this room, so here the server's seats and the local slots agree and the
    // start's values go straight across: 11 to slot 0 and 22 to slot 1.
    SeatsOnRoomCreated();
    ASSERT_EQ(SeatsOnUserJoined(bot, 2), 1);
    ASSERT_EQ(SeatsOnReady("bot"), 1);
    Start(StartRecord("me", "bot", 1, 1, 0));
    EXPECT_EQ(g_Game.m_Running, 1);
    EXPECT_EQ(g_Game.m_Board.m_MyColor, CBoard::kWhite);
    EXPECT_EQ(g_Game.m_MyTurn, 0);
    EXPECT_EQ(g_Players[0].m_Info.gameValue, 11);
    EXPECT_EQ(g_Players[1].m_Info.gameValue, 22);
    EXPECT_EQ(host.fieldState, game::FIELD_INTRO);

    // A start that follows another without a result between them has to set colour and turn anew:
    // with first seat 0 the user turns from white to black.
    Start(StartRecord("me", "bot", 0));
    EXPECT_EQ(g_Game.m_Board.m_MyColor, CBoard::kBlack);
    EXPECT_EQ(g_Game.m_MyTurn, 1);
}

TEST_F(GameFlowTest, InvalidStartsLeaveTheRoomAndStopTheGame)
{
    struct Case {
        const char* name;
        game::GameStartInfo start;
        // Each line of the listing reads slot, then the id sitting there, then the id the start
        // named. Null leaves the text unchecked.
        const char* listing;  // the second box, when checked
    };
    const Case cases[] = {
        {"unknown id in seat 0", StartRecord("ghost", "me", 1), "0: bot, ghost\n1: me, me\n"},
        {"ids in the wrong seats", StartRecord("me", "bot", 1), "0: bot, me\n1: me, bot\n"},
        {"first mover seat 2", StartRecord("bot", "me", 2), nullptr},
        {"first mover seat -1", StartRecord("bot", "me", -1), nullptr},
        {"first mover without an id", StartRecord("bot", "", 1), "0: bot, bot\n1: me, \n"},
        {"an unterminated id", StartRecord("abcdefghijklmnop", "me", 1), "0: bot, abcdefghijklmnop\n1: me, me\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        JoinAsGuest();
        game::GameStartInfo start = c.start;
        // Fills the 16 bytes without a terminator, so the handler has to stop at the end of the
        // field; the listing then has to show exactly these 16 characters.
        if (std::strcmp(c.name, "an unterminated id") == 0) std::memcpy(start.userId[0], "abcdefghijklmnop", 16);
        Start(start);
        const size_t leave = IndexOf("leave room");
        ASSERT_LT(leave, host.log.size()) << c.name;
        ASSERT_EQ(host.messages.size(), 2u) << c.name;
        // The room is left before the first box goes up, because a box waits for the user and the
        // game must have ended by then.
        EXPECT_LT(leave, IndexOf("message")) << c.name;
        EXPECT_EQ(host.messages[0], "잘못된 게임 시작정보로 인하여 퇴장합니다") << c.name;
        if (c.listing) {
            EXPECT_EQ(host.messages[1], c.listing) << c.name;
        }
        EXPECT_EQ(host.playing, 0) << c.name;
        EXPECT_EQ(g_Game.m_Running, 0) << c.name;
        EXPECT_EQ(g_Game.m_MyTurn, 0) << c.name;
        EXPECT_NE(host.fieldState, game::FIELD_INTRO) << c.name;
        EXPECT_EQ(Sounds(CGame::kSoundGameStart), 0) << c.name;
        // Nothing of that game goes on behind the boxes.
        RunTicks(800);
        EXPECT_TRUE(host.timeouts.empty()) << c.name;
        Echo("bot", 10, 10, CBoard::kBlack);
        EXPECT_EQ(g_Game.m_Board.m_MoveCount, 0) << c.name;
    }
}

TEST_F(GameFlowTest, EchoesOutsideAGameOrOffTheBoardAreDropped)
{
    JoinAsGuest();
    Start(StartRecord("bot", "me", 0));
    Turn("bot");
    Echo("bot", 5, 5, CBoard::kBlack);
    ASSERT_EQ(g_Game.m_Board.m_MoveCount, 1);
    Turn("me");
    // A copy taken before the refused echoes; comparing the whole grid with it also catches a
    // write to the frame or to some other cell.
    CBoard before = g_Game.m_Board;
    const size_t sounds = host.sounds.size();

    // The rows cover cells on the frame or far outside, numbers that are no colour, the cell (5,
    // 5) taken above, and ids of nobody in the room. A refused echo must not use up the user's
    // turn either.
    const game::MoveRecord bad[] = {
        MoveEcho("bot", 0, 5, 1),    MoveEcho("bot", 20, 5, 1),  MoveEcho("bot", -1, 5, 1),
        MoveEcho("bot", 9999, 5, 1), MoveEcho("bot", 5, 0, 1),   MoveEcho("bot", 5, 20, 1),
        MoveEcho("bot", 6, 6, 0),    MoveEcho("bot", 6, 6, 3),   MoveEcho("bot", 6, 6, 7),
        MoveEcho("bot", 5, 5, 1),    MoveEcho("me", 5, 5, 2),    MoveEcho("ghost", 6, 6, 1),
        MoveEcho("", 6, 6, 1),
    };
    for (const game::MoveRecord& m : bad) {
        g_Game.OnMove(&m);
        EXPECT_EQ(g_Game.m_Board.m_MoveCount, 1) << m.userId << " " << m.x << "," << m.y << " colour " << m.colour;
        EXPECT_EQ(g_Game.m_Board.m_StoneList.size(), 1u);
        EXPECT_EQ(std::memcmp(g_Game.m_Board.m_Stones, before.m_Stones, sizeof before.m_Stones), 0);
        EXPECT_EQ(g_Game.m_MyTurn, 1);
    }
    EXPECT_EQ(host.sounds.size(), sounds);
    g_Game.OnMove(nullptr);

    // A late echo after the result hands out no turn and places nothing.
    Result({ResultEntry("me", 1500, 10, 6, -10)});
    Echo("bot", 6, 6, CBoard::kBlack);
    EXPECT_EQ(g_Game.m_Board.m_MoveCount, 1);
    EXPECT_EQ(g_Game.m_MyTurn, 0);
    RunTicks(800);
    EXPECT_EQ(g_Game.m_MyTurn, 0);
}

// A five that stands on the board decides the game whether or not its echo carries the win flag, and
// so does the flag: nobody has the turn, no click is taken, no time-out is reported, and the turns and
// stones the server sends meanwhile change nothing, until the result; the next game plays again.
TEST_F(GameFlowTest, AFiveOnTheBoardOrTheWinFlagEndsPlayUntilTheResult)
{
    const struct {
        const char* name;
        bool mine;  // the deciding stone is the user's (else the opponent's); its owner moves first
        bool five;  // it makes five (else it stands alone)
        int flag;
    } cases[] = {
        {"the opponent's five without its flag", false, true, 0},
        {"the own five without its flag", true, true, 0},
        {"the opponent's lone stone with the flag", false, false, 1},
        {"the own lone stone with the flag", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        JoinAsGuest();
        const char* winner = c.mine ? "me" : "bot";
        const char* loser = c.mine ? "bot" : "me";
        // Whoever places the deciding stone moves first, so that stone is black in each case.
        Start(StartRecord("bot", "me", c.mine ? 1 : 0));
        RunTicks(34);
        // The fake host does not drive g_Field, so its intro lock is opened by hand. Otherwise the
        // click below would be refused because of the intro, and the test would say nothing about
        // the decided game.
        g_Field.m_IntroCounter = CField::kIntroClickLock;
        // Builds 6 to 9 in row 10, with the loser's stones in row 12 where they block nothing; the
        // stone on (10, 10) then makes five. Without a five the loop does not run, and the flagged
        // stone stands alone on (3, 3).
        for (int i = 0; c.five && i < 4; ++i) {
            Turn(winner);
            Echo(winner, 6 + i, 10, CBoard::kBlack);
            Turn(loser);
            Echo(loser, 6 + i, 12, CBoard::kWhite);
        }
        Turn(winner);
        host.sounds.clear();
        Echo(winner, c.five ? 10 : 3, c.five ? 10 : 3, CBoard::kBlack, c.flag);
        // The flag alone ends the play but marks no five, since there are no five stones to show.
        EXPECT_EQ(g_FiveShown, c.five ? 1 : 0);
        EXPECT_EQ(host.sounds, c.mine ? std::vector<int>{} : std::vector<int>{CGame::kSoundStone});
        EXPECT_EQ(g_Game.m_MyTurn, 0);
        EXPECT_EQ(g_Game.m_OpponentTurn, 0);
        EXPECT_FALSE(host.forfeitEnabled);

        // The server goes on as if nothing had been decided, and the user clicks.
        Turn("me");
        Echo(loser, 15, 15, CBoard::kWhite);
        // The pixel is 20 + 26 * 15 + 13 = 423 both ways, which is the free cell (16, 16), so an
        // occupied cell cannot be what refuses the click.
        g_Field.OnClick(CField::kCellOrigin + CField::kCellSize * 15 + 13, CField::kCellOrigin + CField::kCellSize * 15 + 13);
        // 1000 ticks are 50 s, well past a turn, so the turn sent above must not have started a
        // clock.
        RunTicks(1000);
        EXPECT_EQ(g_Game.m_MyTurn, 0);
        EXPECT_EQ(g_Game.m_Board.Cell(15, 15), CBoard::kEmpty);
        EXPECT_TRUE(host.moves.empty());
        EXPECT_TRUE(host.timeouts.empty());
        EXPECT_FALSE(host.forfeitEnabled);
        EXPECT_EQ(host.sounds.size(), c.mine ? 0u : 1u);

        // The wins and losses are the same in both outcomes, so it is the sign of the change that
        // makes the result a win or a loss.
        Result({ResultEntry("me", 1500, 11, 5, c.mine ? 10 : -10), ResultEntry("bot", 900, 3, 5, c.mine ? -10 : 10)});
        EXPECT_EQ(host.fieldOutcome, c.mine ? game::OUTCOME_WIN : game::OUTCOME_LOSS);
        Start(StartRecord("bot", "me", 0));
        // The bot moves first in this game, so the turn has to come from this record, which shows
        // that the last game's decision is forgotten.
        Turn("me");
        EXPECT_EQ(g_Game.m_MyTurn, 1) << "the next game gives no turn";
    }
}

TEST_F(GameFlowTest, OwnEchoStopsTheClockUntilTheNextTurn)
{
    JoinAsGuest();
    Start(StartRecord("bot", "me", 1));
    Turn("me");
    // Uses up 5 s of the turn, so the full clock at the end cannot be what was left of this one.
    RunTicks(100);
    Echo("me", 10, 10, CBoard::kBlack);
    EXPECT_EQ(g_Game.m_Remaining, 0);
    EXPECT_EQ(g_Game.m_RemainingSec, 0);
    RunTicks(1000);  // 50 s without a turn: nothing is timed
    EXPECT_TRUE(host.timeouts.empty());
    Turn("me");
    RunTicks(1);
    // One tick into the new turn, 35000 - 50 = 34950 ms are left: the clock starts whole and does
    // not go on from where the echo stopped it.
    EXPECT_EQ(g_Game.m_Remaining, CGame::kTurnMs - 50);
}

TEST_F(GameFlowTest, NoTimeoutOnTheOpponentsTurnOrWithoutAGame)
{
    JoinAsGuest();
    Start(StartRecord("bot", "me", 0));
    Turn("bot");
    RunTicks(1000);
    EXPECT_TRUE(host.timeouts.empty());
    EXPECT_EQ(g_Game.m_MyTurn, 0);

    // The user's turn, but the room's playing byte is down.
    Turn("me");
    host.playing = 0;
    // No report goes out while the byte is down, but the 50 s still count against the turn: once
    // the byte is up again, the first tick reports at once.
    RunTicks(1000);
    EXPECT_TRUE(host.timeouts.empty());
    host.playing = 1;
    RunTicks(1);
    EXPECT_EQ(host.timeouts.size(), 1u);
    // A new turn starts a new clock.
    Turn("me");
    // Exactly 35 s of the new turn, so the last of the 700 ticks adds a single report to the one
    // above.
    RunTicks(700);
    EXPECT_EQ(host.timeouts.size(), 2u);
}

TEST_F(GameFlowTest, BlinkPhaseTurnsEvery400MsWhateverTheState)
{
    int changes = 0;
    int phase = g_Game.m_BlinkPhase;
    // No game is started here. At 50 ms a tick the phase turns on each eighth tick, 8 * 50 = 400
    // ms, so 64 ticks hold eight changes.
    for (int tick = 1; tick <= 64; ++tick) {
        RunTicks(1);
        if (g_Game.m_BlinkPhase != phase) {
            EXPECT_EQ(tick % 8, 0) << tick;
            phase = g_Game.m_BlinkPhase;
            ++changes;
        }
    }
    EXPECT_EQ(changes, 8);
}

// The handler reads the first two entries of a list its packet class read whole; a message whose
// count runs past its body, or that has no count, never reaches the game.
TEST_F(GameFlowTest, ResultsAreTheFirstTwoEntriesOfAWholeList)
{
    // The points differ from the starting 1500 and 900, so the points alone tell whether an entry
    // was read.
    const auto mine = ResultEntry("me", 1600, 20, 5, +10);
    const auto bots = ResultEntry("bot", 800, 3, 9, -10);
    const auto stranger = ResultEntry("ghost", 1, 1, 1, +50);
    constexpr long kEntry = sizeof(game::GameResultEntry);
    struct Case {
        const char* name;
        std::vector<BYTE> body;
        // mineRead and botsRead say whose entry was taken over. In "two of three only" the user's
        // own entry is the third and has to be passed over, though the message itself is whole.
        bool delivered, mineRead, botsRead;
    };
    const Case cases[] = {
        {"both", ResultBody(2, {mine, bots}), true, true, true},
        {"bot first", ResultBody(2, {bots, mine}), true, true, true},
        {"one of one", ResultBody(1, {mine}), true, true, false},
        {"count 1 of two", ResultBody(1, {mine, bots}), true, true, false},
        {"count 0", ResultBody(0, {mine, bots}), true, false, false},
        {"a stranger first", ResultBody(2, {stranger, bots}), true, false, true},
        {"two of three only", ResultBody(3, {stranger, bots, mine}), true, false, true},
        {"count 5, one held", ResultBody(5, {mine}), false, false, false},
        {"second entry cut", ResultBody(2, {mine, bots}, 4 + kEntry + kEntry / 2), false, false, false},
        {"first entry cut", ResultBody(2, {mine, bots}, 4 + kEntry - 1), false, false, false},
        {"negative count", ResultBody(-1, {mine, bots}), false, false, false},
        {"no room for the count", ResultBody(2, {mine}, 3), false, false, false},
        {"empty", ResultBody(0, {}, 0), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        JoinAsGuest();
        Start(StartRecord("bot", "me", 1));
        EXPECT_EQ(DeliverResult(c.body), c.delivered);
        EXPECT_EQ(g_Game.m_ResultShown, c.delivered ? 1 : 0);
        EXPECT_EQ(host.playing, c.delivered ? 0 : 1);
        // No tick has run since the start, so a refused message leaves the field in the intro,
        // with the game still playing.
        EXPECT_EQ(host.fieldState, c.delivered ? game::FIELD_RESULT : game::FIELD_INTRO);
        EXPECT_EQ(g_Players[0].m_Info.points, c.mineRead ? 1600 : 1500);
        EXPECT_EQ(g_Players[1].m_Info.points, c.botsRead ? 800 : 900);
        if (c.delivered) {
            // Without an entry of the user there is no change to go by, and the outcome falls back
            // to a draw.
            EXPECT_EQ(host.fieldOutcome, c.mineRead ? game::OUTCOME_WIN : game::OUTCOME_DRAW);
        }
    }
}

TEST_F(GameFlowTest, ASecondStartDuringTheResultResetsAtOnce)
{
    JoinAsGuest();
    Start(StartRecord("bot", "me", 1));
    RunTicks(34);
    Echo("me", 10, 10, CBoard::kBlack);
    Result({ResultEntry("me", 1510, 11, 5, +10)});
    ASSERT_TRUE(host.resetTimerRunning);
    // 40 ticks are 2 s of the timer's 5, so the new start meets a result still on show and has to
    // kill the timer and clear the board itself. Left running, the timer would fire in the middle
    // of the new game.
    RunTicks(40);
    Start(StartRecord("bot", "me", 0));
    EXPECT_FALSE(host.resetTimerRunning);
    EXPECT_EQ(g_Game.m_ResultShown, 0);
    EXPECT_EQ(g_Game.m_Board.m_MoveCount, 0);
    EXPECT_EQ(g_Game.m_Board.Cell(10, 10), CBoard::kEmpty);
    EXPECT_EQ(host.fieldState, game::FIELD_INTRO);
    EXPECT_EQ(host.fieldFade, 0);
    EXPECT_EQ(g_Game.m_Running, 1);
}

TEST_F(GameFlowTest, AReservedExitLeavesOnceTheResultIsIn)
{
    JoinAsGuest();
    Start(StartRecord("bot", "me", 1, 1, 1));
    // Set after the start and before the result, as when the user reserves his exit during the
    // game.
    host.exitReserved = true;
    Result({ResultEntry("me", 1510, 11, 5, +10)});
    int leaves = 0;
    for (const auto& e : host.log) leaves += e == "leave room";
    EXPECT_EQ(leaves, 1);
    // Leaving comes after the panels are reloaded, so the new totals are taken over first.
    EXPECT_GT(IndexOf("leave room"), IndexOf("reload panels"));
}

TEST_F(GameFlowTest, RequestsCarryTheOwnRecord)
{
    host.room = 42;
    g_Game.SendExitReservation(1);
    g_Game.SendExitReservation(0);
    ASSERT_EQ(host.exitReserves.size(), 2u);
    EXPECT_EQ(host.exitReserves[0].roomNo, 42);
    EXPECT_EQ(host.exitReserves[0].serial, 1);
    EXPECT_STREQ(host.exitReserves[0].userId, "me");
    EXPECT_EQ(host.exitReserves[0].flag, 1);
    EXPECT_EQ(host.exitReserves[1].flag, 0);

    // An id of 16 characters does not fit a request with its terminator: the field stays zero.
    game::UserInfo longId = me;
    std::memcpy(longId.userId, "abcdefghijklmnop", 16);
    g_Players[0].SetInfo(longId);
    g_Game.SendExitReservation(1);
    const char zero[game::kIdSize] = {};
    // The whole field is compared: an id that is too long is left out altogether and not sent cut
    // short.
    EXPECT_EQ(std::memcmp(host.exitReserves[2].userId, zero, sizeof zero), 0);
    g_Players[1].SetInfo(bot);
    // The start still has to recognise the user by the full 16 characters, although such an id has
    // no terminator to stop a plain string comparison. He moves first, so the 700 ticks end in his
    // own time-out.
    Start(StartRecord("abcdefghijklmnop", "bot", 0));
    ASSERT_EQ(g_Game.m_MyTurn, 1);
    RunTicks(700);
    ASSERT_EQ(host.timeouts.size(), 1u);
    EXPECT_EQ(std::memcmp(host.timeouts[0].userId, zero, sizeof zero), 0);
}

TEST_F(GameFlowTest, TurnsNameTheirPlayerOrAreIgnored)
{
    JoinAsGuest();
    Start(StartRecord("bot", "me", 1));
    const game::TurnInfo stranger = TurnRecord("ghost");
    g_Game.OnTurn(&stranger);
    EXPECT_EQ(g_Game.m_MyTurn, 1);
    const game::TurnInfo toBot = TurnRecord("bot", 1.5f, 2.5f);
    g_Game.OnTurn(&toBot);
    EXPECT_EQ(g_Game.m_MyTurn, 0);
    EXPECT_EQ(g_Game.m_OpponentTurn, 1);
    // The record names the bot, so the first time goes to slot 1 and the second to the user in
    // slot 0.
    EXPECT_EQ(g_Players[1].m_TurnFloat, 1.5f);
    EXPECT_EQ(g_Players[0].m_TurnFloat, 2.5f);
    // A null record is dropped without touching the turn given to the bot above.
    g_Game.OnTurn(nullptr);
    g_Game.OnGameStart(nullptr);
    EXPECT_EQ(g_Game.m_OpponentTurn, 1);
}

TEST_F(GameFlowTest, MusicRestartsAfterAStop)
{
    g_Game.RestartMusic();
    // The count rules out further calls. The stop has to come first, as it would silence music
    // that was already started.
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[0], "stop sounds");
    EXPECT_EQ(host.log[1], "music 1");
}

}  // namespace
