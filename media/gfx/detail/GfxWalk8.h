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
// first source byte; a backward orientation puts src[0] on dst[k - 1].
template <Orient8 O, class Piece>
void WalkRle8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, Piece piece)
{
    static_assert(!IsQuarter(O), "run-length cuts are not drawn turned");
    gfx::ClipCut c;
    if (!gfx::CutAgainstClip(x, y, w, h, c)) return;
    // The source columns that stay visible: a backward row loses its first columns to the right clip.
    const int first = RunsBackward(O) ? c.right : c.left, end = first + c.vw;
    BYTE* row0 = PixelAt8(bits, 0, static_cast<long long>(y) + c.top);
    for (int i = 0; i < c.vh; ++i, row0 += g_GfxPitch) {
        const int r = RowsUpward(O) ? h - 1 - c.top - i : c.top + i;
        RleRowReader8 reader(data, r);
        Run8 run;
        int pos = 0;
        while (pos < end && reader.Next(run)) {
            pos += run.skip;
            const int a = pos > first ? pos : first, b = pos + run.count < end ? pos + run.count : end;
            if (a < b) {
                const int k = b - a;
                BYTE* dst = row0 + (static_cast<ptrdiff_t>(x) + (RunsBackward(O) ? w - b : a));
                piece(dst, run.pixels + (a - pos), k);
            }
            pos += run.count;
        }
    }
}

}  // namespace gfx8
