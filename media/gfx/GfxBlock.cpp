/*
 * Copies rectangles of 16-bit pixels between the target and a block without gaps between its rows,
 * or blends such a block into the target. Reading is bounded by the target's size, while the
 * writing calls share ForEachBlockRow and are bounded by the clip rectangle. No key colour is
 * tested.
 */
#include "media/gfx/GfxBlock.h"

#include <algorithm>
#include <cstring>

#include "media/gfx/detail/GfxClip.h"

namespace gfx {
namespace {

template <Orient O, class RowOp>
void ForEachBlockRow(int x, int y, int w, int h, WORD* bits, const WORD* block, RowOp op)
{
    ClipCut c;
    if (!CutAgainstClip(x, y, w, h, c)) return;
    // Upright and flipped both keep the columns in order, so the same c.left is skipped in target
    // and block.
    WORD* dst = PixelAt(bits, static_cast<long long>(x) + c.left, static_cast<long long>(y) + c.top);
    for (int i = 0; i < c.vh; ++i, dst += g_GfxPitch)
        op(dst, block + static_cast<size_t>(SourceRow<O>(c, h, i)) * static_cast<size_t>(w) + c.left, c.vw);
}

void CopyRow(WORD* dst, const WORD* src, int n) { std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(WORD)); }

}  // namespace
}  // namespace gfx

void gfxGetBlock(int x, int y, int w, int h, const WORD* bits, WORD* block)
{
    if (w <= 0 || h <= 0) return;
    // With x = -3 and w = 10, target columns 0 to 6 go to block columns 3 to 9, and block columns
    // 0 to 2 keep what they held. The 64-bit sums keep x + w from overflowing.
    const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, g_GfxTargetWidth);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, g_GfxTargetHeight);
    if (x1 <= x0 || y1 <= y0) return;
    for (long long ty = y0; ty < y1; ++ty)
        std::memcpy(block + (ty - y) * w + (x0 - x), bits + ty * g_GfxPitch + x0,
                    static_cast<size_t>(x1 - x0) * sizeof(WORD));
}

void gfxPutBlock(int x, int y, int w, int h, WORD* bits, const WORD* block)
{
    gfx::ForEachBlockRow<gfx::Orient::Upright>(x, y, w, h, bits, block, gfx::CopyRow);
}

void gfxPutBlockFlipped(int x, int y, int w, int h, WORD* bits, const WORD* block)
{
    gfx::ForEachBlockRow<gfx::Orient::Flipped>(x, y, w, h, bits, block, gfx::CopyRow);
}

void gfxBlendBlock(int x, int y, int w, int h, WORD* bits, const WORD* block, int level)
{
    if (level <= 0) return;
    GfxSpanLevelFn span = g_GfxSpans.Alpha;
    gfx::ForEachBlockRow<gfx::Orient::Upright>(x, y, w, h, bits, block,
                                               [=](WORD* d, const WORD* s, int n) { span(d, s, n, level); });
}
