// The notification window: framing of each connection's stream into WM_SERVER_PACKET, its reactions
// to lost and failed connections, and whole conversations with tools/testserver over loopback.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/Globals.h"
#include "net/Packets.h"
#include "core/SockCmnd.h"
#include "core/SockMan.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/SocketLoop.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestServerProcess.h"

namespace {

using sockettest::Pump;
using sockettest::PumpFor;

// Holds its own copy of the bytes, so a test can parse a message long after the handler that
// received it has returned.
struct Received {
    int slot, type;
    std::vector<BYTE> bytes;
};

// The main window as the notification window sees it: WM_SERVER_PACKET arrives here, and what it is
// asked to do (and every message box shown meanwhile) is recorded in order.
class MainWindow : public CWnd, public ISockCmndHost {
public:
    // What the window answers when it is asked. SetExitNow changes exitNow too, so a test that
    // runs several cases has to set it again before each one.
    bool exitNow = false, closing = false;
    // Window calls and message boxes share this one list, so a single comparison also checks their
    // order, such as a box coming before the change of view.
    std::vector<std::string> calls;
    std::vector<Received> got;
    std::function<void(const Received&)> onPacket;

    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m != WM_SERVER_PACKET) return CWnd::WindowProc(m, w, l);
        auto* msg = reinterpret_cast<ServerPacketMsg*>(w);
        got.push_back({msg->slot, msg->type, std::vector<BYTE>(msg->bytes, msg->bytes + msg->length)});
        // The message is recorded before the handler runs, so the handler already finds it counted
        // in got. The reference points into the vector: a handler that runs a message loop must be
        // done with it first, since a nested message can grow got and move its elements.
        if (onPacket) onPacket(got.back());
        return 1;
    }

    bool IsExitNow() override { return exitNow; }
    void SetExitNow() override { exitNow = true; }
    bool IsClosing() override { return closing; }
    void ChangeView(int v) override { calls.push_back("view " + std::to_string(v)); }
    void OnCancel() override { calls.push_back("cancel"); }
    void EnableConnectCancel() override { calls.push_back("enable cancel"); }
    void CancelConnectBox() override { calls.push_back("cancel connect box"); }
};

// The notification window, counting what reaches it.
class CountingSockCmnd : public CSockCmnd {
public:
    std::map<UINT, int> counts;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        // Counted before the base class reacts, so a message whose reaction is still running is
        // already in the count.
        ++counts[m];
        return CSockCmnd::WindowProc(m, w, l);
    }
};

// Builds a recording main window with the real notification window under it. Tests either drive
// real sockets and pump messages until got or main.calls fills, or send a notice by hand and check
// the reaction at once.
class SockCmndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobalsForTests();
        g_RequestPending = 1;
        // Boxes with the caption 알림 are entered as "warning text / caption" and others as "box
        // text", so the expected lists can tell the two kinds apart.
        boxes.onBox = [this](const testsupport::RecordedBox& b) {
            main.calls.push_back(b.caption == "알림" ? "warning " + b.text + " / " + b.caption : "box " + b.text);
        };
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr));
        // The same object is passed as the parent window and as the host whose calls are recorded.
        ASSERT_TRUE(cmnd.Create(&main, &main));
    }
    void TearDown() override
    {
        // The connections go first, while the notification window that owns them still exists.
        g_SockMan.CloseAll();
        platform::ResetWindowsForTests();
        ResetGlobalsForTests();
    }

    // Returns the slot. The connection may still be under way then, and a slot that was closed can
    // be given out again under the same number.
    int Connect(int port) { return g_SockMan.Connect("127.0.0.1", static_cast<UINT>(port)); }
    // Sends the notice straight to the window, so its reaction is finished when this returns. The
    // id must be the connection's current NoticeId for the notice to count as its own.
    LRESULT Notify(UINT msg, int slot, LPARAM id) { return ::SendMessage(cmnd.m_hWnd, msg, static_cast<WPARAM>(slot), id); }
    // Whether the notification window's reactions posted WM_QUIT (taken out of the queue).
    static bool TakeQuit()
    {
        // Pending messages run first, so a quit that they cause is seen as well. Clearing it
        // afterwards keeps one case's quit from showing up in the next.
        platform::RunUntilIdle();
        const bool quit = platform::QuitPending();
        platform::ClearQuit();
        return quit;
    }

    // Parses a received message as a notice; its text, or "<bad>".
    static std::string NoticeText(Received r)
    {
        CNoticePacket n;
        // The type is checked before parsing, so another kind of message is also "<bad>". Parse
        // gets writable bytes, and since r is a copy the recorded message stays as it came and can
        // be read again.
        if (r.type != SV_NOTICE || !n.Parse(r.bytes.data(), static_cast<int>(r.bytes.size()))) return "<bad>";
        return std::string(n.m_Text);
    }

    // Turns a built packet into the bytes a peer would send. The sequence number has to go in
    // before the scrambling, which runs over the finished message. The packet itself is left
    // unchanged.
    std::vector<BYTE> Wire(CPacket& p)
    {
        std::vector<BYTE> v(p.m_Buffer, p.m_Buffer + p.GetSize());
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

    // Members are destroyed in reverse order: the notification window goes before the main window
    // it reports to, and both go before the recorder.
    testsupport::BoxRecorder boxes;
    MainWindow main;
    CountingSockCmnd cmnd;
    std::vector<Received>& got = main.got;
    std::function<void(const Received&)>& onPacket = main.onPacket;
    // Raised before use, so the first message carries 1. It runs on across the connections of one
    // test: in the test that closes from the handler, the second pass sends 3 and 4.
    DWORD peerSeq = 0;
};

