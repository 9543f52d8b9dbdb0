// The cipher utility against OpenSSL's own command-line tool on the same keys and data (every mode,
// three-key, two-key and single DES, files of 0, 1, 8 and 100,000 bytes), and its refusals.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/des.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "service/TripleDes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr const char* kOpenSsl = "/usr/bin/openssl";

std::string Hex(const std::string& bytes)
{
    std::string out(bytes.size() * 2 + 1, '\0');
    EXPECT_TRUE(BytesToHexText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out.data(), out.size()));
    out.resize(bytes.size() * 2);
    return out;
}

// Bytes of every value, the same on every run.
std::string Data(size_t n, uint32_t seed)
{
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 23);
    }
    return s;
}

// The key text as the library lays it over spaces.
std::string PaddedKey(const std::string& text, size_t n)
{
    std::string k(n, ' ');
    k.replace(0, std::min(text.size(), n), text.substr(0, n));
    return k;
}

// Runs `openssl enc` over a file; false when the tool refused.
bool OpenSsl(const ScratchFolder& dir, const std::string& cipher, bool decrypt, const std::string& key,
             const std::string& iv, bool pad, const std::string& in, std::string& out)
{
    const std::string inPath = dir.Write("openssl.in", in);
    const std::string outPath = dir / "openssl.out";
    ::unlink(outPath.c_str());
    std::vector<std::string> args = {"enc", decrypt ? "-d" : "-e", "-provider", "legacy", "-provider", "default",
                                     "-" + cipher, "-K", Hex(key), "-in", inPath, "-out", outPath};
    if (!iv.empty()) args.insert(args.end(), {"-iv", Hex(iv)});
    if (!pad) args.push_back("-nopad");
    ChildResult r = RunChild(kOpenSsl, args, {}, {}, 30000);
    out = dir.Read("openssl.out");
    return r.exitCode == 0;
}

struct ModeCase {
    int32_t mode;
    int32_t padding;
    const char* triple;  // the tool's names of the same cipher
    const char* twoKey;
    const char* single;  // null where single DES has no such mode here
};

const ModeCase kModes[] = {
    {TDES_MODE_ECB, TDES_PAD_PKCS5, "des-ede3", "des-ede", "des-ecb"},
    {TDES_MODE_ECB, TDES_PAD_NONE, "des-ede3", "des-ede", "des-ecb"},
    {TDES_MODE_CBC, TDES_PAD_PKCS5, "des-ede3-cbc", "des-ede-cbc", "des-cbc"},
    {TDES_MODE_CBC, TDES_PAD_NONE, "des-ede3-cbc", "des-ede-cbc", "des-cbc"},
    {TDES_MODE_OFB, TDES_PAD_NONE, "des-ede3-ofb", "des-ede-ofb", nullptr},
    {TDES_MODE_CFB, TDES_PAD_NONE, "des-ede3-cfb", "des-ede-cfb", nullptr},
};

const size_t kSizes[] = {0, 1, 8, 100000};

bool Pads(const ModeCase& m) { return m.padding == TDES_PAD_PKCS5; }
// Without padding, ECB and CBC take whole blocks only.
bool Fits(const ModeCase& m, size_t size)
{
    return Pads(m) || m.mode == TDES_MODE_OFB || m.mode == TDES_MODE_CFB || size % 8 == 0;
}

// Drives a context over the data in uneven pieces, as a stream would come.
template <class Ctx, class Init, class UpdateFn, class FinalFn>
int Stream(Ctx& ctx, Init init, UpdateFn update, FinalFn final, const std::string& in, std::string& out)
{
    init(&ctx);
    out.clear();
    std::vector<uint8_t> buf(in.size() + 16);
    size_t pos = 0;
    for (size_t piece = 1; pos < in.size(); piece = piece * 3 % 1031 + 1) {
        const size_t n = std::min(piece, in.size() - pos);
        size_t got = 0;
        if (int rc = update(&ctx, reinterpret_cast<const uint8_t*>(in.data()) + pos, n, buf.data(), &got)) return rc;
        out.append(reinterpret_cast<char*>(buf.data()), got);
        pos += n;
    }
    size_t got = 0;
    if (int rc = final(&ctx, buf.data(), &got)) return rc;
    out.append(reinterpret_cast<char*>(buf.data()), got);
    return TDES_OK;
}

