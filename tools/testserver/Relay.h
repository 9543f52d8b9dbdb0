// The relay: one game server for several real clients on this machine. Its master names its game
// server on a port of its own; there each client logs in as a user of the relay's (player1, player2,
// ... in the order they come), finds the relay's rooms and users in the lobby's lists, and is seated in
// a room: by its own CL_CREATE_ROOM or CL_JOIN_ROOM, or, with automatic rooms, as the answer to its
// lobby's first request for the lists (the first comer opens a room, the next joins it). In a room the
// relay passes readiness, moves, reservations and chat between the players, keeps the board and the
// turn, decides each move and the five with the game's own rules, and sends the result.
//
// Between the players it also passes what they do with each other: the lobby's chat, whispers (refused
// for a user who refuses them), invitations from a seated player to a lobby user and their refusals,
// profiles, and abuse reports, which it only writes into its log. Every user's arrival, change of place
// and departure, and every room's opening, change and end, is told to the others' lobbies.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/testserver/Road.h"
#include "tools/testserver/ServerBoard.h"
#include "tools/testserver/TestServer.h"

class CRelay {
public:
    struct Options {
        bool autoRooms = true;  // seat each user in a room when its lobby first asks for the lists
    };
    // The lobby-only relay: users stay in the lobby until they open or join a room themselves.
    static Options LobbyOnly() { return Options{false}; }

    explicit CRelay(Options options) : m_Options(options) {}

    void OnAccept(CTestServer& s, TestConnection& c);
    void OnMessage(CTestServer& s, TestConnection& c, int type, BYTE* bytes, int size);
    void OnClosed(CTestServer& s, TestConnection& c);

private:
    struct User {
        int conn = 0;
        road::Identity who;
        bool listed = false;  // its lobby asked for the lists once
        int32_t room = 0;     // 0 in the lobby
        int seat = -1;
        bool ready = false;
        bool noWhisper = false;
    };
    struct Room {
        int32_t no = 0;
        std::string title;
        int seats[2] = {0, 0};  // the users' connections by server seat, 0 for a free seat
        int master = 0;         // the master's connection
        bool playing = false;
        int toMove = 0;         // the seat to move
        int firstSeat = 0;      // the seat that moved first in this game: it plays black
        int firstNext = 0;      // the seat that moves first in the next game
        int timeouts = 0;
        CServerBoard board;
    };

    // Requests.
    void OnLogin(CTestServer& s, TestConnection& c);
    void OnLists(CTestServer& s, TestConnection& c, int type);
    void OnCreateRoom(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnJoinRoom(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnReady(CTestServer& s, User& u);
    void OnStart(CTestServer& s, User& u);
    void OnMove(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnTimeout(CTestServer& s, User& u);
    void OnForfeit(CTestServer& s, User& u);
    void OnExitReserve(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnRoomChat(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnLeaveRoom(CTestServer& s, User& u, bool answer);
    // Between players (RelaySocial.cpp).
    void OnLobbyChat(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnWhisper(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnNoWhisper(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnInviteWindow(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnInvite(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnInviteRefuse(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnProfile(CTestServer& s, User& u, BYTE* bytes, int size);
    void OnReport(CTestServer& s, User& u, BYTE* bytes, int size);

    // What the other lobbies are told: a user's arrival (or change of place) and departure, a room's
    // opening, change and end.
    void TellUser(CTestServer& s, const User& u, bool arrived);
    void TellUserGone(CTestServer& s, const User& u);
    void TellRoom(CTestServer& s, const Room& room, int type);
    void SendUserList(CTestServer& s, TestConnection& c);

    // Rooms and games.
    Room& CreateRoom(CTestServer& s, User& master, const std::string& title);
    bool Seat(CTestServer& s, User& u, Room& room);
    void StartGame(CTestServer& s, Room& room);
    // The game's end: the seat that lost (-1 for a draw).
    void EndGame(CTestServer& s, Room& room, int loser, const std::string& why);
    RoomEntry EntryOf(const Room& room) const;

    User* UserAt(int conn);
    User* UserById(const std::string& id);
    User* UserByNick(const std::string& nick);
    User* UserInSeat(const Room& room, int seat);
    Room* RoomOf(const User& u);
    void SendTo(CTestServer& s, int conn, CPacket& p);
    void SendToRoom(CTestServer& s, const Room& room, CPacket& p);

    Options m_Options;
    std::map<int, User> m_Users;  // by connection, game connections only
    std::map<int32_t, Room> m_Rooms;
    // The invitations not yet answered: the invitee's connection to its inviters' connections.
    std::multimap<int, int> m_Invited;
    int m_Logins = 0;
    int32_t m_NextRoom = 1;
};
