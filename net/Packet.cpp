/*
 * Builds, scrambles, verifies and reads the messages of a connection. An outgoing message starts
 * with Init, which takes a pool slot, grows through Append, and is scrambled in place by
 * ScramblePacket once its Sequence is written. An incoming one is bound by Attach in the caller's
 * buffer, unscrambled there when its State says so, and consumed through Read. One cursor serves
 * both directions: it stands at the end while building and at the next unread byte while reading.
 * m_Slot tells the two apart, being null for a bound message.
 */
#include "net/Packet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "net/PacketKeys.h"
#include "net/ScrambleKernels.h"

// ---------------------------------------------------------------------------------------------------
// Header

PacketHeader PacketHeader::Load(const BYTE* b)
{
    PacketHeader h;
    h.Magic = wire::Get16(b + header_off::Magic);
    // Lengths and types are signed on the wire: bytes FF FF load as -1. Nothing is validated here.
    h.BodyLength = static_cast<SHORT>(wire::Get16(b + header_off::BodyLength));
    h.Type = static_cast<SHORT>(wire::Get16(b + header_off::Type));
    h.CheckBits = b[header_off::CheckBits];
    h.State = b[header_off::State];
    h.Sequence = wire::Get32(b + header_off::Sequence);
    h.CheckWord = wire::Get32(b + header_off::CheckWord);
    return h;
}

void PacketHeader::Store(BYTE* b) const
{
    wire::Put16(b + header_off::Magic, Magic);
    wire::Put16(b + header_off::BodyLength, static_cast<uint16_t>(BodyLength));
    wire::Put16(b + header_off::Type, static_cast<uint16_t>(Type));
    b[header_off::CheckBits] = CheckBits;
    b[header_off::State] = State;
    wire::Put32(b + header_off::Sequence, Sequence);
    wire::Put32(b + header_off::CheckWord, CheckWord);
}

// ---------------------------------------------------------------------------------------------------
// Pool

MsgSlot::~MsgSlot() { Free(); }

// Wipes the whole capacity, not just the last message, because a reused block can still hold bytes
// of earlier ones. The slot can be reserved again afterwards.
void MsgSlot::Free()
{
    // A message may have carried a secret (the login's cookies).
    if (data) explicit_bzero(data, static_cast<size_t>(capacity));
    delete[] data;
    data = nullptr;
    capacity = 0;
}

// Growth moves the block, so pointers from earlier calls die. With 16000 bytes held, a request for
// 16001 allocates 32002. If that allocation fails, the old block and its contents stay valid.
BYTE* MsgSlot::Reserve(int n)
{
    if (n < 0) return nullptr;
    if (!data) {
        int cap = std::max(n, CMsgBuffer::kInitialCapacity);
        data = new (std::nothrow) BYTE[cap];
        if (!data) return nullptr;
        capacity = cap;
    } else if (capacity < n) {
        int cap = 2 * n;
        BYTE* block = new (std::nothrow) BYTE[cap];
        if (!block) return nullptr;
        std::memcpy(block, data, capacity);
        explicit_bzero(data, static_cast<size_t>(capacity));
        delete[] data;
        data = block;
        capacity = cap;
    }
    return data;
}

CMsgBuffer::~CMsgBuffer()
{
    for (MsgSlot& s : m_Slots) s.Free();
}

