// The masking of kept secrets in what a crash dump and a crash report carry: any run of eight bytes
// or more of a secret, wherever it lies in memory or in a file of registers, and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/crash/Exceptions.h"

namespace {

// A long secret, a cookie of a single-sign-on service, say.
const std::string kSecret = [] {
    std::string s = "mask-S3CRET-";
    for (uint32_t x = 99; s.size() < 600; x = x * 1103515245u + 12345u)
        s += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[(x >> 16) % 62];
    return s;
}();
// A secret shorter than a piece.
constexpr const char* kShortSecret = "k3Y!x";

void KeepTheSecrets()
{
    platform::KeepOutOfCrashDumps(kSecret.c_str());
    platform::KeepOutOfCrashDumps(kShortSecret);
}

std::string Stars(size_t n) { return std::string(n, '*'); }

// Memory that holds pieces of the secrets among ordinary data, and what it must be once masked.
struct Memory {
    std::string bytes, masked;
    void Ordinary(const std::string& s) { bytes += s, masked += s; }
    void Piece(const std::string& s) { bytes += s, masked += Stars(s.size()); }
};

Memory MemoryWithPieces()
{
    const std::string& s = kSecret;
    Memory m;
    m.Ordinary("ordinary text before ");
    m.Piece(s.substr(0, 8));  // its head
    m.Ordinary(std::string(12, '\0'));
    m.Piece(s.substr(200, 37));  // a run from its middle
    m.Ordinary("Q");
    m.Piece(s.substr(s.size() - 11));  // its tail
    m.Ordinary(std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    // Seven bytes of it are no piece, the whole of the short secret is, four bytes of it are not.
    m.Ordinary(s.substr(300, 7) + "#");
    m.Piece(kShortSecret);
    m.Ordinary(std::string(kShortSecret, 4) + " ordinary text after, 0123456789");
    // Two pieces back to back, the second one overlapping the first's end.
    m.Piece(s.substr(40, 9) + s.substr(45, 10));
    m.Ordinary("end");
    return m;
}

TEST(SecretMasking, EveryPieceOfASecretInAStackBufferIsMaskedAndOrdinaryDataBesideItKept)
{
    KeepTheSecrets();
    const Memory m = MemoryWithPieces();
    char onTheStack[512];
    ASSERT_LE(m.bytes.size(), sizeof onTheStack);
    std::memcpy(onTheStack, m.bytes.data(), m.bytes.size());
    platform::MaskSecrets(onTheStack, m.bytes.size());
    EXPECT_EQ(std::string(onTheStack, m.bytes.size()), m.masked);
}

// Memory written in parts through a buffer of a few sizes, the bytes a part keeps back leading the
// next part (as a dump is written): masked as the whole memory is, a piece cut between parts too.
TEST(SecretMasking, MemoryWrittenInPartsIsMaskedAsTheWholeIs)
{
    KeepTheSecrets();
    const Memory m = MemoryWithPieces();
    for (const size_t bufferSize : {size_t{8}, size_t{9}, size_t{13}, size_t{16}, size_t{64}, size_t{1000}}) {
        SCOPED_TRACE(bufferSize);
        platform::SecretMasker masker;
        std::string buffer, out;
        for (size_t i = 0; i < m.bytes.size(); ++i) {
            buffer += m.bytes[i];
            if (buffer.size() < bufferSize) continue;
            const size_t settled = masker.Mask(buffer.data(), buffer.size(), false);
            ASSERT_LE(settled, buffer.size());
            out += buffer.substr(0, settled);
            buffer.erase(0, settled);
        }
        const size_t settled = masker.Mask(buffer.data(), buffer.size(), true);
        EXPECT_EQ(settled, buffer.size());
        out += buffer;
        EXPECT_EQ(out, m.masked);
    }
}

// A register that holds a piece is masked whole, one that holds ordinary data is kept; a piece that
// runs on from one register into the next masks both.
TEST(SecretMasking, ARegisterHoldingAPieceOfASecretIsMaskedWholeAndTheOthersKept)
{
    KeepTheSecrets();
    const std::string& s = kSecret;
    CONTEXT c{};
    auto put = [](void* reg, const std::string& bytes) { std::memcpy(reg, bytes.data(), bytes.size()); };
    put(&c.Rax, s.substr(0, 8));                        // its head
    put(&c.Rbx, "ordinary");
    put(&c.Rsi, s.substr(123, 8));                      // from its middle
    put(&c.R10, "12345678");
    put(&c.R13, "xyzab" + s.substr(500, 3));            // a piece that runs on ...
    put(&c.R14, s.substr(503, 8));                      // ... into the next register
    put(&c.R15, s.substr(s.size() - 8));                // its tail
    c.Rip = 0x5566778899aaull;
    c.Rsp = 0x7ffd12345670ull;
    char* xmm = reinterpret_cast<char*>(c.FltSave) + 32 + 8 * 16;
    put(xmm + 0 * 16, s.substr(s.size() - 10) + "plain!");        // its tail and ordinary bytes
    put(xmm + 1 * 16, "ordinary vector.");
    put(xmm + 2 * 16, "thirteen byte" + s.substr(300, 3));         // a piece that runs on
    put(xmm + 3 * 16, s.substr(303, 16));                          // into the next register
    put(xmm + 5 * 16, s.substr(410, 16));
    put(&c.VectorRegister[4], s.substr(77, 16));
    put(&c.VectorRegister[5], "another vector..");

    CONTEXT expected = c;
    for (void* reg : {static_cast<void*>(&expected.Rax), static_cast<void*>(&expected.Rsi),
                      static_cast<void*>(&expected.R13), static_cast<void*>(&expected.R14),
                      static_cast<void*>(&expected.R15)})
        std::memset(reg, '*', 8);
    char* expectedXmm = reinterpret_cast<char*>(expected.FltSave) + 32 + 8 * 16;
    for (int i : {0, 2, 3, 5}) std::memset(expectedXmm + i * 16, '*', 16);
    std::memset(&expected.VectorRegister[4], '*', 16);

    platform::MaskSecretsInContext(c);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&c), sizeof c),
              std::string(reinterpret_cast<const char*>(&expected), sizeof expected));
    EXPECT_EQ(c.Rip, 0x5566778899aaull);
    EXPECT_EQ(c.Rsp, 0x7ffd12345670ull);
}

}  // namespace
