/*
 * Fills, copies and blends runs of palette indices. The blends do no colour arithmetic: each
 * result is looked up in the caller's table.
 */
#include "media/gfx/GfxSpans8.h"

#include <cstdint>
#include <cstring>

void gfxSpanFill8(BYTE* dst, BYTE colour, int n)
{
    // The test precedes the cast because a negative count would become a huge size_t.
    if (n > 0) std::memset(dst, colour, static_cast<size_t>(n));
}

void gfxSpanCopy8(BYTE* dst, const BYTE* src, int n)
{
    if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n));
}

void gfxSpanCopyMirrored8(BYTE* dst, const BYTE* src, int n)
{
    BYTE* d = dst + n;
    // Whole words first, each with its bytes turned round.
    for (; n >= 4; n -= 4, src += 4) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        // For the bytes 1 2 3 4 5, this word leaves 4 3 2 1 in dst[1] to dst[4], and the loop
        // below puts 5 in dst[0].
        v = __builtin_bswap32(v);
        d -= 4;
        std::memcpy(d, &v, 4);
    }
    while (n-- > 0) *--d = *src++;
}

void gfxSpanBlendColor8(BYTE* dst, BYTE colour, int n, const BYTE* level)
{
    // Target byte 2 under colour 5 becomes level[517].
    for (int i = 0; i < n; ++i) dst[i] = level[static_cast<size_t>(dst[i]) * 256 + colour];
}

void gfxSpanBlendColorBackward8(BYTE* dst, BYTE colour, int n, const BYTE* level)
{
    for (int i = n - 1; i >= 0; --i) dst[i] = level[static_cast<size_t>(dst[i]) * 256 + colour];
}

void gfxSpanBlend8(BYTE* dst, const BYTE* src, int n, const BYTE* level)
{
    for (int i = 0; i < n; ++i) dst[i] = level[static_cast<size_t>(dst[i]) * 256 + src[i]];
}

void gfxSpanBlendMirrored8(BYTE* dst, const BYTE* src, int n, const BYTE* level)
{
    for (int i = 0; i < n; ++i) {
        BYTE& d = dst[n - 1 - i];
        d = level[static_cast<size_t>(d) * 256 + src[i]];
    }
}
