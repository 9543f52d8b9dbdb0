// The records that message bodies embed, as values. Each lists its fields in wire order (little-endian,
// packed); offsets in the comments are from the start of the record.
#pragma once

#include <cstdint>

#include "net/PacketFields.h"

// The platform's calendar time record: 16 bytes on the wire.
LUMO_FIELDS(SYSTEMTIME)
{
    io.U16(r.wYear), io.U16(r.wMonth), io.U16(r.wDayOfWeek), io.U16(r.wDay);
    io.U16(r.wHour), io.U16(r.wMinute), io.U16(r.wSecond), io.U16(r.wMilliseconds);
}

// Body of SV_GAMESERVER_ADDR.
struct GameServerAddr {
    char address[20];  // +0 dotted address of the game server
    int32_t port;      // +20
    int32_t echo;      // +24 echoed in LoginRequest +92
    int16_t echo2[4];  // +28 echoed in LoginRequest +96..+103
};
LUMO_FIELDS(GameServerAddr) { io.Chars(r.address), io.I32(r.port), io.I32(r.echo), io.Array(r.echo2); }

// Fixed part of CL_LOGIN.
struct LoginRequest {
    BYTE zero[32];         // +0
    char serverAddr[20];   // +32 the game server as the game connection knows its peer
    char localAddr[20];    // +52 the local IP address
    int32_t port;          // +72 the game connection's port plus 20000
    int32_t authLength;    // +76
    int32_t dataLength;    // +80
    int32_t cpLength;      // +84
    int32_t siteCode;      // +88
    int32_t echo;          // +92 GameServerAddr +24
    int16_t echo2[4];      // +96 GameServerAddr +28..+35
    char machineId[32];    // +104 MAC address text, not terminated when it has 32 or more characters
};
LUMO_FIELDS(LoginRequest)
{
    io.Raw(r.zero), io.Chars(r.serverAddr), io.Chars(r.localAddr), io.I32(r.port);
    io.I32(r.authLength), io.I32(r.dataLength), io.I32(r.cpLength), io.I32(r.siteCode);
    io.I32(r.echo), io.Array(r.echo2), io.Chars(r.machineId);
}

// Body of SV_LOGIN_INFO.
struct LoginInfo {
    int32_t loginCode;       // +0
    SYSTEMTIME serverTime;   // +4 the server's current local time
    BYTE unused[20];         // +20
    char urlTitleBanner[128];  // +40
    char urlSpare1[128];       // +168
    char urlSpare2[128];       // +296
    char urlWebProfile[128];   // +424
    char urlWebStart[128];     // +552
    char urlSpare3[128];       // +680
    char urlItemShop[128];     // +808
    char urlMyItems[128];      // +936
    char urlChargeCash[128];   // +1064
};
LUMO_FIELDS(LoginInfo)
{
    io.I32(r.loginCode), io.Record(r.serverTime), io.Raw(r.unused);
    io.Chars(r.urlTitleBanner), io.Chars(r.urlSpare1), io.Chars(r.urlSpare2), io.Chars(r.urlWebProfile);
    io.Chars(r.urlWebStart), io.Chars(r.urlSpare3), io.Chars(r.urlItemShop), io.Chars(r.urlMyItems);
    io.Chars(r.urlChargeCash);
}

// The full user record.
struct UserInfo {
    int32_t serial;          // +0
    char userId[16];         // +4
    char nickname[20];       // +20
    int8_t sex;              // +40 (0 female)
    int8_t termCount;        // +41
    SYSTEMTIME termEnd;      // +42
    uint8_t premium;         // +58 (0 none, 19 basic, 20 plus)
    uint8_t pad59;           // +59
    int32_t character;       // +60 (0..72)
    int32_t wins;            // +64
    int32_t losses;          // +68
    int32_t unused72;        // +72
    int32_t draws;           // +76
    int32_t points;          // +80
    int32_t gameValue;       // +84 refreshed by game starts and results
    BYTE avatar[52];         // +88 handed to the avatar module
    char greeting[64];       // +140 printed on the profile card
    int32_t eventCount[3];   // +204
    int32_t siteCode;        // +216
};
LUMO_FIELDS(UserInfo)
{
    io.I32(r.serial), io.Chars(r.userId), io.Chars(r.nickname), io.I8(r.sex), io.I8(r.termCount);
    io.Record(r.termEnd), io.U8(r.premium), io.U8(r.pad59), io.I32(r.character), io.I32(r.wins);
    io.I32(r.losses), io.I32(r.unused72), io.I32(r.draws), io.I32(r.points), io.I32(r.gameValue);
    io.Raw(r.avatar), io.Chars(r.greeting), io.Array(r.eventCount), io.I32(r.siteCode);
}

