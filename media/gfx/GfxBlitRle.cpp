/*
 * Draws run-length coded 16-bit images in up to three orientations with a choice of effects,
 * converts them into 565, 24-bit and 32-bit buffers, and answers hit tests. A public blit picks
 * the orientation and often a span from g_GfxSpans; Blit16 wraps the target and the pixel routine
 * in a sink, and WalkRle decodes the rows, clips the runs and hands each visible piece to that
 * sink. Opaque draws that are neither mirrored nor cut at the sides take a shorter way through
 * loops of their own. The 24-bit and 32-bit buffers bring their own sinks to the same walker.
 */
#include "media/gfx/GfxBlitRle.h"

#include <cstdint>
#include <cstring>

#include "media/gfx/GfxSpans.h"
#include "media/gfx/detail/GfxClip.h"
#include "media/gfx/detail/GfxCopy.h"
#include "media/gfx/detail/GfxRle.h"
#include "media/gfx/detail/GfxWide.h"

namespace gfx {
namespace {

// The one run walker behind every run-length blit. For each visible piece of a run it calls
// sink.Piece(row, tx, src, alpha, k): k source pixels starting at src (with their alpha bytes, or
// null), landing on target columns tx .. tx + k - 1 of the row that sink.RowAt(ty) gave (in reverse
// order when mirrored). With Empty the sink also gets the runs of no pixels (a row's closing run)
// where they cost it nothing, which saves a test per run.
template <Orient O, bool Empty, class Sink>
void WalkRle(int x, int y, int w, int h, const BYTE* data, const BYTE* alpha, Sink& sink)
{
    ClipCut c;
    if (!CutAgainstClip(x, y, w, h, c)) return;
    using Row = decltype(sink.RowAt(0));
    // The data opens with a table of 32-bit row offsets counted in 16-bit units, so an entry of 20
    // means byte 40. A row's record starts with its number of runs; each run then holds a skip, a
    // count and that many pixels, all 16-bit values.
    auto record = [&](int r) { return data + static_cast<size_t>(LoadU32(data + 4 * static_cast<size_t>(r))) * 2; };
    // The alpha plane is not run-length coded: it has a byte for every column, skipped ones
    // included, so it is indexed by source column and not by the number of pixels read.
    auto planeRow = [&](int r) { return alpha ? alpha + static_cast<size_t>(r) * static_cast<size_t>(w) : nullptr; };
    // A piece of k pixels whose first source pixel is in source column sc of its row.
    auto emit = [&](Row row, const BYTE* plane, int sc, const WORD* src, int k) {
        // tx is the piece's leftmost target column in either case. Mirrored with w = 10, source
        // columns 2 to 4 (sc = 2, k = 3) land on x + 7 down to x + 5, so tx is x + 5.
        const int tx = O == Orient::Mirrored ? x + w - sc - k : x + sc;
        sink.Piece(row, tx, src, plane ? plane + sc : nullptr, k);
    };
    // Rows cut at the top or bottom do not matter here, since c.vh and SourceRow already leave
    // them out.
    if (c.left == 0 && c.right == 0) {
        // Every column visible: no clipping per run. (Walking two rows side by side, as the 8-bit
        // walk does, gains nothing here: the 16-bit copies, not the steps from run to run, are what
        // the time goes on.)
        struct Cursor {
            // Points at the skip of the next run, so that run's pixels start 4 bytes on.
            const BYTE* p;
            Row row;
            const BYTE* plane;
            // Source column reached so far, counted from the start of the row.
            int pos;
            unsigned runs;
        };
        // p + 2 steps over the number of runs, which goes into the cursor's last field; a record
        // without runs ends its row at once.
        auto open = [&](int i) {
            const int r = SourceRow<O>(c, h, i);
            const BYTE* p = record(r);
            return Cursor{p + 2, sink.RowAt(y + c.top + i), planeRow(r), 0, LoadU16(p)};
        };
        // From pos 0, a run with skip 3 and count 5 draws source columns 3 to 7, leaves pos at 8
        // and moves p on by 4 + 2 * 5 = 14 bytes.
        auto step = [&](Cursor& k) {
            const int skip = LoadU16(k.p), count = LoadU16(k.p + 2);
            k.pos += skip;
            // With Empty the test is settled at compile time. Without it a run of no pixels still
            // moves the cursor but does not reach the sink.
            if (Empty || count) emit(k.row, k.plane, k.pos, reinterpret_cast<const WORD*>(k.p + 4), count);
            k.pos += count;
            k.p += 4 + 2 * static_cast<size_t>(count);
            --k.runs;
        };
        for (int i = 0; i < c.vh; ++i)
            for (Cursor a = open(i); a.runs > 0;) step(a);
        return;
    }
    // Columns are cut on the source side: mirrored, the columns beyond the right clip edge are the
    // first source columns.
    const int cut = O == Orient::Mirrored ? c.right : c.left;
    const int vw = c.vw;
    for (int i = 0; i < c.vh; ++i) {
        const int r = SourceRow<O>(c, h, i);
        const Row row = sink.RowAt(y + c.top + i);
        const BYTE* plane = planeRow(r);
        // Unlike the cursor above, p stays one 16-bit word before the run's skip: the skip is at p
        // + 2, the count at p + 4 and the pixels at p + 6.
        const BYTE* p = record(r);
        // Before the cut, inside the visible window, then past it (the rest of the row is left).
        bool inside = false;
        // Until inside is set, pos counts source columns from the start of the row; after that it
        // counts from the first visible one, and cut + pos gives the source column again.
        int pos = 0;
        for (unsigned runs = LoadU16(p); runs > 0; --runs) {
            // src and count are taken before p moves to the next run. The clipping below trims
            // these two and leaves p alone, so a trimmed run does not disturb the reading of the
            // next.
            const WORD* src = reinterpret_cast<const WORD*>(p + 6);
            int count = LoadU16(p + 4);
            pos += LoadU16(p + 2);
            p += 4 + 2 * static_cast<size_t>(count);
            if (!inside) {
                // The run starts at or after the cut and loses nothing on this side; pos only
                // changes its origin.
                if (pos >= cut) {
                    pos -= cut;
                    inside = true;
                } else if (pos + count <= cut) {
                    // The run lies wholly before the cut, but its pixels must still be counted, or
                    // later runs would land too early in the row.
                    pos += count;
                    continue;
                } else {
                    // The run straddles the cut. With cut = 4, a run on columns 2 to 6 gives drop
                    // = 2: src moves on two pixels and the remaining 3 start at pos 0.
                    const int drop = cut - pos;
                    src += drop;
                    count -= drop;
                    pos = 0;
                    inside = true;
                }
            }
            // Columns only grow along a row, so nothing after this run can be visible. The rest
            // need not be read, because the next row is found through the offset table.
            if (pos >= vw) break;
            // With vw = 10, a run of 5 pixels at pos 8 draws 2 and ends the row. A run trimmed at
            // the cut passes here too, so one wider than the window is cut at both ends.
            if (pos + count > vw) {
                emit(row, plane, cut + pos, src, vw - pos);
                break;
            }
            // This walk holds back runs of no pixels whatever Empty says.
            if (count > 0) emit(row, plane, cut + pos, src, count);
            pos += count;
        }
    }
}

// A 16-bit target at the rasteriser's pitch; fn(dst, src, alpha, k) draws one piece.
template <class Fn>
struct Sink16 {
    WORD* bits;
    Fn fn;
    // Gives the address of column 0, not of the image's left edge, because Piece is handed
    // absolute target columns.
    WORD* RowAt(int ty) const { return PixelAt(bits, 0, ty); }
    void Piece(WORD* row, int tx, const WORD* src, const BYTE* a, int k) const { fn(row + tx, src, a, k); }
};

// Empty: fn draws nothing for k = 0 at no cost, so the walker need not test for it.
template <Orient O, bool Empty = false, class Fn>
void Blit16(int x, int y, int w, int h, WORD* bits, const BYTE* data, const BYTE* alpha, Fn fn)
{
    Sink16<Fn> sink{bits, fn};
    WalkRle<O, Empty>(x, y, w, h, data, alpha, sink);
}

constexpr bool IsMirrored(Orient o) { return o == Orient::Mirrored; }

// The opaque blit (upright or flipped) of a cut with every column visible, the usual sprite on a
// page: per row only the target address and the run lengths, the target pointer moved on by each.
// Rows come from source row firstSourceRow on, sourceStep (1 or -1) apart.
void PlainWholeRows(WORD* firstRow, ptrdiff_t pitch, int rows, int firstSourceRow, int sourceStep, const BYTE* data)
{
    for (int i = 0; i < rows; ++i) {
        // For a flipped image of 8 rows with the top 2 clipped, the source rows are 5, 4, 3 and so
        // on, while the target rows still go downwards.
        const size_t r = static_cast<size_t>(firstSourceRow + i * sourceStep);
        const BYTE* p = data + static_cast<size_t>(LoadU32(data + 4 * r)) * 2;
        WORD* d = firstRow + i * pitch;
        // Runs are copied whole and d only moves to the right, so the caller must have made sure
        // that no column is cut and that the draw is not mirrored. A closing run reaches
        // CopyPixels with a count of 0.
        for (unsigned runs = LoadU16(p); runs > 0; --runs) {
            const unsigned skip = LoadU16(p + 2), count = LoadU16(p + 4);
            d += skip;
            CopyPixels(d, reinterpret_cast<const WORD*>(p + 6), static_cast<int>(count));
            d += count;
            p += 4 + 2 * static_cast<size_t>(count);
        }
    }
}

#if LUMO_GFX_WIDE
// The same with the wide copies, rows side by side.
struct WideStep {
    // Moves one cursor on by one run and keeps nothing itself, so steps of different rows can be
    // mixed as long as each row's own runs stay in order. Here p sits on the skip, which puts the
    // pixels at p + 4.
    LUMO_WIDE_INLINE void operator()(WideCursor<WORD>& k) const
    {
        const unsigned skip = LoadU16(k.p), count = LoadU16(k.p + 2);
        WORD* d = k.d + skip;
        CopyPixelsWide(d, reinterpret_cast<const WORD*>(k.p + 4), count);
        k.d = d + count;
        k.p += 4 + 2 * static_cast<size_t>(count);
        --k.runs;
    }
};

// Plain comes here only when GfxWideCopies() returns true, and with the same whole-width cut that
// PlainWholeRows needs.
LUMO_WIDE_TARGET void PlainWholeRowsWide(WORD* firstRow, ptrdiff_t pitch, int rows, int firstSourceRow, int sourceStep,
                                         const BYTE* data)
{
    // Each cursor carries its own source position, target pointer and number of runs left, so rows
    // walked together share no progress.
    auto open = [=](int i) {
        const size_t r = static_cast<size_t>(firstSourceRow + i * sourceStep);
        const BYTE* p = data + static_cast<size_t>(LoadU32(data + 4 * r)) * 2;
        return WideCursor<WORD>{p + 2, firstRow + i * pitch, LoadU16(p)};
    };
    WalkRowsSideBySide(rows, open, WideStep{});
}
#endif

template <Orient O>
void Plain(int x, int y, int w, int h, WORD* bits, const BYTE* data)
{
    // The cut made here chooses the path and the first row. When a side is clipped, the walker
    // below makes its own cut from the same arguments.
    if constexpr (O != Orient::Mirrored) {
        ClipCut c;
        if (!CutAgainstClip(x, y, w, h, c)) return;
        if (c.left == 0 && c.right == 0) {
            WORD* first = PixelAt(bits, x, y + c.top);
            // The source row for visible row 0 already allows for the rows clipped at the top and
            // for the flip; adding step gives the others.
            const int from = SourceRow<O>(c, h, 0), step = O == Orient::Flipped ? -1 : 1;
#if LUMO_GFX_WIDE
            if (GfxWideCopies()) return PlainWholeRowsWide(first, g_GfxPitch, c.vh, from, step, data);
#endif
            return PlainWholeRows(first, g_GfxPitch, c.vh, from, step, data);
        }
    }
    // A mirrored piece comes in source order with d at its leftmost target pixel, so the copy has
    // to fill the target from the far end.
    Blit16<O, true>(x, y, w, h, bits, data, nullptr, [](WORD* d, const WORD* s, const BYTE*, int k) {
        if constexpr (IsMirrored(O))
            CopyPixelsBackward(d, s, k);
        else
            CopyPixels(d, s, k);
    });
}

template <Orient O>
void WithSpan(int x, int y, int w, int h, WORD* bits, const BYTE* data, GfxSpanFn upright, GfxSpanFn mirrored)
{
    // Flipped takes the upright span, since only the order of the rows changes and the pixels of a
    // run still go left to right.
    GfxSpanFn span = IsMirrored(O) ? mirrored : upright;
    Blit16<O>(x, y, w, h, bits, data, nullptr, [span](WORD* d, const WORD* s, const BYTE*, int k) { span(d, s, k); });
}

template <Orient O>
void WithLevelSpan(int x, int y, int w, int h, WORD* bits, const BYTE* data, GfxSpanLevelFn upright,
                   GfxSpanLevelFn mirrored, int level)
{
    // The level goes on to the span as the caller gave it; no range is applied here.
    GfxSpanLevelFn span = IsMirrored(O) ? mirrored : upright;
    Blit16<O>(x, y, w, h, bits, data, nullptr,
              [=](WORD* d, const WORD* s, const BYTE*, int k) { span(d, s, k, level); });
}

template <Orient O>
void Tint(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour, int level)
{
    // Both spans get the pixels in source order and d at the leftmost target pixel; the mirrored
    // one has to do the reversing.
    GfxSpanTintFn span = IsMirrored(O) ? g_GfxSpans.TintMirrored : g_GfxSpans.Tint;
    Blit16<O>(x, y, w, h, bits, data, nullptr,
              [=](WORD* d, const WORD* s, const BYTE*, int k) { span(d, s, k, colour, level); });
}

// Only the lengths of the runs count here: the stored pixel values are passed over and have no
// effect on the result.
template <Orient O>
void Silhouette(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour)
{
    // A fill is the same either way round.
    Blit16<O, true>(x, y, w, h, bits, data, nullptr,
                    [colour](WORD* d, const WORD*, const BYTE*, int k) { FillPixels(d, colour, k); });
}

template <Orient O>
void Alpha(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    // Leaves before the cut is made or any row is decoded.
    if (level <= 0) return;
    WithLevelSpan<O>(x, y, w, h, bits, data, g_GfxSpans.Alpha, g_GfxSpans.AlphaMirrored, level);
}

template <Orient O>
void AlphaMapBlit(int x, int y, int w, int h, WORD* bits, const BYTE* data, const BYTE* alpha, int level)
{
    // The span gets an alpha pointer with each piece, set to the byte of the piece's first source
    // pixel, so a missing plane must stop the draw here.
    if (!alpha) return;
    GfxSpanAlphaMapFn span = IsMirrored(O) ? g_GfxSpans.AlphaMapMirrored : g_GfxSpans.AlphaMap;
    Blit16<O>(x, y, w, h, bits, data, alpha,
              [=](WORD* d, const WORD* s, const BYTE* a, int k) { span(d, s, k, a, level); });
}

}  // namespace
}  // namespace gfx

