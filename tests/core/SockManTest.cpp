// The socket manager and its connections over real loopback TCP, with a peer the test drives.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "net/PacketFramer.h"
#include "net/Packets.h"
#include "core/SockMan.h"
#include "tests/platform/WindowTestSupport.h"
#include "platform/sockets/AsyncSocket.h"
#include "platform/system/IpHelper.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/SocketLoop.h"

namespace {

using sockettest::Pump;
using sockettest::PumpFor;

struct Notice {
    UINT msg;
    int slot;
    LPARAM id;
};

class SockManTest : public ::testing::Test {
protected:
    // The owner of the notices: a hidden window that records them.
    void SetUp() override
    {
        ownerWnd.onMessage = [this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m < WM_SOCKET_ACCEPT || m > WM_SOCKET_CONNECT_FAIL) return -12345;
            notices.push_back({m, static_cast<int>(w), l});
            if (m == WM_SOCKET_RECEIVE && onReceive) onReceive(static_cast<int>(w), l);
            return 0;
        };
        ASSERT_TRUE(ownerWnd.CreateTop(0, 0, 0, 0, WS_POPUP));
        owner = ownerWnd.m_hWnd;
        g_SockMan.SetOwner(owner);
    }
    void TearDown() override
    {
        g_SockMan.CloseAll();
        platform::ResetWindowsForTests();
    }

    int Count(UINT msg, int slot = -1) const
    {
        int n = 0;
        for (const Notice& x : notices) n += x.msg == msg && (slot < 0 || x.slot == slot);
        return n;
    }

    // Connects a slot to the peer and waits until it is established and accepted.
    int ConnectAndAccept(int& conn)
    {
        int slot = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
        EXPECT_GE(slot, 0);
        conn = -1;
        EXPECT_TRUE(Pump([&] {
            if (conn < 0) conn = peer.Accept();
            return conn >= 0 && Count(WM_SOCKET_CONNECT, slot) > 0;
        }));
        return slot;
    }

    static std::vector<BYTE> KeepAlive()
    {
        CKeepAlivePacket p;
        p.Build();
        return std::vector<BYTE>(p.m_Buffer, p.m_Buffer + p.GetSize());
    }

    // Frames what the peer received and returns the sequence numbers, checking each message.
    static std::vector<DWORD> Sequences(std::vector<BYTE> stream)
    {
        CPacketFramer f(static_cast<int>(stream.size()) + 16);
        f.Feed(stream.data(), static_cast<int>(stream.size()));
        std::vector<DWORD> seqs;
        FramedMessage m;
        while (f.Next(m)) {
            seqs.push_back(wire::Get32(m.bytes.data() + header_off::Sequence));
            CPacket p;
            EXPECT_TRUE(p.Attach(m.bytes.data(), m.length())) << "message " << seqs.size() << " fails its check";
        }
        EXPECT_EQ(f.Buffered(), 0);
        return seqs;
    }

    testsupport::BoxRecorder boxes;
    RecordingWnd ownerWnd;
    LoopbackPeer peer;
    HWND owner = nullptr;
    std::vector<Notice> notices;
    std::function<void(int, LPARAM)> onReceive;
};

}  // namespace

TEST_F(SockManTest, SequenceStartsAtOnePerConnectionAndMessagesQueueWhileConnecting)
{
    auto msg = KeepAlive();
    int slotA = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
    ASSERT_EQ(slotA, 0);
    // Sent before the connect has completed: queued, then written once it has.
    g_SockMan.Send(slotA, msg.data(), static_cast<int>(msg.size()));
    g_SockMan.Send(slotA, msg.data(), static_cast<int>(msg.size()));
    int slotB = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
    ASSERT_EQ(slotB, 1) << "the lowest free slot";
    g_SockMan.Send(slotB, msg.data(), static_cast<int>(msg.size()));
    std::vector<BYTE> a, b;
    int ca = -1, cb = -1;
    ASSERT_TRUE(Pump([&] {
        if (ca < 0) ca = peer.Accept();
        else if (cb < 0) cb = peer.Accept();
        if (ca >= 0) peer.Read(ca, a);
        if (cb >= 0) peer.Read(cb, b);
        return a.size() + b.size() >= 48;
    }));
    // The accept order of the two connections is not fixed: compare as a pair.
    auto sa = Sequences(a), sb = Sequences(b);
    if (sa.size() == 1) std::swap(sa, sb);
    EXPECT_EQ(sa, (std::vector<DWORD>{1, 2}));
    EXPECT_EQ(sb, (std::vector<DWORD>{1}));
    EXPECT_EQ(msg[header_off::State], PACKET_STATE_PLAIN) << "the caller's message is left as it was";
    EXPECT_EQ(g_SockMan.GetSocket(slotA)->m_Sequence, 2u);
    EXPECT_EQ(g_SockMan.GetSocket(slotA)->m_PeerAddress, "127.0.0.1");
    EXPECT_EQ(g_SockMan.GetSocket(slotA)->m_PeerPort, static_cast<UINT>(peer.Port()));
}