// The relay between two logged-in users: an invitation goes from a seated user to a lobby user as
// SV_INVITE with the inviter's record, and its refusal comes back with the refusing user's nickname;
// an invitation from outside a room, to an unknown user or into another room, and a refusal of no
// invitation (or of one already answered), are dropped.
TEST_F(SockCmndTest, TheRelayPassesInvitationsAndDropsStaleOnes)
{
    // Declared before the server, so the folder that holds the log outlives the process object
    // that was given its path.
    ScratchFolder dir;
    const std::string log = dir / "relay.log";
    TestServerProcess server("relay-lobby", log);
    ASSERT_GT(server.Port(), 0);
    const auto send = [](int slot, CPacket& p) { g_SockMan.Send(slot, p.m_Buffer, p.GetSize()); };
    const auto count = [&](int slot, int type) {
        return std::count_if(got.begin(), got.end(), [&](const Received& r) { return r.slot == slot && r.type == type; });
    };
    // Searches from the newest message back and returns a copy, which stays valid while got grows.
    // Without a match the result is empty, so callers wait for the count first.
    const auto last = [&](int slot, int type) {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->slot == slot && it->type == type) return *it;
        return Received{};
    };
    // Opens the log anew on each call, so a Pump that polls it sees lines the server has added
    // since the last look.
    const auto logLines = [&](const std::string& part) {
        int n = 0;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
        return n;
    };

    // The master is asked only for the game server's address. Both users then connect to the port
    // it names.
    const int master = Connect(server.Port());
    CGameServerReqPacket req;
    req.Build(-1);
    send(master, req);
    ASSERT_TRUE(Pump([&] { return count(master, SV_GAMESERVER_ADDR) == 1; }, 10000));
    CGameServerAddrPacket addr;
    Received a0 = last(master, SV_GAMESERVER_ADDR);
    ASSERT_TRUE(addr.Parse(a0.bytes.data(), static_cast<int>(a0.bytes.size())));
    // Two users: player1 (serial 101) and player2 (102, "백호"), each in the lobby with its lists.
    int users[2];
    // Each user's list is awaited before the next one logs in, so the first connection is player1
    // and the second player2.
    for (int& u : users) {
        u = Connect(addr.m_Addr.port);
        CLoginPacket login;
        login.Build(LoginRequest{}, "a", "d", "c");
        send(u, login);
        CUserListReqPacket list;
        list.Build();
        send(u, list);
        ASSERT_TRUE(Pump([&] { return count(u, SV_USER_LIST) == 1; }, 10000));
    }
    const int host = users[0], guest = users[1];
    UserInfo claimed{};  // what the request says of the inviter: the relay sends its own record
    CopyTextTrunc(claimed.userId, "someone");
    CInvitePacket invite;
    invite.Build(102, "player2", 1, "", claimed, "hi");
    send(host, invite);  // not seated
    CCreateRoomPacket create;
    create.Build(RoomEntry{});
    send(host, create);
    ASSERT_TRUE(Pump([&] { return count(host, SV_ROOM_CREATED) == 1; }, 10000));
    // With the invitation sent before the room was made, these are the three that must be dropped,
    // each for its own reason: the sender has no room, nobody has serial 999, and room 7 is not
    // room 1, where the host sits.
    invite.Build(999, "nobody", 1, "", claimed, "hi");
    send(host, invite);
    invite.Build(102, "player2", 7, "", claimed, "hi");
    send(host, invite);
    // The same refusal is sent three times: before any invitation, as the answer to the valid one,
    // and once more after that. Only the second may reach the host.
    CInviteRefusePacket refusal;
    refusal.Build(101, "player1", "player2", "");
    send(guest, refusal);  // nothing to refuse yet
    invite.Build(102, "player2", 1, "", claimed, "hi");
    send(host, invite);
    ASSERT_TRUE(Pump([&] { return count(guest, SV_INVITE) == 1; }, 10000));
    Received r = last(guest, SV_INVITE);
    CInvitePacket got1;
    ASSERT_TRUE(got1.Parse(r.bytes.data(), static_cast<int>(r.bytes.size())));
    EXPECT_EQ(got1.m_RoomNo, 1);
    // The request named the inviter "someone", so player1 and 101 show that the relay put in its
    // own record.
    EXPECT_STREQ(got1.m_Inviter.userId, "player1");
    EXPECT_EQ(got1.m_Inviter.serial, 101);
    EXPECT_EQ(got1.m_Text, "hi");
    send(guest, refusal);
    ASSERT_TRUE(Pump([&] { return count(host, SV_INVITE_REFUSE) == 1; }, 10000));
    r = last(host, SV_INVITE_REFUSE);
    CInviteRefusePacket got2;
    ASSERT_TRUE(got2.Parse(r.bytes.data(), static_cast<int>(r.bytes.size())));
    EXPECT_STREQ(got2.m_InviterId, "player1");
    // The refusal was built with "player2" and without this nickname, so the relay has filled it
    // in.
    EXPECT_STREQ(got2.m_Name, "백호");
    send(guest, refusal);  // answered already
    // Two lines in all, for the early refusal and the repeated one. Waiting for the second also
    // makes sure the relay has dealt with the guest's last message before the counts below are
    // taken as final.
    ASSERT_TRUE(Pump([&] { return logLines("dropped: no such invitation") == 2; }, 10000));
    EXPECT_EQ(logLines("dropped: not seated"), 1);
    EXPECT_EQ(logLines("dropped: unknown user"), 1);
    EXPECT_EQ(logLines("dropped: not the inviter's room"), 1);
    EXPECT_EQ(count(guest, SV_INVITE), 1);
    EXPECT_EQ(count(host, SV_INVITE_REFUSE), 1);
}

}  // namespace

