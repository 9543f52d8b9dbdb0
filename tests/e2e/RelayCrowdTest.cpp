// The test server's relay with a crowd: every connection of a visit of many clients is served (each
// greeted by the master), and one past what the server holds is refused with a line in its log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "tests/e2e/VisitFixture.h"

namespace e2e {
namespace {

// Connects to the loopback port; -1 when that fails.
int ConnectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the server does first with a new connection: greets it (1), closes it (0), or nothing in
// time (-1).
int FirstWord(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return -1;
    char bytes[64];
    const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
    return n > 0 ? 1 : (n == 0 ? 0 : -1);
}

TEST_F(VisitTest, TheRelayServesACrowdAndLogsWhomItRefuses)
{
    const std::string log = m_dir / "relay.log";
    TestServerProcess server("relay-lobby", log);
    ASSERT_GT(server.Port(), 0);
    std::vector<int> open;
    int served = 0, refused = 0;
    for (int i = 0; i < 1000 && refused == 0; ++i) {
        const int fd = ConnectTo(server.Port());
        ASSERT_GE(fd, 0) << "connection " << i + 1;
        open.push_back(fd);
        const int word = FirstWord(fd);
        ASSERT_GE(word, 0) << "connection " << i + 1 << " was neither greeted nor refused";
        (word == 1 ? served : refused) += 1;
    }
    for (int fd : open) ::close(fd);
    // Sixty-four clients, each with its master and its game connection open at once while it logs in.
    EXPECT_GE(served, 2 * 64);
    EXPECT_EQ(refused, 1);
    Visit v;
    v.serverLog = ReadLog(log);
    EXPECT_EQ(v.Lines("refuse ").size(), 1u) << "the refusal is not in the log";
}

}  // namespace
}  // namespace e2e
