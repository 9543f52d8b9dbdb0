// Stretched and rotated cut draws on a page: placement (per cent, hotspot, centre), the effect and
// orientation each flag word picks, and run-length cuts turned like their raw twins.
#include <gtest/gtest.h>
#include <malloc.h>

#include <random>
#include <sstream>

#include "media/Page.h"
#include "media/gfx/Gfx.h"
#include "tests/media/support/PageTestKit.h"

using namespace pagetest;
using gfxtest::Effect;
using gfxtest::Fx;
using gfxtest::Orient;

// Draws cuts stretched and turned on small pages and checks them against fixed pixel rows, a
// per-pixel reference, or a second page drawn by a simpler route. Raw and run-length versions of
// the same cut go through the same checks. The rotation table builds its expected page by setting
// the rasteriser's target, clip, texture source, key, level and span itself and then calling
// gfxBlitRotated. Target and clip are shared rasteriser state, so direct and reference calls set
// theirs after the page draws. One test also measures the heap around a single draw.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

// Bytes the program holds allocated: the sanitizer's count where it runs, else the allocator's.
size_t HeapInUse()
{
    // A weak symbol that nothing defines has a null address, so this asks whether the sanitizer
    // runtime is linked in. Without the weak attribute a build lacking it would not link.
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 m = mallinfo2();
    // The allocator counts blocks it maps directly apart from those in its arenas. Large buffers
    // are usually mapped, so without hblkhd an unpacked cut could go unnoticed.
    return m.uordblks + m.hblkhd;
}

class PageScaled : public ::testing::Test {
protected:
    // The rotation fixture derives from this class, so its tests get the same 555 tables.
    void SetUp() override { gfxtest::UseTables(555); }
};

// Both ends are included: Row(page, 1, 1, 4) returns four pixels.
std::vector<WORD> Row(const xPage& p, int y, int x1, int x2)
{
    std::vector<WORD> r;
    for (int x = x1; x <= x2; ++x) r.push_back(PageAt(p, x, y));
    return r;
}

