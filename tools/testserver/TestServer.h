// A loopback stand-in for the service's master and game servers. It speaks the client's protocol with
// the client's own packet code and plays one scenario: what it sends when a client connects, and how
// it answers each request. It only ever listens on 127.0.0.1.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/PacketFramer.h"
#include "net/PacketRecords.h"

class CTestServer;

// One accepted client connection.
struct TestConnection {
    int id = 0;
    int fd = -1;
    int accepted = 0;  // 1 for the first connection, 2 for the next, ...
    DWORD sequence = 0;  // messages sent on this connection
    int64_t lastSentAt = 0;  // when the last of them was queued (CTestServer::NowMs)
    CPacketFramer framer;
    std::vector<BYTE> out;  // bytes queued for sending
    bool closeAfterFlush = false;
    bool bytewise = false;  // send one byte per write, a few milliseconds apart
    int64_t nextByteAt = 0;
    bool secondPort = false;  // accepted on the second port (the relay's game server)
    std::shared_ptr<void> state;  // what a scenario keeps for the connection
    // What a scenario does later on the connection, by the time it is due (CTestServer::After).
    std::vector<std::pair<int64_t, std::function<void(CTestServer&, TestConnection&)>>> later;
};

// What happens on a connection: on accept, and for every whole message received. A handler sends with
// the server's Send operations and may close the connection.
struct Scenario {
    Scenario() = default;
    Scenario(std::string n, std::string d, std::function<void(CTestServer&, TestConnection&)> accept,
             std::function<void(CTestServer&, TestConnection&, int, BYTE*, int)> message)
        : name(std::move(n)), description(std::move(d)), onAccept(std::move(accept)), onMessage(std::move(message))
    {
    }

    std::string name;
    std::string description;
    std::function<void(CTestServer&, TestConnection&)> onAccept;
    // Called for every message that parsed its header and passed its check, with the plain bytes.
    std::function<void(CTestServer&, TestConnection&, int type, BYTE* bytes, int size)> onMessage;
    // Called for a connection that has closed (either side), before it is forgotten.
    std::function<void(CTestServer&, TestConnection&)> onClosed;
    // Called for every open connection when the server is poked (SIGUSR1): what a test has the
    // scenario do at a moment of its choosing.
    std::function<void(CTestServer&, TestConnection&)> onPoke;
    bool secondPort = false;  // the scenario's game server listens on a port of its own
};

const std::vector<Scenario>& Scenarios();
// The road of one visit and the ways it can break (VisitScenarios.cpp).
void AddVisitScenarios(std::vector<Scenario>& scenarios);
// The ticket of a server move that the visit's game server takes back on CL_RELOGIN.
MoveTicket VisitMoveTicket();
// The channel screen's lists and the answers to each channel entry (ChannelScenarios.cpp).
void AddChannelScenarios(std::vector<Scenario>& scenarios);
// Games in a room against a scripted opponent (RoomScenarios.cpp).
void AddRoomScenarios(std::vector<Scenario>& scenarios);
// One game server for several real clients (Relay.cpp).
void AddRelayScenarios(std::vector<Scenario>& scenarios);
// A message of the game connection that a visit's own road does not take: true when it was answered.
using GameHandler = std::function<bool(CTestServer&, TestConnection&, int type, BYTE* bytes, int size)>;
// The road of one visit up to the lobby, with the game connection's other messages given to `game`
// first (its answers to the lobby's list requests replace the road's own).
Scenario VisitWith(const char* name, const char* description, GameHandler game);
// A lobby of many rooms and users that change, with chat, whispers and every answer to the room
// requests (LobbyScenarios.cpp).
void AddLobbyScenarios(std::vector<Scenario>& scenarios);
// The user's items, an event, item prompts and the find box's answers (NoticeScenarios.cpp).
void AddNoticeScenarios(std::vector<Scenario>& scenarios);
// Floods of every kind of message that opens a box (BoxFloodScenarios.cpp).
void AddBoxFloodScenarios(std::vector<Scenario>& scenarios);
// Boxes over boxes of other kinds, a pair at a time, and a flood of the boxes answered on the
// terminal (BoxPairScenarios.cpp).
void AddBoxPairScenarios(std::vector<Scenario>& scenarios);
const Scenario* FindScenario(const std::string& name);

class CTestServer {
public:
    struct Options {
        int port = 0;               // 0: any free port
        int maxSeconds = 30;        // the server stops by itself after this long
        int stopAfterClosed = 0;    // stop once this many connections have closed (0: never)
        std::string logPath;        // one line per event; empty: none
        bool secondPort = false;    // also listen on a second free port (for a game server of its own)
    };

    CTestServer(const Scenario& scenario, const Options& options);
    ~CTestServer();

    // Binds and listens on 127.0.0.1; false with a message on stderr when it cannot.
    bool Listen();
    int Port() const { return m_Port; }
    int SecondPort() const { return m_SecondPort; }
    // Every connection that is open now (the relay speaks to others than the one that spoke).
    std::vector<TestConnection*> Connections();

    // Runs until the time limit, the closed-connection limit or Stop.
    void Run();
    void Stop() { m_Stop = true; }
    // The scenario's poke runs on each open connection at the next turn of the loop (safe from a
    // signal handler).
    void Poke() { m_Poked = 1; }

    // Stamps the next sequence number of the connection into a built message, scrambles it and queues it.
    void Send(TestConnection& c, CPacket& packet);
    // Queues bytes as they are (for malformed input).
    void SendRaw(TestConnection& c, const std::vector<BYTE>& bytes);
    // A built message scrambled for the connection, without queueing it.
    std::vector<BYTE> Wire(TestConnection& c, CPacket& packet);
    void CloseAfterFlush(TestConnection& c) { c.closeAfterFlush = true; }
    // Runs the action on the connection once `ms` milliseconds have passed (not once it has closed).
    void After(TestConnection& c, int ms, std::function<void(CTestServer&, TestConnection&)> action);
    void Log(const std::string& line);
    // Milliseconds on the machine's monotonic clock.
    static int64_t NowMs();

private:
    int ListenOn(int port);
    void Accept(int listenFd, bool secondPort);
    void ReadFrom(TestConnection& c);
    void Flush(TestConnection& c);
    void Close(TestConnection& c);

    const Scenario& m_Scenario;
    Options m_Options;
    int m_ListenFd = -1;
    int m_Port = 0;
    int m_SecondFd = -1;
    int m_SecondPort = 0;

    int m_Accepted = 0;
    int m_Closed = 0;
    bool m_Stop = false;
    volatile sig_atomic_t m_Poked = 0;
    std::vector<std::unique_ptr<TestConnection>> m_Conns;
    FILE* m_Log = nullptr;
};
