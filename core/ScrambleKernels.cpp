/*
 * Adds one key byte to every byte of a buffer and xors it with another, in place, or undoes that,
 * and in the same pass sums the masked plain bytes. ScrambleBody and UnscrambleBody choose
 * portable, SSE2 or AVX2 code by one process-wide atomic, which starts as the widest kernel the
 * processor runs and which UseKernel can change. A vector kernel takes whole blocks and hands what
 * is left to the next narrower step, down to single bytes.
 */
#include "core/ScrambleKernels.h"

#include <atomic>

#include "core/PacketKeys.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define LUMO_SCRAMBLE_X86 1
#endif

namespace scramble {
namespace {

#define LUMO_INLINE inline __attribute__((always_inline))

// Only the sum sees this mask; the bytes themselves are transformed whole.
constexpr uint8_t kBodyMask = static_cast<uint8_t>(packetkeys::MASK_BODY);

// Arithmetic is modulo 256: with add 0x20 and x 0x55, 0xF0 becomes 0x10 after the addition and
// 0x45 after the xor. The inverse runs backwards, 0x45 to 0x10 to 0xF0.
inline uint8_t Scramble1(uint8_t b, uint8_t add, uint8_t x) { return static_cast<uint8_t>(static_cast<uint8_t>(b + add) ^ x); }
inline uint8_t Unscramble1(uint8_t b, uint8_t add, uint8_t x) { return static_cast<uint8_t>((b ^ x) - add); }

LUMO_INLINE uint32_t ScramblePortable(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        // Summed before the byte is overwritten, because the sum is over plain bytes;
        // UnscramblePortable sums after its step for the same reason, so both directions return
        // the same value for one body.
        sum += p[i] & kBodyMask;
        p[i] = Scramble1(p[i], add, x);
    }
    return sum;
}

LUMO_INLINE uint32_t UnscramblePortable(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        p[i] = Unscramble1(p[i], add, x);
        sum += p[i] & kBodyMask;
    }
    return sum;
}

#ifdef LUMO_SCRAMBLE_X86

// SSE2 is part of every x86-64 processor; the byte sums come from the sum of differences against 0.
// The 16-byte steps are inlined into the AVX2 kernels too, so that a body's tail costs no call.

LUMO_INLINE __m128i Masked128(__m128i v)
{
    if constexpr (kBodyMask == 0xFF)
        return v;
    else
        return _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(kBodyMask)));
}

// The sum of differences leaves one total in each 64-bit half; this adds the low 32 bits of both.
LUMO_INLINE uint32_t Total128(__m128i acc)
{
    return static_cast<uint32_t>(_mm_cvtsi128_si32(acc) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(acc, acc)));
}

// The 16-byte steps from i on; the sums go to acc. Returns where the bytes left over start.
LUMO_INLINE size_t Scramble16(uint8_t* p, size_t i, size_t n, uint8_t add, uint8_t x, __m128i& acc)
{
    const __m128i va = _mm_set1_epi8(static_cast<char>(add)), vx = _mm_set1_epi8(static_cast<char>(x));
    // Whole blocks only: with n = 40 and i = 0 the steps run at 0 and 16, and 32 is returned with
    // 8 bytes left over.
    for (; i + 16 <= n; i += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(p + i);
        const __m128i v = _mm_loadu_si128(at);
        acc = _mm_add_epi64(acc, _mm_sad_epu8(Masked128(v), _mm_setzero_si128()));
        // The addition wraps within each byte and carries nothing into its neighbour, which keeps
        // it equal to Scramble1.
        _mm_storeu_si128(at, _mm_xor_si128(_mm_add_epi8(v, va), vx));
    }
    return i;
}

LUMO_INLINE size_t Unscramble16(uint8_t* p, size_t i, size_t n, uint8_t add, uint8_t x, __m128i& acc)
{
    const __m128i va = _mm_set1_epi8(static_cast<char>(add)), vx = _mm_set1_epi8(static_cast<char>(x));
    for (; i + 16 <= n; i += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(p + i);
        // Here v already holds the plain bytes, so the sum below is taken from it and not from
        // what was loaded.
        const __m128i v = _mm_sub_epi8(_mm_xor_si128(_mm_loadu_si128(at), vx), va);
        acc = _mm_add_epi64(acc, _mm_sad_epu8(Masked128(v), _mm_setzero_si128()));
        _mm_storeu_si128(at, v);
    }
    return i;
}

uint32_t ScrambleSse2(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    __m128i acc = _mm_setzero_si128();
    const size_t i = Scramble16(p, 0, n, add, x, acc);
    return Total128(acc) + ScramblePortable(p + i, n - i, add, x);
}

uint32_t UnscrambleSse2(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    __m128i acc = _mm_setzero_si128();
    const size_t i = Unscramble16(p, 0, n, add, x, acc);
    return Total128(acc) + UnscramblePortable(p + i, n - i, add, x);
}

// The attribute allows AVX2 instructions in this function while the rest of the file is built for
// the baseline, so it may run only where Runs(Kernel::Avx2) holds.
__attribute__((target("avx2"))) LUMO_INLINE __m256i Masked256(__m256i v)
{
    if constexpr (kBodyMask == 0xFF)
        return v;
    else
        return _mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(kBodyMask)));
}

