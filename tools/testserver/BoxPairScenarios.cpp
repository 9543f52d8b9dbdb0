// Boxes over boxes: a message that opens a box, and, once that box is up, a message that opens a box
// of another kind, in a read of its own. Each pair starts with what the visit does (the login, a
// whisper refusal asked for in the lobby, a channel entry asked for on the channel screen); its next
// message goes out when the server is poked (SIGUSR1), so a test looks at the first box before it.
// And a flood of boxes answered on the terminal, with the forced exit behind them.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/Packets.h"
#include "tools/testserver/Road.h"
#include "tools/testserver/TestServer.h"
#include "tools/testserver/WebPages.h"

namespace {

constexpr int32_t kJumpItem = 201;

// What one message opens.
enum class Opens { Notice, EventPopup, LoginItemPrompt, LoginRefusal, Version, Profile, FindAnswer, InviteRefusal,
                   ChannelRefusal, ChannelItemPrompt, LoginAccepted };

const char* Name(Opens o)
{
    switch (o) {
    case Opens::Notice: return "notice";
    case Opens::EventPopup: return "event-popup";
    case Opens::LoginItemPrompt: return "login-item-prompt";
    case Opens::LoginRefusal: return "login-refusal";
    case Opens::Version: return "version";
    case Opens::Profile: return "profile";
    case Opens::FindAnswer: return "find-answer";
    case Opens::InviteRefusal: return "invite-refusal";
    case Opens::ChannelRefusal: return "channel-refusal";
    case Opens::ChannelItemPrompt: return "channel-item-prompt";
    case Opens::LoginAccepted: return "login-accepted";
    }
    return "";
}

template <typename Packet, typename... Args>
void SendBuilt(CTestServer& s, TestConnection& c, Args&&... args)
{
    Packet p;
    p.Build(std::forward<Args>(args)...);
    s.Send(c, p);
}

void SendOne(CTestServer& s, TestConnection& c, Opens o)
{
    road::Identity stone;
    stone.serial = 10;
    stone.id = stone.nick = "stone";
    switch (o) {
    case Opens::Notice: SendBuilt<CNoticePacket>(s, c, 10, "오늘 밤 자정부터 점검이 있습니다."); break;
    case Opens::EventPopup: SendBuilt<CEventNoticePacket>(s, c, static_cast<int16_t>(2), "", 0); break;
    case Opens::LoginItemPrompt: {
        ItemMessageHead head{};
        head.kind = 1;
        head.itemCode = kJumpItem;
        const char* text = "점프 입장권 아이템을 사용해야 접속할 수 있는 서버입니다.";
        head.textLength = static_cast<int32_t>(std::strlen(text));
        SendBuilt<CItemMessagePacket>(s, c, head, text);
        break;
    }
    case Opens::LoginRefusal: SendBuilt<CLoginFailPacket>(s, c, 3, "인증 정보가 올바르지 않습니다."); break;
    case Opens::Version: SendBuilt<CVersionPacket>(s, c, PROTOCOL_VERSION - 1); break;
    case Opens::Profile: SendBuilt<CProfilePacket>(s, c, road::InfoOf(stone)); break;
    case Opens::FindAnswer: {
        FindUserResult found{};
        CopyTextTrunc(found.nickname, "stone");
        CopyTextTrunc(found.channelName, "자유-1");
        found.place = 1;
        SendBuilt<CFindUserResultPacket>(s, c, found);
        break;
    }
    case Opens::InviteRefusal: SendBuilt<CInviteRefusePacket>(s, c, 10, "stone", "stone", "지금은 바빠요"); break;
    case Opens::ChannelRefusal: {
        EnterChannelResult refused{};
        refused.result = -1;
        SendBuilt<CEnterChannelResultPacket>(s, c, refused);
        break;
    }
    case Opens::ChannelItemPrompt: {
        ItemInfoHead info{};
        info.kind = 2;
        info.listFlag = 1;  // the list stays as it is
        SendBuilt<CItemInfoPacket>(s, c, info, std::vector<ItemRecord>{}, "", "");
        break;
    }
    case Opens::LoginAccepted: {
        road::Identity tester;
        road::SendLoginAnswers(s, c, tester);
        break;
    }
    }
}

// A sequence of messages: the first when it starts, each next one when the server is poked.
using Sequence = std::vector<Opens>;

struct PairState {
    size_t started = 0;  // the sequences started
    size_t next = 0;     // the next message of the one under way
    const Sequence* current = nullptr;
};

PairState& State(TestConnection& c)
{
    if (!c.state) c.state = std::make_shared<PairState>();
    return *static_cast<PairState*>(c.state.get());
}

void SendNext(CTestServer& s, TestConnection& c)
{
    PairState& st = State(c);
    if (!st.current || st.next >= st.current->size()) return;
    const Opens o = (*st.current)[st.next];
    SendOne(s, c, o);
    s.Log("pair " + std::to_string(st.started) + " step " + std::to_string(st.next + 1) + " sent: " + Name(o));
    ++st.next;
}

// Starts the next of the sequences; false when all have been played.
bool Start(CTestServer& s, TestConnection& c, const std::vector<Sequence>& sequences)
{
    PairState& st = State(c);
    if (st.started >= sequences.size()) return false;
    st.current = &sequences[st.started++];
    st.next = 0;
    SendNext(s, c);
    return true;
}

// The login's addresses (the shop's among them), ahead of the sequence that holds the login up.
void SendLoginInfo(CTestServer& s, TestConnection& c)
{
    LoginInfo info{};
    info.loginCode = 7;
    info.serverTime = SYSTEMTIME{2008, 3, 0, 14, 21, 30, 0, 0};
    CopyTextTrunc(info.urlItemShop, ServiceUrl("/shop/items?game=lumo").c_str());
    CopyTextTrunc(info.urlMyItems, ServiceUrl("/shop/myitems").c_str());
    SendBuilt<CLoginInfoPacket>(s, c, info);
}

Scenario PairsOn(const char* name, const char* description, int trigger, std::vector<Sequence> sequences)
{
    auto played = std::make_shared<std::vector<Sequence>>(std::move(sequences));
    Scenario sc = VisitWith(name, description, [played, trigger](CTestServer& s, TestConnection& c, int type, BYTE*, int) {
        if (type != trigger) return false;
        if (type == CL_LOGIN) SendLoginInfo(s, c);
        // Once every sequence has been played the visit's road answers as it always does.
        return Start(s, c, *played);
    });
    sc.onPoke = SendNext;
    return sc;
}

// A flood of the boxes that are answered on the terminal where there is no display, the forced exit
// right behind it: headless, the client ends once it has written them all.
constexpr int kTerminalBoxes = 6000;

bool FloodOfTerminalBoxes(CTestServer& s, TestConnection& c, int type, BYTE*, int)
{
    if (type != CL_NO_WHISPER) return false;
    for (int i = 0; i < kTerminalBoxes; ++i) {
        switch (i % 3) {
        case 0: SendBuilt<CVersionPacket>(s, c, PROTOCOL_VERSION - 1); break;
        case 1: SendBuilt<CJoinRoomFailPacket>(s, c, 2); break;
        default: SendOne(s, c, Opens::FindAnswer); break;
        }
    }
    SendBuilt<CForceExitPacket>(s, c);
    s.Log("terminal boxes and force-exit sent");
    return true;
}

}  // namespace