TEST_F(SockCmndTest, IsAnInvisibleChildOfTheMainWindowAndOwnsTheConnections)
{
    EXPECT_EQ(::GetParent(cmnd.m_hWnd), main.m_hWnd);
    EXPECT_EQ(::GetDlgItem(main.m_hWnd, CSockCmnd::kControlId), cmnd.m_hWnd);
    // The mask keeps just two style bits, so equality means that the child bit is set and the
    // visible bit is clear.
    EXPECT_EQ(cmnd.GetStyle() & (WS_VISIBLE | WS_CHILD), static_cast<DWORD>(WS_CHILD));
    CRect r;
    cmnd.GetWindowRect(&r);
    EXPECT_TRUE(r.IsRectEmpty());
    // Connections send their notices to the owner, so without this none of them would reach the
    // window.
    EXPECT_EQ(g_SockMan.GetOwner(), cmnd.m_hWnd);
}

// ---------------------------------------------------------------------------------------------------
// Framing on a connection the test drives.

TEST_F(SockCmndTest, TwoWholeMessagesAndTenBytesOfAThird)
{
    LoopbackPeer peer;
    int slot = Connect(peer.Port());
    int conn = -1;
    // Accept gives a negative number until the peer has come. The condition keeps the first
    // connection it gets and does not call Accept again once conn is set.
    ASSERT_TRUE(Pump([&] { return (conn = conn < 0 ? peer.Accept() : conn) >= 0; }));
    auto a = Notice("one"), b = Notice("two"), c = Notice("three");
    std::vector<BYTE> chunk = a;
    chunk.insert(chunk.end(), b.begin(), b.end());
    // The third message is cut after ten bytes, so the chunk ends in the middle of it.
    chunk.insert(chunk.end(), c.begin(), c.begin() + 10);
    peer.Write(conn, chunk);
    ASSERT_TRUE(Pump([&] { return got.size() >= 2; }));
    // Leaves time for a message too many to turn up before the count is checked.
    PumpFor(20);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].slot, slot);
    EXPECT_EQ(got[0].type, SV_NOTICE);
    EXPECT_EQ(NoticeText(got[0]), "one");
    EXPECT_EQ(NoticeText(got[1]), "two");
    // Both whole messages have left the buffer and the ten bytes wait there. The next write brings
    // the rest, and the third message is put together from the two pieces.
    EXPECT_EQ(g_SockMan.GetSocket(slot)->m_RecvBuf.GetUsed(), 10);
    peer.Write(conn, std::vector<BYTE>(c.begin() + 10, c.end()));
    ASSERT_TRUE(Pump([&] { return got.size() == 3; }));
    EXPECT_EQ(NoticeText(got[2]), "three");
}

