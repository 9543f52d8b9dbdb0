// The test server's web pages answer their connections at once: a browser keeps a spare connection
// open without asking anything on it, which must hold up no other request.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tools/testserver/WebPages.h"

namespace {

int Connect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Sends the request and reads the reply to its end (the server closes), for at most 10 s.
std::string Ask(int fd, const std::string& path)
{
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return {};
    std::string reply;
    char buf[4096];
    for (int waited = 0; waited < 10000;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) {
            waited += 50;
            continue;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        reply.append(buf, static_cast<size_t>(n));
    }
    return reply;
}

TEST(WebPages, AConnectionThatHasNotAskedYetHoldsUpNoOther)
{
    CWebPages pages;
    pages.Page("/a", "<html><body>page a</body></html>");
    pages.Page("/b", "<html><body>page b</body></html>");
    ASSERT_TRUE(pages.Start());
    // The spare connection comes first and asks nothing yet.
    const int spare = Connect(pages.Port());
    ASSERT_GE(spare, 0);
    const int other = Connect(pages.Port());
    ASSERT_GE(other, 0);
    const std::string b = Ask(other, "/b");
    EXPECT_EQ(b.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << b;
    EXPECT_NE(b.find("page b"), std::string::npos) << b;
    // The spare connection is still there, and is answered when it asks.
    const std::string a = Ask(spare, "/a");
    EXPECT_NE(a.find("page a"), std::string::npos) << "the spare connection was given up while the other waited";
    ::close(spare);
    ::close(other);
    EXPECT_EQ(pages.RequestCount(), 2);
    pages.Stop();
}

}  // namespace