using gfx::Orient;
namespace g = gfx;

void gfxBlitRle(int x, int y, int w, int h, WORD* bits, const BYTE* data) { g::Plain<Orient::Upright>(x, y, w, h, bits, data); }
void gfxBlitRleMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data) { g::Plain<Orient::Mirrored>(x, y, w, h, bits, data); }
void gfxBlitRleFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data) { g::Plain<Orient::Flipped>(x, y, w, h, bits, data); }

void gfxBlitRleHalf(int x, int y, int w, int h, WORD* bits, const BYTE* data)
{
    g::WithSpan<Orient::Upright>(x, y, w, h, bits, data, g_GfxSpans.Half, g_GfxSpans.HalfMirrored);
}
void gfxBlitRleHalfMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data)
{
    g::WithSpan<Orient::Mirrored>(x, y, w, h, bits, data, g_GfxSpans.Half, g_GfxSpans.HalfMirrored);
}
void gfxBlitRleHalfFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data)
{
    g::WithSpan<Orient::Flipped>(x, y, w, h, bits, data, g_GfxSpans.Half, g_GfxSpans.HalfMirrored);
}

void gfxBlitRleSoftEdge(int x, int y, int w, int h, WORD* bits, const BYTE* data)
{
    // Upright uses the first span, and softening both ends is the same from either side, so one
    // span fills both places. A run of 8 pixels with 3 clipped at the left arrives as 5, which
    // puts its softened left end on the clip edge.
    g::WithSpan<Orient::Upright>(x, y, w, h, bits, data, g_GfxSpans.SoftEnds, g_GfxSpans.SoftEnds);
}

