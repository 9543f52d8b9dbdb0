/*
 * Draws rectangles, straight lines, outlines and single pixels of palette indices. Fills and
 * blends go through one row loop that clips once and passes each row to a span routine; horizontal
 * and vertical lines are fills one pixel thick. The outline clips for itself, since it must know
 * which sides moved.
 */
#include "media/gfx/GfxLines8.h"

#include <algorithm>

#include "media/gfx/GfxBlend8.h"
#include "media/gfx/GfxSpans8.h"
#include "media/gfx/GfxTarget.h"
#include "media/gfx/detail/GfxWalk8.h"

using gfx8::PixelAt8;

namespace {

// The rectangle cut to the clip; false when nothing of it is left.
bool ClipRect(int& x1, int& y1, int& x2, int& y2)
{
    x1 = std::max(x1, g_GfxClipLeft);
    y1 = std::max(y1, g_GfxClipTop);
    x2 = std::min(x2, g_GfxClipRight);
    y2 = std::min(y2, g_GfxClipBottom);
    return x1 <= x2 && y1 <= y2;
}

// Calls span(row, n) for each visible row, top to bottom; n is at least 1, because an empty
// rectangle returns first.
template <class Span>
void Rows(int x1, int y1, int x2, int y2, BYTE* bits, Span span)
{
    if (!ClipRect(x1, y1, x2, y2)) return;
    const int n = x2 - x1 + 1;
    BYTE* row = PixelAt8(bits, x1, y1);
    for (int y = y1; y <= y2; ++y, row += g_GfxPitch) span(row, n);
}

}  // namespace

void gfxFillRect8(int x1, int y1, int x2, int y2, BYTE* bits, BYTE colour)
{
    Rows(x1, y1, x2, y2, bits, [colour](BYTE* row, int n) { gfxSpanFill8(row, colour, n); });
}

void gfxBlendRect8(int x1, int y1, int x2, int y2, BYTE* bits, BYTE colour, int level)
{
    const BYTE* table = gfxBlendLevel8(level);
    if (!table) return;
    Rows(x1, y1, x2, y2, bits, [=](BYTE* row, int n) { gfxSpanBlendColor8(row, colour, n, table); });
}

void gfxDrawHLine8(int x, int y, int length, BYTE* bits, BYTE colour)
{
    if (length <= 0) return;
    // The sum is taken in 64 bits because x + length - 1 can pass the int range; the minimum with
    // the clip edge then makes the cast back fit.
    const long long last = static_cast<long long>(x) + length - 1;
    gfxFillRect8(x, y, static_cast<int>(std::min<long long>(last, g_GfxClipRight)), y, bits, colour);
}

void gfxDrawVLine8(int x, int y, int length, BYTE* bits, BYTE colour)
{
    if (length <= 0) return;
    const long long last = static_cast<long long>(y) + length - 1;
    gfxFillRect8(x, y, x, static_cast<int>(std::min<long long>(last, g_GfxClipBottom)), bits, colour);
}

void gfxFrameRect8(int x1, int y1, int x2, int y2, BYTE* bits, BYTE colour)
{
    // The unclipped corners stay in x1 to y2 for comparison. With x1 = -5 and a clip left of 0, l
    // becomes 0, so the left column is skipped and the top row starts at column 0.
    int l = x1, t = y1, r = x2, b = y2;
    if (!ClipRect(l, t, r, b)) return;
    if (t == y1) gfxSpanFill8(PixelAt8(bits, l, t), colour, r - l + 1);
    if (b == y2) gfxSpanFill8(PixelAt8(bits, l, b), colour, r - l + 1);
    // Corners may be written twice, harmless for a plain colour but not for an operation that
    // reads the target.
    for (int y = t; y <= b; ++y) {
        if (l == x1) *PixelAt8(bits, l, y) = colour;
        if (r == x2) *PixelAt8(bits, r, y) = colour;
    }
}

void gfxClear8(BYTE* bits, BYTE colour)
{
    if (g_GfxTargetWidth <= 0) return;
    BYTE* row = bits;
    // Filling row by row leaves any bytes between the width and the pitch untouched.
    for (int y = 0; y < g_GfxTargetHeight; ++y, row += g_GfxPitch) gfxSpanFill8(row, colour, g_GfxTargetWidth);
}

// Takes row before column, the reverse of the x, y order used by the other functions here.
void gfxPutPixel8(BYTE* bits, int row, int column, BYTE colour)
{
    if (row < 0 || column < 0 || row >= g_GfxTargetHeight || column >= g_GfxTargetWidth) return;
    *PixelAt8(bits, column, row) = colour;
}
