/*
 * Cuts whole messages out of a byte stream that may hold junk, stray marks or half a message. Feed
 * appends bytes; CutMessage then finds a mark, tests the header and takes the message once all of
 * it has arrived.
 */
#include "net/PacketFramer.h"

#include <cstring>

namespace {

// The first position p in [0, last] with data[p] = 'P' and data[p+1] = 'A', or -1.
int FindMark(const BYTE* data, int last)
{
    int p = 0;
    while (p <= last) {
        const void* hit = std::memchr(data + p, 'P', static_cast<size_t>(last - p + 1));
        if (!hit) return -1;
        p = static_cast<int>(static_cast<const BYTE*>(hit) - data);
        // Reading p + 1 stays in bounds because the caller sets last 16 bytes below the used size.
        if (data[p + 1] == 'A') return p;
        ++p;
    }
    return -1;
}

}  // namespace

bool CutMessage(SockBuffer& buf, FramedMessage& out)
{
    for (;;) {
        const int used = buf.GetUsed();
        if (used < PACKET_HEADER_SIZE) return false;
        BYTE* data = buf.GetData();
        const int p = FindMark(data, used - PACKET_HEADER_SIZE);
        if (p < 0) {
            // Keep the last 16 bytes: they may hold the start of the next header.
            buf.DropFront(used - PACKET_HEADER_SIZE);
            return false;
        }
        // From here data must point at the mark, since the header test and the copy both start at
        // data[0].
        buf.DropFront(p);
        int type = 0, body = 0;
        if (!PeekPacketHeader(data, type, body)) {
            buf.DropFront(1);
            continue;
        }
        const int total = PACKET_HEADER_SIZE + body;
        // The incomplete message stays at the front, so the next call tests its header again.
        if (buf.GetUsed() < total) return false;
        out.type = type;
        out.bytes.assign(data, data + total);
        buf.DropFront(total);
        return true;
    }
}

int CPacketFramer::Feed(const BYTE* data, int n)
{
    int take = n < m_Buf.FreeSpace() ? n : m_Buf.FreeSpace();
    if (take <= 0) return 0;
    return m_Buf.Append(data, take);
}
