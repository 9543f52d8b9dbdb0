// Every message type of the catalogue: built, scrambled, framed, unscrambled, parsed, and rebuilt from
// what was parsed to the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "net/PacketFramer.h"
#include "net/Packets.h"
#include "tests/support/PacketSamples.h"
#include "tests/support/PacketTestUtil.h"

using testutil::Bytes;
using testutil::Hex;

namespace {

// Keeps a table with sample messages of the protocol's types and runs it through three tests. An
// entry pairs a function that builds the message with one that parses received bytes and builds
// the message again from the parsed fields. The tests check that the table covers kPacketTypes
// exactly, that the messages come back unchanged after being scrambled, sent in pieces and framed,
// and that shortened or damaged ones are refused. A new message type therefore needs an entry here
// before the first test passes.
struct Case {
    // Used only in failure messages. A name with a slash stands for a message that has two names
    // and a single entry.
    const char* name;
    // Returns the whole message, header included, not yet scrambled. It makes a new packet per
    // call, so the tests can ask for the same message repeatedly.
    std::function<std::vector<BYTE>()> build;
    // Parses the received bytes and rebuilds the message from the parsed fields (empty on failure).
    std::function<std::vector<BYTE>(BYTE*, int)> reparse;
};

// P has to be named by the caller; the two function types are deduced. Parsing goes through a
// member pointer that defaults to P::Parse, so a class with a separate reader for its request form
// can pass that instead.
template <class P, class BuildFn, class RebuildFn>
Case Make(const char* name, BuildFn build, RebuildFn rebuild, bool (P::*parse)(BYTE*, int) = &P::Parse)
{
    // The lambdas capture build, rebuild and parse by value, because the Case outlives this call.
    return Case{name,
                [build] {
                    P p;
                    build(p);
                    return Bytes(p);
                },
                [rebuild, parse](BYTE* b, int n) {
                    P p;
                    // An empty vector can stand for failure because a built message has at least
                    // its 16 header bytes, which EveryTypeHasAClass asserts.
                    if (!(p.*parse)(b, n)) return std::vector<BYTE>{};
                    // The rebuild goes into a second packet, so only values that rebuild reads
                    // from the parsed fields can reach the result. A field the parser fails to
                    // fill then shows up as a difference in the bytes.
                    P q;
                    rebuild(p, q);
                    return Bytes(q);
                }};
}

// Makes the whole table afresh on each call. Sample values are chosen to be non-zero, negative or
// different from one another where that helps, since a field left at zero would compare equal even
// if the parser skipped it.
std::vector<Case> Catalogue()
{
    using namespace samples;
    std::vector<Case> c;
    // The lambdas take auto& so that the packet class is named once, as Make's template argument;
    // Make calls them with objects of that class.
    c.push_back(Make<CMasterVersionPacket>("SV_MASTER_VERSION", [](auto& p) { p.Build(166); },
                                           [](auto& p, auto& q) { q.Build(p.m_Version); }));
    // A negative number shows that the sign survives the trip.
    c.push_back(Make<CGameServerReqPacket>("CL_GAMESERVER_REQ", [](auto& p) { p.Build(-1); },
                                           [](auto& p, auto& q) { q.Build(p.m_Group); }));
    // The text is made of bytes of 0x80 and above, which are negative in a signed char, so a
    // reader that mistakes them for something else would be noticed.
    c.push_back(Make<CMasterRefusePacket>("SV_MASTER_REFUSE", [](auto& p) { p.Build(3, "\xC1\xA1\xB0\xCB"); },
                                          [](auto& p, auto& q) { q.Build(p.m_Code, p.m_Text); }));
    c.push_back(Make<CGameServerAddrPacket>(
        "SV_GAMESERVER_ADDR",
        [](auto& p) {
            GameServerAddr a{};
            CopyTextTrunc(a.address, "127.0.0.1");
            // The four echo2 values differ, one of them in sign, so a swapped pair or a lost sign
            // changes the rebuilt bytes.
            a.port = 7000, a.echo = 77, a.echo2[0] = 1, a.echo2[1] = -2, a.echo2[2] = 3, a.echo2[3] = 4;
            p.Build(a);
        },
        [](auto& p, auto& q) { q.Build(p.m_Addr); }));
    c.push_back(Make<CVersionPacket>("SV_VERSION", [](auto& p) { p.Build(166); },
                                     [](auto& p, auto& q) { q.Build(p.m_Version); }));
    // The cookies are passed separately from the request, because the packet keeps them as strings
    // of their own. They have different lengths (11, 4 and 2), so a mix-up of the three lengths
    // can't go unnoticed.
    c.push_back(Make<CLoginPacket>(
        "CL_LOGIN",
        [](auto& p) {
            LoginRequest r{};
            CopyTextTrunc(r.serverAddr, "127.0.0.1");
            CopyTextTrunc(r.localAddr, "127.0.0.3");
            r.port = 27000, r.siteCode = 0, r.echo = 77;
            CopyTextPrefix(r.machineId, "00-11-22-33-44-55");
            p.Build(r, "auth-cookie", "data", "cp");
        },
        [](auto& p, auto& q) { q.Build(p.m_Request, p.m_AuthCookie, p.m_DataCookie, p.m_CpCookie); }));
    c.push_back(Make<CLoginInfoPacket>(
        "SV_LOGIN_INFO",
        [](auto& p) {
            LoginInfo i{};
            i.loginCode = 42, i.serverTime = Time(0);
            CopyTextTrunc(i.urlTitleBanner, "http://127.0.0.1/banner/");
            CopyTextTrunc(i.urlWebStart, "http://127.0.0.1/start/");
            CopyTextTrunc(i.urlChargeCash, "http://127.0.0.1/cash/");
            p.Build(i);
        },
        [](auto& p, auto& q) { q.Build(p.m_Info); }));
    // Carries a whole user record in front of further fields, so a user record read with the wrong
    // size would shift the names and numbers behind it.
    c.push_back(Make<CLoginOkPacket>(
        "SV_LOGIN_OK",
        [](auto& p) {
            LoginAccepted a{};
            a.info = User(0);
            CopyTextTrunc(a.userCN, "cn-1");
            a.channelGroup = 2, a.channelNo = 3;
            CopyTextTrunc(a.channelName, "group-3");
            p.Build(a);
        },
        [](auto& p, auto& q) { q.Build(p.m_Accepted); }));
    c.push_back(Make<CLoginFailPacket>("SV_LOGIN_FAIL", [](auto& p) { p.Build(1, "denied"); },
                                       [](auto& p, auto& q) { q.Build(p.m_Code, p.m_Text); }));
    c.push_back(Make<CLogoutPacket>("CL_LOGOUT", [](auto& p) { p.Build(1000, "alice"); },
                                    [](auto& p, auto& q) { q.Build(p.m_Serial, p.m_UserId); }));
    // Nothing is taken from the parsed packet, as Build has no arguments. For such entries the
    // round trip checks that Parse accepts the message and that type and bytes agree.
    c.push_back(Make<CForceExitPacket>("SV_FORCE_EXIT", [](auto& p) { p.Build(); }, [](auto&, auto& q) { q.Build(); }));
    c.push_back(Make<CKeepAlivePacket>("CL_KEEPALIVE", [](auto& p) { p.Build(); }, [](auto&, auto& q) { q.Build(); }));
    // m_Address is a fixed-width field, so FieldText turns it into a string bounded by the field.
    // The entries below do the same for their fixed-width texts.
    c.push_back(Make<CMoveServerPacket>("SV_MOVE_SERVER", [](auto& p) { p.Build("127.0.0.2", 7100, Ticket()); },
                                        [](auto& p, auto& q) { q.Build(FieldText(p.m_Address), p.m_Port, p.m_Ticket); }));
    c.push_back(Make<CReloginPacket>("CL_RELOGIN", [](auto& p) { p.Build(Ticket()); },
                                     [](auto& p, auto& q) { q.Build(p.m_Ticket); }));
    c.push_back(Make<CEnterChannelPacket>("CL_ENTER_CHANNEL", [](auto& p) { p.Build(2, -3); },
                                          [](auto& p, auto& q) { q.Build(p.m_Group, p.m_Channel); }));
    c.push_back(Make<CEnterChannelResultPacket>(
        "SV_ENTER_CHANNEL",
        [](auto& p) {
            EnterChannelResult r{};
            r.result = -5, r.channelGroup = 2, r.channelNo = 3;
            CopyTextTrunc(r.channelName, "group-3");
            p.Build(r);
        },
        [](auto& p, auto& q) { q.Build(p.m_Result); }));
    c.push_back(Make<CFindUserPacket>("CL_FIND_USER", [](auto& p) { p.Build("nick"); },
                                      [](auto& p, auto& q) { q.Build(FieldText(p.m_Nickname)); }));
    c.push_back(Make<CFindUserResultPacket>(
        "SV_FIND_USER",
        [](auto& p) {
            FindUserResult r{};
            CopyTextTrunc(r.nickname, "nick");
            r.channelIndex = 4, r.place = 3, r.roomNo = 12;
            CopyTextTrunc(r.channelName, "group-3");
            p.Build(r);
        },
        [](auto& p, auto& q) { q.Build(p.m_Result); }));
    c.push_back(Make<CUserDetailReqPacket>("CL_USER_DETAIL_REQ", [](auto& p) { p.Build(-1, "nick"); },
                                           [](auto& p, auto& q) { q.Build(p.m_Serial, FieldText(p.m_Nickname)); }));
    c.push_back(Make<CUserDetailPacket>("SV_USER_DETAIL", [](auto& p) { p.Build(); }, [](auto&, auto& q) { q.Build(); }));
    c.push_back(Make<CProfilePacket>("SV_PROFILE", [](auto& p) { p.Build(User(1)); },
                                     [](auto& p, auto& q) { q.Build(p.m_User); }));
    // Three different records in a row: a wrong record size, or a list read in another order,
    // would change the bytes.
    c.push_back(Make<CUserListPacket>("SV_USER_LIST", [](auto& p) { p.Build({Entry(0), Entry(1), Entry(2)}); },
                                      [](auto& p, auto& q) { q.Build(p.m_Users); }));
    c.push_back(Make<CUserAddedPacket>("SV_USER_ADDED", [](auto& p) { p.Build(Entry(4)); },
                                       [](auto& p, auto& q) { q.Build(p.m_User); }));
    c.push_back(Make<CUserRemovedPacket>("SV_USER_REMOVED", [](auto& p) { p.Build(Entry(5)); },
                                         [](auto& p, auto& q) { q.Build(p.m_User); }));
    c.push_back(Make<CUserChangedPacket>("SV_USER_CHANGED", [](auto& p) { p.Build(Entry(6)); },
                                         [](auto& p, auto& q) { q.Build(p.m_User); }));
    c.push_back(Make<CCharChangedPacket>("SV_CHARACTER_CHANGED", [](auto& p) { p.Build(72); },
                                         [](auto& p, auto& q) { q.Build(p.m_Value); }));
    c.push_back(Make<CCreateRoomFailPacket>("SV_CREATE_ROOM_FAIL", [](auto& p) { p.Build(-2); },
                                            [](auto& p, auto& q) { q.Build(p.m_Value); }));
    c.push_back(Make<CRoomCreatedPacket>("SV_ROOM_CREATED", [](auto& p) { p.Build(Room(0)); },
                                         [](auto& p, auto& q) { q.Build(p.m_Room); }));
    c.push_back(Make<CRoomListPacket>("SV_ROOM_LIST", [](auto& p) { p.Build({Room(0), Room(1)}); },
                                      [](auto& p, auto& q) { q.Build(p.m_Rooms); }));
    // The field is called unused, yet it gets a value other than zero, so the test shows that it
    // is read and written like the others.
    c.push_back(Make<CRoomDetailPacket>("SV_ROOM_DETAIL", [](auto& p) { p.Build(9, Detail()); },
                                        [](auto& p, auto& q) { q.Build(p.m_Unused, p.m_Detail); }));
    c.push_back(Make<CRoomAddedPacket>("SV_ROOM_ADDED", [](auto& p) { p.Build(Room(2)); },
                                       [](auto& p, auto& q) { q.Build(p.m_Room); }));
    c.push_back(Make<CRoomRemovedPacket>("SV_ROOM_REMOVED", [](auto& p) { p.Build(Change()); },
                                         [](auto& p, auto& q) { q.Build(p.m_Change); }));
    c.push_back(Make<CRoomChangedPacket>("SV_ROOM_CHANGED", [](auto& p) { p.Build(Change()); },
                                         [](auto& p, auto& q) { q.Build(p.m_Change); }));
    // Two different numbers for the leading fields, so an exchange of the two would be seen.
    c.push_back(Make<CRoomUserLeftPacket>("SV_ROOM_USER_LEFT", [](auto& p) { p.Build(1, 2, "bob"); },
                                          [](auto& p, auto& q) { q.Build(p.m_Unused0, p.m_Unused4, FieldText(p.m_UserId)); }));
    c.push_back(Make<CLeaveRoomOkPacket>("SV_LEAVE_ROOM_OK", [](auto& p) { p.Build(); }, [](auto&, auto& q) { q.Build(); }));
    c.push_back(Make<CRoomMasterPacket>("SV_ROOM_MASTER", [](auto& p) { p.Build(0, 1001, "bob"); },
                                        [](auto& p, auto& q) { q.Build(p.m_Unused, p.m_Serial, FieldText(p.m_UserId)); }));
    c.push_back(Make<CRoomExpelPacket>("SV_ROOM_EXPEL", [](auto& p) { p.Build(); }, [](auto&, auto& q) { q.Build(); }));
    // The four names and the reason are fixed-width fields and go through FieldText; the header
    // and the content are passed on as parsed. All the texts differ, so none can take another's
    // place unseen.
    c.push_back(Make<CReportUserPacket>(
        "CL_REPORT_USER",
        [](auto& p) { p.Build(1, 5, 1000, "alice", "bob", "bobby", "rude", "header line", "chat copy\n"); },
        [](auto& p, auto& q) {
            q.Build(p.m_Check, p.m_RoomNo, p.m_Serial, FieldText(p.m_ReporterId), FieldText(p.m_TargetId),
                    FieldText(p.m_TargetNick), FieldText(p.m_Reason), p.m_Header, p.m_Content);
        }));
    c.push_back(Make<CChannelListReqPacket>("CL_CHANNEL_LIST_REQ", [](auto& p) { p.Build(); },
                                            [](auto&, auto& q) { q.Build(); }));
    // Two groups but three channels, so the two counts can't be exchanged without failing. Channel
    // a is listed twice: the reader has to keep duplicates and their order.
    c.push_back(Make<CChannelListPacket>(
        "SV_CHANNEL_LIST",
        [](auto& p) {
            ChannelGroup g1{}, g2{};
            g1.groupId = 1, g2.groupId = 2;
            CopyTextTrunc(g1.name, "free");
            CopyTextTrunc(g2.name, "pro");
            ChannelRecord a{}, b{};
            a.groupId = 1, a.channelNo = 1, a.users = 10, a.maxUsers = 100;
            b.groupId = 2, b.channelNo = 4, b.users = 0, b.maxUsers = 50, b.closed = 1;
            p.Build({g1, g2}, {a, b, a});
        },
        [](auto& p, auto& q) { q.Build(p.m_Groups, p.m_Channels); }));
    c.push_back(Make<CUserListReqPacket>("CL_USER_LIST_REQ", [](auto& p) { p.Build(); }, [](auto&, auto& q) { q.Build(); }));
    c.push_back(Make<CRoomInfoReqPacket>("CL_ROOM_INFO_REQ", [](auto& p) { p.Build(5); },
                                         [](auto& p, auto& q) { q.Build(p.m_Value); }));
    c.push_back(Make<CRoomListReqPacket>("CL_ROOM_LIST_REQ", [](auto& p) { p.Build(); }, [](auto&, auto& q) { q.Build(); }));
    c.push_back(Make<CProfileReqPacket>("CL_PROFILE_REQ", [](auto& p) { p.Build(1001, "bob"); },
                                        [](auto& p, auto& q) { q.Build(p.m_Serial, p.m_UserId); }));
    c.push_back(Make<CChangeCharPacket>("CL_CHANGE_CHARACTER", [](auto& p) { p.Build(1000, "alice", 30); },
                                        [](auto& p, auto& q) { q.Build(p.m_Serial, FieldText(p.m_UserId), p.m_Character); }));
    c.push_back(Make<CCreateRoomPacket>("CL_CREATE_ROOM", [](auto& p) { p.Build(Room(0)); },
                                        [](auto& p, auto& q) { q.Build(p.m_Room); }));
    // The password is one character longer than the field keeps. Build shortens it to 1234 before
    // the first bytes are taken, so the rebuilt message compares against the shortened text.
    c.push_back(Make<CJoinRoomPacket>("CL_JOIN_ROOM", [](auto& p) { p.Build(5, 1000, "alice", "12345"); },
                                      [](auto& p, auto& q) {
                                          q.Build(p.m_RoomNo, p.m_Serial, FieldText(p.m_UserId), FieldText(p.m_Password));
                                      }));
    // The two seats get different flags, one of them -1, so seats in the wrong order or a flag
    // reduced to 0 or 1 would show.
    c.push_back(Make<CJoinRoomReplyPacket>(
        "SV_JOIN_ROOM",
        [](auto& p) {
            JoinRoomReply r{};
            r.detail = Detail();
            r.seats[0].inGame = 1, r.seats[1].leaveLocked = -1;
            p.Build(r);
        },
        [](auto& p, auto& q) { q.Build(p.m_Reply); }));
    c.push_back(Make<CJoinRoomFailPacket>("SV_JOIN_ROOM_FAIL", [](auto& p) { p.Build(-1); },
                                          [](auto& p, auto& q) { q.Build(p.m_Value); }));
    c.push_back(Make<CRoomUserJoinedPacket>("SV_ROOM_USER_JOINED", [](auto& p) { p.Build(0, User(1)); },
                                            [](auto& p, auto& q) { q.Build(p.m_Unused, p.m_User); }));
    c.push_back(Make<CInviteWindowPacket>("CL_INVITE_WINDOW", [](auto& p) { p.Build(1); },
                                          [](auto& p, auto& q) { q.Build(p.m_Value); }));
    c.push_back(Make<CLeaveRoomPacket>("CL_LEAVE_ROOM", [](auto& p) { p.Build(5, 1000, "alice"); },
                                       [](auto& p, auto& q) { q.Build(p.m_RoomNo, p.m_Serial, FieldText(p.m_UserId)); }));
    // The inviter's full user record stands among the arguments between short texts, and the
    // message ends in a text of variable length.
    c.push_back(Make<CInvitePacket>("CL_INVITE/SV_INVITE",
                                    [](auto& p) { p.Build(1001, "bob", 5, "1234", User(0), "come and play"); },
                                    [](auto& p, auto& q) {
                                        q.Build(p.m_TargetSerial, FieldText(p.m_TargetId), p.m_RoomNo,
                                                FieldText(p.m_Password), p.m_Inviter, p.m_Text);
                                    }));
    c.push_back(Make<CInviteRefusePacket>(
        "CL_INVITE_REFUSE/SV_INVITE_REFUSE", [](auto& p) { p.Build(1000, "alice", "bob", "no thanks"); },
        [](auto& p, auto& q) { q.Build(p.m_InviterSerial, FieldText(p.m_InviterId), FieldText(p.m_Name), p.m_Text); }));
    c.push_back(Make<CNoWhisperPacket>("CL_NO_WHISPER", [](auto& p) { p.Build(1); },
                                       [](auto& p, auto& q) { q.Build(p.m_Value); }));
    c.push_back(Make<CKickUserPacket>("CL_KICK_USER", [](auto& p) { p.Build("bob"); },
                                      [](auto& p, auto& q) { q.Build(FieldText(p.m_UserId)); }));
    c.push_back(Make<CItemNoticePacket>("CL_ITEM_NOTICE", [](auto& p) { p.Build(0, 201); },
                                        [](auto& p, auto& q) { q.Build(p.m_Zero, p.m_ItemNo); }));
    // The lengths in the head agree with the texts passed beside it: 5 for "first" and 6 for
    // "second". Keep them in step when changing the samples. The head is handed back to Build as
    // it was parsed.
    c.push_back(Make<CItemInfoPacket>(
        "SV_ITEM_INFO",
        [](auto& p) {
            ItemInfoHead h{};
            h.kind = 1, h.listFlag = 0, h.serverTime = Time(1), h.textLength1 = 5, h.textLength2 = 6;
            p.Build(h, {Item(0), Item(1), Item(2)}, "first", "second");
        },
        [](auto& p, auto& q) { q.Build(p.m_Head, p.m_Items, p.m_Text1, p.m_Text2); }));
    c.push_back(Make<CItemMessagePacket>(
        "SV_ITEM_MESSAGE",
        [](auto& p) {
            ItemMessageHead h{};
            h.kind = 2, h.itemCode = 401, h.textLength = 4;
            p.Build(h, "text");
        },
        [](auto& p, auto& q) { q.Build(p.m_Head, p.m_Text); }));
    c.push_back(Make<CNoticePacket>("SV_NOTICE", [](auto& p) { p.Build(10, "\xB0\xF8\xC1\xF6"); },
                                    [](auto& p, auto& q) { q.Build(p.m_Kind, p.m_Text); }));
    // This class has two forms, one for each direction. What Build writes has to be read by
    // ParseRequest, and what BuildRelay writes by Parse, which is why this entry names its parser
    // and the next one relies on the default.
    c.push_back(Make<CLobbyChatPacket>("CL_LOBBY_CHAT", [](auto& p) { p.Build("alice", "hi all"); },
                                       [](auto& p, auto& q) { q.Build(FieldText(p.m_UserId), p.m_Text); },
                                       &CLobbyChatPacket::ParseRequest));
    c.push_back(Make<CLobbyChatPacket>("SV_LOBBY_CHAT", [](auto& p) { p.BuildRelay("alice", "hi all"); },
                                       [](auto& p, auto& q) { q.BuildRelay(FieldText(p.m_UserId), p.m_Text); }));
    // As with the lobby chat, the request form needs ParseRequest. The relay entry that follows
    // also sends serial 0 where this one sends 1001.
    c.push_back(Make<CWhisperPacket>("CL_WHISPER", [](auto& p) { p.Build("alice", "ally", 1001, "bobby", "psst"); },
                                     [](auto& p, auto& q) {
                                         q.Build(FieldText(p.m_UserId), FieldText(p.m_Nickname), p.m_Serial,
                                                 FieldText(p.m_TargetNick), p.m_Text);
                                     },
                                     &CWhisperPacket::ParseRequest));
    c.push_back(Make<CWhisperPacket>("SV_WHISPER", [](auto& p) { p.BuildRelay("alice", "ally", 0, "bobby", "psst"); },
                                     [](auto& p, auto& q) {
                                         q.BuildRelay(FieldText(p.m_UserId), FieldText(p.m_Nickname), p.m_Serial,
                                                      FieldText(p.m_TargetNick), p.m_Text);
                                     }));
    // The two entries differ in the sign of change and in which counters are set, so swapped
    // entries or a lost sign would alter the bytes.
    c.push_back(Make<CGameResultPacket>(
        "SV_GAME_RESULT",
        [](auto& p) {
            GameResultEntry a{}, b{};
            CopyTextTrunc(a.userId, "alice");
            CopyTextTrunc(b.userId, "bob");
            a.points = 1510, a.change = 10, a.wins = 12, a.extra = 2;
            b.points = 1490, b.change = -10, b.losses = 13;
            p.Build({a, b});
        },
        [](auto& p, auto& q) { q.Build(p.m_Results); }));
    // The flag comes behind a text of variable length, so it reads correctly only if the text's
    // length was followed exactly.
    c.push_back(Make<CEventNoticePacket>("SV_EVENT_NOTICE", [](auto& p) { p.Build(2, "event!", 1); },
                                         [](auto& p, auto& q) { q.Build(p.m_Kind, p.m_Text, p.m_CoinFlag); }));
    c.push_back(Make<CEventCountPacket>("SV_EVENT_COUNT", [](auto& p) { p.Build(9); },
                                        [](auto& p, auto& q) { q.Build(p.m_Value); }));
    // Three different counts in one array: equal ones would hide a wrong order.
    c.push_back(Make<CEventPointUpPacket>("SV_AUGUSTEVENTMSG_POINTUP", [](auto& p) { p.Build(1, 2, 3); },
                                          [](auto& p, auto& q) { q.Build(p.m_Counts[0], p.m_Counts[1], p.m_Counts[2]); }));
    c.push_back(Make<CEventValuePacket>("SV_EVENT_VALUE", [](auto& p) { p.Build(1); },
                                        [](auto& p, auto& q) { q.Build(p.m_Value); }));
    c.push_back(Make<CExitReservePacket>("CL_EXIT_RESERVE/SV_EXIT_RESERVE", [](auto& p) { p.Build(5, 1000, "alice", 1); },
                                         [](auto& p, auto& q) {
                                             const auto& e = p.m_Reservation;
                                             q.Build(e.roomNo, e.serial, FieldText(e.userId), e.flag);
                                         }));
    c.push_back(Make<CRoomChatPacket>("CL_ROOM_CHAT/SV_ROOM_CHAT", [](auto& p) { p.Build(5, 1000, "alice", 0, "gg"); },
                                      [](auto& p, auto& q) { q.Build(p.m_RoomNo, p.m_Serial, p.m_UserId, p.m_Flag, p.m_Text); }));
    c.push_back(Make<CReadyPacket>("CL_READY/SV_READY", [](auto& p) { p.Build("bob"); },
                                   [](auto& p, auto& q) { q.Build(FieldText(p.m_UserId)); }));
    c.push_back(Make<CStartPacket>("CL_START", [](auto& p) { p.Build(5, 0, "alice"); },
                                   [](auto& p, auto& q) { q.Build(p.m_RoomNo, p.m_Seat, FieldText(p.m_UserId)); }));
    // Both seats are in the game, while the ids and values differ between them, and firstSeat is 1
    // so that it can't be confused with an unset field.
    c.push_back(Make<CGameStartPacket>(
        "SV_GAME_START",
        [](auto& p) {
            GameStartInfo g{};
            CopyTextTrunc(g.userId[0], "alice");
            CopyTextTrunc(g.userId[1], "bob");
            g.seats[0].inGame = 1, g.seats[1].inGame = 1, g.value[0] = 5, g.value[1] = 6, g.firstSeat = 1;
            p.Build(g);
        },
        [](auto& p, auto& q) { q.Build(p.m_Info); }));
    // Both floats have an exact binary form, and one is negative. The comparison is made on bytes,
    // so the values must come back bit for bit, not just nearly equal.
    c.push_back(Make<CTurnPacket>(
        "SV_TURN",
        [](auto& p) {
            TurnInfo t{};
            CopyTextTrunc(t.userId, "bob");
            t.mine = 35.0f, t.other = -0.5f;
            p.Build(t);
        },
        [](auto& p, auto& q) { q.Build(p.m_Turn); }));
    c.push_back(Make<CTimeoutPacket>("CL_TIMEOUT", [](auto& p) { p.Build("alice"); },
                                     [](auto& p, auto& q) { q.Build(FieldText(p.m_UserId)); }));
    // Rebuilds through an overload of Build that takes the parsed move record whole, while the
    // sample is built from separate values.
    c.push_back(Make<CMovePacket>("CL_MOVE/SV_MOVE", [](auto& p) { p.Build("alice", 1, 10, 19, 2); },
                                  [](auto& p, auto& q) { q.Build(p.m_Move); }));
    c.push_back(Make<CForfeitPacket>("CL_FORFEIT", [](auto& p) { p.Build("alice"); },
                                     [](auto& p, auto& q) { q.Build(FieldText(p.m_UserId)); }));
    return c;
}

// Get16 yields an unsigned number; the cast to SHORT gives the type the sign it has as a 16-bit
// value, so it can be compared with the entries of kPacketTypes and with the framer's type. The
// message must hold a full header.
int TypeOf(const std::vector<BYTE>& m) { return static_cast<SHORT>(wire::Get16(m.data() + header_off::Type)); }

}  // namespace

