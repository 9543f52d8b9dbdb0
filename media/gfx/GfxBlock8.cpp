/*
 * Copies packed 8-bit blocks out of a target and back into it. The put functions share one
 * template: a row walker hands it the target spans to draw, and the copy loop is chosen by
 * orientation at compile time. gfxGetBlock8 clips on its own, to the target's bounds.
 */
#include "media/gfx/GfxBlock8.h"

#include <algorithm>
#include <cstring>

#include "media/gfx/GfxSpans8.h"
#include "media/gfx/detail/GfxWalk8.h"

using gfx8::Orient8;

namespace {

template <Orient8 O>
void Put(int x, int y, int w, int h, BYTE* bits, const BYTE* block)
{
    constexpr bool kForward = O == Orient8::Upright || O == Orient8::Flipped;
    constexpr bool kBackward = O == Orient8::Mirrored || O == Orient8::HalfTurn;
    const ptrdiff_t step = gfx8::SourceStep<O>(w);
    gfx8::ForEachTargetRow<O>(x, y, w, h, bits, block, [&](BYTE* dst, const BYTE* src, int n) {
        if constexpr (kForward) {
            gfxSpanCopy8(dst, src, n);
        } else if constexpr (kBackward) {
            // src is the byte for the leftmost target pixel and the source runs backwards from it,
            // so the span's lowest byte lies n - 1 earlier: with n = 4 and src at byte 9, bytes 6
            // to 9 are used.
            gfxSpanCopyMirrored8(dst, src - (n - 1), n);
        } else {
            // In a quarter turn, neighbouring target pixels come from different block rows, so no
            // contiguous span copy fits.
            for (int i = 0; i < n; ++i, src += step) dst[i] = *src;
        }
    });
}

}  // namespace

void gfxGetBlock8(int x, int y, int w, int h, const BYTE* bits, BYTE* buffer)
{
    if (w <= 0 || h <= 0 || !buffer) return;
    // Bounds are in block coordinates. With x = -3, w = 10 and a target 100 wide, x0 = 3 and x1 =
    // 10: seven bytes from target column 0 go to block column 3.
    const long long x0 = std::max(0LL, static_cast<long long>(-x)), y0 = std::max(0LL, static_cast<long long>(-y));
    const long long x1 = std::min<long long>(w, static_cast<long long>(g_GfxTargetWidth) - x);
    const long long y1 = std::min<long long>(h, static_cast<long long>(g_GfxTargetHeight) - y);
    // Testing x0 < x1 here keeps a negative width from turning into a huge size_t.
    for (long long r = y0; r < y1 && x0 < x1; ++r)
        std::memcpy(buffer + r * w + x0, bits + (y + r) * g_GfxPitch + x + x0, static_cast<size_t>(x1 - x0));
}

void gfxPutBlock8(int x, int y, int w, int h, BYTE* bits, const BYTE* block) { Put<Orient8::Upright>(x, y, w, h, bits, block); }
void gfxPutBlockMirrored8(int x, int y, int w, int h, BYTE* bits, const BYTE* block) { Put<Orient8::Mirrored>(x, y, w, h, bits, block); }
void gfxPutBlockFlipped8(int x, int y, int w, int h, BYTE* bits, const BYTE* block) { Put<Orient8::Flipped>(x, y, w, h, bits, block); }
void gfxPutBlockHalfTurn8(int x, int y, int w, int h, BYTE* bits, const BYTE* block) { Put<Orient8::HalfTurn>(x, y, w, h, bits, block); }
void gfxPutBlockQuarterLeft8(int x, int y, int w, int h, BYTE* bits, const BYTE* block) { Put<Orient8::QuarterLeft>(x, y, w, h, bits, block); }
void gfxPutBlockQuarterRight8(int x, int y, int w, int h, BYTE* bits, const BYTE* block) { Put<Orient8::QuarterRight>(x, y, w, h, bits, block); }

void gfxPutBlockTurned8(int x, int y, int w, int h, BYTE* bits, const BYTE* block, int turns)
{
    switch (turns) {
    case 0: gfxPutBlock8(x, y, w, h, bits, block); break;
    case 1: gfxPutBlockQuarterLeft8(x, y, w, h, bits, block); break;
    case 2: gfxPutBlockHalfTurn8(x, y, w, h, bits, block); break;
    case 3: gfxPutBlockQuarterRight8(x, y, w, h, bits, block); break;
    // Turns are not wrapped, so 4 is not taken as 0.
    default: break;
    }
}
