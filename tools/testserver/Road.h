// The pieces of a visit that every scenario plays the same way: the servers' greetings, the game
// server's address, the login's answers for a user, the lobby's lists and the channel list. The visit
// scenarios break this road at its places; the room scenarios and the relay take it to the lobby.
#pragma once

#include <string>
#include <vector>

#include "net/Packets.h"
#include "tools/testserver/TestServer.h"

namespace road {

// Who a connection logs in as.
struct Identity {
    int32_t serial = 1;
    std::string id = "tester";
    std::string nick = "tester";
    int32_t points = 1450;
    int32_t wins = 12;
    int32_t losses = 5;
    int32_t draws = 0;
};

UserInfo InfoOf(const Identity& who);
UserEntry EntryOf(const Identity& who, int16_t place, int32_t room);
RoomEntry MakeRoom(int32_t no, const char* title, const Identity& owner, int16_t players, int8_t level = 0,
                   int8_t locked = 0, int8_t playing = 0);
// The room's change as SV_ROOM_CHANGED and SV_ROOM_REMOVED carry it.
RoomChange ChangeOf(const RoomEntry& room);

// The master's version (master) or the game server's (game) on a new connection.
void Greet(CTestServer& s, TestConnection& c, bool master, int version = PROTOCOL_VERSION);
// The master's answer to CL_GAMESERVER_REQ: this machine, on the given port.
void SendGameServer(CTestServer& s, TestConnection& c, int port);
// SV_LOGIN_INFO and SV_LOGIN_OK for the user, in the named channel.
void SendLoginAnswers(CTestServer& s, TestConnection& c, const Identity& who, const char* channelName = "자유-1",
                      int16_t group = 1, int16_t channel = 1);
// The visit's own sample lists: rooms for CL_ROOM_LIST_REQ, users for CL_USER_LIST_REQ.
void SendSampleLists(CTestServer& s, TestConnection& c, int type);
void SendChannels(CTestServer& s, TestConnection& c);

}  // namespace road
