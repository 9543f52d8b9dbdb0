/*
 * Applies one drawing effect to one horizontal run of 16-bit pixels, in 555 or 565. The templates
 * in gfx are written once per effect, with the format and, except for SpanSoftEnds, the direction
 * as compile-time arguments; most of them hand a per-pixel rule to Apply, which does the walking.
 * The 555 and 565 functions below fix those arguments, and their addresses fill two constant
 * tables. g_GfxSpans is a copy of one of these, replaced by gfxSetTarget, so callers reach the
 * current format's routine through a slot.
 */
#include "media/gfx/GfxSpans.h"

#include <cstring>

#include "media/gfx/detail/GfxPixel.h"

namespace gfx {
namespace {

// Source pixel i lands on dst[i], or on dst[n - 1 - i] when mirrored.
template <bool Mirrored, class Rule>
inline void Apply(WORD* dst, const WORD* src, int n, Rule rule)
{
    if constexpr (Mirrored) {
        WORD* t = dst + n - 1;
        // With n = 4, src[0] goes to dst[3] and src[3] to dst[0]. The rule gets the old target
        // pixel and the source index i, not the target's, which lets SpanAlphaMap read alpha[i]
        // beside src[i].
        for (int i = 0; i < n; ++i, --t) *t = rule(src[i], *t, i);
    } else {
        for (int i = 0; i < n; ++i) dst[i] = rule(src[i], dst[i], i);
    }
}

template <class F, bool Mirrored>
void SpanHalf(WORD* dst, const WORD* src, int n)
{
    // The upright run goes to HalfRun as a whole; only the mirrored one is averaged pixel by
    // pixel, since its source and target indices run in opposite directions.
    if constexpr (!Mirrored) {
        HalfRun<F>(dst, src, n);
    } else {
        Apply<true>(dst, src, n, [](WORD s, WORD t, int) { return Half<F>(s, t); });
    }
}

// The two ends of the run are averaged with the target, the pixels between copied. A run of two
// pixels is two ends, so both are averaged: leaving the second one undrawn would drop a pixel of
// the picture.
template <class F>
void SpanSoftEnds(WORD* dst, const WORD* src, int n)
{
    if (n < 1) return;
    dst[0] = Half<F>(src[0], dst[0]);
    // A single pixel is both ends at once. Going on would average it a second time, against the
    // result of the first.
    if (n == 1) return;
    // For n = 5 this copies pixels 1 to 3, while 0 and 4 are averaged. memcpy requires that source
    // and target do not overlap.
    if (n > 2) std::memcpy(dst + 1, src + 1, static_cast<size_t>(n - 2) * sizeof(WORD));
    dst[n - 1] = Half<F>(src[n - 1], dst[n - 1]);
}

template <class F, bool Mirrored>
void SpanTint(WORD* dst, const WORD* src, int n, WORD colour, int level)
{
    unsigned l = ClampLevel(level);
    // The colour takes the place that the target pixel has in SpanAlpha's mix, so the old target
    // has no part in the result. The level is clamped once, before the loop, and captured by
    // value.
    Apply<Mirrored>(dst, src, n, [=](WORD s, WORD, int) { return Mix<F>(s, colour, l); });
}

template <class F, bool Mirrored>
void SpanGray(WORD* dst, const WORD* src, int n)
{
    Apply<Mirrored>(dst, src, n, [](WORD s, WORD, int) { return Gray<F>(s); });
}

template <class F, bool Mirrored>
void SpanAlpha(WORD* dst, const WORD* src, int n, int level)
{
    unsigned l = ClampLevel(level);
    // Split as in SpanHalf: a whole-run helper upright, single pixels mirrored, both with the same
    // clamped level.
    if constexpr (!Mirrored) {
        MixRun<F>(dst, src, n, l);
    } else {
        Apply<true>(dst, src, n, [=](WORD s, WORD t, int) { return Mix<F>(s, t, l); });
    }
}

// The alpha bytes run forward with the source in both orientations. Full weight copies the source
// upright; the mirrored span mixes at full weight too, a step short of the source.
template <class F, bool Mirrored>
void SpanAlphaMap(WORD* dst, const WORD* src, int n, const BYTE* alpha, int level)
{
    unsigned l = ClampLevel(level);
    if constexpr (Mirrored) {
        Apply<true>(dst, src, n, [=](WORD s, WORD t, int i) {
            // The pixel's weight is level x alpha / 31, rounded down: level 16 with alpha 20 gives
            // 10. The table is all zeros until gfxBuildTables has run, and the mirrored span would
            // then leave the target unchanged.
            const int32_t a = g_GfxFadeBlack[l][ClampAlpha(alpha[i])];
            // A weight of 0 returns the target pixel as it was. Small products get here too: level
            // 5 with alpha 6 gives 30 / 31 = 0.
            return a <= 0 ? t : Mix<F>(s, t, static_cast<unsigned>(a));
        });
    } else {
        Apply<false>(dst, src, n, [=](WORD s, WORD t, int i) { return AlphaMap<F>(s, t, alpha[i], l); });
    }
}

template <class F, bool Mirrored>
void SpanScreen(WORD* dst, const WORD* src, int n, int level)
{
    unsigned l = ClampLevel(level);
    Apply<Mirrored>(dst, src, n, [=](WORD s, WORD t, int) { return Screen<F>(s, t, l); });
}

template <class F, bool Mirrored>
void SpanMultiply(WORD* dst, const WORD* src, int n, int level)
{
    unsigned l = ClampLevel(level);
    Apply<Mirrored>(dst, src, n, [=](WORD s, WORD t, int) { return Multiply<F>(s, t, l); });
}

}  // namespace
}  // namespace gfx

