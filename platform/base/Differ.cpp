/*
 * Finds the span that holds every difference between two byte runs by scanning inward from both
 * ends. With SSE2 it goes in blocks of sixteen, and the byte loops finish what the blocks leave.
 */
#include "platform/base/Differ.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

void DifferingBytes(const void* one, const void* other, size_t n, size_t* first, size_t* last)
{
    const auto* a = static_cast<const unsigned char*>(one);
    const auto* b = static_cast<const unsigned char*>(other);
    size_t f = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, from the front and then from the back.
    for (; f + 16 <= n; f += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + f));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + f));
        // One bit per byte, bit 0 for the lowest address; 0xFFFF means all sixteen are equal.
        const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (same != 0xFFFF) {
            // The lowest clear bit marks the first difference: 0xFFF7 gives 3.
            f += static_cast<size_t>(__builtin_ctz(~same));
            break;
        }
    }
#endif
    while (f < n && a[f] == b[f]) ++f;
    if (f == n) {
        *first = *last = n;
        return;
    }
    size_t l = n;
#if defined(__SSE2__)
    // The byte at f is known to differ, so the search from the back cannot pass it.
    for (; l >= f + 16; l -= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + l - 16));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + l - 16));
        const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (same != 0xFFFF) {
            // The highest differing byte of the sixteen.
            l -= static_cast<size_t>(__builtin_clz(~same << 16));
            break;
        }
    }
#endif
    while (l > f && a[l - 1] == b[l - 1]) --l;
    *first = f;
    *last = l;
}

}  // namespace platform
