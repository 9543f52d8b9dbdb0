/*
 * Checks the upright stretched blits for keyed and run-length cuts. Small hand-made rows from
 * RowCut fix the sampling rule with exact numbers, then the table from Members runs each routine
 * on random cuts, sizes and clips against pagetest::ReferenceScaled. A table entry wraps its blit
 * in one common signature and carries the effect the reference has to apply, so the random test
 * needs no branch per routine. The blits receive the canvas's pixels as an argument, while a clip
 * is set apart from the call through Canvas::Activate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "media/gfx/Gfx.h"
#include "tests/media/support/GfxTestKit.h"
#include "tests/media/support/PageTestKit.h"

using namespace gfxtest;

namespace {

class GfxScaled : public ::testing::Test {
protected:
    void SetUp() override { UseTables(555); }
};

using ScaledBlit = std::function<void(int x, int y, const TestCut& c, WORD* bits, int dw, int dh, int level)>;

struct ScaledMember {
    const char* name;
    bool rle;
    Fx fx;
    ScaledBlit blit;
};

// The lambdas capture nothing and take pixels, key, run-length data and alpha plane from the cut
// of each call. Plain and half drop the level, so they draw in full even when the random level is
// 0.
std::vector<ScaledMember> Members()
{
    return {
        {"keyed", false, Fx::Plain, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int) { gfxBlitScaledKeyed(x, y, c.w, c.h, b, dw, dh, c.pixels.data(), c.key); }},
        {"keyed alpha", false, Fx::Alpha, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { gfxBlitScaledKeyedAlpha(x, y, c.w, c.h, b, dw, dh, c.pixels.data(), c.key, l); }},
        {"keyed screen", false, Fx::Screen, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { gfxBlitScaledKeyedScreen(x, y, c.w, c.h, b, dw, dh, c.pixels.data(), c.key, l); }},
        {"keyed multiply", false, Fx::Multiply, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { gfxBlitScaledKeyedMultiply(x, y, c.w, c.h, b, dw, dh, c.pixels.data(), c.key, l); }},
        {"keyed alpha map", false, Fx::AlphaMap, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { gfxBlitScaledKeyedAlphaMap(x, y, c.w, c.h, b, dw, dh, c.pixels.data(), c.key, c.alpha.data(), l); }},
        {"rle", true, Fx::Plain, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int) { gfxBlitScaledRle(x, y, c.w, c.h, b, dw, dh, c.rle.data()); }},
        {"rle half", true, Fx::Half, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int) { gfxBlitScaledRleHalf(x, y, c.w, c.h, b, dw, dh, c.rle.data()); }},
        {"rle alpha", true, Fx::Alpha, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { gfxBlitScaledRleAlpha(x, y, c.w, c.h, b, dw, dh, c.rle.data(), l); }},
        {"rle screen", true, Fx::Screen, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { gfxBlitScaledRleScreen(x, y, c.w, c.h, b, dw, dh, c.rle.data(), l); }},
        {"rle multiply", true, Fx::Multiply, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { gfxBlitScaledRleMultiply(x, y, c.w, c.h, b, dw, dh, c.rle.data(), l); }},
        {"rle alpha map", true, Fx::AlphaMap, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { gfxBlitScaledRleAlphaMap(x, y, c.w, c.h, b, dw, dh, c.rle.data(), c.alpha.data(), l); }},
    };
}

TestCut RowCut(std::vector<WORD> px)
{
    TestCut c;
    // Read before px is moved from; afterwards its size is no longer to be relied on.
    c.w = static_cast<int>(px.size());
    c.h = 1;
    c.key = 0x7C1F;
    c.pixels = std::move(px);
    c.alpha.assign(c.pixels.size(), 31);
    // Codes the pixels as one row, so a test that reshapes the cut has to encode it again.
    c.rle = EncodeRle(c.pixels, c.w, 1, c.key);
    return c;
}

}  // namespace

TEST_F(GfxScaled, StretchingUpAndDownPicksTheNearestSourcePixels)
{
    struct Case {
        int sw, dw;
        std::vector<WORD> want;
    };
    // Target column i, from 0, shows source pixel ceil((i + 1) x sw / dw), counted from 1. For 5
    // to 3 these are ceil(1.67), ceil(3.33) and 5, so 2, 4, 5; for 3 to 4 they are ceil(0.75),
    // ceil(1.5), ceil(2.25) and 3, so 1, 2, 3, 3. The last target column thus lands on the last
    // source pixel.
    const Case cases[] = {
        {2, 4, {1, 1, 2, 2}},
        {3, 4, {1, 2, 3, 3}},
        {4, 2, {2, 4}},
        {1, 3, {1, 1, 1}},
        {5, 3, {2, 4, 5}},
        {3, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<WORD> px;
        for (int i = 1; i <= c.sw; ++i) px.push_back(static_cast<WORD>(i));
        const TestCut cut = RowCut(px);
        for (bool rle : {false, true}) {
            Canvas canvas(8, 1);
            if (rle)
                gfxBlitScaledRle(0, 0, c.sw, 1, canvas.Bits(), c.dw, 1, cut.rle.data());
            else
                gfxBlitScaledKeyed(0, 0, c.sw, 1, canvas.Bits(), c.dw, 1, cut.pixels.data(), cut.key);
            std::vector<WORD> got;
            for (int x = 0; x < c.dw; ++x) got.push_back(canvas.At(x, 0));
            EXPECT_EQ(got, c.want) << c.sw << " to " << c.dw << (rle ? " (run-length)" : "");
            // The column just right of the image must stay blank; dw is at most 4 on a canvas of
            // 8.
            EXPECT_EQ(canvas.At(c.dw, 0), 0);
        }
        // Rows follow the same rule.
        TestCut column = cut;
        column.w = 1;
        column.h = c.sw;
        // The data from RowCut describes one row of sw pixels, and sw rows of one pixel need their
        // own. The raw pixels can stay, as their order is the same.
        column.rle = EncodeRle(column.pixels, 1, c.sw, column.key);
        Canvas canvas(1, 8);
        gfxBlitScaledRle(0, 0, 1, c.sw, canvas.Bits(), 1, c.dw, column.rle.data());
        for (int y = 0; y < c.dw; ++y) EXPECT_EQ(canvas.At(0, y), c.want[y]) << c.sw << " to " << c.dw << " rows";
    }
}

TEST_F(GfxScaled, SmallCasesAtTheEdges)
{
    const TestCut dot = RowCut({0x1234});
    Canvas c(5, 5);
    gfxBlitScaledKeyed(1, 1, 1, 1, c.Bits(), 3, 3, dot.pixels.data(), dot.key);
    int filled = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) filled += c.At(x, y) == 0x1234;
    // Counted over the whole canvas: a missing pixel gives less than 9, a spill past columns and
    // rows 1..3 gives more.
    EXPECT_EQ(filled, 9);

    const TestCut keys = RowCut({0x7C1F, 0x7C1F});
    Canvas k(5, 5);
    gfxBlitScaledKeyed(0, 0, 2, 1, k.Bits(), 5, 5, keys.pixels.data(), keys.key);
    gfxBlitScaledRle(0, 0, 2, 1, k.Bits(), 5, 5, keys.rle.data());  // a single run of count 0
    EXPECT_EQ(k, Canvas(5, 5));

    const TestCut row = RowCut({1, 2, 3, 4});
    Canvas e(10, 1);
    e.Activate(3, 0, 8, 0);
    gfxBlitScaledKeyed(9, 0, 4, 1, e.Bits(), 8, 1, row.pixels.data(), row.key);  // wholly right
    // Covers columns -4..3, so only its eighth column is inside the clip. The seven clipped ones
    // take 4 x 7 / 8 = 3 source pixels with them, and the one left, 4, fills column 3.
    gfxBlitScaledRle(-4, 0, 4, 1, e.Bits(), 8, 1, row.rle.data());                 // last column on L
    EXPECT_EQ(e.At(3, 0), 4);
    EXPECT_EQ(e.At(2, 0), 0);
    EXPECT_EQ(e.At(4, 0), 0);
    // A source width of 0 here and a target width of 0 next, either of which leaves no usable
    // ratio between the sizes. What is checked after them is the guards.
    gfxBlitScaledKeyed(0, 0, 0, 1, e.Bits(), 8, 1, row.pixels.data(), row.key);  // sizes below 1
    gfxBlitScaledRle(0, 0, 4, 1, e.Bits(), 0, 1, row.rle.data());
    EXPECT_TRUE(e.GuardsIntact());
}

// A row clipped on the left: its visible part is stretched anew. A 100-pixel row stretched to 200 at
// x = -50 loses 25 source pixels, and the other 75 fill the 150 visible columns, two each; 3 pixels
// stretched to 4 with one column clipped off lose none (3 x 1 / 4 is 0), so the 3 visible columns
// show each pixel once, where the whole image shows 1, 2, 3, 3.
TEST_F(GfxScaled, AClippedRowIsStretchedAnewOverItsVisiblePart)
{
    std::vector<WORD> wide, narrow = {1, 2, 3, 0};
    for (int i = 0; i < 100; ++i) wide.push_back(static_cast<WORD>(i + 1));
    std::vector<WORD> wideShown;
    // The image ends at -50 + 200 = 150, so ten columns of background follow. Inside it column 0
    // shows 26 and column 149 shows 26 + 74 = 100, the last source pixel.
    for (int x = 0; x < 160; ++x) wideShown.push_back(static_cast<WORD>(x < 150 ? 26 + x / 2 : 0));
    const struct Case {
        std::vector<WORD> row;
        int x, dw;
        std::vector<WORD> shown;  // from the clip's left edge on
    } cases[] = {{wide, -50, 200, wideShown}, {{1, 2, 3}, -1, 4, narrow}};
    for (const Case& k : cases) {
        const TestCut cut = RowCut(k.row);
        const int sw = static_cast<int>(k.row.size());
        for (bool rle : {false, true}) {
            Canvas c(static_cast<int>(k.shown.size()), 1);
            if (rle)
                gfxBlitScaledRle(k.x, 0, sw, 1, c.Bits(), k.dw, 1, cut.rle.data());
            else
                gfxBlitScaledKeyed(k.x, 0, sw, 1, c.Bits(), k.dw, 1, cut.pixels.data(), cut.key);
            std::vector<WORD> got;
            for (int x = 0; x < c.Width(); ++x) got.push_back(c.At(x, 0));
            EXPECT_EQ(got, k.shown) << sw << " to " << k.dw << (rle ? " (run-length)" : "");
        }
    }
}

TEST_F(GfxScaled, LevelZeroLeavesTheTarget)
{
    const TestCut cut = RowCut({0x7FFF, 0x1234, 0x0000});
    const WORD grey = Pack(9, 17, 25);
    Canvas c(6, 2, grey);
    // At level 0 these blits must draw nothing. For alpha that differs from the span:
    // gfxSpanAlpha555 at level 0 still darkens the target by one step, so the blit cannot simply
    // pass 0 on to it.
    gfxBlitScaledKeyedAlpha(0, 0, 3, 1, c.Bits(), 6, 2, cut.pixels.data(), cut.key, 0);
    gfxBlitScaledKeyedScreen(0, 0, 3, 1, c.Bits(), 6, 2, cut.pixels.data(), cut.key, 0);
    gfxBlitScaledKeyedMultiply(0, 0, 3, 1, c.Bits(), 6, 2, cut.pixels.data(), cut.key, 0);
    gfxBlitScaledRleAlpha(0, 0, 3, 1, c.Bits(), 6, 2, cut.rle.data(), 0);
    gfxBlitScaledRleScreen(0, 0, 3, 1, c.Bits(), 6, 2, cut.rle.data(), 0);
    gfxBlitScaledRleMultiply(0, 0, 3, 1, c.Bits(), 6, 2, cut.rle.data(), 0);
    // Here the level is full and the missing alpha plane is what stops the draw.
    gfxBlitScaledRleAlphaMap(0, 0, 3, 1, c.Bits(), 6, 2, cut.rle.data(), nullptr, 31);
    EXPECT_EQ(c, Canvas(6, 2, grey));
}

// Every routine on random cuts, stretched up and down, at random places and clips, against the
// nearest-pixel reference: a clipped draw samples its visible part anew.
TEST_F(GfxScaled, EveryRoutineMatchesTheReferenceUnderClipping)
{
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> pos(-30, 35), size(1, 30), lvl(0, 31);
    for (const ScaledMember& m : Members()) {
        for (int i = 0; i < 150; ++i) {
            const TestCut cut = RandomCut(rng, 12, 8);
            const int dw = size(rng), dh = size(rng) / 2 + 1;
            Canvas got = RandomCanvas(rng, 33, 17);
            int l, t, r, b;
            RandomClip(rng, 33, 17, l, t, r, b);
            // Heights run from 1 to 16 and y from -15 to 17 on a canvas of 17 rows, so a draw can
            // miss the canvas altogether. Level 0 is among the levels too.
            const int x = pos(rng), y = pos(rng) / 2, level = lvl(rng);
            Canvas want = got;
            // Comes before the reference, which takes no clip argument. The copy into want is made
            // before either draw, so both start from the same pixels.
            got.Activate(l, t, r, b);
            pagetest::ReferenceScaled(want, cut, x, y, dw, dh, Orient::Upright, Effect{m.fx, level});
            m.blit(x, y, cut, got.Bits(), dw, dh, level);
            ASSERT_EQ(got, want) << m.name << " " << cut.w << "x" << cut.h << " to " << dw << "x" << dh << " at " << x
                                 << "," << y << " clip " << l << "," << t << "-" << r << "," << b << "\n"
                                 << got.Dump() << "\n"
                                 << want.Dump();
            ASSERT_TRUE(got.GuardsIntact());
        }
    }
}