TEST_F(PageScaled, StretchUpAndDown)
{
    // Columns are numbered from 1, so each row states which source column every drawn pixel takes:
    // 3 to 4 repeats the last column, and 4 to 2 keeps columns 2 and 4. A change in how the
    // stretch steps or rounds shows up here.
    struct Case {
        int sw, dw;
        std::vector<WORD> row;
    } cases[] = {
        {2, 4, {1, 1, 2, 2}},
        {3, 4, {1, 2, 3, 3}},
        {4, 2, {2, 4}},
        {1, 3, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        auto sprite = MakeSprite({{NumberedCut(c.sw, 1), false}, {NumberedCut(c.sw, 1), true}});
        for (int s = 0; s < 2; ++s) {
            xPage page;
            ASSERT_EQ(page.Create(8, 4, 16), 1);
            page.FillRect(0, 0, 7, 3, 0);
            EXPECT_EQ(page.DrawSpriteCutScaled(1, 1, sprite.get(), s, c.dw, 2, 0, 31, 0), 1);
            EXPECT_EQ(Row(page, 1, 1, c.dw), c.row) << c.sw << " -> " << c.dw << (s ? " rle" : " raw");
            EXPECT_EQ(Row(page, 2, 1, c.dw), c.row) << "second row of the stretched height";
            // The first column past the stretched width must still be background.
            EXPECT_EQ(PageAt(page, c.dw + 1, 1), 0);
        }
    }
}

TEST_F(PageScaled, PlacementByPercentHotspotAndCentre)
{
    auto sprite = MakeSprite({{SolidCut(10, 10, 0x001F), false, false, 4, 2}});
    {
        // 10 x 10 drawn 20 x 20 about the centre (50, 50).
        xPage page;
        ASSERT_EQ(page.Create(100, 100, 16), 1);
        page.FillRect(0, 0, 99, 99, 0);
        // Half the drawn size is taken off the centre: 50 - 20 / 2 = 40, so the cut covers 40 to
        // 59. Its hotspot (4, 2) plays no part without BLIT_HOTSPOT.
        page.DrawSpriteCutScaled(50, 50, sprite.get(), 0, 20, 20, BLIT_CENTRE, 31, 0);
        EXPECT_EQ(PageAt(page, 40, 40), 0x001F);
        EXPECT_EQ(PageAt(page, 59, 59), 0x001F);
        EXPECT_EQ(PageAt(page, 39, 40), 0);
        EXPECT_EQ(PageAt(page, 60, 59), 0);
        EXPECT_EQ(PageAt(page, 59, 60), 0);
    }
    {
        // 100 per cent is the cut's own size: the same as the 1:1 draw, with the hotspot added once.
        std::mt19937 rng(9);
        const TestCut cut = RandomCut(rng, 6, 5);
        auto s2 = MakeSprite({{cut, true, false, 3, -2}, {cut, false, false, 3, -2}});
        for (int s = 0; s < 2; ++s)
            for (DWORD fx : {DWORD{0}, DWORD{BLIT_ALPHA}, DWORD{BLIT_FLIP_LR}, DWORD{BLIT_SCREEN}}) {
                xPage a, b;
                MakePage(a, 16, 12);
                MakePage(b, 16, 12);
                // With the hotspot (3, -2) the cut belongs at (7, 3). Adding it in both the
                // stretched and the plain draw would put it at (10, 1).
                a.DrawSpriteCutScaled(4, 5, s2.get(), s, 100, 100, BLIT_PERCENT | BLIT_HOTSPOT | fx, 20, 0);
                b.DrawSpriteCut(4, 5, s2.get(), s, BLIT_HOTSPOT | fx, 20, 0);
                ExpectSame(Snap(a), Snap(b), "per cent 100");
            }
    }
    {
        // Per cent with the hotspot scaled along: 200 % puts a hotspot of (4, 2) at (8, 4).
        xPage page;
        ASSERT_EQ(page.Create(60, 60, 16), 1);
        page.FillRect(0, 0, 59, 59, 0);
        // The corner is (10 + 8, 10 + 4) = (18, 14), and 200 % of 10 is 20, so the cut covers 18
        // to 37 across and 14 to 33 down.
        page.DrawSpriteCutScaled(10, 10, sprite.get(), 0, 200, 200, BLIT_PERCENT | BLIT_HOTSPOT, 31, 0);
        EXPECT_EQ(PageAt(page, 18, 14), 0x001F);
        EXPECT_EQ(PageAt(page, 17, 14), 0);
        EXPECT_EQ(PageAt(page, 37, 33), 0x001F);
        EXPECT_EQ(PageAt(page, 38, 33), 0);
    }
    {
        xPage page;
        MakePage(page, 20, 20);
        const Canvas before = Snap(page);
        EXPECT_EQ(page.DrawSpriteCutScaled(2, 2, sprite.get(), 0, 0, 5, 0, 31, 0), 0);
        EXPECT_EQ(page.DrawSpriteCutScaled(2, 2, sprite.get(), 0, 5, -1, 0, 31, 0), 0);
        // The percentage is worked out in whole numbers, 10 * 9 / 100 = 0, and a width of zero is
        // refused although the height is valid.
        EXPECT_EQ(page.DrawSpriteCutScaled(2, 2, sprite.get(), 0, 9, 100, BLIT_PERCENT, 31, 0), 0) << "9 % of 10 is 0";
        ExpectSame(Snap(page), before, "sizes of nothing draw nothing");
    }
}

// Every effect and orientation of the stretched draw, clipped by the page clip, against the
// per-pixel definition; a flip is drawn flipped and keeps its effect.
TEST_F(PageScaled, EffectAndOrientationTable)
{
    std::mt19937 rng(77);
    const TestCut cut = RandomCut(rng, 6, 5);
    auto sprite = MakeSprite({{cut, false, true}, {cut, true, true}});
    const DWORD effects[] = {0, BLIT_HALF, BLIT_ALPHA, BLIT_SCREEN, BLIT_MULTIPLY, BLIT_ALPHA_PLANE, BLIT_TINT};
    const DWORD orients[] = {0, BLIT_FLIP_LR, BLIT_FLIP_UD, BLIT_FLIP_LR | BLIT_FLIP_UD};
    // The 6 x 5 cut is made wider and lower, narrower and taller, then smaller both ways, so the
    // two axes are stretched independently.
    const POINT sizes[] = {{13, 4}, {3, 11}, {4, 3}};
    for (int s = 0; s < 2; ++s)
        for (DWORD fx : effects)
            for (DWORD o : orients)
                for (const POINT& size : sizes)
                    for (int clipOn : {0, 1}) {
                        xPage page;
                        MakePage(page, 20, 16);
                        page.SetClip(3, 2, 14, 12);
                        page.EnableClip(clipOn);
                        Canvas want = Snap(page);
                        // Starting at x = -2 cuts off the left columns even with the page clip
                        // off, so the stretch has to begin part way into the source row.
                        page.DrawSpriteCutScaled(-2, 4, sprite.get(), s, size.x, size.y, fx | o, 12, 0);
                        // As in the draws at own size, left-right wins when both flips are given.
                        const Orient orient = (o & BLIT_FLIP_LR) ? Orient::Mirrored
                                              : (o & BLIT_FLIP_UD) ? Orient::Flipped
                                                                   : Orient::Upright;
                        // This stays in force for flag 0 and also for BLIT_TINT, which has no line
                        // below: a stretched tint is expected to look like a plain copy.
                        Effect e{Fx::Plain, 12, 0};
                        // Half depends on the kind of cut: run-length cuts have their own effect,
                        // raw cuts blend at 15 and not at the level passed.
                        if (fx == BLIT_HALF) e = s ? Effect{Fx::Half} : Effect{Fx::Alpha, 15};
                        if (fx == BLIT_ALPHA) e.fx = Fx::Alpha;
                        if (fx == BLIT_SCREEN) e.fx = Fx::Screen;
                        if (fx == BLIT_MULTIPLY) e.fx = Fx::Multiply;
                        if (fx == BLIT_ALPHA_PLANE) e.fx = Fx::AlphaMap;
                        // Set after the page's draw, since the reference clips by this state and
                        // the draw may have left another rectangle in it.
                        if (clipOn)
                            gfxSetClip(3, 2, 14, 12);
                        else
                            gfxSetClip(0, 0, 19, 15);
                        ReferenceScaled(want, cut, -2, 4, size.x, size.y, orient, e);
                        std::ostringstream what;
                        what << (s ? "rle" : "raw") << " flags " << std::hex << (fx | o) << std::dec << " to "
                             << size.x << "x" << size.y << " clip " << clipOn;
                        ExpectSame(Snap(page), want, what.str());
                    }
}

TEST_F(PageScaled, MirrorFlagAppliesAtTheCutsOwnSizeOnly)
{
    std::mt19937 rng(5);
    const TestCut cut = RandomCut(rng, 5, 3);
    auto sprite = MakeSprite({{cut, true}});
    xPage a, b;
    MakePage(a, 30, 8);
    MakePage(b, 30, 8);
    a.SetMirrorAxis(10);
    a.DrawSpriteCutScaled(2, 1, sprite.get(), 0, 5, 3, BLIT_MIRROR, 31, 0);
    // The mirrored place is 2 * 10 - 2 - 5 = 13. The size asked for equals the cut's own 5 x 3,
    // which is what lets the mirror flag work.
    b.DrawSpriteCut(20 - 2 - 5, 1, sprite.get(), 0, BLIT_FLIP_LR, 31, 0);
    ExpectSame(Snap(a), Snap(b), "own size: placed and drawn mirrored");
    xPage c, d;
    MakePage(c, 30, 8);
    MakePage(d, 30, 8);
    c.SetMirrorAxis(10);
    c.DrawSpriteCutScaled(2, 1, sprite.get(), 0, 10, 6, BLIT_MIRROR, 31, 0);
    // Neither axis nor flag is given here, so equality shows that at 10 x 6 the mirror flag
    // changes neither the position nor the orientation.
    d.DrawSpriteCutScaled(2, 1, sprite.get(), 0, 10, 6, 0, 31, 0);
    ExpectSame(Snap(c), Snap(d), "stretched: the mirror flag is not a placement");
}

// ---- Rotated

class PageRotated : public PageScaled {};

// The same cut as a raw and as a run-length cut, with holes, turned at the quarter turns and at an
// odd angle, through each effect: the run-length cut shows its own pixels (not a placeholder), the
// raw cut is what the rotated blit draws from its pixels.
TEST_F(PageRotated, QuarterTurnsAndAnOddAngleForBothKinds)
{
    std::mt19937 rng(11);
    const TestCut cut = RandomCut(rng, 7, 5);
    auto sprite = MakeSprite({{cut, false, true}, {cut, true, true}});
    // Pairs each flag with the span routine expected to draw it. BLIT_GRAY is paired with the
    // plain copy, so a turned cut is expected to ignore it, and BLIT_HALF uses one routine for
    // both kinds of cut.
    struct Span {
        DWORD flag;
        GfxTexSpanFn span;
    } spans[] = {{0, gfxTexSpanCopy},
                 {BLIT_HALF, gfxTexSpanHalf},
                 {BLIT_ALPHA, gfxTexSpanAlpha},
                 {BLIT_SCREEN, gfxTexSpanScreen},
                 {BLIT_MULTIPLY, gfxTexSpanMultiply},
                 {BLIT_ALPHA_PLANE, gfxTexSpanAlphaMap},
                 {BLIT_GRAY, gfxTexSpanCopy}};
    for (float angle : {90.0f, 180.0f, 270.0f, 33.0f, -71.5f})
        for (const Span& sp : spans)
            for (const POINT& size : {POINT{7, 5}, POINT{12, 9}}) {
                xPage raw, rle, direct;
                MakePage(raw, 30, 30);
                MakePage(rle, 30, 30);
                MakePage(direct, 30, 30);
                raw.SetClip(2, 3, 26, 25);
                raw.EnableClip(1);
                rle.SetClip(2, 3, 26, 25);
                rle.EnableClip(1);
                EXPECT_EQ(raw.DrawSpriteCutRotated(14, 13, sprite.get(), 0, size.x, size.y, angle, sp.flag, 17, 0), 1);
                EXPECT_EQ(rle.DrawSpriteCutRotated(14, 13, sprite.get(), 1, size.x, size.y, angle, sp.flag, 17, 0), 1);

                // From here the blit is set up by hand, after the two page draws because they go
                // through the same rasteriser state. The pitch is counted in pixels, and the clip
                // repeats the rectangle given to both pages.
                gfxSetTarget(30, 30, direct.m_PitchPixels, 555);
                gfxSetClip(2, 3, 26, 25);
                gfxSetTexTarget(direct.Pixels());
                // The raw pixels and the alpha plane serve as source for both comparisons, so the
                // run-length cut is held to the same image as the raw one.
                gfxSetTexSource(cut.pixels.data(), cut.w, cut.h, cut.alpha.data());
                gfxSetTexKey(cut.key);
                gfxSetTexLevel(17);
                gfxSetTexSpan(sp.span);
                gfxBlitRotated(14, 13, size.x, size.y, angle);

                std::ostringstream what;
                what << "angle " << angle << " flags " << std::hex << sp.flag << std::dec << " size " << size.x;
                ExpectSame(Snap(raw), Snap(direct), "raw " + what.str());
                ExpectSame(Snap(rle), Snap(direct), "run-length " + what.str());
            }
}

// A large run-length cut drawn small and turned takes memory for what the draw shows, not for the
// cut's 16 million pixels, and shows what its raw twin shows.
TEST_F(PageRotated, ALargeRunLengthCutDrawnSmallTakesTheMemoryOfWhatItShows)
{
    constexpr int kSide = 4000;
    TestCut big;
    big.w = big.h = kSide;
    big.key = 0x7C1F;
    // Everything starts as key colour, so only the band is visible. The band's values are y / 16,
    // from 0 to 249, and never meet the key.
    big.pixels.assign(static_cast<size_t>(kSide) * kSide, big.key);
    // A band across the middle columns, its colour changing with the row.
    for (int y = 0; y < kSide; ++y)
        for (int x = 1500; x < 2500; ++x) big.pixels[static_cast<size_t>(y) * kSide + x] = static_cast<WORD>(y / 16);
    big.rle = gfxtest::EncodeRle(big.pixels, kSide, kSide, big.key);
    // The cuts only point into the vectors of big, which must stay alive and unresized until both
    // draws are done. The value-initialised fields leave them with no hotspot.
    auto cutOf = [&](bool rle) {
        xCut c{};
        c.m_Rle = rle ? 1 : 0;
        c.m_Key = big.key;
        c.m_Width = c.m_Height = kSide;
        c.m_Format = 555;
        c.m_Pixels = rle ? big.rle.data() : reinterpret_cast<BYTE*>(big.pixels.data());
        // Counted in bytes: the raw cut has 16,000,000 pixels of two bytes, 32,000,000 in all,
        // which fits the 32-bit field.
        c.m_DataSize = static_cast<int32_t>(rle ? big.rle.size() : big.pixels.size() * 2);
        return c;
    };
    const xCut raw = cutOf(false), rle = cutOf(true);
    xPage a, b;
    MakePage(a, 40, 40);
    MakePage(b, 40, 40);
    const Canvas before = Snap(b);
    // The raw twin is drawn before the first heap reading, so nothing it allocates is counted
    // against the run-length draw.
    EXPECT_EQ(a.DrawCutRotated(20, 20, &raw, 10, 10, 30.0f, BLIT_CENTRE, 31, 0), 1);
    const size_t held = HeapInUse();
    EXPECT_EQ(b.DrawCutRotated(20, 20, &rle, 10, 10, 30.0f, BLIT_CENTRE, 31, 0), 1);
    // Both readings are unsigned. If the heap shrank, a plain subtraction would wrap to a huge
    // number, so that case counts as no growth.
    const size_t after = HeapInUse(), grown = after > held ? after - held : 0;
    // The limit is 1,048,576 bytes, about a thirtieth of the 32,000,000 that the whole cut would
    // need unpacked.
    EXPECT_LT(grown, size_t{1} << 20) << "the turned draw kept " << grown << " bytes";
    // Without this check two pages with nothing drawn on them would match and the comparison below
    // would pass.
    EXPECT_NE(Snap(b), before) << "the band is drawn";
    ExpectSame(Snap(b), Snap(a), "the run-length cut against its raw twin");
}

TEST_F(PageRotated, AngleZeroIsTheScaledOrPlainDraw)
{
    std::mt19937 rng(12);
    const TestCut cut = RandomCut(rng, 5, 4);
    auto sprite = MakeSprite({{cut, true, false, 1, 1}});
    // The first size is the cut's own and the second is a stretch, so an angle of zero is tried on
    // both routes.
    for (const POINT& size : {POINT{5, 4}, POINT{9, 7}}) {
        xPage a, b;
        MakePage(a, 20, 20);
        MakePage(b, 20, 20);
        a.DrawSpriteCutRotated(3, 3, sprite.get(), 0, size.x, size.y, 0.0f, BLIT_HOTSPOT | BLIT_ALPHA, 20, 0);
        b.DrawSpriteCutScaled(3, 3, sprite.get(), 0, size.x, size.y, BLIT_HOTSPOT | BLIT_ALPHA, 20, 0);
        ExpectSame(Snap(a), Snap(b), "angle 0");
    }
}

// With the centre flag the image turns about the given point: a half turn of a 4 x 2 image centred
// on (10, 10) has its top-left corner, turned, at (12, 11).
TEST_F(PageRotated, CentreFlagTurnsAboutTheCentre)
{
    const TestCut cut = NumberedCut(4, 2);
    auto sprite = MakeSprite({{cut, false}});
    xPage a, b;
    MakePage(a, 24, 24);
    MakePage(b, 24, 24);
    a.DrawSpriteCutRotated(10, 10, sprite.get(), 0, 4, 2, 180.0f, BLIT_CENTRE, 31, 0);
    // Without the centre flag the given point is the image's top-left corner and the turn is about
    // it. Centred, that corner starts at (8, 9), which is (-2, -1) from the centre, and a half
    // turn takes it to (2, 1) from it, at (12, 11).
    b.DrawSpriteCutRotated(12, 11, sprite.get(), 0, 4, 2, 180.0f, 0, 31, 0);
    ExpectSame(Snap(a), Snap(b), "half turn about the centre");
}

TEST_F(PageRotated, RotatedFrameOutlinesAndDiagonals)
{
    xPage page;
    ASSERT_EQ(page.Create(20, 20, 16), 1);
    page.FillRect(0, 0, 19, 19, 0);
    // The two corners are included, so the sides lie on columns 2 and 8 and on rows 3 and 6.
    page.DrawRotatedFrame(2, 3, 8, 6, 0.0f, 0x7C00);
    for (int x = 2; x <= 8; ++x) {
        EXPECT_EQ(PageAt(page, x, 3), 0x7C00);
        EXPECT_EQ(PageAt(page, x, 6), 0x7C00);
    }
    EXPECT_EQ(PageAt(page, 2, 5), 0x7C00);
    EXPECT_EQ(PageAt(page, 8, 4), 0x7C00);
    // The middle of the frame is (5, 4.5), so a diagonal may round to row 4 or row 5. On a
    // background of 0 the OR gives the colour if either pixel is set.
    EXPECT_EQ(PageAt(page, 5, 4) | PageAt(page, 5, 5), 0x7C00) << "a diagonal crosses the middle";
    // A quarter turn about the first corner: the top side now runs up from (2, 10) instead of right.
    page.FillRect(0, 0, 19, 19, 0);
    // The top side is 6 long and turns to run from (2, 10) up to (2, 4). The left side, 3 long,
    // now runs right to (5, 10), which leaves (8, 10) empty.
    page.DrawRotatedFrame(2, 10, 8, 13, 90.0f, 0x03E0);
    EXPECT_EQ(PageAt(page, 2, 10), 0x03E0);
    EXPECT_EQ(PageAt(page, 2, 5), 0x03E0) << "the top side now runs upward from the first corner";
    EXPECT_EQ(PageAt(page, 8, 10), 0) << "nothing where the unturned side would be";
}

}  // namespace
