// A received stream, handed over in pieces: framing, then the parse of each message cut out of it.
// Input: byte 0 picks the piece sizes, the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "fuzz/PacketParseAll.h"
#include "net/PacketFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    unsigned step = data[0] % 64 + 1;
    const BYTE* stream = data + 1;
    size_t left = size - 1;
    // A small buffer as well as the real one, so that the full-buffer path is reached.
    CPacketFramer framer((data[0] & 0x80) ? 4096 : PACKET_MAX_SIZE);
    FramedMessage msg;
    size_t delivered = 0;
    while (left > 0) {
        size_t n = left < step ? left : step;
        int took = framer.Feed(stream, static_cast<int>(n));
        stream += took;
        left -= static_cast<size_t>(took);
        bool any = false;
        while (framer.Next(msg)) {
            if (msg.length() < PACKET_HEADER_SIZE) __builtin_trap();
            any = true;
            delivered += static_cast<size_t>(msg.length());
            fuzzing::ParseAll(msg.type, msg.bytes.data(), msg.length());
        }
        if (took == 0 && !any) break;  // a message longer than the buffer: the stream cannot go on
        step = step * 5 % 61 + 1;
    }
    // The framer never hands over more than it was given.
    if (delivered > size) __builtin_trap();
    return 0;
}
