// The room scenarios: the road of a visit to the lobby, where the server seats the client in a room as
// the answer to the lobby's first request for its lists (as the guest of the opponent "rival", or as the
// master of a new room the opponent then joins), and one game of a plan (RoomPlans.h) against that
// scripted opponent, the server the judge of every move. When the client leaves, its lobby's next
// requests get the lists.
#include <memory>
#include <string>

#include "net/Packets.h"
#include "tools/testserver/Road.h"
#include "tools/testserver/RoomPlans.h"
#include "tools/testserver/ServerBoard.h"
#include "tools/testserver/TestServer.h"

namespace {

using plans::Ending;
using plans::Entry;
using plans::GamePlan;

constexpr int32_t kRoom = 7;
constexpr int kPointsAtStake = 25;
constexpr int kTimeoutsUnanswered = 4;
// How long the opponent holds the turn a time-out gave it before the time-out is judged a loss.
constexpr int kOpponentsTurnMs = 4000;
// How often a server that never moves the game on says something else.
constexpr int kTalkEveryMs = 7000;

road::Identity Bot()
{
    road::Identity bot;
    bot.serial = 2;
    bot.id = plans::kBotId;
    bot.nick = plans::kBotNick;
    bot.points = 1320;
    bot.wins = 20;
    bot.losses = 18;
    return bot;
}

// One game of one client against the opponent.
struct RoomGame {
    bool entered = false;
    bool playing = false;
    bool over = false;
    int botMoves = 0;     // of the plan's, made so far
    int clientMoves = 0;
    int clientColour = 0;
    int timeouts = 0;
    bool opponentsTurn = false;  // the turn a time-out passed on
    bool silent = false;         // the server says nothing more
    bool idle = false;           // the server moves the game on no more, but goes on talking
    int64_t movedAt = 0;         // when the game last moved on (its start or a turn)
    int talks = 0;
    bool leaveUnanswered = false;  // the client's first leave went unanswered
    bool seatedAgain = false;
    CServerBoard board;
    road::Identity client;
};

// From now on the server answers nothing in this game.
void FallSilent(CTestServer& s, RoomGame& g, const char* when)
{
    g.silent = true;
    s.Log(std::string("silent ") + when);
}

RoomGame& StateOf(TestConnection& c)
{
    if (!c.state) c.state = std::make_shared<RoomGame>();
    return *static_cast<RoomGame*>(c.state.get());
}

std::string CellText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

void SendTurn(CTestServer& s, TestConnection& c, const std::string& id)
{
    StateOf(c).movedAt = CTestServer::NowMs();
    TurnInfo t{};
    CopyTextTrunc(t.userId, id);
    t.mine = t.other = 35.0f;
    CTurnPacket p;
    p.Build(t);
    s.Send(c, p);
}

void SendEcho(CTestServer& s, TestConnection& c, const std::string& id, int x, int y, int colour, int win)
{
    CMovePacket p;
    p.Build(id, win, x, y, colour);
    s.Send(c, p);
}

// The result for both players: change is the client's (the opponent gets its opposite).
void SendResult(CTestServer& s, TestConnection& c, RoomGame& g, int change, const char* why)
{
    g.playing = false;
    g.over = true;
    const road::Identity bot = Bot();
    GameResultEntry me{}, rival{};
    CopyTextTrunc(me.userId, g.client.id);
    me.points = g.client.points + change;
    me.wins = g.client.wins + (change > 0);
    me.losses = g.client.losses + (change < 0);
    me.change = change;
    CopyTextTrunc(rival.userId, bot.id);
    rival.points = bot.points - change;
    rival.wins = bot.wins + (change < 0);
    rival.losses = bot.losses + (change > 0);
    rival.change = -change;
    CGameResultPacket p;
    p.Build({me, rival});
    s.Send(c, p);
    s.Log(std::string("result ") + (change > 0 ? "win" : change < 0 ? "loss" : "draw") + " (" + why + ")");
}

// The opponent's next move of the plan, its turn around it; false when the plan has none left.
bool BotMove(CTestServer& s, TestConnection& c, const GamePlan& plan, RoomGame& g)
{
    if (g.botMoves >= static_cast<int>(plan.bot.size())) return false;
    const plans::Cell m = plan.bot[static_cast<size_t>(g.botMoves++)];
    const int colour = 3 - g.clientColour;
    const CServerBoard::Verdict v = g.board.Place(m.x, m.y, colour);
    SendTurn(s, c, plans::kBotId);
    SendEcho(s, c, plans::kBotId, m.x, m.y, colour, v == CServerBoard::FIVE);
    s.Log("bot-move " + CellText(m.x, m.y) + " " + CServerBoard::Name(v));
    if (v == CServerBoard::FIVE) {
        SendResult(s, c, g, -kPointsAtStake, "the opponent's five");
        return true;
    }
    SendTurn(s, c, g.client.id);
    return true;
}

void SendRoomChat(CTestServer& s, TestConnection& c, const std::string& id, const std::string& text)
{
    CRoomChatPacket p;
    p.Build(kRoom, 0, id, 0, text);
    s.Send(c, p);
}

// One message of anything but the game, then the next a while later, for as long as the client stays.
void Talk(CTestServer& s, TestConnection& c)
{
    RoomGame& g = StateOf(c);
    const int k = g.talks++;
    switch (k % 4) {
    case 0: {
        road::Identity guest;
        guest.serial = 40 + k;
        guest.id = "guest" + std::to_string(k);
        guest.nick = "손님" + std::to_string(k);
        CUserAddedPacket p;
        p.Build(road::EntryOf(guest, 1, 0));
        s.Send(c, p);
        s.Log("talk: a user arrives in the lobby");
        break;
    }
    case 1:
        SendRoomChat(s, c, plans::kBotId, "잠깐만요, 생각 중이에요");
        s.Log("talk: the opponent's chat");
        break;
    case 2: {
        CNoticePacket p;
        p.Build(0, "서버 점검 안내");
        s.Send(c, p);
        s.Log("talk: a notice");
        break;
    }
    default: {
        CPacket p;
        const BYTE body[4] = {1, 2, 3, 4};
        if (p.Init(4999) && p.Append(body, sizeof body)) s.Send(c, p);
        s.Log("talk: a type the client does not know");
        break;
    }
    }
    s.After(c, kTalkEveryMs, [](CTestServer& server, TestConnection& conn) { Talk(server, conn); });
}

void EnterRoom(CTestServer& s, TestConnection& c, const GamePlan& plan, RoomGame& g)
{
    g.entered = true;
    const road::Identity bot = Bot();
    if (plan.entry == Entry::Master) {
        CRoomCreatedPacket created;
        created.Build(road::MakeRoom(kRoom, "한 판 두실 분", g.client, 1));
        s.Send(c, created);
        CRoomUserJoinedPacket joined;
        joined.Build(0, road::InfoOf(bot));
        s.Send(c, joined);
        CReadyPacket ready;
        ready.Build(bot.id);
        s.Send(c, ready);
        s.Log("room created, the opponent joined and is ready");
    } else {
        JoinRoomReply r{};
        r.detail.room = road::MakeRoom(kRoom, "한 판 두실 분", bot, 2);
        r.detail.players[0] = road::InfoOf(bot);
        r.detail.players[1] = road::InfoOf(g.client);
        r.seats[0].inGame = 1;
        CJoinRoomReplyPacket p;
        p.Build(r);
        s.Send(c, p);
        s.Log("room joined as guest");
    }
    for (const char* line : plan.chat) SendRoomChat(s, c, bot.id, line);
    // Where the opponent talks, a friend in the lobby whispers to the client too.
    if (!plan.chat.empty()) {
        CWhisperPacket w;
        w.BuildRelay("friend", "친구", 0, g.client.nick, "방에 계시네요, 끝나면 한 판 해요");
        s.Send(c, w);
    }
}

// The server's own word on the room: the client is out of it, whatever game runs there.
void CloseRoom(CTestServer& s, TestConnection& c, RoomGame& g, const char* why)
{
    CLeaveRoomOkPacket ok;
    ok.Build();
    s.Send(c, ok);
    g.playing = false;
    s.Log(std::string("room closed by the server ") + why);
}

void StartGame(CTestServer& s, TestConnection& c, const GamePlan& plan, RoomGame& g)
{
    // Server seats: the master 0, the guest 1.
    const int clientSeat = plan.entry == Entry::Master ? 0 : 1;
    GameStartInfo info{};
    CopyTextTrunc(info.userId[clientSeat], g.client.id);
    CopyTextTrunc(info.userId[1 - clientSeat], plans::kBotId);
    info.seats[clientSeat].inGame = 1;
    info.seats[clientSeat].leaveLocked = plan.exitLocked ? 1 : 0;
    info.seats[1 - clientSeat].inGame = 1;
    info.firstSeat = plan.clientFirst ? clientSeat : 1 - clientSeat;
    CGameStartPacket p;
    p.Build(info);
    s.Send(c, p);
    g.playing = true;
    g.over = false;
    g.botMoves = g.clientMoves = g.timeouts = 0;
    g.opponentsTurn = false;
    g.board.Clear();
    g.clientColour = plan.clientFirst ? CBoard::kBlack : CBoard::kWhite;
    s.Log(std::string("game started, first ") + (plan.clientFirst ? "client" : "opponent"));
    if (plan.clientFirst) {
        SendTurn(s, c, g.client.id);
        if (plan.ending == Ending::SilentOnOwnTurn) FallSilent(s, g, "on the client's turn");
    } else if (plan.ending == Ending::SilentOnOpponentsTurn) {
        SendTurn(s, c, plans::kBotId);
        FallSilent(s, g, "on the opponent's turn");
    } else if (plan.ending == Ending::TalkOnOpponentsTurn) {
        SendTurn(s, c, plans::kBotId);
        g.idle = true;
        s.Log("idle on the opponent's turn");
        s.After(c, kTalkEveryMs, [](CTestServer& server, TestConnection& conn) { Talk(server, conn); });
    } else {
        BotMove(s, c, plan, g);
    }
}

void OnClientMove(CTestServer& s, TestConnection& c, const GamePlan& plan, RoomGame& g, BYTE* bytes, int size)
{
    CMovePacket p;
    if (!p.Parse(bytes, size) || !g.playing) return;
    const MoveRecord& m = p.m_Move;
    const CServerBoard::Verdict v = g.board.Place(m.x, m.y, m.colour);
    const bool five = v == CServerBoard::FIVE;
    s.Log("move " + CellText(m.x, m.y) + " colour=" + std::to_string(m.colour) + " win=" + std::to_string(m.win) + " " +
          CServerBoard::Name(v) + (five != (m.win != 0) ? " claim-differs" : ""));
    if (v != CServerBoard::PLACED && !five) return;
    ++g.clientMoves;
    if (plan.ending == Ending::SilentAfterOwnMove) {
        FallSilent(s, g, "after the client's move");
        return;
    }
    SendEcho(s, c, g.client.id, m.x, m.y, m.colour, five);
    if (five && plan.ending == Ending::SilentAfterOwnFive) {
        FallSilent(s, g, "after the client's five");
        return;
    }
    if (five) {
        SendResult(s, c, g, kPointsAtStake, "the client's five");
        return;
    }
    if (plan.ending == Ending::Draw && g.clientMoves >= static_cast<int>(plan.client.size())) {
        SendResult(s, c, g, 0, "called a draw");
        return;
    }
    if (plan.ending == Ending::ServerClosesRoom && g.clientMoves >= static_cast<int>(plan.client.size())) {
        CloseRoom(s, c, g, "during the game");
        return;
    }
    BotMove(s, c, plan, g);
}

void OnRoomMessage(const GamePlan& plan, CTestServer& s, TestConnection& c, int type, BYTE* bytes, int size)
{
    RoomGame& g = StateOf(c);
    if (g.silent) {
        s.Log("unanswered type=" + std::to_string(type));
        return;
    }
    switch (type) {
    case CL_LOGIN:
        road::SendLoginAnswers(s, c, g.client);
        break;
    case CL_ROOM_LIST_REQ: road::SendSampleLists(s, c, type); break;
    case CL_USER_LIST_REQ:
        road::SendSampleLists(s, c, type);
        if (!g.entered) {
            EnterRoom(s, c, plan, g);
        } else if (g.leaveUnanswered && !g.seatedAgain) {
            // Seated again, and only then the answer of the leave the client gave up: it is that
            // leave's, and must not take the client out of the room it is in now.
            g.seatedAgain = true;
            EnterRoom(s, c, plan, g);
            CLeaveRoomOkPacket late;
            late.Build();
            s.Send(c, late);
            s.Log("the late answer of the leave given up");
            SendRoomChat(s, c, plans::kBotId, "다시 오셨네요");
        } else {
            s.Log("lists again");
        }
        break;
    case CL_READY: {
        CReadyPacket p;
        if (!p.Parse(bytes, size)) return;
        if (plan.ending == Ending::Expel) {
            CRoomExpelPacket expel;
            expel.Build();
            s.Send(c, expel);
            s.Log("expelled");
            return;
        }
        CReadyPacket echo;
        echo.Build(g.client.id);
        s.Send(c, echo);
        // The opponent is the master: it starts as soon as the client is ready.
        if (plan.entry == Entry::Guest && plan.ending != Ending::Leave) StartGame(s, c, plan, g);
        break;
    }
    case CL_START: {
        CStartPacket p;
        if (!p.Parse(bytes, size)) return;
        s.Log("start asked room=" + std::to_string(p.m_RoomNo) + " seat=" + std::to_string(p.m_Seat));
        if (plan.entry == Entry::Master && !g.playing) StartGame(s, c, plan, g);
        break;
    }
    case CL_MOVE: OnClientMove(s, c, plan, g, bytes, size); break;
    case CL_TIMEOUT:
        // A slow judge: the first reports of a turn's end go unanswered; the next passes the turn to the
        // opponent, and a while later the time-out is judged the game's loss.
        ++g.timeouts;
        s.Log("timeout " + std::to_string(g.timeouts) +
              (!g.playing ? " after the game" : g.opponentsTurn ? " on the opponent's turn" : ""));
        if (g.playing && !g.opponentsTurn && g.timeouts > kTimeoutsUnanswered) {
            g.opponentsTurn = true;
            SendTurn(s, c, plans::kBotId);
            s.Log("turn to the opponent");
            s.After(c, kOpponentsTurnMs, [](CTestServer& server, TestConnection& conn) {
                RoomGame& game = StateOf(conn);
                if (game.playing) SendResult(server, conn, game, -kPointsAtStake, "the client's time ran out");
            });
        }
        break;
    case CL_FORFEIT:
        s.Log(std::string("forfeit") + (g.playing ? "" : " after the game"));
        if (g.playing) SendResult(s, c, g, -kPointsAtStake, "the client gave up");
        break;
    case CL_EXIT_RESERVE: {
        CExitReservePacket p;
        if (!p.Parse(bytes, size)) return;
        s.Log("exit-reserve flag=" + std::to_string(p.m_Reservation.flag));
        CExitReservePacket echo;
        echo.Build(kRoom, p.m_Reservation.serial, g.client.id, p.m_Reservation.flag);
        s.Send(c, echo);
        break;
    }
    case CL_ROOM_CHAT: {
        CRoomChatPacket p;
        if (!p.Parse(bytes, size)) return;
        const std::string text(p.m_Text.substr(0, p.m_Text.find('\0')));
        s.Log("chat " + text);
        SendRoomChat(s, c, g.client.id, text);
        break;
    }
    case CL_LEAVE_ROOM: {
        CLeaveRoomPacket p;
        if (!p.Parse(bytes, size)) return;
        s.Log("leave room=" + std::to_string(p.m_RoomNo) + (g.playing ? " during the game" : ""));
        if (plan.ending == Ending::ServerClosesRoom && !g.leaveUnanswered) {
            g.leaveUnanswered = true;
            s.Log("leave unanswered");
            return;
        }
        CLeaveRoomOkPacket ok;
        ok.Build();
        s.Send(c, ok);
        g.playing = false;
        break;
    }
    case CL_LOGOUT:
        s.Log("logout");
        s.CloseAfterFlush(c);
        break;
    default: break;
    }
}

Scenario RoomScenario(const GamePlan& plan)
{
    Scenario sc;
    sc.name = plan.name;
    sc.description = plan.description;
    sc.onAccept = [](CTestServer& s, TestConnection& c) { road::Greet(s, c, c.accepted == 1); };
    sc.onMessage = [&plan](CTestServer& s, TestConnection& c, int type, BYTE* b, int n) {
        if (c.accepted == 1) {
            if (type == CL_GAMESERVER_REQ) road::SendGameServer(s, c, s.Port());
            return;
        }
        OnRoomMessage(plan, s, c, type, b, n);
    };
    sc.onClosed = [](CTestServer& s, TestConnection& c) {
        if (c.accepted == 1 || !c.state) return;
        const RoomGame& g = StateOf(c);
        if (g.silent) s.Log("closed after " + std::to_string(CTestServer::NowMs() - c.lastSentAt) + " ms of silence");
        if (g.idle)
            s.Log("closed after " + std::to_string(CTestServer::NowMs() - g.movedAt) + " ms of a game that did not move, " +
                  std::to_string(CTestServer::NowMs() - c.lastSentAt) + " ms after the last message");
    };
    return sc;
}

}  // namespace

void AddRoomScenarios(std::vector<Scenario>& v)
{
    for (const GamePlan& plan : plans::GamePlans()) v.push_back(RoomScenario(plan));
}
