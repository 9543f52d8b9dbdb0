// The notification window: framing of each connection's stream into WM_SERVER_PACKET, its reactions
// to lost and failed connections, and whole conversations with tools/testserver over loopback.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Packets.h"
#include "core/SockCmnd.h"
#include "core/SockMan.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/TestServerProcess.h"

namespace {

// The phases are in ascending order, and LostConnectionByPhase relies on it when it compares with
// >= CS_CHANNEL_SELECT.
constexpr int CS_MASTER = 0, CS_LOGIN = 1, CS_CHANNEL_SELECT = 2, CS_LOBBY = 3, CS_ROOM = 4;

// Records what the notification window asks of the rest of the client.
class FakeHost : public ISockCmndHost {
public:
    // A socket of -1 means no connection. requestPending starts at 1 so that a test can see it
    // being cleared.
    int state = CS_MASTER, masterSock = -1, gameSock = -1, requestPending = 1, relogin = 0;
    bool exitNow = false, closing = false;
    // Requests that the user would notice, in the order they came. The plain setters change the
    // fields above and are not listed, so tests can compare this list exactly.
    std::vector<std::string> calls;

    int GetClientState() override { return state; }
    void SetClientState(int s) override { state = s; }
    int GetMasterSock() override { return masterSock; }
    void SetMasterSock(int s) override { masterSock = s; }
    int GetGameSock() override { return gameSock; }
    void SetGameSock(int s) override { gameSock = s; }
    void SetRequestPending(int v) override { requestPending = v; }
    int GetRelogin() override { return relogin; }
    void SetRelogin(int v) override { relogin = v; }
    bool IsExitNow() override { return exitNow; }
    void SetExitNow() override { exitNow = true; }
    bool IsClosing() override { return closing; }
    void ChangeView(int v) override { calls.push_back("view " + std::to_string(v)); }
    void OnCancel() override { calls.push_back("cancel"); }
    void PostQuit() override { calls.push_back("quit"); }
    void ShowAppMessage(const char* t) override { calls.push_back(std::string("box ") + t); }
    void ShowSystemWarning(const char* t, const char* c) override
    {
        calls.push_back(std::string("warning ") + t + " / " + c);
    }
    void EnableConnectCancel() override { calls.push_back("enable cancel"); }
    void CancelConnectBox() override { calls.push_back("cancel connect box"); }
};

// A copy of one message, so that it can be examined after the window procedure has returned and
// the receive buffer has moved on.
struct Received {
    int slot, type;
    std::vector<BYTE> bytes;
};

class SockCmndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake main window plays the dispatcher: it copies each WM_SERVER_PACKET into got and
        // only then calls onPacket, so a callback that closes the connection does not lose the
        // message.
        mainWnd = windows.Create([this](UINT m, WPARAM w, LPARAM) {
            if (m != WM_SERVER_PACKET) return LRESULT{0};
            auto* msg = reinterpret_cast<ServerPacketMsg*>(w);
            got.push_back({msg->slot, msg->type, std::vector<BYTE>(msg->bytes, msg->bytes + msg->length)});
            // The callback gets a reference into got. If it pumps further messages, got may grow
            // and move, so the reference must not be used after that.
            if (onPacket) onPacket(got.back());
            return LRESULT{1};
        });
        ASSERT_TRUE(cmnd.Create(mainWnd, &host));
    }
    // g_SockMan is global; connections left open here would carry over into the next test.
    void TearDown() override { g_SockMan.CloseAll(); }

    // Returns the slot without waiting for the connection to be made, so a test has to pump until
    // its peer has accepted.
    int Connect(int port) { return g_SockMan.Connect("127.0.0.1", static_cast<UINT>(port)); }

    // Parses a received message as a notice; its text, or "<bad>".
    static std::string NoticeText(Received r)
    {
        // Parse takes a writable pointer. It works on r, which was passed by value, so the bytes
        // kept in got stay as they were received and can be parsed again.
        CNoticePacket n;
        if (r.type != SV_NOTICE || !n.Parse(r.bytes.data(), static_cast<int>(r.bytes.size()))) return "<bad>";
        return std::string(n.m_Text);
    }

    // Turns a built packet into the bytes a peer would send. The sequence number has to go in
    // first, because scrambling covers the whole message.
    std::vector<BYTE> Wire(CPacket& p)
    {
        std::vector<BYTE> v(p.m_Buffer, p.m_Buffer + p.GetSize());
        // The first message of a test carries 1, the next 2. The count is not restarted when a
        // test opens another connection.
        wire::Put32(v.data() + header_off::Sequence, ++peerSeq);
        ScramblePacket(v.data(), static_cast<int>(v.size()));
        return v;
    }
    std::vector<BYTE> Notice(const std::string& text)
    {
        CNoticePacket n;
        n.Build(0, text);
        return Wire(n);
    }

    // Members are destroyed in reverse order, so cmnd goes before the host and the windows it
    // works with.
    FakeWindows windows;
    FakeHost host;
    CSockCmnd cmnd;
    HWND mainWnd = nullptr;
    std::vector<Received> got;
    std::function<void(const Received&)> onPacket;
    DWORD peerSeq = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Framing on a connection the test drives.

