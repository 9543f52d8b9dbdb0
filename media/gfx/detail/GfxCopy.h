// Inline copies and fills of the pieces a run-length walk draws. Runs are short (sprite edges, holes,
// text), so a call per piece and a copy sized at run time would cost more than the pixels: each
// length class is a fixed pair of moves that meet or overlap in the middle (1-3, 4-7, 8-16 and 17-32
// bytes), and only longer pieces loop over fixed blocks, the last block ending at the piece's end
// (it may cover bytes of the block before again). Source and destination never overlap (sprite data
// is never the target), and nothing outside dst[0 .. n - 1] is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "media/gfx/GfxTarget.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

template <class T>
inline T LoadAs(const BYTE* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void StoreAs(BYTE* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// n bytes from s to d.
inline void CopyBytes(BYTE* d, const BYTE* s, size_t n)
{
    if (n <= 16) {
        if (n >= 8) {
            const uint64_t a = LoadAs<uint64_t>(s), b = LoadAs<uint64_t>(s + n - 8);
            StoreAs(d, a);
            StoreAs(d + n - 8, b);
        } else if (n >= 4) {
            const uint32_t a = LoadAs<uint32_t>(s), b = LoadAs<uint32_t>(s + n - 4);
            StoreAs(d, a);
            StoreAs(d + n - 4, b);
        } else if (n > 0) {
            // 1, 2 or 3 bytes: the first, the middle and the last (some of them the same byte).
            const size_t m = n >> 1;
            const BYTE a = s[0], b = s[m], c = s[n - 1];
            d[0] = a;
            d[m] = b;
            d[n - 1] = c;
        }
        return;
    }
    if (n <= 32) {
        uint64_t a[2], b[2];
        std::memcpy(a, s, 16);
        std::memcpy(b, s + n - 16, 16);
        std::memcpy(d, a, 16);
        std::memcpy(d + n - 16, b, 16);
        return;
    }
    for (size_t i = 0; i + 32 < n; i += 32) std::memcpy(d + i, s + i, 32);
    std::memcpy(d + n - 32, s + n - 32, 32);
}

// n bytes from s to d in reverse order: s[0] lands on d[n - 1].
inline void CopyBytesBackward(BYTE* d, const BYTE* s, size_t n)
{
    if (n <= 16) {
        if (n >= 8) {
            const uint64_t a = LoadAs<uint64_t>(s), b = LoadAs<uint64_t>(s + n - 8);
            StoreAs(d + n - 8, __builtin_bswap64(a));
            StoreAs(d, __builtin_bswap64(b));
        } else if (n >= 4) {
            const uint32_t a = LoadAs<uint32_t>(s), b = LoadAs<uint32_t>(s + n - 4);
            StoreAs(d + n - 4, __builtin_bswap32(a));
            StoreAs(d, __builtin_bswap32(b));
        } else if (n > 0) {
            const size_t m = n >> 1;
            const BYTE a = s[0], b = s[m], c = s[n - 1];
            d[n - 1] = a;
            d[n - 1 - m] = b;
            d[0] = c;
        }
        return;
    }
    // 16 bytes at a time as two words turned round, from the front of the source to the back of
    // the destination; the last block (source end, destination start) may overlap the one before.
    auto block = [](BYTE* to, const BYTE* from) {
        const uint64_t a = LoadAs<uint64_t>(from), b = LoadAs<uint64_t>(from + 8);
        StoreAs(to + 8, __builtin_bswap64(a));
        StoreAs(to, __builtin_bswap64(b));
    };
    for (size_t i = 0; i + 16 < n; i += 16) block(d + n - 16 - i, s + i);
    block(d, s + n - 16);
}

// k pixels as two words of type W, one at each end (they meet or overlap in the middle).
template <class W>
inline void CopyEnds(WORD* d, const WORD* s, int k)
{
    constexpr int kPixels = sizeof(W) / sizeof(WORD);
    W a, b;
    std::memcpy(&a, s, sizeof a);
    std::memcpy(&b, s + k - kPixels, sizeof b);
    std::memcpy(d, &a, sizeof a);
    std::memcpy(d + k - kPixels, &b, sizeof b);
}
// k pixels from s to d. Each length class is a fixed set of 16-byte moves that meet or overlap in
// the middle (8-16 pixels: two, 17-32: four), so a run costs no loop whose end the processor must
// guess. Runs longer than 32 pixels go by the C library's copy, which does the same with the widest
// moves the processor has; its call costs little beside them.
inline void CopyPixels(WORD* d, const WORD* s, int k)
{
    if (k > 32) {
        std::memcpy(d, s, 2 * static_cast<size_t>(k));
    } else if (k > 16) {
        uint64_t a[2], b[2], c[2], e[2];
        std::memcpy(a, s, 16);
        std::memcpy(b, s + 8, 16);
        std::memcpy(c, s + k - 16, 16);
        std::memcpy(e, s + k - 8, 16);
        std::memcpy(d, a, 16);
        std::memcpy(d + 8, b, 16);
        std::memcpy(d + k - 16, c, 16);
        std::memcpy(d + k - 8, e, 16);
    } else if (k >= 8) {
        uint64_t a[2], b[2];
        std::memcpy(a, s, 16);
        std::memcpy(b, s + k - 8, 16);
        std::memcpy(d, a, 16);
        std::memcpy(d + k - 8, b, 16);
    } else if (k >= 4) {
        CopyEnds<uint64_t>(d, s, k);
    } else if (k >= 2) {
        CopyEnds<uint32_t>(d, s, k);
    } else if (k == 1) {
        *d = *s;
    }
}

// Four pixels of a 64-bit word in reverse order.
inline uint64_t ReversePixels4(uint64_t v)
{
    v = (v >> 32) | (v << 32);
    return ((v >> 16) & 0x0000FFFF0000FFFFull) | ((v & 0x0000FFFF0000FFFFull) << 16);
}

// n pixels from s to d in reverse order: s[0] lands on d[n - 1].
inline void CopyPixelsBackward(WORD* dw, const WORD* sw, int count)
{
    BYTE* d = reinterpret_cast<BYTE*>(dw);
    const BYTE* s = reinterpret_cast<const BYTE*>(sw);
    const size_t n = static_cast<size_t>(count);
    if (n <= 8) {
        if (n >= 4) {
            const uint64_t a = LoadAs<uint64_t>(s), b = LoadAs<uint64_t>(s + 2 * n - 8);
            StoreAs(d + 2 * n - 8, ReversePixels4(a));
            StoreAs(d, ReversePixels4(b));
        } else if (n >= 2) {
            const uint32_t a = LoadAs<uint32_t>(s), b = LoadAs<uint32_t>(s + 2 * n - 4);
            StoreAs(d + 2 * n - 4, (a >> 16) | (a << 16));
            StoreAs(d, (b >> 16) | (b << 16));
        } else if (n == 1) {
            dw[0] = sw[0];
        }
        return;
    }
    auto block = [](BYTE* to, const BYTE* from) {
#if defined(__SSE2__)
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        v = _mm_shufflelo_epi16(v, 0x1B);
        v = _mm_shufflehi_epi16(v, 0x1B);
        v = _mm_shuffle_epi32(v, 0x4E);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
#else
        const uint64_t a = LoadAs<uint64_t>(from), b = LoadAs<uint64_t>(from + 8);
        StoreAs(to + 8, ReversePixels4(a));
        StoreAs(to, ReversePixels4(b));
#endif
    };
    // Eight pixels at a time, the last block overlapping the one before.
    for (size_t i = 0; i + 8 < n; i += 8) block(d + 2 * (n - 8 - i), s + 2 * i);
    block(d, s + 2 * (n - 8));
}

// n bytes, at least 4, of a pattern repeated in v: moves that meet or overlap in the middle, and
// longer pieces in 32-byte blocks, the last ending at the piece's end. Each move starts at an offset
// of d that keeps the pattern's phase (any offset for a byte's, an even one for a pixel's, as n is
// even then).
inline void FillPattern(BYTE* d, uint64_t v, size_t n)
{
    if (n <= 16) {
        if (n >= 8) {
            StoreAs(d, v);
            StoreAs(d + n - 8, v);
        } else {
            StoreAs(d, static_cast<uint32_t>(v));
            StoreAs(d + n - 4, static_cast<uint32_t>(v));
        }
        return;
    }
    const uint64_t block[4] = {v, v, v, v};
    if (n <= 32) {
        std::memcpy(d, block, 16);
        std::memcpy(d + n - 16, block, 16);
        return;
    }
    for (size_t i = 0; i + 32 < n; i += 32) std::memcpy(d + i, block, 32);
    std::memcpy(d + n - 32, block, 32);
}

// n bytes of one value.
inline void FillBytes(BYTE* d, BYTE value, size_t n)
{
    if (n < 4) {
        if (n > 0) {
            d[0] = value;
            d[n >> 1] = value;
            d[n - 1] = value;
        }
        return;
    }
    FillPattern(d, 0x0101010101010101ull * value, n);
}

// n pixels of one colour.
inline void FillPixels(WORD* dw, WORD colour, int count)
{
    if (count < 2) {
        if (count == 1) dw[0] = colour;
        return;
    }
    FillPattern(reinterpret_cast<BYTE*>(dw), 0x0001000100010001ull * colour, 2 * static_cast<size_t>(count));
}

}  // namespace gfx
