// Pixel formats and the per-pixel blend rules, written once for both 16-bit formats. Every span,
// blit and textured span of the rasteriser is built from these; the vector kernels below compute
// exactly the same values eight pixels at a time.
#pragma once

#include <cstring>
#include <type_traits>

#include "media/gfx/GfxTarget.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define LUMO_GFX_SSE2 1
#endif

namespace gfx {

// 0RRRRRGGGGGBBBBB
struct Fmt555 {
    static constexpr WORD kHalfMask = 0x3DEF;
    static unsigned R(WORD p) { return (p >> 10) & 31u; }
    static unsigned G(WORD p) { return (p >> 5) & 31u; }
    static unsigned B(WORD p) { return p & 31u; }
    static WORD Pack(unsigned r, unsigned g, unsigned b) { return static_cast<WORD>((r << 10) | (g << 5) | b); }
    // Green as an index of the 5-bit fade tables, and a faded 5-bit value as a row of the green tables.
    static unsigned GreenTo5(unsigned g) { return g; }
    static unsigned GreenFrom5(unsigned v) { return v; }
};

// RRRRRGGGGGGBBBBB
struct Fmt565 {
    static constexpr WORD kHalfMask = 0x7BEF;
    static unsigned R(WORD p) { return (p >> 11) & 31u; }
    static unsigned G(WORD p) { return (p >> 5) & 63u; }
    static unsigned B(WORD p) { return p & 31u; }
    static WORD Pack(unsigned r, unsigned g, unsigned b) { return static_cast<WORD>((r << 11) | (g << 5) | b); }
    static unsigned GreenTo5(unsigned g) { return g >> 1; }
    static unsigned GreenFrom5(unsigned v) { return (v << 1) | (v >> 4); }
};

// Levels and alpha bytes index rows of 32 entries; anything outside 0..31 is taken to the nearest end.
inline unsigned ClampLevel(int level) { return level < 0 ? 0u : level > 31 ? 31u : static_cast<unsigned>(level); }
inline unsigned ClampAlpha(BYTE a) { return a > 31 ? 31u : a; }

inline unsigned MixChannel(unsigned s, unsigned d, unsigned level)
{
    return ((s * level) >> 5) + ((d * (31 - level)) >> 5);
}

template <class F>
inline WORD Half(WORD s, WORD d)
{
    return static_cast<WORD>(((s >> 1) & F::kHalfMask) + ((d >> 1) & F::kHalfMask));
}

template <class F>
inline WORD Mix(WORD s, WORD d, unsigned level)
{
    return F::Pack(MixChannel(F::R(s), F::R(d), level), MixChannel(F::G(s), F::G(d), level),
                   MixChannel(F::B(s), F::B(d), level));
}

template <class F>
inline WORD Gray(WORD s);
template <>
inline WORD Gray<Fmt555>(WORD s)
{
    return static_cast<WORD>(((Fmt555::R(s) + Fmt555::G(s) + Fmt555::B(s)) / 3) * 0x0421u);
}
template <>
inline WORD Gray<Fmt565>(WORD s)
{
    return static_cast<WORD>(((Fmt565::R(s) + (Fmt565::G(s) >> 1) + Fmt565::B(s)) / 3) * 0x0841u);
}

// The screen of the source faded toward black by the level, over the destination.
template <class F>
inline WORD Screen(WORD s, WORD d, unsigned level)
{
    const int32_t* fade = g_GfxFadeBlack[level];
    unsigned g = F::GreenFrom5(static_cast<unsigned>(fade[F::GreenTo5(F::G(s))]));
    return static_cast<WORD>(g_GfxScreenR[fade[F::R(s)]][F::R(d)] | g_GfxScreenG[g][F::G(d)] |
                             g_GfxScreenB[fade[F::B(s)]][F::B(d)]);
}

// The destination multiplied by the source faded toward white by the level.
template <class F>
inline WORD Multiply(WORD s, WORD d, unsigned level)
{
    const int32_t* fade = g_GfxFadeWhite[level];
    unsigned g = F::GreenFrom5(static_cast<unsigned>(fade[F::GreenTo5(F::G(s))]));
    return static_cast<WORD>(g_GfxMultiplyR[fade[F::R(s)]][F::R(d)] | g_GfxMultiplyG[g][F::G(d)] |
                             g_GfxMultiplyB[fade[F::B(s)]][F::B(d)]);
}

// The source weighted by its alpha byte and the level: nothing at weight 0, a copy at full weight.
template <class F>
inline WORD AlphaMap(WORD s, WORD d, BYTE alpha, unsigned level)
{
    int32_t a = g_GfxFadeBlack[level][ClampAlpha(alpha)];
    if (a <= 0) return d;
    if (a >= 31) return s;
    return Mix<F>(s, d, static_cast<unsigned>(a));
}

// Unaligned 16- and 32-bit reads of run-length data.
inline WORD LoadU16(const BYTE* p)
{
    WORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline uint32_t LoadU32(const BYTE* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// ---- Kernels over one run: dst[i] from src[i], upright. ----

#if LUMO_GFX_SSE2
inline __m128i Load8(const WORD* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store8(WORD* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Mix of eight 555 pixels: each channel floor(s * L / 32) + floor(d * (31 - L) / 32). One high-half
// multiply by L << 11 gives red and blue at once (r L << 5 above floor(b L / 32)), another green
// (g L), each then masked to the bits of its channel's floor; the channel sums stay below 32.
inline __m128i Mix555x8(__m128i s, __m128i d, __m128i level11, __m128i inverse11)
{
    const __m128i rb = _mm_set1_epi16(0x7C1F), g = _mm_set1_epi16(0x03E0);
    __m128i srb = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(s, rb), level11), rb);
    __m128i sg = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(s, g), level11), g);
    __m128i drb = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(d, rb), inverse11), rb);
    __m128i dg = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(d, g), inverse11), g);
    return _mm_add_epi16(_mm_add_epi16(srb, sg), _mm_add_epi16(drb, dg));
}
inline __m128i Level11(unsigned level) { return _mm_set1_epi16(static_cast<short>(level << 11)); }
#endif

