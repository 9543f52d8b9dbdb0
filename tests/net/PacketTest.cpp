/*
 * Pins down the packet format and the classes that build and read it. The first tests fix the key
 * table, the constants and whole scrambled messages. The Scrambler tests take raw bytes through
 * ScramblePacket, PeekPacketHeader and UnscramblePacket, and check that damage is refused. The
 * CPacket tests follow a message from Init through the appends, then from Attach through the
 * reads. The MsgPool tests cover the slots of g_MsgBuffer, which all packets of the process share,
 * so a packet left alive elsewhere would change their results.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "net/Packet.h"
#include "net/PacketKeys.h"
#include "tests/support/PacketTestUtil.h"

using testutil::Hex;
using testutil::Pattern;
using testutil::RawMessage;

namespace {

// Key byte for a message, computed apart from the scrambler so the tests can predict its output.
// The row is the low byte of seq and the index wraps at 256: seq 255 with position 3 reads entry
// 2. The result is signed, so callers mask it before use.
int K(DWORD seq, int pos) { return static_cast<int8_t>(packetkeys::kTable[(seq + pos) & 0xFF]); }

// Uses EXPECT_TRUE because a fatal ASSERT cannot stand in a function that returns a value.
std::vector<BYTE> Scrambled(int type, const std::vector<BYTE>& body, DWORD seq)
{
    auto m = RawMessage(type, body, seq);
    EXPECT_TRUE(ScramblePacket(m.data(), static_cast<int>(m.size())));
    return m;
}

}  // namespace

// The key table and every constant are part of the wire format: any change must fail here.
TEST(PacketKeys, ConstantsArePinned)
{
    // FNV-1a over the table. Each byte is mixed in before the multiplication, so swapping two
    // entries changes the hash as well as altering one. The product wraps in 32 bits by design of
    // the hash.
    uint32_t h = 2166136261u;
    for (BYTE b : packetkeys::kTable) h = (h ^ b) * 16777619u;
    EXPECT_EQ(h, 1399236079u) << "table hash";
    using namespace packetkeys;
    EXPECT_EQ((std::vector<int>{KEY_TYPE, KEY_NIB2, KEY_NIB3, KEY_TAG, KEY_ADD, KEY_XOR, KEY_SUM}),
              (std::vector<int>{3, 17, 29, 41, 58, 77, 101}));
    EXPECT_EQ(MASK_SEED, 0x7F);
    EXPECT_EQ(MASK_BODY, 0xFF);
    EXPECT_EQ(MASK_SUM, 0x00FFFFFFu);
    EXPECT_EQ(MASK_BITS, 0xF7u);
    EXPECT_EQ(LIMIT_SMALL, 0x3000u);
    EXPECT_EQ(LIMIT_MEDIUM, 0x40000u);
    EXPECT_EQ(TAG_SMALL, 0x9u);
    EXPECT_EQ(TAG_LARGE, 0xCu);
}

// Whole scrambled messages, one per form of the check word, as a peer must produce them.
TEST(PacketKeys, GoldenVectors)
{
    // The keep-alive: header only, first message of a connection.
    EXPECT_EQ(Hex(Scrambled(104, {}, 1)), "504100005C00A10201000000A915A040");
    // A short body (small form) on a later row.
    std::vector<BYTE> hello = {0x05, 0x00, 'h', 'e', 'l', 'l', 'o'};
    // The check word is the last header field, little-endian: 092E10BA reads 0xBA102E09. Its low
    // nibble 9 marks the small form, and byte 6 is 0x09 & 0xF7 = 0x01. Sequence 300 uses row 300 &
    // 0xFF = 44.
    EXPECT_EQ(Hex(Scrambled(159, hello, 300)), "504107002A0001022C010000092E10BA28D54D48414146");
    // Medium and large forms: only the header is pinned, the body follows from the same substitution.
    auto medium = Scrambled(1001, Pattern(400, 1), 77);
    // Length 400 (9001) and sequence 77 (4D) travel in clear, but the type does not: 1001 is
    // 0x03E9 and the field holds 0x03DA.
    EXPECT_EQ(Hex(medium.data(), 16), "50419001DA03A5024D000000A58F0C1E");
    auto large = Scrambled(124, Pattern(9000, 2), 65791);
    // Here the word is 0x0117D08C: low nibble C marks the large form, and byte 6 is 0x8C & 0xF7 =
    // 0x84. Sequence 65791 is 0x100FF, so it uses row 255.
    EXPECT_EQ(Hex(large.data(), 16), "504128232F008402FF0001008CD01701");
}

TEST(Scrambler, EmptyBodyCheckValueIsSeedPlusType)
{
    // 255 and 256 lie on both sides of the row wrap: 256 uses row 0 again.
    for (DWORD seq : {1u, 2u, 255u, 256u, 1000u}) {
        auto m = Scrambled(104, {}, seq);
        ASSERT_TRUE(UnscramblePacket(m.data(), 16));
        // Both keys are cut to 0..127 before they are added, so the value cannot go negative and
        // is at most 127 + 127 + 104 = 358. Unscrambling leaves this plain value in the check word
        // field, clears the check bits and sets the state back to plain.
        uint32_t v = static_cast<uint32_t>((K(seq, packetkeys::KEY_TYPE) & packetkeys::MASK_SEED) +
                                           (K(seq, packetkeys::KEY_SUM) & packetkeys::MASK_SEED) + 104);
        EXPECT_EQ(wire::Get32(m.data() + header_off::CheckWord), v) << seq;
        EXPECT_EQ(m[header_off::State], PACKET_STATE_PLAIN);
        EXPECT_EQ(m[header_off::CheckBits], 0);
    }
}

TEST(Scrambler, RoundTripRestoresEveryByte)
{
    const size_t sizes[] = {0, 1, 2, 17, 100, 1500, 4000, 12000, PACKET_MAX_BODY};
    const DWORD seqs[] = {0, 1, 255, 256, 65791, 0xFFFFFFFF};
    const int types[] = {0, 10, 1014, 2502, 32767, -1, -32768};
    unsigned seed = 0;
    for (size_t n : sizes)
        for (DWORD seq : seqs)
            for (int type : types) {
                // A new seed for each combination gives every message its own body.
                auto body = Pattern(n, ++seed);
                auto plain = RawMessage(type, body, seq);
                auto m = plain;
                ASSERT_TRUE(ScramblePacket(m.data(), static_cast<int>(m.size())));
                EXPECT_EQ(m[header_off::State], PACKET_STATE_SCRAMBLED);
                int peekType = 0, peekLen = -1;
                // Peek must find the true type while the message is still scrambled, and must
                // leave it so: the unscrambling below still has to succeed.
                ASSERT_TRUE(PeekPacketHeader(m.data(), peekType, peekLen));
                EXPECT_EQ(peekType, type);
                EXPECT_EQ(peekLen, static_cast<int>(n));
                ASSERT_TRUE(UnscramblePacket(m.data(), static_cast<int>(m.size()))) << n << " " << seq << " " << type;
                EXPECT_TRUE(std::equal(m.begin() + 16, m.end(), plain.begin() + 16));
                // The type is signed. Without the cast to SHORT, -1 would be read as 65535 and not
                // match.
                EXPECT_EQ(static_cast<SHORT>(wire::Get16(m.data() + header_off::Type)), type);
            }
}

// Each range of check values travels in its own form, told apart by the low nibble.
TEST(Scrambler, CheckWordForms)
{
    struct Case {
        size_t bodySize;
        DWORD seq;
        int form;  // 0 small, 1 medium, 2 large
    } cases[] = {{0, 5, 0}, {40, 9, 0}, {400, 77, 1}, {1500, 13, 1}, {9000, 65791, 2}, {PACKET_MAX_BODY, 3, 2}};
    for (const Case& c : cases) {
        auto m = Scrambled(124, std::vector<BYTE>(c.bodySize, 0x7E), c.seq);
        uint32_t word = wire::Get32(m.data() + header_off::CheckWord);
        uint32_t tag = word & 0xF;
        // Three bits give 0 to 7, so the medium tag varies with the row but can never equal the
        // fixed tags 9 and 12.
        uint32_t medTag = static_cast<uint32_t>(K(c.seq, packetkeys::KEY_TAG)) & 7;
        uint32_t want = c.form == 0 ? packetkeys::TAG_SMALL : c.form == 1 ? medTag : packetkeys::TAG_LARGE;
        EXPECT_EQ(tag, want) << c.bodySize;
        // The smaller the value, the more high bits are left over, and these carry key nibbles:
        // two in the medium form, three in the small one. The large form is tested for its tag
        // alone.
        if (c.form < 2) {
            EXPECT_EQ(word >> 28, static_cast<uint32_t>(K(c.seq, packetkeys::KEY_TYPE)) & 0xF);
            EXPECT_EQ((word >> 24) & 0xF, static_cast<uint32_t>(K(c.seq, packetkeys::KEY_NIB2)) & 0xF);
        }
        if (c.form == 0) {
            EXPECT_EQ((word >> 20) & 0xF, static_cast<uint32_t>(K(c.seq, packetkeys::KEY_NIB3)) & 0xF);
        }
        // The header repeats the low byte of the word with bit 3 cleared, as 0xF7 has that bit
        // off.
        EXPECT_EQ(m[header_off::CheckBits], word & packetkeys::MASK_BITS);
        EXPECT_TRUE(UnscramblePacket(m.data(), static_cast<int>(m.size())));
    }
}

TEST(Scrambler, SecondScrambleChangesNothingAndRowsRepeatEvery256)
{
    auto body = Pattern(64, 3);
    auto once = Scrambled(160, body, 7);
    auto twice = once;
    // The state byte already says scrambled, so the call must refuse. Scrambling again would apply
    // the keys twice, and one unscrambling could not undo that.
    EXPECT_FALSE(ScramblePacket(twice.data(), static_cast<int>(twice.size())));
    EXPECT_EQ(once, twice);

    // Sequence 775 shares row 7 with sequence 7, since 775 & 0xFF = 7. Once the sequence field is
    // made equal the messages match entirely, so the rest of the sequence number enters neither
    // the body nor the check word.
    auto other = Scrambled(160, body, 7 + 256 * 3);
    wire::Put32(other.data() + header_off::Sequence, 7);
    EXPECT_EQ(once, other);
}

TEST(Scrambler, TamperingFailsTheCheck)
{
    auto body = Pattern(200, 4);
    // First, second, middle and last byte of the body, each with every single bit flipped.
    for (int pos : {0, 1, 99, 199}) {
        for (int bit = 0; bit < 8; ++bit) {
            auto m = Scrambled(1014, body, 42);
            m[16 + pos] ^= static_cast<BYTE>(1 << bit);
            EXPECT_FALSE(UnscramblePacket(m.data(), static_cast<int>(m.size()))) << pos << ":" << bit;
            // 255 marks a failed check. It cannot be mistaken for real check bits, which have bit
            // 3 clear and reach at most 0xF7 = 247. The state stays scrambled, so a damaged
            // message does not pass for a plain one.
            EXPECT_EQ(m[header_off::CheckBits], 255);
            EXPECT_EQ(m[header_off::State], PACKET_STATE_SCRAMBLED);
        }
    }
    // A changed type fails too.
    auto m = Scrambled(1014, body, 42);
    m[header_off::Type] ^= 1;
    EXPECT_FALSE(UnscramblePacket(m.data(), static_cast<int>(m.size())));
}

TEST(Scrambler, UnknownTagFails)
{
    const DWORD seq = 11;
    const uint32_t medTag = static_cast<uint32_t>(K(seq, packetkeys::KEY_TAG)) & 7;
    for (uint32_t tag = 0; tag < 16; ++tag) {
        // Skips the three tags that are valid for this row, which leaves 13 of the 16 to be
        // refused.
        if (tag == packetkeys::TAG_SMALL || tag == packetkeys::TAG_LARGE || tag == medTag) continue;
        auto m = Scrambled(12, {1, 2, 3}, seq);
        uint32_t w = wire::Get32(m.data() + header_off::CheckWord);
        // Replaces the tag alone and keeps the other 28 bits of the word.
        wire::Put32(m.data() + header_off::CheckWord, (w & ~0xFu) | tag);
        EXPECT_FALSE(UnscramblePacket(m.data(), static_cast<int>(m.size()))) << tag;
        EXPECT_EQ(m[header_off::CheckBits], 255);
    }
}

TEST(Scrambler, RefusesWhatDoesNotFit)
{
    auto m = RawMessage(10, {1, 2, 3, 4});
    EXPECT_FALSE(ScramblePacket(m.data(), 19));  // header announces 4 body bytes, only 3 given
    EXPECT_FALSE(ScramblePacket(m.data(), 15));
    // Also shows that the two refusals above left the message plain; a message marked as scrambled
    // would be refused here.
    ASSERT_TRUE(ScramblePacket(m.data(), 20));
    EXPECT_FALSE(UnscramblePacket(m.data(), 19));
    auto plain = RawMessage(10, {});
    EXPECT_FALSE(UnscramblePacket(plain.data(), 16));  // not scrambled
}

TEST(Scrambler, PeekRejectsBadHeadersAndLeavesOutputs)
{
    auto good = Scrambled(2000, {0xA6, 0, 0, 0}, 1);
    struct Case {
        const char* what;
        int offset;
        // Offset 3 is the high byte of the length: 4 becomes 0x8004, which is -32764 as a signed
        // value. State 2 alone is accepted, so a plain message is turned away as well.
        BYTE value;
    } cases[] = {{"magic", 0, 'X'}, {"magic2", 1, 'X'}, {"state 1", 7, 1}, {"state 0", 7, 0}, {"negative length", 3, 0x80}};
    for (const Case& c : cases) {
        auto m = good;
        m[c.offset] = c.value;
        // -7 is no value the header holds, so any write to the outputs by a failing call shows.
        int type = -7, len = -7;
        EXPECT_FALSE(PeekPacketHeader(m.data(), type, len)) << c.what;
        EXPECT_EQ(type, -7);
        EXPECT_EQ(len, -7);
    }
    int type = 0, len = 0;
    auto before = good;
    EXPECT_TRUE(PeekPacketHeader(good.data(), type, len));
    EXPECT_EQ(type, 2000);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(good, before);
}

// ---------------------------------------------------------------------------------------------------

TEST(CPacket, InitWritesTheHeaderAndAppendsGrowTheBody)
{
    CPacket p;
    EXPECT_EQ(p.GetSize(), 0);
    ASSERT_TRUE(p.Init(150));
    EXPECT_EQ(p.GetSize(), 16);
    // The cursor starts behind the header, at the first body byte.
    EXPECT_EQ(p.m_Cursor, 16);
    int32_t v = 0x01020304;
    BYTE le[4];
    // Put32 stores the low byte first on any machine, so the body below reads 04 03 02 01.
    wire::Put32(le, static_cast<uint32_t>(v));
    const BYTE* at = p.Append(le, 4);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at, p.m_Buffer + 16);
    // Zero, null and negative requests are turned down without harm: the size stays at 20 and the
    // message can still be used. Running out of room is different and empties the packet.
    EXPECT_EQ(p.Append(le, 0), nullptr);
    EXPECT_EQ(p.Append(nullptr, 4), nullptr);
    EXPECT_EQ(p.Append(le, -1), nullptr);
    EXPECT_EQ(p.GetSize(), 20);
    PacketHeader h = p.GetHeader();
    EXPECT_EQ(h.Magic, PACKET_MAGIC);
    EXPECT_EQ(h.Type, 150);
    EXPECT_EQ(h.BodyLength, 4);
    EXPECT_EQ(h.State, PACKET_STATE_PLAIN);
    // "PA", body length 4, type 150; byte 6 (check bits) is left as the slot had it; state 1.
    EXPECT_EQ(Hex(p.m_Buffer, 6), "504104009600");
    EXPECT_EQ(p.m_Buffer[7], 1);
    EXPECT_EQ(Hex(p.m_Buffer + 16, 4), "04030201");
}

TEST(CPacket, CountedStrings)
{
    CPacket p;
    ASSERT_TRUE(p.Init(159));
    EXPECT_TRUE(p.AppendString(""));
    EXPECT_TRUE(p.AppendString(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(p.AppendString("ab"));
    // The count includes the closing zero, so "ab" is count 3 and then 61 62 00. A null pointer is
    // written just like an empty text, as count 1 and a zero, and not as count 0.
    EXPECT_EQ(Hex(p.m_Buffer + 16, p.GetSize() - 16), "010000" "010000" "030061620" "0");

    // Read back through a received copy.
    auto bytes = testutil::Bytes(p);
    CPacket r;
    ASSERT_TRUE(r.Attach(bytes.data(), static_cast<int>(bytes.size())));
    std::string_view a, b, c;
    EXPECT_TRUE(r.ReadString(a));
    EXPECT_TRUE(r.ReadString(b));
    EXPECT_TRUE(r.ReadString(c));
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
    EXPECT_EQ(c, "ab");
    // All 11 body bytes are used up, so not even a count is left to read.
    EXPECT_FALSE(r.ReadString(a));
}

// A count of 0 is a null field, read as an empty text with the cursor behind the count; a negative
// count and a count that runs past the message fail the parse.
TEST(CPacket, CountedStringsReadWithinTheirCount)
{
    struct Case {
        const char* what;
        std::vector<BYTE> body;
        bool ok;
        std::string text;
        int cursor = -1;  // where the next field starts, when the read succeeds
    } cases[] = {
        {"count 0", {0x00, 0x00, 'x'}, true, "", 18},
        {"count -1", {0xFF, 0xFF, 'x'}, false, ""},
        {"most negative count", {0x00, 0x80, 'x'}, false, ""},
        {"count past the end", {0x05, 0x00, 'a', 'b'}, false, ""},
        {"only one count byte", {0x05}, false, ""},
        {"no zero inside count", {0x02, 0x00, 'a', 'b', 'c'}, true, "ab"},
        {"zero early", {0x04, 0x00, 'a', 0, 'b', 0}, true, "a"},
    };
    // The count bounds the text and the first zero inside it ends the text early: count 2 over
    // "abc" gives "ab", and count 4 over a, 0, b, 0 gives "a". Counts are signed, so FF FF is -1.
    for (const Case& c : cases) {
        auto m = RawMessage(159, c.body);
        CPacket r;
        ASSERT_TRUE(r.Attach(m.data(), static_cast<int>(m.size())));
        std::string_view t;
        EXPECT_EQ(r.ReadString(t), c.ok) << c.what;
        EXPECT_EQ(std::string(t), c.text) << c.what;
        if (c.cursor >= 0) {
            EXPECT_EQ(r.m_Cursor, c.cursor) << c.what;
        }
    }
}

TEST(CPacket, ReadStopsAtTheEnd)
{
    auto m = RawMessage(10, {1, 2, 3, 4, 5});
    CPacket r;
    ASSERT_TRUE(r.Attach(m.data(), static_cast<int>(m.size())));
    EXPECT_EQ(r.Read(0), nullptr);
    EXPECT_EQ(r.Read(6), nullptr);
    // A refused read does not move the cursor, so the caller can still ask for less. Below,
    // Read(2) fails with one byte left and Read(1) then gets it.
    EXPECT_EQ(r.m_Cursor, 16);
    const BYTE* a = r.Read(4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(r.Read(2), nullptr);
    EXPECT_NE(r.Read(1), nullptr);
    EXPECT_EQ(r.Remaining(), 0);
}

TEST(CPacket, AttachChecksSizeAndIntegrity)
{
    auto m = RawMessage(10, {1, 2, 3, 4});
    CPacket r;
    EXPECT_FALSE(r.Attach(nullptr, 20));
    EXPECT_FALSE(r.Attach(m.data(), 15));
    EXPECT_FALSE(r.Attach(m.data(), 19));  // header announces more than the buffer holds
    EXPECT_TRUE(r.Attach(m.data(), 20));   // plain: accepted as it is
    auto neg = RawMessage(10, {});
    // 0xFFFF is length -1. Header plus body would come to 15 and seem to fit in 16 bytes, so
    // comparing sizes is not enough and the sign needs a test of its own.
    wire::Put16(neg.data() + header_off::BodyLength, 0xFFFF);
    EXPECT_FALSE(r.Attach(neg.data(), 16));

    auto s = Scrambled(10, {0xA6, 0, 0, 0}, 1);
    auto bad = s;
    // Flips one bit in the second body byte, behind the 16-byte header.
    bad[17] ^= 0x10;
    EXPECT_FALSE(r.Attach(bad.data(), static_cast<int>(bad.size())));
    // A failed Attach leaves the packet empty. The message of 20 bytes attached earlier is gone,
    // so nobody reads old data by mistake.
    EXPECT_EQ(r.GetSize(), 0);
    EXPECT_EQ(r.Read(4), nullptr);
    ASSERT_TRUE(r.Attach(s.data(), static_cast<int>(s.size())));
    EXPECT_EQ(r.GetType(), 10);
    // Attach has unscrambled the message by now: the body reads A6 00 00 00, which is 166.
    EXPECT_EQ(wire::Get32(r.Read(4)), 166u);
}

TEST(CPacket, BodiesThatCannotTravelAreNotBuilt)
{
    CPacket p;
    ASSERT_TRUE(p.Init(156));
    std::vector<BYTE> big(PACKET_MAX_BODY, 1);
    // Exactly the largest body still fits; the limit itself is allowed.
    EXPECT_NE(p.Append(big.data(), PACKET_MAX_BODY), nullptr);
    EXPECT_EQ(p.GetSize(), PACKET_MAX_SIZE);
    // One byte too many drops the whole message, not just that byte. Later appends can't revive
    // it; a new Init can.
    EXPECT_EQ(p.Append(big.data(), 1), nullptr);
    EXPECT_EQ(p.GetSize(), 0) << "a message cut short is never sent";
    ASSERT_TRUE(p.Init(156));
    EXPECT_GT(p.GetSize(), 0);

    std::string longText(PACKET_MAX_STRING + 1, 'x');
    ASSERT_TRUE(p.Init(159));
    // A text over the limit is not shortened. It empties the packet, as an oversized Append does.
    EXPECT_FALSE(p.AppendString(longText));
    EXPECT_EQ(p.GetSize(), 0);
}

TEST(MsgPool, TwentySlotsRoundRobin)
{
    std::vector<std::unique_ptr<CPacket>> held;
    // Needs every slot free at the start, so packets of earlier tests must have given theirs back.
    // Holding the packets by pointer lets the test release or destroy them one at a time.
    for (int i = 0; i < CMsgBuffer::kSlots; ++i) {
        held.push_back(std::make_unique<CPacket>());
        ASSERT_TRUE(held.back()->Init(104)) << i;
    }
    CPacket extra;
    // With no slot left Init fails, and the packet stays empty and refuses appends instead of
    // writing through a missing buffer.
    EXPECT_FALSE(extra.Init(104));
    EXPECT_EQ(extra.GetSize(), 0);
    EXPECT_EQ(extra.Append("abc", 3), nullptr);
    EXPECT_FALSE(extra.AppendString("abc"));

    // Release the slot of the fifth message: it is the only free one, so it is taken again.
    MsgSlot* fifth = held[4]->m_Slot;
    held[4]->Release();
    ASSERT_TRUE(extra.Init(104));
    EXPECT_EQ(extra.m_Slot, fifth);
    extra.Release();

    // With two free, the next one taken is the one after the slot taken last.
    MsgSlot* ninth = held[8]->m_Slot;
    held[8].reset();
    held[2]->Release();
    // The fifth slot was taken last, so the search starts behind it and meets the ninth before it
    // comes round to the third.
    ASSERT_TRUE(extra.Init(104));
    EXPECT_EQ(extra.m_Slot, ninth);
}

TEST(MsgPool, LargeMessageGrowsItsSlotToTwiceTheNeed)
{
    // The pool is the process's: whatever earlier messages grew, its free slots start again from
    // nothing, so the next one taken gets the first block.
    for (MsgSlot& s : g_MsgBuffer.m_Slots)
        if (!s.in_use) s.Free();
    CPacket p;
    ASSERT_TRUE(p.Init(156));
    // Kept apart from the packet, since the slot is examined again after Release.
    MsgSlot* slot = p.m_Slot;
    EXPECT_EQ(slot->capacity, CMsgBuffer::kInitialCapacity);
    std::vector<BYTE> body(17000, 9);
    ASSERT_NE(p.Append(body.data(), 17000), nullptr);
    // The need is header plus body, 17016 bytes, and doubling it gives 34032, which leaves room
    // for further appends without growing each time.
    EXPECT_EQ(slot->capacity, 2 * (16 + 17000));
    // The grown block may lie at a new address, so m_Buffer must follow slot->data. A pointer into
    // the buffer taken before an append may no longer be valid after it.
    EXPECT_EQ(p.m_Buffer, slot->data);
    p.Release();
    EXPECT_EQ(slot->in_use, 0);
    EXPECT_EQ(slot->capacity, 2 * (16 + 17000)) << "the slot keeps its block";
}
