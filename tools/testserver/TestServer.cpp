/*
 * Runs a scenario over loopback sockets from a single-threaded poll loop. Received bytes go
 * through a connection's framer, and whole messages that pass the check reach the scenario's
 * callbacks. Replies are queued in the connection and sent by Flush when the socket can take them,
 * so a handler does not wait on a slow client. Listen has to succeed before Run, which polls the
 * sockets it opened. A closed connection is marked by fd -1 and stays in m_Conns until the end of
 * the loop's turn, which keeps references to it valid until then.
 */
#include "tools/testserver/TestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The accept and receive loops below run until the call reports that nothing is left; on a
// blocking socket that last call would stall the whole server.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// Open connections at once: a relay visit of 64 clients, each with its master connection still open
// while it logs in on its game connection, and room to spare.
constexpr int kMaxConnections = 160;
// The clients that may be waiting to be accepted at once (a crowd starting together).
constexpr int kListenBacklog = 128;

// Asks the system for the bound port, because a socket bound to port 0 gets its number only then.
int PortOf(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

}  // namespace

// The scenario is held by reference and must outlive the server; the options are copied.
CTestServer::CTestServer(const Scenario& scenario, const Options& options) : m_Scenario(scenario), m_Options(options)
{
    if (!m_Options.logPath.empty()) m_Log = std::fopen(m_Options.logPath.c_str(), "w");
}

// Closes the sockets directly instead of through Close, so onClosed does not run during
// destruction.
CTestServer::~CTestServer()
{
    for (auto& c : m_Conns)
        if (c->fd >= 0) ::close(c->fd);
    if (m_ListenFd >= 0) ::close(m_ListenFd);
    if (m_SecondFd >= 0) ::close(m_SecondFd);
    if (m_Log) std::fclose(m_Log);
}

int64_t CTestServer::NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void CTestServer::Log(const std::string& line)
{
    if (!m_Log) return;
    std::fprintf(m_Log, "%s\n", line.c_str());
    // Flushed line by line, so a test can follow the log while the server is still running.
    std::fflush(m_Log);
}

// A listening socket on 127.0.0.1 (port 0: any free one); -1 with a message when it cannot be made.
int CTestServer::ListenOn(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        std::perror("testserver: socket");
        return -1;
    }
    int one = 1;
    // Lets a fixed port be bound again while connections of an earlier run linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, kListenBacklog) != 0) {
        std::perror("testserver: bind/listen");
        ::close(fd);
        return -1;
    }
    SetNonBlocking(fd);
    return fd;
}

bool CTestServer::Listen()
{
    m_ListenFd = ListenOn(m_Options.port);
    if (m_ListenFd < 0) return false;
    m_Port = PortOf(m_ListenFd);
    if (m_Options.secondPort || m_Scenario.secondPort) {
        m_SecondFd = ListenOn(0);
        if (m_SecondFd < 0) return false;
        m_SecondPort = PortOf(m_SecondFd);
    }
    return true;
}

// The pointers hold until Run erases closed connections at the end of its turn, so a handler must
// not keep them for later turns.
std::vector<TestConnection*> CTestServer::Connections()
{
    std::vector<TestConnection*> open;
    for (auto& c : m_Conns)
        if (c->fd >= 0) open.push_back(c.get());
    return open;
}

std::vector<BYTE> CTestServer::Wire(TestConnection& c, CPacket& packet)
{
    // Works on a copy: the caller's packet stays plain and can be sent to several connections,
    // each with its own sequence number.
    std::vector<BYTE> v(packet.m_Buffer, packet.m_Buffer + packet.GetSize());
    if (v.size() < static_cast<size_t>(PACKET_HEADER_SIZE)) return {};
    // Counts before stamping, so a connection's first message carries 1. A call uses up a number
    // even if the caller then does not queue the bytes.
    wire::Put32(v.data() + header_off::Sequence, ++c.sequence);
    ScramblePacket(v.data(), static_cast<int>(v.size()));
    return v;
}

