// How the 8-bit rasteriser walks an image onto its target: the six orientations, the clipped walk of
// the target rows that a packed source of w x h bytes covers, and the reader and clipped walk of the
// 8-bit run-length rows.
//
// Run-length data: a table of h little-endian u32 entries, entry r the byte offset of row r's record
// from the start of the data; a row record is a u16 run count, then per run a u8 skip (transparent
// pixels), a u8 count and count pixel bytes. A row's skips and counts add up to at most w; the
// loader checks every entry and run, so the walks trust them.
#pragma once

#include <cstddef>
#include <cstring>

#include "media/gfx/GfxTarget.h"
#include "media/gfx/detail/GfxClip.h"

namespace gfx8 {

// Where source column c, row r of a w x h source lands from (x, y):
//   Upright (x + c, y + r)               Mirrored (x + w - 1 - c, y + r)
//   Flipped (x + c, y + h - 1 - r)       HalfTurn (x + w - 1 - c, y + h - 1 - r)
//   QuarterLeft (x + r, y + w - 1 - c)   QuarterRight (x + h - 1 - r, y + c)
// A quarter turn covers h columns by w rows.
enum class Orient8 { Upright, Mirrored, Flipped, HalfTurn, QuarterLeft, QuarterRight };

constexpr bool IsQuarter(Orient8 o) { return o == Orient8::QuarterLeft || o == Orient8::QuarterRight; }
constexpr bool RunsBackward(Orient8 o) { return o == Orient8::Mirrored || o == Orient8::HalfTurn; }
constexpr bool RowsUpward(Orient8 o) { return o == Orient8::Flipped || o == Orient8::HalfTurn; }

inline BYTE* PixelAt8(BYTE* bits, long long x, long long y) { return bits + static_cast<ptrdiff_t>(y * g_GfxPitch + x); }

// Calls row(dst, src, n) for every visible target row: dst is the row's leftmost visible target
// byte, src the source byte that lands there, and each next target byte to the right takes the
// source byte Step bytes further on (Step = 1, -1, w or -w by the orientation).
template <Orient8 O, class Row>
void ForEachTargetRow(int x, int y, int w, int h, BYTE* bits, const BYTE* src, Row row)
{
    if (w <= 0 || h <= 0) return;
    const int aw = IsQuarter(O) ? h : w, ah = IsQuarter(O) ? w : h;
    gfx::ClipCut c;
    if (!gfx::CutAgainstClip(x, y, aw, ah, c)) return;
    BYTE* dst = PixelAt8(bits, static_cast<long long>(x) + c.left, static_cast<long long>(y) + c.top);
    for (int i = 0; i < c.vh; ++i, dst += g_GfxPitch) {
        const int u = c.left, v = c.top + i;  // the first visible target pixel, relative to (x, y)
        int col, r;
        switch (O) {
        case Orient8::Upright: col = u, r = v; break;
        case Orient8::Mirrored: col = w - 1 - u, r = v; break;
        case Orient8::Flipped: col = u, r = h - 1 - v; break;
        case Orient8::HalfTurn: col = w - 1 - u, r = h - 1 - v; break;
        case Orient8::QuarterLeft: col = w - 1 - v, r = u; break;
        case Orient8::QuarterRight: col = v, r = h - 1 - u; break;
        }
        row(dst, src + static_cast<size_t>(r) * static_cast<size_t>(w) + col, c.vw);
    }
}

template <Orient8 O>
constexpr ptrdiff_t SourceStep(int w)
{
    return O == Orient8::QuarterLeft ? w : O == Orient8::QuarterRight ? -w : RunsBackward(O) ? -1 : 1;
}

inline unsigned LoadU16At(const BYTE* p) { return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8); }
inline size_t LoadU32At(const BYTE* p)
{
    return static_cast<size_t>(p[0]) | (static_cast<size_t>(p[1]) << 8) | (static_cast<size_t>(p[2]) << 16) |
           (static_cast<size_t>(p[3]) << 24);
}

struct Run8 {
    int skip;
    int count;
    const BYTE* pixels;
};

