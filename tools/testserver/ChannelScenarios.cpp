// The channel screen's side of a visit: the road of the "master" scenario, with a channel list of
// four groups (the user's channel, busy, full and closed ones) and an answer of its own to the
// entry into each channel: entered, refused for each reason the client knows (a full channel, a
// bad user record, a bad number, a grade below the channel's, maintenance, anything else), or a
// move to another game server (this same port), where the client logs in again with its ticket.
#include <string>
#include <vector>

#include "net/Packets.h"
#include "tools/testserver/TestServer.h"

namespace {

enum class Answer { Enter, Move, Refuse };

struct ListedChannel {
    int16_t group;
    int16_t number;
    int16_t users;
    int16_t maxUsers;
    int8_t closed;
    Answer answer;
    int32_t refusal;  // the result of a refusal
};

struct Group {
    int16_t id;
    const char* name;
};

const Group kGroups[] = {{1, "자유"}, {3, "초보"}, {4, "중수"}, {2, "고수"}};

// In the order of the list; the login puts the user in 자유-1, the move's re-login in 고수-2.
const ListedChannel kChannels[] = {
    {1, 1, 120, 300, 0, Answer::Enter, 0},   {1, 2, 212, 300, 0, Answer::Enter, 0},
    {1, 3, 290, 300, 0, Answer::Enter, 0},   {1, 4, 300, 300, 0, Answer::Refuse, -1},
    {3, 1, 41, 200, 0, Answer::Enter, 0},    {3, 2, 0, 200, 1, Answer::Refuse, -5},
    {3, 3, 77, 200, 0, Answer::Enter, 0},    {4, 1, 60, 200, 0, Answer::Refuse, -4},
    {4, 2, 199, 200, 0, Answer::Refuse, -1}, {4, 3, 12, 200, 0, Answer::Refuse, -2},
    {2, 1, 33, 100, 0, Answer::Refuse, -3},  {2, 2, 58, 100, 0, Answer::Move, 0},
    {2, 3, 5, 100, 0, Answer::Refuse, -5},   {2, 4, 1, 100, 0, Answer::Refuse, -6},
};

std::string NameOf(int16_t group, int16_t number)
{
    for (const Group& g : kGroups)
        if (g.id == group) return std::string(g.name) + "-" + std::to_string(number);
    return {};
}

void SendChannelList(CTestServer& s, TestConnection& c)
{
    std::vector<ChannelGroup> groups;
    for (const Group& g : kGroups) {
        ChannelGroup cg{};
        cg.groupId = g.id;
        CopyTextTrunc(cg.name, g.name);
        groups.push_back(cg);
    }
    std::vector<ChannelRecord> channels;
    for (const ListedChannel& l : kChannels) {
        ChannelRecord r{};
        r.groupId = l.group;
        r.channelNo = l.number;
        r.users = l.users;
        r.maxUsers = l.maxUsers;
        r.closed = l.closed;
        channels.push_back(r);
    }
    CChannelListPacket p;
    p.Build(groups, channels);
    s.Send(c, p);
    s.Log("channel-list channels=" + std::to_string(channels.size()));
}

void AnswerEntry(CTestServer& s, TestConnection& c, BYTE* bytes, int size)
{
    CEnterChannelPacket req;
    if (!req.Parse(bytes, size)) return;
    s.Log("enter-channel group=" + std::to_string(req.m_Group) + " channel=" + std::to_string(req.m_Channel));
    const ListedChannel* listed = nullptr;
    for (const ListedChannel& l : kChannels)
        if (l.group == req.m_Group && l.number == req.m_Channel) listed = &l;
    EnterChannelResult r{};
    r.channelGroup = static_cast<int16_t>(req.m_Group);
    r.channelNo = static_cast<int16_t>(req.m_Channel);
    if (!listed) {
        r.result = -3;
    } else if (listed->answer == Answer::Move) {
        CMoveServerPacket m;
        m.Build("127.0.0.1", s.Port(), VisitMoveTicket());
        s.Send(c, m);
        return;
    } else if (listed->answer == Answer::Refuse) {
        r.result = listed->refusal;
    } else {
        CopyTextTrunc(r.channelName, NameOf(listed->group, listed->number));
    }
    CEnterChannelResultPacket p;
    p.Build(r);
    s.Send(c, p);
}

}  // namespace

void AddChannelScenarios(std::vector<Scenario>& v)
{
    Scenario sc;
    sc.name = "channels";
    sc.description =
        "as master, with a channel list of four groups (the user's, busy, full and closed channels); each channel "
        "has its answer to an entry: entered, moved to this same server, or refused for each reason";
    sc.onAccept = [](CTestServer& s, TestConnection& c) { FindScenario("master")->onAccept(s, c); };
    sc.onMessage = [](CTestServer& s, TestConnection& c, int type, BYTE* b, int n) {
        if (c.accepted != 1 && type == CL_CHANNEL_LIST_REQ) return SendChannelList(s, c);
        if (c.accepted != 1 && type == CL_ENTER_CHANNEL) return AnswerEntry(s, c, b, n);
        FindScenario("master")->onMessage(s, c, type, b, n);
    };
    v.push_back(std::move(sc));
}
