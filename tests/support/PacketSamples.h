// Sample records with every field set, for tests and benchmarks of the packet classes.
#pragma once

#include "net/Packets.h"

namespace samples {

// Builds fixed, repeatable records by value, each value-initialized before its fields are
// assigned. The index k shifts a few fields so that two samples of one kind can be told apart,
// while the rest stay equal. The builders nest: a room detail is made of one room and two users,
// and users and items take their dates from the same time helper.
inline SYSTEMTIME Time(int k)
{
    // Fields run year, month, day of week, day, then the time: k = 0 gives Thursday 15 January
    // 2026, 12:30:45.500.
    return SYSTEMTIME{static_cast<WORD>(2026 + k), 1, 4, 15, 12, 30, 45, static_cast<WORD>(500 + k)};
}

inline UserInfo User(int k)
{
    UserInfo u{};
    u.serial = 1000 + k;
    CopyTextTrunc(u.userId, k == 0 ? "alice" : "bob");
    CopyTextTrunc(u.nickname, k == 0 ? "\xB0\xA1\xB3\xAA" : "\xB4\xD9\xB6\xF3");  // two CP949 syllables
    u.sex = static_cast<int8_t>(k & 1);
    u.termCount = 2;
    u.termEnd = Time(k);
    u.premium = 19;
    u.pad59 = 0;
    u.character = 7 + k;
    u.wins = 11;
    u.losses = 12;
    u.unused72 = 13;
    u.draws = 14;
    u.points = 1500;
    u.gameValue = -3;
    // User 0 gets bytes 0 to 51 and user 1 gets 1 to 52, so a shifted or swapped byte shows.
    for (int i = 0; i < 52; ++i) u.avatar[i] = static_cast<BYTE>(i + k);
    CopyTextTrunc(u.greeting, "hello there");
    u.eventCount[0] = 1, u.eventCount[1] = 2, u.eventCount[2] = 3;
    u.siteCode = 0;
    return u;
}

inline UserEntry Entry(int k)
{
    UserEntry e{};
    e.serial = 2000 + k;
    CopyTextTrunc(e.userId, "user");
    CopyTextTrunc(e.nickname, "nick");
    e.sex = 1;
    e.wins = 1, e.losses = 2, e.draws = 3, e.points = 4 + k;
    e.place = 3;
    e.roomNo = 17;
    return e;
}

inline RoomEntry Room(int k)
{
    RoomEntry r{};
    r.roomNo = 5 + k;
    CopyTextTrunc(r.title, "a room");
    r.ownerSerial = 1000;
    CopyTextTrunc(r.ownerId, "alice");
    CopyTextTrunc(r.ownerNick, "ally");
    r.players = 1, r.maxPlayers = 2, r.level = 2, r.locked = 1, r.playing = 0, r.reserved = 0;
    CopyTextTrunc(r.password, "1234");
    r.superRoom = 1;
    return r;
}

inline RoomChange Change()
{
    RoomChange c{};
    c.roomNo = 5;
    c.unused4 = 9;
    CopyTextTrunc(c.ownerId, "alice");
    CopyTextTrunc(c.ownerNick, "ally");
    c.players = 2, c.maxPlayers = 2, c.playing = 1;
    return c;
}

inline RoomDetail Detail()
{
    RoomDetail d{};
    d.room = Room(0);
    d.players[0] = User(0);
    d.players[1] = User(1);
    return d;
}

inline MoveTicket Ticket()
{
    MoveTicket t{};
    // Runs from 0xA0 to 0xBB, all different.
    for (int i = 0; i < 28; ++i) t.data[i] = static_cast<BYTE>(0xA0 + i);
    return t;
}

inline ItemRecord Item(int k)
{
    ItemRecord r{};
    // k = 0 gives 201, k = 1 gives 301.
    r.itemCode = 201 + 100 * k;
    r.days = 30, r.useLimit = 5, r.start = Time(k), r.timesUsed = 1;
    return r;
}

}  // namespace samples
