/*
 * Checks how CPacketFramer cuts a byte stream into whole messages, whatever pieces the bytes
 * arrive in and whatever garbage lies between them. Messages are built with RawMessage and
 * ScramblePacket, pushed through Stream, and compared byte for byte with what Next hands out. They
 * come out still scrambled: the cut needs only the 16-byte header, and the body is not verified at
 * this stage.
 */
#include <gtest/gtest.h>

#include "net/PacketFramer.h"
#include "net/Packets.h"
#include "tests/support/PacketTestUtil.h"

using testutil::RawMessage;

namespace {

std::vector<BYTE> Scrambled(int type, std::vector<BYTE> body, DWORD seq)
{
    auto m = RawMessage(type, body, seq);
    ScramblePacket(m.data(), static_cast<int>(m.size()));
    return m;
}

// Every Feed must take all its bytes and then drains Next, so got lists the messages in arrival
// order and the framer keeps just the unfinished rest. A failed ASSERT_EQ leaves this method
// alone; the calling test runs on.
struct Stream {
    CPacketFramer framer;
    std::vector<FramedMessage> got;
    void Feed(const std::vector<BYTE>& bytes)
    {
        ASSERT_EQ(framer.Feed(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
        FramedMessage m;
        while (framer.Next(m)) got.push_back(m);
    }
};

std::vector<BYTE> Cat(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

}  // namespace

TEST(Framer, FifteenBytesAreNotAMessage)
{
    auto m = Scrambled(104, {}, 1);
    Stream s;
    // A message without a body is its 16-byte header, so 15 bytes are one short and the last byte
    // completes it.
    s.Feed({m.begin(), m.begin() + 15});
    EXPECT_TRUE(s.got.empty());
    s.Feed({m.back()});
    ASSERT_EQ(s.got.size(), 1u);
    EXPECT_EQ(s.got[0].type, 104);
    EXPECT_EQ(s.got[0].bytes, m);
}

TEST(Framer, GarbageInFrontIsDropped)
{
    auto m = Scrambled(159, {1, 0, 0, 0, 2, 0, 'x', 0}, 2);
    Stream s;
    // The last stray P stands right before the real mark, giving P, P, A: after the first P fails,
    // the search must try the very next byte.
    s.Feed(Cat({{'g', 'a', 'r', 'b', 'P', 0, 'P'}, m}));
    ASSERT_EQ(s.got.size(), 1u);
    EXPECT_EQ(s.got[0].bytes, m);
    EXPECT_EQ(s.framer.Buffered(), 0);
}

TEST(Framer, TwoMessagesAndAPieceOfAThird)
{
    auto a = Scrambled(10, {0xA6, 0, 0, 0}, 1), b = Scrambled(13, std::vector<BYTE>(40, 7), 2);
    auto c = Scrambled(100, std::vector<BYTE>(30, 9), 3);
    Stream s;
    s.Feed(Cat({a, b, {c.begin(), c.begin() + 10}}));
    ASSERT_EQ(s.got.size(), 2u);
    EXPECT_EQ(s.got[0].bytes, a);
    EXPECT_EQ(s.got[1].bytes, b);
    EXPECT_EQ(s.framer.Buffered(), 10);
    s.Feed({c.begin() + 10, c.end()});
    ASSERT_EQ(s.got.size(), 3u);
    EXPECT_EQ(s.got[2].bytes, c);
}

TEST(Framer, MarkInsideABodyDoesNotSplitIt)
{
    // Two bytes of the body read "PA": the cut still follows the header's length.
    std::vector<BYTE> body(64, 0);
    auto m = Scrambled(160, body, 4);
    // Written after scrambling, because these are the bytes the framer sees.
    m[16 + 5] = 'P';
    m[16 + 6] = 'A';
    Stream s;
    s.Feed(Cat({m, Scrambled(104, {}, 5)}));
    ASSERT_EQ(s.got.size(), 2u);
    EXPECT_EQ(s.got[0].length(), 16 + 64);
    EXPECT_EQ(s.got[1].type, 104);
}

// A header that fails the test is stepped over; the message right behind it is not lost.
TEST(Framer, BadHeadersAreSkippedWithoutLosingTheNextMessage)
{
    auto good = Scrambled(1014, std::vector<BYTE>(40, 3), 6);
    auto plain = RawMessage(1014, std::vector<BYTE>(8, 1));  // State 1
    auto negative = Scrambled(12, {}, 7);
    // Sets the sign bit of the little-endian body length, so 0x8000 reads as -32768.
    negative[3] = 0x80;
    struct Case {
        const char* what;
        std::vector<BYTE> in;
    } cases[] = {
        {"state 1", Cat({plain, good})},
        {"negative length", Cat({negative, good})},
        {"stray mark just in front", Cat({{'P', 'A', 0, 0}, good})},
        {"stray mark overlapping the header", Cat({{'P', 'A'}, good})},
        {"lone P", Cat({{'P'}, good})},
    };
    // With PA, 0, 0 in front, the false header finds its state (byte 7) in good[3], the high byte
    // of length 40, which is 0. With PA alone in front, it reads the real mark as its length,
    // 0x4150 = 16720.
    for (const Case& c : cases) {
        Stream s;
        s.Feed(c.in);
        ASSERT_EQ(s.got.size(), 1u) << c.what;
        EXPECT_EQ(s.got[0].bytes, good) << c.what;
    }
}

TEST(Framer, StreamWithoutAMarkKeepsItsLast16Bytes)
{
    Stream s;
    s.Feed(std::vector<BYTE>(1000, 'z'));
    EXPECT_EQ(s.framer.Buffered(), 16);
    auto m = Scrambled(104, {}, 1);
    s.Feed(m);
    ASSERT_EQ(s.got.size(), 1u);
    EXPECT_EQ(s.got[0].bytes, m);
}

TEST(Framer, OneByteAtATime)
{
    std::vector<std::vector<BYTE>> msgs;
    std::vector<BYTE> all;
    for (int i = 0; i < 20; ++i) {
        // Bodies grow from 0 to 19 * 13 = 247 bytes, and feeding single bytes tries a cut at each
        // position in header and body.
        msgs.push_back(Scrambled(1001, std::vector<BYTE>(static_cast<size_t>(i * 13), static_cast<BYTE>(i)), i + 1));
        all.insert(all.end(), msgs.back().begin(), msgs.back().end());
    }
    Stream s;
    for (BYTE b : all) s.Feed({b});
    ASSERT_EQ(s.got.size(), msgs.size());
    for (size_t i = 0; i < msgs.size(); ++i) EXPECT_EQ(s.got[i].bytes, msgs[i]);
}

TEST(Framer, MessageLongerThanTheBufferStopsTheStream)
{
    CPacketFramer f(1000);
    auto m = Scrambled(124, std::vector<BYTE>(2000, 1), 1);
    // The message has 16 + 2000 = 2016 bytes and the buffer takes 1000. Next cannot complete it
    // and so makes no room.
    EXPECT_EQ(f.Feed(m.data(), static_cast<int>(m.size())), 1000);
    FramedMessage out;
    EXPECT_FALSE(f.Next(out));
    EXPECT_EQ(f.Feed(m.data() + 1000, 10), 0) << "nothing more fits: the connection must end";
}
