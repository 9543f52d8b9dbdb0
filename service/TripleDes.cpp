// The DES key schedule and the single-block transform are libcrypto's (its low-level DES interface,
// kept by OpenSSL 3 as deprecated); the modes, the padding and the streaming above them are ours.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "service/TripleDes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/system/Files.h"

namespace {

// The keys refused as weak or semi-weak, first byte first: the four weak keys of DES (under each
// the cipher is its own inverse), the twelve semi-weak ones, and two more that the library has
// always refused (1F1F1F1F1F1F1F1F and E0E0E0E0E0E0E0E0), which callers may count on.
constexpr uint8_t kWeakKeys[18][8] = {
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0E}, {0xE0, 0xE0, 0xE0, 0xE0, 0xF1, 0xF1, 0xF1, 0xF1},
    {0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE}, {0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01},
    {0x1F, 0xE0, 0x1F, 0xE0, 0x0E, 0xF1, 0x0E, 0xF1}, {0xE0, 0x1F, 0xE0, 0x1F, 0xF1, 0x0E, 0xF1, 0x0E},
    {0x01, 0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1}, {0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1, 0x01},
    {0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E, 0xFE}, {0xFE, 0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E},
    {0x01, 0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E}, {0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E, 0x01},
    {0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1, 0xFE}, {0xFE, 0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}, {0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0},
};

// DES ignores the lowest bit of every key byte, so a key is weak when it equals a weak key in the
// other seven bits of each byte (0000000000000000 is the same key as 0101010101010101).
bool IsWeakKey(const uint8_t* key)
{
    for (const auto& weak : kWeakKeys) {
        bool same = true;
        for (size_t i = 0; i < 8 && same; ++i) same = ((key[i] ^ weak[i]) & 0xFE) == 0;
        if (same) return true;
    }
    return false;
}

int ScheduleKey(const uint8_t* key, DES_key_schedule* schedule)
{
    if (IsWeakKey(key)) return TDES_ERR_WEAK_KEY;
    DES_cblock block;
    std::memcpy(block, key, 8);
    // The unchecked call also takes key bytes without odd parity, which a key made from text need
    // not have; the refused keys have been sorted out above.
    DES_set_key_unchecked(&block, schedule);
    return TDES_OK;
}

// Runs one 8-byte block in place through local copies. The cast is needed because libcrypto takes
// the schedule as non-const, though it only reads it.
void Des(const DES_key_schedule& k, uint8_t* block, int direction)
{
    DES_cblock in, out;
    std::memcpy(in, block, 8);
    DES_ecb_encrypt(&in, &out, const_cast<DES_key_schedule*>(&k), direction);
    std::memcpy(block, out, 8);
}

// The block transforms the stream engine drives.
struct TripleCipher {
    const TripleDesContext* c;
    // The highest mode number ModeKnown lets through for this cipher, so the order of the mode
    // constants matters.
    static constexpr int32_t kLastMode = TDES_MODE_CFB;
    void Encrypt(uint8_t* b) const { TripleDesEncryptBlock(c, b); }
    void Decrypt(uint8_t* b) const { TripleDesDecryptBlock(c, b); }
};

struct SingleCipher {
    const SingleDesContext* c;
    static constexpr int32_t kLastMode = TDES_MODE_CBC;
    void Encrypt(uint8_t* b) const { SingleDesEncryptBlock(c, b); }
    void Decrypt(uint8_t* b) const { SingleDesDecryptBlock(c, b); }
};

// SetStream stores the mode unchecked; Update and the final steps ask here before they touch data.
template <class Cipher>
bool ModeKnown(const DesStreamState& s)
{
    return s.mode >= TDES_MODE_ECB && s.mode <= Cipher::kLastMode;
}

inline void Xor(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) dst[i] = a[i] ^ b[i];
}