void gfxBlitRleTint(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour, int level)
{
    g::Tint<Orient::Upright>(x, y, w, h, bits, data, colour, level);
}
void gfxBlitRleTintMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour, int level)
{
    g::Tint<Orient::Mirrored>(x, y, w, h, bits, data, colour, level);
}
void gfxBlitRleTintFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour, int level)
{
    g::Tint<Orient::Flipped>(x, y, w, h, bits, data, colour, level);
}

void gfxBlitRleGray(int x, int y, int w, int h, WORD* bits, const BYTE* data)
{
    g::WithSpan<Orient::Upright>(x, y, w, h, bits, data, g_GfxSpans.Gray, g_GfxSpans.GrayMirrored);
}
void gfxBlitRleGrayMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data)
{
    g::WithSpan<Orient::Mirrored>(x, y, w, h, bits, data, g_GfxSpans.Gray, g_GfxSpans.GrayMirrored);
}
void gfxBlitRleGrayFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data)
{
    g::WithSpan<Orient::Flipped>(x, y, w, h, bits, data, g_GfxSpans.Gray, g_GfxSpans.GrayMirrored);
}

void gfxBlitRleSilhouette(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour)
{
    g::Silhouette<Orient::Upright>(x, y, w, h, bits, data, colour);
}
void gfxBlitRleSilhouetteMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour)
{
    g::Silhouette<Orient::Mirrored>(x, y, w, h, bits, data, colour);
}
void gfxBlitRleSilhouetteFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, WORD colour)
{
    g::Silhouette<Orient::Flipped>(x, y, w, h, bits, data, colour);
}