using gfx::Fmt555;
using gfx::Fmt565;

// The table slots are plain function pointers, so each template instance gets a named function
// with its slot's signature; the bool chooses the direction. A new effect needs a template,
// wrappers for both formats, a slot in GfxSpanTable and an entry in both tables below.
void gfxSpanHalf555(WORD* d, const WORD* s, int n) { gfx::SpanHalf<Fmt555, false>(d, s, n); }
void gfxSpanHalfMirrored555(WORD* d, const WORD* s, int n) { gfx::SpanHalf<Fmt555, true>(d, s, n); }
void gfxSpanSoftEnds555(WORD* d, const WORD* s, int n) { gfx::SpanSoftEnds<Fmt555>(d, s, n); }
void gfxSpanTint555(WORD* d, const WORD* s, int n, WORD k, int l) { gfx::SpanTint<Fmt555, false>(d, s, n, k, l); }
void gfxSpanTintMirrored555(WORD* d, const WORD* s, int n, WORD k, int l) { gfx::SpanTint<Fmt555, true>(d, s, n, k, l); }
void gfxSpanGray555(WORD* d, const WORD* s, int n) { gfx::SpanGray<Fmt555, false>(d, s, n); }
void gfxSpanGrayMirrored555(WORD* d, const WORD* s, int n) { gfx::SpanGray<Fmt555, true>(d, s, n); }
void gfxSpanAlpha555(WORD* d, const WORD* s, int n, int l) { gfx::SpanAlpha<Fmt555, false>(d, s, n, l); }
void gfxSpanAlphaMirrored555(WORD* d, const WORD* s, int n, int l) { gfx::SpanAlpha<Fmt555, true>(d, s, n, l); }
void gfxSpanAlphaMap555(WORD* d, const WORD* s, int n, const BYTE* a, int l) { gfx::SpanAlphaMap<Fmt555, false>(d, s, n, a, l); }
void gfxSpanAlphaMapMirrored555(WORD* d, const WORD* s, int n, const BYTE* a, int l) { gfx::SpanAlphaMap<Fmt555, true>(d, s, n, a, l); }
void gfxSpanScreen555(WORD* d, const WORD* s, int n, int l) { gfx::SpanScreen<Fmt555, false>(d, s, n, l); }
void gfxSpanScreenMirrored555(WORD* d, const WORD* s, int n, int l) { gfx::SpanScreen<Fmt555, true>(d, s, n, l); }
void gfxSpanMultiply555(WORD* d, const WORD* s, int n, int l) { gfx::SpanMultiply<Fmt555, false>(d, s, n, l); }
void gfxSpanMultiplyMirrored555(WORD* d, const WORD* s, int n, int l) { gfx::SpanMultiply<Fmt555, true>(d, s, n, l); }

