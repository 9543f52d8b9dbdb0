// The lobby's rooms as an invitation's card looks them up and joins them: the lobby's room list
// answers through this directory once it installs itself; until then, and in tests, whoever installs
// one does, and without one no room is found and no join starts.
#pragma once

#include "net/PacketRecords.h"

class ILobbyRooms {
public:
    virtual ~ILobbyRooms() = default;
    // The listed room with that number, or none.
    virtual const RoomEntry* FindRoom(int32_t number) = 0;
    // The lobby's own way into a room (its password asked when locked).
    virtual void JoinRoom(int32_t number) = 0;
};

void SetLobbyRooms(ILobbyRooms* rooms);
// Takes the directory away when it is the installed one.
void UnsetLobbyRooms(ILobbyRooms* rooms);
const RoomEntry* FindLobbyRoom(int32_t number);
void JoinLobbyRoom(int32_t number);
