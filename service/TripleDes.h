// The service's small cipher library: triple DES (three-key EDE, or two-key with K3 = K1) and
// single DES over libcrypto's DES block transform, in ECB, CBC, OFB and CFB with 64-bit feedback,
// with PKCS#5 padding, through streaming contexts (set context, set key, init, update any number of
// times, final). On top of them: texts to lower-case hexadecimal and back, and whole files.
//
// A key text is not a key derivation: the text is laid over a buffer of spaces (24 bytes, 8 for
// single DES; a longer text counts by its first bytes only) and those bytes are the key, and their
// first 8 bytes the initialisation vector. Peers that decrypt what this library encrypts rely on
// exactly that, so it stays.
//
// Every operation returns 0 or one of the codes below. Reentrant: all state is in the caller's
// context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <openssl/des.h>

enum TripleDesResult : int {
    TDES_OK = 0,
    // A mode or padding type outside the tables; an update whose output is its input; an output
    // too small for the result.
    TDES_ERR_ARGUMENT = 0x1001,
    TDES_ERR_KEY_LENGTH = 0x1002,      // triple DES: not 16 or 24 bytes; one DES key: not 8
    TDES_ERR_BAD_PADDING = 0x1003,     // wrong PKCS#5 padding found when decrypting
    TDES_ERR_PARTIAL_BLOCK = 0x1004,   // encrypting without padding what is no whole number of blocks
    TDES_ERR_CIPHER_LENGTH = 0x1005,   // decrypting (ECB, CBC) what is no whole number of blocks
    TDES_ERR_WEAK_KEY = 0x1006,        // a weak or semi-weak DES key
    TDES_ERR_BAD_HEX = 0x1007,         // a ciphertext that is no hexadecimal text
    TDES_ERR_FILE_OPEN = 0x2003,       // the input or the output file cannot be opened
    TDES_ERR_FILE_IO = 0x2004,         // reading the input or writing the output failed
};

enum TripleDesMode : int32_t { TDES_MODE_ECB = 1, TDES_MODE_CBC = 2, TDES_MODE_OFB = 3, TDES_MODE_CFB = 4 };
enum TripleDesPadding : int32_t { TDES_PAD_NONE = 1, TDES_PAD_PKCS5 = 2 };

constexpr size_t kDesBlock = 8;
constexpr size_t kTripleDesKeyText = 24;
constexpr size_t kSingleDesKeyText = 8;

// The stream state both contexts begin with.
struct DesStreamState {
    int32_t mode;
    int32_t padding;
    uint8_t iv[kDesBlock];
    uint8_t feedback[kDesBlock];  // CBC chaining value, OFB keystream register or CFB register
    uint8_t pending[kDesBlock];   // input not yet processed
    uint32_t pendingCount;        // 0 to 8
};

struct TripleDesContext {
    DesStreamState s;
    DES_key_schedule k1, k2, k3;
};

struct SingleDesContext {
    DesStreamState s;
    DES_key_schedule k;
};

// Context operations. SetContext stores without validating (no IV: eight zero bytes). SetKey takes
// 16 or 24 bytes (one DES key: 8); a weak key is refused. Update writes its whole blocks (the output
// needs room for length + 8 bytes) and keeps the rest; Final writes at most 8 bytes. The number of
// bytes written comes back in *outLength.
int TripleDesSetContext(int32_t mode, int32_t padding, const uint8_t* iv, TripleDesContext* ctx);
int TripleDesSetKey(const uint8_t* key, size_t length, TripleDesContext* ctx);
int TripleDesEncryptInit(TripleDesContext* ctx);
int TripleDesDecryptInit(TripleDesContext* ctx);
int TripleDesEncryptUpdate(TripleDesContext* ctx, const uint8_t* in, size_t length, uint8_t* out, size_t* outLength);
int TripleDesDecryptUpdate(TripleDesContext* ctx, const uint8_t* in, size_t length, uint8_t* out, size_t* outLength);
int TripleDesEncryptFinal(TripleDesContext* ctx, uint8_t* out, size_t* outLength);
int TripleDesDecryptFinal(TripleDesContext* ctx, uint8_t* out, size_t* outLength);
// One 8-byte block in place: E(K1) D(K2) E(K3), and back.
void TripleDesEncryptBlock(const TripleDesContext* ctx, uint8_t* block);
void TripleDesDecryptBlock(const TripleDesContext* ctx, uint8_t* block);