TEST_F(SockCmndTest, TwoWholeMessagesAndTenBytesOfAThird)
{
    LoopbackPeer peer;
    int slot = Connect(peer.Port());
    int conn = -1;
    // The condition is evaluated again and again while messages are pumped; it accepts only as
    // long as conn is negative, so an accepted connection is not replaced.
    ASSERT_TRUE(windows.Pump([&] { return (conn = conn < 0 ? peer.Accept() : conn) >= 0; }));
    auto a = Notice("one"), b = Notice("two"), c = Notice("three");
    std::vector<BYTE> chunk = a;
    chunk.insert(chunk.end(), b.begin(), b.end());
    // One write carries two whole messages and the first 10 bytes of the third, so the framing has
    // to take two and stop.
    chunk.insert(chunk.end(), c.begin(), c.begin() + 10);
    peer.Write(conn, chunk);
    ASSERT_TRUE(windows.Pump([&] { return got.size() >= 2; }));
    // The extra pumping gives a third message time to turn up if the fragment were handed over too
    // early.
    windows.PumpFor(20);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].slot, slot);
    EXPECT_EQ(got[0].type, SV_NOTICE);
    EXPECT_EQ(NoticeText(got[0]), "one");
    EXPECT_EQ(NoticeText(got[1]), "two");
    // The fragment stays in the connection's buffer until the rest arrives.
    EXPECT_EQ(g_SockMan.GetSocket(slot)->m_RecvBuf.GetUsed(), 10);
    peer.Write(conn, std::vector<BYTE>(c.begin() + 10, c.end()));
    ASSERT_TRUE(windows.Pump([&] { return got.size() == 3; }));
    EXPECT_EQ(NoticeText(got[2]), "three");
}

TEST_F(SockCmndTest, HandlerThatClosesTheConnectionStopsTheFraming)
{
    // The first round only closes the connection. The second also opens a new one, which gets the
    // same slot, so the framing cannot just check that the slot is in use: it has to notice that
    // the connection is a different one, or it would go on to "second".
    for (bool reopen : {false, true}) {
        got.clear();
        LoopbackPeer peer;
        int slot = Connect(peer.Port());
        int conn = -1;
        ASSERT_TRUE(windows.Pump([&] { return (conn = conn < 0 ? peer.Accept() : conn) >= 0; }));
        onPacket = [&](const Received& r) {
            g_SockMan.CloseSocket(r.slot);  // as the dispatcher closes the master after the login
            if (reopen) {
                EXPECT_EQ(Connect(peer.Port()), slot);
            }
        };
        auto a = Notice("first"), b = Notice("second");
        a.insert(a.end(), b.begin(), b.end());
        peer.Write(conn, a);
        ASSERT_TRUE(windows.Pump([&] { return !got.empty(); }));
        windows.PumpFor(30);
        EXPECT_EQ(got.size(), 1u) << (reopen ? "closed and reopened" : "closed");
        // The callback refers to variables of this round, so it must be gone before they are.
        onPacket = nullptr;
        g_SockMan.CloseAll();
    }
}

