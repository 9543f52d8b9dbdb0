// The road of one visit, played by the master (the first connection) and the game server (every later
// one) on the same port: the version checks, the game server's address, the login with its answers,
// the lobby's lists, the channel list and the server move with its re-login, the logout; and the same
// road broken at each place where the client must give up: refusals, wrong versions, lost and
// unreachable servers, the forced exit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "net/Packets.h"
#include "tools/testserver/Road.h"
#include "tools/testserver/TestServer.h"

namespace {

// A loopback port that nothing listens on: taken from the system, then given back.
int ClosedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Where the visit departs from the plain road.
struct VisitPlan {
    int masterVersion = PROTOCOL_VERSION;
    int gameVersion = PROTOCOL_VERSION;
    const char* masterRefusal = nullptr;  // SV_MASTER_REFUSE instead of the version
    const char* loginRefusal = nullptr;   // SV_LOGIN_FAIL instead of the login's answers
    int loginRefusalDelayMs = 0;          // ... that long after the login arrived
    bool silentOnLogout = false;          // neither answer nor close on the logout
    bool loseMaster = false;              // close the master when it is asked for a game server
    bool unreachableGame = false;         // name a game server nobody listens on
    bool loseGameInLogin = false;         // close the game connection on CL_LOGIN
    bool loseGameInLobby = false;         // close the game connection once the lists are sent
    bool forceExitInLobby = false;        // SV_FORCE_EXIT once the lists are sent
    bool moveOnChannelList = false;       // SV_MOVE_SERVER right after the channel list
    bool unreachableMove = false;         // ... to a server nobody listens on
    bool spoofFromMaster = false;         // the master sends a login acceptance of its own
    GameHandler game;                     // takes the game connection's messages first
};

constexpr int16_t kMovedSerial = 77;

MoveTicket Ticket()
{
    MoveTicket t{};
    for (int i = 0; i < 28; ++i) t.data[i] = static_cast<BYTE>(0xA0 + i);
    wire::Put16(t.data + 20, static_cast<uint16_t>(kMovedSerial));
    return t;
}

// A fixed text field of a request as it may go into the log: up to its zero, anything but printable
// ASCII shown as '?'.
std::string PrintableField(const char* field, size_t size)
{
    std::string out;
    for (size_t i = 0; i < size && field[i]; ++i) out += (field[i] > 0x20 && field[i] < 0x7F) ? field[i] : '?';
    return out;
}

void SendLoginAnswers(CTestServer& s, TestConnection& c, bool moved)
{
    road::Identity tester;
    if (moved) tester.serial = kMovedSerial;
    if (moved)
        road::SendLoginAnswers(s, c, tester, "고수-2", 2, 2);
    else
        road::SendLoginAnswers(s, c, tester);
}

void OnAccept(const VisitPlan& plan, CTestServer& s, TestConnection& c)
{
    if (c.accepted == 1 && plan.masterRefusal) {
        CMasterRefusePacket r;
        r.Build(1, plan.masterRefusal);
        s.Send(c, r);
        return;
    }
    road::Greet(s, c, c.accepted == 1, c.accepted == 1 ? plan.masterVersion : plan.gameVersion);
}

void OnMaster(const VisitPlan& plan, CTestServer& s, TestConnection& c, int type, BYTE* bytes, int size)
{
    if (type != CL_GAMESERVER_REQ) return;
    CGameServerReqPacket req;
    if (!req.Parse(bytes, size)) return;
    s.Log("game-server-request group=" + std::to_string(req.m_Group));
    if (plan.loseMaster) {
        s.CloseAfterFlush(c);
        return;
    }
    road::SendGameServer(s, c, plan.unreachableGame ? ClosedPort() : s.Port());
}

void OnGame(const VisitPlan& plan, CTestServer& s, TestConnection& c, int type, BYTE* bytes, int size)
{
    if (plan.game && plan.game(s, c, type, bytes, size)) return;
    switch (type) {
    case CL_LOGIN: {
        CLoginPacket req;
        if (!req.Parse(bytes, size)) return;
        // Only what can be said without giving a cookie away.
        s.Log("login cookies=" + std::string(req.m_AuthCookie.empty() ? "auth-missing" : "auth") +
              (req.m_DataCookie.empty() ? "" : ",data") + (req.m_CpCookie.empty() ? "" : ",cp") +
              " port=" + std::to_string(req.m_Request.port) + " echo=" + std::to_string(req.m_Request.echo) +
              " mac=" + PrintableField(req.m_Request.machineId, sizeof req.m_Request.machineId));
        if (plan.loseGameInLogin) {
            s.CloseAfterFlush(c);
            return;
        }
        if (plan.loginRefusal) {
            const std::string text = plan.loginRefusal;
            auto refuse = [text](CTestServer& srv, TestConnection& conn) {
                CLoginFailPacket f;
                f.Build(3, text);
                srv.Send(conn, f);
            };
            if (plan.loginRefusalDelayMs > 0) s.After(c, plan.loginRefusalDelayMs, refuse);
            else refuse(s, c);
            return;
        }
        SendLoginAnswers(s, c, false);
        break;
    }
    case CL_RELOGIN: {
        CReloginPacket req;
        if (!req.Parse(bytes, size)) return;
        const MoveTicket t = Ticket();
        const bool same = std::memcmp(req.m_Ticket.data, t.data, sizeof t.data) == 0;
        s.Log(std::string("relogin ticket=") + (same ? "match" : "differs"));
        if (!same) {
            CLoginFailPacket f;
            f.Build(4, "잘못된 이동 정보입니다.");
            s.Send(c, f);
            return;
        }
        SendLoginAnswers(s, c, true);
        break;
    }
    case CL_ROOM_LIST_REQ: road::SendSampleLists(s, c, type); break;
    case CL_USER_LIST_REQ:
        road::SendSampleLists(s, c, type);
        if (plan.loseGameInLobby) {
            s.CloseAfterFlush(c);
        } else if (plan.forceExitInLobby) {
            CForceExitPacket f;
            f.Build();
            s.Send(c, f);
        }
        break;
    case CL_CHANNEL_LIST_REQ:
        road::SendChannels(s, c);
        if (plan.moveOnChannelList && c.accepted == 2) {
            CMoveServerPacket m;
            m.Build("127.0.0.1", plan.unreachableMove ? ClosedPort() : s.Port(), Ticket());
            s.Send(c, m);
        }
        break;
    case CL_ENTER_CHANNEL: {
        CEnterChannelPacket req;
        if (!req.Parse(bytes, size)) return;
        EnterChannelResult r{};
        r.result = 0;
        r.channelGroup = static_cast<int16_t>(req.m_Group);
        r.channelNo = static_cast<int16_t>(req.m_Channel);
        CopyTextTrunc(r.channelName, std::string(req.m_Group == 2 ? "고수-" : "자유-") + std::to_string(req.m_Channel));
        CEnterChannelResultPacket p;
        p.Build(r);
        s.Send(c, p);
        break;
    }
    case CL_LOGOUT:
        s.Log("logout");
        if (!plan.silentOnLogout) s.CloseAfterFlush(c);
        break;
    default: break;
    }
}

// Ahead of the game server's address, a login acceptance for someone else on the wrong connection: a
// client that took it would leave the master before it named the game server.
void OnSpoofingMaster(CTestServer& s, TestConnection& c, int type, BYTE* bytes, int size, const VisitPlan& plan)
{
    if (type != CL_GAMESERVER_REQ) return;
    LoginAccepted ok{};
    ok.info.serial = 666;
    CopyTextTrunc(ok.info.userId, "intruder");
    CopyTextTrunc(ok.info.nickname, "intruder");
    CopyTextTrunc(ok.channelName, "spoofed-9");
    CLoginOkPacket p;
    p.Build(ok);
    s.Send(c, p);
    OnMaster(plan, s, c, type, bytes, size);
}

Scenario Visit(const char* name, const char* description, VisitPlan plan)
{
    Scenario sc;
    sc.name = name;
    sc.description = description;
    sc.onAccept = [plan](CTestServer& s, TestConnection& c) { OnAccept(plan, s, c); };
    sc.onMessage = [plan](CTestServer& s, TestConnection& c, int type, BYTE* b, int n) {
        if (c.accepted != 1) return OnGame(plan, s, c, type, b, n);
        if (plan.spoofFromMaster) return OnSpoofingMaster(s, c, type, b, n, plan);
        OnMaster(plan, s, c, type, b, n);
    };
    return sc;
}

}  // namespace

