/*
 * Runs non-blocking IPv4 stream sockets whose events arrive as OnAccept, OnConnect, OnReceive,
 * OnSend and OnClose calls from a poll loop. Start puts a descriptor under the loop's care and
 * Close takes it out again. In between, Collect states which events the current state needs, and
 * Dispatch turns the poll's answer into handler calls. A socket goes from Created to Listening, or
 * through Connecting to Connected, and operations report failure through m_LastError. Handlers may
 * close or delete the socket, so Dispatch checks before it touches a member again.
 */
#include "platform/sockets/AsyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/system/IpHelper.h"

const int SOCK_EWOULDBLOCK = EWOULDBLOCK;
const int SOCK_ENETDOWN = ENETDOWN;

namespace {

// Shared by all sockets: each Start takes the next number, so a reopened socket can be told from
// its earlier use even if the system gives it the same descriptor.
std::atomic<uint64_t> g_nextGeneration{1};

std::string Dotted(const in_addr& a)
{
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

// The whole 127 block counts, not just one address; the value is in network order and must be
// turned round before the top byte is taken.
bool IsLoopback(const in_addr& a) { return (ntohl(a.s_addr) >> 24) == 127; }

std::atomic<bool> g_loopbackOnly{false};
std::atomic<platform::Resolver> g_resolver{nullptr};

bool SystemResolve(const char* host, platform::ResolvedHost& answer)
{
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* res = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res) return false;
    // getaddrinfo puts the canonical name in the first entry only.
    answer.canonicalName = res->ai_canonname ? res->ai_canonname : "";
    for (addrinfo* p = res; p; p = p->ai_next)
        answer.addresses.push_back(Dotted(reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr));
    freeaddrinfo(res);
    return true;
}

// Success guarantees at least one address, so callers may use front() without a test. The answer
// is emptied first, so nothing from an earlier lookup remains.
bool Resolve(const char* host, platform::ResolvedHost& answer)
{
    answer = {};
    const platform::Resolver resolver = g_resolver.load();
    const bool found = resolver ? resolver(host, answer) : SystemResolve(host, answer);
    return found && !answer.addresses.empty();
}

}  // namespace

// Gives back the resolver used before, so a caller can restore it; null brings back the system's
// lookup.
platform::Resolver platform::SetResolver(Resolver resolver) { return g_resolver.exchange(resolver); }

void platform::SetLoopbackOnly(bool on) { g_loopbackOnly = on; }

bool platform::LoopbackOnly()
{
    // Either the switch or the environment turns the limit on, so switching it off does not
    // override a variable set to "1".
    if (g_loopbackOnly) return true;
    const char* env = std::getenv("LUMO_LOOPBACK_ONLY");
    return env && std::strcmp(env, "1") == 0;
}

// Looks nothing up: a host name gives false, even one that would resolve to a loopback address.
bool platform::IsLoopbackAddressText(const char* host)
{
    in_addr a{};
    return host && inet_pton(AF_INET, host, &a) == 1 && IsLoopback(a);
}

CAsyncSocket::CAsyncSocket() : m_Alive(std::make_shared<bool>(true)) {}

// The flag is cleared for a Dispatch that may be further up the stack, holding its own reference
// to it, when a handler deletes the socket.
CAsyncSocket::~CAsyncSocket()
{
    *m_Alive = false;
    Close();
}

// Takes ownership of fd and resets what the previous connection left behind. The descriptor must
// already be non-blocking, since the calls made on it run on the loop.
void CAsyncSocket::Start(int fd, State state)
{
    m_Fd = fd;
    int one = 1;
    // Small messages go out at once instead of being held back to be joined with later ones.
    setsockopt(m_Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_State = state;
    m_Generation = g_nextGeneration.fetch_add(1);
    m_Notify = true;
    m_WantWrite = false;
    m_Eof = false;
    DropWaitingPeers();
    if (!m_Registered) {
        platform::AddWaitSource(this);
        m_Registered = true;
    }
}

BOOL CAsyncSocket::Create()
{
    // Makes the call valid on an open socket too: the old descriptor is closed and unregistered
    // before the new one starts.
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_LastError = errno;
        return FALSE;
    }
    Start(fd, State::Created);
    return TRUE;
}