void CTestServer::Send(TestConnection& c, CPacket& packet)
{
    auto v = Wire(c, packet);
    if (v.empty()) return;
    Log("send conn=" + std::to_string(c.id) + " type=" + std::to_string(packet.GetType()) +
        " seq=" + std::to_string(c.sequence) + " len=" + std::to_string(v.size()));
    SendRaw(c, v);
}

void CTestServer::SendRaw(TestConnection& c, const std::vector<BYTE>& bytes)
{
    c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    c.lastSentAt = NowMs();
}

void CTestServer::Accept(int listenFd, bool secondPort)
{
    // One readiness report can stand for several waiting clients, so this accepts until none is
    // left.
    for (;;) {
        int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) return;
        if (static_cast<int>(m_Conns.size()) >= kMaxConnections) {
            // Said in the log, so that a visit that lost a client knows why.
            Log("refuse full=" + std::to_string(kMaxConnections) + (secondPort ? " second" : ""));
            ::close(fd);
            continue;
        }
        SetNonBlocking(fd);
        int one = 1;
        // Without this, the system could gather the single bytes of a bytewise connection into
        // larger segments.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<TestConnection>();
        c->fd = fd;
        c->id = ++m_Accepted;
        c->accepted = m_Accepted;
        c->secondPort = secondPort;
        Log("accept conn=" + std::to_string(c->id) + (secondPort ? " second" : ""));
        // The reference outlives the move below, because the object is on the heap and only its
        // owning pointer goes into the vector.
        TestConnection& ref = *c;
        m_Conns.push_back(std::move(c));
        if (m_Scenario.onAccept) m_Scenario.onAccept(*this, ref);
    }
}

void CTestServer::ReadFrom(TestConnection& c)
{
    BYTE buf[4096];
    // At most 64 reads of 4096 bytes, 256 KiB, in one turn, so a busy client cannot hold up the
    // others. Poll reports whatever remains again.
    for (int round = 0; round < 64; ++round) {
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n == 0) {
            Log("peer-closed conn=" + std::to_string(c.id));
            Close(c);
            return;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            Close(c);
            return;
        }
        int off = 0;
        while (off < n) {
            int took = c.framer.Feed(buf + off, static_cast<int>(n) - off);
            off += took;
            FramedMessage m;
            bool any = false;
            while (c.framer.Next(m)) {
                any = true;
                int seq = static_cast<int>(wire::Get32(m.bytes.data() + header_off::Sequence));
                CPacket check;
                // A message that fails the check is logged and skipped, and the connection stays
                // open.
                if (!check.Attach(m.bytes.data(), m.length()) || m.bytes[header_off::State] != PACKET_STATE_PLAIN) {
                    Log("bad conn=" + std::to_string(c.id) + " len=" + std::to_string(m.length()));
                    continue;
                }
                check.Release();
                // The login carries the cookies: its bytes are never written anywhere.
                Log("recv conn=" + std::to_string(c.id) + " type=" + std::to_string(m.type) + " seq=" +
                    std::to_string(seq) + " len=" + std::to_string(m.length()));
                if (m_Scenario.onMessage) m_Scenario.onMessage(*this, c, m.type, m.bytes.data(), m.length());
                if (c.fd < 0) return;
            }
            // Nothing taken and nothing delivered means that another pass would offer the same
            // bytes again without end.
            if (took == 0 && !any) {
                Log("overflow conn=" + std::to_string(c.id));
                Close(c);
                return;
            }
        }
    }
}

