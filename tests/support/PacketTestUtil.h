// Small helpers for tests that look at wire bytes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "net/Packet.h"

namespace testutil {

inline std::string Hex(const BYTE* p, size_t n)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X", p[i]);
        s += b;
    }
    return s;
}
inline std::string Hex(const std::vector<BYTE>& v) { return Hex(v.data(), v.size()); }

// The bytes of a built packet.
inline std::vector<BYTE> Bytes(const CPacket& p) { return std::vector<BYTE>(p.m_Buffer, p.m_Buffer + p.GetSize()); }

// A copy of a built packet, stamped with `sequence` and scrambled, as it travels on the wire.
inline std::vector<BYTE> Wire(const CPacket& p, DWORD sequence)
{
    std::vector<BYTE> v = Bytes(p);
    if (v.size() >= 16) {
        wire::Put32(v.data() + header_off::Sequence, sequence);
        ScramblePacket(v.data(), static_cast<int>(v.size()));
    }
    return v;
}

// A message with an arbitrary body, plain, built without the pool.
// n bytes of a fixed pseudo-random pattern.
inline std::vector<BYTE> Pattern(size_t n, unsigned seed)
{
    std::vector<BYTE> v(n);
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<BYTE>(x >> 16);
    }
    return v;
}

inline std::vector<BYTE> RawMessage(int type, const std::vector<BYTE>& body, DWORD sequence = 0)
{
    std::vector<BYTE> v(16 + body.size());
    PacketHeader h;
    h.Magic = PACKET_MAGIC;
    h.BodyLength = static_cast<SHORT>(body.size());
    h.Type = static_cast<SHORT>(type);
    h.State = PACKET_STATE_PLAIN;
    h.Sequence = sequence;
    h.Store(v.data());
    std::copy(body.begin(), body.end(), v.begin() + 16);
    return v;
}

}  // namespace testutil
