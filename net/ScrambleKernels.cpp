#include "net/ScrambleKernels.h"

#include <atomic>

#include "net/PacketKeys.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define LUMO_SCRAMBLE_X86 1
#endif

namespace scramble {
namespace {

#define LUMO_INLINE inline __attribute__((always_inline))

constexpr uint8_t kBodyMask = static_cast<uint8_t>(packetkeys::MASK_BODY);

// The two directions: scrambling sums each plain byte, then turns it into (b + add) ^ x; unscrambling
// turns each byte back into (b ^ x) - add, then sums it. Every kernel is one template over them.
enum Direction { kScramble, kUnscramble };

template <Direction D>
LUMO_INLINE uint32_t Portable(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        if constexpr (D == kScramble) {
            sum += p[i] & kBodyMask;
            p[i] = static_cast<uint8_t>(static_cast<uint8_t>(p[i] + add) ^ x);
        } else {
            p[i] = static_cast<uint8_t>((p[i] ^ x) - add);
            sum += p[i] & kBodyMask;
        }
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

LUMO_INLINE uint32_t Total128(__m128i acc)
{
    return static_cast<uint32_t>(_mm_cvtsi128_si32(acc) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(acc, acc)));
}

// One 16-byte step: the bytes as they go out, their plain values' sum added to acc.
template <Direction D>
LUMO_INLINE __m128i Step128(__m128i v, __m128i va, __m128i vx, __m128i& acc)
{
    const __m128i plain = D == kScramble ? v : _mm_sub_epi8(_mm_xor_si128(v, vx), va);
    acc = _mm_add_epi64(acc, _mm_sad_epu8(Masked128(plain), _mm_setzero_si128()));
    return D == kScramble ? _mm_xor_si128(_mm_add_epi8(v, va), vx) : plain;
}

// The 16-byte steps from i on. Returns where the bytes left over start.
template <Direction D>
LUMO_INLINE size_t Steps128(uint8_t* p, size_t i, size_t n, uint8_t add, uint8_t x, __m128i& acc)
{
    const __m128i va = _mm_set1_epi8(static_cast<char>(add)), vx = _mm_set1_epi8(static_cast<char>(x));
    for (; i + 16 <= n; i += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(at, Step128<D>(_mm_loadu_si128(at), va, vx, acc));
    }
    return i;
}

template <Direction D>
uint32_t Sse2(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    __m128i acc = _mm_setzero_si128();
    const size_t i = Steps128<D>(p, 0, n, add, x, acc);
    return Total128(acc) + Portable<D>(p + i, n - i, add, x);
}

__attribute__((target("avx2"))) LUMO_INLINE __m256i Masked256(__m256i v)
{
    if constexpr (kBodyMask == 0xFF)
        return v;
    else
        return _mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(kBodyMask)));
}

template <Direction D>
__attribute__((target("avx2"))) LUMO_INLINE __m256i Step256(__m256i v, __m256i va, __m256i vx, __m256i& acc)
{
    const __m256i plain = D == kScramble ? v : _mm256_sub_epi8(_mm256_xor_si256(v, vx), va);
    acc = _mm256_add_epi64(acc, _mm256_sad_epu8(Masked256(plain), _mm256_setzero_si256()));
    return D == kScramble ? _mm256_xor_si256(_mm256_add_epi8(v, va), vx) : plain;
}

// Two vectors a step, with a sum each, so that the additions of one do not wait on the other.
template <Direction D>
__attribute__((target("avx2"))) uint32_t Avx2(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    const __m256i va = _mm256_set1_epi8(static_cast<char>(add)), vx = _mm256_set1_epi8(static_cast<char>(x));
    __m256i acc0 = _mm256_setzero_si256(), acc1 = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        __m256i* at = reinterpret_cast<__m256i*>(p + i);
        const __m256i v0 = Step256<D>(_mm256_loadu_si256(at), va, vx, acc0);
        const __m256i v1 = Step256<D>(_mm256_loadu_si256(at + 1), va, vx, acc1);
        _mm256_storeu_si256(at, v0);
        _mm256_storeu_si256(at + 1, v1);
    }
    const __m256i both = _mm256_add_epi64(acc0, acc1);
    __m128i acc = _mm_add_epi64(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
    i = Steps128<D>(p, i, n, add, x, acc);
    return Total128(acc) + Portable<D>(p + i, n - i, add, x);
}

bool Runs(Kernel k)
{
    if (k == Kernel::Avx2) {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }
    return true;
}

#else

bool Runs(Kernel k) { return k == Kernel::Portable; }

#endif

Kernel Widest()
{
    for (Kernel k : {Kernel::Avx2, Kernel::Sse2})
        if (Runs(k)) return k;
    return Kernel::Portable;
}

std::atomic<Kernel>& Chosen()
{
    static std::atomic<Kernel> k{Widest()};
    return k;
}

}  // namespace

namespace {

template <Direction D>
uint32_t Run(uint8_t* p, size_t n, uint8_t add, uint8_t x)
{
    switch (Chosen().load(std::memory_order_relaxed)) {
#ifdef LUMO_SCRAMBLE_X86
    case Kernel::Avx2: return Avx2<D>(p, n, add, x);
    case Kernel::Sse2: return Sse2<D>(p, n, add, x);
#endif
    default: return Portable<D>(p, n, add, x);
    }
}

}  // namespace

uint32_t ScrambleBody(uint8_t* p, size_t n, uint8_t add, uint8_t x) { return Run<kScramble>(p, n, add, x); }
uint32_t UnscrambleBody(uint8_t* p, size_t n, uint8_t add, uint8_t x) { return Run<kUnscramble>(p, n, add, x); }

Kernel ActiveKernel() { return Chosen().load(std::memory_order_relaxed); }

bool UseKernel(Kernel k)
{
    if (!Runs(k)) return false;
    Chosen().store(k, std::memory_order_relaxed);
    return true;
}

}  // namespace scramble
