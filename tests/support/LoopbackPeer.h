// The far end of a loopback connection, driven by the test: a listening socket on 127.0.0.1 and the
// connections it accepts, read and written without blocking.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "platform/base/Types.h"

class LoopbackPeer {
public:
    LoopbackPeer()
    {
        m_Listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_Listen, 32);
        socklen_t len = sizeof a;
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_Port = ntohs(a.sin_port);
    }
    ~LoopbackPeer()
    {
        for (int fd : m_Conns)
            if (fd >= 0) ::close(fd);
        if (m_Listen >= 0) ::close(m_Listen);
    }

    int Port() const { return m_Port; }

    // Accepts one waiting connection (index into the accepted ones), or -1 when none is waiting.
    int Accept()
    {
        pollfd p{m_Listen, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return -1;
        int fd = ::accept4(m_Listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return -1;
        m_Conns.push_back(fd);
        return static_cast<int>(m_Conns.size()) - 1;
    }

    // Whatever can be read now (appended to `into`); false once the connection has closed.
    bool Read(int conn, std::vector<BYTE>& into)
    {
        BYTE buf[65536];
        for (;;) {
            ssize_t n = ::recv(m_Conns[conn], buf, sizeof buf, 0);
            if (n > 0) {
                into.insert(into.end(), buf, buf + n);
                continue;
            }
            return !(n == 0);
        }
    }

    void Write(int conn, const std::vector<BYTE>& bytes)
    {
        size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(m_Conns[conn], bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) {
                pollfd p{m_Conns[conn], POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            off += static_cast<size_t>(n);
        }
    }

    void Close(int conn)
    {
        ::close(m_Conns[conn]);
        m_Conns[conn] = -1;
    }

    // Stops listening, so that a connect to the port is refused.
    void StopListening()
    {
        ::close(m_Listen);
        m_Listen = -1;
    }

private:
    int m_Listen = -1;
    int m_Port = 0;
    std::vector<int> m_Conns;
};

// A client of a listening socket on 127.0.0.1: a plain non-blocking socket of the test's own,
// connecting as it is made.
struct LoopbackClient {
    int fd = -1;
    explicit LoopbackClient(UINT port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~LoopbackClient() { ::close(fd); }
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;
    // The port of this end (the peer's port as the listener sees it).
    UINT LocalPort() const
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        return ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 ? ntohs(a.sin_port) : 0;
    }
    void Read(std::vector<BYTE>& into)
    {
        BYTE buf[4096];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) into.insert(into.end(), buf, buf + n);
    }
};
