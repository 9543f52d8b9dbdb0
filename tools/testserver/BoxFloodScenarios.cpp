// A server that floods the client with every kind of message whose handling opens a box: another
// version, a login refused after the login, a find's answer nobody asked for, a profile, the character
// changed, refusals of a room's creation, of its join, of a channel's entry and of an invitation, an
// invitation, notices in boxes, item prompts, an event's pop-up, a game's start it cannot take. Each
// round sends every kind many times over, interleaved, the version first.
#include <cstring>
#include <memory>
#include <string>

#include "net/Packets.h"
#include "tools/testserver/Road.h"
#include "tools/testserver/TestServer.h"

namespace {

// Copies of each kind in a round.
constexpr int kCopies = 150;

template <typename Packet, typename... Args>
void SendBuilt(CTestServer& s, TestConnection& c, Args&&... args)
{
    Packet p;
    p.Build(std::forward<Args>(args)...);
    s.Send(c, p);
}

// One of each kind; the invitation's card (no box: it stays beneath the boxes) only if asked for.
void SendEveryKind(CTestServer& s, TestConnection& c, bool invitation)
{
    SendBuilt<CVersionPacket>(s, c, PROTOCOL_VERSION - 1);
    SendBuilt<CLoginFailPacket>(s, c, 3, "다른 곳에서 로그인하였습니다.");
    FindUserResult found{};
    CopyTextTrunc(found.nickname, "stone");
    CopyTextTrunc(found.channelName, "자유-1");
    found.place = 1;
    SendBuilt<CFindUserResultPacket>(s, c, found);
    road::Identity stone;
    stone.serial = 10;
    stone.id = stone.nick = "stone";
    SendBuilt<CProfilePacket>(s, c, road::InfoOf(stone));
    SendBuilt<CCharChangedPacket>(s, c, 0);
    SendBuilt<CCreateRoomFailPacket>(s, c, 1);
    SendBuilt<CJoinRoomFailPacket>(s, c, 2);
    EnterChannelResult refused{};
    refused.result = -1;
    SendBuilt<CEnterChannelResultPacket>(s, c, refused);
    if (invitation) SendBuilt<CInvitePacket>(s, c, 1, "tester", 1, "", road::InfoOf(stone), "한 판 하실래요?");
    SendBuilt<CInviteRefusePacket>(s, c, 10, "stone", "stone", "지금은 바빠요");
    SendBuilt<CNoticePacket>(s, c, 1, "점검 예정입니다");
    SendBuilt<CNoticePacket>(s, c, 10, "공지 사항입니다");
    ItemInfoHead info{};
    info.kind = 2;
    info.listFlag = 1;  // the list stays as it is
    SendBuilt<CItemInfoPacket>(s, c, info, std::vector<ItemRecord>{}, "", "");
    ItemMessageHead message{};
    message.kind = 2;
    message.itemCode = 201;
    const char* text = "아이템이 있어야 입장할 수 있습니다.";
    message.textLength = static_cast<int32_t>(std::strlen(text));
    SendBuilt<CItemMessagePacket>(s, c, message, text);
    SendBuilt<CEventNoticePacket>(s, c, static_cast<int16_t>(2), "", 0);
    GameStartInfo start{};
    start.firstSeat = 7;  // a start no seat can take
    SendBuilt<CGameStartPacket>(s, c, start);
}

void SendRound(CTestServer& s, TestConnection& c, const char* name, bool invitation)
{
    for (int i = 0; i < kCopies; ++i) SendEveryKind(s, c, invitation);
    s.Log(std::string(name) + " sent");
}

// The first whisper refusal asked for brings the first round; the second brings the second round,
// invitations in it, and the forced exit right behind it.
GameHandler FloodOnTheWhisperRefusals()
{
    auto asked = std::make_shared<int>(0);
    return [asked](CTestServer& s, TestConnection& c, int type, BYTE*, int) {
        if (type != CL_NO_WHISPER) return false;
        if (++*asked == 1) {
            SendRound(s, c, "first flood", false);
        } else {
            SendRound(s, c, "second flood", true);
            SendBuilt<CForceExitPacket>(s, c);
            s.Log("force-exit sent");
        }
        return true;
    };
}

}  // namespace

void AddBoxFloodScenarios(std::vector<Scenario>& v)
{
    v.push_back(VisitWith("box-flood",
                          "as master; the first whisper refusal brings a flood of every kind of message that "
                          "opens a box, each many times, the version first; the second brings a second flood, "
                          "invitations in it, and the forced exit",
                          FloodOnTheWhisperRefusals()));
}
