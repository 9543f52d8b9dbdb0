// The framework's asynchronous stream socket, on a non-blocking POSIX TCP socket polled by the message
// loop (it is a platform::WaitSource). Notifications arrive as the virtual On* calls on the
// user-interface thread:
// - OnConnect(error) once a connect completes or fails;
// - OnReceive(0) whenever data (or the peer's close) can be read; it repeats while unread data remains;
// - OnSend(0) when a send that would have blocked can go on;
// - OnClose(error) when the connection breaks with nothing left to read;
// - on a listening socket, OnAccept(0) once for each peer that comes to wait to be accepted (a peer
//   left waiting is not noticed again, and does not keep the next one from being noticed), and
//   OnClose(error) when the socket fails.
// A handler may delete the socket object; nothing touches it after the handler returns.
//
// Every Create gives the socket a new generation number, unique in the process, so a notice that was
// queued for an earlier connection can be told from one for the connection now in the same place.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/base/WaitSources.h"

constexpr int SOCKET_ERROR = -1;
// Error codes are the system's errno values; these are the ones callers test.
extern const int SOCK_EWOULDBLOCK;
extern const int SOCK_ENETDOWN;
// A host name that does not resolve (the original platform's number for it).
constexpr int SOCK_EHOSTNOTFOUND = 11001;

namespace platform {

// Tests keep every connection on this machine: while loopback-only is on (set for the test programs,
// and by the environment variable LUMO_LOOPBACK_ONLY=1 that they pass on to every program they
// start), a connect to anything but a dotted address in 127.0.0.0/8 fails at once, with no lookup
// and no traffic.
void SetLoopbackOnly(bool on);
bool LoopbackOnly();
// True for a dotted IPv4 address (four decimal parts) in 127.0.0.0/8.
bool IsLoopbackAddressText(const char* host);

// What the resolver answers for a host name: its canonical name and its IPv4 addresses, dotted.
struct ResolvedHost {
    std::string canonicalName;
    std::vector<std::string> addresses;
};
// Every name the sockets look up goes to the resolver through one call, which a test can stand a
// double in for (false: the name does not resolve). Returns the double it replaces; null puts the
// system's resolver back.
using Resolver = bool (*)(const char* host, ResolvedHost& answer);
Resolver SetResolver(Resolver resolver);

}  // namespace platform

class CAsyncSocket : private platform::WaitSource {
public:
    CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    virtual ~CAsyncSocket();

    // Creates a non-blocking IPv4 stream socket on any local port and starts its notifications.
    BOOL Create();
    // Resolves the host (a name or a dotted address) and starts connecting. TRUE when connected at
    // once; FALSE otherwise, with GetLastError() SOCK_EWOULDBLOCK while the connect goes on (OnConnect
    // follows) or the error that ended it.
    BOOL Connect(const char* host, UINT port);
    // Creates the socket bound to the port of a dotted IPv4 address (null or empty: every local
    // address); while loopback-only is on, only an address in 127.0.0.0/8 may be given. Then Listen
    // makes it a listening socket. FALSE with the error in GetLastError().
    BOOL Create(UINT port, const char* address);
    BOOL Listen(int backlog);
    // Takes the peer that has waited longest into `into` (closed first), which then runs as a
    // connected socket with a new generation; FALSE (GetLastError() SOCK_EWOULDBLOCK when nobody
    // waits) otherwise.
    BOOL Accept(CAsyncSocket& into);
    // The bytes the system took, or SOCKET_ERROR (GetLastError() SOCK_EWOULDBLOCK: none now, OnSend
    // follows when it can go on).
    int Send(const void* data, int length);
    // The bytes read, 0 when the peer has closed, or SOCKET_ERROR.
    int Receive(void* data, int length);
    void Close();
    // The address and port of the peer, or of this end.
    BOOL GetPeerName(std::string& address, UINT& port) const;
    BOOL GetSockName(std::string& address, UINT& port) const;

    int GetLastError() const { return m_LastError; }
    bool IsOpen() const { return m_Fd >= 0; }
    uint64_t Generation() const { return m_Generation; }
    // No more notifications for this socket (it stays open until closed or deleted).
    void StopNotifications() { m_Notify = false; }

    // The local host's name and the dotted IPv4 address it resolves to (one that is not a loopback
    // address, else one of the machine's adapters), or false with an error code. Under loopback-only
    // nothing is looked up: the system's host name and the machine's own address from its adapters.
    static bool LookupLocalHost(std::string& name, std::string& address, int& error, bool& nameFailed);

protected:
    virtual void OnReceive(int error) {}
    virtual void OnSend(int error) {}
    virtual void OnConnect(int error) {}
    virtual void OnClose(int error) {}
    virtual void OnAccept(int error) {}
    // Urgent data is not asked for on these sockets, so this is never called by the loop.
    virtual void OnOutOfBandData(int error) {}

private:
    void Collect(std::vector<pollfd>& fds) override;
    void Dispatch(const pollfd* fds, std::size_t count) override;

    enum class State { Closed, Created, Connecting, Connected, Listening };
    // Takes over a new descriptor in the given state: a new generation, notifications on.
    void Start(int fd, State state);
    // Listening: one peer from the system's queue (its descriptor, or -1 with errno), and the peers
    // the system holds taken into m_Waiting (how many came).
    int TakePeer();
    int TakeWaitingPeers();
    void DropWaitingPeers();

    int m_Fd = -1;
    State m_State = State::Closed;
    int m_LastError = 0;
    uint64_t m_Generation = 0;
    bool m_Notify = false;
    bool m_WantWrite = false;
    bool m_Eof = false;
    // The peers of a listening socket taken from the system and noticed, oldest first, until Accept
    // hands them out: at most m_Backlog, beyond which the system's own queue holds them.
    std::deque<int> m_Waiting;
    int m_Backlog = 0;
    bool m_Registered = false;
    // Cleared by the destructor: lets Dispatch see that a handler deleted the object.
    std::shared_ptr<bool> m_Alive;
};