// Body of SV_LOGIN_OK.
struct LoginAccepted {
    UserInfo info;          // +0 the local user
    BYTE unused[16];        // +220
    char userCN[16];        // +236
    int16_t channelGroup;   // +252
    int16_t channelNo;      // +254
    BYTE unused2[4];        // +256
    char channelName[32];   // +260
};
LUMO_FIELDS(LoginAccepted)
{
    io.Record(r.info), io.Raw(r.unused), io.Chars(r.userCN), io.I16(r.channelGroup), io.I16(r.channelNo);
    io.Raw(r.unused2), io.Chars(r.channelName);
}

// Part of SV_MOVE_SERVER, sent back unchanged in CL_RELOGIN; opaque but for the new serial at +20.
struct MoveTicket {
    BYTE data[28];
    int16_t NewSerial() const { return static_cast<int16_t>(wire::Get16(data + 20)); }
};
LUMO_FIELDS(MoveTicket) { io.Raw(r.data); }

// The lobby's user row.
struct UserEntry {
    int32_t serial;      // +0 (negative = none)
    char userId[16];     // +4
    char nickname[20];   // +20
    int16_t sex;         // +40
    BYTE pad42[2];       // +42
    int32_t wins;        // +44
    int32_t losses;      // +48
    int32_t draws;       // +52
    int32_t points;      // +56
    int16_t place;       // +60 (1 waiting room, 3 in a room)
    BYTE pad62[2];       // +62
    int32_t roomNo;      // +64
};
LUMO_FIELDS(UserEntry)
{
    io.I32(r.serial), io.Chars(r.userId), io.Chars(r.nickname), io.I16(r.sex), io.Raw(r.pad42);
    io.I32(r.wins), io.I32(r.losses), io.I32(r.draws), io.I32(r.points), io.I16(r.place), io.Raw(r.pad62);
    io.I32(r.roomNo);
}

// The room row; also the body of CL_CREATE_ROOM and the current room.
struct RoomEntry {
    int32_t roomNo;        // +0
    char title[32];        // +4
    int32_t ownerSerial;   // +36
    char ownerId[16];      // +40
    char ownerNick[20];    // +56
    int16_t players;       // +76
    int16_t maxPlayers;    // +78
    int8_t level;          // +80 (0..3)
    int8_t locked;         // +81
    int8_t playing;        // +82
    int8_t reserved;       // +83
    char password[5];      // +84
    int8_t superRoom;      // +89
    BYTE pad90[2];         // +90
};
LUMO_FIELDS(RoomEntry)
{
    io.I32(r.roomNo), io.Chars(r.title), io.I32(r.ownerSerial), io.Chars(r.ownerId), io.Chars(r.ownerNick);
    io.I16(r.players), io.I16(r.maxPlayers), io.I8(r.level), io.I8(r.locked), io.I8(r.playing);
    io.I8(r.reserved), io.Chars(r.password), io.I8(r.superRoom), io.Raw(r.pad90);
}

struct RoomChange {
    int32_t roomNo;        // +0
    int32_t unused4;       // +4
    char ownerId[16];      // +8
    char ownerNick[20];    // +24
    int16_t players;       // +44
    int16_t maxPlayers;    // +46
    int8_t playing;        // +48
    BYTE pad49[3];         // +49
};
LUMO_FIELDS(RoomChange)
{
    io.I32(r.roomNo), io.I32(r.unused4), io.Chars(r.ownerId), io.Chars(r.ownerNick), io.I16(r.players);
    io.I16(r.maxPlayers), io.I8(r.playing), io.Raw(r.pad49);
}

