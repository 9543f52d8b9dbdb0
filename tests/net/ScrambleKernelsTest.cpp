#include <gtest/gtest.h>

#include <vector>

#include "net/Packet.h"
#include "net/ScrambleKernels.h"
#include "tests/support/PacketTestUtil.h"

namespace {

using scramble::Kernel;

// Puts back the kernel that was in use when it was made.
struct KernelGuard {
    Kernel was = scramble::ActiveKernel();
    ~KernelGuard() { scramble::UseKernel(was); }
};

}  // namespace

// Every length around the vector widths, at every alignment, with keys that carry and wrap: the wide
// kernels give the bytes and the sums of the portable one, both ways.
TEST(ScrambleKernels, WideKernelsMatchThePortableOne)
{
    KernelGuard guard;
    const struct {
        uint8_t add, x;
    } keys[] = {{0x00, 0x00}, {0xD7, 0x3C}, {0x01, 0xFF}, {0x80, 0x80}};
    for (Kernel k : {Kernel::Sse2, Kernel::Avx2}) {
        if (!scramble::UseKernel(k)) continue;
        for (size_t n = 0; n <= 200; ++n)
            for (size_t offset = 0; offset < 4; ++offset)
                for (auto key : keys) {
                    SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(k) << " n " << n << " offset " << offset);
                    const std::vector<uint8_t> plain = testutil::Pattern(n + offset, static_cast<unsigned>(n));
                    std::vector<uint8_t> wide = plain, portable = plain;
                    scramble::UseKernel(k);
                    const uint32_t wideSum = scramble::ScrambleBody(wide.data() + offset, n, key.add, key.x);
                    scramble::UseKernel(Kernel::Portable);
                    const uint32_t portableSum = scramble::ScrambleBody(portable.data() + offset, n, key.add, key.x);
                    ASSERT_EQ(wideSum, portableSum);
                    ASSERT_EQ(wide, portable);
                    scramble::UseKernel(k);
                    const uint32_t backSum = scramble::UnscrambleBody(wide.data() + offset, n, key.add, key.x);
                    ASSERT_EQ(backSum, portableSum);
                    ASSERT_EQ(wide, plain);
                }
    }
}

// A whole message of the largest body through each kernel round-trips and passes its check.
TEST(ScrambleKernels, LargestBodyRoundTripsThroughEachKernel)
{
    KernelGuard guard;
    const std::vector<uint8_t> body = testutil::Pattern(32767, 3);
    for (Kernel k : {Kernel::Portable, Kernel::Sse2, Kernel::Avx2}) {
        if (!scramble::UseKernel(k)) continue;
        auto m = testutil::RawMessage(124, body, 65791);
        ASSERT_TRUE(ScramblePacket(m.data(), static_cast<int>(m.size())));
        EXPECT_TRUE(UnscramblePacket(m.data(), static_cast<int>(m.size()))) << static_cast<int>(k);
        EXPECT_TRUE(std::equal(body.begin(), body.end(), m.begin() + PACKET_HEADER_SIZE));
    }
}