Scenario VisitWith(const char* name, const char* description, GameHandler game)
{
    VisitPlan p;
    p.game = std::move(game);
    return Visit(name, description, p);
}

MoveTicket VisitMoveTicket() { return Ticket(); }

void AddVisitScenarios(std::vector<Scenario>& v)
{
    VisitPlan p;
    v.push_back(Visit("master", "the master, then (second connection) the game server up to the lobby and its lists; "
                                "closes on the logout", p));
    p.moveOnChannelList = true;
    v.push_back(Visit("move", "as master; the first channel-list request is answered by a move to this same server, "
                              "where the client logs in again with its ticket", p));
    p.unreachableMove = true;
    v.push_back(Visit("move-unreachable", "as move, but the new server cannot be reached", p));

    p = {};
    p.masterVersion = PROTOCOL_VERSION - 1;
    v.push_back(Visit("master-old", "the master speaks an older protocol version", p));
    p = {};
    p.gameVersion = PROTOCOL_VERSION - 1;
    v.push_back(Visit("game-old", "the game server speaks an older protocol version", p));
    p = {};
    p.masterRefusal = "서버 점검 중입니다. 잠시 후 다시 접속해 주세요.";
    v.push_back(Visit("master-refuse", "the master refuses the client with a text", p));
    p = {};
    p.loginRefusal = "인증 정보가 올바르지 않습니다.";
    v.push_back(Visit("login-refuse", "the game server refuses the login with a text", p));
    p.loginRefusalDelayMs = 5000;
    v.push_back(Visit("login-refuse-late", "as login-refuse, but the refusal comes 5 s after the login", p));
    p = {};
    p.silentOnLogout = true;
    v.push_back(Visit("logout-silent", "as master, but the logout is neither answered nor closed", p));
    p = {};
    p.loseMaster = true;
    v.push_back(Visit("master-lost", "the master closes when asked for a game server", p));
    p = {};
    p.unreachableGame = true;
    v.push_back(Visit("game-unreachable", "the master names a game server nobody listens on", p));
    p = {};
    p.loseGameInLogin = true;
    v.push_back(Visit("login-lost", "the game server closes when the login arrives", p));
    p = {};
    p.loseGameInLobby = true;
    v.push_back(Visit("game-lost", "the game server closes once the lobby's lists are sent", p));
    p = {};
    p.forceExitInLobby = true;
    v.push_back(Visit("force-exit", "the game server sends a forced exit once the lobby's lists are sent", p));
    p = {};
    p.spoofFromMaster = true;
    v.push_back(Visit("spoof", "as master, but the master also sends a login acceptance for another user", p));
}
