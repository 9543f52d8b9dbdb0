// The channel's users as the chat input's commands look them up by nickname: in the lobby's user
// list, also while the user is in a room. The user list answers through this directory once it is
// built (it installs itself); until then, and in tests, whoever installs one does, and without one
// nobody is found.
#pragma once

#include "net/PacketRecords.h"

class ILobbyUsers {
public:
    virtual ~ILobbyUsers() = default;
    // The entry whose nickname is exactly this one, or none.
    virtual const UserEntry* FindUserByNickname(const char* nickname) = 0;
};

void SetLobbyUsers(ILobbyUsers* users);
// Takes the directory away when it is the installed one.
void UnsetLobbyUsers(ILobbyUsers* users);
// The installed directory's entry, or none.
const UserEntry* FindLobbyUserByNickname(const char* nickname);
// That entry's serial, or -1 when the nickname is not in the list.
int32_t LobbyUserSerial(const char* nickname);