void gfxBlitRleAlpha(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    g::Alpha<Orient::Upright>(x, y, w, h, bits, data, level);
}
void gfxBlitRleAlphaMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    g::Alpha<Orient::Mirrored>(x, y, w, h, bits, data, level);
}
void gfxBlitRleAlphaFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    g::Alpha<Orient::Flipped>(x, y, w, h, bits, data, level);
}

void gfxBlitRleAlphaMap(int x, int y, int w, int h, WORD* bits, const BYTE* data, const BYTE* alpha, int level)
{
    g::AlphaMapBlit<Orient::Upright>(x, y, w, h, bits, data, alpha, level);
}
void gfxBlitRleAlphaMapMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, const BYTE* alpha,
                                int level)
{
    g::AlphaMapBlit<Orient::Mirrored>(x, y, w, h, bits, data, alpha, level);
}
void gfxBlitRleAlphaMapFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, const BYTE* alpha,
                               int level)
{
    g::AlphaMapBlit<Orient::Flipped>(x, y, w, h, bits, data, alpha, level);
}

void gfxBlitRleScreen(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    // Unlike the alpha blend, level 0 does not return early here or in the multiply blits: the
    // span is called with it.
    g::WithLevelSpan<Orient::Upright>(x, y, w, h, bits, data, g_GfxSpans.Screen, g_GfxSpans.ScreenMirrored, level);
}
void gfxBlitRleScreenMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    g::WithLevelSpan<Orient::Mirrored>(x, y, w, h, bits, data, g_GfxSpans.Screen, g_GfxSpans.ScreenMirrored, level);
}
void gfxBlitRleScreenFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    g::WithLevelSpan<Orient::Flipped>(x, y, w, h, bits, data, g_GfxSpans.Screen, g_GfxSpans.ScreenMirrored, level);
}