// A handler that runs a modal loop lets later messages of the same connection in; each is handed over
// once, and the outer framing goes on with whatever is left.
TEST_F(SockCmndTest, NestedReceiveDeliversEveryMessageOnce)
{
    LoopbackPeer peer;
    Connect(peer.Port());
    int conn = -1;
    ASSERT_TRUE(windows.Pump([&] { return (conn = conn < 0 ? peer.Accept() : conn) >= 0; }));
    bool nested = false;
    onPacket = [&](const Received& r) {
        // Only the first "modal" starts the inner loop; the messages that arrive inside it return
        // here at once.
        if (NoticeText(r) != "modal" || nested) {
            return;
        }
        nested = true;
        auto more = Notice("inside");
        auto last = Notice("after");
        more.insert(more.end(), last.begin(), last.end());
        peer.Write(conn, more);
        // got already holds "modal", so waiting for four means that "queued", which lies behind it
        // in the buffer, and both new messages are delivered inside this loop. The outer framing
        // then has nothing left, and if it used its old position it would deliver some of them
        // twice.
        windows.Pump([&] { return got.size() >= 4; }, 2000);  // the box's own loop
    };
    auto a = Notice("modal"), b = Notice("queued");
    a.insert(a.end(), b.begin(), b.end());
    peer.Write(conn, a);
    ASSERT_TRUE(windows.Pump([&] { return got.size() >= 4; }));
    windows.PumpFor(20);
    std::vector<std::string> texts;
    for (auto& r : got) texts.push_back(NoticeText(r));
    EXPECT_EQ(texts, (std::vector<std::string>{"modal", "queued", "inside", "after"}));
}

TEST_F(SockCmndTest, StaleNoticesAreIgnored)
{
    LoopbackPeer peer;
    int slot = Connect(peer.Port());
    // The id belongs to this connection, not to the slot. It is kept so that notices of the closed
    // connection can be replayed against its successor.
    LPARAM old = g_SockMan.GetSocket(slot)->NoticeId();
    g_SockMan.CloseSocket(slot);
    ASSERT_EQ(Connect(peer.Port()), slot);
    // In the lobby a lost game connection leads to a warning and a quit, so if one of the old
    // notices were believed, host.calls would show it.
    host.state = CS_LOBBY;
    host.gameSock = slot;
    cmnd.WindowProc(WM_SOCKET_CLOSE, static_cast<WPARAM>(slot), old);
    cmnd.WindowProc(WM_SOCKET_CONNECT_FAIL, static_cast<WPARAM>(slot), old);
    cmnd.WindowProc(WM_SOCKET_RECEIVE, static_cast<WPARAM>(slot), old);
    EXPECT_NE(g_SockMan.GetSocket(slot), nullptr) << "a late notice must not act on the newer connection";
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.gameSock, slot);
    cmnd.WindowProc(WM_SOCKET_CLOSE, 21, 0);  // outside the table
}

// ---------------------------------------------------------------------------------------------------
// Reactions by phase.

TEST_F(SockCmndTest, LostConnectionByPhase)
{
    // Each case gives the phase, which connection is lost, the requests expected of the host in
    // order, and whether the other connection is closed as well. After the login the master is no
    // longer needed: its loss is silent and the game connection stays.
    struct Case {
        const char* what;
        int state;
        bool master;  // the lost slot is the master's (else the game's)
        bool closing, exitNow;
        std::vector<std::string> calls;
        bool allClosed;
    } cases[] = {
        {"master lost before a game server", CS_MASTER, true, false, false,
         {"box 메인 서버와의 접속이 끊어졌습니다", "view 0", "cancel"}, true},
        {"master lost while already quitting", CS_MASTER, true, false, true, {"view 0", "cancel"}, true},
        {"master lost after the login", CS_LOBBY, true, false, false, {}, false},
        {"game lost in the lobby", CS_LOBBY, false, false, false,
         {"warning 게임 서버와의 접속이 끊어졌습니다 / 알림", "view 0", "quit", "cancel"}, true},
        {"game lost in a room", CS_ROOM, false, false, false,
         {"warning 게임 서버와의 접속이 끊어졌습니다 / 알림", "view 0", "quit", "cancel"}, true},
        {"game lost on the channel screen", CS_CHANNEL_SELECT, false, false, false,
         {"warning 게임 서버와의 접속이 끊어졌습니다 / 알림", "view 0", "quit", "cancel"}, true},
        {"game lost while the exit is under way", CS_LOBBY, false, true, false, {"cancel"}, true},
        {"game lost during the login", CS_LOGIN, false, false, false, {"enable cancel"}, true},
    };
    for (const Case& c : cases) {
        LoopbackPeer peer;
        // The host is assigned anew and not replaced, because cmnd keeps the pointer it was given
        // in SetUp.
        host = FakeHost{};
        host.state = c.state;
        host.closing = c.closing;
        host.exitNow = c.exitNow;
        // Both connections are open in every case, so that the effect on the one that was not lost
        // can be seen.
        host.masterSock = Connect(peer.Port());
        host.gameSock = Connect(peer.Port());
        const int lost = c.master ? host.masterSock : host.gameSock;
        const int other = c.master ? host.gameSock : host.masterSock;
        // The notice is passed in directly with the current id, so the reaction runs at once and
        // in exactly the phase set above.
        cmnd.WindowProc(WM_SOCKET_CLOSE, static_cast<WPARAM>(lost), g_SockMan.GetSocket(lost)->NoticeId());
        EXPECT_EQ(host.calls, c.calls) << c.what;
        EXPECT_EQ(g_SockMan.GetSocket(lost), nullptr) << c.what;
        EXPECT_EQ(g_SockMan.GetSocket(other) == nullptr, c.allClosed) << c.what;
        EXPECT_EQ(c.master ? host.masterSock : host.gameSock, -1) << c.what;
        // The exit flag stays if it was set, and is set when the game connection is lost from the
        // channel screen on. In CS_LOGIN, 1 >= 2 is false, so a failed login leaves the client
        // running.
        EXPECT_EQ(host.exitNow, c.exitNow || (!c.master && c.state >= CS_CHANNEL_SELECT)) << c.what;
        g_SockMan.CloseAll();
    }
}

