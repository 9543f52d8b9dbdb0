// The lobby of a busy channel: 200 rooms and 500 users (more than the lists show at once), changing
// as soon as they are sent (rooms opened, filled and closed, users coming, going and scoring), lobby
// chat answered by another user, whispers answered by their addressee, and every answer to the room
// requests: the details of a room with its players, a join taken or refused with each refusal code,
// a locked room's password checked, a room created or refused.
//
// The first rooms are laid out for the lobby's tests: room 5 is the first one a quick start may take
// for the visit's user (grade 2: rooms of level 1 and 2 are not for him, locked and full ones are
// skipped); rooms 7 to 18 refuse a join, each with its code; room 2 is locked with "1234".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modules/FigureView/FigureParts.h"
#include "net/Packets.h"
#include "tools/testserver/Road.h"
#include "tools/testserver/TestServer.h"

namespace {

constexpr int kRooms = 200;
constexpr int kUsers = 500;
constexpr int kUsersInList = 300;  // the rest arrive one by one after the list
constexpr int32_t kOwnSerial = 1;
constexpr const char* kOwnId = "tester";
constexpr const char* kLockedPassword = "1234";
constexpr const char* kOtherPassword = "0000";
constexpr int kFirstRefusalRoom = 7;
const int32_t kRefusalCodes[] = {1, 2, 3, 4, 5, 7, 8, 10, 11, 16, 9, 13};
constexpr int kRefusalRooms = static_cast<int>(sizeof kRefusalCodes / sizeof kRefusalCodes[0]);

const char* const kNickStems[] = {"바둑왕", "오목신", "흑돌", "백돌", "수읽기", "정석맨", "묘수", "한수만", "stone", "moku"};
const char* const kTitles[] = {"한 판 두실 분", "초보 환영합니다", "빠른 대국 원해요", "매너 게임", "즐겜 하실 분",
                               "오목 고수 대기중", "심심해요 한판", "연습 상대 구해요"};

std::string Nickname(int32_t serial)
{
    if (serial == kOwnSerial) return kOwnId;
    // Every 37th user has a nickname too long for its column.
    if (serial % 37 == 0) return "아주긴닉네임님" + std::to_string(serial);
    return kNickStems[serial % 10] + std::to_string(serial);
}

std::string UserId(int32_t serial) { return serial == kOwnSerial ? kOwnId : "user" + std::to_string(serial); }

UserEntry MakeUser(int32_t serial)
{
    UserEntry u{};
    u.serial = serial;
    CopyTextTrunc(u.userId, UserId(serial));
    CopyTextTrunc(u.nickname, Nickname(serial));
    u.sex = static_cast<int16_t>(serial % 2);
    if (serial == kOwnSerial) {
        u.wins = 12;
        u.losses = 5;
        u.points = 1450;
        u.place = 1;
        return u;
    }
    u.wins = serial * 7 % 60;
    u.losses = serial * 3 % 40;
    u.draws = serial % 3;
    u.points = serial * 977 % 40000;
    u.place = serial % 4 == 0 ? 3 : 1;
    u.roomNo = u.place == 3 ? serial * 7 % kRooms + 1 : 0;
    return u;
}

UserInfo MakeInfo(int32_t serial)
{
    const UserEntry e = MakeUser(serial);
    UserInfo u{};
    u.serial = e.serial;
    std::memcpy(u.userId, e.userId, sizeof u.userId);
    std::memcpy(u.nickname, e.nickname, sizeof u.nickname);
    u.sex = static_cast<int8_t>(e.sex);
    u.wins = e.wins;
    u.losses = e.losses;
    u.draws = e.draws;
    u.points = e.points;
    const uint8_t(&look)[6] = figure::kCharacters[serial % figure::kCharacterCount];
    std::memcpy(u.avatar, look, sizeof look);
    return u;
}

struct RoomPlan {
    RoomEntry entry;
    int32_t refusal;       // 0: a join is taken
    const char* password;  // of a locked room
    int32_t guest;         // the second player's serial, 0 for none
};

RoomPlan MakeRoom(int32_t n)
{
    RoomPlan p{};
    RoomEntry& r = p.entry;
    r.roomNo = n;
    r.maxPlayers = 2;
    r.players = 1;
    const int32_t owner = n + 1;
    r.ownerSerial = owner;
    CopyTextTrunc(r.ownerId, UserId(owner));
    CopyTextTrunc(r.ownerNick, Nickname(owner));
    std::string title = kTitles[n % 8];
    switch (n) {
    case 1: r.level = 1, title = "초보만 오세요"; break;
    case 2: r.locked = 1, p.password = kLockedPassword, title = "비밀방입니다"; break;
    case 3: r.players = 2, r.playing = 1, title = "대국 중입니다"; break;
    case 4: r.level = 2, title = "중수 한 판"; break;
    case 5: r.level = 3, title = "고수방 한판"; break;
    case 6: title = "곧 시작합니다"; break;
    default:
        if (n >= kFirstRefusalRoom && n < kFirstRefusalRoom + kRefusalRooms) {
            p.refusal = kRefusalCodes[n - kFirstRefusalRoom];
            title = "입장 거절 " + std::to_string(p.refusal);
            break;
        }
        r.level = static_cast<int8_t>(n % 4);
        if (n % 11 == 0) r.locked = 1, p.password = kOtherPassword;
        if (n % 3 == 0) r.players = 2;
        if (r.players == 2 && n % 2 == 0) r.playing = 1;
        title += " " + std::to_string(n);
        break;
    }
    if (r.players == 2) p.guest = owner + kRooms;
    CopyTextTrunc(r.title, title);
    return p;
}

// A room as it is once the changes after the lists are in: room 6 has filled and started.
RoomPlan RoomAfterChanges(int32_t n)
{
    RoomPlan p = MakeRoom(n);
    if (n == 6) {
        p.entry.players = 2;
        p.entry.playing = 1;
        p.guest = p.entry.ownerSerial + kRooms;
    }
    return p;
}

std::string Quoted(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

void Notice(CTestServer& s, TestConnection& c, const std::string& text)
{
    CNoticePacket n;
    n.Build(0, text);
    s.Send(c, n);
}

// Right after the lists, the lobby moves on: rooms come and go, room 6 fills and starts, users come,
// go and score; then a notice says so.
void SendChanges(CTestServer& s, TestConnection& c)
{
    for (int32_t n = kRooms + 1; n <= kRooms + 5; ++n) {
        CRoomAddedPacket a;
        a.Build(MakeRoom(n).entry);
        s.Send(c, a);
    }
    for (int32_t n : {kRooms, 150}) {
        RoomChange gone{};
        gone.roomNo = n;
        CRoomRemovedPacket r;
        r.Build(gone);
        s.Send(c, r);
    }
    CRoomChangedPacket ch;
    ch.Build(road::ChangeOf(RoomAfterChanges(6).entry));
    s.Send(c, ch);
    for (int32_t serial : {450, 451}) {
        CUserRemovedPacket r;
        r.Build(MakeUser(serial));
        s.Send(c, r);
    }
    UserEntry stone = MakeUser(10);
    stone.points = 39999;
    stone.wins = 99;
    CUserChangedPacket u;
    u.Build(stone);
    s.Send(c, u);
    Notice(s, c, "대기실 정보가 모두 도착했습니다");
    s.Log("lobby-changes sent");
}

void SendUsers(CTestServer& s, TestConnection& c)
{
    std::vector<UserEntry> list;
    for (int32_t serial = 1; serial <= kUsersInList; ++serial) list.push_back(MakeUser(serial));
    CUserListPacket p;
    p.Build(list);
    s.Send(c, p);
    for (int32_t serial = kUsersInList + 1; serial <= kUsers; ++serial) {
        CUserAddedPacket a;
        a.Build(MakeUser(serial));
        s.Send(c, a);
    }
}

void SendDetail(CTestServer& s, TestConnection& c, int32_t n)
{
    if (n < 1 || n > kRooms + 5) return;
    const RoomPlan plan = RoomAfterChanges(n);
    RoomDetail d{};
    d.room = plan.entry;
    d.players[0] = MakeInfo(plan.entry.ownerSerial);
    if (plan.guest) d.players[1] = MakeInfo(plan.guest);
    CRoomDetailPacket p;
    p.Build(0, d);
    s.Send(c, p);
}

// The game of a room the client was seated in while it ran: it moves on by itself, the turn passing
// between the room's master and the client every kRunningTurnMs, until the client leaves the room.
constexpr int kRunningTurnMs = 25000;
struct RunningGame {
    int32_t room = 0;
    std::string master;
};

void MoveTheRunningGame(CTestServer& s, TestConnection& c, int32_t room, int turn)
{
    const auto* game = static_cast<const RunningGame*>(c.state.get());
    if (!game || game->room != room) return;
    const std::string id = turn % 2 == 0 ? game->master : kOwnId;
    TurnInfo t{};
    CopyTextTrunc(t.userId, id);
    t.mine = t.other = 35.0f;
    CTurnPacket p;
    p.Build(t);
    s.Send(c, p);
    s.Log("running-game room=" + std::to_string(room) + " turn=" + id);
    s.After(c, kRunningTurnMs, [room, turn](CTestServer& s2, TestConnection& c2) { MoveTheRunningGame(s2, c2, room, turn + 1); });
}

void Join(CTestServer& s, TestConnection& c, BYTE* bytes, int size)
{
    CJoinRoomPacket req;
    if (!req.Parse(bytes, size)) return;
    const RoomPlan plan = MakeRoom(req.m_RoomNo);
    const std::string typed = Quoted(std::string_view(req.m_Password, sizeof req.m_Password));
    // Only whether a password was right goes into the log, never the password itself.
    const char* password = !plan.entry.locked ? "none" : typed == plan.password ? "right" : "wrong";
    s.Log("join room=" + std::to_string(req.m_RoomNo) + " serial=" + std::to_string(req.m_Serial) +
          " id=" + Quoted(std::string_view(req.m_UserId, sizeof req.m_UserId)) + " password=" + password);
    int32_t refusal = plan.refusal;
    if (req.m_RoomNo < 1 || req.m_RoomNo > kRooms + 5) refusal = 2;
    else if (plan.entry.locked && typed != plan.password) refusal = 6;
    if (refusal) {
        CJoinRoomFailPacket f;
        f.Build(refusal);
        s.Send(c, f);
        return;
    }
    JoinRoomReply reply{};
    reply.detail.room = plan.entry;
    reply.detail.room.players = 2;
    reply.detail.players[0] = MakeInfo(plan.entry.ownerSerial);
    reply.detail.players[1] = MakeInfo(kOwnSerial);
    CJoinRoomReplyPacket p;
    p.Build(reply);
    s.Send(c, p);
    if (plan.entry.playing) {
        auto game = std::make_shared<RunningGame>();
        game->room = req.m_RoomNo;
        game->master = UserId(plan.entry.ownerSerial);
        c.state = game;
        const int32_t room = req.m_RoomNo;
        s.After(c, kRunningTurnMs, [room](CTestServer& s2, TestConnection& c2) { MoveTheRunningGame(s2, c2, room, 0); });
    }
}

void Create(CTestServer& s, TestConnection& c, BYTE* bytes, int size)
{
    CCreateRoomPacket req;
    if (!req.Parse(bytes, size)) return;
    const RoomEntry& r = req.m_Room;
    const std::string title = Quoted(std::string_view(r.title, sizeof r.title));
    s.Log("create-room title=" + title + " level=" + std::to_string(r.level) + " locked=" + std::to_string(r.locked) +
          " password=" + (r.password[0] ? "set" : "none") + " super=" + std::to_string(r.superRoom) +
          " max=" + std::to_string(r.maxPlayers) + " owner=" + Quoted(std::string_view(r.ownerId, sizeof r.ownerId)));
    // A title "!N" asks for refusal code N.
    if (title.size() > 1 && title[0] == '!') {
        CCreateRoomFailPacket f;
        f.Build(std::atoi(title.c_str() + 1));
        s.Send(c, f);
        return;
    }
    static int32_t next = 300;
    RoomEntry made = r;
    made.roomNo = ++next;
    CRoomCreatedPacket p;
    p.Build(made);
    s.Send(c, p);
}

void LobbyChat(CTestServer& s, TestConnection& c, BYTE* bytes, int size)
{
    CLobbyChatPacket req;
    if (!req.ParseRequest(bytes, size)) return;
    const std::string text = Quoted(req.m_Text);
    s.Log("lobby-chat id=" + Quoted(std::string_view(req.m_UserId, sizeof req.m_UserId)) + " text=" + text);
    CLobbyChatPacket echo;
    echo.BuildRelay(kOwnId, text);
    s.Send(c, echo);
    CLobbyChatPacket answer;
    answer.BuildRelay(UserId(2), "반가워요, " + text);
    s.Send(c, answer);
}

void Whisper(CTestServer& s, TestConnection& c, BYTE* bytes, int size)
{
    CWhisperPacket req;
    if (!req.ParseRequest(bytes, size)) return;
    const std::string target = Quoted(std::string_view(req.m_TargetNick, sizeof req.m_TargetNick));
    s.Log("whisper to=" + target + " serial=" + std::to_string(req.m_Serial) + " text=" + Quoted(req.m_Text));
    for (int32_t serial = 1; serial <= kUsers; ++serial) {
        if (Nickname(serial) != target) continue;
        CWhisperPacket answer;
        answer.BuildRelay(UserId(serial), target, 0, kOwnId, "귓말 잘 받았어요");
        s.Send(c, answer);
        return;
    }
}

bool OnLobby(CTestServer& s, TestConnection& c, int type, BYTE* bytes, int size)
{
    switch (type) {
    case CL_ROOM_LIST_REQ: {
        std::vector<RoomEntry> rooms;
        for (int32_t n = 1; n <= kRooms; ++n) rooms.push_back(MakeRoom(n).entry);
        CRoomListPacket p;
        p.Build(rooms);
        s.Send(c, p);
        return true;
    }
    case CL_USER_LIST_REQ:
        SendUsers(s, c);
        SendChanges(s, c);
        return true;
    case CL_ROOM_INFO_REQ: {
        CRoomInfoReqPacket req;
        if (!req.Parse(bytes, size)) return true;
        // With the columns a sort can leave in any order among equals, so that a test can tell the order.
        const RoomEntry r = RoomAfterChanges(req.m_Value).entry;
        s.Log("room-info room=" + std::to_string(req.m_Value) + " level=" + std::to_string(r.level) +
              " playing=" + std::to_string(r.playing) + " players=" + std::to_string(r.players));
        SendDetail(s, c, req.m_Value);
        return true;
    }
    case CL_JOIN_ROOM: Join(s, c, bytes, size); return true;
    case CL_CREATE_ROOM: Create(s, c, bytes, size); return true;
    case CL_LOBBY_CHAT: LobbyChat(s, c, bytes, size); return true;
    case CL_WHISPER: Whisper(s, c, bytes, size); return true;
    case CL_PROFILE_REQ: {
        CProfileReqPacket req;
        if (!req.Parse(bytes, size)) return true;
        s.Log("profile serial=" + std::to_string(req.m_Serial) + " id=" + Quoted(req.m_UserId));
        CProfilePacket p;
        p.Build(MakeInfo(req.m_Serial));
        s.Send(c, p);
        return true;
    }
    case CL_LEAVE_ROOM: {
        // Out of the room the client made or joined, back to the lobby (which asks for its lists again).
        CLeaveRoomPacket req;
        if (!req.Parse(bytes, size)) return true;
        s.Log("leave room=" + std::to_string(req.m_RoomNo));
        c.state.reset();
        CLeaveRoomOkPacket ok;
        ok.Build();
        s.Send(c, ok);
        return true;
    }
    case CL_NO_WHISPER: {
        CNoWhisperPacket req;
        if (req.Parse(bytes, size)) s.Log("no-whisper flag=" + std::to_string(req.m_Value));
        return true;
    }
    default: return false;
    }
}

// Poked, another user of the lobby invites the visit's user to his room.
void Invite(CTestServer& s, TestConnection& c)
{
    if (c.accepted < 2) return;
    constexpr int32_t kInviter = 2, kRoom = 3;
    CInvitePacket p;
    p.Build(kOwnSerial, kOwnId, kRoom, "", MakeInfo(kInviter), "한 판 두실래요?");
    s.Send(c, p);
    s.Log("invite from=" + UserId(kInviter) + " room=" + std::to_string(kRoom));
}

}  // namespace

void AddLobbyScenarios(std::vector<Scenario>& v)
{
    v.push_back(VisitWith("lobby",
                          "as master, into a lobby of 200 rooms and 500 users that change at once; answers room "
                          "details, joins (rooms 7-18 refuse with codes 1,2,3,4,5,7,8,10,11,16,9,13; room 2 wants "
                          "1234; room 3's game runs, its turn passing every 25 s while the client is in), room creation (a title !N is refused with code N), lobby chat and whispers; "
                          "poked (SIGUSR1), a user invites the client to room 3",
                          OnLobby));
    v.back().onPoke = Invite;
}
