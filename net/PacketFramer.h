// Cutting a received byte stream into whole messages at the "PA" mark and the 16-byte header.
#pragma once

#include <vector>

#include "net/Packet.h"
#include "net/SockBuffer.h"

// One whole message cut out of a stream: a private copy, header included, still scrambled.
struct FramedMessage {
    int type = 0;  // the unscrambled type from the header test
    std::vector<BYTE> bytes;
    int length() const { return static_cast<int>(bytes.size()); }
};

// Cuts the next whole message off the front of `buf` into `out` and removes it from the buffer; false
// when the buffer holds no whole message yet. Bytes in front of a "PA" are dropped. A "PA" whose header
// fails the test (not scrambled, negative length) is stepped over by one byte, so a stray mark in
// front of a real message cannot swallow the start of that message. Without any mark, only the last
// 16 bytes are kept: they may hold the start of the next header.
bool CutMessage(SockBuffer& buf, FramedMessage& out);

// A receive buffer with the framing, for code that is handed bytes without a socket (the test server,
// fuzzing, benchmarks).
class CPacketFramer {
public:
    explicit CPacketFramer(int capacity = PACKET_MAX_SIZE) { m_Buf.Allocate(capacity); }
    // Takes as many of the bytes as fit; returns how many. Fewer than n while no message can be cut
    // means a message longer than the buffer: the stream cannot go on.
    int Feed(const BYTE* data, int n);
    bool Next(FramedMessage& out) { return CutMessage(m_Buf, out); }
    int Buffered() const { return m_Buf.GetUsed(); }
    SockBuffer& Buffer() { return m_Buf; }

private:
    SockBuffer m_Buf;
};