void gfxBlitRleMultiply(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    g::WithLevelSpan<Orient::Upright>(x, y, w, h, bits, data, g_GfxSpans.Multiply, g_GfxSpans.MultiplyMirrored,
                                      level);
}
void gfxBlitRleMultiplyMirrored(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    g::WithLevelSpan<Orient::Mirrored>(x, y, w, h, bits, data, g_GfxSpans.Multiply, g_GfxSpans.MultiplyMirrored,
                                       level);
}
void gfxBlitRleMultiplyFlipped(int x, int y, int w, int h, WORD* bits, const BYTE* data, int level)
{
    g::WithLevelSpan<Orient::Flipped>(x, y, w, h, bits, data, g_GfxSpans.Multiply, g_GfxSpans.MultiplyMirrored,
                                      level);
}

// The shift pair moves the upper two fields up one bit to make room for the 6-bit middle field,
// whose new lowest bit stays 0; bit 15 is lost in the cast. 0x7FFF becomes 0xFFDF. Each pixel is
// read before it is written, so dst may equal src.
void gfxSpan555To565(WORD* dst, const WORD* src, int n)
{
    for (int i = 0; i < n; ++i) dst[i] = static_cast<WORD>(((src[i] >> 5) << 6) | (src[i] & 0x1F));
}

