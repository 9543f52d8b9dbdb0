/*
 * Checks the line, rectangle, frame, corner mark and single-pixel drawing calls by comparing the
 * set of pixels they change with the set wanted. Changed collects the first from a canvas of one
 * background colour, and Row helps to build the second. Most cases use a clip smaller than the
 * canvas, so that a pixel drawn outside the clip still shows up. Where plain, inverted and blended
 * forms exist, the same wanted set often serves for several of them.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "media/gfx/Gfx.h"
#include "tests/media/support/GfxTestKit.h"

using namespace gfxtest;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Sees a pixel only if its colour differs from the background, so tests must draw in another
// colour. A pixel inverted twice is back at the background and goes missing from the set, which
// exposes double drawing.
PixelSet Changed(const Canvas& c, WORD background)
{
    PixelSet s;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.At(x, y) != background) s.insert({x, y});
    return s;
}

PixelSet Row(int y, int x1, int x2)
{
    PixelSet s;
    for (int x = x1; x <= x2; ++x) s.insert({x, y});
    return s;
}

// All four edges are inclusive: {0, 0, 15, 9} is the whole of a 16 x 10 canvas.
struct Clip {
    int l, t, r, b;
};

}  // namespace

TEST(GfxLines, RunsAreCutAtTheClip)
{
    struct Case {
        const char* what;
        Clip clip;
        int x, y, length;
        PixelSet want;
    };
    // A run covers x to x + length - 1. From -10 with length 20 it ends on column 9, and from 0
    // with length 4 it ends on 3, one short of a clip that starts at 4.
    const Case cases[] = {
        {"from left of the clip", {0, 0, 15, 9}, -10, 2, 20, Row(2, 0, 9)},
        {"past the right edge", {0, 0, 15, 9}, 10, 3, 20, Row(3, 10, 15)},
        {"ending just before the clip", {4, 0, 15, 9}, 0, 3, 4, {}},
        {"starting on the clip's last column", {0, 0, 12, 9}, 12, 3, 5, Row(3, 12, 12)},
        {"above the clip", {0, 2, 15, 9}, 0, 1, 5, {}},
        {"below the clip", {0, 0, 15, 8}, 0, 9, 5, {}},
        {"of length 0", {0, 0, 15, 9}, 3, 3, 0, {}},
    };
    for (const Case& c : cases) {
        Canvas canvas(16, 10);
        canvas.Activate(c.clip.l, c.clip.t, c.clip.r, c.clip.b);
        gfxDrawHLine(c.x, c.y, c.length, canvas.Bits(), 0x7FFF);
        EXPECT_EQ(Changed(canvas, 0), c.want) << c.what;
        // The vertical run is the same cut, on the other axis.
        Canvas turned(10, 16);
        // The canvas, the clip and the start point all swap their axes, so the wanted pixels only
        // need x and y exchanged.
        turned.Activate(c.clip.t, c.clip.l, c.clip.b, c.clip.r);
        gfxDrawVLine(c.y, c.x, c.length, turned.Bits(), 0x7FFF);
        PixelSet want;
        for (auto [x, y] : c.want) want.insert({y, x});
        EXPECT_EQ(Changed(turned, 0), want) << c.what << " (vertical)";
        EXPECT_TRUE(canvas.GuardsIntact() && turned.GuardsIntact());
    }
}

TEST(GfxLines, InvertedRunsInvertEveryPixel)
{
    Canvas c(8, 8, 0x1234);
    gfxInvertHLine(2, 1, 1, c.Bits());
    // The complement of 0x1234 is a negative int; the cast cuts it to the 16 bits a pixel holds,
    // 0xEDCB.
    EXPECT_EQ(c.At(2, 1), static_cast<WORD>(~0x1234));
    gfxInvertHLine(-2, 2, 5, c.Bits());
    EXPECT_EQ(Changed(c, 0x1234), (PixelSet{{2, 1}, {0, 2}, {1, 2}, {2, 2}}));
    gfxInvertVLine(5, 5, 1, c.Bits());
    EXPECT_EQ(c.At(5, 5), static_cast<WORD>(~0x1234));
    gfxInvertVLine(5, 5, 1, c.Bits());
    EXPECT_EQ(c.At(5, 5), 0x1234);
}

TEST(GfxLines, LinesStepAndClipAtTheEdges)
{
    const Clip full{0, 0, 9, 9};
    struct Case {
        const char* what;
        Clip clip;
        int x1, y1, x2, y2;
        PixelSet want;
    };
    PixelSet diagonal;
    for (int i = 0; i < 10; ++i) diagonal.insert({i, i});
    PixelSet vertical;
    for (int y = 0; y < 10; ++y) vertical.insert({3, y});
    // The expected pixels follow from cutting the ends first and stepping between the cut ends.
    // The line from (-5, 4) to (14, 6) is at height 4.53 on column 0 and 5.47 on column 9, which
    // become rows 4 and 5. Between those the nearest row changes after column 4.
    PixelSet crossing = Row(4, 0, 4);
    for (auto p : Row(5, 5, 9)) crossing.insert(p);
    // Halfway points stay on the side of the starting row, so direction matters: the line from (0,
    // 0) to (4, 2) has column 1 on row 0, but drawn back it has column 1 on row 1. The corner
    // cases pass outside because x + y is -2 along one and 20 along the other, while the clip
    // spans 0 to 18.
    const Case cases[] = {
        {"a point", full, 5, 5, 5, 5, {{5, 5}}},
        {"shallow", full, 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"shallow, drawn back", full, 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {"steep", full, 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"vertical through the clip", full, 3, -5, 3, 20, vertical},
        {"horizontal beyond both sides", full, -4, 7, 30, 7, Row(7, 0, 9)},
        {"diagonal through two corners", full, -2, -2, 12, 12, diagonal},
        {"one end outside", full, 5, 5, 20, 8, Row(5, 5, 9)},
        {"both ends outside", full, -5, 4, 14, 6, crossing},
        {"past a corner", full, -5, 3, 3, -5, {}},
        {"past a corner the other way", full, 14, 6, 6, 14, {}},
        {"wholly above", full, 0, -1, 9, -3, {}},
        // After the cuts at the sides both ends lie on one row above the clip.
        {"ends meeting above the clip", {0, 5, 9, 14}, -1000, 6, 10, 4, {}},
    };
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        canvas.Activate(c.clip.l, c.clip.t, c.clip.r, c.clip.b);
        gfxDrawLine(c.x1, c.y1, c.x2, c.y2, canvas.Bits(), 0x7FFF);
        EXPECT_EQ(Changed(canvas, 0), c.want) << c.what;
        EXPECT_TRUE(canvas.GuardsIntact()) << c.what;

        // Inverted and blended lines cover the same pixels.
        Canvas inverted(16, 16, 0x0F0F);
        inverted.Activate(c.clip.l, c.clip.t, c.clip.r, c.clip.b);
        gfxInvertLine(c.x1, c.y1, c.x2, c.y2, inverted.Bits());
        // A pixel inverted twice would be missing here, so the inverted line must not visit any
        // pixel a second time.
        EXPECT_EQ(Changed(inverted, 0x0F0F), c.want) << c.what << " (inverted)";
        Canvas blended(16, 16, 0x0000);
        blended.Activate(c.clip.l, c.clip.t, c.clip.r, c.clip.b);
        gfxBlendLine(c.x1, c.y1, c.x2, c.y2, blended.Bits(), 0x7FFF, 31);
        EXPECT_EQ(Changed(blended, 0), c.want) << c.what << " (blended)";
        for (auto [x, y] : c.want) {
            EXPECT_EQ(inverted.At(x, y), 0xF0F0);
            EXPECT_EQ(blended.At(x, y), 0x7BDE);
        }
    }
}

TEST(GfxLines, LinesNeverLeaveTheClip)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(-40, 60);
    for (int i = 0; i < 2000; ++i) {
        Canvas canvas(20, 20);
        // The clip leaves a margin on each side of the 20 x 20 canvas, so a line that oversteps by
        // a pixel is caught by its coordinates.
        canvas.Activate(3, 4, 15, 13);
        gfxDrawLine(coord(rng), coord(rng), coord(rng), coord(rng), canvas.Bits(), 0x7FFF);
        for (auto [x, y] : Changed(canvas, 0)) {
            ASSERT_TRUE(x >= 3 && x <= 15 && y >= 4 && y <= 13) << x << "," << y;
        }
        ASSERT_TRUE(canvas.GuardsIntact());
    }
}

TEST(GfxLines, RectanglesAreClampedToTheClip)
{
    Canvas c(16, 16);
    c.Activate(2, 3, 12, 13);
    // Both corners are inclusive, so clamping to (2, 3) leaves columns 2 to 4 and rows 3 to 5,
    // nine pixels.
    gfxFillRect(-5, -5, 4, 5, c.Bits(), 0x1111);
    PixelSet want;
    for (int y = 3; y <= 5; ++y)
        for (int x = 2; x <= 4; ++x) want.insert({x, y});
    EXPECT_EQ(Changed(c, 0), want);
    gfxFillRect(13, 0, 20, 20, c.Bits(), 0x2222);  // right of the clip: x2 < x1 once clamped
    gfxFillRect(5, 14, 8, 15, c.Bits(), 0x2222);   // below it
    EXPECT_EQ(Changed(c, 0), want);
    EXPECT_TRUE(c.GuardsIntact());
}

TEST(GfxLines, BlendedRectanglesMixByAShiftOfFive)
{
    Canvas black(8, 8, 0x0000);
    // Level 31 is not a full copy: 31 x 31 / 32 truncates to 30 a channel, or 0x7BDE.
    gfxBlendRect(1, 1, 3, 2, black.Bits(), 0x7FFF, 31);
    EXPECT_EQ(black.At(1, 1), 0x7BDE);
    EXPECT_EQ(black.At(3, 2), 0x7BDE);
    EXPECT_EQ(Changed(black, 0).size(), 6u);
    Canvas white(8, 8, 0x7FFF);
    gfxBlendRect(0, 0, 7, 7, white.Bits(), 0x7FFF, 0);
    EXPECT_EQ(white.At(4, 4), 0x7BDE);  // level 0 still darkens by a step
    Canvas mixed(8, 8, 0x7C00);
    gfxBlendRect(0, 0, 6, 0, mixed.Bits(), 0x001F, 16);
    EXPECT_EQ(mixed.At(6, 0), RefMix(0x001F, 0x7C00, 16));
    std::vector<WORD> row(5, 0x03E0);
    // The count is 4 in a row of 5, so the last entry has to keep its colour.
    gfxBlendRow(row.data(), 0x7C00, 4, 8);
    EXPECT_EQ(row[3], RefMix(0x7C00, 0x03E0, 8));
    EXPECT_EQ(row[4], 0x03E0);
}

TEST(GfxLines, FramesDrawOnlyTheirVisibleSides)
{
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        PixelSet want;
    };
    auto frame = [](int x1, int y1, int x2, int y2) {
        PixelSet s = Row(y1, x1, x2);
        for (auto p : Row(y2, x1, x2)) s.insert(p);
        for (int y = y1; y <= y2; ++y) s.insert({x1, y}), s.insert({x2, y});
        return s;
    };
    // Clip (2, 2)-(12, 12).
    PixelSet leftCut = Row(4, 2, 6);
    for (auto p : Row(8, 2, 6)) leftCut.insert(p);
    for (int y = 4; y <= 8; ++y) leftCut.insert({6, y});
    PixelSet topCut;
    for (int y = 2; y <= 6; ++y) topCut.insert({4, y}), topCut.insert({8, y});
    for (auto p : Row(6, 4, 8)) topCut.insert(p);
    const Case cases[] = {
        {"inside", 4, 4, 8, 8, frame(4, 4, 8, 8)},
        {"left side cut off", -3, 4, 6, 8, leftCut},
        {"top side cut off", 4, -1, 8, 6, topCut},
        {"wholly below", 4, 13, 8, 20, {}},
        {"wholly right", 13, 4, 20, 8, {}},
        {"one pixel", 5, 5, 5, 5, {{5, 5}}},
    };
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        canvas.Activate(2, 2, 12, 12);
        gfxFrameRect(c.x1, c.y1, c.x2, c.y2, canvas.Bits(), 0x7FFF);
        EXPECT_EQ(Changed(canvas, 0), c.want) << c.what;

        // The inverted outline inverts the same pixels, each once.
        Canvas inverted(16, 16, 0x1234);
        inverted.Activate(2, 2, 12, 12);
        gfxInvertFrameRect(c.x1, c.y1, c.x2, c.y2, inverted.Bits());
        // Corners belong to two sides, and the one-pixel frame to all four. Inverting a shared
        // pixel an even number of times would restore 0x1234 and drop it from the set.
        EXPECT_EQ(Changed(inverted, 0x1234), c.want) << c.what << " (inverted)";
        for (auto [x, y] : c.want) EXPECT_EQ(inverted.At(x, y), static_cast<WORD>(~0x1234)) << c.what;
    }
    // A rectangle one row high or one column wide is its row or column, inverted once.
    Canvas thin(16, 16, 0x1234);
    gfxInvertFrameRect(3, 5, 9, 5, thin.Bits());
    gfxInvertFrameRect(12, 2, 12, 8, thin.Bits());
    PixelSet want = Row(5, 3, 9);
    for (int y = 2; y <= 8; ++y) want.insert({12, y});
    EXPECT_EQ(Changed(thin, 0x1234), want);
}

TEST(GfxLines, CornerMarksOutlineEachCornerAndLeaveIt)
{
    Canvas c(16, 16);
    gfxDrawCornerMarks(3, 3, 10, 8, c.Bits(), 0x7FFF);
    PixelSet want;
    // Naming std::pair in the first element lets the others be bare braces. The corners are at
    // least 5 apart, so the rings of eight pixels never overlap and one wanted set also serves the
    // inverted marks.
    for (auto [cx, cy] : {std::pair{3, 3}, {10, 3}, {10, 8}, {3, 8}})
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) want.insert({cx + dx, cy + dy});
    EXPECT_EQ(Changed(c, 0), want);
    Canvas inv(16, 16, 0x1234);
    gfxInvertCornerMarks(3, 3, 10, 8, inv.Bits());
    EXPECT_EQ(Changed(inv, 0x1234), want);
}

TEST(GfxLines, ClearAndPutPixelIgnoreTheClip)
{
    Canvas c(6, 4);
    c.Activate(1, 1, 2, 2);
    gfxClear(c.Bits(), 0x0101);
    // An empty set means that the clear reached all 24 pixels, though the clip admits only four.
    EXPECT_EQ(Changed(c, 0x0101).size(), 0u);
    EXPECT_EQ(c.At(5, 3), 0x0101);
    gfxPutPixel(5, 0, c.Bits(), 0x7FFF);
    EXPECT_EQ(c.At(5, 0), 0x7FFF);
    gfxPutPixel(6, 0, c.Bits(), 0x7FFF);   // off the target
    gfxPutPixel(-1, 2, c.Bits(), 0x7FFF);
    EXPECT_TRUE(c.GuardsIntact());
}
