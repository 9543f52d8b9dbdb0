/*
 * Checks a fixed-capacity byte buffer through its return values and its used and free counts.
 * Bytes go in at the tail by Append, AppendMasked or Commit and leave from the front by DropFront
 * or TakeAll, while PeekFront only reads. A call that cannot be met in full is expected to refuse
 * and leave the contents alone. Each test allocates its own block first, so none depends on
 * another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/SockBuffer.h"

TEST(SockBuffer, Operations)
{
    SockBuffer b;
    EXPECT_FALSE(b.Allocate(0));
    EXPECT_FALSE(b.Allocate(-5));
    ASSERT_TRUE(b.Allocate(8));
    EXPECT_EQ(b.FreeSpace(), 8);
    const BYTE data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(b.Append(nullptr, 3), 0);
    EXPECT_EQ(b.Append(data, 0), 0);
    EXPECT_EQ(b.Append(data, 9), 0) << "all or nothing";
    EXPECT_EQ(b.GetUsed(), 0);
    // Five of 8 bytes are used; dropping 2 moves the front to the value 3 and leaves 3 used, so 5
    // are free. Commit only counts bytes already written at Tail, hence 6 is refused and 5 fills
    // the block.
    EXPECT_EQ(b.Append(data, 5), 5);
    EXPECT_FALSE(b.DropFront(-1));
    EXPECT_FALSE(b.DropFront(6));
    EXPECT_TRUE(b.DropFront(0));
    EXPECT_TRUE(b.DropFront(2));
    EXPECT_EQ(b.GetUsed(), 3);
    EXPECT_EQ(b.GetData()[0], 3);
    EXPECT_EQ(b.Tail(), b.GetData() + 3);
    EXPECT_FALSE(b.Commit(6));
    EXPECT_TRUE(b.Commit(5));
    EXPECT_EQ(b.FreeSpace(), 0);
    b.Free();
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetUsed(), 0);
    EXPECT_EQ(b.FreeSpace(), 0);
}

TEST(SockBuffer, TakeAllAndPeekFront)
{
    SockBuffer b;
    ASSERT_TRUE(b.Allocate(8));
    BYTE out[8] = {};
    EXPECT_EQ(b.TakeAll(out, 8), 0) << "nothing in use";
    const BYTE data[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(b.Append(data, 5), 5);

    // PeekFront copies only when 0 < n <= used <= size, and never removes anything.
    struct Case {
        // The pair {3, 4} is refused although 3 bytes would fit, because size must hold all 5 in
        // use.
        int n, size;
        bool copies;
    } cases[] = {{0, 8, false}, {-1, 8, false}, {6, 8, false}, {3, 4, false}, {3, 5, true}, {5, 5, true}, {1, 8, true}};
    for (const Case& c : cases) {
        BYTE peek[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(b.PeekFront(peek, c.n, c.size), c.copies) << c.n << " of " << c.size;
        EXPECT_EQ(peek[0], c.copies ? 1 : 9);
        if (c.copies) {
            // The stored bytes are 1 to 5, so the last of n copied bytes equals n.
            EXPECT_EQ(peek[c.n - 1], c.n);
            EXPECT_EQ(peek[c.n], 9) << "no byte past n";
        }
        EXPECT_EQ(b.GetUsed(), 5);
    }
    EXPECT_FALSE(b.PeekFront(nullptr, 1, 8));

    EXPECT_EQ(b.TakeAll(out, 4), 0) << "too small for what is in use";
    EXPECT_EQ(b.TakeAll(nullptr, 8), 0);
    EXPECT_EQ(b.GetUsed(), 5);
    EXPECT_EQ(b.TakeAll(out, 5), 5);
    EXPECT_EQ(std::vector<BYTE>(out, out + 5), std::vector<BYTE>(data, data + 5));
    EXPECT_EQ(b.GetUsed(), 0);
    EXPECT_EQ(b.FreeSpace(), 8);
}

TEST(SockBuffer, MaskedAppendAndRangeRoundTrip)
{
    SockBuffer b;
    ASSERT_TRUE(b.Allocate(6));
    const BYTE data[] = {0x00, 0xFF, 0x5A, 0xA5};
    ASSERT_EQ(b.AppendMasked(data, 4), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.GetData()[i], data[i] ^ SockBuffer::kMask) << i;
    EXPECT_EQ(b.AppendMasked(data, 3), 0) << "all or nothing, as Append";
    EXPECT_EQ(b.AppendMasked(nullptr, 1), 0);
    EXPECT_EQ(b.GetUsed(), 4);

    // Masking again gives the bytes back; the range may reach past what is in use, not past the block.
    ASSERT_TRUE(b.MaskRange(0, 4));
    EXPECT_EQ(std::vector<BYTE>(b.GetData(), b.GetData() + 4), std::vector<BYTE>(data, data + 4));
    // Byte 5 lies beyond the 4 in use but inside the 6-byte block, so it can be masked.
    b.GetData()[5] = 0x11;
    EXPECT_TRUE(b.MaskRange(5, 1));
    EXPECT_EQ(b.GetData()[5], 0x11 ^ SockBuffer::kMask);
    // The last pair would overflow an int if start and length were simply added.
    const int bad[][2] = {{-1, 2}, {0, 0}, {0, -1}, {5, 2}, {6, 1}, {7, 1}, {1, 0x7FFFFFFF}};
    for (const auto& r : bad) EXPECT_FALSE(b.MaskRange(r[0], r[1])) << r[0] << "+" << r[1];
    EXPECT_EQ(b.GetData()[0], 0x00) << "a refused range changes nothing";
    b.Free();
    EXPECT_FALSE(b.MaskRange(0, 1)) << "no block";
}