// The single-DES set: modes 1 and 2 only (others give TDES_ERR_ARGUMENT).
int SingleDesSetContext(int32_t mode, int32_t padding, const uint8_t* iv, SingleDesContext* ctx);
int SingleDesSetKey(const uint8_t* key, size_t length, SingleDesContext* ctx);
int SingleDesEncryptInit(SingleDesContext* ctx);
int SingleDesDecryptInit(SingleDesContext* ctx);
int SingleDesEncryptUpdate(SingleDesContext* ctx, const uint8_t* in, size_t length, uint8_t* out, size_t* outLength);
int SingleDesDecryptUpdate(SingleDesContext* ctx, const uint8_t* in, size_t length, uint8_t* out, size_t* outLength);
int SingleDesEncryptFinal(SingleDesContext* ctx, uint8_t* out, size_t* outLength);
int SingleDesDecryptFinal(SingleDesContext* ctx, uint8_t* out, size_t* outLength);
void SingleDesEncryptBlock(const SingleDesContext* ctx, uint8_t* block);
void SingleDesDecryptBlock(const SingleDesContext* ctx, uint8_t* block);

// Texts. Direction 0 encrypts a zero-terminated text into lower-case hexadecimal; any other value
// decrypts such hexadecimal (pairs together, or separated by '+', a blank or "%2B") into the text,
// which ends at its first zero byte. An output too small for the whole result gives
// TDES_ERR_ARGUMENT (an encryption then leaves the output empty, a decryption leaves it alone).
int TripleDesCryptText(int direction, int32_t mode, int32_t padding, const char* keyText, const char* input,
                       char* output, size_t outputSize);
int SingleDesCryptText(int direction, int32_t mode, int32_t padding, const char* keyText, const char* input,
                       char* output, size_t outputSize);
// A whole file into another, streamed through fixed buffers. The output is made new beside its place
// and put there when it is whole, with the mode of the file it replaces, or readable by this user
// alone when there was none (a link at its name is replaced, not followed): on a failure nothing is
// left behind and a file already at the output's name stays as it was. The input may be the output.
int TripleDesCryptFile(int direction, int32_t mode, int32_t padding, const char* keyText, const char* inputPath,
                       const char* outputPath);
// CBC with PKCS#5: 1 on success, 0 on any failure (a key text, input or output missing as well).
int TripleDesCbcText(const char* keyText, const char* input, char* output, size_t outputSize, int encrypt);
// The output size a text's CBC ciphertext in hexadecimal fits in: 3 x its length + 33; 0 for none.
size_t CipherTextBufferSize(const char* text);

// Hexadecimal. BytesToHexText writes "%02x" pairs and a terminating zero while a pair and the zero
// fit; true when all did. HexTextToBytes reads pairs together or separated (see above); false for a
// text that is not made of hexadecimal pairs. A last single digit is ignored. `out` needs room for
// strlen(text) / 2 bytes.
bool BytesToHexText(const uint8_t* bytes, size_t count, char* out, size_t outSize);
bool HexTextToBytes(const char* text, uint8_t* out, size_t* count);

// Text helpers: a copy with one character replaced everywhere; a copy with every occurrence of a
// pattern replaced; a text that begins with '-' gets its lower-case ASCII letters raised in place.
std::string ReplaceChar(const char* text, char from, char to);
std::string ReplaceString(const char* text, const char* pattern, const char* with);
void UpperCaseAfterDash(char* text);
