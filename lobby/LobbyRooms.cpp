/*
 * Forwards room lookups and joins to one borrowed directory pointer; while it is null, lookups
 * give null and joins do nothing.
 */
#include "lobby/LobbyRooms.h"

namespace {
ILobbyRooms* g_Rooms = nullptr;
}

void SetLobbyRooms(ILobbyRooms* rooms) { g_Rooms = rooms; }

void UnsetLobbyRooms(ILobbyRooms* rooms)
{
    if (g_Rooms == rooms) g_Rooms = nullptr;
}

const RoomEntry* FindLobbyRoom(int32_t number) { return g_Rooms ? g_Rooms->FindRoom(number) : nullptr; }

void JoinLobbyRoom(int32_t number)
{
    if (g_Rooms) g_Rooms->JoinRoom(number);
}