// One block through the mode, from in to out (8 bytes each; they may be one buffer).
template <class Cipher>
void EncryptOne(const Cipher& cipher, DesStreamState& s, const uint8_t* in, uint8_t* out)
{
    uint8_t b[8];
    switch (s.mode) {
    case TDES_MODE_ECB:
        std::memcpy(b, in, 8);
        cipher.Encrypt(b);
        break;
    case TDES_MODE_CBC:
        // CBC mixes the plain block with the previous cipher block, or with the iv for the first
        // one, and keeps the new cipher block for the next.
        Xor(b, in, s.feedback, 8);
        cipher.Encrypt(b);
        std::memcpy(s.feedback, b, 8);
        break;
    case TDES_MODE_OFB:
        // OFB encrypts the feedback over and over; the data never enters it, so encryption and
        // decryption make the same keystream.
        cipher.Encrypt(s.feedback);
        Xor(b, in, s.feedback, 8);
        break;
    default:  // CFB
        cipher.Encrypt(s.feedback);
        // In CFB the keystream XORed with the input is the cipher block and the next feedback at
        // once.
        Xor(s.feedback, s.feedback, in, 8);
        std::memcpy(b, s.feedback, 8);
        break;
    }
    std::memcpy(out, b, 8);
}

// The inverse of EncryptOne, leaving the same feedback behind after each block so that the two
// stay in step. The cipher block is copied to c first, because out may be in, and CBC and CFB need
// it as the next feedback.
template <class Cipher>
void DecryptOne(const Cipher& cipher, DesStreamState& s, const uint8_t* in, uint8_t* out)
{
    uint8_t b[8], c[8];
    std::memcpy(c, in, 8);
    switch (s.mode) {
    case TDES_MODE_ECB:
        std::memcpy(b, c, 8);
        cipher.Decrypt(b);
        break;
    case TDES_MODE_CBC:
        std::memcpy(b, c, 8);
        cipher.Decrypt(b);
        Xor(b, b, s.feedback, 8);
        std::memcpy(s.feedback, c, 8);
        break;
    case TDES_MODE_OFB:
        cipher.Encrypt(s.feedback);
        Xor(b, c, s.feedback, 8);
        break;
    default:  // CFB
        // As in OFB, the cipher runs forwards here too: decryption has to repeat the keystream of
        // encryption, not undo it.
        cipher.Encrypt(s.feedback);
        Xor(b, c, s.feedback, 8);
        std::memcpy(s.feedback, c, 8);
        break;
    }
    std::memcpy(out, b, 8);
}

// Starts a message: drops bytes still pending and reloads the feedback from the iv, which the
// updates leave alone. Without a new Init, a second message would go on from the feedback the
// first one left. ECB uses no feedback.
int InitStream(DesStreamState& s)
{
    s.pendingCount = 0;
    if (s.mode != TDES_MODE_ECB) std::memcpy(s.feedback, s.iv, 8);
    return TDES_OK;
}

// Encryption processes every whole block; decryption keeps the last 1 to 8 bytes back for the final
// step, which removes the padding.
template <class Cipher>
int Update(const Cipher& cipher, DesStreamState& s, const uint8_t* in, size_t length, uint8_t* out,
           size_t* outLength, bool decrypt)
{
    if (!outLength) return TDES_ERR_ARGUMENT;
    *outLength = 0;
    if (!ModeKnown<Cipher>(s)) return TDES_ERR_ARGUMENT;
    if (length > 0 && !in) return TDES_ERR_ARGUMENT;
    const size_t total = s.pendingCount + length;
    // Too little for a block that may go out: the bytes only join the pending ones, and out may be
    // null. Decryption also waits at exactly 8, since that block may be the last and carry the
    // padding.
    if (total < 8 || (decrypt && total <= 8)) {
        if (length) std::memcpy(s.pending + s.pendingCount, in, length);
        s.pendingCount = static_cast<uint32_t>(total);
        return TDES_OK;
    }
    // Working in place is refused because output can run ahead of input: with 3 bytes pending, the
    // first block reads 5 input bytes and writes 8, which would overwrite 3 unread ones.
    if (!out || out == in) return TDES_ERR_ARGUMENT;
    // For a total of 16, encryption does 2 blocks and keeps nothing, while decryption does 1 and
    // keeps 8; for 17 both do 2 and keep 1.
    const size_t blocks = decrypt ? (total - 1) / 8 : total / 8;
    size_t used = 0, written = 0;
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t block[8];
        // The pending bytes, completed from the input, then whole blocks of the input.
        const size_t fromPending = b == 0 ? s.pendingCount : 0;
        std::memcpy(block, s.pending, fromPending);
        std::memcpy(block + fromPending, in + used, 8 - fromPending);
        // With 3 pending and 20 new bytes, the first block takes 5 from the input and the second
        // 8, so used ends at 13 and the last 7 bytes are kept.
        used += 8 - fromPending;
        if (decrypt)
            DecryptOne(cipher, s, block, out + written);
        else
            EncryptOne(cipher, s, block, out + written);
        written += 8;
    }
    const size_t keep = total - blocks * 8;
    std::memcpy(s.pending, in + used, keep);
    s.pendingCount = static_cast<uint32_t>(keep);
    *outLength = written;
    return TDES_OK;
}