// Adds the two accumulators, then the upper half onto the lower, leaving two 64-bit sums in the
// form the 16-byte steps go on adding to.
__attribute__((target("avx2"))) LUMO_INLINE __m128i Fold256(__m256i a, __m256i b)
{
    const __m256i both = _mm256_add_epi64(a, b);
    return _mm_add_epi64(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
}

// Two vectors a step, with a sum each, so that the additions of one do not wait on the other.
__attribute__((target("avx2"))) uint32_t ScrambleAvx2(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    const __m256i va = _mm256_set1_epi8(static_cast<char>(add)), vx = _mm256_set1_epi8(static_cast<char>(x));
    const __m256i zero = _mm256_setzero_si256();
    __m256i acc0 = zero, acc1 = zero;
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        __m256i* at = reinterpret_cast<__m256i*>(p + i);
        const __m256i v0 = _mm256_loadu_si256(at), v1 = _mm256_loadu_si256(at + 1);
        acc0 = _mm256_add_epi64(acc0, _mm256_sad_epu8(Masked256(v0), zero));
        acc1 = _mm256_add_epi64(acc1, _mm256_sad_epu8(Masked256(v1), zero));
        _mm256_storeu_si256(at, _mm256_xor_si256(_mm256_add_epi8(v0, va), vx));
        _mm256_storeu_si256(at + 1, _mm256_xor_si256(_mm256_add_epi8(v1, va), vx));
    }
    __m128i acc = Fold256(acc0, acc1);
    // With n = 100 the loop above takes 64 bytes, this call 32 more, and the portable step the
    // last 4.
    i = Scramble16(p, i, n, add, x, acc);
    return Total128(acc) + ScramblePortable(p + i, n - i, add, x);
}

__attribute__((target("avx2"))) uint32_t UnscrambleAvx2(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    const __m256i va = _mm256_set1_epi8(static_cast<char>(add)), vx = _mm256_set1_epi8(static_cast<char>(x));
    const __m256i zero = _mm256_setzero_si256();
    __m256i acc0 = zero, acc1 = zero;
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        __m256i* at = reinterpret_cast<__m256i*>(p + i);
        const __m256i v0 = _mm256_sub_epi8(_mm256_xor_si256(_mm256_loadu_si256(at), vx), va);
        const __m256i v1 = _mm256_sub_epi8(_mm256_xor_si256(_mm256_loadu_si256(at + 1), vx), va);
        acc0 = _mm256_add_epi64(acc0, _mm256_sad_epu8(Masked256(v0), zero));
        acc1 = _mm256_add_epi64(acc1, _mm256_sad_epu8(Masked256(v1), zero));
        _mm256_storeu_si256(at, v0);
        _mm256_storeu_si256(at + 1, v1);
    }
    __m128i acc = Fold256(acc0, acc1);
    i = Unscramble16(p, i, n, add, x, acc);
    return Total128(acc) + UnscramblePortable(p + i, n - i, add, x);
}

bool Runs(Kernel k)
{
    if (k == Kernel::Avx2) {
        // Needed in case the first use comes from a static initialiser, before the runtime has
        // filled in the processor's features; repeating it does no harm.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }
    return true;
}

#else

// Without the x86 kernels the other choices are refused, so the switches below reach their
// default.
bool Runs(Kernel k) { return k == Kernel::Portable; }

#endif

Kernel Widest()
{
    // Widest first, as the first kernel that runs is taken.
    for (Kernel k : {Kernel::Avx2, Kernel::Sse2})
        if (Runs(k)) return k;
    return Kernel::Portable;
}

std::atomic<Kernel>& Chosen()
{
    // A local static is set up on first use, once even with several threads, so the choice is
    // ready whenever it is first asked for.
    static std::atomic<Kernel> k{Widest()};
    return k;
}

}  // namespace

uint32_t ScrambleBody(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    // Relaxed order is enough: the value guards no other data, and a thread that sees a change
    // late still gets the same bytes and sum from the older kernel.
    switch (Chosen().load(std::memory_order_relaxed)) {
#ifdef LUMO_SCRAMBLE_X86
    case Kernel::Avx2: return ScrambleAvx2(p, n, add, x);
    case Kernel::Sse2: return ScrambleSse2(p, n, add, x);
#endif
    default: return ScramblePortable(p, n, add, x);
    }
}

uint32_t UnscrambleBody(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    switch (Chosen().load(std::memory_order_relaxed)) {
#ifdef LUMO_SCRAMBLE_X86
    case Kernel::Avx2: return UnscrambleAvx2(p, n, add, x);
    case Kernel::Sse2: return UnscrambleSse2(p, n, add, x);
#endif
    default: return UnscramblePortable(p, n, add, x);
    }
}

Kernel ActiveKernel() { return Chosen().load(std::memory_order_relaxed); }

bool UseKernel(Kernel k)
{
    // A kernel the processor cannot run is refused and the present choice stays; storing it would
    // make the next body fail on an illegal instruction.
    if (!Runs(k)) return false;
    Chosen().store(k, std::memory_order_relaxed);
    return true;
}

}  // namespace scramble