// A room and its players in server seat order; an empty user id marks an empty seat.
struct RoomDetail {
    RoomEntry room;
    UserInfo players[2];
};
LUMO_FIELDS(RoomDetail) { io.Record(r.room), io.Array(r.players); }

// A seat's flags as the join reply and the game start carry them.
struct SeatFlags {
    int8_t inGame;
    int8_t leaveLocked;
    BYTE unused[2];
};
LUMO_FIELDS(SeatFlags) { io.I8(r.inGame), io.I8(r.leaveLocked), io.Raw(r.unused); }

// Body of SV_JOIN_ROOM.
struct JoinRoomReply {
    RoomDetail detail;     // +0
    SeatFlags seats[2];    // +532
};
LUMO_FIELDS(JoinRoomReply) { io.Record(r.detail), io.Array(r.seats); }

struct ChannelGroup {
    int16_t groupId;   // +0
    BYTE unused[2];    // +2
    char name[24];     // +4
};
LUMO_FIELDS(ChannelGroup) { io.I16(r.groupId), io.Raw(r.unused), io.Chars(r.name); }

struct ChannelRecord {
    int16_t groupId;    // +0
    int16_t channelNo;  // +2
    int16_t users;      // +4
    int16_t maxUsers;   // +6
    int8_t closed;      // +8
    BYTE pad9[3];       // +9
};
LUMO_FIELDS(ChannelRecord)
{
    io.I16(r.groupId), io.I16(r.channelNo), io.I16(r.users), io.I16(r.maxUsers), io.I8(r.closed), io.Raw(r.pad9);
}

// Body of SV_ENTER_CHANNEL.
struct EnterChannelResult {
    int32_t result;         // +0 (0 or more entered; negative refused; -100 and below ignored)
    int16_t channelGroup;   // +4
    int16_t channelNo;      // +6
    BYTE unused[2];         // +8
    char channelName[34];   // +10
};
LUMO_FIELDS(EnterChannelResult)
{
    io.I32(r.result), io.I16(r.channelGroup), io.I16(r.channelNo), io.Raw(r.unused), io.Chars(r.channelName);
}

// Body of SV_FIND_USER.
struct FindUserResult {
    BYTE unused[16];        // +0
    char nickname[20];      // +16 (empty = not connected or unknown)
    BYTE unused2[2];        // +36
    int16_t channelIndex;   // +38 (negative = still choosing a channel)
    char channelName[32];   // +40
    int16_t place;          // +72
    int16_t roomNo;         // +74
};
LUMO_FIELDS(FindUserResult)
{
    io.Raw(r.unused), io.Chars(r.nickname), io.Raw(r.unused2), io.I16(r.channelIndex), io.Chars(r.channelName);
    io.I16(r.place), io.I16(r.roomNo);
}

struct ItemInfoHead {
    int32_t kind;           // +0 (1 prompt during login, 2 during channel entry)
    int32_t listFlag;       // +4 (0 = the records replace the item list)
    int32_t count;          // +8 number of ItemRecord that follow
    SYSTEMTIME serverTime;  // +12
    int32_t textLength1;    // +28
    int32_t textLength2;    // +32
};
LUMO_FIELDS(ItemInfoHead)
{
    io.I32(r.kind), io.I32(r.listFlag), io.I32(r.count), io.Record(r.serverTime), io.I32(r.textLength1);
    io.I32(r.textLength2);
}

struct ItemRecord {
    BYTE unused[8];      // +0
    int32_t itemCode;    // +8
    BYTE unused2[16];    // +12
    int16_t days;        // +28
    int16_t useLimit;    // +30
    SYSTEMTIME start;    // +32
    int16_t timesUsed;   // +48
    BYTE pad50[2];       // +50
};
LUMO_FIELDS(ItemRecord)
{
    io.Raw(r.unused), io.I32(r.itemCode), io.Raw(r.unused2), io.I16(r.days), io.I16(r.useLimit);
    io.Record(r.start), io.I16(r.timesUsed), io.Raw(r.pad50);
}

struct ItemMessageHead {
    int32_t kind;         // +0 (1 during login, 2 during channel entry)
    BYTE unused[256];     // +4
    int32_t itemCode;     // +260
    int32_t textLength;   // +264 (the prompt opens only when above 0)
};
LUMO_FIELDS(ItemMessageHead) { io.I32(r.kind), io.Raw(r.unused), io.I32(r.itemCode), io.I32(r.textLength); }