// Ends an encryption. ECB and CBC turn the pending 0 to 7 bytes into one padded block; OFB and CFB
// give as many bytes as are pending. out must not be null even when nothing comes out.
template <class Cipher>
int EncryptFinal(const Cipher& cipher, DesStreamState& s, uint8_t* out, size_t* outLength)
{
    if (!outLength) return TDES_ERR_ARGUMENT;
    *outLength = 0;
    if (!ModeKnown<Cipher>(s) || !out) return TDES_ERR_ARGUMENT;
    const size_t n = s.pendingCount;
    if (s.mode == TDES_MODE_OFB || s.mode == TDES_MODE_CFB) {
        // No padding: the last bytes against one more keystream block.
        cipher.Encrypt(s.feedback);
        Xor(out, s.pending, s.feedback, n);
        *outLength = n;
        s.pendingCount = 0;
        return TDES_OK;
    }
    if (s.padding == TDES_PAD_NONE) {
        if (n) return TDES_ERR_PARTIAL_BLOCK;
        return TDES_OK;
    }
    // An unknown padding is noticed only in the final steps, as SetStream stores it unchecked.
    if (s.padding != TDES_PAD_PKCS5) return TDES_ERR_ARGUMENT;
    uint8_t block[8];
    std::memcpy(block, s.pending, n);
    // Each added byte holds the number of bytes added: 5 pending bytes get three 3s, and none
    // pending gives a whole block of eight 8s, so that decryption finds padding to remove in
    // either case.
    std::memset(block + n, static_cast<int>(8 - n), 8 - n);
    EncryptOne(cipher, s, block, out);
    s.pendingCount = 0;
    *outLength = 8;
    return TDES_OK;
}

// Ends a decryption with the 1 to 8 bytes that Update kept back. Every error return leaves out
// untouched, as the plain bytes are copied there only after the padding has been checked.
template <class Cipher>
int DecryptFinal(const Cipher& cipher, DesStreamState& s, uint8_t* out, size_t* outLength)
{
    if (!outLength) return TDES_ERR_ARGUMENT;
    *outLength = 0;
    if (!ModeKnown<Cipher>(s) || !out) return TDES_ERR_ARGUMENT;
    const size_t n = s.pendingCount;
    if (s.mode == TDES_MODE_OFB || s.mode == TDES_MODE_CFB) {
        uint8_t key[8];
        std::memcpy(key, s.feedback, 8);
        cipher.Encrypt(key);
        // n can be a full 8 here, because Update holds back the last whole block in these modes as
        // well.
        Xor(out, s.pending, key, n);
        *outLength = n;
        s.pendingCount = 0;
        return TDES_OK;
    }
    // Update keeps at least one byte of whatever it is given, so none pending means an empty
    // message.
    if (n == 0) return TDES_OK;
    if (n != 8) return TDES_ERR_CIPHER_LENGTH;
    if (s.padding != TDES_PAD_NONE && s.padding != TDES_PAD_PKCS5) return TDES_ERR_ARGUMENT;
    uint8_t block[8];
    DecryptOne(cipher, s, s.pending, block);
    size_t keep = 8;
    if (s.padding == TDES_PAD_PKCS5) {
        // The last byte says how many to remove, and those must all hold that number: a final 3
        // needs three 3s and keeps 5 bytes, while eight 8s keep none.
        const uint8_t pad = block[7];
        if (pad < 1 || pad > 8) return TDES_ERR_BAD_PADDING;
        for (size_t i = 8 - pad; i < 8; ++i)
            if (block[i] != pad) return TDES_ERR_BAD_PADDING;
        keep = 8 - pad;
    }
    std::memcpy(out, block, keep);
    s.pendingCount = 0;
    *outLength = keep;
    return TDES_OK;
}