TEST_F(SockManTest, SendingWhereThereIsNoConnectionDoesNothing)
{
    auto msg = KeepAlive();
    int conn;
    int slot = ConnectAndAccept(conn);
    CDataSock* s = g_SockMan.GetSocket(slot);
    for (int bad : {-1, 20, 5}) g_SockMan.Send(bad, msg.data(), static_cast<int>(msg.size()));
    g_SockMan.Send(slot, msg.data(), 0);
    g_SockMan.Send(slot, nullptr, 16);
    EXPECT_EQ(s->m_Sequence, 0u);
    s->Lose();
    g_SockMan.Send(slot, msg.data(), static_cast<int>(msg.size()));
    EXPECT_EQ(s->m_Sequence, 0u) << "a lost connection sends nothing and counts nothing";
    EXPECT_EQ(g_SockMan.GetSocket(20), nullptr);
    EXPECT_EQ(g_SockMan.GetSocket(-1), nullptr);
}

// The calls that take the connection instead of its slot act on the slot that holds it, and on
// nothing for a connection that no slot holds.
TEST_F(SockManTest, CallsByConnectionActOnItsSlot)
{
    auto msg = KeepAlive();
    int conn;
    const int slot = ConnectAndAccept(conn);
    CDataSock* s = g_SockMan.GetSocket(slot);
    CDataSock stranger;
    for (const CDataSock* none : {static_cast<const CDataSock*>(nullptr), static_cast<const CDataSock*>(&stranger)}) {
        g_SockMan.Send(none, msg.data(), static_cast<int>(msg.size()));
        EXPECT_EQ(g_SockMan.Receive(none), 0);
        EXPECT_FALSE(g_SockMan.RequestClose(none));
        EXPECT_FALSE(g_SockMan.CloseSocket(none));
    }
    EXPECT_EQ(s->m_Sequence, 0u);

    g_SockMan.Send(s, msg.data(), static_cast<int>(msg.size()));
    EXPECT_EQ(s->m_Sequence, 1u);
    std::vector<BYTE> got;
    ASSERT_TRUE(Pump([&] {
        peer.Read(conn, got);
        return got.size() >= msg.size();
    }));
    EXPECT_EQ(Sequences(got), std::vector<DWORD>{1});
    int received = 0;
    onReceive = [&](int sl, LPARAM) { received += g_SockMan.Receive(g_SockMan.GetSocket(sl)); };
    peer.Write(conn, std::vector<BYTE>(7, 'x'));
    ASSERT_TRUE(Pump([&] { return received == 7; }));

    EXPECT_EQ(g_SockMan.IsCloseReported(slot), 0);
    EXPECT_TRUE(g_SockMan.RequestClose(s));
    EXPECT_EQ(g_SockMan.IsCloseReported(slot), 1);
    EXPECT_FALSE(g_SockMan.RequestClose(s)) << "reported once";
    PumpFor(20);
    EXPECT_EQ(Count(WM_SOCKET_CLOSE, slot), 1);
    EXPECT_EQ(notices.back().id, s->NoticeId());
    EXPECT_TRUE(g_SockMan.CloseSocket(s));
    EXPECT_EQ(g_SockMan.GetSocket(slot), nullptr);
    EXPECT_EQ(g_SockMan.IsCloseReported(slot), 0) << "a free slot";
    for (int bad : {-1, 20}) EXPECT_EQ(g_SockMan.IsCloseReported(bad), 0);
}

TEST_F(SockManTest, AllSlotsInUse)
{
    for (int i = 0; i < CSockMan::kSlots; ++i) ASSERT_EQ(g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port())), i);
    EXPECT_EQ(g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port())), -1);
    EXPECT_TRUE(boxes.boxes.empty()) << "no message box for a full table";
    EXPECT_TRUE(g_SockMan.CloseSocket(7));
    EXPECT_FALSE(g_SockMan.CloseSocket(7));
    EXPECT_EQ(g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port())), 7);
}

