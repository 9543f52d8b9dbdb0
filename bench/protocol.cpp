// Speed of the wire code: unscrambling and checking message bodies beside a plain copy of the same
// bytes, and framing and parsing a stream of small messages.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "net/PacketFramer.h"
#include "net/Packets.h"

namespace {

// Makes a complete scrambled message of header and body. The body size is narrowed to a SHORT for
// the header, so it must not exceed 32,767; the largest used here is 16,000.
std::vector<BYTE> ScrambledMessage(int bodySize, DWORD seq)
{
    std::vector<BYTE> m(PACKET_HEADER_SIZE + bodySize);
    PacketHeader h;
    h.Magic = PACKET_MAGIC;
    h.BodyLength = static_cast<SHORT>(bodySize);
    h.Type = SV_ROOM_LIST;
    h.State = PACKET_STATE_PLAIN;
    h.Sequence = seq;
    h.Store(m.data());
    // A fixed pattern that wraps at a byte: 7, 38, 69 and so on, with index 9 giving 286, stored
    // as 30. The same size and sequence therefore give the same plain message in every run.
    for (int i = 0; i < bodySize; ++i) m[PACKET_HEADER_SIZE + i] = static_cast<BYTE>(i * 31 + 7);
    // Scrambling comes last, once the header and the whole body are in place.
    ScramblePacket(m.data(), static_cast<int>(m.size()));
    return m;
}

// The baseline: copying the received message, as the framing does before it hands one over.
void BM_CopyBody(benchmark::State& state)
{
    auto m = ScrambledMessage(static_cast<int>(state.range(0)), 77);
    std::vector<BYTE> work(m.size());
    for (auto _ : state) {
        std::memcpy(work.data(), m.data(), m.size());
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    // Only body bytes are counted, though the header is copied too; the unscrambling benchmark
    // counts the same way, so the two rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The same copy followed by the unscramble and check of the body in place.
void BM_CopyAndUnscrambleBody(benchmark::State& state)
{
    auto m = ScrambledMessage(static_cast<int>(state.range(0)), 77);
    std::vector<BYTE> work(m.size());
    for (auto _ : state) {
        // Unscrambling changes the bytes in place, so each pass needs a fresh scrambled copy. That
        // copy is the cost the baseline measures alone.
        std::memcpy(work.data(), m.data(), m.size());
        bool ok = UnscramblePacket(work.data(), static_cast<int>(work.size()));
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Building and scrambling a request, as every send does.
void BM_BuildAndScrambleMove(benchmark::State& state)
{
    DWORD seq = 0;
    for (auto _ : state) {
        CMovePacket p;
        p.Build("player01", 0, 10, 11, 1);
        // The sequence number goes into the built header before scrambling, and rises from 1 so
        // that successive messages differ.
        wire::Put32(p.m_Buffer + header_off::Sequence, ++seq);
        ScramblePacket(p.m_Buffer, p.GetSize());
        benchmark::DoNotOptimize(p.m_Buffer);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// A stream of small messages (chat, moves, turns, notices) arriving in 1,460-byte pieces: framing,
// then each message parsed by its class.
void BM_FrameAndParseSmallMessages(benchmark::State& state)
{
    std::vector<BYTE> stream;
    int count = 0;
    DWORD seq = 0;
    // Stamps and scrambles a copy of the packet's bytes, leaving the packet itself as built, and
    // appends it to the stream. The count kept here is what each timed pass must parse.
    auto add = [&](CPacket& p) {
        std::vector<BYTE> v(p.m_Buffer, p.m_Buffer + p.GetSize());
        wire::Put32(v.data() + header_off::Sequence, ++seq);
        ScramblePacket(v.data(), static_cast<int>(v.size()));
        stream.insert(stream.end(), v.begin(), v.end());
        ++count;
    };
    // Four messages a round make 1,000 in all, with sequence numbers 1 to 1,000.
    for (int i = 0; i < 250; ++i) {
        CRoomChatPacket chat;
        chat.Build(5, 1000, "player01", 0, "good game, well played");
        add(chat);
        CMovePacket move;
        // The coordinates cycle through 1 to 19 and 1 to 17, so they stay in range however many
        // rounds run.
        move.Build("player02", 0, i % 19 + 1, i % 17 + 1, 2);
        add(move);
        CTurnPacket turn;
        TurnInfo t{};
        CopyTextTrunc(t.userId, "player01");
        turn.Build(t);
        add(turn);
        CNoticePacket notice;
        notice.Build(0, "server notice");
        add(notice);
    }
    std::vector<BYTE> work(stream.size());
    // One framer and one message object serve all iterations, so each pass feeds the same stream,
    // with the same sequence numbers, into a framer that has already been used.
    CPacketFramer framer;
    FramedMessage msg;
    for (auto _ : state) {
        std::memcpy(work.data(), stream.data(), stream.size());
        int parsed = 0;
        for (size_t pos = 0; pos < work.size();) {
            // Pieces are cut without regard to message boundaries, so a message may be split over
            // two of them; the last piece is whatever remains.
            size_t n = std::min<size_t>(1460, work.size() - pos);
            framer.Feed(work.data() + pos, static_cast<int>(n));
            pos += n;
            // One piece can complete several messages or none, so the framer is drained until it
            // has no more before the next piece is fed.
            while (framer.Next(msg)) {
                // Stays false for a type outside the four cases, so an unexpected message counts
                // as not parsed.
                bool ok = false;
                switch (msg.type) {
                case SV_ROOM_CHAT: { CRoomChatPacket p; ok = p.Parse(msg.bytes.data(), msg.length()); break; }
                case SV_MOVE: { CMovePacket p; ok = p.Parse(msg.bytes.data(), msg.length()); break; }
                case SV_TURN: { CTurnPacket p; ok = p.Parse(msg.bytes.data(), msg.length()); break; }
                case SV_NOTICE: { CNoticePacket p; ok = p.Parse(msg.bytes.data(), msg.length()); break; }
                }
                parsed += ok;
            }
        }
        // A message lost in framing or refused by its parser leaves the total short of the count,
        // and the run is reported as an error instead of a speed.
        if (parsed != count) state.SkipWithError("a message did not parse");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

}  // namespace

// The copy and the unscrambling run at the same three body sizes, so subtracting matching times
// leaves the cost of the unscramble and check.
BENCHMARK(BM_CopyBody)->Arg(64)->Arg(1024)->Arg(16000);
BENCHMARK(BM_CopyAndUnscrambleBody)->Arg(64)->Arg(1024)->Arg(16000);
BENCHMARK(BM_BuildAndScrambleMove);
BENCHMARK(BM_FrameAndParseSmallMessages);

BENCHMARK_MAIN();
