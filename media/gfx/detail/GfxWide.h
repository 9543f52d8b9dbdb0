// The run copies of the run-length walks in the processor's 32-byte vector moves, where it has them
// (x86-64 with AVX-512 BW and VL). A piece shorter than one move is a single masked move, so no
// short run costs a branch on its length; a longer one is 32-byte moves, the last ending at the
// piece's end (it may cover pixels of the move before again). Masked-off bytes are neither read nor
// written, so nothing outside src[0 .. n - 1] is read and nothing outside dst[0 .. n - 1] written.
//
// Every function here is compiled for those instructions (LUMO_WIDE_TARGET), is inlined only into
// functions compiled the same way, and runs only where GfxWideCopies() says the processor has them.
// The walks that use them keep their plain forms for every other processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/Types.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMO_GFX_WIDE 1
#include <immintrin.h>
#define LUMO_WIDE_TARGET __attribute__((target("avx2,avx512f,avx512bw,avx512vl,bmi2")))
// A wide helper inlined into a wide walk (a call per run would cost more than its pixels).
#define LUMO_WIDE_INLINE LUMO_WIDE_TARGET inline __attribute__((always_inline))
#else
#define LUMO_GFX_WIDE 0
#endif

namespace gfx {

// Whether the walks take the wide copies: the processor has them, and no test turned them off.
extern bool g_GfxWideCopies;
inline bool GfxWideCopies() { return g_GfxWideCopies; }
// Turns the wide copies on (only where the processor has them) or off; returns the previous state.
// For tests, which compare both forms.
bool GfxSetWideCopies(bool on);

#if LUMO_GFX_WIDE

LUMO_WIDE_INLINE void Move32(void* d, const void* s)
{
    _mm256_storeu_si256(static_cast<__m256i*>(d), _mm256_loadu_si256(static_cast<const __m256i*>(s)));
}

// n pixels from s to d.
LUMO_WIDE_INLINE void CopyPixelsWide(WORD* d, const WORD* s, unsigned n)
{
    if (n <= 16) {
        const __mmask16 m = static_cast<__mmask16>(_bzhi_u32(0xFFFFu, n));
        _mm256_mask_storeu_epi16(d, m, _mm256_maskz_loadu_epi16(m, s));
        return;
    }
    for (unsigned i = 0; i + 16 < n; i += 16) Move32(d + i, s + i);
    Move32(d + n - 16, s + n - 16);
}

// n bytes from s to d.
LUMO_WIDE_INLINE void CopyBytesWide(BYTE* d, const BYTE* s, unsigned n)
{
    if (n <= 32) {
        const __mmask32 m = _bzhi_u32(0xFFFFFFFFu, n);
        _mm256_mask_storeu_epi8(d, m, _mm256_maskz_loadu_epi8(m, s));
        return;
    }
    for (unsigned i = 0; i + 32 < n; i += 32) Move32(d + i, s + i);
    Move32(d + n - 32, s + n - 32);
}

// Where a wide walk is in a row: the next run's record, the target pixel its skip starts from and
// the runs left.
template <class Pixel>
struct WideCursor {
    const BYTE* p;
    Pixel* d;
    unsigned runs;
};

// Two rows side by side until one ends, then the rest of the other.
template <class Cursor, class Step>
LUMO_WIDE_INLINE void StepPairWide(Cursor& a, Cursor& b, Step& step)
{
    while (a.runs > 0 && b.runs > 0) {
        step(a);
        step(b);
    }
    while (a.runs > 0) step(a);
    while (b.runs > 0) step(b);
}

// Walks the rows 0 .. rows - 1 of a cut four side by side (then two, then one): the step from one
// run to the next of a row waits on that run's length, and the other rows' steps overlap the wait.
// open(i) gives row i's cursor, whose runs counts the runs left; step(cursor) draws one run.
template <class Open, class Step>
LUMO_WIDE_INLINE void WalkRowsSideBySide(int rows, Open open, Step step)
{
    using Cursor = decltype(open(0));
    int i = 0;
    for (; i + 4 <= rows; i += 4) {
        Cursor a = open(i), b = open(i + 1), c = open(i + 2), e = open(i + 3);
        while (a.runs > 0 && b.runs > 0 && c.runs > 0 && e.runs > 0) {
            step(a);
            step(b);
            step(c);
            step(e);
        }
        StepPairWide(a, b, step);
        StepPairWide(c, e, step);
    }
    for (; i + 2 <= rows; i += 2) {
        Cursor a = open(i), b = open(i + 1);
        StepPairWide(a, b, step);
    }
    if (i < rows)
        for (Cursor a = open(i); a.runs > 0;) step(a);
}

#endif

}  // namespace gfx