TEST_F(SockCmndTest, FailedConnectByPhase)
{
    // relogin is 1 while the client moves to another channel server. A case with no calls still
    // has its slot closed, but the user is told nothing.
    struct Case {
        const char* what;
        int state;
        bool master;
        int relogin;
        std::vector<std::string> calls;
    } cases[] = {
        {"master unreachable", CS_MASTER, true, 0, {"box 메인 서버와 접속이 실패하였습니다", "cancel connect box"}},
        {"game server of the master unreachable", CS_LOGIN, false, 0,
         {"box 메인 서버와 접속이 실패하였습니다", "cancel connect box"}},
        {"new server of a move unreachable", CS_CHANNEL_SELECT, false, 1, {"box 채널 이동에 실패하였습니다", "cancel"}},
        {"channel screen without a move", CS_CHANNEL_SELECT, false, 0, {}},
        {"game slot in the master phase", CS_MASTER, false, 0, {}},
    };
    for (const Case& c : cases) {
        LoopbackPeer peer;
        host = FakeHost{};
        host.state = c.state;
        host.relogin = c.relogin;
        // The connection itself is good; only the failure notice is made up, so no unreachable
        // address is needed.
        int slot = Connect(peer.Port());
        (c.master ? host.masterSock : host.gameSock) = slot;
        cmnd.WindowProc(WM_SOCKET_CONNECT_FAIL, static_cast<WPARAM>(slot), g_SockMan.GetSocket(slot)->NoticeId());
        EXPECT_EQ(host.calls, c.calls) << c.what;
        EXPECT_EQ(g_SockMan.GetSocket(slot), nullptr) << c.what;
        // Where the failure is reported, the client also goes back to the master phase and the
        // pending request is dropped, from the initial 1 to 0.
        if (!c.calls.empty()) {
            EXPECT_EQ(host.state, CS_MASTER) << c.what;
            EXPECT_EQ(host.requestPending, 0) << c.what;
        }
        // A failed move has already given up the old server, so the client also ends.
        if (c.relogin) {
            EXPECT_EQ(host.relogin, 0);
            EXPECT_TRUE(host.exitNow);
        }
        g_SockMan.CloseAll();
    }
}

// ---------------------------------------------------------------------------------------------------
// Conversations with the test server.

TEST_F(SockCmndTest, ConversationWithTheTestServer)
{
    // Both scenarios have to give the same messages; "bytewise" differs in that they arrive in
    // small pieces.
    for (const char* scenario : {"echo", "bytewise"}) {
        got.clear();
        // The counts are cleared so that the check on WM_SOCKET_RECEIVE below sees this scenario
        // alone.
        windows.sentCount.clear();
        TestServerProcess server(scenario);
        ASSERT_GT(server.Port(), 0) << scenario;
        int slot = Connect(server.Port());
        ASSERT_GE(slot, 0);
        // Requests sent at once, before the connect completes.
        CGameServerReqPacket req;
        req.Build(-1);
        g_SockMan.Send(slot, req.m_Buffer, req.GetSize());
        CKeepAlivePacket k;
        k.Build();
        g_SockMan.Send(slot, k.m_Buffer, k.GetSize());
        // Three messages are due: the server's version, and one notice for each of the two
        // requests.
        ASSERT_TRUE(windows.Pump([&] { return got.size() >= 3; }, 10000)) << scenario << " got " << got.size();
        CMasterVersionPacket v;
        ASSERT_EQ(got[0].type, SV_MASTER_VERSION);
        ASSERT_TRUE(v.Parse(got[0].bytes.data(), static_cast<int>(got[0].bytes.size())));
        EXPECT_EQ(v.m_Version, 166);
        // The notices tell what the server received. Sequence numbers 1 and 2 show that both early
        // requests were kept, numbered from 1 and sent in order.
        EXPECT_EQ(NoticeText(got[1]), "type=2500 seq=1 len=20") << scenario;
        EXPECT_EQ(NoticeText(got[2]), "type=104 seq=2 len=16") << scenario;
        if (std::string(scenario) == "bytewise") {
            size_t bytes = 0;
            for (auto& r : got) bytes += r.bytes.size();
            // More than 12 receive notices for 3 messages show that a message had to be put
            // together from several of them.
            EXPECT_GT(windows.sentCount[WM_SOCKET_RECEIVE], 12) << "the messages came in pieces (" << bytes << " bytes)";
        }
        g_SockMan.CloseAll();
    }
}

