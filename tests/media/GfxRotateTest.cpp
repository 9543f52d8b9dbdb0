/*
 * Checks the turning of points and the drawing of cuts at an angle. The angle tests call the point
 * functions directly and expect fixed numbers. The drawing tests first load shared state (target,
 * source, key, level, span) through SetSource and then draw, as gfxBlitRotated itself takes only a
 * place, a size and an angle. The canvas is then compared with a picture in characters, a blank
 * canvas or a per-pixel rule. The random tests instead compare two draws that must agree: clipped
 * with unclipped, or raw with run-length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "media/gfx/Gfx.h"
#include "tests/media/support/GfxTestKit.h"

using namespace gfxtest;

namespace {

class GfxRotate : public ::testing::Test {
protected:
    void SetUp() override { UseTables(555); }
};

// The order is shared with kSpanNames: a loop index picks both the span and the name printed when
// it fails, so an entry added here needs its name at the same place there.
const GfxTexSpanFn kSpans[] = {gfxTexSpanCopy, gfxTexSpanHalf, gfxTexSpanAlpha, gfxTexSpanScreen, gfxTexSpanMultiply,
                               gfxTexSpanAlphaMap};
const char* kSpanNames[] = {"copy", "half", "alpha", "screen", "multiply", "alpha map"};

// Sets what gfxBlitRotated does not take as an argument, so it has to run before the draw. Only
// pointers into the cut's vectors are handed over; keep the cut alive and its vectors unchanged
// until the draw is done.
void SetSource(Canvas& target, const TestCut& cut, GfxTexSpanFn span, int level)
{
    gfxSetTexTarget(target.Bits());
    gfxSetTexSource(cut.pixels.data(), cut.w, cut.h, cut.alpha.data());
    gfxSetTexKey(cut.key);
    gfxSetTexLevel(level);
    gfxSetTexSpan(span);
}

// The canvas as rows of characters: '.' for the background, else the pixel's value as one hex digit.
std::string Picture(const Canvas& c, int x1, int y1, int x2, int y2)
{
    std::string s;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            const WORD p = c.At(x, y);
            // Just the low four bits are shown: 0x7FFF prints as F, and a nonzero pixel such as
            // 0x0010 prints as 0, distinct from the background's dot.
            s += p == 0 ? '.' : "0123456789ABCDEF"[p & 15];
        }
        s += '\n';
    }
    return s;
}

// A 4 x 3 cut holding 1 .. 12, row by row.
TestCut Numbered()
{
    TestCut c;
    c.w = 4;
    c.h = 3;
    c.key = 0x7C1F;
    for (int i = 1; i <= 12; ++i) c.pixels.push_back(static_cast<WORD>(i));
    c.alpha.assign(12, 31);
    // Encoded last, from the finished pixels and key. A test that changes the pixels afterwards
    // leaves this coding the old ones, so it may draw only the raw cut.
    c.rle = EncodeRle(c.pixels, 4, 3, c.key);
    return c;
}

}  // namespace

TEST(GfxAngles, PointsTurnAndRoundHalfUp)
{
    struct Case {
        float angle;
        int x, y;
    };
    // round(v) is v + 0.5 truncated toward zero, so -9.99 comes out as -9.
    const Case cases[] = {{90, 0, -9}, {-90, 0, 10}, {180, -9, 0}, {0, 10, 0}, {360, 10, 0}, {45, 7, -6}};
    // At 45 degrees the turned point is (7.07, -7.07): 7.57 truncates to 7 and -6.57 to -6.
    for (const Case& c : cases) {
        int32_t x = 10, y = 0;
        gfxRotatePoint(x, y, c.angle);
        EXPECT_EQ(x, c.x) << c.angle;
        EXPECT_EQ(y, c.y) << c.angle;
    }
    int32_t x = 15, y = 5;
    // The offset (10, 0) turns to (0, -9) by the same rounding, and the centre (5, 5) is added
    // afterwards, giving (5, -4).
    gfxRotatePointAround(x, y, 90, 5, 5);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -4);

    float fx = 10, fy = 0;
    gfxRotatePointF(fx, fy, 90);
    EXPECT_NEAR(fx, 0, 1e-4);
    EXPECT_NEAR(fy, -10, 1e-4);
    fx = 3, fy = 4;
    gfxRotatePointAroundF(fx, fy, 180, 1, 1);
    EXPECT_NEAR(fx, -1, 1e-4);
    EXPECT_NEAR(fy, -2, 1e-4);
    const float before = fx;
    // Angle 0 has to return x bit for bit, hence EXPECT_EQ on a float: subtracting the centre 100
    // and adding it back could lose low bits.
    gfxRotatePointAroundF(fx, fy, 0, 100, 100);
    EXPECT_EQ(fx, before);
}

// A point and a centre far apart are up to 2^32 from each other: the offset is turned in 64 bits, and
// a result past the 32-bit range is held at its end.
TEST(GfxAngles, FarPointsTurnWithoutWrapping)
{
    struct Case {
        int32_t x, y;
        float angle;
        int cx, cy;
        int32_t tx, ty;
    };
    // A turned axis does not land exactly on zero: in the first row the offset of 2^31 leaves
    // -1491 in y, about 7e-7 of its length. In the second the offset is -(2^32 - 1), which the
    // 90-degree turn sends beyond INT32_MAX in y, so y is held there while x keeps its small
    // remainder.
    const Case cases[] = {
        {INT32_MAX, 0, 180, -1, 0, INT32_MIN, -1491},
        {INT32_MIN, 0, 90, INT32_MAX, 0, INT32_MAX - 1491, INT32_MAX},
        {INT32_MIN, INT32_MIN, -90, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN},
        {INT32_MAX, INT32_MAX, 45, 0, 0, INT32_MAX, 528},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        gfxRotatePointAround(x, y, c.angle, c.cx, c.cy);
        EXPECT_EQ(x, c.tx) << c.angle;
        EXPECT_EQ(y, c.ty) << c.angle;
    }
    int32_t x = INT32_MAX, y = INT32_MAX;
    gfxRotatePoint(x, y, 45);
    EXPECT_EQ(x, INT32_MAX);
    EXPECT_EQ(y, 528);
}

TEST(GfxAngles, DirectionsAndPointsAtAnAngle)
{
    // Angles grow counter-clockwise while y grows downward, so a point straight above is at 90.
    // The axis directions are compared exactly. The diagonals carry a small offset from 45, and
    // the other quadrants derive from that same angle a as 180 - a, 180 + a and 360 - a.
    EXPECT_EQ(gfxAngleBetween(0, 0, 10, 0), 0.0);
    EXPECT_EQ(gfxAngleBetween(0, 0, 0, -10), 90.0);
    EXPECT_EQ(gfxAngleBetween(0, 0, -10, 0), 180.0);
    EXPECT_EQ(gfxAngleBetween(0, 0, 0, 10), 270.0);
    EXPECT_EQ(gfxAngleBetween(3, 3, 3, 3), 0.0);
    EXPECT_NEAR(gfxAngleBetween(0, 0, 10, -10), 45.000009953542225, 1e-12);
    EXPECT_NEAR(gfxAngleBetween(0, 0, -10, -10), 180 - 45.000009953542225, 1e-12);
    EXPECT_NEAR(gfxAngleBetween(0, 0, -10, 10), 180 + 45.000009953542225, 1e-12);
    EXPECT_NEAR(gfxAngleBetween(0, 0, 10, 10), 360 - 45.000009953542225, 1e-12);

    // Here -10 stays -10 where gfxRotatePoint makes it -9, so the two are not interchangeable for
    // negative results.
    POINT p = gfxPointAtAngle(0, 0, 90, 10);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -10);
    p = gfxPointAtAngle(5, 7, 33, 0);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 7);
    p = gfxPointAtAngle(0, 0, 0, 10);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 0);
}

// Pictures of a 4 x 3 cut turned about its top-left pixel at (6, 6). The turned corners are rounded
// as gfxRotatePoint rounds, and the bottom vertex's row of each triangle is not drawn.
TEST_F(GfxRotate, QuarterTurnsAndAnOddAngle)
{
    struct Case {
        float angle;
        std::string picture;  // columns 3..11, rows 2..9
    };
    // Trace of 180: the corner 3 columns and 2 rows away turns to (-3, -2), which rounds to (-2,
    // -1), so the picture spans columns 4..6 and rows 5..6. Row 6 holds the bottom vertices and is
    // left out, and row 5 alone remains, reading CA9.
    const Case cases[] = {
        {0, ".........\n"
            ".........\n"
            ".........\n"
            ".........\n"
            "...1234..\n"
            "...5678..\n"
            ".........\n"
            ".........\n"},
        {90, ".........\n"
             ".........\n"
             "...48C...\n"
             "...26A...\n"
             ".........\n"
             ".........\n"
             ".........\n"
             ".........\n"},
        {180, ".........\n"
              ".........\n"
              ".........\n"
              ".CA9.....\n"
              ".........\n"
              ".........\n"
              ".........\n"
              ".........\n"},
        {270, ".........\n"
              ".........\n"
              ".........\n"
              ".........\n"
              "..91.....\n"
              "..62.....\n"
              "..33.....\n"
              ".........\n"},
        {30, ".........\n"
             ".........\n"
             ".........\n"
             ".........\n"
             "...1234C.\n"
             "...556...\n"
             ".........\n"
             ".........\n"},
    };
    const TestCut cut = Numbered();
    for (const Case& c : cases) {
        Canvas canvas(14, 12);
        SetSource(canvas, cut, gfxTexSpanCopy, 31);
        gfxBlitRotated(6, 6, 4, 3, c.angle);
        EXPECT_EQ(Picture(canvas, 3, 2, 11, 9), c.picture) << "angle " << c.angle;
        EXPECT_TRUE(canvas.GuardsIntact());
    }
}

TEST_F(GfxRotate, NothingIsDrawnAtLevelZeroOrWithoutHeight)
{
    const TestCut cut = Numbered();
    Canvas canvas(14, 12);
    SetSource(canvas, cut, gfxTexSpanCopy, 0);
    gfxBlitRotated(6, 6, 4, 3, 30);
    EXPECT_EQ(canvas, Canvas(14, 12));
    TestCut flat = cut;
    flat.h = 1;
    SetSource(canvas, flat, gfxTexSpanCopy, 31);
    // The far corner is 3 pixels off, and 3 x sin 3 degrees is about 0.16, which rounds to 0. The
    // corners then share one row, and a bottom vertex's row is not drawn. The level is 31 here, so
    // height alone decides.
    gfxBlitRotated(6, 6, 4, 1, 3);
    EXPECT_EQ(canvas, Canvas(14, 12)) << "a one-pixel-high cut turned a little has no height";
}

TEST_F(GfxRotate, KeyPixelsStayTransparentInEverySpan)
{
    TestCut keys = Numbered();
    // With the key in each source pixel, a span that wrote even one of them would change the grey
    // background.
    keys.pixels.assign(12, keys.key);
    const WORD grey = Pack(8, 8, 8);
    for (size_t i = 0; i < std::size(kSpans); ++i) {
        Canvas canvas(14, 12, grey);
        SetSource(canvas, keys, kSpans[i], 31);
        gfxBlitRotated(6, 6, 8, 6, 20);
        EXPECT_EQ(canvas, Canvas(14, 12, grey)) << kSpanNames[i];
    }
}

TEST_F(GfxRotate, EffectSpansApplyTheirRules)
{
    TestCut white = Numbered();
    white.pixels.assign(12, 0x7FFF);
    const WORD grey = Pack(16, 16, 16);
    struct Case {
        GfxTexSpanFn span;
        int level;
        WORD want;
    };
    // The level counts even for copy, which draws nothing at 0. In the alpha map row the plane and
    // the level are both 31, full weight, so the source comes through unmixed.
    const Case cases[] = {
        {gfxTexSpanCopy, 31, 0x7FFF},
        {gfxTexSpanHalf, 31, RefHalf(0x7FFF, grey)},
        {gfxTexSpanAlpha, 20, RefMix(0x7FFF, grey, 20)},
        {gfxTexSpanScreen, 12, RefScreen(0x7FFF, grey, 12)},
        {gfxTexSpanMultiply, 12, RefMultiply(0x7FFF, grey, 12)},
        {gfxTexSpanAlphaMap, 31, 0x7FFF},
    };
    for (const Case& c : cases) {
        Canvas canvas(14, 12, grey);
        SetSource(canvas, white, c.span, c.level);
        gfxBlitRotated(2, 2, 4, 3, 0);
        EXPECT_EQ(canvas.At(3, 3), c.want);
        EXPECT_EQ(canvas.At(2, 5), grey) << "the last row is the bottom vertex's";
    }
    // No alpha plane: the alpha-map span draws nothing.
    Canvas canvas(14, 12, grey);
    SetSource(canvas, white, gfxTexSpanAlphaMap, 31);
    gfxSetTexSource(white.pixels.data(), 4, 3, nullptr);
    gfxBlitRotated(2, 2, 4, 3, 10);
    EXPECT_EQ(canvas, Canvas(14, 12, grey));
}

// A clipped rotated draw shows exactly what the unclipped one shows inside the clip, its last row
// and column included, for every span.
TEST_F(GfxRotate, ClippingOnlyTakesPixelsAway)
{
    // The fixed seed repeats the same cases on one standard library; the distributions may map it
    // differently on another. Adding, dropping or reordering a draw from rng shifts the cases
    // after it.
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> pos(-6, 30), size(1, 24), lvl(1, 31);
    std::uniform_real_distribution<float> angle(-360, 360);
    for (size_t s = 0; s < std::size(kSpans); ++s) {
        for (int i = 0; i < 120; ++i) {
            const TestCut cut = RandomCut(rng, 10, 10);
            Canvas whole = RandomCanvas(rng, 30, 26);
            Canvas clipped = whole;
            int l, t, r, b;
            RandomClip(rng, 30, 26, l, t, r, b);
            const int x = pos(rng), y = pos(rng), w = size(rng), h = size(rng), level = lvl(rng);
            const float a = angle(rng);
            whole.Activate();
            SetSource(whole, cut, kSpans[s], level);
            gfxBlitRotated(x, y, w, h, a);
            // The clip goes in here, as gfxBlitRotated takes none. Each canvas is activated and
            // made the target just before its own draw, since both draws go through the same
            // shared state.
            clipped.Activate(l, t, r, b);
            SetSource(clipped, cut, kSpans[s], level);
            gfxBlitRotated(x, y, w, h, a);
            for (int py = 0; py < 26; ++py)
                for (int px = 0; px < 30; ++px) {
                    const bool inside = px >= l && px <= r && py >= t && py <= b;
                    // Outside the clip the clipped draw left the canvas as it was; compare against
                    // the unclipped one only inside.
                    if (inside) {
                        ASSERT_EQ(clipped.At(px, py), whole.At(px, py)) << kSpanNames[s] << " " << px << "," << py;
                    }
                }
            ASSERT_TRUE(whole.GuardsIntact() && clipped.GuardsIntact());
        }
    }
}

// A run-length cut turns like the raw cut it codes: the pixels between its runs are transparent. The
// sizes drawn reach both fewer and more target pixels than the cut has (a larger cut is never laid
// out whole).
TEST_F(GfxRotate, RunLengthSourcesTurnLikeTheirRawCuts)
{
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> pos(-4, 20), size(2, 20);
    std::uniform_real_distribution<float> angle(-180, 180);
    for (size_t s = 0; s < std::size(kSpans); ++s) {
        for (int i = 0; i < 60; ++i) {
            const TestCut cut = RandomCut(rng, 9, 9);
            Canvas raw = RandomCanvas(rng, 24, 24);
            Canvas rle = raw;
            const int x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
            const float a = angle(rng);
            raw.Activate();
            SetSource(raw, cut, kSpans[s], 17);
            gfxBlitRotated(x, y, w, h, a);
            rle.Activate();
            SetSource(rle, cut, kSpans[s], 17);
            // The order matters: SetSource installs the raw cut, and this call then puts the
            // run-length one in its place.
            ASSERT_EQ(gfxSetTexSourceRle(cut.rle.data(), cut.w, cut.h, cut.alpha.data()), 1);
            // If a key of 0 still applied, source pixels of value 0 would vanish and the two
            // canvases could differ.
            gfxSetTexKey(0);  // a run-length source has no key
            gfxBlitRotated(x, y, w, h, a);
            ASSERT_EQ(rle, raw) << kSpanNames[s] << " " << cut.w << "x" << cut.h << " angle " << a;
        }
    }
    // A raw source set afterwards is keyed again.
    gfxSetTexSource(nullptr, 1, 1, nullptr);
    EXPECT_EQ(g_GfxTexRle, nullptr);
}

TEST_F(GfxRotate, TrianglesTakeTexturePointsToTheSourceEdge)
{
    const TestCut cut = Numbered();
    Canvas canvas(14, 12);
    SetSource(canvas, cut, gfxTexSpanCopy, 31);
    // The texture points lie well outside the 4 x 3 cut, down to -5 and up to 40, while the target
    // corners are inside the canvas. No exact picture is expected, just intact guards and
    // something drawn.
    gfxTexTriangle({1, 1}, {12, 2}, {3, 10}, {-5, -5}, {9, 0.5f}, {0.5f, 40});
    EXPECT_TRUE(canvas.GuardsIntact());
    EXPECT_NE(canvas, Canvas(14, 12));

    Canvas fill(10, 10);
    gfxSetTexTarget(fill.Bits());
    gfxFillTriangle({1, 1}, {7, 1}, {1, 7}, 0x7FFF);
    // Rows 1..6; row r runs from column 1 to 7 - (r - 1).
    EXPECT_EQ(Picture(fill, 0, 0, 8, 7), ".........\n"
                                          ".FFFFFFF.\n"
                                          ".FFFFFF..\n"
                                          ".FFFFF...\n"
                                          ".FFFF....\n"
                                          ".FFF.....\n"
                                          ".FF......\n"
                                          ".........\n");
}