class RleRowReader8 {
public:
    RleRowReader8(const BYTE* data, int row) : p_(data + LoadU32At(data + 4 * static_cast<size_t>(row)))
    {
        left_ = static_cast<int>(LoadU16At(p_));
        p_ += 2;
    }
    bool Next(Run8& run)
    {
        if (left_ == 0) return false;
        --left_;
        run.skip = p_[0];
        run.count = p_[1];
        run.pixels = p_ + 2;
        p_ += 2 + static_cast<size_t>(run.count);
        return true;
    }

private:
    const BYTE* p_;
    int left_;
};

// The run-length walk at the image's own size (upright, mirrored, flipped, half turn): for each
// visible piece of a run, piece(dst, src, k) with dst the piece's leftmost target byte and src its
// first source byte; a backward orientation puts src[0] on dst[k - 1]. A cut that the clip leaves
// every column of is walked without any clipping per run; with Empty the piece also gets the runs of
// no pixels (a row's closing run), which saves a test where the piece costs nothing for them.
template <Orient8 O, bool Empty = false, class Piece>
void WalkRle8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, Piece piece)
{
    static_assert(!IsQuarter(O), "run-length cuts are not drawn turned");
    gfx::ClipCut c;
    if (!gfx::CutAgainstClip(x, y, w, h, c)) return;
    const ptrdiff_t pitch = g_GfxPitch;
    BYTE* row0 = PixelAt8(bits, 0, static_cast<long long>(y) + c.top);
    auto record = [&](int i) {
        const int r = RowsUpward(O) ? h - 1 - c.top - i : c.top + i;
        return data + LoadU32At(data + 4 * static_cast<size_t>(r));
    };
    if (c.left == 0 && c.right == 0) {
        // Every column visible: no clipping per run. Two rows are walked side by side, so that the
        // step from one run to the next of one row (which waits on the run's length) overlaps the
        // other row's.
        struct Cursor {
            const BYTE* p;
            BYTE* d;  // upright: where the next skip starts; backward: just right of it
            unsigned runs;
        };
        auto open = [&](int i) {
            const BYTE* p = record(i);
            BYTE* row = row0 + static_cast<ptrdiff_t>(i) * pitch;
            return Cursor{p + 2, row + (RunsBackward(O) ? static_cast<ptrdiff_t>(x) + w : x), LoadU16At(p)};
        };
        auto step = [&](Cursor& k) {
            const unsigned skip = k.p[0], count = k.p[1];
            BYTE* at;
            if constexpr (RunsBackward(O)) {
                k.d -= skip + count;
                at = k.d;
            } else {
                at = k.d + skip;
                k.d = at + count;
            }
            if (Empty || count) piece(at, k.p + 2, static_cast<int>(count));
            k.p += 2 + count;
            --k.runs;
        };
        int i = 0;
        for (; i + 2 <= c.vh; i += 2) {
            Cursor a = open(i), b = open(i + 1);
            while (a.runs > 0 && b.runs > 0) {
                step(a);
                step(b);
            }
            while (a.runs > 0) step(a);
            while (b.runs > 0) step(b);
        }
        if (i < c.vh)
            for (Cursor a = open(i); a.runs > 0;) step(a);
        return;
    }
    // The source columns that stay visible: a backward row loses its first columns to the right clip.
    const int first = RunsBackward(O) ? c.right : c.left, end = first + c.vw;
    for (int i = 0; i < c.vh; ++i, row0 += pitch) {
        const BYTE* p = record(i);
        unsigned runs = LoadU16At(p);
        p += 2;
        int pos = 0;
        for (; runs > 0 && pos < end; --runs) {
            const int skip = p[0], count = p[1];
            const BYTE* src = p + 2;
            p += 2 + count;
            pos += skip;
            const int a = pos > first ? pos : first, b = pos + count < end ? pos + count : end;
            if (a < b) {
                BYTE* dst = row0 + (static_cast<ptrdiff_t>(x) + (RunsBackward(O) ? w - b : a));
                piece(dst, src + (a - pos), b - a);
            }
            pos += count;
        }
    }
}

}  // namespace gfx8