TEST_F(SockCmndTest, GarbageAroundMessagesLosesNone)
{
    TestServerProcess server("garbage");
    ASSERT_GT(server.Port(), 0);
    Connect(server.Port());
    // NoticeText gives "<bad>" for other types too, so the search passes over the version message
    // and the damaged notice until the last text is there.
    ASSERT_TRUE(windows.Pump([&] {
        for (auto& r : got)
            if (NoticeText(r) == "after the garbage") return true;
        return false;
    }, 10000));
    std::vector<int> types;
    int bad = 0;
    for (auto& r : got) {
        types.push_back(r.type);
        // The type is checked first because the version message would also give "<bad>" and raise
        // the count to 2.
        if (r.type == SV_NOTICE && NoticeText(r) == "<bad>") ++bad;
    }
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().type, SV_MASTER_VERSION);
    EXPECT_EQ(bad, 1) << "the damaged notice is handed over and fails its check";
    // The version, the damaged notice and the one after the garbage; the garbage itself yields no
    // message.
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(SockCmndTest, PeerLastMessageBeforeItClosesIsDelivered)
{
    TestServerProcess server("refuse-close");
    ASSERT_GT(server.Port(), 0);
    host.state = CS_MASTER;
    host.masterSock = Connect(server.Port());
    // This waits for the reaction to the close, not for the message. That got holds the refusal by
    // then shows that data received before a close is delivered first.
    ASSERT_TRUE(windows.Pump([&] { return !host.calls.empty(); }, 10000));
    ASSERT_EQ(got.size(), 1u);
    CMasterRefusePacket r;
    ASSERT_TRUE(r.Parse(got[0].bytes.data(), static_cast<int>(got[0].bytes.size())));
    EXPECT_EQ(r.m_Text, "closed for maintenance");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"box 메인 서버와의 접속이 끊어졌습니다", "view 0", "cancel"}));
    EXPECT_EQ(host.masterSock, -1);
}

TEST_F(SockCmndTest, CloseInTheMiddleOfAMessage)
{
    TestServerProcess server("close-midmessage");
    ASSERT_GT(server.Port(), 0);
    host.state = CS_LOGIN;
    host.gameSock = Connect(server.Port());
    ASSERT_TRUE(windows.Pump([&] { return !host.calls.empty(); }, 10000));
    ASSERT_EQ(got.size(), 1u);
    // The whole message is delivered, and the piece after it goes with the connection.
    EXPECT_EQ(NoticeText(got[0]), "whole");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"enable cancel"}));
    EXPECT_EQ(g_SockMan.GetSocket(0), nullptr);
}

TEST_F(SockCmndTest, MessageLongerThanTheBufferEndsTheConnection)
{
    TestServerProcess server("oversized");
    ASSERT_GT(server.Port(), 0);
    host.state = CS_LOBBY;
    host.gameSock = Connect(server.Port());
    ASSERT_TRUE(windows.Pump([&] { return !host.calls.empty(); }, 10000));
    // The version message came before the long one, which is never handed over.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, SV_MASTER_VERSION);
    // "cancel" ends the reaction to a lost game connection in the lobby, whether or not an exit is
    // under way.
    EXPECT_EQ(host.calls.back(), "cancel");
}