TEST(Catalogue, EveryTypeHasAClass)
{
    // A set, because types may occur in more than one entry; repeats fall together and don't
    // disturb the comparison.
    std::set<int> built;
    for (const Case& c : Catalogue()) {
        auto m = c.build();
        // Has to come before TypeOf, which reads from the header without checking the size.
        ASSERT_GE(m.size(), 16u) << c.name;
        built.insert(TypeOf(m));
    }
    std::set<int> all(std::begin(kPacketTypes), std::end(kPacketTypes));
    // Equality works in both directions: a listed type without an entry fails, and so does an
    // entry whose type isn't in the list.
    EXPECT_EQ(built, all);
}

// Build, scramble, frame (arriving in uneven pieces, one stream for all), unscramble and parse, then
// rebuild from the parsed fields: the same bytes must come out.
TEST(Catalogue, EveryMessageSurvivesTheWireBothWays)
{
    // Kept for the whole test, since the messages are matched with their entries by position when
    // they come out of the framer.
    auto cases = Catalogue();
    std::vector<BYTE> stream;
    std::vector<std::vector<BYTE>> plain;
    DWORD seq = 250;  // crosses a key-row wrap
    for (const Case& c : cases) {
        auto m = c.build();
        // The copy is taken before the sequence number is written and the message scrambled,
        // because those steps change m in place and the comparison needs the bytes as built.
        plain.push_back(m);
        // Incremented before use, so the first message carries 251. The numbers run on without a
        // gap across the whole stream, which one framer reads from start to end.
        wire::Put32(m.data() + header_off::Sequence, ++seq);
        ASSERT_TRUE(ScramblePacket(m.data(), static_cast<int>(m.size()))) << c.name;
        stream.insert(stream.end(), m.begin(), m.end());
    }
    CPacketFramer framer;
    FramedMessage msg;
    size_t next = 0, pos = 0, step = 1;
    while (pos < stream.size()) {
        // The last piece may be shorter than step, so it is limited to what is left.
        size_t n = std::min(step, stream.size() - pos);
        // The framer has to take the whole piece. The loop moves on by n, so bytes it declined
        // would be lost to the stream.
        ASSERT_EQ(framer.Feed(stream.data() + pos, static_cast<int>(n)), static_cast<int>(n));
        pos += n;
        // Gives piece sizes from 1 to 97 in a fixed, uneven order: 1, 8, 57, 12, 85, 14 and so on.
        // Pieces end inside headers and inside bodies, and a failure can be repeated exactly.
        step = step * 7 % 97 + 1;
        // Drains the framer before the next piece. One piece may complete several small messages,
        // or none at all when a message is longer than the piece.
        while (framer.Next(msg)) {
            // Stops the test if the framer yields more messages than were sent; the lines below
            // index both lists with next.
            ASSERT_LT(next, cases.size());
            const Case& c = cases[next];
            EXPECT_EQ(msg.type, TypeOf(plain[next])) << c.name;
            auto rebuilt = c.reparse(msg.bytes.data(), msg.length());
            // Must be an ASSERT: the comparison below subtracts 16 from the size, which would wrap
            // around for an empty vector.
            ASSERT_FALSE(rebuilt.empty()) << c.name << " did not parse";
            // The sender's header fields that the scrambler rewrites are not part of the comparison.
            EXPECT_EQ(Hex(rebuilt.data() + 16, rebuilt.size() - 16), Hex(plain[next].data() + 16, plain[next].size() - 16))
                << c.name;
            // Of the 16 header bytes only the first six are compared; the remaining ten are left
            // out along with the fields the scrambler rewrites.
            EXPECT_EQ(Hex(rebuilt.data(), 6), Hex(plain[next].data(), 6)) << c.name;
            ++next;
        }
    }
    // Catches messages that never came out, which the loop above can't notice because it looks
    // only at those it got.
    EXPECT_EQ(next, cases.size());
    // No bytes may be left over after the last message, or the framer took a length that differs
    // from what was sent.
    EXPECT_EQ(framer.Buffered(), 0);
}