// Writes the low field first, then the middle, then the high one. A 5-bit value is only shifted,
// so the largest, 31, becomes 248 and not 255.
void gfxSpan555To24(BYTE* dst, const WORD* src, int n)
{
    for (int i = 0; i < n; ++i, dst += 3) {
        dst[0] = static_cast<BYTE>((src[i] & 0x1F) << 3);
        dst[1] = static_cast<BYTE>(((src[i] >> 5) & 0x1F) << 3);
        dst[2] = static_cast<BYTE>(((src[i] >> 10) & 0x1F) << 3);
    }
}

// The high field goes to bits 19 to 23, the middle to 11 to 15 and the low to 3 to 7, with the top
// byte left 0: 0x7FFF becomes 0x00F8F8F8.
void gfxSpan555To32(DWORD* dst, const WORD* src, int n)
{
    for (int i = 0; i < n; ++i) {
        const DWORD p = src[i];
        dst[i] = (((p >> 10) & 0x1F) << 19) | (((p >> 5) & 0x1F) << 11) | ((p & 0x1F) << 3);
    }
}

// Takes no row length: Blit16 steps through the buffer at the rasteriser's pitch, so the buffer
// must be laid out that way.
void gfxBlitRleTo565(int x, int y, int w, int h, WORD* bits565, const BYTE* data)
{
    g::Blit16<Orient::Upright>(x, y, w, h, bits565, data, nullptr,
                               [](WORD* d, const WORD* s, const BYTE*, int k) { gfxSpan555To565(d, s, k); });
}

namespace gfx {
namespace {
// Rows are measured in bytes but tx in pixels, hence the factor of 3: column 10 starts at byte 30
// of its row.
struct Sink24 {
    BYTE* bits;
    ptrdiff_t bytesPerRow;
    BYTE* RowAt(int ty) const { return bits + ty * bytesPerRow; }
    void Piece(BYTE* row, int tx, const WORD* src, const BYTE*, int k) const
    {
        gfxSpan555To24(row + 3 * static_cast<ptrdiff_t>(tx), src, k);
    }
};
// The row length is in pixels here, because bits is a DWORD pointer: rows of 2560 bytes are given
// as 640.
struct Sink32 {
    DWORD* bits;
    ptrdiff_t pixelsPerRow;
    DWORD* RowAt(int ty) const { return bits + ty * pixelsPerRow; }
    void Piece(DWORD* row, int tx, const WORD* src, const BYTE*, int k) const { gfxSpan555To32(row + tx, src, k); }
};
}  // namespace
}  // namespace gfx

void gfxBlitRleTo24(int x, int y, int w, int h, BYTE* bits24, int bytesPerRow, const BYTE* data)
{
    g::Sink24 sink{bits24, bytesPerRow};
    // The conversion loop does nothing for n = 0, so runs of no pixels can be passed through
    // untested.
    g::WalkRle<Orient::Upright, true>(x, y, w, h, data, nullptr, sink);
}

void gfxBlitRleTo32(int x, int y, int w, int h, DWORD* bits32, int pixelsPerRow, const BYTE* data)
{
    g::Sink32 sink{bits32, pixelsPerRow};
    g::WalkRle<Orient::Upright, true>(x, y, w, h, data, nullptr, sink);
}

int gfxHitTestRle(int w, int h, const BYTE* data, int px, int py)
{
    // Has to come before the reader is opened, since py selects the row to read.
    if (px < 0 || py < 0 || px >= w || py >= h) return 0;
    g::RleRowReader reader(data, py);
    g::RleRun run;
    int pos = 0;
    while (reader.Next(run)) {
        // With a first run of skip 3 and count 5, columns 0 to 2 return 0 from the gap, 3 to 7
        // return 1, and 8 goes on to the next run. Runs are in column order, so the first end
        // beyond px settles the answer.
        pos += run.skip;
        if (px < pos) return 0;
        pos += run.count;
        if (px < pos) return 1;
    }
    return 0;
}
