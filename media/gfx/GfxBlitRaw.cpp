/*
 * Draws uncompressed 16-bit images with one colour left out, and tests whether a point hits such
 * an image. Each public blit fixes an orientation at compile time and hands over to a template,
 * which relies on ForEachRow for the clipping and the walk over the visible rows. Plain copies and
 * level blends that run left to right go to whole-row routines, while their mirrored forms and the
 * screen, multiply and alpha map blends go pixel by pixel through KeyedBlit. No state is kept
 * between calls.
 */
#include "media/gfx/GfxBlitRaw.h"

#include "media/gfx/detail/GfxClip.h"
#include "media/gfx/detail/GfxPixel.h"

namespace gfx {
namespace {

// Hands each visible row to op(dst, src, alpha, n): dst is the row's leftmost visible target pixel;
// src and alpha the source pixels that land there, in source order (reversed on the target when
// mirrored).
template <Orient O, class RowOp>
void ForEachRow(int x, int y, int w, int h, WORD* bits, const WORD* pixels, const BYTE* alpha, RowOp op)
{
    ClipCut c;
    if (!CutAgainstClip(x, y, w, h, c)) return;
    // Mirrored, the source columns that fall off the right edge come first in the row, so the cut
    // on that side sets the start. With w = 10, c.left = 2 and c.right = 3, source columns 3 to 7
    // are read, and column 3 lands on x + 6, the last visible column.
    const int srcCol = O == Orient::Mirrored ? c.right : c.left;
    WORD* dst = PixelAt(bits, static_cast<long long>(x) + c.left, static_cast<long long>(y) + c.top);
    for (int i = 0; i < c.vh; ++i, dst += g_GfxPitch) {
        // The product is made in size_t so that a large image does not overflow int. The alpha
        // plane has the pixels' layout, so one offset serves both.
        const size_t at = static_cast<size_t>(SourceRow<O>(c, h, i)) * static_cast<size_t>(w) + srcCol;
        op(dst, pixels + at, alpha ? alpha + at : nullptr, c.vw);
    }
}

// Per pixel: key test, then rule(S, T, alpha byte pointer).
template <Orient O, class Rule>
void KeyedBlit(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, const BYTE* alpha,
               Rule rule)
{
    ForEachRow<O>(x, y, w, h, bits, pixels, alpha, [=](WORD* dst, const WORD* src, const BYTE* a, int n) {
        for (int i = 0; i < n; ++i) {
            WORD s = src[i];
            if (s == key) continue;
            // Only the target index turns round when mirrored; the source pixel and its alpha byte
            // both stay at i, so each weight stays with its own pixel.
            WORD& t = O == Orient::Mirrored ? dst[n - 1 - i] : dst[i];
            t = rule(s, t, a ? a + i : nullptr);
        }
    });
}

template <Orient O>
void Keyed(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key)
{
    // The mirrored copy has to reverse the pixels and goes one by one. Flipped changes just the
    // order of the rows, so it shares the run copy with upright.
    if constexpr (O == Orient::Mirrored) {
        KeyedBlit<O>(x, y, w, h, bits, pixels, key, nullptr, [](WORD s, WORD, const BYTE*) { return s; });
    } else {
        ForEachRow<O>(x, y, w, h, bits, pixels, nullptr,
                      [key](WORD* dst, const WORD* src, const BYTE*, int n) { KeyedCopyRun(dst, src, n, key); });
    }
}

template <Orient O>
void KeyedAlpha(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level)
{
    // Screen and multiply have no such exit: at level 0 they still run their rule on the visible
    // pixels and write the result back.
    if (level <= 0) return;
    const int l = static_cast<int>(ClampLevel(level));
    if constexpr (O == Orient::Mirrored) {
        KeyedBlit<O>(x, y, w, h, bits, pixels, key, nullptr,
                     [l](WORD s, WORD t, const BYTE*) { return Mix<Fmt555>(s, t, static_cast<unsigned>(l)); });
    } else {
        // Read once before the rows, so one blit uses the same span throughout. It is handed the
        // key because no key test is made on this path.
        GfxSpanKeyedAlphaFn span = g_GfxSpans.KeyedAlpha;
        ForEachRow<O>(x, y, w, h, bits, pixels, nullptr,
                      [=](WORD* dst, const WORD* src, const BYTE*, int n) { span(dst, src, key, n, l); });
    }
}

template <Orient O>
void KeyedScreen(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level)
{
    const unsigned l = ClampLevel(level);
    KeyedBlit<O>(x, y, w, h, bits, pixels, key, nullptr,
                 [l](WORD s, WORD t, const BYTE*) { return Screen<Fmt555>(s, t, l); });
}

template <Orient O>
void KeyedMultiply(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level)
{
    const unsigned l = ClampLevel(level);
    KeyedBlit<O>(x, y, w, h, bits, pixels, key, nullptr,
                 [l](WORD s, WORD t, const BYTE*) { return Multiply<Fmt555>(s, t, l); });
}

template <Orient O>
void KeyedAlphaMap(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, const BYTE* alpha,
                   int level)
{
    // The rule reads *a without a test of its own, so a missing plane has to be caught here.
    if (!alpha) return;
    const unsigned l = ClampLevel(level);
    KeyedBlit<O>(x, y, w, h, bits, pixels, key, alpha,
                 [l](WORD s, WORD t, const BYTE* a) { return AlphaMap<Fmt555>(s, t, *a, l); });
}

}  // namespace
}  // namespace gfx