BOOL CAsyncSocket::Create(UINT port, const char* address)
{
    Close();
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    const bool any = !address || !*address;
    // Only a dotted address: binding looks nothing up.
    if (port > 65535 || (!any && inet_pton(AF_INET, address, &at.sin_addr) != 1)) {
        m_LastError = EINVAL;
        return FALSE;
    }
    if (any) at.sin_addr.s_addr = htonl(INADDR_ANY);
    // Binding to every interface would accept peers from outside, so with the loopback limit on,
    // an empty address is refused as well as a foreign one.
    if (platform::LoopbackOnly() && (any || !IsLoopback(at.sin_addr))) {
        m_LastError = EADDRNOTAVAIL;
        return FALSE;
    }
    if (!Create()) return FALSE;
    int one = 1;
    // Lets the port be bound again while old connections on it are still in TIME_WAIT; it has an
    // effect only if set before bind.
    setsockopt(m_Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(m_Fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        // The error is saved before Close, whose own system calls may change errno.
        m_LastError = errno;
        Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Listen(int backlog)
{
    if (m_Fd < 0 || m_State != State::Created) {
        m_LastError = EBADF;
        return FALSE;
    }
    if (::listen(m_Fd, backlog) != 0) {
        m_LastError = errno;
        return FALSE;
    }
    m_State = State::Listening;
    // The backlog also limits m_Waiting, and at least 1 is kept: with 0, Collect would never ask
    // for peers and OnAccept would never come.
    m_Backlog = backlog > 0 ? backlog : 1;
    DropWaitingPeers();
    return TRUE;
}

// Returns a descriptor the caller owns, or -1 with the reason in errno, which is EAGAIN once the
// system's queue is empty.
int CAsyncSocket::TakePeer()
{
    for (;;) {
        const int fd = ::accept4(m_Fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // A peer that gave up before it was taken is no peer.
        if (fd >= 0 || (errno != ECONNABORTED && errno != EINTR)) return fd;
    }
}

int CAsyncSocket::TakeWaitingPeers()
{
    int came = 0;
    // Room is tested before a peer is taken, so no descriptor is accepted without a place for it.
    // With a backlog of 5 and 3 waiting, at most 2 more are taken; the others stay in the system's
    // queue.
    for (int fd; static_cast<int>(m_Waiting.size()) < m_Backlog && (fd = TakePeer()) >= 0; ++came) m_Waiting.push_back(fd);
    return came;
}

void CAsyncSocket::DropWaitingPeers()
{
    for (int fd : m_Waiting) ::close(fd);
    m_Waiting.clear();
}

BOOL CAsyncSocket::Accept(CAsyncSocket& into)
{
    // A socket cannot accept into itself, because closing into would close the listener.
    if (m_Fd < 0 || m_State != State::Listening || &into == this) {
        m_LastError = EBADF;
        return FALSE;
    }
    // The peer noticed first, else one the loop has not seen yet, straight from the system's queue.
    int fd;
    if (!m_Waiting.empty()) {
        fd = m_Waiting.front();
        m_Waiting.pop_front();
    } else if ((fd = TakePeer()) < 0) {
        m_LastError = (errno == EAGAIN) ? SOCK_EWOULDBLOCK : errno;
        return FALSE;
    }
    // From here into owns the descriptor; whatever connection it held before is closed first.
    into.Close();
    into.Start(fd, State::Connected);
    return TRUE;
}

BOOL CAsyncSocket::Connect(const char* host, UINT port)
{
    if (m_Fd < 0 || !host || port > 65535) {
        m_LastError = m_Fd < 0 ? EBADF : EINVAL;
        return FALSE;
    }
    // Tested before the lookup, so with the limit on a host name is refused without a query being
    // sent.
    if (platform::LoopbackOnly() && !platform::IsLoopbackAddressText(host)) {
        m_LastError = ENETUNREACH;
        return FALSE;
    }
    // A dotted address is taken as it is; a host name is looked up synchronously, as the platform's
    // socket class does.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (inet_pton(AF_INET, host, &to.sin_addr) != 1) {
        platform::ResolvedHost answer;
        if (!Resolve(host, answer) || inet_pton(AF_INET, answer.addresses.front().c_str(), &to.sin_addr) != 1) {
            m_LastError = SOCK_EHOSTNOTFOUND;
            return FALSE;
        }
    }
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(m_Fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        // Connected at once; OnConnect still follows from the loop, as it does for a pending connect.
        m_State = State::Connecting;
        return TRUE;
    }
    // FALSE with SOCK_EWOULDBLOCK means the connect is under way, not that it failed; the outcome
    // comes later through OnConnect.
    if (errno == EINPROGRESS || errno == EWOULDBLOCK) {
        m_State = State::Connecting;
        m_LastError = SOCK_EWOULDBLOCK;
        return FALSE;
    }
    m_LastError = errno;
    return FALSE;
}

int CAsyncSocket::Send(const void* data, int length)
{
    if (m_Fd < 0 || length < 0) {
        m_LastError = EBADF;
        return SOCKET_ERROR;
    }
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE and by
    // default end the program; this way it is an ordinary error.
    ssize_t n = ::send(m_Fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (n < 0) {
        m_LastError = (errno == EAGAIN) ? SOCK_EWOULDBLOCK : errno;
        if (m_LastError == SOCK_EWOULDBLOCK) m_WantWrite = true;
        return SOCKET_ERROR;
    }
    // If 1000 of 4000 bytes are taken, 1000 is returned and OnSend follows when there is room. The
    // other 3000 are not kept here; the caller has to send them again.
    if (n < length) m_WantWrite = true;
    return static_cast<int>(n);
}

int CAsyncSocket::Receive(void* data, int length)
{
    if (m_Fd < 0 || length < 0) {
        m_LastError = EBADF;
        return SOCKET_ERROR;
    }
    // Answered before recv, because a 0 from there is taken as the end of the stream.
    if (length == 0) return 0;
    ssize_t n = ::recv(m_Fd, data, static_cast<size_t>(length), 0);
    if (n < 0) {
        m_LastError = (errno == EAGAIN) ? SOCK_EWOULDBLOCK : errno;
        return SOCKET_ERROR;
    }
    // At the end of the stream poll would report the socket readable on every pass, so Collect
    // stops asking for POLLIN.
    if (n == 0) m_Eof = true;
    return static_cast<int>(n);
}

// May be called repeatedly and on a socket never opened. The socket leaves the loop before its
// descriptor is closed, and peers noticed but not yet accepted are closed with it.
void CAsyncSocket::Close()
{
    if (m_Registered) {
        platform::RemoveWaitSource(this);
        m_Registered = false;
    }
    DropWaitingPeers();
    if (m_Fd >= 0) ::close(m_Fd);
    m_Fd = -1;
    m_State = State::Closed;
    m_Notify = false;
}

BOOL CAsyncSocket::GetPeerName(std::string& address, UINT& port) const
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (m_Fd < 0 || getpeername(m_Fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return FALSE;
    address = Dotted(a.sin_addr);
    port = ntohs(a.sin_port);
    return TRUE;
}

BOOL CAsyncSocket::GetSockName(std::string& address, UINT& port) const
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (m_Fd < 0 || getsockname(m_Fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return FALSE;
    address = Dotted(a.sin_addr);
    port = ntohs(a.sin_port);
    return TRUE;
}

bool CAsyncSocket::LookupLocalHost(std::string& name, std::string& address, int& error, bool& nameFailed)
{
    char host[256] = {};
    // Tells the two failures apart: true when the system could not give its name, false when the
    // name was found but did not resolve.
    nameFailed = false;
    if (gethostname(host, sizeof host - 1) != 0) {
        error = errno;
        nameFailed = true;
        return false;
    }
    if (platform::LoopbackOnly()) {
        // Nothing is looked up: the name is the system's own, the address an interface's.
        name = host;
        address = platform::OwnHostAddress();
        return true;
    }
    platform::ResolvedHost answer;
    if (!Resolve(host, answer)) {
        error = SOCK_EHOSTNOTFOUND;
        return false;
    }
    name = answer.canonicalName.empty() ? host : answer.canonicalName;
    // Many systems map their own name to a loopback address; the machine's address is what is wanted,
    // so a non-loopback address of the name comes first, then one of an interface.
    for (const std::string& a : answer.addresses)
        if (!platform::IsLoopbackAddressText(a.c_str())) {
            address = a;
            return true;
        }
    const std::string own = platform::OwnHostAddress();
    // A loopback address of the name is used only when the interfaces offer nothing better.
    address = own.empty() || platform::IsLoopbackAddressText(own.c_str()) ? answer.addresses.front() : own;
    return true;
}

void CAsyncSocket::Collect(std::vector<pollfd>& fds)
{
    short ev = 0;
    if (m_Fd >= 0 && m_Notify) {
        if (m_State == State::Listening) {
            // With the queue full the listener asks for nothing, or poll would wake at once for
            // peers it cannot take; room returns when Accept removes one.
            if (static_cast<int>(m_Waiting.size()) < m_Backlog) ev = POLLIN;
        } else if (m_State == State::Connecting) {
            // A connect that has finished, well or badly, shows as writable.
            ev = POLLOUT;
        } else if (m_State == State::Connected) {
            if (!m_Eof) ev |= POLLIN;
            if (m_WantWrite) ev |= POLLOUT;
        }
    }
    // A socket with nothing to wait for still takes its place, with no events, so Dispatch lines up.
    fds.push_back({ev ? m_Fd : -1, ev, 0});
}

void CAsyncSocket::Dispatch(const pollfd* fds, std::size_t count)
{
    // The descriptor differs if Collect asked for nothing (-1), or if another handler closed or
    // reopened this socket after the poll; those results are not for it.
    if (count < 1 || fds[0].fd != m_Fd || m_Fd < 0 || !m_Notify) return;
    const short re = fds[0].revents;
    // This reference keeps the flag readable even after a handler has deleted the socket.
    std::shared_ptr<bool> alive = m_Alive;
    if (m_State == State::Listening) {
        if (re & (POLLERR | POLLNVAL)) {
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(m_Fd, SOL_SOCKET, SO_ERROR, &err, &len);
            // Notices are turned off before the handler runs, since afterwards the object may be
            // gone and no member can be touched.
            m_Notify = false;
            OnClose(err);
        } else if (re & POLLIN) {
            // One notice for each peer that came; the handler may accept, close or delete.
            for (int came = TakeWaitingPeers(); came > 0; --came) {
                OnAccept(0);
                // alive is tested first, as the other two are members of an object that may no
                // longer exist.
                if (!*alive || m_State != State::Listening || !m_Notify) return;
            }
        }
        return;
    }
    if (m_State == State::Connecting) {
        if (!(re & (POLLOUT | POLLERR | POLLHUP))) return;
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(m_Fd, SOL_SOCKET, SO_ERROR, &err, &len);
        // The state is settled before OnConnect, so the handler already finds the socket connected
        // when err is 0.
        m_State = err == 0 ? State::Connected : State::Created;
        if (err != 0) m_Notify = false;
        OnConnect(err);
        return;
    }
    if (m_State != State::Connected) return;
    if (re & POLLIN) {
        // Data first, the close after it: the peer's last message is read before its close is seen.
        OnReceive(0);
        if (!*alive || m_Fd < 0 || !m_Notify) return;
    } else if (re & (POLLERR | POLLHUP)) {
        int pending = 0;
        // Bytes that arrived before the error or hang-up are still delivered; the close is left
        // for a later pass.
        if (ioctl(m_Fd, FIONREAD, &pending) == 0 && pending > 0) {
            OnReceive(0);
            return;
        }
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(m_Fd, SOL_SOCKET, SO_ERROR, &err, &len);
        m_Notify = false;
        OnClose(err);
        return;
    }
    if ((re & POLLOUT) && m_WantWrite) {
        // Cleared before the handler, so a Send inside it that again falls short can set it anew.
        // Left set, it would bring OnSend on every pass with room to write.
        m_WantWrite = false;
        OnSend(0);
    }
}