void gfxSpanHalf565(WORD* d, const WORD* s, int n) { gfx::SpanHalf<Fmt565, false>(d, s, n); }
void gfxSpanHalfMirrored565(WORD* d, const WORD* s, int n) { gfx::SpanHalf<Fmt565, true>(d, s, n); }
void gfxSpanSoftEnds565(WORD* d, const WORD* s, int n) { gfx::SpanSoftEnds<Fmt565>(d, s, n); }
void gfxSpanTint565(WORD* d, const WORD* s, int n, WORD k, int l) { gfx::SpanTint<Fmt565, false>(d, s, n, k, l); }
void gfxSpanTintMirrored565(WORD* d, const WORD* s, int n, WORD k, int l) { gfx::SpanTint<Fmt565, true>(d, s, n, k, l); }
void gfxSpanGray565(WORD* d, const WORD* s, int n) { gfx::SpanGray<Fmt565, false>(d, s, n); }
void gfxSpanGrayMirrored565(WORD* d, const WORD* s, int n) { gfx::SpanGray<Fmt565, true>(d, s, n); }
void gfxSpanAlpha565(WORD* d, const WORD* s, int n, int l) { gfx::SpanAlpha<Fmt565, false>(d, s, n, l); }
void gfxSpanAlphaMirrored565(WORD* d, const WORD* s, int n, int l) { gfx::SpanAlpha<Fmt565, true>(d, s, n, l); }
void gfxSpanAlphaMap565(WORD* d, const WORD* s, int n, const BYTE* a, int l) { gfx::SpanAlphaMap<Fmt565, false>(d, s, n, a, l); }
void gfxSpanAlphaMapMirrored565(WORD* d, const WORD* s, int n, const BYTE* a, int l) { gfx::SpanAlphaMap<Fmt565, true>(d, s, n, a, l); }
void gfxSpanScreen565(WORD* d, const WORD* s, int n, int l) { gfx::SpanScreen<Fmt565, false>(d, s, n, l); }
void gfxSpanScreenMirrored565(WORD* d, const WORD* s, int n, int l) { gfx::SpanScreen<Fmt565, true>(d, s, n, l); }
void gfxSpanMultiply565(WORD* d, const WORD* s, int n, int l) { gfx::SpanMultiply<Fmt565, false>(d, s, n, l); }
void gfxSpanMultiplyMirrored565(WORD* d, const WORD* s, int n, int l) { gfx::SpanMultiply<Fmt565, true>(d, s, n, l); }

// The key comes before the count here but after it in KeyedMix555Run. Both are integers that
// convert silently, so swapped arguments would still compile.
void gfxSpanKeyedAlpha(WORD* dst, const WORD* src, WORD key, int n, int level)
{
    gfx::KeyedMix555Run(dst, src, n, key, gfx::ClampLevel(level));
}

// Whole pixels are moved, so one routine serves both formats. It cannot reverse a run in place:
// the second half of the source would be overwritten before it is read.
void gfxSpanCopyMirrored(WORD* dst, const WORD* src, int n)
{
    WORD* t = dst + n - 1;
    for (int i = 0; i < n; ++i) *t-- = src[i];
}

void gfxSpanFill(WORD* dst, WORD colour, int n)
{
    for (int i = 0; i < n; ++i) dst[i] = colour;
}

// Writes the same pixels as gfxSpanFill, from the last to the first. A count of 0 or less writes
// nothing.
void gfxSpanFillBackward(WORD* dst, WORD colour, int n)
{
    for (int i = n - 1; i >= 0; --i) dst[i] = colour;
}

namespace {
// The entries are positional and must follow the member order of GfxSpanTable. Several slots share
// a type, such as Screen and Multiply, so two swapped entries would compile and draw the wrong
// effect.
constexpr GfxSpanTable kSpans555 = {
    gfxSpanHalf555,     gfxSpanHalfMirrored555,     gfxSpanSoftEnds555,     gfxSpanTint555,
    gfxSpanTintMirrored555, gfxSpanGray555,         gfxSpanGrayMirrored555, gfxSpanAlpha555,
    gfxSpanAlphaMirrored555, gfxSpanAlphaMap555,    gfxSpanAlphaMapMirrored555, gfxSpanScreen555,
    gfxSpanScreenMirrored555, gfxSpanMultiply555,   gfxSpanMultiplyMirrored555, gfxSpanKeyedAlpha,
};

// Must match the 555 table slot by slot. Only the last entry is the same function in both.
constexpr GfxSpanTable kSpans565 = {
    gfxSpanHalf565,     gfxSpanHalfMirrored565,     gfxSpanSoftEnds565,     gfxSpanTint565,
    gfxSpanTintMirrored565, gfxSpanGray565,         gfxSpanGrayMirrored565, gfxSpanAlpha565,
    gfxSpanAlphaMirrored565, gfxSpanAlphaMap565,    gfxSpanAlphaMapMirrored565, gfxSpanScreen565,
    gfxSpanScreenMirrored565, gfxSpanMultiply565,   gfxSpanMultiplyMirrored565, gfxSpanKeyedAlpha,
};
}  // namespace

// Initialised from constexpr tables, as g_GfxSpans is, so the slots are filled before the
// constructor of any static object runs.
const GfxSpanTable g_GfxSpans555 = kSpans555;
const GfxSpanTable g_GfxSpans565 = kSpans565;
// Until the first gfxSetTarget the 555 routines are in place.
GfxSpanTable g_GfxSpans = kSpans555;
