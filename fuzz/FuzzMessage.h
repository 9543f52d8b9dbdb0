// A message as a server (or, for the test server, the client) could send it: the header of its type
// and any body, scrambled with a valid check, so that whatever reads it runs on arbitrary fields,
// counts and lengths. A body longer than a message can carry is cut to fit.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/Packet.h"

namespace fuzzing {

inline std::vector<BYTE> ScrambledMessage(int type, DWORD sequence, const uint8_t* body, size_t size)
{
    if (size > static_cast<size_t>(PACKET_MAX_BODY)) size = PACKET_MAX_BODY;
    std::vector<BYTE> m(PACKET_HEADER_SIZE + size);
    PacketHeader h;
    h.Magic = PACKET_MAGIC;
    h.BodyLength = static_cast<SHORT>(size);
    h.Type = static_cast<SHORT>(type);
    h.State = PACKET_STATE_PLAIN;
    h.Sequence = sequence;
    h.Store(m.data());
    for (size_t i = 0; i < size; ++i) m[PACKET_HEADER_SIZE + i] = body[i];
    if (!ScramblePacket(m.data(), static_cast<int>(m.size()))) __builtin_trap();
    return m;
}

}  // namespace fuzzing
