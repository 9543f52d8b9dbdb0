// The message format every connection speaks: a 16-byte little-endian header and a body of packed
// fixed-width fields and counted strings; the pooled message buffers; the scrambler and its check word.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/base/Types.h"

// Little-endian access to unaligned bytes; the wire is packed and nothing is ever cast to a struct.
namespace wire {
inline uint16_t Get16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(BYTE* p, uint16_t v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void Put32(BYTE* p, uint32_t v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    p[3] = static_cast<BYTE>(v >> 24);
}
}  // namespace wire

constexpr WORD PACKET_MAGIC = 0x4150;  // "PA" in stream order
constexpr int PACKET_HEADER_SIZE = 16;
constexpr BYTE PACKET_STATE_PLAIN = 1;
constexpr BYTE PACKET_STATE_SCRAMBLED = 2;
// The largest message a connection can queue or receive (its buffers hold 25,000 bytes).
constexpr int PACKET_MAX_SIZE = 25000;
constexpr int PACKET_MAX_BODY = PACKET_MAX_SIZE - PACKET_HEADER_SIZE;
// A counted string's count is read back as signed 16-bit, so it must stay below 32,768.
constexpr int PACKET_MAX_STRING = 32766;

// The header as values. Load and Store convert from and to the 16 wire bytes.
struct PacketHeader {
    WORD Magic = 0;
    SHORT BodyLength = 0;
    SHORT Type = 0;
    BYTE CheckBits = 0;
    BYTE State = 0;
    DWORD Sequence = 0;
    DWORD CheckWord = 0;

    static PacketHeader Load(const BYTE* bytes);
    void Store(BYTE* bytes) const;
};

// Offsets of the header fields in the wire bytes.
namespace header_off {
constexpr int Magic = 0, BodyLength = 2, Type = 4, CheckBits = 6, State = 7, Sequence = 8, CheckWord = 12;
}

// One growable buffer of the pool. It keeps its block when released, so the next message reuses it.
struct MsgSlot {
    int in_use = 0;
    BYTE* data = nullptr;
    int capacity = 0;

    MsgSlot() = default;
    MsgSlot(const MsgSlot&) = delete;
    MsgSlot& operator=(const MsgSlot&) = delete;
    ~MsgSlot();

    // A pointer to at least n bytes (contents kept), or null when the storage cannot be had.
    BYTE* Reserve(int n);
    void Free();
};

// The pool of message buffers that outgoing messages are built in, handed out round-robin.
class CMsgBuffer {
public:
    static constexpr int kSlots = 20;
    static constexpr int kInitialCapacity = 16000;

    CMsgBuffer() = default;
    CMsgBuffer(const CMsgBuffer&) = delete;
    CMsgBuffer& operator=(const CMsgBuffer&) = delete;
    virtual ~CMsgBuffer();

    // The next free slot after the one taken last, marked in use; null when all are in use.
    MsgSlot* Acquire();

    int m_Cursor = -1;
    MsgSlot m_Slots[kSlots];
};

extern CMsgBuffer g_MsgBuffer;

// A message being built in a pool slot, or a received message bound in place. Packet classes derive
// from it and add their fields.
class CPacket {
public:
    CPacket() = default;
    CPacket(const CPacket&) = delete;
    CPacket& operator=(const CPacket&) = delete;
    ~CPacket() { Release(); }

    // Starts an outgoing message of `type` in a pool slot. False (and an empty object) when none is free.
    bool Init(int type);
    // Appends `length` bytes and returns the address of the copy, valid until the next append that
    // grows the storage. Null (and nothing written) for no data, a length of zero or less, an empty
    // object, or a body that would outgrow what a connection can carry; the last marks the message
    // failed, so that it is not sent at all rather than sent cut short.
    const BYTE* Append(const void* data, int length);
    // Appends a counted string: u16 count = length + 1, then the text and its zero. A null or empty
    // text is count 1 and one zero byte. A text too long to be read back fails the message.
    bool AppendString(const char* text);
    bool AppendString(std::string_view text);
    // Total bytes of the message, 0 when the object holds nothing or its build failed.
    int GetSize() const { return (m_Buffer && !m_Failed) ? m_Size : 0; }
    // Gives the slot back and empties the object.
    void Release();
    // The same for a message built to carry a secret: its bytes are wiped first.
    void Wipe();

    // Binds a received message in place. A scrambled message is unscrambled and checked; false when
    // the check fails or the buffer cannot hold what the header announces.
    bool Attach(BYTE* buffer, int size);
    // The address of the next `length` bytes, advancing past them; null (cursor unchanged) for a
    // length of zero or less or a read past the end of the message.
    const BYTE* Read(int length);
    // Reads a counted string (signed 16-bit count, then count bytes). The text ends at its first zero
    // or after count bytes. A count of 0 reads as an empty text; false for a negative count and for a
    // count (or its bytes) past the end.
    bool ReadString(std::string_view& text);
    // Bytes of the message not read yet.
    int Remaining() const { return m_Buffer ? m_Size - m_Cursor : 0; }

    PacketHeader GetHeader() const { return m_Buffer ? PacketHeader::Load(m_Buffer) : PacketHeader{}; }
    int GetType() const { return m_Buffer ? static_cast<SHORT>(wire::Get16(m_Buffer + header_off::Type)) : 0; }
    // Marks the message as failed: it is then never sent (GetSize 0).
    void MarkFailed() { m_Failed = true; }
    bool Failed() const { return m_Failed; }

    int m_Size = 0;
    BYTE* m_Buffer = nullptr;
    MsgSlot* m_Slot = nullptr;
    int m_Cursor = 0;

private:
    bool m_Failed = false;
};

// Scrambles a built message in place with the key row of its Sequence. A message already scrambled,
// or one whose header announces more body than `size` holds, is left unchanged (false).
bool ScramblePacket(BYTE* message, int size);
// Unscrambles and verifies a received message in place. False when it is not scrambled, does not fit
// `size`, or fails the check (then CheckBits is 255 and the message is half restored: discard it).
bool UnscramblePacket(BYTE* message, int size);
// Tests a header before a message is cut out of a stream: true when it carries the magic, State 2 and
// a body length that is not negative; gives the unscrambled type and the body length. Changes nothing.
bool PeekPacketHeader(const BYTE* bytes, int& type, int& bodyLength);
