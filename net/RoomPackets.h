// Packet classes of the game room: seats, chat, readiness, the game and its moves. Build and Parse as
// in ConnectPackets.h.
#pragma once

#include <string_view>
#include <vector>

#include "net/LobbyPackets.h"

class CRoomUserLeftPacket : public CPacket {  // SV_ROOM_USER_LEFT
public:
    void Build(int32_t unused0, int32_t unused4, const TextArg& userId);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Unused0 = 0, m_Unused4 = 0;
    char m_UserId[16]{};
};

class CRoomMasterPacket : public CPacket {  // SV_ROOM_MASTER
public:
    void Build(int32_t unused, int32_t serial, const TextArg& userId);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Unused = 0, m_Serial = 0;
    char m_UserId[16]{};
};

using CRoomExpelPacket = CEmptyPacket<SV_ROOM_EXPEL>;
// SV_LEAVE_ROOM_OK: the client reads nothing of it; the class exists for whoever sends it.
using CLeaveRoomOkPacket = CEmptyPacket<SV_LEAVE_ROOM_OK>;

class CRoomUserJoinedPacket : public CPacket {  // SV_ROOM_USER_JOINED
public:
    void Build(int32_t unused, const UserInfo& user);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Unused = 0;
    UserInfo m_User{};
};

class CLeaveRoomPacket : public CPacket {  // CL_LEAVE_ROOM
public:
    void Build(int32_t roomNo, int32_t serial, const TextArg& userId);  // id: at most 15 characters
    bool Parse(BYTE* bytes, int size);
    int32_t m_RoomNo = 0, m_Serial = 0;
    char m_UserId[16]{};
};

class CGameResultPacket : public CPacket {  // SV_GAME_RESULT
public:
    void Build(const std::vector<GameResultEntry>& results);
    bool Parse(BYTE* bytes, int size);
    std::vector<GameResultEntry> m_Results;
};

class CExitReservePacket : public CPacket {  // CL_EXIT_RESERVE and SV_EXIT_RESERVE
public:
    void Build(int32_t roomNo, int32_t serial, const TextArg& userId, int32_t flag);  // id copied only when shorter than 16
    bool Parse(BYTE* bytes, int size);
    ExitReservation m_Reservation{};
};

class CRoomChatPacket : public CPacket {  // CL_ROOM_CHAT and SV_ROOM_CHAT
public:
    void Build(int32_t roomNo, int32_t serial, const TextArg& userId, uint8_t flag, const TextArg& text);
    bool Parse(BYTE* bytes, int size);
    int32_t m_RoomNo = 0, m_Serial = 0;
    std::string_view m_UserId;
    uint8_t m_Flag = 0;
    std::string_view m_Text;
};

// Messages whose body is one 16-byte user id, copied only when shorter than the field.
template <int kType>
class CUserIdPacket : public CPacket {
public:
    void Build(const TextArg& userId)
    {
        char id[16];
        CopyTextIfShorter(id, userId);
        BuildFields(*this, kType, [&](FieldWriter& w) { w.Chars(id); });
    }
    bool Parse(BYTE* bytes, int size)
    {
        return ParseFields(*this, bytes, size, [&](FieldReader& r) { r.Chars(m_UserId); });
    }
    char m_UserId[16]{};
};
using CReadyPacket = CUserIdPacket<CL_READY>;      // CL_READY and SV_READY
using CTimeoutPacket = CUserIdPacket<CL_TIMEOUT>;  // CL_TIMEOUT

class CStartPacket : public CPacket {  // CL_START
public:
    void Build(int32_t roomNo, int32_t seat, const TextArg& userId);  // id copied only when shorter than 16
    bool Parse(BYTE* bytes, int size);
    int32_t m_RoomNo = 0, m_Seat = 0;
    char m_UserId[16]{};
};

class CGameStartPacket : public CPacket {  // SV_GAME_START
public:
    void Build(const GameStartInfo& info);
    bool Parse(BYTE* bytes, int size);
    GameStartInfo m_Info{};
};

class CTurnPacket : public CPacket {  // SV_TURN
public:
    void Build(const TurnInfo& turn);
    bool Parse(BYTE* bytes, int size);
    TurnInfo m_Turn{};
};

class CMovePacket : public CPacket {  // CL_MOVE and SV_MOVE
public:
    void Build(const TextArg& userId, int32_t win, int32_t x, int32_t y, int32_t colour);  // id: at most 15 characters
    void Build(const MoveRecord& move);
    bool Parse(BYTE* bytes, int size);
    MoveRecord m_Move{};
};

class CForfeitPacket : public CPacket {  // CL_FORFEIT
public:
    void Build(const TextArg& userId);  // id: at most 15 characters
    bool Parse(BYTE* bytes, int size);
    int32_t m_Zero = 0;
    BYTE m_Zeros[40]{};
    int32_t m_One = 0;
    char m_UserId[16]{};
};