// A body cut anywhere short of its layout never parses, and neither does one whose check fails.
TEST(Catalogue, ShortOrDamagedBodiesNeverParse)
{
    for (const Case& c : Catalogue()) {
        auto m = c.build();
        // The size without the header. For a message with no body this is 0, the loop below
        // doesn't run, and only the damaged check is tried.
        const int body = static_cast<int>(m.size()) - 16;
        // Goes through all shorter lengths down to an empty body: the 220 bytes of a profile are
        // tried at 219, 218 and so on to 0.
        for (int cut = 1; cut <= body; ++cut) {
            std::vector<BYTE> s(m.begin(), m.end() - cut);
            // The header is made to agree with the shortened body. Otherwise the message could be
            // refused merely because its stated length is wrong, and the bounds checks of the
            // field readers would go untested.
            wire::Put16(s.data() + header_off::BodyLength, static_cast<uint16_t>(body - cut));
            wire::Put32(s.data() + header_off::Sequence, 3);
            // Scrambled after the cut, with the length and sequence already in place, so that the
            // scrambler works on the message as it will be received and the missing bytes are what
            // remains to refuse.
            ASSERT_TRUE(ScramblePacket(s.data(), static_cast<int>(s.size())));
            EXPECT_TRUE(c.reparse(s.data(), static_cast<int>(s.size())).empty()) << c.name << " cut " << cut;
        }
        // A fresh copy at full length, so that apart from the check nothing is wrong with it.
        std::vector<BYTE> bad = m;
        wire::Put32(bad.data() + header_off::Sequence, 9);
        ASSERT_TRUE(ScramblePacket(bad.data(), static_cast<int>(bad.size())));
        // Flips one bit after the scrambling, which is needed because the scrambler rewrites
        // header fields. XOR always changes the byte, whatever value it had.
        bad[header_off::CheckWord + 1] ^= 0x40;
        EXPECT_TRUE(c.reparse(bad.data(), static_cast<int>(bad.size())).empty()) << c.name << " with a bad check";
    }
}
