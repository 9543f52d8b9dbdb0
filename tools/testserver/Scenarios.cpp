// The scenarios the test server can play. Each is named on the command line.
#include <cstdio>
#include <string>

#include "net/Packets.h"
#include "tools/testserver/TestServer.h"

namespace {

void SendNotice(CTestServer& s, TestConnection& c, const std::string& text)
{
    CNoticePacket n;
    n.Build(0, text);
    s.Send(c, n);
}

// Answers every request with a notice naming its type and sequence, so the client side can see what
// arrived without reading the server's log.
void EchoAnswer(CTestServer& s, TestConnection& c, int type, BYTE*, int size, DWORD seq)
{
    // The length reported is the size handed to the message callback, and the sequence is the
    // client's own number, so a test can match an answer to its request.
    SendNotice(s, c, "type=" + std::to_string(type) + " seq=" + std::to_string(seq) + " len=" + std::to_string(size));
}

// The message callback gets no sequence of its own, so it is read back from the raw header; bytes
// must point at the start of the whole message, not at its body.
DWORD SequenceOf(const BYTE* bytes) { return wire::Get32(bytes + header_off::Sequence); }

// Greets each connection as the master, whichever one it is, unlike road::Greet, which is told
// whether to send the master's version or the game server's.
void Greet(CTestServer& s, TestConnection& c)
{
    CMasterVersionPacket v;
    v.Build(PROTOCOL_VERSION);
    s.Send(c, v);
}

// Repeatable filler: the same n and seed give the same bytes, wrapping at 256. Seed 3 gives 3, 40,
// 77, 114 and so on.
std::vector<BYTE> Garbage(size_t n, BYTE seed)
{
    std::vector<BYTE> g(n);
    for (size_t i = 0; i < n; ++i) g[i] = static_cast<BYTE>(seed + i * 37);
    // Leaves no 'P', 'A' pair in the filler, so no message mark turns up by chance; the 'B'
    // written cannot start a new pair. The bound is i + 1 < n because n - 1 would wrap round for
    // an empty buffer.
    for (size_t i = 0; i + 1 < n; ++i)
        if (g[i] == 'P' && g[i + 1] == 'A') g[i + 1] = 'B';
    return g;
}

std::vector<Scenario> MakeScenarios()
{
    std::vector<Scenario> v;
    v.push_back({"echo", "greets with the master version; answers every request with a notice naming it",
                 [](CTestServer& s, TestConnection& c) { Greet(s, c); },
                 [](CTestServer& s, TestConnection& c, int type, BYTE* b, int n) { EchoAnswer(s, c, type, b, n, SequenceOf(b)); }});
    v.push_back({"bytewise", "as echo, but every byte it sends is written on its own",
                 [](CTestServer& s, TestConnection& c) {
                     // Set before the greeting, so that the greeting is split up too.
                     c.bytewise = true;
                     Greet(s, c);
                 },
                 [](CTestServer& s, TestConnection& c, int type, BYTE* b, int n) { EchoAnswer(s, c, type, b, n, SequenceOf(b)); }});
    v.push_back({"garbage", "surrounds its greeting and a notice with garbage, a bad check and bad headers",
                 [](CTestServer& s, TestConnection& c) {
                     s.SendRaw(c, Garbage(37, 3));
                     Greet(s, c);
                     s.SendRaw(c, {'P', 'A'});  // a stray mark right in front of a message
                     CNoticePacket bad;
                     bad.Build(0, "damaged");
                     auto w = s.Wire(c, bad);
                     // Only a byte near the end is damaged: the header keeps its true length, so
                     // the message still looks whole until its content is checked.
                     w[w.size() - 2] ^= 0x21;
                     s.SendRaw(c, w);
                     CKeepAlivePacket neg;
                     neg.Build();
                     auto n = s.Wire(c, neg);
                     n[3] = 0x80;  // negative body length
                     s.SendRaw(c, n);
                     s.SendRaw(c, Garbage(2000, 11));
                     // Undamaged and sent last: it arrives only if the client found the start of a
                     // message again after everything before it.
                     SendNotice(s, c, "after the garbage");
                 },
                 [](CTestServer& s, TestConnection& c, int type, BYTE* b, int n) { EchoAnswer(s, c, type, b, n, SequenceOf(b)); }});
    v.push_back({"refuse-close", "sends a refusal and closes at once: the client must still see the refusal",
                 [](CTestServer& s, TestConnection& c) {
                     CMasterRefusePacket r;
                     r.Build(1, "closed for maintenance");
                     s.Send(c, r);
                     // The close waits for the queued refusal to be written; closing directly
                     // could lose it.
                     s.CloseAfterFlush(c);
                 },
                 nullptr});
    v.push_back({"close-midmessage", "sends one whole notice and half of another, then closes",
                 [](CTestServer& s, TestConnection& c) {
                     SendNotice(s, c, "whole");
                     CNoticePacket half;
                     half.Build(0, "never finished");
                     auto w = s.Wire(c, half);
                     // The cut is taken from the full wire bytes, header included, so the rest of
                     // the message is still owed when the connection closes.
                     w.resize(w.size() / 2);
                     s.SendRaw(c, w);
                     s.CloseAfterFlush(c);
                 },
                 nullptr});
    v.push_back({"oversized", "greets, then announces a body longer than any receive buffer and sends it",
                 [](CTestServer& s, TestConnection& c) {
                     Greet(s, c);
                     // 16 bytes of header, then the body. The announced 30000 bytes really follow,
                     // so the length is true and merely too long.
                     std::vector<BYTE> big(16 + 30000, 0x5A);
                     PacketHeader h;
                     h.Magic = PACKET_MAGIC;
                     h.BodyLength = 30000;
                     h.Type = SV_ROOM_LIST;
                     h.State = PACKET_STATE_SCRAMBLED;
                     // A header filled in by hand has to take the connection's next number itself.
                     h.Sequence = ++c.sequence;
                     h.Store(big.data());
                     s.SendRaw(c, big);
                 },
                 nullptr});
    v.push_back({"silent", "accepts and says nothing; closes when the client does", nullptr, nullptr});
    // Each call appends to the same list. Names should stay unique across all of them, because
    // FindScenario returns the first match and a later duplicate could not be reached.
    AddVisitScenarios(v);
    AddLobbyScenarios(v);
    AddRoomScenarios(v);
    AddRelayScenarios(v);
    AddChannelScenarios(v);
    AddNoticeScenarios(v);
    AddBoxFloodScenarios(v);
    AddBoxPairScenarios(v);
    return v;
}

}  // namespace

// Built once, on the first call, and never changed after that, so pointers and references into it
// hold until the program ends.
const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario> all = MakeScenarios();
    return all;
}

// The name must match exactly, case included; an unknown one gives nullptr. The scenario returned
// belongs to the list, so the caller must not delete it.
const Scenario* FindScenario(const std::string& name)
{
    for (const Scenario& s : Scenarios())
        if (s.name == name) return &s;
    return nullptr;
}
