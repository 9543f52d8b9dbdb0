/*
 * Checks the blits that draw run-length coded cuts, where a row is a list of skips and pixel runs,
 * across effects, orientations and clip edges. RleMembers puts the blits under one signature, and
 * two tests play that table against ReferenceBlit, which is given the same cut. The other tests
 * use small or regular cuts, so that skips, run ends and limits can be followed pixel by pixel.
 * Clip and target shape are shared state, so a canvas with a clip of its own is activated before
 * it is drawn on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "media/gfx/Gfx.h"
#include "tests/media/support/GfxTestKit.h"
#include "tests/media/support/WideCopies.h"

using namespace gfxtest;

namespace {

class GfxBlitRle : public ::testing::Test {
protected:
    void SetUp() override { UseTables(555); }
};

using RleBlit = std::function<void(int x, int y, const TestCut& c, WORD* bits, Effect e)>;

struct RleMember {
    Fx fx;
    Orient o;
    RleBlit blit;
};

// CALL may contain commas because they sit inside the call's own parentheses. It uses the lambda's
// parameter names x, y, c, b and e, so those names are part of the macro's contract. The cast of e
// to void keeps members without a level or colour free of unused-parameter warnings.
#define LUMO_RLE_MEMBER(FX, O, CALL) \
    {Fx::FX, Orient::O, [](int x, int y, const TestCut& c, WORD* b, Effect e) { (void)e; CALL; }}

// The effect in each entry picks the rule ReferenceBlit applies. The mirrored alpha map blit is
// listed as AlphaMapMixed while its upright and flipped forms are AlphaMap, so it is held to a
// different rule; making the three alike would change what is expected of it.
std::vector<RleMember> RleMembers()
{
    return {
        LUMO_RLE_MEMBER(Plain, Upright, gfxBlitRle(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Plain, Mirrored, gfxBlitRleMirrored(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Plain, Flipped, gfxBlitRleFlipped(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Half, Upright, gfxBlitRleHalf(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Half, Mirrored, gfxBlitRleHalfMirrored(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Half, Flipped, gfxBlitRleHalfFlipped(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(SoftEdge, Upright, gfxBlitRleSoftEdge(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Tint, Upright, gfxBlitRleTint(x, y, c.w, c.h, b, c.rle.data(), e.colour, e.level)),
        LUMO_RLE_MEMBER(Tint, Mirrored, gfxBlitRleTintMirrored(x, y, c.w, c.h, b, c.rle.data(), e.colour, e.level)),
        LUMO_RLE_MEMBER(Tint, Flipped, gfxBlitRleTintFlipped(x, y, c.w, c.h, b, c.rle.data(), e.colour, e.level)),
        LUMO_RLE_MEMBER(Gray, Upright, gfxBlitRleGray(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Gray, Mirrored, gfxBlitRleGrayMirrored(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Gray, Flipped, gfxBlitRleGrayFlipped(x, y, c.w, c.h, b, c.rle.data())),
        LUMO_RLE_MEMBER(Silhouette, Upright, gfxBlitRleSilhouette(x, y, c.w, c.h, b, c.rle.data(), e.colour)),
        LUMO_RLE_MEMBER(Silhouette, Mirrored, gfxBlitRleSilhouetteMirrored(x, y, c.w, c.h, b, c.rle.data(), e.colour)),
        LUMO_RLE_MEMBER(Silhouette, Flipped, gfxBlitRleSilhouetteFlipped(x, y, c.w, c.h, b, c.rle.data(), e.colour)),
        LUMO_RLE_MEMBER(Alpha, Upright, gfxBlitRleAlpha(x, y, c.w, c.h, b, c.rle.data(), e.level)),
        LUMO_RLE_MEMBER(Alpha, Mirrored, gfxBlitRleAlphaMirrored(x, y, c.w, c.h, b, c.rle.data(), e.level)),
        LUMO_RLE_MEMBER(Alpha, Flipped, gfxBlitRleAlphaFlipped(x, y, c.w, c.h, b, c.rle.data(), e.level)),
        LUMO_RLE_MEMBER(AlphaMap, Upright, gfxBlitRleAlphaMap(x, y, c.w, c.h, b, c.rle.data(), c.alpha.data(), e.level)),
        LUMO_RLE_MEMBER(AlphaMapMixed, Mirrored, gfxBlitRleAlphaMapMirrored(x, y, c.w, c.h, b, c.rle.data(), c.alpha.data(), e.level)),
        LUMO_RLE_MEMBER(AlphaMap, Flipped, gfxBlitRleAlphaMapFlipped(x, y, c.w, c.h, b, c.rle.data(), c.alpha.data(), e.level)),
        LUMO_RLE_MEMBER(Screen, Upright, gfxBlitRleScreen(x, y, c.w, c.h, b, c.rle.data(), e.level)),
        LUMO_RLE_MEMBER(Screen, Mirrored, gfxBlitRleScreenMirrored(x, y, c.w, c.h, b, c.rle.data(), e.level)),
        LUMO_RLE_MEMBER(Screen, Flipped, gfxBlitRleScreenFlipped(x, y, c.w, c.h, b, c.rle.data(), e.level)),
        LUMO_RLE_MEMBER(Multiply, Upright, gfxBlitRleMultiply(x, y, c.w, c.h, b, c.rle.data(), e.level)),
        LUMO_RLE_MEMBER(Multiply, Mirrored, gfxBlitRleMultiplyMirrored(x, y, c.w, c.h, b, c.rle.data(), e.level)),
        LUMO_RLE_MEMBER(Multiply, Flipped, gfxBlitRleMultiplyFlipped(x, y, c.w, c.h, b, c.rle.data(), e.level)),
    };
}
#undef LUMO_RLE_MEMBER

// Both ends are inclusive, so the result has x2 - x1 + 1 entries, and none when x2 is below x1.
std::vector<WORD> RowOf(const Canvas& c, int y, int x1, int x2)
{
    std::vector<WORD> v;
    for (int x = x1; x <= x2; ++x) v.push_back(c.At(x, y));
    return v;
}

}  // namespace

// Every effect in every orientation, on random cuts at random places straddling every clip edge,
// against the per-pixel reference of the same cut.
TEST_F(GfxBlitRle, EveryMemberMatchesTheReferenceUnderClipping)
{
    std::mt19937 rng(1);
    // Positions run past both sides of the 31 columns. The draw for y is halved to -12 to 17,
    // closer to the 13 rows, so fewer cuts miss the target altogether.
    std::uniform_int_distribution<int> pos(-24, 34), lvl(0, 31), pix(0, 0x7FFF);
    for (const RleMember& m : RleMembers()) {
        for (int i = 0; i < 120; ++i) {
            const TestCut cut = RandomCut(rng, 22, 7);
            Canvas got = RandomCanvas(rng, 31, 13);
            int l, t, r, b;
            RandomClip(rng, 31, 13, l, t, r, b);
            const int x = pos(rng), y = pos(rng) / 2;
            const Effect e{m.fx, lvl(rng), static_cast<WORD>(pix(rng))};
            Canvas want = got;
            got.Activate(l, t, r, b);
            // Neither blit is handed the clip, so both follow Activate, and want was copied
            // earlier to give them the same background.
            ReferenceBlit(want, cut, x, y, m.o, e);
            m.blit(x, y, cut, got.Bits(), e);
            ASSERT_EQ(got, want) << Name(m.fx) << " " << Name(m.o) << " " << cut.w << "x" << cut.h << " at " << x
                                 << "," << y << " clip " << l << "," << t << "-" << r << "," << b << "\n"
                                 << got.Dump() << "\n"
                                 << want.Dump();
            ASSERT_TRUE(got.GuardsIntact());
        }
    }
}

TEST_F(GfxBlitRle, RunsAreWalkedAsCoded)
{
    const WORD A = 0x0A0A, B = 0x0B0B, C = 0x0C0C;
    // Row 0: (skip 0: A B) (skip 1: C) in a cut of width 4. Row 1: a row of key pixels only.
    const std::vector<BYTE> data = BuildRle({{{0, {A, B}}, {1, {C}}}, {{4, {}}}});
    Canvas up(8, 3), mirrored(8, 3);
    gfxBlitRle(2, 0, 4, 2, up.Bits(), data.data());
    mirrored.Activate();
    gfxBlitRleMirrored(2, 0, 4, 2, mirrored.Bits(), data.data());
    EXPECT_EQ(RowOf(up, 0, 2, 5), (std::vector<WORD>{A, B, 0, C}));
    // Mirroring turns the full width of 4, so C from source column 3 comes first, with the skipped
    // column 2 blank behind it.
    EXPECT_EQ(RowOf(mirrored, 0, 2, 5), (std::vector<WORD>{C, 0, B, A}));
    EXPECT_EQ(RowOf(up, 1, 0, 7), std::vector<WORD>(8, 0)) << "the (w, 0) row draws nothing";

    // Runs that stop short of the width leave the rest of the row alone.
    const std::vector<BYTE> shortRow = BuildRle({{{1, {A}}}});
    Canvas s(8, 1, 0x1111);
    gfxBlitRleMirrored(0, 0, 5, 1, s.Bits(), shortRow.data());
    // Source column 1 of 5 mirrors to 5 - 1 - 1 = 3. The place is counted from the width passed
    // in; counted from the end of the coded run, A would land on column 0.
    EXPECT_EQ(RowOf(s, 0, 0, 7), (std::vector<WORD>{0x1111, 0x1111, 0x1111, A, 0x1111, 0x1111, 0x1111, 0x1111}));
}

TEST_F(GfxBlitRle, ARunCrossingTheLeftEdgeIsDrawnFromTheEdgeOn)
{
    const WORD A = 1, B = 2, C = 3, D = 4, E = 5;
    // (skip 1: A) (skip 1: B C D) (skip 0: E) in width 7: columns 1, 3-5, 6.
    const std::vector<BYTE> data = BuildRle({{{1, {A}}, {1, {B, C, D}}, {0, {E}}}});
    Canvas c(10, 1);
    c.Activate(4, 0, 9, 0);
    gfxBlitRle(0, 0, 7, 1, c.Bits(), data.data());
    // A is passed over whole, and B, on column 3, is dropped from the front of its run, which
    // resumes at its second pixel. Skips left of the clip still count, or E would not reach column
    // 6.
    EXPECT_EQ(RowOf(c, 0, 0, 9), (std::vector<WORD>{0, 0, 0, 0, C, D, E, 0, 0, 0}));
}

TEST_F(GfxBlitRle, FlippedRowsClippedAtTheBottomAreTheSourcesBottomRows)
{
    // Source rows 0..3 hold 1..4; drawn flipped at y = 5 on a clip ending at row 7, target rows 5, 6
    // and 7 show source rows 3, 2 and 1, and source row 0 (which would land on row 8) is dropped.
    const std::vector<WORD> px = {1, 2, 3, 4};
    const std::vector<BYTE> data = EncodeRle(px, 1, 4, 0x7C1F);
    Canvas c(3, 10);
    c.Activate(0, 0, 2, 7);
    gfxBlitRleFlipped(1, 5, 1, 4, c.Bits(), data.data());
    EXPECT_EQ(c.At(1, 5), 4);
    EXPECT_EQ(c.At(1, 6), 3);
    EXPECT_EQ(c.At(1, 7), 2);
    EXPECT_EQ(c.At(1, 8), 0);
    EXPECT_EQ(c.At(1, 4), 0);
}

TEST_F(GfxBlitRle, SoftEdgesTreatAClippedEndAsAnEnd)
{
    const WORD W = 0x7FFF;
    const std::vector<BYTE> data = BuildRle({{{0, {W, W, W, W, W}}}});
    Canvas c(8, 1);
    c.Activate(2, 0, 7, 0);
    gfxBlitRleSoftEdge(0, 0, 5, 1, c.Bits(), data.data());
    // Columns 2 to 4 are visible. Column 2 lies inside the coded run, but the clip makes it an
    // end, so it is halved over black just like the true end at column 4: 31 / 2 = 15 a channel is
    // 0x3DEF.
    EXPECT_EQ(RowOf(c, 0, 0, 5), (std::vector<WORD>{0, 0, 0x3DEF, W, 0x3DEF, 0}));
}

TEST_F(GfxBlitRle, LevelsAndPlanesAtTheirLimits)
{
    const std::vector<WORD> px = {0x7FFF, 0x7FFF};
    const std::vector<BYTE> data = EncodeRle(px, 2, 1, 0x7C1F);
    Canvas c(2, 1, 0x1234);
    // 0x1234 holds the channels 4, 17 and 20. A blend that weighted them by 31 / 32 would leave 3,
    // 16 and 19, so an unchanged canvas shows that level 0 skips the pixels.
    gfxBlitRleAlpha(0, 0, 2, 1, c.Bits(), data.data(), 0);
    gfxBlitRleAlphaMap(0, 0, 2, 1, c.Bits(), data.data(), nullptr, 31);
    EXPECT_EQ(c, Canvas(2, 1, 0x1234)) << "alpha at 0 and an alpha map without a plane draw nothing";
    gfxBlitRleTint(0, 0, 2, 1, c.Bits(), data.data(), Pack(31, 16, 0), 0);
    EXPECT_EQ(c.At(0, 0), Pack(30, 15, 0)) << "tint at 0 is the colour at floor(c x 31 / 32)";
    const std::vector<BYTE> plane = {31, 99};
    Canvas d(2, 1, 0);
    // The 99 counts as 31, the top weight. At level 31 the result is an exact copy, not the 30 a
    // channel that 31 x 31 / 32 would give.
    gfxBlitRleAlphaMap(0, 0, 2, 1, d.Bits(), data.data(), plane.data(), 31);
    EXPECT_EQ(d, Canvas(2, 1, 0x7FFF));
}

TEST_F(GfxBlitRle, HitTestTellsRunsFromSkips)
{
    const std::vector<BYTE> data = BuildRle({{{2, {1, 2}}, {1, {3}}}, {{0, {4}}}});
    const int want[7] = {0, 0, 1, 1, 0, 1, 0};  // past the last run too
    // The first run covers columns 2 and 3; one skipped column puts the second on column 5. Column
    // 6 has no run at all and must read as a miss, although it is within the width.
    for (int x = 0; x < 7; ++x) EXPECT_EQ(gfxHitTestRle(7, 2, data.data(), x, 0), want[x]) << x;
    // Column 0 is a skip in row 0 and a pixel in row 1, so a hit here shows that the right row was
    // found.
    EXPECT_EQ(gfxHitTestRle(7, 2, data.data(), 0, 1), 1);
    EXPECT_EQ(gfxHitTestRle(7, 2, data.data(), 7, 0), 0);
    EXPECT_EQ(gfxHitTestRle(7, 2, data.data(), 0, 2), 0);
    EXPECT_EQ(gfxHitTestRle(7, 2, data.data(), -1, 0), 0);
}

TEST_F(GfxBlitRle, ConvertingBlitsWriteOtherFormats)
{
    const WORD p = Pack(31, 16, 1);
    const std::vector<BYTE> data = BuildRle({{{1, {p}}}});
    std::vector<WORD> b565(4, 0);
    // These buffers are bare vectors with no Canvas to activate, so the 4 x 1 target is set by
    // hand before the first blit.
    gfxSetTarget(4, 1, 4, 555);
    gfxBlitRleTo565(0, 0, 2, 1, b565.data(), data.data());
    // Green has six bits in 565, so the five-bit 16 is shifted to the top of its field and the
    // lowest green bit stays 0.
    EXPECT_EQ(b565[1], (31 << 11) | (16 << 6) | 1);
    EXPECT_EQ(b565[0], 0);
    std::vector<BYTE> b24(12, 0);
    gfxBlitRleTo24(1, 0, 2, 1, b24.data(), 12, data.data());
    // Source column 1 drawn at x = 1 lands on pixel 2, which starts at byte 2 x 3 = 6. The bytes
    // run blue, green, red, and each channel is widened by a shift of 3, so 31 becomes 248 and not
    // 255.
    EXPECT_EQ(b24[6], 1 << 3);
    EXPECT_EQ(b24[7], 16 << 3);
    EXPECT_EQ(b24[8], 31 << 3);
    std::vector<DWORD> b32(4, 0);
    gfxBlitRleTo32(2, 0, 2, 1, b32.data(), 4, data.data());
    EXPECT_EQ(b32[3], (31u << 19) | (16u << 11) | (1u << 3));
    gfxSetClip(0, 0, 2, 0);  // clipped in the buffer's own coordinates
    std::vector<DWORD> clipped(4, 0);
    gfxBlitRleTo32(2, 0, 2, 1, clipped.data(), 4, data.data());
    EXPECT_EQ(clipped[3], 0u);
}

// Opaque runs of every length from 1 to 70 pixels (each row one run after a skip of 0 to 2), drawn
// whole: the copy by words lands every pixel of each run and nothing either side of it.
TEST_F(GfxBlitRle, OpaqueRunsOfEveryLengthAreCopiedExactly)
{
    TestCut cut;
    cut.w = 74;
    cut.h = 70;
    cut.key = 0x7C1F;
    for (int r = 0; r < cut.h; ++r)
        for (int x = 0; x < cut.w; ++x) {
            // Row r holds r + 1 opaque pixels after r % 3 skipped ones. The furthest run ends on
            // column 70, in row 68, so all fit in the 74 columns.
            const int skip = r % 3;
            const bool opaque = x >= skip && x < skip + r + 1;
            // The mask 0x7BFF clears bit 10, which is set in the key 0x7C1F, so no opaque pixel
            // can equal the key and split its run.
            cut.pixels.push_back(opaque ? static_cast<WORD>((r * 131 + x * 7) & 0x7BFF) : cut.key);
        }
    cut.rle = EncodeRle(cut.pixels, cut.w, cut.h, cut.key);
    Canvas got(80, 72, 0x1234), want = got;
    got.Activate();
    ReferenceBlit(want, cut, 3, 1, Orient::Upright, Effect{Fx::Plain, 0, 0});
    gfxBlitRle(3, 1, cut.w, cut.h, got.Bits(), cut.rle.data());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(got.GuardsIntact());
}

// Rows of runs the random cuts never hold: a single pixel, one run of 255 and one of the whole
// width, runs of every length from 1 to 23 one skip apart, single pixels one apart, and a row of
// key pixels only. Every member draws them inside the clip (the walk without clipping per run) and
// with the clip cutting off columns on the left, the right or both sides (through a long run, or
// one pixel into it), against the per-pixel reference.
TEST_F(GfxBlitRle, LongAndSingleRunsMatchTheReferenceInsideAndAcrossTheClip)
{
    TestCut cut;
    cut.w = 300;
    cut.h = 7;
    cut.key = 0x7C1F;
    std::mt19937 rng(3);
    // Colours stop at 0x7BFF, below the key 0x7C1F, so an opaque pixel never turns into a key.
    // Weights go up to 40 so that some exceed 31 and have to be capped.
    std::uniform_int_distribution<int> pix(0, 0x7BFF), alpha(0, 40);
    for (int r = 0; r < cut.h; ++r) {
        std::vector<bool> opaque(cut.w, false);
        switch (r) {
        case 0: opaque[7] = true; break;
        case 1: std::fill(opaque.begin() + 20, opaque.begin() + 275, true); break;
        // At 300 pixels this run is longer than a single BYTE can count, while the row before it
        // has exactly 255.
        case 2: std::fill(opaque.begin(), opaque.end(), true); break;
        case 3:
            // The step at += len + 1 is evaluated before ++len, so it uses the length just filled
            // and leaves one key pixel between runs. The last run, 23 long, starts at 276 and ends
            // at 298.
            for (int len = 1, at = 1; len <= 23; at += len + 1, ++len)
                std::fill(opaque.begin() + at, opaque.begin() + at + len, true);
            break;
        case 4:
            for (int x = 0; x < cut.w; x += 2) opaque[x] = true;
            break;
        case 5:
            // Either side of each length where the wide copy changes how it moves a run.
            for (int at = 1; const int len : {15, 16, 17, 31, 32, 33, 47, 48, 49}) {
                std::fill(opaque.begin() + at, opaque.begin() + at + len, true);
                // The loop's initialiser declares at only once, so it carries over from one length
                // to the next. The nine runs total 288 pixels; starting at 1 with eight gaps, the
                // last ends on column 296.
                at += len + 1;
            }
            break;
        default: break;
        }
        for (int x = 0; x < cut.w; ++x) {
            cut.pixels.push_back(opaque[x] ? static_cast<WORD>(pix(rng)) : cut.key);
            cut.alpha.push_back(static_cast<BYTE>(alpha(rng)));
        }
    }
    cut.rle = EncodeRle(cut.pixels, cut.w, cut.h, cut.key);
    struct Place {
        const char* what;
        int x, l, r;
    };
    // With the cut 300 wide, x = 6 ends at 305, inside the clip; x = -5 loses five columns, and x
    // = 30 loses the ten past 319. In the last place the upright run of 255 covers columns 20 to
    // 274, so a clip of 21 to 273 takes one pixel off each end.
    const Place places[] = {
        {"inside the clip", 6, 0, 319},
        {"cut on the left", -5, 0, 319},
        {"cut on the right", 30, 0, 319},
        {"cut on both sides", 2, 30, 200},
        {"cut one pixel into the long runs", 0, 21, 273},
    };
    for (const bool wide : {true, false}) {
        // The object lives for one pass of the outer loop, so each member meets each place under
        // both settings, 2 x 28 x 5 = 280 draws.
        const WideCopies copies(wide);
        for (const RleMember& m : RleMembers())
            for (const Place& at : places) {
                Canvas got = RandomCanvas(rng, 320, 8);
                Canvas want = got;
                got.Activate(at.l, 0, at.r, 7);
                const Effect e{m.fx, 19, 0x1234};
                ReferenceBlit(want, cut, at.x, 1, m.o, e);
                m.blit(at.x, 1, cut, got.Bits(), e);
                ASSERT_EQ(got, want) << Name(m.fx) << " " << Name(m.o) << " " << at.what << copies.Name();
                ASSERT_TRUE(got.GuardsIntact()) << Name(m.fx) << " " << Name(m.o) << " " << at.what << copies.Name();
            }
    }
}