// Both messages arrive in one write and the handler of the first closes the slot, so the second
// must not be handed over.
TEST_F(SockCmndTest, HandlerThatClosesTheConnectionStopsTheFraming)
{
    // The second pass is the harder one: after the reopening the slot is occupied again under the
    // same number, so finding a socket there does not prove that it is the one being read.
    for (bool reopen : {false, true}) {
        got.clear();
        LoopbackPeer peer;
        int slot = Connect(peer.Port());
        int conn = -1;
        ASSERT_TRUE(Pump([&] { return (conn = conn < 0 ? peer.Accept() : conn) >= 0; }));
        onPacket = [&](const Received& r) {
            g_SockMan.CloseSocket(r.slot);  // as the dispatcher closes the master after the login
            if (reopen) {
                EXPECT_EQ(Connect(peer.Port()), slot);
            }
        };
        auto a = Notice("first"), b = Notice("second");
        a.insert(a.end(), b.begin(), b.end());
        peer.Write(conn, a);
        ASSERT_TRUE(Pump([&] { return !got.empty(); }));
        PumpFor(30);
        EXPECT_EQ(got.size(), 1u) << (reopen ? "closed and reopened" : "closed");
        // The handler refers to this pass's peer, slot and reopen, so it must be gone before they
        // are.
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
    ASSERT_TRUE(Pump([&] { return (conn = conn < 0 ? peer.Accept() : conn) >= 0; }));
    bool nested = false;
    onPacket = [&](const Received& r) {
        // The text is read before the loop below lets more messages in. The flag keeps the handler
        // from starting a second loop.
        if (NoticeText(r) != "modal" || nested) {
            return;
        }
        nested = true;
        auto more = Notice("inside");
        auto last = Notice("after");
        more.insert(more.end(), last.begin(), last.end());
        peer.Write(conn, more);
        // Waits for all four, so "queued" and the two new messages have to come through while
        // "modal" is still being handled. The limit lets the handler return if they do not.
        Pump([&] { return got.size() >= 4; }, 2000);  // the box's own loop
    };
    auto a = Notice("modal"), b = Notice("queued");
    a.insert(a.end(), b.begin(), b.end());
    peer.Write(conn, a);
    ASSERT_TRUE(Pump([&] { return got.size() >= 4; }));
    PumpFor(20);
    std::vector<std::string> texts;
    for (auto& r : got) texts.push_back(NoticeText(r));
    // "queued" came in the same write as "modal" and so precedes the later two. "modal" appears
    // once, which means it counted as consumed before its handler ended.
    EXPECT_EQ(texts, (std::vector<std::string>{"modal", "queued", "inside", "after"}));
}

// The new connection gets the old one's slot, so the notice id is the one thing that tells a late
// notice from a current one.
TEST_F(SockCmndTest, StaleNoticesAreIgnored)
{
    LoopbackPeer peer;
    int slot = Connect(peer.Port());
    LPARAM old = g_SockMan.GetSocket(slot)->NoticeId();
    g_SockMan.CloseSocket(slot);
    ASSERT_EQ(Connect(peer.Port()), slot);
    // In the lobby a real loss of the game connection warns and quits, so a stale notice that was
    // acted on could not go unnoticed.
    g_ClientState = CS_LOBBY;
    g_GameSock = slot;
    Notify(WM_SOCKET_CLOSE, slot, old);
    Notify(WM_SOCKET_CONNECT_FAIL, slot, old);
    Notify(WM_SOCKET_RECEIVE, slot, old);
    EXPECT_NE(g_SockMan.GetSocket(slot), nullptr) << "a late notice must not act on the newer connection";
    EXPECT_TRUE(main.calls.empty());
    EXPECT_EQ(g_GameSock, slot);
    Notify(WM_SOCKET_CLOSE, 21, 0);  // outside the table
    EXPECT_FALSE(TakeQuit());
}

// A listening socket's peers are taken into slots in a room, one for each peer that comes, and left
// waiting elsewhere; a peer left waiting does not silence the listener.
TEST_F(SockCmndTest, TheRoomAcceptsEachPeerOfTheListener)
{
    // Port 0 lets the system pick a free port, which GetSockName then reads back for the clients.
    ASSERT_TRUE(g_SockMan.Listen(0, "127.0.0.1")) << g_SockMan.GetErrorText();
    std::string address;
    UINT port = 0;
    ASSERT_TRUE(g_SockMan.GetListener()->GetSockName(address, port));
    auto accepts = [this] { return cmnd.counts[WM_SOCKET_ACCEPT]; };

    g_ClientState = CS_LOBBY;
    LoopbackClient lobbyPeer(port);
    ASSERT_TRUE(Pump([&] { return accepts() == 1; }));
    // The notice has arrived, as the count shows, but the peer stays in the listener's queue
    // because the client is not in a room.
    EXPECT_EQ(g_SockMan.GetSocket(0), nullptr) << "accepted outside a room";

    g_ClientState = CS_ROOM;
    LoopbackClient first(port);
    ASSERT_TRUE(Pump([&] { return accepts() == 2; })) << "the listener went quiet";
    ASSERT_NE(g_SockMan.GetSocket(0), nullptr);
    LoopbackClient second(port);
    ASSERT_TRUE(Pump([&] { return accepts() == 3; }));
    ASSERT_NE(g_SockMan.GetSocket(1), nullptr);
    // Three peers have come but only two notices fell in a room. Each took one peer, so the last
    // to connect is still waiting.
    EXPECT_EQ(g_SockMan.GetSocket(2), nullptr) << "one peer for each notice";
    // The peers are taken in the order they came: the one that waited since the lobby first.
    EXPECT_EQ(g_SockMan.GetSocket(0)->m_PeerPort, lobbyPeer.LocalPort());
    EXPECT_EQ(g_SockMan.GetSocket(1)->m_PeerPort, first.LocalPort());
    for (int slot : {0, 1}) {
        // An accepted socket counts as connected from the start and reports to the same window as
        // the connections the client opens itself.
        EXPECT_EQ(g_SockMan.GetSocket(slot)->m_Accepted, 1);
        EXPECT_EQ(g_SockMan.GetSocket(slot)->m_Connected, 1);
        EXPECT_EQ(g_SockMan.GetSocket(slot)->m_hOwner, cmnd.m_hWnd);
    }
    EXPECT_TRUE(main.calls.empty());
}

// ---------------------------------------------------------------------------------------------------
// Reactions by phase.

TEST_F(SockCmndTest, LostConnectionByPhase)
{
    // Each row sets a phase and which connection is lost, then lists the expected calls in order.
    // The master's loss matters only before the login. The game's loss warns and quits from the
    // channel screen on, unless the exit is already under way, and during the login it just
    // enables the cancel button.
    struct Case {
        const char* what;
        int state;
        bool master;  // the lost slot is the master's (else the game's)
        bool closing, exitNow;
        std::vector<std::string> calls;
        bool quit;  // WM_QUIT posted to the main window
        // Whether the other connection is closed too. The lost one is gone in every row.
        bool allClosed;
    } cases[] = {
        {"master lost before a game server", CS_MASTER, true, false, false,
         {"box 메인 서버와의 접속이 끊어졌습니다", "view 0", "cancel"}, false, true},
        {"master lost while already quitting", CS_MASTER, true, false, true, {"view 0", "cancel"}, false, true},
        {"master lost after the login", CS_LOBBY, true, false, false, {}, false, false},
        {"game lost in the lobby", CS_LOBBY, false, false, false,
         {"warning 게임 서버와의 접속이 끊어졌습니다 / 알림", "view 0", "cancel"}, true, true},
        {"game lost in a room", CS_ROOM, false, false, false,
         {"warning 게임 서버와의 접속이 끊어졌습니다 / 알림", "view 0", "cancel"}, true, true},
        {"game lost on the channel screen", CS_CHANNEL_SELECT, false, false, false,
         {"warning 게임 서버와의 접속이 끊어졌습니다 / 알림", "view 0", "cancel"}, true, true},
        {"game lost while the exit is under way", CS_LOBBY, false, true, false, {"cancel"}, false, true},
        {"game lost during the login", CS_LOGIN, false, false, false, {"enable cancel"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackPeer peer;
        main.calls.clear();
        boxes.boxes.clear();
        main.closing = c.closing;
        main.exitNow = c.exitNow;
        g_ClientState = static_cast<ClientState>(c.state);
        // Both connections are open in every case, so it shows whether the reaction closes just
        // the lost one or both.
        g_MasterSock = Connect(peer.Port());
        g_GameSock = Connect(peer.Port());
        const int lost = c.master ? g_MasterSock : g_GameSock;
        const int other = c.master ? g_GameSock : g_MasterSock;
        // The peer is still there and the loss is only announced. With the current id the notice
        // is taken as real.
        Notify(WM_SOCKET_CLOSE, lost, g_SockMan.GetSocket(lost)->NoticeId());
        EXPECT_EQ(main.calls, c.calls);
        EXPECT_EQ(TakeQuit(), c.quit);
        EXPECT_EQ(g_SockMan.GetSocket(lost), nullptr);
        EXPECT_EQ(g_SockMan.GetSocket(other) == nullptr, c.allClosed);
        EXPECT_EQ(c.master ? g_MasterSock : g_GameSock, -1);
        // The flag keeps its value unless the game connection is lost from the channel screen on.
        // That includes the row where the exit is under way, although its calls show only
        // "cancel". The comparison relies on CS_LOGIN being below CS_CHANNEL_SELECT, and the lobby
        // and room not being below it.
        EXPECT_EQ(main.exitNow, c.exitNow || (!c.master && c.state >= CS_CHANNEL_SELECT));
        if (c.quit) {
            EXPECT_EQ(g_ClientState, CS_MASTER);
            // The warning is the system's box, owned by the main window.
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].owner, main.m_hWnd);
            EXPECT_EQ(boxes.boxes[0].type, MB_OK | MB_ICONWARNING);
        }
        g_SockMan.CloseAll();
    }
}

// A failure is reported when it concerns the current phase: the master's in the master phase, the
// game server's during the login, or on the channel screen while a move is under way. In the rows
// without calls the slot is still closed.
TEST_F(SockCmndTest, FailedConnectByPhase)
{
    struct Case {
        const char* what;
        int state;
        bool master;
        // Set to 1 while the client is moving to another server. The two channel screen rows
        // differ only in this.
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
        SCOPED_TRACE(c.what);
        LoopbackPeer peer;
        // Earlier rows change the phase, the pending request and the move flag, so each row starts
        // from fresh globals.
        ResetGlobalsForTests();
        // Starts at 1 so that the reset to 0 after a reported failure can be seen.
        g_RequestPending = 1;
        main.calls.clear();
        main.exitNow = false;
        g_ClientState = static_cast<ClientState>(c.state);
        g_Relogin = c.relogin;
        int slot = Connect(peer.Port());
        (c.master ? g_MasterSock : g_GameSock) = slot;
        Notify(WM_SOCKET_CONNECT_FAIL, slot, g_SockMan.GetSocket(slot)->NoticeId());
        EXPECT_EQ(main.calls, c.calls);
        EXPECT_EQ(g_SockMan.GetSocket(slot), nullptr);
        if (!c.calls.empty()) {
            EXPECT_EQ(g_ClientState, CS_MASTER);
            EXPECT_EQ(g_RequestPending, 0);
        }
        // A failed move ends the client: the move flag is cleared and the exit flag is set.
        if (c.relogin) {
            EXPECT_EQ(g_Relogin, 0);
            EXPECT_TRUE(main.exitNow);
        }
        g_SockMan.CloseAll();
    }
}

// ---------------------------------------------------------------------------------------------------
// Conversations with the test server.

TEST_F(SockCmndTest, ConversationWithTheTestServer)
{
    // Both scenarios must give the same messages. In the second they arrive in small pieces, so
    // the framing has to collect them.
    for (const char* scenario : {"echo", "bytewise"}) {
        got.clear();
        // Cleared for each pass, since the check on the number of receive notices must not include
        // those of the pass before.
        cmnd.counts.clear();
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
        ASSERT_TRUE(Pump([&] { return got.size() >= 3; }, 10000)) << scenario << " got " << got.size();
        CMasterVersionPacket v;
        ASSERT_EQ(got[0].type, SV_MASTER_VERSION);
        ASSERT_TRUE(v.Parse(got[0].bytes.data(), static_cast<int>(got[0].bytes.size())));
        EXPECT_EQ(v.m_Version, 166);
        // The server reports back what it received. Numbers 1 and 2 show that both early requests
        // arrived in order, and the second pass expects them again because the numbering starts
        // anew with each connection.
        EXPECT_EQ(NoticeText(got[1]), "type=2500 seq=1 len=20") << scenario;
        EXPECT_EQ(NoticeText(got[2]), "type=104 seq=2 len=16") << scenario;
        if (std::string(scenario) == "bytewise") {
            size_t bytes = 0;
            for (auto& r : got) bytes += r.bytes.size();
            EXPECT_GT(cmnd.counts[WM_SOCKET_RECEIVE], 12) << "the messages came in pieces (" << bytes << " bytes)";
        }
        g_SockMan.CloseAll();
    }
}

// The framing has to find the next message after bytes that belong to none. It does not judge the
// contents: a damaged notice is delivered like any other, and it is Parse that rejects it.
TEST_F(SockCmndTest, GarbageAroundMessagesLosesNone)
{
    TestServerProcess server("garbage");
    ASSERT_GT(server.Port(), 0);
    Connect(server.Port());
    ASSERT_TRUE(Pump([&] {
        for (auto& r : got)
            if (NoticeText(r) == "after the garbage") return true;
        return false;
    }, 10000));
    std::vector<int> types;
    int bad = 0;
    for (auto& r : got) {
        types.push_back(r.type);
        if (r.type == SV_NOTICE && NoticeText(r) == "<bad>") ++bad;
    }
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().type, SV_MASTER_VERSION);
    EXPECT_EQ(bad, 1) << "the damaged notice is handed over and fails its check";
    // The version, the damaged notice and the one after the garbage. The garbage itself must not
    // be delivered as a message.
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(SockCmndTest, PeerLastMessageBeforeItClosesIsDelivered)
{
    TestServerProcess server("refuse-close");
    ASSERT_GT(server.Port(), 0);
    g_ClientState = CS_MASTER;
    g_MasterSock = Connect(server.Port());
    // Waits for the reaction to the loss and not for the message, so the check below shows that
    // the message was delivered by the time the connection was given up.
    ASSERT_TRUE(Pump([&] { return !main.calls.empty(); }, 10000));
    ASSERT_EQ(got.size(), 1u);
    CMasterRefusePacket r;
    ASSERT_TRUE(r.Parse(got[0].bytes.data(), static_cast<int>(got[0].bytes.size())));
    EXPECT_EQ(r.m_Text, "closed for maintenance");
    EXPECT_EQ(main.calls, (std::vector<std::string>{"box 메인 서버와의 접속이 끊어졌습니다", "view 0", "cancel"}));
    EXPECT_EQ(g_MasterSock, -1);
}

// The whole message is delivered and the unfinished one is dropped with the connection. In the
// login phase the loss only enables the cancel button.
TEST_F(SockCmndTest, CloseInTheMiddleOfAMessage)
{
    TestServerProcess server("close-midmessage");
    ASSERT_GT(server.Port(), 0);
    g_ClientState = CS_LOGIN;
    g_GameSock = Connect(server.Port());
    ASSERT_TRUE(Pump([&] { return !main.calls.empty(); }, 10000));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(NoticeText(got[0]), "whole");
    EXPECT_EQ(main.calls, (std::vector<std::string>{"enable cancel"}));
    // Slot 0 is the one the test's only connection was given.
    EXPECT_EQ(g_SockMan.GetSocket(0), nullptr);
}

// A message that can never fit would leave the framing waiting for good, so the connection is
// treated as lost. In the lobby that ends in "cancel" and a quit, and the long message never
// reaches the main window.
TEST_F(SockCmndTest, MessageLongerThanTheBufferEndsTheConnection)
{
    TestServerProcess server("oversized");
    ASSERT_GT(server.Port(), 0);
    g_ClientState = CS_LOBBY;
    g_GameSock = Connect(server.Port());
    ASSERT_TRUE(Pump([&] { return !main.calls.empty(); }, 10000));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, SV_MASTER_VERSION);
    EXPECT_EQ(main.calls.back(), "cancel");
    EXPECT_TRUE(TakeQuit());
}