// Wipes the whole state, so nothing is pending and a null iv counts as zero bytes. The feedback is
// filled only by InitStream, so an Init has to follow before any data.
void SetStream(DesStreamState& s, int32_t mode, int32_t padding, const uint8_t* iv)
{
    std::memset(&s, 0, sizeof s);
    s.mode = mode;
    s.padding = padding;
    if (iv) std::memcpy(s.iv, iv, 8);
}

// The key text laid over a buffer of spaces.
template <size_t N>
void PadKeyText(const char* keyText, uint8_t (&key)[N])
{
    // A short text is filled up with spaces and a long one cut: "abc" for 8 bytes is followed by
    // five spaces. The result has no terminating zero.
    std::memset(key, ' ', N);
    if (keyText) std::memcpy(key, keyText, std::min(std::strlen(keyText), N));
}

// The operations of one context kind, for the text and file operations.
template <class Context, class Cipher, size_t KeyText>
struct Suite {
    static int Setup(Context& ctx, int32_t mode, int32_t padding, const char* keyText);
    static int Init(Context& ctx, bool decrypt)
    {
        return InitStream(ctx.s);
    }
    static int Step(Context& ctx, const uint8_t* in, size_t n, uint8_t* out, size_t* written, bool decrypt)
    {
        return Update(Cipher{&ctx}, ctx.s, in, n, out, written, decrypt);
    }
    static int Finish(Context& ctx, uint8_t* out, size_t* written, bool decrypt)
    {
        return decrypt ? DecryptFinal(Cipher{&ctx}, ctx.s, out, written)
                       : EncryptFinal(Cipher{&ctx}, ctx.s, out, written);
    }
};

template <>
int Suite<TripleDesContext, TripleCipher, kTripleDesKeyText>::Setup(TripleDesContext& ctx, int32_t mode,
                                                                    int32_t padding, const char* keyText)
{
    uint8_t key[kTripleDesKeyText];
    PadKeyText(keyText, key);
    TripleDesSetContext(mode, padding, key, &ctx);
    return TripleDesSetKey(key, sizeof key, &ctx);
}

template <>
int Suite<SingleDesContext, SingleCipher, kSingleDesKeyText>::Setup(SingleDesContext& ctx, int32_t mode,
                                                                    int32_t padding, const char* keyText)
{
    uint8_t key[kSingleDesKeyText];
    PadKeyText(keyText, key);
    SingleDesSetContext(mode, padding, key, &ctx);
    return SingleDesSetKey(key, sizeof key, &ctx);
}

using TripleSuite = Suite<TripleDesContext, TripleCipher, kTripleDesKeyText>;
using SingleSuite = Suite<SingleDesContext, SingleCipher, kSingleDesKeyText>;

