// One message body as a server (or, for the test server, the client) could send it: scrambled with a
// valid check so that the parse of its type runs on arbitrary fields, counts and lengths.
// Input: two bytes of type index, one byte of sequence, then the body.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/PacketTypes.h"
#include "fuzz/PacketParseAll.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    constexpr size_t kTypes = sizeof(kPacketTypes) / sizeof(kPacketTypes[0]);
    const int type = kPacketTypes[(data[0] | (data[1] << 8)) % kTypes];
    size_t body = size - 3;
    if (body > static_cast<size_t>(PACKET_MAX_BODY)) body = PACKET_MAX_BODY;
    std::vector<BYTE> m(PACKET_HEADER_SIZE + body);
    PacketHeader h;
    h.Magic = PACKET_MAGIC;
    h.BodyLength = static_cast<SHORT>(body);
    h.Type = static_cast<SHORT>(type);
    h.State = PACKET_STATE_PLAIN;
    h.Sequence = data[2];
    h.Store(m.data());
    for (size_t i = 0; i < body; ++i) m[PACKET_HEADER_SIZE + i] = data[3 + i];
    if (!ScramblePacket(m.data(), static_cast<int>(m.size()))) __builtin_trap();
    fuzzing::ParseAll(type, m.data(), static_cast<int>(m.size()));
    return 0;
}
