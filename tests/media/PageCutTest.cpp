// Cut draws at their own size, on a page: the routine each flag word picks, placed and clipped,
// pixel for pixel against the rasteriser tests' per-pixel reference.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "media/Page.h"
#include "media/gfx/Gfx.h"
#include "tests/media/support/PageTestKit.h"

using namespace pagetest;
using gfxtest::Effect;
using gfxtest::Fx;
using gfxtest::Orient;

namespace {

// Draws cuts at their own size on small pages and compares whole snapshots, single pixels and
// return codes with what is expected. The table test gets its expectation in two steps:
// ExpectedFor reduces a flag word to one orientation and one effect, and ReferenceBlit applies
// them to a snapshot taken before the page's own draw. The reference takes no clip argument, so
// gfxSetClip must be called after the page's draw and before the reference. The other tests
// compare two pages drawn by different calls, or probe pixels around an edge.
class PageCut : public ::testing::Test {
protected:
    void SetUp() override { gfxtest::UseTables(555); }
};

// Differs from the fixed 15 that a raw BLIT_HALF stands for, so half and alpha draws of a raw cut
// cannot be mistaken for each other.
constexpr int kLevel = 19;
constexpr WORD kColour = 0x03E0;

// What a flag word asks of a cut of the kind, as the cut draws define it: the orientation, and the
// first effect in the fixed order (raw cuts have only the blends).
struct Expect {
    Orient orient;
    Effect effect;
};

// Tests the flags in a fixed order and returns at the first match, so the order of the lines below
// is the priority when several effect flags are set.
Expect ExpectedFor(DWORD flags, bool rle, bool plane, int level)
{
    // A plane flag on a cut without a plane counts as not given: alone it leaves a plain draw, and
    // BLIT_ALPHA_PLANE | BLIT_TINT on a run-length cut becomes a tint.
    if (!plane) flags &= ~BLIT_ALPHA_PLANE;
    Orient o = Orient::Upright;
    // Left-right is tested first, so BLIT_FLIP_LR | BLIT_FLIP_UD gives Mirrored alone and not a
    // half turn.
    if (flags & (BLIT_MIRROR | BLIT_FLIP_LR))
        o = Orient::Mirrored;
    else if (flags & BLIT_FLIP_UD)
        o = Orient::Flipped;
    // Orientation, hotspot and clip bits have no say in the effect. They must go before the test
    // for zero below, which means that no effect was asked for.
    flags &= ~(BLIT_MIRROR | BLIT_FLIP_LR | BLIT_FLIP_UD | BLIT_HOTSPOT | BLIT_CLIP);
    auto fx = [&](Fx f, int l = kLevel) { return Expect{o, Effect{f, l, kColour}}; };
    if (rle) {
        if (flags == 0) return fx(Fx::Plain);
        // Soft ends apply to upright run-length cuts only. BLIT_SOFT_ENDS | BLIT_ALPHA is
        // therefore SoftEdge when upright but Alpha when mirrored or flipped, and soft ends alone
        // on a turned cut end as Plain.
        if (o == Orient::Upright && (flags & BLIT_SOFT_ENDS)) return fx(Fx::SoftEdge);
        if (flags & BLIT_HALF) return fx(Fx::Half);
        if (flags & BLIT_ALPHA) return fx(Fx::Alpha, level);
        if (flags & BLIT_SCREEN) return fx(Fx::Screen, level);
        if (flags & BLIT_MULTIPLY) return fx(Fx::Multiply, level);
        // The plane comes before the tint, and a mirrored run-length cut has its own variant of
        // the effect.
        if (flags & BLIT_ALPHA_PLANE) return fx(o == Orient::Mirrored ? Fx::AlphaMapMixed : Fx::AlphaMap, level);
        if (flags & BLIT_TINT) return fx(Fx::Tint, level);
        if (flags & BLIT_GRAY) return fx(Fx::Gray);
        if (flags & BLIT_SILHOUETTE) return fx(Fx::Silhouette);
        return fx(Fx::Plain);
    }
    // A raw cut has no half effect of its own: it is an alpha blend at 15, whatever level the
    // caller passes.
    if (flags & BLIT_HALF) return fx(Fx::Alpha, 15);
    if (flags & BLIT_ALPHA) return fx(Fx::Alpha, level);
    if (flags & BLIT_SCREEN) return fx(Fx::Screen, level);
    if (flags & BLIT_MULTIPLY) return fx(Fx::Multiply, level);
    if (flags & BLIT_ALPHA_PLANE) return fx(Fx::AlphaMap, level);
    // Tint, gray, silhouette and soft ends have no test on the raw path, so with those flags a raw
    // cut is expected as a plain copy.
    return fx(Fx::Plain);
}

// The switch and the flag are two separate ways to turn on the same rectangle, and the table tries
// each without the other. Right and bottom belong to the rectangle.
struct Clip {
    const char* name;
    int on;             // the page's clip switch
    DWORD flag;         // passed with the draw
    int l, t, r, b;     // the page clip rectangle
};

TEST_F(PageCut, EffectOrientationAndClipTable)
{
    // The axis is half the page width, so a cut hanging over one side edge hangs over the other
    // when mirrored: with width 7, x = -3 becomes 26 + 3 - 7 = 22, and x = 22 becomes -3.
    constexpr int kW = 26, kH = 20, kAxis = 13;
    std::mt19937 rng(42);
    const TestCut cut = RandomCut(rng, 7, 5);
    std::vector<CutSpec> specs;
    // The push order fixes the indices the main loop decodes: 0 raw, 1 raw with plane, 2
    // run-length, 3 run-length with plane. Each has its hotspot at (2, -1).
    for (bool rle : {false, true})
        for (bool plane : {false, true}) specs.push_back({cut, rle, plane, 2, -1});
    auto sprite = MakeSprite(specs);

    const DWORD effects[] = {0,     BLIT_HALF,     BLIT_ALPHA,    BLIT_TINT,        BLIT_GRAY,
                             BLIT_SILHOUETTE, BLIT_SOFT_ENDS, BLIT_SCREEN, BLIT_MULTIPLY, BLIT_ALPHA_PLANE,
                             BLIT_SOFT_ENDS | BLIT_ALPHA, BLIT_TINT | BLIT_ALPHA, BLIT_ALPHA_PLANE | BLIT_TINT};
    const DWORD orients[] = {0, BLIT_FLIP_LR, BLIT_FLIP_UD, BLIT_FLIP_LR | BLIT_FLIP_UD, BLIT_MIRROR};
    const Clip clips[] = {{"none", 0, 0, 0, 0, 0, 0},
                          {"page clip on", 1, 0, 3, 2, 20, 15},
                          {"clip flag", 0, BLIT_CLIP, 5, 4, 16, 12}};
    // Inside the page, over its top-left corner, and over its bottom-right corner (22 + 7 passes
    // 26, 17 + 5 passes 20).
    const POINT places[] = {{9, 7}, {-3, -2}, {22, 17}};

    for (int s = 0; s < 4; ++s) {
        const bool rle = s >= 2, plane = s % 2 == 1;
        for (DWORD fxFlags : effects)
            for (DWORD oFlags : orients)
                for (const Clip& clip : clips)
                    for (const POINT& at : places)
                        for (DWORD hot : {DWORD{0}, DWORD{BLIT_HOTSPOT}}) {
                            xPage page;
                            MakePage(page, kW, kH);
                            page.SetMirrorAxis(kAxis);
                            page.SetClip(clip.l, clip.t, clip.r, clip.b);
                            page.EnableClip(clip.on);
                            // Taken before the draw, because the blends need the same background
                            // under the reference.
                            Canvas want = Snap(page);
                            const DWORD flags = fxFlags | oFlags | clip.flag | hot;
                            // Success is expected even when the clip hides the whole cut, as at
                            // (22, 17) with a clip that ends at (16, 12).
                            EXPECT_EQ(page.DrawSpriteCut(at.x, at.y, sprite.get(), s, flags, kLevel, kColour), 1);

                            const Expect e = ExpectedFor(flags, rle, plane, kLevel);
                            int x = at.x, y = at.y;
                            if (oFlags & BLIT_MIRROR) {
                                // The cut's far edge is reflected: 2 * 13 - 9 - 7 = 10. The
                                // hotspot's x offset turns round with it, giving 8, while its y
                                // offset stays as it is.
                                x = 2 * kAxis - x - cut.w - (hot ? 2 : 0);
                                y += hot ? -1 : 0;
                            } else if (hot) {
                                // BLIT_FLIP_LR turns the pixels in place, so here the hotspot is
                                // added unreflected.
                                x += 2;
                                y -= 1;
                            }
                            if (clip.on || clip.flag)
                                gfxSetClip(clip.l, clip.t, clip.r, clip.b);
                            else
                                gfxSetClip(0, 0, kW - 1, kH - 1);
                            ReferenceBlit(want, cut, x, y, e.orient, e.effect);
                            std::ostringstream what;
                            what << (rle ? "rle" : "raw") << (plane ? "+plane" : "") << " flags " << std::hex << flags
                                 << std::dec << " clip " << clip.name << " at " << at.x << "," << at.y;
                            ExpectSame(Snap(page), want, what.str());
                        }
    }
}

TEST_F(PageCut, IndexAndCutChecks)
{
    auto sprite = MakeSprite({{SolidCut(3, 3, 0x1234)}});
    xPage page;
    MakePage(page, 8, 8);
    const Canvas before = Snap(page);
    EXPECT_EQ(page.DrawSpriteCut(0, 0, sprite.get(), 1, 0, 31, 0), 0) << "index equal to the cut count";
    EXPECT_EQ(page.DrawSpriteCut(0, 0, sprite.get(), -1, 0, 31, 0), 0);
    EXPECT_EQ(page.DrawSpriteCut(0, 0, nullptr, 0, 0, 31, 0), 0);
    EXPECT_EQ(page.DrawSpriteCutScaled(0, 0, sprite.get(), 1, 6, 6, 0, 31, 0), 0);
    EXPECT_EQ(page.DrawSpriteCutRotated(0, 0, sprite.get(), 1, 6, 6, 30, 0, 31, 0), 0);
    xSprite empty;
    EXPECT_EQ(page.DrawSpriteCut(0, 0, &empty, 0, 0, 31, 0), 0);
    ExpectSame(Snap(page), before, "nothing drawn");

    // A cut left without pixels by a failed load is refused by every draw, not handed to a blitter.
    BYTE* pixels = sprite->m_Cuts[0].m_Pixels;
    // The pointer is set aside and put back further down, so the final check has an intact cut and
    // can only be refused for its page.
    sprite->m_Cuts[0].m_Pixels = nullptr;
    EXPECT_EQ(page.DrawSpriteCut(0, 0, sprite.get(), 0, 0, 31, 0), 0);
    EXPECT_EQ(page.DrawSpriteCutScaled(0, 0, sprite.get(), 0, 6, 6, 0, 31, 0), 0);
    EXPECT_EQ(page.DrawSpriteCutRotated(0, 0, sprite.get(), 0, 3, 3, 45, 0, 31, 0), 0);
    EXPECT_EQ(page.DrawSpriteCutOpaque(0, 0, sprite.get(), 0, 0, 31, 0), 0);
    sprite->m_Cuts[0].m_Pixels = pixels;
    ExpectSame(Snap(page), before, "nothing drawn for a cut without pixels");

    xPage none;
    EXPECT_EQ(none.DrawSpriteCut(0, 0, sprite.get(), 0, 0, 31, 0), 0) << "a page without pixels";
}

TEST_F(PageCut, LevelsAreClamped)
{
    std::mt19937 rng(3);
    auto sprite = MakeSprite({{RandomCut(rng, 6, 4), true}});
    // Levels run from 0 to 31. The case 32 is the first value past the top.
    struct Case {
        int level, as;
    } cases[] = {{40, 31}, {-3, 0}, {32, 31}};
    for (const Case& c : cases) {
        xPage a, b;
        MakePage(a, 10, 8);
        MakePage(b, 10, 8);
        a.DrawSpriteCut(2, 2, sprite.get(), 0, BLIT_ALPHA, c.level, 0);
        b.DrawSpriteCut(2, 2, sprite.get(), 0, BLIT_ALPHA, c.as, 0);
        ExpectSame(Snap(a), Snap(b), "level " + std::to_string(c.level));
    }
}

TEST_F(PageCut, MirrorAxisPlacesTheCutAcrossIt)
{
    const TestCut wide = NumberedCut(100, 2, [](int c, int) { return c % 9 == 4; });
    auto sprite = MakeSprite({{wide, false}, {wide, true}});
    for (int s = 0; s < 2; ++s) {
        xPage mirrored, direct;
        MakePage(mirrored, 720, 4);
        MakePage(direct, 720, 4);
        mirrored.SetMirrorAxis(400);
        mirrored.DrawSpriteCut(100, 1, sprite.get(), s, BLIT_MIRROR, 31, 0);
        // 2 * 400 - 100 - 100 = 600, so the mirrored cut fills columns 600 to 699 and its column 0
        // lands on 699.
        direct.DrawSpriteCut(600, 1, sprite.get(), s, BLIT_FLIP_LR, 31, 0);
        ExpectSame(Snap(mirrored), Snap(direct), s ? "run-length" : "raw");
        EXPECT_EQ(PageAt(mirrored, 699, 1), 1) << "the cut's first column lands on the right";
    }
}

TEST_F(PageCut, PageClipCutsDrawsButNotPrimitives)
{
    auto sprite = MakeSprite({{SolidCut(10, 10, 0x001F)}});
    xPage page;
    ASSERT_EQ(page.Create(40, 40, 16), 1);
    page.FillRect(0, 0, 39, 39, 0);
    page.SetClip(0, 0, 14, 14);
    page.EnableClip(1);
    // The cut would cover 10 to 19 on both axes, and the clip keeps 10 to 14.
    page.DrawSpriteCut(10, 10, sprite.get(), 0, 0, 31, 0);
    EXPECT_EQ(PageAt(page, 14, 14), 0x001F);
    EXPECT_EQ(PageAt(page, 15, 14), 0) << "the sprite stops at the clip";
    // The arguments are two corners, here in reverse order, and both are included: 20 to 30 is
    // filled and 31 is not.
    page.FillRect(30, 30, 20, 20, 0x7C00);
    EXPECT_EQ(PageAt(page, 20, 20), 0x7C00) << "the rectangle does not";
    EXPECT_EQ(PageAt(page, 30, 30), 0x7C00);
    EXPECT_EQ(PageAt(page, 31, 31), 0);

    // A clip rectangle left from a larger page is kept on the page it now describes.
    page.m_ClipRight = 500;
    page.m_ClipBottom = 500;
    // The clip switch is still on with limits of 500, yet the cut spans 35 to 44 on a page that
    // ends at 39, so the page size has to bound the draw.
    page.DrawSpriteCut(35, 35, sprite.get(), 0, 0, 31, 0);
    EXPECT_EQ(PageAt(page, 39, 39), 0x001F);
}

TEST_F(PageCut, OpaqueCopyKeepsKeyPixels)
{
    const TestCut holes = NumberedCut(4, 3, [](int c, int r) { return c == r; });
    auto sprite = MakeSprite({{holes, false, false, 1, 1}, {holes, true}});
    xPage page;
    MakePage(page, 8, 8);
    // The hotspot (1, 1) moves the cut to (2, 3). That pixel is column 0, row 0, a key pixel on
    // the diagonal, and (5, 5) is column 3, row 2.
    EXPECT_EQ(page.DrawSpriteCutOpaque(1, 2, sprite.get(), 0, BLIT_HOTSPOT, 31, 0), 1);
    EXPECT_EQ(PageAt(page, 2, 3), holes.key) << "the key colour is copied too";
    EXPECT_EQ(PageAt(page, 5, 5), 1 + 3 + 32);
    const Canvas before = Snap(page);
    // Unlike a refused index or a cut without pixels, this counts as success and returns 1.
    EXPECT_EQ(page.DrawSpriteCutOpaque(1, 2, sprite.get(), 1, 0, 31, 0), 1) << "a run-length cut draws nothing";
    ExpectSame(Snap(page), before, "unchanged");
}

}  // namespace