TEST(TripleDes, FilesAgreeWithTheOpenSslToolInEveryMode)
{
    ASSERT_EQ(::access(kOpenSsl, X_OK), 0) << "the openssl tool is missing (scripts/setup installs it)";
    ScratchFolder dir;
    const std::string keyText = "lumo-file-key:7Hq2pZ";  // shorter than 24: filled with spaces
    const std::string key = PaddedKey(keyText, kTripleDesKeyText);
    for (const ModeCase& m : kModes) {
        for (size_t size : kSizes) {
            SCOPED_TRACE(std::string(m.triple) + (Pads(m) ? " pkcs5 " : " nopad ") + std::to_string(size));
            const std::string plain = Data(size, static_cast<uint32_t>(size + m.mode));
            const std::string in = dir.Write("plain", plain);
            const std::string enc = dir / "enc", dec = dir / "dec";
            ::unlink(enc.c_str());  // the last round's, which a failure would leave as it is
            const int rc = TripleDesCryptFile(0, m.mode, m.padding, keyText.c_str(), in.c_str(), enc.c_str());
            std::string expected;
            const bool toolOk = OpenSsl(dir, m.triple, false, key, m.mode == TDES_MODE_ECB ? "" : key.substr(0, 8),
                                        Pads(m), plain, expected);
            if (!Fits(m, size)) {
                EXPECT_EQ(rc, TDES_ERR_PARTIAL_BLOCK);
                EXPECT_FALSE(toolOk);
                EXPECT_NE(::access(enc.c_str(), F_OK), 0) << "a half-made file was left behind";
                continue;
            }
            ASSERT_EQ(rc, TDES_OK);
            ASSERT_TRUE(toolOk);
            ASSERT_EQ(dir.Read("enc"), expected);
            // And the tool's ciphertext decrypts back here.
            dir.Write("theirs", expected);
            EXPECT_EQ(TripleDesCryptFile(1, m.mode, m.padding, keyText.c_str(), (dir / "theirs").c_str(), dec.c_str()),
                      TDES_OK);
            EXPECT_EQ(dir.Read("dec"), plain);
        }
    }
}

// One context kind's operations, to drive either kind the same way.
template <class Ctx>
struct ContextOps {
    int (*setContext)(int32_t, int32_t, const uint8_t*, Ctx*);
    int (*setKey)(const uint8_t*, size_t, Ctx*);
    int (*encryptInit)(Ctx*);
    int (*encryptUpdate)(Ctx*, const uint8_t*, size_t, uint8_t*, size_t*);
    int (*encryptFinal)(Ctx*, uint8_t*, size_t*);
    int (*decryptInit)(Ctx*);
    int (*decryptUpdate)(Ctx*, const uint8_t*, size_t, uint8_t*, size_t*);
    int (*decryptFinal)(Ctx*, uint8_t*, size_t*);
};

const ContextOps<TripleDesContext> kTripleOps = {TripleDesSetContext,   TripleDesSetKey,      TripleDesEncryptInit,
                                                 TripleDesEncryptUpdate, TripleDesEncryptFinal, TripleDesDecryptInit,
                                                 TripleDesDecryptUpdate, TripleDesDecryptFinal};
const ContextOps<SingleDesContext> kSingleOps = {SingleDesSetContext,   SingleDesSetKey,      SingleDesEncryptInit,
                                                 SingleDesEncryptUpdate, SingleDesEncryptFinal, SingleDesDecryptInit,
                                                 SingleDesDecryptUpdate, SingleDesDecryptFinal};