// Body of SV_GAME_START.
struct GameStartInfo {
    char userId[2][16];    // +0, +16 the players in server seat order
    SeatFlags seats[2];    // +32
    int32_t value[2];      // +40 stored in each seat's UserInfo +84
    int32_t firstSeat;     // +48 server seat of the first mover, who plays black
};
LUMO_FIELDS(GameStartInfo)
{
    io.Chars(r.userId[0]), io.Chars(r.userId[1]), io.Array(r.seats), io.Array(r.value), io.I32(r.firstSeat);
}

// Body of SV_TURN.
struct TurnInfo {
    char userId[16];   // +0 the player to move
    float mine;        // +16
    float other;       // +20
};
LUMO_FIELDS(TurnInfo) { io.Chars(r.userId), io.F32(r.mine), io.F32(r.other); }

// Body of CL_MOVE and of its echo SV_MOVE.
struct MoveRecord {
    char userId[16];   // +0 the mover (at most 15 characters)
    int32_t win;       // +16
    int32_t zero20;    // +20
    int32_t x;         // +24 column 1..19
    int32_t y;         // +28 row 1..19
    int32_t colour;    // +32 1 black, 2 white
    int32_t zero36;    // +36
};
LUMO_FIELDS(MoveRecord)
{
    io.Chars(r.userId), io.I32(r.win), io.I32(r.zero20), io.I32(r.x), io.I32(r.y), io.I32(r.colour);
    io.I32(r.zero36);
}

struct GameResultEntry {
    char userId[16];     // +0
    int32_t gameValue;   // +16 stored in UserInfo +84
    int32_t points;      // +20
    int32_t wins;        // +24
    int32_t losses;      // +28
    int32_t unused32;    // +32
    int32_t change;      // +36 above 0 win, below 0 loss, 0 draw
    int32_t extra;       // +40
};
LUMO_FIELDS(GameResultEntry)
{
    io.Chars(r.userId), io.I32(r.gameValue), io.I32(r.points), io.I32(r.wins), io.I32(r.losses);
    io.I32(r.unused32), io.I32(r.change), io.I32(r.extra);
}

// Body of CL_EXIT_RESERVE and SV_EXIT_RESERVE.
struct ExitReservation {
    int32_t roomNo;    // +0
    int32_t serial;    // +4
    char userId[16];   // +8
    int32_t flag;      // +24 1 exit reserved, 0 reservation cancelled
};
LUMO_FIELDS(ExitReservation) { io.I32(r.roomNo), io.I32(r.serial), io.Chars(r.userId), io.I32(r.flag); }

static_assert(WireSize<SYSTEMTIME>() == 16);
static_assert(WireSize<GameServerAddr>() == 36);
static_assert(WireSize<LoginRequest>() == 136);
static_assert(WireSize<LoginInfo>() == 1192);
static_assert(WireSize<UserInfo>() == 220);
static_assert(WireSize<LoginAccepted>() == 292);
static_assert(WireSize<MoveTicket>() == 28);
static_assert(WireSize<UserEntry>() == 68);
static_assert(WireSize<RoomEntry>() == 92);
static_assert(WireSize<RoomChange>() == 52);
static_assert(WireSize<RoomDetail>() == 532);
static_assert(WireSize<JoinRoomReply>() == 540);
static_assert(WireSize<ChannelGroup>() == 28);
static_assert(WireSize<ChannelRecord>() == 12);
static_assert(WireSize<EnterChannelResult>() == 44);
static_assert(WireSize<FindUserResult>() == 76);
static_assert(WireSize<ItemInfoHead>() == 36);
static_assert(WireSize<ItemRecord>() == 52);
static_assert(WireSize<ItemMessageHead>() == 268);
static_assert(WireSize<GameStartInfo>() == 52);
static_assert(WireSize<TurnInfo>() == 24);
static_assert(WireSize<MoveRecord>() == 40);
static_assert(WireSize<GameResultEntry>() == 44);
static_assert(WireSize<ExitReservation>() == 28);