using gfx::Orient;

void gfxBlitKeyed(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key)
{
    gfx::Keyed<Orient::Upright>(x, y, w, h, bits, pixels, key);
}
void gfxBlitKeyedMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key)
{
    gfx::Keyed<Orient::Mirrored>(x, y, w, h, bits, pixels, key);
}
void gfxBlitKeyedFlipped(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key)
{
    gfx::Keyed<Orient::Flipped>(x, y, w, h, bits, pixels, key);
}

void gfxBlitKeyedAlpha(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level)
{
    gfx::KeyedAlpha<Orient::Upright>(x, y, w, h, bits, pixels, key, level);
}
void gfxBlitKeyedAlphaMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level)
{
    gfx::KeyedAlpha<Orient::Mirrored>(x, y, w, h, bits, pixels, key, level);
}

void gfxBlitKeyedScreen(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level)
{
    gfx::KeyedScreen<Orient::Upright>(x, y, w, h, bits, pixels, key, level);
}
void gfxBlitKeyedScreenMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level)
{
    gfx::KeyedScreen<Orient::Mirrored>(x, y, w, h, bits, pixels, key, level);
}

void gfxBlitKeyedMultiply(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key, int level)
{
    gfx::KeyedMultiply<Orient::Upright>(x, y, w, h, bits, pixels, key, level);
}
void gfxBlitKeyedMultiplyMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key,
                                  int level)
{
    gfx::KeyedMultiply<Orient::Mirrored>(x, y, w, h, bits, pixels, key, level);
}

void gfxBlitKeyedAlphaMap(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key,
                          const BYTE* alpha, int level)
{
    gfx::KeyedAlphaMap<Orient::Upright>(x, y, w, h, bits, pixels, key, alpha, level);
}
void gfxBlitKeyedAlphaMapMirrored(int x, int y, int w, int h, WORD* bits, const WORD* pixels, WORD key,
                                  const BYTE* alpha, int level)
{
    gfx::KeyedAlphaMap<Orient::Mirrored>(x, y, w, h, bits, pixels, key, alpha, level);
}

int gfxHitTestKeyed(int w, int h, const WORD* pixels, WORD key, int px, int py)
{
    // The point is relative to the image's top-left pixel; position, clip and orientation play no
    // part. For a mirrored draw, target column tx corresponds to px = x + w - 1 - tx. An image
    // with no width or height gives 0.
    if (px < 0 || py < 0 || px >= w || py >= h) return 0;
    // With w = 10, the point (3, 2) reads pixel 2 * 10 + 3 = 23.
    return pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + px] != key ? 1 : 0;
}