// Streams the data through a context of the kind and compares with the tool's cipher, both ways.
template <class Ctx>
void ExpectSameAsTheTool(const ScratchFolder& dir, const ContextOps<Ctx>& ops, const char* cipher, const ModeCase& m,
                         const std::string& key, const std::string& iv, const std::string& plain)
{
    Ctx ctx;
    ops.setContext(m.mode, m.padding, reinterpret_cast<const uint8_t*>(iv.data()), &ctx);
    ASSERT_EQ(ops.setKey(reinterpret_cast<const uint8_t*>(key.data()), key.size(), &ctx), TDES_OK);
    std::string ours, theirs, back;
    ASSERT_EQ(Stream(ctx, ops.encryptInit, ops.encryptUpdate, ops.encryptFinal, plain, ours), TDES_OK);
    ASSERT_TRUE(OpenSsl(dir, cipher, false, key, m.mode == TDES_MODE_ECB ? "" : iv, Pads(m), plain, theirs));
    EXPECT_EQ(Hex(ours), Hex(theirs));
    ASSERT_EQ(Stream(ctx, ops.decryptInit, ops.decryptUpdate, ops.decryptFinal, theirs, back), TDES_OK);
    EXPECT_EQ(back, plain);
}

TEST(TripleDes, StreamingContextsAgreeWithTheOpenSslToolForTwoKeysAndOneKey)
{
    ASSERT_EQ(::access(kOpenSsl, X_OK), 0) << "the openssl tool is missing (scripts/setup installs it)";
    ScratchFolder dir;
    const std::string twoKey = Data(16, 99), oneKey = Data(8, 7), iv = Data(8, 3);
    for (const ModeCase& m : kModes) {
        for (size_t size : kSizes) {
            if (!Fits(m, size)) continue;
            SCOPED_TRACE(std::string(m.twoKey) + (Pads(m) ? " pkcs5 " : " nopad ") + std::to_string(size));
            const std::string plain = Data(size, static_cast<uint32_t>(size * 7 + m.mode));
            ExpectSameAsTheTool(dir, kTripleOps, m.twoKey, m, twoKey, iv, plain);
            if (m.single) ExpectSameAsTheTool(dir, kSingleOps, m.single, m, oneKey, iv, plain);
        }
    }
}

TEST(TripleDes, TextsAgreeWithTheOpenSslToolAndComeBack)
{
    ASSERT_EQ(::access(kOpenSsl, X_OK), 0) << "the openssl tool is missing (scripts/setup installs it)";
    ScratchFolder dir;
    const std::string texts[] = {"", "a", "12345678", "\xB7\xE7\xB8\xF0 five in a row, \xBF\xC0\xB8\xF1"};
    const std::string keys[] = {"short", "exactly-twenty-four-byte", "a key text longer than twenty-four bytes"};
    for (const ModeCase& m : kModes) {
        for (const std::string& keyText : keys) {
            for (const std::string& text : texts) {
                for (bool single : {false, true}) {
                    if (single && !m.single) continue;
                    if (!Fits(m, text.size())) continue;
                    SCOPED_TRACE((single ? std::string(m.single) : std::string(m.triple)) + " key '" + keyText +
                                 "' text of " + std::to_string(text.size()));
                    const std::string key = PaddedKey(keyText, single ? kSingleDesKeyText : kTripleDesKeyText);
                    std::string theirs;
                    ASSERT_TRUE(OpenSsl(dir, single ? m.single : m.triple, false, key,
                                        m.mode == TDES_MODE_ECB ? "" : key.substr(0, 8), Pads(m), text, theirs));
                    char hex[256], back[128];
                    auto crypt = single ? SingleDesCryptText : TripleDesCryptText;
                    ASSERT_EQ(crypt(0, m.mode, m.padding, keyText.c_str(), text.c_str(), hex, sizeof hex), TDES_OK);
                    EXPECT_EQ(hex, Hex(theirs));
                    ASSERT_EQ(crypt(1, m.mode, m.padding, keyText.c_str(), hex, back, sizeof back), TDES_OK);
                    EXPECT_EQ(back, text);
                }
            }
        }
    }
}