void CTestServer::Flush(TestConnection& c)
{
    if (c.fd < 0) return;
    if (!c.out.empty()) {
        if (c.bytewise) {
            // Paced, so that the client's reads see the bytes one by one.
            const int64_t now = NowMs();
            if (now < c.nextByteAt) return;
            c.nextByteAt = now + 3;
        }
        size_t want = c.bytewise ? 1 : c.out.size();
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would end the process.
        ssize_t n = ::send(c.fd, c.out.data(), want, MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(c.out.begin(), c.out.begin() + n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            Close(c);
            return;
        }
    }
    // Closes only once the queue is empty, so a last message such as a refusal goes out first.
    if (c.out.empty() && c.closeAfterFlush) {
        Log("close conn=" + std::to_string(c.id));
        Close(c);
    }
}

void CTestServer::After(TestConnection& c, int ms, std::function<void(CTestServer&, TestConnection&)> action)
{
    c.later.emplace_back(NowMs() + ms, std::move(action));
}

// Does nothing on a second call, so m_Closed and onClosed count a connection once.
void CTestServer::Close(TestConnection& c)
{
    if (c.fd < 0) return;
    ::close(c.fd);
    c.fd = -1;
    ++m_Closed;
    if (m_Scenario.onClosed) m_Scenario.onClosed(*this, c);
}

void CTestServer::Run()
{
    const int64_t deadline = NowMs() + int64_t{m_Options.maxSeconds} * 1000;
    while (!m_Stop && NowMs() < deadline) {
        if (m_Options.stopAfterClosed > 0 && m_Closed >= m_Options.stopAfterClosed) break;
        std::vector<pollfd> fds;
        fds.push_back({m_ListenFd, POLLIN, 0});
        // Without a second port this is -1, which poll ignores; the entry still keeps the clients
        // starting at index 2.
        fds.push_back({m_SecondFd, POLLIN, 0});
        bool bytewise = false;
        for (auto& c : m_Conns) {
            if (c->fd < 0) continue;
            short ev = POLLIN;
            // POLLOUT is asked for only with bytes queued, since an idle socket is nearly always
            // writable and would make the loop spin.
            if (!c->out.empty() && !c->bytewise) ev |= POLLOUT;
            bytewise |= c->bytewise && !c->out.empty();
            fds.push_back({c->fd, ev, 0});
        }
        // The timeout bounds how late Stop, a due action or the time limit is noticed: 50 ms, or 1
        // ms while bytes are paced 3 ms apart.
        int n = ::poll(fds.data(), fds.size(), bytewise ? 1 : 50);
        // An interrupted poll is no failure: a signal that calls Poke lands here, and the turn
        // goes on to handle it.
        if (n < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) Accept(m_ListenFd, false);
        if (m_SecondFd >= 0 && (fds[1].revents & POLLIN)) Accept(m_SecondFd, true);
        for (size_t i = 2; i < fds.size(); ++i) {
            TestConnection* c = nullptr;
            for (auto& k : m_Conns)
                if (k->fd == fds[i].fd) c = k.get();
            if (!c) continue;
            // Hang-ups and errors are read too, because recv then reports the cause and ReadFrom
            // closes the connection.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(*c);
            if (c->fd >= 0 && (fds[i].revents & POLLOUT)) Flush(*c);
        }
        for (auto& c : m_Conns) {
            if (c->fd >= 0 && c->bytewise && !c->out.empty()) Flush(*c);
        }
        const int64_t now = NowMs();
        for (size_t k = 0; k < m_Conns.size(); ++k) {
            TestConnection& c = *m_Conns[k];
            for (size_t i = 0; c.fd >= 0 && i < c.later.size();) {
                if (c.later[i].first > now) {
                    ++i;
                    continue;
                }
                // Moved out and erased before the call, because the action may call After and so
                // reallocate this vector. The index stays put, as the next entry has slid into it.
                const auto action = std::move(c.later[i].second);
                c.later.erase(c.later.begin() + static_cast<std::ptrdiff_t>(i));
                action(*this, c);
            }
        }
        if (m_Poked) {
            // Cleared before the callbacks, so a poke that arrives while they run is kept for the
            // next turn.
            m_Poked = 0;
            Log("poked");
            if (m_Scenario.onPoke)
                for (size_t k = 0; k < m_Conns.size(); ++k)
                    if (m_Conns[k]->fd >= 0) m_Scenario.onPoke(*this, *m_Conns[k]);
        }
        // Connections that want to close with nothing to send, and new greetings, go out at once.
        for (auto& c : m_Conns)
            if (c->fd >= 0 && (c->closeAfterFlush || !c->out.empty()) && !c->bytewise) Flush(*c);
        m_Conns.erase(std::remove_if(m_Conns.begin(), m_Conns.end(), [](auto& c) { return c->fd < 0; }),
                      m_Conns.end());
    }
}