// Runs a whole text through Setup, Init, Step and Finish. Encryption takes plain text and gives
// hex digits; decryption, chosen by a direction other than 0, takes hex text and gives plain text.
template <class S, class Context>
int CryptText(int direction, int32_t mode, int32_t padding, const char* keyText, const char* input, char* output,
              size_t outputSize)
{
    if (!input || !output) return TDES_ERR_ARGUMENT;
    Context ctx;
    if (int rc = S::Setup(ctx, mode, padding, keyText)) return rc;
    const bool decrypt = direction != 0;
    const size_t length = std::strlen(input);
    // Working buffers of the input's length plus 32 bytes.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[length + 32]);
    std::unique_ptr<uint8_t[]> result(new uint8_t[length + 32]);
    size_t count = length;
    if (decrypt) {
        if (!HexTextToBytes(input, bytes.get(), &count)) return TDES_ERR_BAD_HEX;
    } else {
        std::memcpy(bytes.get(), input, length);
    }
    S::Init(ctx, decrypt);
    size_t n = 0, tail = 0;
    if (int rc = S::Step(ctx, bytes.get(), count, result.get(), &n, decrypt)) return rc;
    if (int rc = S::Finish(ctx, result.get() + n, &tail, decrypt)) return rc;
    n += tail;
    if (!decrypt) {
        // Needs 2 * n + 1 characters: "hello" padded to 8 bytes takes 17.
        if (!BytesToHexText(result.get(), n, output, outputSize)) {
            // A cut ciphertext cannot be decrypted: none rather than part of one.
            if (outputSize) output[0] = '\0';
            return TDES_ERR_ARGUMENT;
        }
        return TDES_OK;
    }
    // The decrypted bytes carry no terminator, so the search is bounded by n; a zero byte among
    // them ends the text there.
    const size_t textLength = strnlen(reinterpret_cast<const char*>(result.get()), n);
    if (textLength >= outputSize) return TDES_ERR_ARGUMENT;
    std::memcpy(output, result.get(), textLength);
    output[textLength] = '\0';
    return TDES_OK;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Touches the stream state only, not the key schedules, so context and key can be set in either
// order.
int TripleDesSetContext(int32_t mode, int32_t padding, const uint8_t* iv, TripleDesContext* ctx)
{
    if (!ctx) return TDES_ERR_ARGUMENT;
    SetStream(ctx->s, mode, padding, iv);
    return TDES_OK;
}

// A null context or key is reported as a key length error too. The parts are scheduled in turn, so
// when a later part is refused the earlier schedules are already replaced.
int TripleDesSetKey(const uint8_t* key, size_t length, TripleDesContext* ctx)
{
    if (!ctx || !key || (length != 16 && length != 24)) return TDES_ERR_KEY_LENGTH;
    if (int rc = ScheduleKey(key, &ctx->k1)) return rc;
    if (int rc = ScheduleKey(key + 8, &ctx->k2)) return rc;
    // With 16 bytes the first key serves again as the third.
    return ScheduleKey(length == 24 ? key + 16 : key, &ctx->k3);
}

int TripleDesEncryptInit(TripleDesContext* ctx) { return ctx ? InitStream(ctx->s) : TDES_ERR_ARGUMENT; }
int TripleDesDecryptInit(TripleDesContext* ctx) { return ctx ? InitStream(ctx->s) : TDES_ERR_ARGUMENT; }

int TripleDesEncryptUpdate(TripleDesContext* ctx, const uint8_t* in, size_t length, uint8_t* out, size_t* outLength)
{
    // out receives whole blocks only, at most length + 7 bytes: 7 pending and 1 new byte give 8.
    return ctx ? Update(TripleCipher{ctx}, ctx->s, in, length, out, outLength, false) : TDES_ERR_ARGUMENT;
}

int TripleDesDecryptUpdate(TripleDesContext* ctx, const uint8_t* in, size_t length, uint8_t* out, size_t* outLength)
{
    return ctx ? Update(TripleCipher{ctx}, ctx->s, in, length, out, outLength, true) : TDES_ERR_ARGUMENT;
}

int TripleDesEncryptFinal(TripleDesContext* ctx, uint8_t* out, size_t* outLength)
{
    return ctx ? EncryptFinal(TripleCipher{ctx}, ctx->s, out, outLength) : TDES_ERR_ARGUMENT;
}

int TripleDesDecryptFinal(TripleDesContext* ctx, uint8_t* out, size_t* outLength)
{
    return ctx ? DecryptFinal(TripleCipher{ctx}, ctx->s, out, outLength) : TDES_ERR_ARGUMENT;
}

// Encrypt, decrypt, encrypt: where k1 equals k2 the first two steps cancel out and the result is
// single DES under k3.
void TripleDesEncryptBlock(const TripleDesContext* ctx, uint8_t* block)
{
    Des(ctx->k1, block, DES_ENCRYPT);
    Des(ctx->k2, block, DES_DECRYPT);
    Des(ctx->k3, block, DES_ENCRYPT);
}

void TripleDesDecryptBlock(const TripleDesContext* ctx, uint8_t* block)
{
    Des(ctx->k3, block, DES_DECRYPT);
    Des(ctx->k2, block, DES_ENCRYPT);
    Des(ctx->k1, block, DES_DECRYPT);
}

int SingleDesSetContext(int32_t mode, int32_t padding, const uint8_t* iv, SingleDesContext* ctx)
{
    if (!ctx) return TDES_ERR_ARGUMENT;
    SetStream(ctx->s, mode, padding, iv);
    return TDES_OK;
}

int SingleDesSetKey(const uint8_t* key, size_t length, SingleDesContext* ctx)
{
    if (!ctx || !key || length != 8) return TDES_ERR_KEY_LENGTH;
    return ScheduleKey(key, &ctx->k);
}

int SingleDesEncryptInit(SingleDesContext* ctx) { return ctx ? InitStream(ctx->s) : TDES_ERR_ARGUMENT; }
int SingleDesDecryptInit(SingleDesContext* ctx) { return ctx ? InitStream(ctx->s) : TDES_ERR_ARGUMENT; }

int SingleDesEncryptUpdate(SingleDesContext* ctx, const uint8_t* in, size_t length, uint8_t* out, size_t* outLength)
{
    return ctx ? Update(SingleCipher{ctx}, ctx->s, in, length, out, outLength, false) : TDES_ERR_ARGUMENT;
}

int SingleDesDecryptUpdate(SingleDesContext* ctx, const uint8_t* in, size_t length, uint8_t* out, size_t* outLength)
{
    return ctx ? Update(SingleCipher{ctx}, ctx->s, in, length, out, outLength, true) : TDES_ERR_ARGUMENT;
}

int SingleDesEncryptFinal(SingleDesContext* ctx, uint8_t* out, size_t* outLength)
{
    return ctx ? EncryptFinal(SingleCipher{ctx}, ctx->s, out, outLength) : TDES_ERR_ARGUMENT;
}

int SingleDesDecryptFinal(SingleDesContext* ctx, uint8_t* out, size_t* outLength)
{
    return ctx ? DecryptFinal(SingleCipher{ctx}, ctx->s, out, outLength) : TDES_ERR_ARGUMENT;
}

void SingleDesEncryptBlock(const SingleDesContext* ctx, uint8_t* block) { Des(ctx->k, block, DES_ENCRYPT); }
void SingleDesDecryptBlock(const SingleDesContext* ctx, uint8_t* block) { Des(ctx->k, block, DES_DECRYPT); }

int TripleDesCryptText(int direction, int32_t mode, int32_t padding, const char* keyText, const char* input,
                       char* output, size_t outputSize)
{
    return CryptText<TripleSuite, TripleDesContext>(direction, mode, padding, keyText, input, output, outputSize);
}

int SingleDesCryptText(int direction, int32_t mode, int32_t padding, const char* keyText, const char* input,
                       char* output, size_t outputSize)
{
    return CryptText<SingleSuite, SingleDesContext>(direction, mode, padding, keyText, input, output, outputSize);
}

int TripleDesCryptFile(int direction, int32_t mode, int32_t padding, const char* keyText, const char* inputPath,
                       const char* outputPath)
{
    if (!inputPath || !outputPath) return TDES_ERR_FILE_OPEN;
    // A folder at either path is no file that could be opened: refused before anything is read.
    const auto isFolder = [](const char* path) {
        const DWORD attributes = GetFileAttributesA(path);
        // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it is ruled out
        // first; an output that does not exist yet is thus not taken for a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    if (isFolder(inputPath) || isFolder(outputPath)) return TDES_ERR_FILE_OPEN;
    FILE* in = platform::OpenFile(inputPath, "rb");
    if (!in) return TDES_ERR_FILE_OPEN;
    // The output is written beside its place and takes it only when whole; so the input may be the
    // output as well (it is read from the file as it was). A file it replaces keeps its mode; a new
    // one is readable by this user alone; one this user may not write is not replaced either, as it
    // could not be opened for writing.
    const std::string target = platform::ResolvePath(outputPath);
    if (platform::IsReadOnlyFile(target.c_str())) {
        std::fclose(in);
        return TDES_ERR_FILE_OPEN;
    }
    platform::FileReplacement out(target.c_str());
    if (!out.IsOpen() || !out.KeepTargetMode()) {
        std::fclose(in);
        return TDES_ERR_FILE_OPEN;
    }
    const bool decrypt = direction != 0;
    TripleDesContext ctx;
    int rc = TripleSuite::Setup(ctx, mode, padding, keyText);
    if (rc == TDES_OK) rc = TripleSuite::Init(ctx, decrypt);
    uint8_t inBuf[1024];
    // Pending bytes and a full read together never give more than 1024 bytes in one Step, and
    // Finish gives at most 8.
    uint8_t outBuf[1024 + 8];
    while (rc == TDES_OK) {
        // Reads need not be multiples of 8: the context carries the rest over to the next Step.
        const size_t got = std::fread(inBuf, 1, sizeof inBuf, in);
        size_t n = 0;
        if (got == 0) {
            // A read error is not the end of the file.
            if (std::ferror(in)) {
                rc = TDES_ERR_FILE_IO;
                break;
            }
            // With PKCS5 in ECB or CBC an empty file still encrypts to 8 bytes, as this step adds
            // a block of padding.
            rc = TripleSuite::Finish(ctx, outBuf, &n, decrypt);
            if (rc == TDES_OK && !out.Write(outBuf, n)) rc = TDES_ERR_FILE_IO;
            break;
        }
        rc = TripleSuite::Step(ctx, inBuf, got, outBuf, &n, decrypt);
        if (rc == TDES_OK && !out.Write(outBuf, n)) rc = TDES_ERR_FILE_IO;
    }
    // Closed before the replacement, as the input may be the very file that is replaced.
    std::fclose(in);
    if (rc == TDES_OK && !out.Replace()) rc = TDES_ERR_FILE_IO;
    return rc;
}

// encrypt counts the other way round from direction: nonzero becomes 0. The result is 1 for
// success and 0 for any error. A null key text is refused here, while TripleDesCryptText takes it
// as all spaces.
int TripleDesCbcText(const char* keyText, const char* input, char* output, size_t outputSize, int encrypt)
{
    if (!keyText || !input || !output) return 0;
    return TripleDesCryptText(encrypt ? 0 : 1, TDES_MODE_CBC, TDES_PAD_PKCS5, keyText, input, output, outputSize) ==
                   TDES_OK
               ? 1
               : 0;
}

// Ample for the hex text of an encryption: 5 characters padded to 8 bytes need 17, and this gives
// 48.
size_t CipherTextBufferSize(const char* text) { return text ? 3 * std::strlen(text) + 33 : 0; }

bool BytesToHexText(const uint8_t* bytes, size_t count, char* out, size_t outSize)
{
    static const char kDigits[] = "0123456789abcdef";
    if (!out || outSize == 0) return false;
    size_t pos = 0, i = 0;
    // Each byte needs room for two digits and the zero: an outSize of 5 takes 2 bytes, and a third
    // would make the result false.
    for (; i < count && pos + 3 <= outSize; ++i) {
        out[pos++] = kDigits[bytes[i] >> 4];
        out[pos++] = kDigits[bytes[i] & 15];
    }
    out[pos] = '\0';
    return i == count;
}

// Reads either bare pairs ("0aff") or pairs with a separator between them ("0a ff"). On a bad
// digit count stays 0, though out may already hold the bytes before it.
bool HexTextToBytes(const char* text, uint8_t* out, size_t* count)
{
    if (!text || !count) return false;
    *count = 0;
    // Separators are '+', a blank, or "%2B" (an escaped '+').
    const std::string normal = ReplaceString(ReplaceChar(text, ' ', '+').c_str(), "%2B", "+");
    const bool separated = normal.find('+') != std::string::npos;
    const size_t step = separated ? 3 : 2;
    // The last pair may lack its separator, hence the + 1: "0a+ff" has 5 characters and (5 + 1) /
    // 3 gives 2 pairs; a closing '+' gives 2 as well.
    const size_t pairs = separated ? (normal.size() + 1) / 3 : normal.size() / 2;
    for (size_t p = 0; p < pairs; ++p) {
        const size_t at = p * step;
        const int hi = HexDigit(normal[at]);
        const int lo = HexDigit(normal[at + 1]);
        if (hi < 0 || lo < 0) return false;
        if (separated && at + 2 < normal.size() && normal[at + 2] != '+') return false;
        out[p] = static_cast<uint8_t>(hi * 16 + lo);
    }
    *count = pairs;
    return true;
}

std::string ReplaceChar(const char* text, char from, char to)
{
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

std::string ReplaceString(const char* text, const char* pattern, const char* with)
{
    std::string s = text ? text : "";
    // An empty pattern would be found at once without moving pos on, so the text is returned as it
    // is.
    if (!pattern || !*pattern) return s;
    const std::string p = pattern, w = with ? with : "";
    std::string out;
    size_t pos = 0;
    // The search goes on behind each hit in s, so inserted text is not searched again: "aa" to "a"
    // turns "aaa" into "aa".
    for (size_t hit; (hit = s.find(p, pos)) != std::string::npos; pos = hit + p.size()) {
        out.append(s, pos, hit - pos);
        out += w;
    }
    out.append(s, pos, std::string::npos);
    return out;
}

// Acts only on a text that begins with '-', and then on the whole of it: "-run" becomes "-RUN",
// while "run" stays.
void UpperCaseAfterDash(char* text)
{
    if (!text || text[0] != '-') return;
    for (char* c = text; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}