// The road from the master to the lobby, with the master's connection closed from inside the
// handler of the login's answer, as the dispatcher does.
TEST_F(SockCmndTest, FromTheMasterToTheGameServer)
{
    // The process id in the name keeps runs that go on side by side from writing to the same log.
    std::string log = std::string(LUMO_RUN_DIR) + "/testserver-road-" + std::to_string(getpid()) + ".log";
    TestServerProcess server("master", log);
    ASSERT_GT(server.Port(), 0);
    g_MasterSock = Connect(server.Port());
    bool lobby = false;
    // Each answer triggers the next request from inside the handler, so the whole road runs while
    // the test merely pumps messages.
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
            // A failed ASSERT here leaves only the handler. The road then stops, and the Pump
            // below runs into its time limit.
            ASSERT_TRUE(a.Parse(b, n));
            // The phase changes before the connect, so a failure of the new connection would be
            // handled as one during the login.
            g_ClientState = CS_LOGIN;
            g_GameSock = Connect(a.m_Addr.port);
            break;
        }
        case SV_VERSION: {
            LoginRequest req{};
            CDataSock* s = g_SockMan.GetSocket(g_GameSock);
            CopyTextTrunc(req.serverAddr, s->m_PeerAddress);
            CopyTextTrunc(req.localAddr, g_SockMan.GetLocalAddress());
            req.port = static_cast<int32_t>(s->m_PeerPort) + 20000;
            CLoginPacket p;
            p.Build(req, "secret-auth", "", "cp");
            g_SockMan.Send(r.slot, p.m_Buffer, p.GetSize());
            break;
        }
        case SV_LOGIN_OK: {
            CLoginOkPacket p;
            ASSERT_TRUE(p.Parse(b, n));
            EXPECT_EQ(FieldText(p.m_Accepted.info.userId), "tester");
            // The message being handled came over the game connection, so closing the master does
            // not touch the stream that is being read.
            g_SockMan.CloseSocket(g_MasterSock);
            g_MasterSock = -1;
            g_ClientState = CS_LOBBY;
            // Rooms are asked for before users, and the list of types at the end expects the
            // answers in that order.
            CRoomListReqPacket rooms;
            rooms.Build();
            g_SockMan.Send(g_GameSock, rooms.m_Buffer, rooms.GetSize());
            CUserListReqPacket users;
            users.Build();
            g_SockMan.Send(g_GameSock, users.m_Buffer, users.GetSize());
            break;
        }
        case SV_USER_LIST: {
            CUserListPacket p;
            ASSERT_TRUE(p.Parse(b, n));
            ASSERT_FALSE(p.m_Users.empty());
            EXPECT_EQ(FieldText(p.m_Users[0].userId), "tester");
            lobby = true;
            // The exit path: closing first, then the logout; the server answers by closing.
            main.closing = true;
            CLogoutPacket bye;
            bye.Build(1, "tester");
            g_SockMan.Send(g_GameSock, bye.m_Buffer, bye.GetSize());
            break;
        }
        }
    };
    ASSERT_TRUE(Pump([&] { return lobby; }, 10000));
    // The server closes the game connection after the logout.
    ASSERT_TRUE(Pump([&] { return !main.calls.empty(); }, 10000));
    // Because closing was set before the logout, the server's hanging up gives neither a warning
    // nor a quit. Closing the master on purpose left no entry either.
    EXPECT_EQ(main.calls, (std::vector<std::string>{"cancel"}));
    std::vector<int> types;
    for (auto& r : got) types.push_back(r.type);
    // SV_LOGIN_INFO has no case in the handler: it is recorded and needs no answer.
    EXPECT_EQ(types, (std::vector<int>{SV_MASTER_VERSION, SV_GAMESERVER_ADDR, SV_VERSION, SV_LOGIN_INFO, SV_LOGIN_OK,
                                       SV_ROOM_LIST, SV_USER_LIST}));
    // The server's log names what arrived, and never the cookies.
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    // The game connection is the second one the server sees, and the login is the first packet
    // sent on it, hence conn=2 and seq=1.
    EXPECT_NE(all.str().find("recv conn=2 type=12 seq=1"), std::string::npos) << all.str();
    EXPECT_EQ(all.str().find("secret-auth"), std::string::npos);
    // A failed ASSERT in the test body returns before this line, which leaves the log behind to be
    // read.
    std::remove(log.c_str());
}
