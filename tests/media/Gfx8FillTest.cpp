/*
 * Checks the drawing calls that need no cut: lines, rectangles, single pixels, block copies and
 * the span loops beneath such draws. Canvases start in one background value, so whatever differs
 * from it afterwards was drawn, and most expectations are coordinates worked out by hand. Block
 * orientations are compared with a loop that places each source byte through Land. The clip is
 * global and set by Activate; the rectangle blend needs the global table, which its test builds
 * and frees, while the span calls are handed a table of their own.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "media/gfx/Gfx8.h"
#include "tests/media/support/Gfx8TestKit.h"

using namespace gfx8test;

namespace {

// The two must differ, and drawn values must avoid kBack, because a pixel painted in the
// background value counts as untouched.
constexpr BYTE kBack = 0x11, kInk = 0xC3;

// The pixels of the canvas that differ from the background, as (x, y) pairs.
std::vector<std::pair<int, int>> Touched(const Canvas8& c)
{
    // Pairs come out row by row, left to right. Expected lists have to be built in that order,
    // since comparing vectors compares their order too.
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.At(x, y) != kBack) out.emplace_back(x, y);
    return out;
}

TEST(Gfx8Fill, LinesAndRectanglesStayInTheClip)
{
    Canvas8 c(20, 12, kBack);
    // Both corners are inclusive: columns 5..14 and rows 2..9 can be drawn on.
    c.Activate(5, 2, 14, 9);
    gfxDrawHLine8(0, 3, 10, c.Bits(), kInk);  // starts 5 left of the clip: its own right end stays at 9
    for (int x = 0; x < 20; ++x) EXPECT_EQ(c.At(x, 3), x >= 5 && x <= 9 ? kInk : kBack) << x;
    gfxDrawHLine8(0, 1, 20, c.Bits(), kInk);   // above the clip
    gfxDrawHLine8(15, 5, 4, c.Bits(), kInk);   // right of it
    // The column check below also reads row 1, where the line above the clip would have crossed
    // column 7.
    gfxDrawVLine8(7, 0, 20, c.Bits(), kInk);
    for (int y = 0; y < 12; ++y) EXPECT_EQ(c.At(7, y), y >= 2 && y <= 9 ? kInk : kBack) << y;
    // Runs past the right and bottom edges. Pixel 14,9 is the clip's last corner, and the other
    // two lie one step outside it.
    gfxFillRect8(12, 8, 30, 30, c.Bits(), kInk);
    EXPECT_EQ(c.At(14, 9), kInk);
    EXPECT_EQ(c.At(15, 9), kBack);
    EXPECT_EQ(c.At(12, 10), kBack);
    EXPECT_TRUE(c.GuardsIntact());
}

// The last corner, 8,6, is part of the frame. A side that is cut off is dropped and not redrawn
// along the clip's edge, so on rows 3..5 column 8 alone is inked and column 4 stays background.
TEST(Gfx8Fill, AnOutlineLosesTheSidesTheClipMoves)
{
    Canvas8 c(16, 16, kBack);
    c.Activate(4, 0, 15, 15);
    gfxFrameRect8(1, 2, 8, 6, c.Bits(), kInk);  // the left edge lies left of the clip
    // Rows 2 and 6 from the clip's edge on, and the right side; no left side.
    std::vector<std::pair<int, int>> expect;
    for (int y = 2; y <= 6; ++y)
        for (int x = 4; x <= 8; ++x)
            if (y == 2 || y == 6 || x == 8) expect.emplace_back(x, y);
    EXPECT_EQ(Touched(c), expect);

    Canvas8 below(16, 16, kBack);
    below.Activate(0, 0, 15, 7);
    gfxFrameRect8(2, 9, 10, 14, below.Bits(), kInk);
    EXPECT_TRUE(Touched(below).empty());
}

TEST(Gfx8Fill, BlendRectangleTouchesItsPixelsAtLevelsZeroToSix)
{
    std::mt19937 rng(1);
    const std::vector<BYTE> pal = RandomPalette(rng);
    gfxBuildBlendTable8(pal.data(), 0, 63);
    Canvas8 c(16, 16, kBack);
    gfxBlendRect8(10, 10, 12, 11, c.Bits(), kInk, 2);
    const BYTE blended = static_cast<BYTE>(RefBlend(kBack, kInk, 2, pal, 0, 63));
    // If the blend happened to give the background value, the pixel checks below could not tell
    // drawn from untouched.
    ASSERT_NE(blended, kBack);
    int n = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Corners are inclusive, so 10..12 by 10..11 makes 3 x 2 = 6 pixels.
            const bool in = x >= 10 && x <= 12 && y >= 10 && y <= 11;
            EXPECT_EQ(c.At(x, y), in ? blended : kBack);
            n += in;
        }
    EXPECT_EQ(n, 6);
    Canvas8 untouched(16, 16, kBack);
    for (int level : {-1, 7}) gfxBlendRect8(0, 0, 15, 15, untouched.Bits(), kInk, level);
    // Level 3 is valid, so the next call has nothing but the missing table to stop it.
    gfxFreeBlendTable8();
    gfxBlendRect8(0, 0, 15, 15, untouched.Bits(), kInk, 3);
    EXPECT_TRUE(Touched(untouched).empty());
}

TEST(Gfx8Fill, ClearPutAndGetKeepToTheTargetNotTheClip)
{
    // The clip is a mere 2 x 2, yet the clear has to reach all 9 x 7 = 63 pixels.
    Canvas8 c(9, 7, kBack);
    c.Activate(3, 3, 4, 4);
    gfxClear8(c.Bits(), kInk);
    EXPECT_EQ(Touched(c).size(), 63u);
    gfxPutPixel8(c.Bits(), 6, 8, 0x22);  // row, then column
    EXPECT_EQ(c.At(8, 6), 0x22);
    // Row 7 and column -1 are each one step off the target, and both writes must be dropped.
    gfxPutPixel8(c.Bits(), 7, 0, 0x22);
    gfxPutPixel8(c.Bits(), 0, -1, 0x22);
    EXPECT_TRUE(c.GuardsIntact());

    // Block bytes that fall off the target keep their 0x55. The 0x22 put at column 8, row 6 is the
    // block's second row, second column, hence index 5.
    std::vector<BYTE> block(4 * 3, 0x55);
    gfxGetBlock8(7, 5, 4, 3, c.Bits(), block.data());  // only its top-left 2 x 2 lies on the target
    EXPECT_EQ(block, (std::vector<BYTE>{kInk, kInk, 0x55, 0x55, kInk, 0x22, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));
}

// Every orientation of the block copy against the orientation table, at places and clips that cut
// every side.
TEST(Gfx8Fill, BlocksLandByTheOrientationTable)
{
    std::mt19937 rng(21);
    using Put = void (*)(int, int, int, int, BYTE*, const BYTE*);
    const std::pair<Turn, Put> members[] = {
        {Turn::Upright, gfxPutBlock8},           {Turn::Mirrored, gfxPutBlockMirrored8},
        {Turn::Flipped, gfxPutBlockFlipped8},    {Turn::HalfTurn, gfxPutBlockHalfTurn8},
        {Turn::QuarterLeft, gfxPutBlockQuarterLeft8}, {Turn::QuarterRight, gfxPutBlockQuarterRight8},
    };
    std::uniform_int_distribution<int> pos(-8, 20), side(1, 9), pix(0, 255);
    for (int n = 0; n < 300; ++n) {
        const int w = side(rng), h = side(rng), x = pos(rng), y = pos(rng);
        std::vector<BYTE> block(static_cast<size_t>(w) * h);
        for (BYTE& b : block) b = static_cast<BYTE>(pix(rng));  // zeros too: every byte is drawn
        for (const auto& [turn, put] : members) {
            Canvas8 got(18, 14, kBack), want(18, 14, kBack);
            const int l = n % 5, t = n % 3, r = 17 - n % 4, b = 13 - n % 2;
            // Comes before the loop because InClip takes no canvas and judges by the clip set
            // last.
            want.Activate(l, t, r, b);
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col) {
                    int tx = 0, ty = 0;
                    Land(turn, x, y, w, h, col, row, tx, ty);
                    // The test also keeps At from being called with places outside the canvas.
                    if (InClip(tx, ty)) want.At(tx, ty) = block[static_cast<size_t>(row) * w + col];
                }
            got.Activate(l, t, r, b);
            put(x, y, w, h, got.Bits(), block.data());
            ASSERT_TRUE(got.GuardsIntact()) << Name(turn);
            ASSERT_EQ(got, want) << Name(turn) << " " << w << "x" << h << " at " << x << "," << y << "\n" << got.Dump();
        }
    }
}

TEST(Gfx8Fill, TurnedBlocks)
{
    const BYTE block[] = {1, 2, 3, 4, 5, 6, 7, 8};  // 4 x 2
    Canvas8 c(6, 6, kBack);
    gfxPutBlockTurned8(0, 0, 4, 2, c.Bits(), block, 1);
    // Columns 0..1, rows 0..3; the first row becomes column 0 read from the bottom up.
    const BYTE want[4][2] = {{4, 8}, {3, 7}, {2, 6}, {1, 5}};
    // The bounds are tested first, so want is not read outside its 4 x 2 entries.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(c.At(x, y), x < 2 && y < 4 ? want[y][x] : kBack) << x << "," << y;

    Canvas8 none(6, 6, kBack);
    gfxPutBlockTurned8(0, 0, 4, 2, none.Bits(), block, 4);
    gfxPutBlockTurned8(0, 0, 4, 2, none.Bits(), block, -1);
    EXPECT_TRUE(Touched(none).empty());

    // Placed 5 columns left of the clip: a 10 x 2 block turned left shows nothing; a 2 x 10 one shows
    // its rows 5..9 as the columns inside.
    std::vector<BYTE> wide(20), tall(20);
    // Values 100..119 avoid the background, so each pixel drawn is counted.
    for (int i = 0; i < 20; ++i) wide[i] = tall[i] = static_cast<BYTE>(i + 100);
    Canvas8 a(20, 20, kBack), b(20, 20, kBack);
    a.Activate(5, 0, 19, 19);
    // A quarter turn swaps the sides: 10 x 2 becomes 2 columns wide and ends at column 1, short of
    // the clip at 5. Clipping with the unswapped width would draw here.
    gfxPutBlockQuarterLeft8(0, 0, 10, 2, a.Bits(), wide.data());
    EXPECT_TRUE(Touched(a).empty());
    b.Activate(5, 0, 19, 19);
    gfxPutBlockQuarterLeft8(0, 0, 2, 10, b.Bits(), tall.data());
    for (int col = 5; col < 10; ++col) {
        // At column 5 the top pixel is tall[11] and the one below it tall[10].
        EXPECT_EQ(b.At(col, 0), tall[static_cast<size_t>(col) * 2 + 1]);  // source row col, last column on top
        EXPECT_EQ(b.At(col, 1), tall[static_cast<size_t>(col) * 2]);
    }
    EXPECT_EQ(Touched(b).size(), 10u);
}

TEST(Gfx8Spans, CopyFillAndBlendSpans)
{
    std::mt19937 rng(9);
    std::vector<BYTE> table(65536);
    std::uniform_int_distribution<int> pix(0, 255);
    // The table is 256 x 256, indexed by background times 256 plus source. Random entries make a
    // swap of the two show up.
    for (BYTE& t : table) t = static_cast<BYTE>(pix(rng));
    for (int n : {0, 1, 3, 4, 5, 17}) {
        std::vector<BYTE> src(n), dst(n), want(n);
        for (int i = 0; i < n; ++i) src[i] = static_cast<BYTE>(pix(rng)), dst[i] = static_cast<BYTE>(pix(rng));
        std::vector<BYTE> d = dst;
        gfxSpanCopyMirrored8(d.data(), src.data(), n);
        for (int i = 0; i < n; ++i) want[n - 1 - i] = src[i];
        EXPECT_EQ(d, want) << n;
        d = dst;
        gfxSpanBlendMirrored8(d.data(), src.data(), n, table.data());
        // The background is the one at the landing place, n - 1 - i, not at the source's index.
        for (int i = 0; i < n; ++i) want[n - 1 - i] = table[dst[n - 1 - i] * 256 + src[i]];
        EXPECT_EQ(d, want) << n;
        std::vector<BYTE> f = dst, g = dst;
        // Both directions get the pointer to the first byte and must agree, since each pixel
        // depends on its own old value alone.
        gfxSpanBlendColor8(f.data(), 0x42, n, table.data());
        gfxSpanBlendColorBackward8(g.data(), 0x42, n, table.data());
        EXPECT_EQ(f, g);
        for (int i = 0; i < n; ++i) EXPECT_EQ(f[i], table[dst[i] * 256 + 0x42]);
    }
}

}  // namespace
