/*
 * Dispatches client messages to handlers that work on two tables: users by connection and rooms by
 * number. A user holds a room number and seat, and a room holds connections, so a handler that
 * seats or removes someone must change both sides before it announces anything. On the game port,
 * login comes first, because other requests are dropped until the connection has a user record.
 * Play then runs from seating through ready and start to moves, and each way a game can end goes
 * through EndGame, which settles the points.
 */
#include "tools/testserver/Relay.h"

#include <memory>

#include "net/Packets.h"

namespace {

constexpr int kPointsAtStake = 25;
// Handed out in turn by login number, so a seventh login gets the first nickname again; only the
// id and serial tell such users apart.
const char* const kNicks[] = {"흑룡", "백호", "청학", "주작", "현무", "기린"};

std::string CellText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace

CRelay::User* CRelay::UserAt(int conn)
{
    auto it = m_Users.find(conn);
    return it == m_Users.end() ? nullptr : &it->second;
}

CRelay::User* CRelay::UserInSeat(const Room& room, int seat)
{
    // Out-of-range seats are legal input and give null: a user in the lobby has seat -1, and 1 -
    // seat would then ask for seat 2. Connection 0 marks a free seat and is not looked up.
    return seat >= 0 && seat < 2 && room.seats[seat] ? UserAt(room.seats[seat]) : nullptr;
}

CRelay::User* CRelay::UserById(const std::string& id)
{
    for (auto& [conn, u] : m_Users)
        if (u.who.id == id) return &u;
    return nullptr;
}

CRelay::User* CRelay::UserByNick(const std::string& nick)
{
    // Nicknames can repeat, and the map is ordered by connection, so the match with the lowest
    // connection number wins.
    for (auto& [conn, u] : m_Users)
        if (u.who.nick == nick) return &u;
    return nullptr;
}

CRelay::Room* CRelay::RoomOf(const User& u)
{
    auto it = m_Rooms.find(u.room);
    // Number 0 means the lobby. Room numbers start at 1, so the lookup above finds nothing for it.
    return u.room && it != m_Rooms.end() ? &it->second : nullptr;
}

void CRelay::SendTo(CTestServer& s, int conn, CPacket& p)
{
    // Goes through the server's current connections, so a number that is not among them sends
    // nothing.
    for (TestConnection* c : s.Connections())
        if (c->id == conn) s.Send(*c, p);
}

void CRelay::SendToRoom(CTestServer& s, const Room& room, CPacket& p)
{
    for (int conn : room.seats)
        if (conn) SendTo(s, conn, p);
}

RoomEntry CRelay::EntryOf(const Room& room) const
{
    road::Identity master;
    // If the master has no user record, the entry keeps a default identity instead of failing. The
    // player count comes from the seats, not from this lookup.
    if (auto it = m_Users.find(room.master); it != m_Users.end()) master = it->second.who;
    const int16_t players = static_cast<int16_t>((room.seats[0] != 0) + (room.seats[1] != 0));
    return road::MakeRoom(room.no, room.title.c_str(), master, players, 0, 0, room.playing ? 1 : 0);
}

// ---- Arrival

void CRelay::OnAccept(CTestServer& s, TestConnection& c) { road::Greet(s, c, !c.secondPort); }

void CRelay::OnLogin(CTestServer& s, TestConnection& c)
{
    User& u = m_Users[c.id];
    u.conn = c.id;
    // The counter only grows, so serials and ids are not reused after a user leaves: the first
    // login is player1 with serial 101, the second player2 with 102.
    const int n = ++m_Logins;
    u.who.serial = 100 + n;
    u.who.id = "player" + std::to_string(n);
    u.who.nick = kNicks[(n - 1) % (sizeof kNicks / sizeof kNicks[0])];
    u.who.points = 1000;
    u.who.wins = u.who.losses = u.who.draws = 0;
    road::SendLoginAnswers(s, c, u.who);
    s.Log("login " + u.who.id + " conn=" + std::to_string(c.id));
}

void CRelay::OnLists(CTestServer& s, TestConnection& c, int type)
{
    User* u = UserAt(c.id);
    if (!u) return;
    if (type == CL_ROOM_LIST_REQ) {
        std::vector<RoomEntry> rooms;
        for (const auto& [no, room] : m_Rooms) rooms.push_back(EntryOf(room));
        CRoomListPacket p;
        p.Build(rooms);
        s.Send(c, p);
        return;
    }
    // The list goes out on each request, but the arrival is announced only on the first. Setting
    // listed also opens this user to the broadcasts, which skip users who have not asked yet.
    SendUserList(s, c);
    const bool first = !u->listed;
    u->listed = true;
    if (first) TellUser(s, *u, true);
    // Automatic seating happens once at most: a user who comes back from a room and asks again
    // stays in the lobby.
    if (!first || !m_Options.autoRooms || u->room) {
        s.Log("lists " + u->who.id);
        return;
    }
    // The first room with a seat free takes the newcomer; without one, the newcomer opens a room.
    for (auto& [no, room] : m_Rooms)
        if (!room.playing && (!room.seats[0] || !room.seats[1]) && Seat(s, *u, room)) return;
    CreateRoom(s, *u, u->who.nick + "님의 방");
}

// ---- Rooms

CRelay::Room& CRelay::CreateRoom(CTestServer& s, User& master, const std::string& title)
{
    // The subscript creates the room under the next number, and the counter moves on afterwards,
    // so the number of a removed room is not given out again.
    Room& room = m_Rooms[m_NextRoom];
    room.no = m_NextRoom++;
    room.title = title;
    room.seats[0] = master.conn;
    room.master = master.conn;
    // Must be set before TellRoom below, which tells only users without a room. The creator hears
    // of the room through the created packet instead.
    master.room = room.no;
    master.seat = 0;
    master.ready = false;
    CRoomCreatedPacket p;
    p.Build(EntryOf(room));
    SendTo(s, master.conn, p);
    TellRoom(s, room, SV_ROOM_ADDED);
    TellUser(s, master, false);
    s.Log("room " + std::to_string(room.no) + " created by " + master.who.id);
    return room;
}

bool CRelay::Seat(CTestServer& s, User& u, Room& room)
{
    // The lowest free seat is taken, so when the user in seat 0 has left, the next to join sits
    // there, although the master may be in seat 1.
    const int seat = !room.seats[0] ? 0 : !room.seats[1] ? 1 : -1;
    if (seat < 0 || room.playing) return false;
    room.seats[seat] = u.conn;
    // Drops the invitations addressed to this user, whichever room was entered; a refusal sent
    // later finds none of them. Invitations this user sent to others stay.
    m_Invited.erase(u.conn);
    u.room = room.no;
    u.seat = seat;
    u.ready = false;
    // Built after the seat is filled, so the room's player count and the list of players already
    // include the newcomer.
    JoinRoomReply r{};
    r.detail.room = EntryOf(room);
    for (int i = 0; i < 2; ++i)
        if (User* p = UserInSeat(room, i)) r.detail.players[i] = road::InfoOf(p->who);
    CJoinRoomReplyPacket reply;
    reply.Build(r);
    SendTo(s, u.conn, reply);
    CRoomUserJoinedPacket joined;
    joined.Build(0, road::InfoOf(u.who));
    // Only the player who was there before gets this packet; the newcomer has learned of both
    // players from the reply.
    if (User* other = UserInSeat(room, 1 - seat)) SendTo(s, other->conn, joined);
    TellRoom(s, room, SV_ROOM_CHANGED);
    TellUser(s, u, false);
    s.Log(u.who.id + " joined room " + std::to_string(room.no) + " seat " + std::to_string(seat));
    return true;
}

void CRelay::OnCreateRoom(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CCreateRoomPacket p;
    // A user who already sits in a room cannot open another; the request is dropped without an
    // answer.
    if (!p.Parse(bytes, size) || u.room) return;
    const std::string title(FieldText(p.m_Room.title));
    CreateRoom(s, u, title.empty() ? u.who.nick + "님의 방" : title);
}

void CRelay::OnJoinRoom(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CJoinRoomPacket p;
    if (!p.Parse(bytes, size) || u.room) return;
    auto it = m_Rooms.find(p.m_RoomNo);
    if (it != m_Rooms.end() && Seat(s, u, it->second)) return;
    CJoinRoomFailPacket fail;
    // 1 means there is no such room; 2 means Seat refused because the room is full or a game is
    // running.
    fail.Build(it == m_Rooms.end() ? 1 : 2);
    SendTo(s, u.conn, fail);
    s.Log(u.who.id + " refused room " + std::to_string(p.m_RoomNo));
}

// Serves both a request to leave (answer is true) and a closed connection (answer is false), which
// gets neither the confirmation nor a change of place, since OnClosed announces the departure
// itself.
void CRelay::OnLeaveRoom(CTestServer& s, User& u, bool answer)
{
    Room* room = RoomOf(u);
    if (!room) return;
    // Comes before the seat is cleared: EndGame finds the players through their seats, so the
    // leaver still takes the loss and both get the result.
    if (room->playing) EndGame(s, *room, u.seat, u.who.id + " left");
    room->seats[u.seat] = 0;
    if (answer) {
        CLeaveRoomOkPacket ok;
        ok.Build();
        SendTo(s, u.conn, ok);
    }
    s.Log(u.who.id + " left room " + std::to_string(room->no));
    // Read while u.seat is still valid; the lines below reset it to -1.
    User* other = UserInSeat(*room, 1 - u.seat);
    const int32_t no = room->no;
    u.room = 0;
    u.seat = -1;
    u.ready = false;
    if (answer) TellUser(s, u, false);
    if (!other) {
        // The lobbies are told first because TellRoom reads the room that the erase destroys. The
        // pointer is dead after that, hence the return.
        TellRoom(s, *room, SV_ROOM_REMOVED);
        m_Rooms.erase(no);
        return;
    }
    TellRoom(s, *room, SV_ROOM_CHANGED);
    CRoomUserLeftPacket left;
    left.Build(0, 0, u.who.id);
    SendTo(s, other->conn, left);
    if (room->master == u.conn) {
        // The remaining player becomes master without changing seats, so code must not assume that
        // the master sits in seat 0.
        room->master = other->conn;
        CRoomMasterPacket master;
        master.Build(0, other->who.serial, other->who.id);
        SendTo(s, other->conn, master);
    }
}

// ---- The game

void CRelay::OnReady(CTestServer& s, User& u)
{
    Room* room = RoomOf(u);
    // Only the guest reports ready; the master's counterpart is the start request. The flag stays
    // set until a game starts or the user changes rooms.
    if (!room || room->playing || room->master == u.conn) return;
    u.ready = true;
    CReadyPacket p;
    p.Build(u.who.id);
    SendToRoom(s, *room, p);
    s.Log(u.who.id + " ready");
}

void CRelay::OnStart(CTestServer& s, User& u)
{
    Room* room = RoomOf(u);
    if (!room || room->playing || room->master != u.conn) return;
    // The guest is whoever sits opposite the master, in either seat. This check also guarantees
    // StartGame two seated players.
    User* guest = UserInSeat(*room, 1 - u.seat);
    if (!guest || !guest->ready) {
        s.Log(u.who.id + " start refused");
        return;
    }
    StartGame(s, *room);
}

void CRelay::StartGame(CTestServer& s, Room& room)
{
    room.playing = true;
    room.board.Clear();
    room.timeouts = 0;
    // The first move alternates between games: seat 0 opens the room's first game and firstNext
    // becomes 1, so seat 1 opens the second.
    room.toMove = room.firstSeat = room.firstNext;
    room.firstNext = 1 - room.firstNext;
    GameStartInfo info{};
    for (int seat = 0; seat < 2; ++seat) {
        User* p = UserInSeat(room, seat);
        if (!p) continue;
        CopyTextTrunc(info.userId[seat], p->who.id);
        info.seats[seat].inGame = 1;
        info.seats[seat].leaveLocked = 1;
        // Readiness is used up by the start, so the guest must report ready again before the next
        // game.
        p->ready = false;
    }
    info.firstSeat = room.toMove;
    CGameStartPacket start;
    start.Build(info);
    SendToRoom(s, room, start);
    TurnInfo t{};
    // Dereferenced without a test because OnStart has made sure that both seats are taken; any new
    // caller must do the same.
    CopyTextTrunc(t.userId, UserInSeat(room, room.toMove)->who.id);
    t.mine = t.other = 35.0f;
    CTurnPacket turn;
    turn.Build(t);
    SendToRoom(s, room, turn);
    s.Log("game started in room " + std::to_string(room.no) + ", first " + std::string(info.userId[room.toMove]));
}

void CRelay::OnMove(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CMovePacket p;
    Room* room = RoomOf(u);
    if (!p.Parse(bytes, size) || !room || !room->playing) return;
    const MoveRecord& m = p.m_Move;
    // The first mover plays black.
    const int colour = u.seat == room->firstSeat ? CBoard::kBlack : CBoard::kWhite;
    // The colour the client claims must also match its seat. In a room's second game seat 1 moves
    // first, so a move from seat 1 must say black and one from seat 0 white.
    if (u.seat != room->toMove || m.colour != colour) {
        s.Log(u.who.id + " move " + CellText(m.x, m.y) + " out of turn");
        return;
    }
    // The server's board decides the outcome; the client's own win claim is only compared with it
    // for the log.
    const CServerBoard::Verdict v = room->board.Place(m.x, m.y, colour);
    const bool five = v == CServerBoard::FIVE;
    s.Log(u.who.id + " move " + CellText(m.x, m.y) + " " + CServerBoard::Name(v) +
          (five != (m.win != 0) ? " claim-differs" : ""));
    TurnInfo t{};
    t.mine = t.other = 35.0f;
    if (v != CServerBoard::PLACED && !five) {
        // Not taken: the same player moves again.
        CopyTextTrunc(t.userId, u.who.id);
        CTurnPacket again;
        again.Build(t);
        SendTo(s, u.conn, again);
        return;
    }
    CMovePacket echo;
    // Goes to the mover as well as the opponent, with the win flag taken from the server's
    // verdict.
    echo.Build(u.who.id, five ? 1 : 0, m.x, m.y, colour);
    SendToRoom(s, *room, echo);
    if (five) {
        // The loser is the seat opposite the one that made the five. The turn is not passed on,
        // since StartGame sets it afresh.
        EndGame(s, *room, 1 - u.seat, u.who.id + "'s five");
        return;
    }
    room->toMove = 1 - room->toMove;
    if (User* next = UserInSeat(*room, room->toMove)) CopyTextTrunc(t.userId, next->who.id);
    CTurnPacket turn;
    turn.Build(t);
    SendToRoom(s, *room, turn);
}

void CRelay::OnTimeout(CTestServer& s, User& u)
{
    Room* room = RoomOf(u);
    if (!room) return;
    // Only the player to move can run out of time, so a report that arrives after the turn has
    // passed changes nothing.
    if (!room->playing || u.seat != room->toMove) {
        s.Log(u.who.id + " timeout ignored");
        return;
    }
    EndGame(s, *room, u.seat, u.who.id + "'s time ran out");
}

void CRelay::OnForfeit(CTestServer& s, User& u)
{
    Room* room = RoomOf(u);
    // Unlike a timeout, giving up counts in either player's turn.
    if (room && room->playing) EndGame(s, *room, u.seat, u.who.id + " gave up");
}

void CRelay::EndGame(CTestServer& s, Room& room, int loser, const std::string& why)
{
    room.playing = false;
    std::vector<GameResultEntry> results;
    for (int seat = 0; seat < 2; ++seat) {
        User* p = UserInSeat(room, seat);
        if (!p) continue;
        // With loser 1, two players at 1000 points end at 1025 and 975. With -1 the change is 0
        // for both, and the sign tests below then count a draw for each.
        const int change = loser < 0 ? 0 : seat == loser ? -kPointsAtStake : kPointsAtStake;
        road::Identity& who = p->who;
        who.points += change;
        who.wins += change > 0;
        who.losses += change < 0;
        who.draws += change == 0;
        GameResultEntry e{};
        CopyTextTrunc(e.userId, who.id);
        e.points = who.points;
        e.wins = who.wins;
        e.losses = who.losses;
        e.change = change;
        results.push_back(e);
    }
    CGameResultPacket p;
    p.Build(results);
    SendToRoom(s, room, p);
    s.Log("result room " + std::to_string(room.no) + ": " + why);
}

void CRelay::OnExitReserve(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CExitReservePacket p;
    Room* room = RoomOf(u);
    if (!p.Parse(bytes, size) || !room) return;
    CExitReservePacket echo;
    // The reservation is not stored here; it is passed to both players, under the sender's serial
    // and id from the server's own record.
    echo.Build(room->no, u.who.serial, u.who.id, p.m_Reservation.flag);
    SendToRoom(s, *room, echo);
    s.Log(u.who.id + " exit-reserve flag=" + std::to_string(p.m_Reservation.flag));
}

void CRelay::OnRoomChat(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CRoomChatPacket p;
    Room* room = RoomOf(u);
    if (!p.Parse(bytes, size) || !room) return;
    // Cuts the text at its first NUL; without one, find returns npos and the whole text is kept.
    const std::string text(p.m_Text.substr(0, p.m_Text.find('\0')));
    CRoomChatPacket relay;
    relay.Build(room->no, u.who.serial, u.who.id, 0, text);
    SendToRoom(s, *room, relay);
    s.Log(u.who.id + " chat " + text);
}

// ---- Dispatch

void CRelay::OnMessage(CTestServer& s, TestConnection& c, int type, BYTE* bytes, int size)
{
    // The first port answers a single request, the one for the game server's address; anything
    // else there is ignored.
    if (!c.secondPort) {
        if (type == CL_GAMESERVER_REQ) road::SendGameServer(s, c, s.SecondPort());
        return;
    }
    if (type == CL_LOGIN) return OnLogin(s, c);
    User* u = UserAt(c.id);
    if (!u) return;
    switch (type) {
    case CL_ROOM_LIST_REQ:
    case CL_USER_LIST_REQ: OnLists(s, c, type); break;
    case CL_CHANNEL_LIST_REQ: road::SendChannels(s, c); break;
    case CL_CREATE_ROOM: OnCreateRoom(s, *u, bytes, size); break;
    case CL_JOIN_ROOM: OnJoinRoom(s, *u, bytes, size); break;
    case CL_READY: OnReady(s, *u); break;
    case CL_START: OnStart(s, *u); break;
    case CL_MOVE: OnMove(s, *u, bytes, size); break;
    case CL_TIMEOUT: OnTimeout(s, *u); break;
    case CL_FORFEIT: OnForfeit(s, *u); break;
    case CL_EXIT_RESERVE: OnExitReserve(s, *u, bytes, size); break;
    case CL_ROOM_CHAT: OnRoomChat(s, *u, bytes, size); break;
    case CL_LEAVE_ROOM: OnLeaveRoom(s, *u, true); break;
    case CL_LOBBY_CHAT: OnLobbyChat(s, *u, bytes, size); break;
    case CL_WHISPER: OnWhisper(s, *u, bytes, size); break;
    case CL_NO_WHISPER: OnNoWhisper(s, *u, bytes, size); break;
    case CL_INVITE_WINDOW: OnInviteWindow(s, *u, bytes, size); break;
    case CL_INVITE: OnInvite(s, *u, bytes, size); break;
    case CL_INVITE_REFUSE: OnInviteRefuse(s, *u, bytes, size); break;
    case CL_PROFILE_REQ: OnProfile(s, *u, bytes, size); break;
    case CL_REPORT_USER: OnReport(s, *u, bytes, size); break;
    case CL_LOGOUT:
        // The user record stays in place here; OnClosed is what frees the seat and removes it.
        s.Log("logout " + u->who.id);
        s.CloseAfterFlush(c);
        break;
    default: break;
    }
}

void CRelay::OnClosed(CTestServer& s, TestConnection& c)
{
    User* u = UserAt(c.id);
    if (!u) return;
    // The order matters: leaving the room and announcing the departure both need the user record,
    // so it is erased last, after the invitations this connection sent or received.
    OnLeaveRoom(s, *u, false);
    TellUserGone(s, *u);
    for (auto it = m_Invited.begin(); it != m_Invited.end();)
        it = it->first == c.id || it->second == c.id ? m_Invited.erase(it) : std::next(it);
    m_Users.erase(c.id);
}

namespace {

Scenario RelayScenario(const char* name, const char* description, CRelay::Options options)
{
    // The three callbacks share ownership of one relay, so it lives as long as any of them, and
    // copies of the scenario work on the same users and rooms.
    auto relay = std::make_shared<CRelay>(options);
    Scenario sc;
    sc.name = name;
    sc.description = description;
    sc.secondPort = true;
    sc.onAccept = [relay](CTestServer& s, TestConnection& c) { relay->OnAccept(s, c); };
    sc.onMessage = [relay](CTestServer& s, TestConnection& c, int type, BYTE* b, int n) { relay->OnMessage(s, c, type, b, n); };
    sc.onClosed = [relay](CTestServer& s, TestConnection& c) { relay->OnClosed(s, c); };
    return sc;
}

}  // namespace

void AddRelayScenarios(std::vector<Scenario>& v)
{
    v.push_back(RelayScenario("relay",
                              "one game server for several clients: each login is a new player; the first in the "
                              "lobby opens a room, the next joins it; moves, readiness, reservations and chat are "
                              "passed on",
                              CRelay::Options{}));
    v.push_back(RelayScenario("relay-lobby",
                              "the relay whose players stay in the lobby until they open or join a room: lobby "
                              "chat, whispers (refused for a user who refuses them), invitations and their "
                              "refusals, profiles and abuse reports pass between them",
                              CRelay::LobbyOnly()));
}
