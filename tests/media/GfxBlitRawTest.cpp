/*
 * Checks the colour-keyed blits on uncompressed 16-bit pixels, and the block copies and blends, by
 * drawing on small canvases and comparing them with pixels worked out by hand or by ReferenceBlit.
 * The drawing calls get only a bits pointer for the target, so its shape and clip are shared
 * state, which Activate sets before a draw. The hand-made cut comes from SmallCut, while the
 * random test walks the table from RawMembers, which brings blits with different parameters under
 * one signature.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "media/gfx/Gfx.h"
#include "tests/media/support/GfxTestKit.h"

using namespace gfxtest;

namespace {

constexpr WORD K = 0x7C1F;  // key

// A 4 x 3 cut with key pixels:
//   1 2 K 4
//   K 6 7 K
//   9 A B C
TestCut SmallCut()
{
    TestCut c;
    c.w = 4;
    c.h = 3;
    c.key = K;
    c.pixels = {1, 2, K, 4, K, 6, 7, K, 9, 0xA, 0xB, 0xC};
    c.alpha.assign(12, 31);
    // Encoded last, from the pixels, size and key set above; pixels changed after this would no
    // longer match the runs.
    c.rle = EncodeRle(c.pixels, c.w, c.h, c.key);
    return c;
}

class GfxBlitRaw : public ::testing::Test {
protected:
    void SetUp() override { UseTables(555); }
};

using RawBlit = std::function<void(int x, int y, const TestCut& c, WORD* bits, Effect e)>;

// Ties a blit to the effect and orientation that ReferenceBlit has to imitate. Both must match the
// function called in blit, or it is judged by another blit's rule.
struct RawMember {
    Fx fx;
    Orient o;
    RawBlit blit;
};

// Wraps each function in a lambda so that one loop can drive them all. The plain blits ignore the
// Effect, the others take its level, and the alpha map ones also read the cut's own alpha plane.
std::vector<RawMember> RawMembers()
{
    return {
        {Fx::Plain, Orient::Upright, [](int x, int y, const TestCut& c, WORD* b, Effect) { gfxBlitKeyed(x, y, c.w, c.h, b, c.pixels.data(), c.key); }},
        {Fx::Plain, Orient::Mirrored, [](int x, int y, const TestCut& c, WORD* b, Effect) { gfxBlitKeyedMirrored(x, y, c.w, c.h, b, c.pixels.data(), c.key); }},
        {Fx::Plain, Orient::Flipped, [](int x, int y, const TestCut& c, WORD* b, Effect) { gfxBlitKeyedFlipped(x, y, c.w, c.h, b, c.pixels.data(), c.key); }},
        {Fx::Alpha, Orient::Upright, [](int x, int y, const TestCut& c, WORD* b, Effect e) { gfxBlitKeyedAlpha(x, y, c.w, c.h, b, c.pixels.data(), c.key, e.level); }},
        {Fx::Alpha, Orient::Mirrored, [](int x, int y, const TestCut& c, WORD* b, Effect e) { gfxBlitKeyedAlphaMirrored(x, y, c.w, c.h, b, c.pixels.data(), c.key, e.level); }},
        {Fx::Screen, Orient::Upright, [](int x, int y, const TestCut& c, WORD* b, Effect e) { gfxBlitKeyedScreen(x, y, c.w, c.h, b, c.pixels.data(), c.key, e.level); }},
        {Fx::Screen, Orient::Mirrored, [](int x, int y, const TestCut& c, WORD* b, Effect e) { gfxBlitKeyedScreenMirrored(x, y, c.w, c.h, b, c.pixels.data(), c.key, e.level); }},
        {Fx::Multiply, Orient::Upright, [](int x, int y, const TestCut& c, WORD* b, Effect e) { gfxBlitKeyedMultiply(x, y, c.w, c.h, b, c.pixels.data(), c.key, e.level); }},
        {Fx::Multiply, Orient::Mirrored, [](int x, int y, const TestCut& c, WORD* b, Effect e) { gfxBlitKeyedMultiplyMirrored(x, y, c.w, c.h, b, c.pixels.data(), c.key, e.level); }},
        {Fx::AlphaMap, Orient::Upright, [](int x, int y, const TestCut& c, WORD* b, Effect e) { gfxBlitKeyedAlphaMap(x, y, c.w, c.h, b, c.pixels.data(), c.key, c.alpha.data(), e.level); }},
        {Fx::AlphaMap, Orient::Mirrored, [](int x, int y, const TestCut& c, WORD* b, Effect e) { gfxBlitKeyedAlphaMapMirrored(x, y, c.w, c.h, b, c.pixels.data(), c.key, c.alpha.data(), e.level); }},
    };
}

}  // namespace

TEST_F(GfxBlitRaw, ClippingKeepsWhatLiesInsideTheClip)
{
    const TestCut cut = SmallCut();
    struct Case {
        const char* what;
        int x, y;
        std::vector<std::pair<std::pair<int, int>, WORD>> want;  // drawn pixels
    };
    // Clip (4, 4)-(11, 11) on a 16 x 16 target.
    const Case cases[] = {
        {"wholly left", 0, 5, {}},
        {"last column on the left edge", 1, 5, {{{4, 5}, 4}, {{4, 7}, 0xC}}},
        {"wholly above", 5, 1, {}},
        {"bottom row on the top edge", 5, 2, {{{5, 4}, 9}, {{6, 4}, 0xA}, {{7, 4}, 0xB}, {{8, 4}, 0xC}}},
        {"cut by the right edge", 10, 6, {{{10, 6}, 1}, {{11, 6}, 2}, {{11, 7}, 6}, {{10, 8}, 9}, {{11, 8}, 0xA}}},
        {"cut by the bottom edge", 6, 10, {{{6, 10}, 1}, {{7, 10}, 2}, {{9, 10}, 4}, {{7, 11}, 6}, {{8, 11}, 7}}},
        {"wholly right", 12, 6, {}},
        {"wholly below", 6, 12, {}},
    };
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        canvas.Activate(4, 4, 11, 11);
        gfxBlitKeyed(c.x, c.y, cut.w, cut.h, canvas.Bits(), cut.pixels.data(), cut.key);
        Canvas want(16, 16);
        for (auto [p, v] : c.want) want.At(p.first, p.second) = v;
        EXPECT_EQ(canvas, want) << c.what << "\n" << canvas.Dump();
    }
}

TEST_F(GfxBlitRaw, OrientationsPlaceEachSourcePixel)
{
    const TestCut cut = SmallCut();
    Canvas up(6, 5), mirrored(6, 5), flipped(6, 5);
    gfxBlitKeyed(1, 1, 4, 3, up.Bits(), cut.pixels.data(), K);
    mirrored.Activate();
    gfxBlitKeyedMirrored(1, 1, 4, 3, mirrored.Bits(), cut.pixels.data(), K);
    flipped.Activate();
    gfxBlitKeyedFlipped(1, 1, 4, 3, flipped.Bits(), cut.pixels.data(), K);
    // Source row 0 is 1 2 K 4. Mirrored it reads 4 K 2 1, and flipping brings up source row 2
    // instead. A key shows as the canvas's 0.
    const std::vector<WORD> upRow0 = {up.At(1, 1), up.At(2, 1), up.At(3, 1), up.At(4, 1)};
    const std::vector<WORD> mirRow0 = {mirrored.At(1, 1), mirrored.At(2, 1), mirrored.At(3, 1), mirrored.At(4, 1)};
    const std::vector<WORD> flipRow0 = {flipped.At(1, 1), flipped.At(2, 1), flipped.At(3, 1), flipped.At(4, 1)};
    EXPECT_EQ(upRow0, (std::vector<WORD>{1, 2, 0, 4}));
    EXPECT_EQ(mirRow0, (std::vector<WORD>{4, 0, 2, 1}));
    EXPECT_EQ(flipRow0, (std::vector<WORD>{9, 0xA, 0xB, 0xC}));
    // Source row 1 mirrored is K 7 6 K. Flipped, source row 0 comes last, on target row 1 + 3 - 1
    // = 3.
    EXPECT_EQ(mirrored.At(1, 2), 0);
    EXPECT_EQ(mirrored.At(2, 2), 7);
    EXPECT_EQ(flipped.At(4, 3), 4);
}

TEST_F(GfxBlitRaw, EffectsFollowTheirRules)
{
    std::vector<WORD> white(4, 0x7FFF), keys(4, K);
    const WORD grey = Pack(16, 16, 16);
    {
        Canvas c(4, 1, grey);
        gfxBlitKeyed(0, 0, 4, 1, c.Bits(), keys.data(), K);
        // Blending at level 0 would not be neutral: with the target weighted by 31 - level, 16
        // would become 16 x 31 / 32 = 15 once truncated. Unchanged grey shows that level 0 skips
        // the pixels.
        gfxBlitKeyedAlpha(0, 0, 4, 1, c.Bits(), white.data(), K, 0);
        EXPECT_EQ(c, Canvas(4, 1, grey)) << "all keys, and level 0, draw nothing";
    }
    {
        Canvas c(4, 1, grey);
        gfxBlitKeyedAlpha(0, 0, 4, 1, c.Bits(), white.data(), K, 15);
        // The weights are 15 for the source and 16 for the target, over 32: 465 / 32 gives 14, 256
        // / 32 gives 8, and each channel ends at 22.
        EXPECT_EQ(c.At(3, 0), Pack(31 * 15 / 32 + 16 * 16 / 32, 22, 22));
    }
    {
        Canvas c(4, 1, grey);
        gfxBlitKeyedScreen(0, 0, 4, 1, c.Bits(), white.data(), K, 0);
        gfxBlitKeyedMultiply(0, 0, 4, 1, c.Bits(), white.data(), K, 0);
        EXPECT_EQ(c, Canvas(4, 1, grey)) << "screen and multiply at level 0 leave the target";
    }
    {
        const std::vector<BYTE> full(4, 31), none(4, 0), over(4, 255);
        Canvas c(4, 1, grey);
        gfxBlitKeyedAlphaMap(0, 0, 4, 1, c.Bits(), white.data(), K, none.data(), 31);
        EXPECT_EQ(c, Canvas(4, 1, grey));
        gfxBlitKeyedAlphaMap(0, 0, 4, 1, c.Bits(), white.data(), K, nullptr, 31);
        EXPECT_EQ(c, Canvas(4, 1, grey)) << "no plane, nothing drawn";
        gfxBlitKeyedAlphaMap(0, 0, 4, 1, c.Bits(), white.data(), K, full.data(), 31);
        EXPECT_EQ(c, Canvas(4, 1, 0x7FFF)) << "full weight copies";
        // Needs a new grey canvas: c is already white, so a mirrored blit that drew nothing would
        // pass on it.
        Canvas d(4, 1, grey);
        gfxBlitKeyedAlphaMapMirrored(0, 0, 4, 1, d.Bits(), white.data(), K, over.data(), 31);
        EXPECT_EQ(d, Canvas(4, 1, 0x7FFF)) << "bytes above 31 count as 31, mirrored too";
    }
}

TEST_F(GfxBlitRaw, HitTestFindsOpaquePixelsOnly)
{
    const TestCut cut = SmallCut();
    EXPECT_EQ(gfxHitTestKeyed(4, 3, cut.pixels.data(), K, 0, 0), 1);
    EXPECT_EQ(gfxHitTestKeyed(4, 3, cut.pixels.data(), K, 2, 0), 0);
    EXPECT_EQ(gfxHitTestKeyed(4, 3, cut.pixels.data(), K, 4, 0), 0);
    // Pixels lie row after row, so coordinates have to be tested before they become an index: (0,
    // 3) would be index 12, past the end, and (-1, 1) would be index 3, the opaque 4 that ends row
    // 0.
    EXPECT_EQ(gfxHitTestKeyed(4, 3, cut.pixels.data(), K, 0, 3), 0);
    EXPECT_EQ(gfxHitTestKeyed(4, 3, cut.pixels.data(), K, -1, 1), 0);
}

// Every raw member, at random places straddling every clip edge, against the per-pixel reference.
TEST_F(GfxBlitRaw, EveryMemberMatchesTheReferenceUnderClipping)
{
    // The fixed seed makes a failure repeatable with the same library. A cut 21 wide at -22 ends
    // on column -2, and 32 is past the last column, 30, so complete misses turn up beside partial
    // cuts.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pos(-22, 32), lvl(0, 31);
    for (const RawMember& m : RawMembers()) {
        for (int i = 0; i < 150; ++i) {
            const TestCut cut = RandomCut(rng, 21, 7);
            Canvas got = RandomCanvas(rng, 31, 13);
            int l, t, r, b;
            RandomClip(rng, 31, 13, l, t, r, b);
            const int x = pos(rng), y = pos(rng);
            const Effect e{m.fx, lvl(rng), 0};
            Canvas want = got;
            // want is copied before this point so that both blits start from the same background.
            // Activate comes before both, as neither is handed the clip.
            got.Activate(l, t, r, b);
            ReferenceBlit(want, cut, x, y, m.o, e);
            m.blit(x, y, cut, got.Bits(), e);
            ASSERT_EQ(got, want) << Name(m.fx) << " " << Name(m.o) << " at " << x << "," << y << " clip " << l << ","
                                 << t << "-" << r << "," << b << "\n"
                                 << got.Dump() << "\n"
                                 << want.Dump();
            ASSERT_TRUE(got.GuardsIntact());
        }
    }
}

TEST_F(GfxBlitRaw, BlocksAreCutAtTheClipAndComeBack)
{
    std::vector<WORD> block(12);
    for (int i = 0; i < 12; ++i) block[i] = static_cast<WORD>(i + 1);
    Canvas c(10, 8);
    c.Activate(2, 0, 9, 7);
    gfxPutBlock(0, 1, 4, 3, c.Bits(), block.data());
    // Columns 0 and 1 of the block are left of the clip; each row starts at block column 2.
    EXPECT_EQ(c.At(1, 1), 0);
    EXPECT_EQ(c.At(2, 1), 3);
    EXPECT_EQ(c.At(3, 3), 12);
    Canvas flipped(10, 8);
    gfxPutBlockFlipped(5, 4, 4, 3, flipped.Bits(), block.data());
    EXPECT_EQ(flipped.At(5, 6), 1);
    EXPECT_EQ(flipped.At(8, 4), 12);

    // Read a block out, draw over it, put it back.
    std::mt19937 rng(5);
    Canvas area = RandomCanvas(rng, 10, 8);
    const Canvas before = area;
    std::vector<WORD> saved(5 * 4);
    gfxGetBlock(3, 2, 5, 4, area.Bits(), saved.data());
    // Wiping the canvas in between proves that the restored pixels come from saved and were not
    // simply still there.
    gfxFillRect(0, 0, 9, 7, area.Bits(), 0);
    gfxPutBlock(3, 2, 5, 4, area.Bits(), saved.data());
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 8; ++x) EXPECT_EQ(area.At(x, y), before.At(x, y));

    // Reading past the target's edge reads only what is there.
    std::vector<WORD> edge(9, 0x1111);
    gfxGetBlock(8, 6, 3, 3, area.Bits(), edge.data());
    // Columns 8 and 9 and rows 6 and 7 exist; column 10 and row 8 do not. The buffer keeps its row
    // length of 3 all the same: entry 2 stays 0x1111 instead of taking the first pixel of the next
    // row.
    EXPECT_EQ(edge[0], area.At(8, 6));
    EXPECT_EQ(edge[2], 0x1111);
    EXPECT_EQ(edge[6], 0x1111);
    EXPECT_TRUE(area.GuardsIntact());
}

TEST_F(GfxBlitRaw, BlendedBlocksMixAtTheLevel)
{
    std::vector<WORD> block(6, 0x7FFF);
    Canvas c(4, 4, 0x0000);
    gfxBlendBlock(0, 0, 3, 2, c.Bits(), block.data(), 0);
    EXPECT_EQ(c, Canvas(4, 4, 0x0000));
    // Only columns 2 and 3 of row 3 fit on the canvas, two of the block's six pixels. White at
    // level 31 gives 31 x 31 / 32 = 30 a channel, which packs to 0x7BDE.
    gfxBlendBlock(2, 3, 3, 2, c.Bits(), block.data(), 31);
    EXPECT_EQ(c.At(2, 3), 0x7BDE);
    EXPECT_EQ(c.At(3, 3), 0x7BDE);
    EXPECT_EQ(c.At(2, 2), 0);
    EXPECT_TRUE(c.GuardsIntact());
}