TEST_F(SockManTest, MessageThatDoesNotFitLosesTheConnectionOnce)
{
    int conn;
    int slot = ConnectAndAccept(conn);
    CDataSock* s = g_SockMan.GetSocket(slot);
    std::vector<BYTE> huge(SOCK_BUFFER_SIZE + 1, 0);
    CKeepAlivePacket k;
    k.Build();
    std::copy(k.m_Buffer, k.m_Buffer + 16, huge.begin());
    g_SockMan.Send(slot, huge.data(), static_cast<int>(huge.size()));
    EXPECT_EQ(s->m_Sequence, 1u) << "the counter advances even for a dropped message";
    EXPECT_EQ(s->m_Connected, 0);
    auto msg = KeepAlive();
    g_SockMan.Send(slot, msg.data(), static_cast<int>(msg.size()));
    s->Lose();
    PumpFor(20);
    EXPECT_EQ(Count(WM_SOCKET_CLOSE, slot), 1);
    EXPECT_EQ(g_SockMan.GetSocket(slot), s) << "the layer never deletes a connection by itself";
}

// When the system takes only part of the queue, the rest stays in order ahead of later messages.
TEST_F(SockManTest, PartialSendsKeepTheTailInOrder)
{
    int conn;
    int slot = ConnectAndAccept(conn);
    CDataSock* s = g_SockMan.GetSocket(slot);
    CPacket p;
    ASSERT_TRUE(p.Init(SV_ROOM_LIST));
    std::vector<BYTE> body(12000, 0x33);
    p.Append(body.data(), static_cast<int>(body.size()));
    // The peer does not read, so the system's buffers fill and our queue starts to hold bytes.
    int sent = 0;
    while (s->m_SendBuf.GetUsed() == 0 && sent < 2000) {
        g_SockMan.Send(slot, p.m_Buffer, p.GetSize());
        ++sent;
    }
    ASSERT_GT(s->m_SendBuf.GetUsed(), 0) << "the system never pushed back";
    // Two more: one fits the queue, the next does not (it would lose the connection), so stop at one.
    g_SockMan.Send(slot, p.m_Buffer, p.GetSize());
    ++sent;
    ASSERT_EQ(s->m_Connected, 1);
    std::vector<BYTE> got;
    ASSERT_TRUE(Pump([&] {
        peer.Read(conn, got);
        return s->m_SendBuf.GetUsed() == 0 && got.size() == static_cast<size_t>(sent) * p.GetSize();
    }, 10000));
    auto seqs = Sequences(got);
    ASSERT_EQ(seqs.size(), static_cast<size_t>(sent));
    for (size_t i = 0; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], i + 1);
}

TEST_F(SockManTest, CloseSocketReportsNothing)
{
    int conn;
    int slot = ConnectAndAccept(conn);
    EXPECT_TRUE(g_SockMan.CloseSocket(slot));
    PumpFor(20);
    EXPECT_EQ(Count(WM_SOCKET_CLOSE), 0);
}

TEST_F(SockManTest, PeerCloseIsReportedOnceAfterItsLastBytes)
{
    int conn;
    int slot = ConnectAndAccept(conn);
    CVersionPacket v;
    v.Build(166);
    std::vector<BYTE> bytes(v.m_Buffer, v.m_Buffer + v.GetSize());
    ScramblePacket(bytes.data(), static_cast<int>(bytes.size()));
    int received = 0;
    onReceive = [&](int s, LPARAM) { received += g_SockMan.Receive(s); };
    peer.Write(conn, bytes);
    peer.Close(conn);
    ASSERT_TRUE(Pump([&] { return Count(WM_SOCKET_CLOSE, slot) > 0; }));
    EXPECT_EQ(received, 20) << "the bytes sent before the close are read first";
    PumpFor(30);
    EXPECT_EQ(Count(WM_SOCKET_CLOSE, slot), 1);
    EXPECT_EQ(g_SockMan.RequestClose(slot), FALSE) << "already reported";
}

