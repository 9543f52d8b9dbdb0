// What the service tells a user besides the lobby's lists: the items he owns (sent with the login),
// an event announced in the lobby's chat and in its own pop-up, the item prompts of a channel that
// wants an item the user has not started (the my-items page or the functional-items page), and the
// answers of the channel screen's find box for a user in each place. And one login that stops for
// an item prompt, which the user may close: the client then ends.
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
constexpr int32_t kPlusPointItem = 501;
// The service's time of the login's answers (road::SendLoginAnswers).
constexpr SYSTEMTIME kServiceTime{2008, 3, 5, 14, 21, 30, 0, 0};

// The channels of this server, in the order of the list: the user's own, one whose entry asks for
// the jump item on the my-items page, one that asks on the functional-items page, one entered.
enum class Entry { Own, MyItemsPrompt, FunctionalPrompt, Entered };
struct Channel {
    int16_t number;
    int16_t users;
    Entry entry;
};
const Channel kChannels[] = {
    {1, 120, Entry::Own},
    {2, 90, Entry::MyItemsPrompt},
    {3, 45, Entry::FunctionalPrompt},
    {4, 12, Entry::Entered},
};

// Who the find box can find, and where each one is.
struct Whereabouts {
    const char* nickname;
    int16_t channelIndex;  // negative: still choosing a channel
    const char* channel;
    int16_t place;  // 0 choosing, 1 a lobby, 2 the shop, 3 a room, others elsewhere
    int16_t room;
};
const Whereabouts kFound[] = {
    {"바둑왕", 0, "자유-1", 1, 0},   {"상점손님", 2, "자유-3", 2, 0}, {"대국중", 1, "자유-2", 3, 105},
    {"채널선택", -1, "", 0, 0},       {"떠돌이", 3, "자유-4", 7, 0},
};

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

ItemRecord Item(int32_t code, int16_t days, int16_t timesUsed)
{
    ItemRecord r{};
    r.itemCode = code;
    r.days = days;
    r.timesUsed = timesUsed;
    // Started a day before the service's time.
    r.start = kServiceTime;
    r.start.wDay = static_cast<WORD>(kServiceTime.wDay - 1);
    return r;
}

// The items the user owns: a plus-point item in its term, a jump item not started yet.
void SendOwnItems(CTestServer& s, TestConnection& c)
{
    ItemInfoHead head{};
    head.kind = 0;
    head.listFlag = 0;
    head.serverTime = kServiceTime;
    CItemInfoPacket p;
    p.Build(head, {Item(kPlusPointItem, 7, 1), Item(kJumpItem, 1, 0)}, "", "");
    s.Send(c, p);
    s.Log("item-info kind=0 items=2");
}

void SendEvent(CTestServer& s, TestConnection& c, int16_t kind, const std::string& text)
{
    CEventNoticePacket p;
    p.Build(kind, text, 1);
    s.Send(c, p);
    s.Log("event-notice kind=" + std::to_string(kind));
}

void SendChannelList(CTestServer& s, TestConnection& c)
{
    ChannelGroup free{};
    free.groupId = 1;
    CopyTextTrunc(free.name, "자유");
    std::vector<ChannelRecord> channels;
    for (const Channel& ch : kChannels) {
        ChannelRecord r{};
        r.groupId = 1;
        r.channelNo = ch.number;
        r.users = ch.users;
        r.maxUsers = 300;
        channels.push_back(r);
    }
    CChannelListPacket p;
    p.Build({free}, channels);
    s.Send(c, p);
    s.Log("channel-list channels=" + std::to_string(channels.size()));
}

void AnswerEntry(CTestServer& s, TestConnection& c, BYTE* bytes, int size)
{
    CEnterChannelPacket req;
    if (!req.Parse(bytes, size)) return;
    s.Log("enter-channel group=" + std::to_string(req.m_Group) + " channel=" + std::to_string(req.m_Channel));
    const Channel* found = nullptr;
    for (const Channel& ch : kChannels)
        if (req.m_Group == 1 && ch.number == req.m_Channel) found = &ch;
    EnterChannelResult r{};
    r.channelGroup = static_cast<int16_t>(req.m_Group);
    r.channelNo = static_cast<int16_t>(req.m_Channel);
    if (!found) {
        r.result = -3;
    } else if (found->entry == Entry::MyItemsPrompt) {
        ItemInfoHead head{};
        head.kind = 2;
        head.listFlag = 1;  // the list stays as it is
        head.serverTime = kServiceTime;
        CItemInfoPacket p;
        p.Build(head, {}, "", "");
        s.Send(c, p);
        s.Log("item-info kind=2");
        return;
    } else if (found->entry == Entry::FunctionalPrompt) {
        ItemMessageHead head{};
        head.kind = 2;
        head.itemCode = kJumpItem;
        const char* text = "점프 입장권 아이템이 있어야 입장할 수 있는 채널입니다.";
        head.textLength = static_cast<int32_t>(std::strlen(text));
        CItemMessagePacket p;
        p.Build(head, text);
        s.Send(c, p);
        s.Log("item-message kind=2 item=" + std::to_string(kJumpItem));
        return;
    } else {
        CopyTextTrunc(r.channelName, "자유-" + std::to_string(found->number));
    }
    CEnterChannelResultPacket p;
    p.Build(r);
    s.Send(c, p);
}

