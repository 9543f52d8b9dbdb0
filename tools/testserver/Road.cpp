/*
 * Builds the protocol's records from an Identity and sends the ready-made answers of the test
 * server: greeting, game server address, login, lists and channels. The builders return plain
 * values and the senders wrap them in packets, and nothing is kept between calls. A caller with
 * live data, such as the relay, passes its own identities, while the sample lists and channels are
 * fixed.
 */
#include "tools/testserver/Road.h"

#include <cstring>

#include "tools/testserver/WebPages.h"

namespace road {

namespace {

// The fields the user record and the lobby's row have alike.
template <typename Record>
Record RecordOf(const Identity& who)
{
    // Zeroed first, so fields that only one record type has, such as the lobby row's place and
    // room number, start at 0 until the caller sets them.
    Record r{};
    r.serial = who.serial;
    CopyTextTrunc(r.userId, who.id);
    CopyTextTrunc(r.nickname, who.nick);
    r.wins = who.wins;
    r.losses = who.losses;
    r.draws = who.draws;
    r.points = who.points;
    return r;
}

}  // namespace

UserInfo InfoOf(const Identity& who) { return RecordOf<UserInfo>(who); }

// The place and room number must agree: the relay passes 3 with the room's number for a seated
// user, and 1 with 0 for one in the lobby.
UserEntry EntryOf(const Identity& who, int16_t place, int32_t room)
{
    UserEntry u = RecordOf<UserEntry>(who);
    u.place = place;
    u.roomNo = room;
    return u;
}

RoomEntry MakeRoom(int32_t no, const char* title, const Identity& owner, int16_t players, int8_t level, int8_t locked,
                   int8_t playing)
{
    RoomEntry r{};
    r.roomNo = no;
    CopyTextTrunc(r.title, title);
    r.ownerSerial = owner.serial;
    CopyTextTrunc(r.ownerId, owner.id);
    CopyTextTrunc(r.ownerNick, owner.nick);
    r.players = players;
    // Fixed at two, which matches the two seats of the relay's rooms.
    r.maxPlayers = 2;
    r.level = level;
    r.locked = locked;
    r.playing = playing;
    return r;
}

RoomChange ChangeOf(const RoomEntry& r)
{
    RoomChange c{};
    c.roomNo = r.roomNo;
    // Copies as many bytes as the target holds, so the entry's field must be at least that large.
    // Title, level and lock have no part in a change record.
    std::memcpy(c.ownerId, r.ownerId, sizeof c.ownerId);
    std::memcpy(c.ownerNick, r.ownerNick, sizeof c.ownerNick);
    c.players = r.players;
    c.maxPlayers = r.maxPlayers;
    c.playing = r.playing;
    return c;
}

void Greet(CTestServer& s, TestConnection& c, bool master, int version)
{
    // Exactly one packet is sent, and its type depends on the port the client reached.
    if (master) {
        CMasterVersionPacket v;
        v.Build(version);
        s.Send(c, v);
        return;
    }
    CVersionPacket v;
    v.Build(version);
    s.Send(c, v);
}

void SendGameServer(CTestServer& s, TestConnection& c, int port)
{
    GameServerAddr a{};
    // The loopback address, so the client must run on the same machine as the server.
    CopyTextTrunc(a.address, "127.0.0.1");
    a.port = port;
    a.echo = 7;
    a.echo2[0] = 1;
    a.echo2[3] = 4;
    CGameServerAddrPacket p;
    p.Build(a);
    s.Send(c, p);
}

void SendLoginAnswers(CTestServer& s, TestConnection& c, const Identity& who, const char* channelName, int16_t group,
                      int16_t channel)
{
    LoginInfo info{};
    info.loginCode = 7;
    // SYSTEMTIME puts the weekday between month and day. The value is fixed, so each login gets
    // the same server time.
    info.serverTime = SYSTEMTIME{2008, 3, 0, 14, 21, 30, 0, 0};
    CopyTextTrunc(info.urlTitleBanner, ServiceUrl("/banner/title").c_str());
    CopyTextTrunc(info.urlWebStart, ServiceUrl("/start").c_str());
    CopyTextTrunc(info.urlItemShop, ServiceUrl("/shop/items?game=lumo").c_str());
    CopyTextTrunc(info.urlMyItems, ServiceUrl("/shop/myitems").c_str());
    CopyTextTrunc(info.urlChargeCash, ServiceUrl("/shop/cash").c_str());
    CopyTextTrunc(info.urlWebProfile, ServiceUrl("/profile?id=").c_str());
    CLoginInfoPacket i;
    i.Build(info);
    s.Send(c, i);

    LoginAccepted ok{};
    // The accepted login follows the login info as a second packet and carries the user's own
    // record, with the points the caller has set.
    ok.info = InfoOf(who);
    CopyTextTrunc(ok.userCN, "cn-0001");
    ok.channelGroup = group;
    ok.channelNo = channel;
    CopyTextTrunc(ok.channelName, channelName);
    CLoginOkPacket p;
    p.Build(ok);
    s.Send(c, p);
}

void SendSampleLists(CTestServer& s, TestConnection& c, int type)
{
    const auto who = [](int32_t serial, const char* id, int32_t points) {
        Identity i;
        i.serial = serial;
        i.id = i.nick = id;
        i.points = points;
        // Derives varied but repeatable scores from the serial: 21 gives 63 % 40 = 23 wins and 147
        // % 30 = 27 losses.
        i.wins = serial * 3 % 40;
        i.losses = serial * 7 % 30;
        return i;
    };
    if (type == CL_ROOM_LIST_REQ) {
        // Owners get 0 points here because a room entry takes only the serial, id and nickname
        // from them.
        CRoomListPacket p;
        p.Build({MakeRoom(1, "한 판 두실 분", who(10, "stone", 0), 1), MakeRoom(2, "고수만 오세요", who(20, "master", 0), 2, 3, 1, 1),
                 MakeRoom(5, "초보 환영", who(50, "newbie", 0), 1, 1)});
        s.Send(c, p);
        return;
    }
    CUserListPacket p;
    // Kept consistent with the rooms above: room 2 reports two players, and two users here are
    // placed in it. Change both lists together.
    p.Build({EntryOf(who(1, "tester", 1450), 1, 0), EntryOf(who(10, "stone", 980), 3, 1),
             EntryOf(who(20, "master", 30210), 3, 2), EntryOf(who(21, "visitor", 2200), 3, 2),
             EntryOf(who(50, "newbie", 120), 3, 5), EntryOf(who(51, "lurker", 560), 1, 0)});
    s.Send(c, p);
}

void SendChannels(CTestServer& s, TestConnection& c)
{
    std::vector<ChannelGroup> groups(2);
    groups[0].groupId = 1;
    CopyTextTrunc(groups[0].name, "자유");
    groups[1].groupId = 2;
    CopyTextTrunc(groups[1].name, "고수");
    std::vector<ChannelRecord> channels;
    for (int16_t g = 1; g <= 2; ++g)
        for (int16_t n = 1; n <= 3; ++n) {
            ChannelRecord r{};
            r.groupId = g;
            r.channelNo = n;
            // Gives each channel a different load below the maximum: 53 for the first channel of
            // group 1, 146 for the third of group 2.
            r.users = static_cast<int16_t>(40 * n + 13 * g);
            r.maxUsers = 300;
            channels.push_back(r);
        }
    CChannelListPacket p;
    p.Build(groups, channels);
    s.Send(c, p);
}

}  // namespace road