// The road from the master to the lobby, with the master's connection closed from inside the
// handler of the login's answer, as the dispatcher does.
TEST_F(SockCmndTest, FromTheMasterToTheGameServer)
{
    // The process id in the name keeps runs at the same time from sharing a log.
    std::string log = std::string(LUMO_RUN_DIR) + "/testserver-road-" + std::to_string(getpid()) + ".log";
    TestServerProcess server("master", log);
    ASSERT_GT(server.Port(), 0);
    host.masterSock = Connect(server.Port());
    bool lobby = false;
    // The callback leads the whole conversation, each message causing the next step: version,
    // request for a game server, its address, second connection, login, lists, logout. Types
    // without a case are only recorded in got.
    onPacket = [&](const Received& r) {
        BYTE* b = const_cast<BYTE*>(r.bytes.data());
        int n = static_cast<int>(r.bytes.size());
        switch (r.type) {
        case SV_MASTER_VERSION: {
            CGameServerReqPacket p;
            p.Build(-1);
            g_SockMan.Send(r.slot, p.m_Buffer, p.GetSize());
            break;
        }
        case SV_GAMESERVER_ADDR: {
            CGameServerAddrPacket a;
            // A failed ASSERT leaves only this callback. The conversation then stops, and the Pump
            // on lobby below times out and fails the test.
            ASSERT_TRUE(a.Parse(b, n));
            host.state = CS_LOGIN;
            // The master's connection stays open meanwhile, so two connections are in use until
            // the login is answered.
            host.gameSock = Connect(a.m_Addr.port);
            break;
        }
        case SV_VERSION: {
            LoginRequest req{};
            CDataSock* s = g_SockMan.GetSocket(host.gameSock);
            CopyTextTrunc(req.serverAddr, s->m_PeerAddress);
            CopyTextTrunc(req.localAddr, g_SockMan.GetLocalAddress());
            req.port = static_cast<int32_t>(s->m_PeerPort) + 20000;
            CLoginPacket p;
            // The login carries a text that is easy to find, so that the log can be searched for
            // it at the end.
            p.Build(req, "secret-auth", "", "cp");
            g_SockMan.Send(r.slot, p.m_Buffer, p.GetSize());
            break;
        }
        case SV_LOGIN_OK: {
            CLoginOkPacket p;
            ASSERT_TRUE(p.Parse(b, n));
            EXPECT_EQ(FieldText(p.m_Accepted.info.userId), "tester");
            g_SockMan.CloseSocket(host.masterSock);
            // CloseSocket is called directly and the host is not told, so the slot has to be
            // cleared by hand. This close must not count as a lost connection, which is why
            // host.calls holds only "cancel" at the end.
            host.masterSock = -1;
            host.state = CS_LOBBY;
            CRoomListReqPacket rooms;
            rooms.Build();
            g_SockMan.Send(host.gameSock, rooms.m_Buffer, rooms.GetSize());
            CUserListReqPacket users;
            users.Build();
            // Both lists are asked for without waiting in between; their answers come back in the
            // same order.
            g_SockMan.Send(host.gameSock, users.m_Buffer, users.GetSize());
            break;
        }
        case SV_USER_LIST: {
            CUserListPacket p;
            ASSERT_TRUE(p.Parse(b, n));
            ASSERT_EQ(p.m_Users.size(), 1u);
            lobby = true;
            CLogoutPacket bye;
            bye.Build(1, "tester");
            // The logout makes the server close the game connection, which the second Pump below
            // waits for.
            g_SockMan.Send(host.gameSock, bye.m_Buffer, bye.GetSize());
            break;
        }
        }
    };
    ASSERT_TRUE(windows.Pump([&] { return lobby; }, 10000));
    // The server closes the game connection after the logout; the exit is under way.
    host.closing = true;
    ASSERT_TRUE(windows.Pump([&] { return !host.calls.empty(); }, 10000));
    // With closing set, the loss in the lobby brings no warning, view change or quit.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cancel"}));
    std::vector<int> types;
    for (auto& r : got) types.push_back(r.type);
    EXPECT_EQ(types, (std::vector<int>{SV_MASTER_VERSION, SV_GAMESERVER_ADDR, SV_VERSION, SV_LOGIN_INFO, SV_LOGIN_OK,
                                       SV_ROOM_LIST, SV_USER_LIST}));
    // The server's log names what arrived, and never the cookies.
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    // The game connection is the server's second, and its first message bears seq=1 although the
    // master was sent one before: sequence numbers run separately for each connection.
    EXPECT_NE(all.str().find("recv conn=2 type=12 seq=1"), std::string::npos) << all.str();
    EXPECT_EQ(all.str().find("secret-auth"), std::string::npos);
    // An ASSERT that fails earlier returns before this, and the log then stays in the run folder.
    std::remove(log.c_str());
}