MsgSlot* CMsgBuffer::Acquire()
{
    for (int i = 0; i < kSlots; ++i) {
        // The cursor starts at -1, so slot 0 goes out first. Twenty steps visit each slot once,
        // and a full pool leaves the cursor where it was.
        m_Cursor = (m_Cursor + 1) % kSlots;
        MsgSlot& s = m_Slots[m_Cursor];
        if (!s.in_use) {
            s.in_use = 1;
            return &s;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// CPacket

void CPacket::Wipe()
{
    // Only a pool message is wiped; a bound one lies in memory the caller owns. This must precede
    // Release, which clears the pointer and the size.
    if (m_Slot && m_Buffer) explicit_bzero(m_Buffer, static_cast<size_t>(m_Size));
    Release();
}

void CPacket::Release()
{
    if (m_Slot) m_Slot->in_use = 0;
    m_Slot = nullptr;
    m_Buffer = nullptr;
    m_Size = 0;
    m_Cursor = 0;
    m_Failed = false;
}

bool CPacket::Init(int type)
{
    // Gives back a slot from an earlier build, so an object used twice never holds two.
    Release();
    MsgSlot* slot = g_MsgBuffer.Acquire();
    if (!slot) return false;
    BYTE* data = slot->Reserve(PACKET_HEADER_SIZE);
    if (!data) {
        // m_Slot is not set yet, so Release would not return this slot.
        slot->in_use = 0;
        return false;
    }
    m_Slot = slot;
    m_Buffer = data;
    // Sequence, CheckBits and CheckWord keep whatever the slot held: the send path writes them.
    wire::Put16(m_Buffer + header_off::Magic, PACKET_MAGIC);
    wire::Put16(m_Buffer + header_off::BodyLength, 0);
    wire::Put16(m_Buffer + header_off::Type, static_cast<uint16_t>(type));
    m_Buffer[header_off::State] = PACKET_STATE_PLAIN;
    m_Size = PACKET_HEADER_SIZE;
    m_Cursor = PACKET_HEADER_SIZE;
    return true;
}

const BYTE* CPacket::Append(const void* data, int length)
{
    if (!data || length <= 0 || !m_Slot || m_Failed) return nullptr;
    // The body length is a signed 16-bit field and a connection queues at most PACKET_MAX_SIZE bytes.
    if (length > PACKET_MAX_BODY || m_Size - PACKET_HEADER_SIZE + length > PACKET_MAX_BODY) {
        // The limit is 24984 body bytes: with 24980 present, 4 more fit and 5 fail the message.
        // Testing the length alone first keeps the sum from overflowing an int.
        m_Failed = true;
        return nullptr;
    }
    int newSize = m_Size + length;
    BYTE* block = m_Slot->Reserve(newSize);
    if (!block) {
        m_Failed = true;
        return nullptr;
    }
    // Reserve may have moved the block, so the target address is computed only after this. For the
    // same reason the data must not point into this message.
    m_Buffer = block;
    BYTE* at = m_Buffer + m_Cursor;
    std::memcpy(at, data, length);
    m_Size = newSize;
    m_Cursor += length;
    wire::Put16(m_Buffer + header_off::BodyLength, static_cast<uint16_t>(m_Size - PACKET_HEADER_SIZE));
    return at;
}

bool CPacket::AppendString(std::string_view text)
{
    if (!m_Slot || m_Failed) return false;
    // A text with a zero inside would be read back cut at it; it is sent as far as the zero.
    size_t len = std::min(text.size(), text.find('\0'));
    if (len > static_cast<size_t>(PACKET_MAX_STRING)) {
        m_Failed = true;
        return false;
    }
    // "ab" goes out as 03 00 61 62 00. The count includes the zero, so the longest text gives
    // 32767, the largest positive signed 16-bit value.
    BYTE count[2];
    wire::Put16(count, static_cast<uint16_t>(len + 1));
    if (!Append(count, 2)) return false;
    // Append returns null for a length of zero, which would look like a failure here, so an empty
    // text skips it.
    if (len > 0 && !Append(text.data(), static_cast<int>(len))) return false;
    const BYTE zero = 0;
    return Append(&zero, 1) != nullptr;
}

bool CPacket::AppendString(const char* text)
{
    return AppendString(text ? std::string_view(text) : std::string_view());
}

bool CPacket::Attach(BYTE* buffer, int size)
{
    Release();
    if (!buffer || size < PACKET_HEADER_SIZE) return false;
    int body = static_cast<SHORT>(wire::Get16(buffer + header_off::BodyLength));
    if (body < 0 || PACKET_HEADER_SIZE + body > size) return false;
    m_Buffer = buffer;
    // Only the bytes the header covers were scrambled and checked; anything after them is not read.
    m_Size = PACKET_HEADER_SIZE + body;
    m_Cursor = PACKET_HEADER_SIZE;
    // Unscrambling rewrites the caller's buffer and sets State to plain, so attaching the same
    // bytes again does not unscramble them twice.
    if (buffer[header_off::State] == PACKET_STATE_SCRAMBLED && !UnscramblePacket(buffer, m_Size)) {
        m_Buffer = nullptr;
        m_Size = 0;
        return false;
    }
    return true;
}

const BYTE* CPacket::Read(int length)
{
    // Comparing with the bytes left, rather than adding to the cursor, cannot overflow for a huge
    // length.
    if (!m_Buffer || length <= 0 || length > m_Size - m_Cursor) return nullptr;
    const BYTE* at = m_Buffer + m_Cursor;
    m_Cursor += length;
    return at;
}

bool CPacket::ReadString(std::string_view& text)
{
    text = {};
    const BYTE* c = Read(2);
    if (!c) return false;
    int count = static_cast<SHORT>(wire::Get16(c));
    // A negative count says no length at all: the parse fails. A count of 0 is a null field, an empty
    // text, and the message reads on behind it.
    if (count < 0) return false;
    if (count == 0) return true;
    const BYTE* bytes = Read(count);
    if (!bytes) return false;
    const char* s = reinterpret_cast<const char*>(bytes);
    // The view points into the message buffer and lives no longer than it. The cursor has passed
    // all counted bytes even when the text ends early: count 5 with "ab", a zero and "cd" yields
    // "ab" and moves on by 7 in all.
    text = std::string_view(s, strnlen(s, static_cast<size_t>(count)));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Scrambler

namespace {

using namespace packetkeys;

// K(p): the key byte at position p of the row, as a signed value.
inline int K(uint32_t row, int p) { return static_cast<int8_t>(kTable[(row + static_cast<uint32_t>(p)) & 0xFF]); }
inline uint32_t Nib(uint32_t row, int p) { return static_cast<uint32_t>(K(row, p)) & 0xF; }

bool BodyFits(const BYTE* m, int size, int& body)
{
    if (!m || size < PACKET_HEADER_SIZE) return false;
    body = static_cast<SHORT>(wire::Get16(m + header_off::BodyLength));
    return body >= 0 && PACKET_HEADER_SIZE + body <= size;
}

}  // namespace

bool ScramblePacket(BYTE* m, int size)
{
    int body = 0;
    if (!BodyFits(m, size, body) || m[header_off::State] == PACKET_STATE_SCRAMBLED) return false;
    // The low byte of Sequence picks the key row (0x1234 gives row 0x34), so Sequence must be
    // final before this call and unchanged until the receiver has verified.
    const uint32_t row = wire::Get32(m + header_off::Sequence) & 0xFF;
    const BYTE add = static_cast<BYTE>(K(row, KEY_ADD));
    const BYTE x = static_cast<BYTE>(K(row, KEY_XOR));

    int32_t sum = K(row, KEY_TYPE) & MASK_SEED;
    sum += static_cast<int32_t>(scramble::ScrambleBody(m + PACKET_HEADER_SIZE, static_cast<size_t>(body), add, x));
    const SHORT type = static_cast<SHORT>(wire::Get16(m + header_off::Type));
    sum += K(row, KEY_SUM) & MASK_SEED;
    sum += type;
    const uint32_t v = static_cast<uint32_t>(sum) & MASK_SUM;

    uint32_t word;
    // The size of v picks the layout, and the low four bits carry a tag naming it. Key nibbles
    // fill the space above v: three from bit 16 for a small v, two from bit 20 for a medium one,
    // none for a large one. With nibbles 1, 2, 3 and a small v of 0x1234, the word is 0x12312340
    // plus the tag.
    if (v < LIMIT_SMALL) {
        word = (((Nib(row, KEY_TYPE) << 24) | (Nib(row, KEY_NIB2) << 20) | (Nib(row, KEY_NIB3) << 16)) + v) << 4;
        word |= TAG_SMALL;
    } else if (v < LIMIT_MEDIUM) {
        word = (((Nib(row, KEY_TYPE) << 24) | (Nib(row, KEY_NIB2) << 20)) + v) << 4;
        word |= static_cast<uint32_t>(K(row, KEY_TAG)) & 7;
    } else {
        word = (v << 4) | TAG_LARGE;
    }
    wire::Put32(m + header_off::CheckWord, word);
    // The sum above took the plain type, so the shift comes after it. With a key byte of -5, type
    // 160 travels as 155.
    wire::Put16(m + header_off::Type, static_cast<uint16_t>(type + K(row, KEY_TYPE)));
    m[header_off::State] = PACKET_STATE_SCRAMBLED;
    m[header_off::CheckBits] = static_cast<BYTE>(word & MASK_BITS);
    return true;
}

bool UnscramblePacket(BYTE* m, int size)
{
    int body = 0;
    if (!BodyFits(m, size, body) || m[header_off::State] != PACKET_STATE_SCRAMBLED) return false;
    const uint32_t row = wire::Get32(m + header_off::Sequence) & 0xFF;
    const BYTE add = static_cast<BYTE>(K(row, KEY_ADD));
    const BYTE x = static_cast<BYTE>(K(row, KEY_XOR));

    // The plain type is restored before the verdict, as the check compares against it.
    const SHORT type = static_cast<SHORT>(wire::Get16(m + header_off::Type) - K(row, KEY_TYPE));
    wire::Put16(m + header_off::Type, static_cast<uint16_t>(type));

    int32_t sum = K(row, KEY_TYPE) & MASK_SEED;
    sum += static_cast<int32_t>(scramble::UnscrambleBody(m + PACKET_HEADER_SIZE, static_cast<size_t>(body), add, x));
    // From here CheckBits reports the outcome: 0 unless the check fails, then 255.
    m[header_off::CheckBits] = 0;
    sum += K(row, KEY_SUM) & MASK_SEED;
    const uint32_t expect = static_cast<uint32_t>(sum) & MASK_SUM;

    uint32_t word = wire::Get32(m + header_off::CheckWord);
    const uint32_t tag = word & 0xF;
    word >>= 4;
    uint32_t v;
    if (tag == TAG_SMALL) {
        // The mask strips the key nibbles placed above v: 0x01231234 becomes 0x1234.
        v = word & 0xFFFF;
    } else if (tag == (static_cast<uint32_t>(K(row, KEY_TAG)) & 7)) {
        v = word & 0xFFFFF;
    } else if (tag == TAG_LARGE) {
        v = word & 0x0FFFFFFF;
    } else {
        m[header_off::CheckBits] = 255;
        return false;
    }
    wire::Put32(m + header_off::CheckWord, v);
    // The sender's v includes the type and expect does not, so their difference must be the type.
    // The 16-bit cast keeps negative types right: 0x122F - 0x1230 gives -1.
    if (static_cast<SHORT>(v - expect) != type) {
        m[header_off::CheckBits] = 255;
        return false;
    }
    m[header_off::State] = PACKET_STATE_PLAIN;
    return true;
}

// Needs 16 readable bytes. On false both outputs keep their old values. The length can be as high
// as 32767, so limits and waiting for the whole body are left to the caller.
bool PeekPacketHeader(const BYTE* b, int& type, int& bodyLength)
{
    if (!b || wire::Get16(b + header_off::Magic) != PACKET_MAGIC || b[header_off::State] != PACKET_STATE_SCRAMBLED)
        return false;
    const int body = static_cast<SHORT>(wire::Get16(b + header_off::BodyLength));
    if (body < 0) return false;
    const uint32_t row = wire::Get32(b + header_off::Sequence) & 0xFF;
    type = static_cast<SHORT>(wire::Get16(b + header_off::Type) - K(row, KEY_TYPE));
    bodyLength = body;
    return true;
}
