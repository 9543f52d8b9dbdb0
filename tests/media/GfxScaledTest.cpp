#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "media/gfx/Gfx.h"
#include "tests/media/support/GfxTestKit.h"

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

// Target pixel t of a stretch from s to d shows source pixel ceil((t + 1) s / d) - 1.
int SourceOf(int t, int s, int d) { return ((t + 1) * s + d - 1) / d - 1; }

void ReferenceScaled(Canvas& canvas, const TestCut& cut, int x, int y, int dw, int dh, Fx fx, int level)
{
    if (fx == Fx::Alpha && level == 0) return;
    for (int ty = 0; ty < dh; ++ty)
        for (int tx = 0; tx < dw; ++tx) {
            const int px = x + tx, py = y + ty;
            if (px < g_GfxClipLeft || px > g_GfxClipRight || py < g_GfxClipTop || py > g_GfxClipBottom) continue;
            const int at = SourceOf(ty, cut.h, dh) * cut.w + SourceOf(tx, cut.w, dw);
            const WORD s = cut.pixels[at];
            if (s == cut.key) continue;
            WORD& t = canvas.At(px, py);
            switch (fx) {
            case Fx::Plain: t = s; break;
            case Fx::Half: t = RefHalf(s, t); break;
            case Fx::Alpha: t = RefMix(s, t, level); break;
            case Fx::Screen: t = RefScreen(s, t, level); break;
            case Fx::Multiply: t = RefMultiply(s, t, level); break;
            case Fx::AlphaMap: t = RefAlphaMap(s, t, cut.alpha[at], level); break;
            default: break;
            }
        }
}

TestCut RowCut(std::vector<WORD> px)
{
    TestCut c;
    c.w = static_cast<int>(px.size());
    c.h = 1;
    c.key = 0x7C1F;
    c.pixels = std::move(px);
    c.alpha.assign(c.pixels.size(), 31);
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
            EXPECT_EQ(canvas.At(c.dw, 0), 0);
        }
        // Rows follow the same rule.
        TestCut column = cut;
        column.w = 1;
        column.h = c.sw;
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
    gfxBlitScaledRle(-4, 0, 4, 1, e.Bits(), 8, 1, row.rle.data());                 // last column on L
    EXPECT_EQ(e.At(3, 0), 4);
    EXPECT_EQ(e.At(2, 0), 0);
    EXPECT_EQ(e.At(4, 0), 0);
    gfxBlitScaledKeyed(0, 0, 0, 1, e.Bits(), 8, 1, row.pixels.data(), row.key);  // sizes below 1
    gfxBlitScaledRle(0, 0, 4, 1, e.Bits(), 0, 1, row.rle.data());
    EXPECT_TRUE(e.GuardsIntact());
}

TEST_F(GfxScaled, AWideCutClippedOnTheLeftShowsItsRightPart)
{
    std::vector<WORD> px;
    for (int i = 0; i < 100; ++i) px.push_back(static_cast<WORD>(i + 1));
    const TestCut cut = RowCut(px);
    for (bool rle : {false, true}) {
        Canvas c(160, 1);
        if (rle)
            gfxBlitScaledRle(-50, 0, 100, 1, c.Bits(), 200, 1, cut.rle.data());
        else
            gfxBlitScaledKeyed(-50, 0, 100, 1, c.Bits(), 200, 1, cut.pixels.data(), cut.key);
        // 25 source columns are cut off; the other 75 fill the 150 visible columns, two each.
        for (int x = 0; x < 150; ++x) ASSERT_EQ(c.At(x, 0), 26 + x / 2) << x;
        EXPECT_EQ(c.At(150, 0), 0);
    }
}

TEST_F(GfxScaled, LevelZeroLeavesTheTarget)
{
    const TestCut cut = RowCut({0x7FFF, 0x1234, 0x0000});
    const WORD grey = Pack(9, 17, 25);
    Canvas c(6, 2, grey);
    gfxBlitScaledKeyedAlpha(0, 0, 3, 1, c.Bits(), 6, 2, cut.pixels.data(), cut.key, 0);
    gfxBlitScaledKeyedScreen(0, 0, 3, 1, c.Bits(), 6, 2, cut.pixels.data(), cut.key, 0);
    gfxBlitScaledKeyedMultiply(0, 0, 3, 1, c.Bits(), 6, 2, cut.pixels.data(), cut.key, 0);
    gfxBlitScaledRleAlpha(0, 0, 3, 1, c.Bits(), 6, 2, cut.rle.data(), 0);
    gfxBlitScaledRleScreen(0, 0, 3, 1, c.Bits(), 6, 2, cut.rle.data(), 0);
    gfxBlitScaledRleMultiply(0, 0, 3, 1, c.Bits(), 6, 2, cut.rle.data(), 0);
    gfxBlitScaledRleAlphaMap(0, 0, 3, 1, c.Bits(), 6, 2, cut.rle.data(), nullptr, 31);
    EXPECT_EQ(c, Canvas(6, 2, grey));
}

// Every routine on random cuts, stretched up and down, at random places and clips, against the
// nearest-pixel reference: a clipped draw shows exactly what the unclipped one shows there.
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
            const int x = pos(rng), y = pos(rng) / 2, level = lvl(rng);
            Canvas want = got;
            got.Activate(l, t, r, b);
            ReferenceScaled(want, cut, x, y, dw, dh, m.fx, level);
            m.blit(x, y, cut, got.Bits(), dw, dh, level);
            ASSERT_EQ(got, want) << m.name << " " << cut.w << "x" << cut.h << " to " << dw << "x" << dh << " at " << x
                                 << "," << y << " clip " << l << "," << t << "-" << r << "," << b << "\n"
                                 << got.Dump() << "\n"
                                 << want.Dump();
            ASSERT_TRUE(got.GuardsIntact());
        }
    }
}