TEST_F(SockManTest, FullReceiveBufferLosesTheConnection)
{
    int conn;
    int slot = ConnectAndAccept(conn);
    onReceive = [&](int s, LPARAM) { g_SockMan.Receive(s); };  // reads, never frames
    peer.Write(conn, std::vector<BYTE>(SOCK_BUFFER_SIZE + 100, 'x'));
    ASSERT_TRUE(Pump([&] { return Count(WM_SOCKET_CLOSE, slot) > 0; }));
    EXPECT_EQ(g_SockMan.GetSocket(slot)->m_RecvBuf.GetUsed(), SOCK_BUFFER_SIZE);
}

TEST_F(SockManTest, RefusedConnectIsReported)
{
    const int port = peer.Port();
    peer.StopListening();
    int slot = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(port));
    if (slot < 0) {
        // Refused at once: shown in the application's message box, the slot is already free.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("CDataSock::Connect() error"), std::string::npos);
    } else {
        ASSERT_TRUE(Pump([&] { return Count(WM_SOCKET_CONNECT_FAIL, slot) > 0; }));
        EXPECT_NE(g_SockMan.GetSocket(slot)->m_ErrorText.find("CDataSock::OnConnect() error"), std::string::npos);
        EXPECT_TRUE(boxes.boxes.empty());
    }
    EXPECT_EQ(Count(WM_SOCKET_CONNECT), 0);
}

TEST_F(SockManTest, UnknownHostFailsAtOnce)
{
    // An empty name fails the look-up without asking any name server.
    // The failure is shown while its notice waits in the queue, so the box's own loop delivers it.
    std::vector<Notice> duringBox;
    boxes.onBox = [&](const testsupport::RecordedBox&) {
        platform::RunUntilIdle();
        duringBox = notices;
    };
    EXPECT_EQ(g_SockMan.Connect("", 7000), -1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("(Socket ID=0)"), std::string::npos);
    EXPECT_EQ(g_SockMan.GetSocket(0), nullptr);
    // The failure notice names a connection that no longer exists.
    ASSERT_EQ(duringBox.size(), 1u);
    EXPECT_EQ(duringBox[0].msg, WM_SOCKET_CONNECT_FAIL);
    EXPECT_EQ(g_SockMan.GetSocket(0, duringBox[0].id), nullptr);
}

TEST_F(SockManTest, NoticesNameTheirConnection)
{
    int conn;
    int slot = ConnectAndAccept(conn);
    LPARAM oldId = g_SockMan.GetSocket(slot)->NoticeId();
    g_SockMan.CloseSocket(slot);
    int again = ConnectAndAccept(conn);
    ASSERT_EQ(again, slot) << "the slot is reused";
    EXPECT_NE(g_SockMan.GetSocket(slot)->NoticeId(), oldId);
    EXPECT_EQ(g_SockMan.GetSocket(slot, oldId), nullptr);
    EXPECT_EQ(g_SockMan.GetSocket(slot, g_SockMan.GetSocket(slot)->NoticeId()), g_SockMan.GetSocket(slot));
}

namespace {

UINT ListenerPort()
{
    std::string address;
    UINT port = 0;
    EXPECT_TRUE(g_SockMan.GetListener()->GetSockName(address, port));
    EXPECT_EQ(address, "127.0.0.1");
    return port;
}

}  // namespace

// Each peer that comes to wait on the listening socket is noticed once, however many wait unaccepted,
// and they are accepted in the order they came.
TEST_F(SockManTest, EachWaitingPeerIsNoticedOnce)
{
    ASSERT_TRUE(g_SockMan.Listen(0, "127.0.0.1")) << g_SockMan.GetErrorText();
    std::vector<std::unique_ptr<LoopbackClient>> peers;
    for (int n = 1; n <= 3; ++n) {
        peers.push_back(std::make_unique<LoopbackClient>(ListenerPort()));
        ASSERT_TRUE(Pump([&] { return Count(WM_SOCKET_ACCEPT) == n; })) << "peer " << n << " was not noticed";
    }
    PumpFor(30);
    EXPECT_EQ(Count(WM_SOCKET_ACCEPT), 3) << "a peer noticed again";
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_EQ(g_SockMan.AcceptClient(), slot);
        EXPECT_EQ(g_SockMan.GetSocket(slot)->m_PeerPort, peers[static_cast<size_t>(slot)]->LocalPort())
            << "accepted out of their order";
    }
    EXPECT_EQ(g_SockMan.AcceptClient(), -1) << "nobody waits now";
    PumpFor(20);
    EXPECT_EQ(Count(WM_SOCKET_ACCEPT), 3);
}

