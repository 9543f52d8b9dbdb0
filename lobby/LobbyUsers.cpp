/*
 * Forwards nickname lookups to one borrowed directory; no directory, a null nickname or an unknown
 * one ends as null, or as -1 for the serial.
 */
#include "lobby/LobbyUsers.h"

namespace {
ILobbyUsers* g_Users = nullptr;
}

void SetLobbyUsers(ILobbyUsers* users) { g_Users = users; }

void UnsetLobbyUsers(ILobbyUsers* users)
{
    if (g_Users == users) g_Users = nullptr;
}

const UserEntry* FindLobbyUserByNickname(const char* nickname)
{
    return g_Users && nickname ? g_Users->FindUserByNickname(nickname) : nullptr;
}

int32_t LobbyUserSerial(const char* nickname)
{
    const UserEntry* user = FindLobbyUserByNickname(nickname);
    return user ? user->serial : -1;
}