TEST(TripleDes, TextShapesFollowTheModeAndThePadding)
{
    char out[128];
    // Padding adds a whole block to a text of whole blocks; without padding nothing is added.
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", "", out, sizeof out), TDES_OK);
    EXPECT_EQ(std::strlen(out), 16u);
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_ECB, TDES_PAD_NONE, "k", "", out, sizeof out), TDES_OK);
    EXPECT_STREQ(out, "");
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_ECB, TDES_PAD_PKCS5, "k", "8 bytes!", out, sizeof out), TDES_OK);
    ASSERT_EQ(std::strlen(out), 32u);
    // The second block is padding alone: the same as the empty text's one block in ECB.
    char empty[64];
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_ECB, TDES_PAD_PKCS5, "k", "", empty, sizeof empty), TDES_OK);
    EXPECT_EQ(std::string(out + 16), empty);
    // The stream modes never pad.
    for (int32_t mode : {TDES_MODE_OFB, TDES_MODE_CFB}) {
        ASSERT_EQ(TripleDesCryptText(0, mode, TDES_PAD_PKCS5, "k", "seven b", out, sizeof out), TDES_OK);
        EXPECT_EQ(std::strlen(out), 14u);
    }
    // A key text of at most 8 bytes leaves K2 = K3 = spaces, so the three steps are one DES under K1.
    char triple[64], single[64];
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "12345678", "same", triple, sizeof triple), TDES_OK);
    ASSERT_EQ(SingleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "12345678", "same", single, sizeof single), TDES_OK);
    EXPECT_STREQ(triple, single);
    // Only the first 24 bytes of a key text count.
    char a[64], b[64];
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "0123456789abcdefghijklmnXYZ", "t", a, sizeof a), 0);
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "0123456789abcdefghijklmn", "t", b, sizeof b), 0);
    EXPECT_STREQ(a, b);
    // A decrypted text ends at its first zero byte.
    const std::string withZero("ab\0cd", 5);
    TripleDesContext ctx;
    uint8_t key[24];
    std::memset(key, ' ', sizeof key);
    std::memcpy(key, "k", 1);
    TripleDesSetContext(TDES_MODE_CBC, TDES_PAD_PKCS5, key, &ctx);
    ASSERT_EQ(TripleDesSetKey(key, 24, &ctx), TDES_OK);
    std::string cipher;
    ASSERT_EQ(Stream(ctx, TripleDesEncryptInit, TripleDesEncryptUpdate, TripleDesEncryptFinal, withZero, cipher), 0);
    ASSERT_EQ(TripleDesCryptText(1, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", Hex(cipher).c_str(), out, sizeof out), 0);
    EXPECT_STREQ(out, "ab");
    // The buffer size the identity line gives the text operation holds its result.
    const char* line = "caller,192.0.2.2,02:FC:00:00:00:01,4A3B-12CD";
    std::vector<char> sized(CipherTextBufferSize(line));
    EXPECT_EQ(TripleDesCbcText("caller", line, sized.data(), sized.size(), 1), 1);
    EXPECT_EQ(CipherTextBufferSize(nullptr), 0u);
    EXPECT_EQ(TripleDesCbcText(nullptr, line, sized.data(), sized.size(), 1), 0);
}

TEST(TripleDes, HexadecimalPairsReadTheSameWithEverySeparator)
{
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"0a1b2c", true, "\x0a\x1b\x2c"},
        {"0a+1b+2c", true, "\x0a\x1b\x2c"},
        {"0a 1b 2c", true, "\x0a\x1b\x2c"},
        {"0a%2B1b%2B2c", true, "\x0a\x1b\x2c"},
        {"0A1B2C", true, "\x0a\x1b\x2c"},
        {"0a1b2", true, "\x0a\x1b"},  // a last single digit is ignored
        {"", true, ""},
        {"0g", false, ""},
        {"zz00", false, ""},
        {"0a-1b", false, ""},
        {"0a+1b2c", false, ""},  // a pair where a separator belongs
        {" 0a", false, ""},
    };
    for (const Case& c : cases) {
        uint8_t out[16];
        size_t n = 99;
        EXPECT_EQ(HexTextToBytes(c.text, out, &n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.bytes) << c.text;
        }
    }
    // A small output holds the leading pairs only, and says so.
    char small[6];
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_FALSE(BytesToHexText(bytes, 3, small, sizeof small));
    EXPECT_STREQ(small, "0102");
    EXPECT_TRUE(BytesToHexText(bytes, 2, small, 5));
}