// Pixels equal to the key are left out.
inline void KeyedCopyRun(WORD* dst, const WORD* src, int n, WORD key)
{
    int i = 0;
#if LUMO_GFX_SSE2
    const __m128i k = _mm_set1_epi16(static_cast<short>(key));
    for (; i + 8 <= n; i += 8) {
        __m128i s = Load8(src + i);
        __m128i m = _mm_cmpeq_epi16(s, k);
        int bits = _mm_movemask_epi8(m);
        if (bits == 0xFFFF) continue;
        if (bits == 0) {
            Store8(dst + i, s);
            continue;
        }
        __m128i d = Load8(dst + i);
        Store8(dst + i, _mm_or_si128(_mm_and_si128(m, d), _mm_andnot_si128(m, s)));
    }
#endif
    for (; i < n; ++i)
        if (src[i] != key) dst[i] = src[i];
}

inline void Mix555Run(WORD* dst, const WORD* src, int n, unsigned level)
{
    int i = 0;
#if LUMO_GFX_SSE2
    const __m128i l = Level11(level), il = Level11(31 - level);
    for (; i + 8 <= n; i += 8) Store8(dst + i, Mix555x8(Load8(src + i), Load8(dst + i), l, il));
#endif
    for (; i < n; ++i) dst[i] = Mix<Fmt555>(src[i], dst[i], level);
}

inline void KeyedMix555Run(WORD* dst, const WORD* src, int n, WORD key, unsigned level)
{
    int i = 0;
#if LUMO_GFX_SSE2
    const __m128i k = _mm_set1_epi16(static_cast<short>(key));
    const __m128i l = Level11(level), il = Level11(31 - level);
    for (; i + 8 <= n; i += 8) {
        __m128i s = Load8(src + i);
        __m128i m = _mm_cmpeq_epi16(s, k);
        if (_mm_movemask_epi8(m) == 0xFFFF) continue;
        __m128i d = Load8(dst + i);
        __m128i r = Mix555x8(s, d, l, il);
        Store8(dst + i, _mm_or_si128(_mm_and_si128(m, d), _mm_andnot_si128(m, r)));
    }
#endif
    for (; i < n; ++i)
        if (src[i] != key) dst[i] = Mix<Fmt555>(src[i], dst[i], level);
}

template <class F>
inline void HalfRun(WORD* dst, const WORD* src, int n)
{
    int i = 0;
#if LUMO_GFX_SSE2
    const __m128i mask = _mm_set1_epi16(static_cast<short>(F::kHalfMask));
    for (; i + 8 <= n; i += 8) {
        __m128i s = _mm_and_si128(_mm_srli_epi16(Load8(src + i), 1), mask);
        __m128i d = _mm_and_si128(_mm_srli_epi16(Load8(dst + i), 1), mask);
        Store8(dst + i, _mm_add_epi16(s, d));
    }
#endif
    for (; i < n; ++i) dst[i] = Half<F>(src[i], dst[i]);
}

template <class F>
inline void MixRun(WORD* dst, const WORD* src, int n, unsigned level)
{
    if constexpr (std::is_same_v<F, Fmt555>) {
        Mix555Run(dst, src, n, level);
    } else {
        for (int i = 0; i < n; ++i) dst[i] = Mix<F>(src[i], dst[i], level);
    }
}

}  // namespace gfx