void AnswerFind(CTestServer& s, TestConnection& c, BYTE* bytes, int size)
{
    CFindUserPacket req;
    if (!req.Parse(bytes, size)) return;
    const std::string asked = Field(req.m_Nickname, sizeof req.m_Nickname);
    s.Log("find-user nickname=" + asked);
    FindUserResult r{};
    for (const Whereabouts& w : kFound) {
        if (asked != w.nickname) continue;
        CopyTextTrunc(r.nickname, w.nickname);
        r.channelIndex = w.channelIndex;
        CopyTextTrunc(r.channelName, w.channel);
        r.place = w.place;
        r.roomNo = w.room;
    }
    CFindUserResultPacket p;
    p.Build(r);
    s.Send(c, p);
}

// Whether the connection has had its lobby's event messages.
struct NoticeState {
    bool eventsSent = false;
};

bool OnNoticeGame(CTestServer& s, TestConnection& c, int type, BYTE* bytes, int size)
{
    if (!c.state) c.state = std::make_shared<NoticeState>();
    auto& state = *static_cast<NoticeState*>(c.state.get());
    switch (type) {
    case CL_LOGIN:
        // Ahead of the login's own answers, which the road sends.
        SendOwnItems(s, c);
        return false;
    case CL_USER_LIST_REQ:
        road::SendSampleLists(s, c, type);
        // The first lobby hears of the event: a line in its chat, then the event's pop-up.
        if (!state.eventsSent) {
            state.eventsSent = true;
            SendEvent(s, c, 1, "[이벤트] 오늘 밤 열 시까지 이기면 코인이 두 배!");
            SendEvent(s, c, 2, "");
        }
        return true;
    case CL_CHANNEL_LIST_REQ: SendChannelList(s, c); return true;
    case CL_ENTER_CHANNEL: AnswerEntry(s, c, bytes, size); return true;
    case CL_FIND_USER: AnswerFind(s, c, bytes, size); return true;
    default: return false;
    }
}

// The login's answers with an item prompt between them: the acceptance waits for an item the user
// never uses.
bool OnItemLoginGame(CTestServer& s, TestConnection& c, int type, BYTE*, int)
{
    if (type != CL_LOGIN) return false;
    s.Log("login held for an item");
    LoginInfo info{};
    info.loginCode = 7;
    info.serverTime = kServiceTime;
    CopyTextTrunc(info.urlItemShop, ServiceUrl("/shop/items?game=lumo").c_str());
    CopyTextTrunc(info.urlMyItems, ServiceUrl("/shop/myitems").c_str());
    CLoginInfoPacket i;
    i.Build(info);
    s.Send(c, i);
    ItemMessageHead head{};
    head.kind = 1;
    head.itemCode = kJumpItem;
    const char* text = "점프 입장권 아이템을 사용해야 접속할 수 있는 서버입니다.";
    head.textLength = static_cast<int32_t>(std::strlen(text));
    CItemMessagePacket p;
    p.Build(head, text);
    s.Send(c, p);
    s.Log("item-message kind=1 item=" + std::to_string(kJumpItem));
    return true;
}

}  // namespace

void AddNoticeScenarios(std::vector<Scenario>& v)
{
    v.push_back(VisitWith("notices",
                          "as master; the login brings the user's items, the first lobby an event (a chat line and "
                          "its pop-up); the channel screen's find box finds a user in each place, and channels 2 "
                          "and 3 ask for an item on entry (the my-items and the functional-items page)",
                          OnNoticeGame));
    v.push_back(VisitWith("item-login",
                          "as master, but the login stops for an item prompt and is never accepted: closing the "
                          "prompt ends the client",
                          OnItemLoginGame));
}