// A peer of the listening socket is noticed once, accepted into the lowest free slot on the owner's
// word, and then runs as a connection like any other.
TEST_F(SockManTest, ListenerAcceptsPeersIntoSlots)
{
    EXPECT_EQ(g_SockMan.AcceptClient(), -1) << "no listener";
    ASSERT_TRUE(g_SockMan.Listen(0, "127.0.0.1")) << g_SockMan.GetErrorText();
    EXPECT_EQ(g_SockMan.IsListening(), 1);
    const LPARAM listenerId = g_SockMan.GetListener()->NoticeId();
    int outgoing;
    ASSERT_EQ(ConnectAndAccept(outgoing), 0) << "slot 0 taken by a connection of our own";

    LoopbackClient first(ListenerPort());
    ASSERT_TRUE(Pump([&] { return Count(WM_SOCKET_ACCEPT) > 0; }));
    PumpFor(30);
    ASSERT_EQ(Count(WM_SOCKET_ACCEPT), 1) << "one notice until the peer is accepted";
    EXPECT_EQ(notices.back().slot, 0);
    EXPECT_EQ(notices.back().id, listenerId);

    const int slot = g_SockMan.AcceptClient();
    ASSERT_EQ(slot, 1);
    CDataSock* s = g_SockMan.GetSocket(slot);
    EXPECT_EQ(s->m_Accepted, 1);
    EXPECT_EQ(s->m_Connected, 1);
    EXPECT_EQ(s->m_SlotId, 1);
    EXPECT_EQ(s->m_PeerAddress, "127.0.0.1");
    EXPECT_EQ(g_SockMan.AcceptClient(), -1) << "nobody waits now";
    EXPECT_NE(g_SockMan.GetListener()->m_ErrorText.find("CServerSock::Accept() error"), std::string::npos);

    // Both ways: a stamped message out, the peer's bytes in, and its close reported once.
    auto msg = KeepAlive();
    g_SockMan.Send(slot, msg.data(), static_cast<int>(msg.size()));
    std::vector<BYTE> got;
    ASSERT_TRUE(Pump([&] {
        first.Read(got);
        return got.size() >= msg.size();
    }));
    EXPECT_EQ(Sequences(got), std::vector<DWORD>{1});
    int received = 0;
    onReceive = [&](int sl, LPARAM) { received += g_SockMan.Receive(sl); };
    ASSERT_EQ(::send(first.fd, "hello", 5, MSG_NOSIGNAL), 5);
    ASSERT_TRUE(Pump([&] { return received == 5; }));
    EXPECT_GT(Count(WM_SOCKET_RECEIVE, slot), 0);
    ::shutdown(first.fd, SHUT_RDWR);
    ASSERT_TRUE(Pump([&] { return Count(WM_SOCKET_CLOSE, slot) > 0; }));

    // A second peer is noticed anew; with every slot in use it waits.
    for (int i = 2; i < CSockMan::kSlots; ++i) ASSERT_EQ(g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port())), i);
    LoopbackClient second(ListenerPort());
    ASSERT_TRUE(Pump([&] { return Count(WM_SOCKET_ACCEPT) == 2; }));
    EXPECT_EQ(g_SockMan.AcceptClient(), -1) << "every slot in use";
    g_SockMan.CloseSocket(slot);
    PumpFor(20);
    EXPECT_EQ(g_SockMan.AcceptClient(), slot) << "the peer still waited";
    EXPECT_EQ(g_SockMan.GetSocket(slot)->m_Accepted, 1);

    // Listening again closes everything first; closing the listener is reported once.
    ASSERT_TRUE(g_SockMan.Listen(0, "127.0.0.1"));
    EXPECT_EQ(g_SockMan.GetSocket(0), nullptr);
    EXPECT_EQ(g_SockMan.GetSocket(slot), nullptr);
    EXPECT_TRUE(g_SockMan.CloseListener());
    EXPECT_FALSE(g_SockMan.CloseListener());
    EXPECT_EQ(g_SockMan.IsListening(), 0);
    EXPECT_EQ(g_SockMan.GetListener(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SockManTest, ListenerThatCannotBeMadeLeavesNone)
{
    struct Case {
        const char* address;
        UINT port;
        const char* text;
    } cases[] = {
        // Tests listen on this machine only: every local address is refused, and so is a text that
        // is no dotted address (nothing is looked up).
        {nullptr, 0, "CServerSock::Create() Error"},
        {"0.0.0.0", 0, "CServerSock::Create() Error"},
        {"127.0.0.256", 0, "CServerSock::Create() Error"},
        {"127.0.0.1", static_cast<UINT>(peer.Port()), "CServerSock::Create() Error : 98"},  // in use
        {"127.0.0.1", 70000, "CServerSock::Create() Error"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(g_SockMan.Listen(c.port, c.address)) << (c.address ? c.address : "(any)");
        EXPECT_NE(g_SockMan.GetErrorText().find(c.text), std::string::npos) << g_SockMan.GetErrorText();
        EXPECT_NE(g_SockMan.GetErrorText().find("서버용 소켓을 생성할 수 없습니다"), std::string::npos);
        EXPECT_EQ(g_SockMan.GetListener(), nullptr);
        EXPECT_EQ(g_SockMan.IsListening(), 0);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << "nothing is shown";
}

TEST_F(SockManTest, LocalAddressIsKnown)
{
    EXPECT_FALSE(g_SockMan.GetLocalAddress().empty()) << g_SockMan.GetErrorText();
    EXPECT_FALSE(g_SockMan.GetHostName().empty());
}

// Under loopback-only the resolver is asked nothing: the own name is the system's host name and the
// own address an interface's, as the machine's identity takes it, and a dotted loopback address is
// connected to as it stands. A double stands in for the resolver, so nothing it is asked leaves the
// machine; with loopback-only off it is asked for the own name, which shows it sees every question.
TEST_F(SockManTest, UnderLoopbackOnlyTheResolverIsAskedNothing)
{
    static std::vector<std::string> asked;
    asked.clear();
    struct Double {
        platform::Resolver previous = platform::SetResolver([](const char* host, platform::ResolvedHost& answer) {
            asked.push_back(host);
            answer.addresses = {"127.0.0.9"};
            return true;
        });
        ~Double() { platform::SetResolver(previous); }
    } resolver;
    char own[256] = {};
    ASSERT_EQ(gethostname(own, sizeof own - 1), 0);

    ASSERT_TRUE(platform::LoopbackOnly());
    g_SockMan.SetOwner(owner);
    EXPECT_EQ(g_SockMan.GetHostName(), own);
    EXPECT_EQ(g_SockMan.GetLocalAddress(), platform::OwnHostAddress());
    int conn = -1;
    EXPECT_GE(ConnectAndAccept(conn), 0);
    EXPECT_TRUE(asked.empty()) << "asked for " << asked.front();

    const char* env = std::getenv("LUMO_LOOPBACK_ONLY");
    const std::string saved = env ? env : "";
    ::unsetenv("LUMO_LOOPBACK_ONLY");
    platform::SetLoopbackOnly(false);
    g_SockMan.SetOwner(owner);
    platform::SetLoopbackOnly(true);
    if (env) ::setenv("LUMO_LOOPBACK_ONLY", saved.c_str(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], own);
}

// A connection still open when the process ends is closed by g_SockMan's destructor, which runs after
// the static objects made later than it; the loop's list of wait sources must still be there.
TEST(SockManAtExit, AnOpenConnectionClosesCleanlyWhenTheProcessEnds)
{
    LoopbackPeer peer;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int slot = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
        std::exit(slot >= 0 ? 0 : 3);  // runs the exit-time destructors
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// No test reaches off this machine: the test programs, and every program they start, may connect
// only to dotted addresses in 127.0.0.0/8 (anything else fails before any look-up or traffic).
TEST(LoopbackOnly, TestsAndWhatTheyStartStayOnThisMachine)
{
    EXPECT_TRUE(platform::LoopbackOnly());
    struct Case {
        const char* text;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true},   {"127.0.0.3", true}, {"127.255.255.254", true}, {"126.255.255.255", false},
        {"128.0.0.1", false},  {"10.1.2.3", false}, {"0.0.0.0", false},        {"127.1", false},
        {"0x7f.0.0.1", false}, {"localhost", false}, {"127.0.0.1 ", false},    {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::IsLoopbackAddressText(c.text), c.loopback) << c.text;
    EXPECT_FALSE(platform::IsLoopbackAddressText(nullptr));
    const ChildResult child = RunChild("/usr/bin/env", {});
    EXPECT_NE(child.output.find("LUMO_LOOPBACK_ONLY=1\n"), std::string::npos);
}