TEST(TripleDes, BadInputIsRefusedWithItsCode)
{
    char out[128];
    char hex[64];
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "right key", "secret text", hex, sizeof hex), 0);
    // Not hexadecimal.
    std::string bad = hex;
    bad[5] = 'q';
    std::strcpy(out, "untouched");
    EXPECT_EQ(TripleDesCryptText(1, TDES_MODE_CBC, TDES_PAD_PKCS5, "right key", bad.c_str(), out, sizeof out),
              TDES_ERR_BAD_HEX);
    EXPECT_STREQ(out, "untouched");
    // Not whole blocks.
    EXPECT_EQ(TripleDesCryptText(1, TDES_MODE_CBC, TDES_PAD_PKCS5, "right key", std::string(hex, 30).c_str(), out,
                                 sizeof out),
              TDES_ERR_CIPHER_LENGTH);
    // Wrong padding: blocks whose last bytes are no PKCS#5 padding, made without padding.
    for (const char* block : {"1234567\x09", "123456\x03\x02", "12345678"}) {
        ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_ECB, TDES_PAD_NONE, "right key", block, hex, sizeof hex), 0);
        EXPECT_EQ(TripleDesCryptText(1, TDES_MODE_ECB, TDES_PAD_PKCS5, "right key", hex, out, sizeof out),
                  TDES_ERR_BAD_PADDING)
            << block;
    }
    // Without padding, encryption takes whole blocks only.
    EXPECT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_NONE, "k", "odd", out, sizeof out), TDES_ERR_PARTIAL_BLOCK);
    // Modes and paddings outside the tables; single DES has no stream modes.
    EXPECT_EQ(TripleDesCryptText(0, 5, TDES_PAD_PKCS5, "k", "t", out, sizeof out), TDES_ERR_ARGUMENT);
    EXPECT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, 3, "k", "t", out, sizeof out), TDES_ERR_ARGUMENT);
    EXPECT_EQ(SingleDesCryptText(0, TDES_MODE_OFB, TDES_PAD_NONE, "k", "t", out, sizeof out), TDES_ERR_ARGUMENT);
    // An output too small: no cut ciphertext, and a decryption leaves the output alone.
    char tiny[10];
    EXPECT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", "t", tiny, sizeof tiny), TDES_ERR_ARGUMENT);
    EXPECT_STREQ(tiny, "");
    ASSERT_EQ(TripleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", "a longer text", hex, sizeof hex), 0);
    std::strcpy(tiny, "kept");
    EXPECT_EQ(TripleDesCryptText(1, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", hex, tiny, sizeof tiny), TDES_ERR_ARGUMENT);
    EXPECT_STREQ(tiny, "kept");
}

// The four weak keys of DES are those under which encrypting twice gives the block back; each is
// refused, whatever its parity bits.
TEST(TripleDes, TheKeysUnderWhichTheCipherIsItsOwnInverseAreRefused)
{
    const uint8_t weak[][8] = {{0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},
                               {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
                               {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0E},
                               {0xE0, 0xE0, 0xE0, 0xE0, 0xF1, 0xF1, 0xF1, 0xF1}};
    const auto selfInverse = [](const uint8_t* key) {
        DES_cblock k, block = {0x4B, 0x65, 0x6C, 0x76, 0x61, 0x6E, 0x65, 0x21}, once, twice;
        std::memcpy(k, key, 8);
        DES_key_schedule schedule;
        DES_set_key_unchecked(&k, &schedule);
        DES_ecb_encrypt(&block, &once, &schedule, DES_ENCRYPT);
        DES_ecb_encrypt(&once, &twice, &schedule, DES_ENCRYPT);
        return std::memcmp(twice, block, 8) == 0 && std::memcmp(once, block, 8) != 0;
    };
    SingleDesContext s;
    for (const auto& w : weak) {
        for (uint8_t parity : {0x00, 0x01}) {
            uint8_t key[8];
            for (size_t i = 0; i < 8; ++i) key[i] = static_cast<uint8_t>(w[i] ^ parity);
            ASSERT_TRUE(selfInverse(key)) << Hex(std::string(reinterpret_cast<const char*>(key), 8));
            EXPECT_EQ(SingleDesSetKey(key, 8, &s), TDES_ERR_WEAK_KEY) << Hex(std::string(reinterpret_cast<const char*>(key), 8));
        }
    }
    // A key next to them is none.
    const uint8_t plain[8] = {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0C};
    EXPECT_FALSE(selfInverse(plain));
    EXPECT_EQ(SingleDesSetKey(plain, 8, &s), TDES_OK);
}

TEST(TripleDes, KeysAreCheckedBeforeUse)
{
    TripleDesContext t;
    SingleDesContext s;
    uint8_t key[24];
    std::memset(key, 0x5A, sizeof key);
    for (size_t n : {0, 8, 15, 17, 23, 25})
        EXPECT_EQ(TripleDesSetKey(key, n, &t), TDES_ERR_KEY_LENGTH) << n;
    EXPECT_EQ(SingleDesSetKey(key, 16, &s), TDES_ERR_KEY_LENGTH);
    EXPECT_EQ(TripleDesSetKey(key, 16, &t), TDES_OK);
    // A weak key in any of the three places, also when it differs only in the parity bits DES ignores.
    const uint8_t weak[][8] = {{1, 1, 1, 1, 1, 1, 1, 1},
                               {0, 0, 0, 0, 0, 0, 0, 0},
                               {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0E},
                               {0x1E, 0x1E, 0x1E, 0x1E, 0x0F, 0x0F, 0x0F, 0x0F},
                               {0xE0, 0xE0, 0xE0, 0xE0, 0xF1, 0xF1, 0xF1, 0xF1},
                               {0xE1, 0xE1, 0xE1, 0xE1, 0xF0, 0xF0, 0xF0, 0xF0},
                               {0x1F, 0xE0, 0x1F, 0xE0, 0x0E, 0xF1, 0x0E, 0xF1},
                               {0xFF, 0xE1, 0xFF, 0xE1, 0xFF, 0xF0, 0xFF, 0xF0},
                               // Refused as they always were, though the cipher is not weak under them.
                               {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F},
                               {0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0}};
    for (const auto& w : weak) {
        for (size_t at : {0, 8, 16}) {
            std::memset(key, 0x5A, sizeof key);
            std::memcpy(key + at, w, 8);
            EXPECT_EQ(TripleDesSetKey(key, 24, &t), TDES_ERR_WEAK_KEY) << at;
        }
        EXPECT_EQ(SingleDesSetKey(w, 8, &s), TDES_ERR_WEAK_KEY);
    }
    char out[64];
    EXPECT_EQ(SingleDesCryptText(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "\x01\x01\x01\x01\x01\x01\x01\x01", "t", out,
                                 sizeof out),
              TDES_ERR_WEAK_KEY);
    // An update may not write over its own input.
    std::memset(key, 0x5A, sizeof key);
    TripleDesSetContext(TDES_MODE_CBC, TDES_PAD_PKCS5, nullptr, &t);
    ASSERT_EQ(TripleDesSetKey(key, 24, &t), TDES_OK);
    TripleDesEncryptInit(&t);
    uint8_t buf[32] = {};
    size_t n = 0;
    EXPECT_EQ(TripleDesEncryptUpdate(&t, buf, 16, buf, &n), TDES_ERR_ARGUMENT);
}

TEST(TripleDes, AFileThatCannotBeOpenedIsRefused)
{
    ScratchFolder dir;
    const std::string in = dir.Write("in", "data");
    EXPECT_EQ(TripleDesCryptFile(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", (dir / "missing").c_str(), (dir / "o").c_str()),
              TDES_ERR_FILE_OPEN);
    EXPECT_EQ(TripleDesCryptFile(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", in.c_str(), (dir / "no/such/o").c_str()),
              TDES_ERR_FILE_OPEN);
    // A folder is no file to open, at either end, and leaves nothing behind.
    const std::string folder = dir.MakeFolder("folder");
    EXPECT_EQ(TripleDesCryptFile(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", in.c_str(), folder.c_str()), TDES_ERR_FILE_OPEN);
    EXPECT_EQ(TripleDesCryptFile(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", folder.c_str(), (dir / "o").c_str()), TDES_ERR_FILE_OPEN);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(std::filesystem::exists(dir / "o"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
    // A ciphertext that fails its padding leaves no half-made plaintext behind.
    dir.Write("junk", std::string(16, 'x'));
    EXPECT_EQ(TripleDesCryptFile(1, TDES_MODE_CBC, TDES_PAD_PKCS5, "k", (dir / "junk").c_str(), (dir / "p").c_str()),
              TDES_ERR_BAD_PADDING);
    EXPECT_NE(::access((dir / "p").c_str(), F_OK), 0);
}

// A file may be encrypted or decrypted in its own place; a file it rewrites keeps its mode, a new
// output is this user's alone whatever the creation mask, and a link at its name is replaced by a
// new file rather than written through (nor does the new file take the mode of what it points to).
TEST(TripleDes, OneFileForBothWaysARewrittenFileKeepsItsModeANewOneIsTheUsersAlone)
{
    ScratchFolder dir;
    const std::string plain = Data(3000, 7);
    const std::string file = dir.Write("file", plain);
    const auto modeOf = [&](const char* name) {
        return static_cast<unsigned>(std::filesystem::status(dir / name).permissions());
    };
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    ASSERT_EQ(TripleDesCryptFile(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "key", file.c_str(), (dir / "apart").c_str()),
              TDES_OK);
    ASSERT_EQ(TripleDesCryptFile(0, TDES_MODE_CBC, TDES_PAD_PKCS5, "key", file.c_str(), file.c_str()), TDES_OK);
    EXPECT_TRUE(dir.Read("file") == dir.Read("apart")) << "the file holds " << dir.Read("file").size() << " bytes";
    ASSERT_EQ(TripleDesCryptFile(1, TDES_MODE_CBC, TDES_PAD_PKCS5, "key", file.c_str(), file.c_str()), TDES_OK);
    EXPECT_TRUE(dir.Read("file") == plain);
    EXPECT_EQ(modeOf("file"), 0640u) << "rewritten in its place";

    const std::string victim = dir.Write("victim", "another file");
    std::filesystem::permissions(victim, std::filesystem::perms(0644));
    std::filesystem::create_symlink(victim, dir / "link");
    // A file this user may not write is refused as opening it for writing would refuse it, and
    // stays as it was.
    struct Case {
        const char* name;
        unsigned before;  // the mode of the file at the name; 0: none there
        unsigned after;
        int rc;
    } cases[] = {{"new", 0, 0600, TDES_OK},
                 {"old", 0644, 0644, TDES_OK},
                 {"owner_only", 0600, 0600, TDES_OK},
                 {"narrow", 0400, 0400, TDES_ERR_FILE_OPEN},
                 {"read_only", 0444, 0444, TDES_ERR_FILE_OPEN},
                 {"link", 0, 0600, TDES_OK}};
    const mode_t mask = ::umask(0);
    for (const Case& c : cases) {
        if (c.before) std::filesystem::permissions(dir.Write(c.name, "a file that was there"), std::filesystem::perms(c.before));
        EXPECT_EQ(TripleDesCryptFile(1, TDES_MODE_CBC, TDES_PAD_PKCS5, "key", (dir / "apart").c_str(), (dir / c.name).c_str()),
                  c.rc)
            << c.name;
        EXPECT_TRUE(dir.Read(c.name) == (c.rc == TDES_OK ? plain : "a file that was there")) << c.name;
        EXPECT_FALSE(std::filesystem::is_symlink(dir / c.name)) << c.name;
        EXPECT_EQ(modeOf(c.name), c.after) << c.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
              9) << "a refused output left a file beside it";
    ::umask(mask);
    EXPECT_EQ(modeOf("victim"), 0644u);
    EXPECT_EQ(dir.Read("victim"), "another file");
    // A failure leaves what was at the output's name as it was.
    dir.Write("junk", std::string(16, 'x'));
    EXPECT_EQ(TripleDesCryptFile(1, TDES_MODE_CBC, TDES_PAD_PKCS5, "key", (dir / "junk").c_str(), (dir / "old").c_str()),
              TDES_ERR_BAD_PADDING);
    EXPECT_TRUE(dir.Read("old") == plain);
}

}  // namespace