void AddBoxPairScenarios(std::vector<Scenario>& v)
{
    v.push_back(PairsOn("box-pairs-login-item",
                        "as master, but the login stops at a notice; poked, an item prompt for the login comes "
                        "over it; poked again, the login is accepted",
                        CL_LOGIN, {{Opens::Notice, Opens::LoginItemPrompt, Opens::LoginAccepted}}));
    v.push_back(PairsOn("box-pairs-login-event-item",
                        "as box-pairs-login-item, with the event's pop-up in the notice's place", CL_LOGIN,
                        {{Opens::EventPopup, Opens::LoginItemPrompt, Opens::LoginAccepted}}));
    v.push_back(PairsOn("box-pairs-login-refusal",
                        "as master, but the login stops at a notice; poked, the login is refused over it", CL_LOGIN,
                        {{Opens::Notice, Opens::LoginRefusal}}));
    v.push_back(PairsOn("box-pairs-login-version",
                        "as master, but the login stops at a notice; poked, the game server names another "
                        "version over it",
                        CL_LOGIN, {{Opens::Notice, Opens::Version}}));
    v.push_back(PairsOn("box-pairs-lobby",
                        "as master; each whisper refusal asked for brings the next box of a list (a profile card, "
                        "a find's answer, an event's pop-up, two of each), and each poke then a notice or an "
                        "invitation's refusal over it",
                        CL_NO_WHISPER,
                        {{Opens::Profile, Opens::Notice},
                         {Opens::Profile, Opens::InviteRefusal},
                         {Opens::FindAnswer, Opens::Notice},
                         {Opens::FindAnswer, Opens::InviteRefusal},
                         {Opens::EventPopup, Opens::Notice},
                         {Opens::EventPopup, Opens::InviteRefusal}}));
    v.push_back(PairsOn("box-pairs-channel",
                        "as master; each channel entry brings the next box of a list (a profile card, a find's "
                        "answer, an event's pop-up twice), and each poke then the entry's refusal or, last, its "
                        "item prompt over it; the entries after those enter",
                        CL_ENTER_CHANNEL,
                        {{Opens::Profile, Opens::ChannelRefusal},
                         {Opens::FindAnswer, Opens::ChannelRefusal},
                         {Opens::EventPopup, Opens::ChannelRefusal},
                         {Opens::EventPopup, Opens::ChannelItemPrompt}}));
    v.push_back(VisitWith("box-terminal-flood",
                          "as master; the first whisper refusal asked for brings 6000 boxes of the kinds answered "
                          "on the terminal (versions, join refusals, find answers) and the forced exit",
                          FloodOfTerminalBoxes));
}
