/*
 * Draws 8-bit cuts through the raw and run-length blitters and compares each canvas with one
 * painted pixel by pixel, or with rows worked out by hand. Members() wraps functions of differing
 * signatures in one call type, so a single loop can pair each with the turn and colour rule its
 * reference needs. The clip and the blend table are global state: tests that narrow the clip
 * activate a canvas just before drawing on it, and the test that frees the table builds it again
 * before it ends. The last test checks the run-length encoder and its checker by a round trip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "media/Sprite8.h"
#include "media/gfx/Gfx8.h"
#include "tests/media/support/Gfx8TestKit.h"
#include "tests/media/support/WideCopies.h"

using namespace gfx8test;

namespace {

// The fixture's table, the rebuild after a free and the nearest-colour reference share these
// bounds; with different ones the expected colours could be other palette entries.
constexpr int kLow = 0, kHigh = 47;  // the blend table's search range: narrow, so the reference is quick

using Blit = std::function<void(int x, int y, const Cut8& c, BYTE* bits, BYTE colour, int level)>;

// One blitter with the facts the reference needs to imitate it. The rle flag labels messages and
// filters the list, while the buffer that is read is fixed inside the lambda, so flag and lambda
// have to agree.
struct Member {
    bool rle;
    Family8 family;
    Turn turn;
    Blit blit;
};

// Arguments a function does not take are left unnamed and dropped, which is how every signature
// fits Blit. The compiler does not tie FAMILY and TURN to NAME: a wrong pair still builds and is
// then compared with the wrong reference.
#define LUMO_RAW(NAME, FAMILY, TURN) \
    {false, Family8::FAMILY, Turn::TURN, [](int x, int y, const Cut8& c, BYTE* b, BYTE, int) { NAME(x, y, c.w, c.h, b, c.pixels.data()); }}
#define LUMO_RAW_C(NAME, FAMILY, TURN) \
    {false, Family8::FAMILY, Turn::TURN, [](int x, int y, const Cut8& c, BYTE* b, BYTE k, int) { NAME(x, y, c.w, c.h, b, c.pixels.data(), k); }}
#define LUMO_RAW_L(NAME, FAMILY, TURN) \
    {false, Family8::FAMILY, Turn::TURN, [](int x, int y, const Cut8& c, BYTE* b, BYTE, int l) { NAME(x, y, c.w, c.h, b, c.pixels.data(), l); }}
// Colour goes before level. Both are integers, so swapped arguments would still compile.
#define LUMO_RAW_CL(NAME, FAMILY, TURN) \
    {false, Family8::FAMILY, Turn::TURN, [](int x, int y, const Cut8& c, BYTE* b, BYTE k, int l) { NAME(x, y, c.w, c.h, b, c.pixels.data(), k, l); }}
#define LUMO_RLE(NAME, FAMILY, TURN) \
    {true, Family8::FAMILY, Turn::TURN, [](int x, int y, const Cut8& c, BYTE* b, BYTE, int) { NAME(x, y, c.w, c.h, b, c.rle.data()); }}
#define LUMO_RLE_C(NAME, FAMILY, TURN) \
    {true, Family8::FAMILY, Turn::TURN, [](int x, int y, const Cut8& c, BYTE* b, BYTE k, int) { NAME(x, y, c.w, c.h, b, c.rle.data(), k); }}
#define LUMO_RLE_L(NAME, FAMILY, TURN) \
    {true, Family8::FAMILY, Turn::TURN, [](int x, int y, const Cut8& c, BYTE* b, BYTE, int l) { NAME(x, y, c.w, c.h, b, c.rle.data(), l); }}
#define LUMO_RLE_CL(NAME, FAMILY, TURN) \
    {true, Family8::FAMILY, Turn::TURN, [](int x, int y, const Cut8& c, BYTE* b, BYTE k, int l) { NAME(x, y, c.w, c.h, b, c.rle.data(), k, l); }}

// Quarter turns exist here for the raw Plain and Silhouette families alone, which gives 6 + 6 + 4
// + 4 raw rows and 4 x 4 run-length rows, 36 in all. A row added here is picked up by the tests
// that walk the list, subject to their filters.
std::vector<Member> Members()
{
    return {
        LUMO_RAW(gfxBlitKeyed8, Plain, Upright),
        LUMO_RAW(gfxBlitKeyedMirrored8, Plain, Mirrored),
        LUMO_RAW(gfxBlitKeyedFlipped8, Plain, Flipped),
        LUMO_RAW(gfxBlitKeyedHalfTurn8, Plain, HalfTurn),
        LUMO_RAW(gfxBlitKeyedQuarterLeft8, Plain, QuarterLeft),
        LUMO_RAW(gfxBlitKeyedQuarterRight8, Plain, QuarterRight),
        LUMO_RAW_C(gfxBlitSilhouette8, Silhouette, Upright),
        LUMO_RAW_C(gfxBlitSilhouetteMirrored8, Silhouette, Mirrored),
        LUMO_RAW_C(gfxBlitSilhouetteFlipped8, Silhouette, Flipped),
        LUMO_RAW_C(gfxBlitSilhouetteHalfTurn8, Silhouette, HalfTurn),
        LUMO_RAW_C(gfxBlitSilhouetteQuarterLeft8, Silhouette, QuarterLeft),
        LUMO_RAW_C(gfxBlitSilhouetteQuarterRight8, Silhouette, QuarterRight),
        LUMO_RAW_L(gfxBlitKeyedAlpha8, Alpha, Upright),
        LUMO_RAW_L(gfxBlitKeyedAlphaMirrored8, Alpha, Mirrored),
        LUMO_RAW_L(gfxBlitKeyedAlphaFlipped8, Alpha, Flipped),
        LUMO_RAW_L(gfxBlitKeyedAlphaHalfTurn8, Alpha, HalfTurn),
        LUMO_RAW_CL(gfxBlitSilhouetteAlpha8, SilhouetteAlpha, Upright),
        LUMO_RAW_CL(gfxBlitSilhouetteAlphaMirrored8, SilhouetteAlpha, Mirrored),
        LUMO_RAW_CL(gfxBlitSilhouetteAlphaFlipped8, SilhouetteAlpha, Flipped),
        LUMO_RAW_CL(gfxBlitSilhouetteAlphaHalfTurn8, SilhouetteAlpha, HalfTurn),
        LUMO_RLE(gfxBlitRle8, Plain, Upright),
        LUMO_RLE(gfxBlitRleMirrored8, Plain, Mirrored),
        LUMO_RLE(gfxBlitRleFlipped8, Plain, Flipped),
        LUMO_RLE(gfxBlitRleHalfTurn8, Plain, HalfTurn),
        LUMO_RLE_C(gfxBlitRleSilhouette8, Silhouette, Upright),
        LUMO_RLE_C(gfxBlitRleSilhouetteMirrored8, Silhouette, Mirrored),
        LUMO_RLE_C(gfxBlitRleSilhouetteFlipped8, Silhouette, Flipped),
        LUMO_RLE_C(gfxBlitRleSilhouetteHalfTurn8, Silhouette, HalfTurn),
        LUMO_RLE_L(gfxBlitRleAlpha8, Alpha, Upright),
        LUMO_RLE_L(gfxBlitRleAlphaMirrored8, Alpha, Mirrored),
        LUMO_RLE_L(gfxBlitRleAlphaFlipped8, Alpha, Flipped),
        LUMO_RLE_L(gfxBlitRleAlphaHalfTurn8, Alpha, HalfTurn),
        LUMO_RLE_CL(gfxBlitRleSilhouetteAlpha8, SilhouetteAlpha, Upright),
        LUMO_RLE_CL(gfxBlitRleSilhouetteAlphaMirrored8, SilhouetteAlpha, Mirrored),
        LUMO_RLE_CL(gfxBlitRleSilhouetteAlphaFlipped8, SilhouetteAlpha, Flipped),
        LUMO_RLE_CL(gfxBlitRleSilhouetteAlphaHalfTurn8, SilhouetteAlpha, HalfTurn),
    };
}

// The tests take Palette() and a filled g_BlendTable8 from the base as given; none of them builds
// the table before its first blend.
class Gfx8Blit : public BlendTableSuite<31, kLow, kHigh> {};

// Every member at random places around every clip edge, against the per-pixel reference.
TEST_F(Gfx8Blit, EveryMemberMatchesTheReferenceAtEveryClip)
{
    // The seed is fixed, so a failing case comes up again on the next run. Another draw from rng
    // placed in between would shift every later case.
    std::mt19937 rng(41);
    // Places run from well left of and above the 22 x 18 canvas to just past its right and bottom,
    // so some cuts miss it entirely. Levels keep to 0..6, the ones that blend; other levels have
    // their own test.
    std::uniform_int_distribution<int> pos(-12, 24), lvl(0, 6), pix(0, 255);
    const std::vector<Member> members = Members();
    for (int n = 0; n < 60; ++n) {
        const Cut8 cut = RandomCut8(rng, 13, 11);
        const int x = pos(rng), y = pos(rng), level = lvl(rng);
        const BYTE colour = static_cast<BYTE>(pix(rng));
        // Inclusive clip edges with periods 6, 4, 5 and 3, so no clip repeats within the 60
        // passes. Pass 0 has the whole canvas, 0,0 to 21,17; pass 7 has l = 1, t = 3, r = 21 - 2 =
        // 19 and b = 17 - 1 = 16.
        const int l = n % 6, t = n % 4, r = 21 - n % 5, b = 17 - n % 3;
        Canvas8 start(22, 18);
        RandomFill(start, rng);
        for (const Member& m : members) {
            // Both canvases start from the same noise, so a pixel that should have been left alone
            // is compared too, and blends meet many different backgrounds.
            Canvas8 got = start, want = start;
            // The clip is global, not handed to the draw calls, so it has to be set before the
            // reference paints and again for the canvas under test.
            want.Activate(l, t, r, b);
            RefBlit8(want, cut, x, y, m.turn, RuleOf(m.family, colour, level));
            got.Activate(l, t, r, b);
            m.blit(x, y, cut, got.Bits(), colour, level);
            // Checked before the pixels, so that a write outside the bitmap is reported as such
            // and not as a plain mismatch.
            ASSERT_TRUE(got.GuardsIntact()) << Name(m.family) << " " << Name(m.turn);
            ASSERT_EQ(got, want) << (m.rle ? "rle " : "raw ") << Name(m.family) << " " << Name(m.turn) << " "
                                 << cut.w << "x" << cut.h << " at " << x << "," << y << "\n"
                                 << got.Dump() << "want\n"
                                 << want.Dump();
        }
    }
}

// Levels 0..6 blend; -1, 7 and 31 lie on either side and must leave the canvas as it was. The
// second half asks the same of a valid level while no table exists.
TEST_F(Gfx8Blit, BlendsDrawNothingAtLevelsBeyondTheTableOrWithoutOne)
{
    std::mt19937 rng(2);
    const Cut8 cut = RandomCut8(rng, 8, 8);
    const Canvas8 start(12, 12, 0x33);
    for (const Member& m : Members()) {
        // The Plain and Silhouette lambdas ignore the level and would draw here.
        if (m.family != Family8::Alpha && m.family != Family8::SilhouetteAlpha) continue;
        for (int level : {-1, 7, 31}) {
            Canvas8 c = start;
            m.blit(1, 1, cut, c.Bits(), 9, level);
            EXPECT_EQ(c, start) << Name(m.family) << " " << Name(m.turn) << " level " << level;
        }
    }
    std::vector<BYTE> table(g_BlendTable8, g_BlendTable8 + kBlendTableSize8);
    // Level 3 is valid, so from here on the missing table is the one reason for the two calls
    // below to draw nothing.
    gfxFreeBlendTable8();
    Canvas8 c = start;
    gfxBlitRleAlpha8(1, 1, cut.w, cut.h, c.Bits(), cut.rle.data(), 3);
    gfxBlitSilhouetteAlpha8(1, 1, cut.w, cut.h, c.Bits(), cut.pixels.data(), 4, 3);
    EXPECT_EQ(c, start);
    // Blends draw nothing without the global table, so it is put back for whatever runs next. The
    // check above is an EXPECT, which does not return, so this line is reached even when it fails.
    gfxBuildBlendTable8(Palette().data(), kLow, kHigh);
}

TEST_F(Gfx8Blit, ByteZeroIsTransparentInRawCutsButDrawnInsideRuns)
{
    const BYTE row[] = {0, 7, 0, 9};
    Canvas8 a(20, 1, 0x55);
    // Drawn at 10, byte 7 in column 1 lands on 11 and byte 9 in column 3 on 13. Mirrored, column c
    // lands on 10 + 3 - c, so 9 comes to 10 and 7 to 12.
    gfxBlitKeyed8(10, 0, 4, 1, a.Bits(), row);
    Canvas8 b(20, 1, 0x55);
    gfxBlitKeyedMirrored8(10, 0, 4, 1, b.Bits(), row);
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(a.At(x, 0), x == 11 ? 7 : x == 13 ? 9 : 0x55) << x;
        EXPECT_EQ(b.At(x, 0), x == 10 ? 9 : x == 12 ? 7 : 0x55) << x;
    }
    // A 5-wide row (skip 2: 5, 6; skip 1 and nothing) mirrored at 0 puts 5 on pixel 2 and 6 on 1.
    const std::vector<BYTE> runs = BuildRle8({{{2, {5, 6}}, {1, {}}}});
    Canvas8 m(5, 1, 0x55);
    gfxBlitRleMirrored8(0, 0, 5, 1, m.Bits(), runs.data());
    EXPECT_EQ(m.At(0, 0), 0x55);
    EXPECT_EQ(m.At(1, 0), 6);
    EXPECT_EQ(m.At(2, 0), 5);
    EXPECT_EQ(m.At(3, 0), 0x55);
    EXPECT_EQ(m.At(4, 0), 0x55);
    // Run bytes of 0 are drawn, a silhouette in colour 0 writes 0 over the shape.
    const std::vector<BYTE> zeros = BuildRle8({{{1, {0, 3}}}});
    // The skip of 1 leaves pixel 0 and the run starts on pixel 1 with its byte 0. In run data the
    // gaps come from the skips, not from the byte values.
    Canvas8 z(3, 1, 0x55);
    gfxBlitRle8(0, 0, 3, 1, z.Bits(), zeros.data());
    EXPECT_EQ(z.At(1, 0), 0);
    Canvas8 s(20, 1, 0x55);
    // What decides is the source byte, not the colour: column 1 holds 7 and is overwritten with 0,
    // column 2 holds 0 and keeps the background.
    gfxBlitSilhouette8(10, 0, 4, 1, s.Bits(), row, 0);
    EXPECT_EQ(s.At(11, 0), 0);
    EXPECT_EQ(s.At(12, 0), 0x55);
}

// The row is a gap at 0, then 4, 5, 6 on pixels 1..3 and 7 on pixel 4. With the clip starting at
// 2, the 4 is passed over but still has to be consumed, or 5, 6 and 7 would come out shifted.
TEST_F(Gfx8Blit, ARunCrossingTheLeftClipIsDrawnFromTheEdgeOn)
{
    const std::vector<BYTE> runs = BuildRle8({{{1, {4, 5, 6}}, {0, {7}}}});
    Canvas8 c(6, 1, 0x55);
    c.Activate(2, 0, 5, 0);
    gfxBlitRle8(0, 0, 5, 1, c.Bits(), runs.data());
    const BYTE want[] = {0x55, 0x55, 5, 6, 7, 0x55};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(c.At(x, 0), want[x]) << x;
}

// At level 0 the background has no say in the result, so the expected value is computed from the
// source colour alone.
TEST_F(Gfx8Blit, AlphaAtLevelZeroIsTheSourcesNearestColour)
{
    std::mt19937 rng(4);
    const Cut8 cut = RandomCut8(rng, 9, 6);
    Canvas8 c(9, 6);
    RandomFill(c, rng);
    const Canvas8 before = c;
    gfxBlitKeyedAlpha8(0, 0, cut.w, cut.h, c.Bits(), cut.pixels.data(), 0);
    for (int y = 0; y < cut.h; ++y)
        for (int x = 0; x < cut.w; ++x) {
            const BYTE s = cut.pixels[static_cast<size_t>(y) * cut.w + x];
            // A palette entry takes 4 bytes and its first three go to the reference in reverse
            // order. A source index above kHigh, say 200, still has to come out as an entry within
            // kLow..kHigh.
            const BYTE* p = &Palette()[4 * s];
            EXPECT_EQ(c.At(x, y), s ? RefNearest(p[2], p[1], p[0], Palette(), kLow, kHigh) : before.At(x, y));
        }
}

TEST_F(Gfx8Blit, TurnsByNumber)
{
    std::mt19937 rng(6);
    const Cut8 cut = RandomCut8(rng, 7, 5);
    const std::pair<int, Turn> turns[] = {
        {0, Turn::Upright}, {1, Turn::QuarterLeft}, {2, Turn::HalfTurn}, {3, Turn::QuarterRight}};
    for (const auto& [n, turn] : turns) {
        // At 1,2 a 7 x 5 cut ends at column 7, row 6, and a quarter turn of it at column 5, row 8,
        // so the canvas edge cuts nothing off.
        Canvas8 a(10, 10, 0x55), b(10, 10, 0x55), c(10, 10, 0x55), d(10, 10, 0x55);
        gfxBlitKeyedTurned8(1, 2, cut.w, cut.h, a.Bits(), cut.pixels.data(), n);
        RefBlit8(b, cut, 1, 2, turn, RuleOf(Family8::Plain, 0, 0));
        EXPECT_EQ(a, b) << n;
        gfxBlitSilhouetteTurned8(1, 2, cut.w, cut.h, c.Bits(), cut.pixels.data(), 0x21, n);
        RefBlit8(d, cut, 1, 2, turn, RuleOf(Family8::Silhouette, 0x21, 0));
        EXPECT_EQ(c, d) << n;
    }
    const Canvas8 start(10, 10, 0x55);
    Canvas8 e = start;
    // Both refused calls share one canvas, so a stray draw by either shows up in the single
    // comparison.
    gfxBlitKeyedTurned8(0, 0, cut.w, cut.h, e.Bits(), cut.pixels.data(), 4);
    gfxBlitSilhouetteTurned8(0, 0, cut.w, cut.h, e.Bits(), cut.pixels.data(), 1, -1);
    EXPECT_EQ(e, start);
}

// Rows of runs the random cuts never hold: a single pixel, a run of exactly 255, a stretch of 300
// (two runs), runs of every length from 1 to 23 one pixel apart, single pixels one apart, and a
// gap longer than one skip can say before a few pixels. Every run-length member draws them inside
// the clip (the walk without clipping per run) and with the clip cutting off columns on the left,
// the right or both sides, against the per-pixel reference.
TEST_F(Gfx8Blit, LongAndSingleRunsMatchTheReferenceInsideAndAcrossTheClip)
{
    Cut8 cut;
    cut.w = 300;
    cut.h = 7;
    std::mt19937 rng(5);
    // Starts at 1 because a 0 would be transparent to the encoder and split the run that the row
    // is meant to hold.
    std::uniform_int_distribution<int> pix(1, 255);
    for (int r = 0; r < cut.h; ++r) {
        std::vector<bool> opaque(cut.w, false);
        switch (r) {
        case 0: opaque[7] = true; break;
        case 1: std::fill(opaque.begin() + 20, opaque.begin() + 275, true); break;
        case 2: std::fill(opaque.begin(), opaque.end(), true); break;
        case 3:
            // The step uses the old length before it grows. The starts are 1, 3, 6 and so on up to
            // 276 for length 23, which ends on column 298; a length of 24 would start at 300 and
            // overrun the row.
            for (int len = 1, at = 1; len <= 23; at += len + 1, ++len)
                std::fill(opaque.begin() + at, opaque.begin() + at + len, true);
            break;
        case 4:
            for (int x = 1; x < cut.w; x += 2) opaque[x] = true;
            break;
        case 5:
            // Either side of each length where the wide copy changes how it moves a run.
            for (int at = 1; const int len : {31, 32, 33, 63, 64, 65}) {
                // The runs start at 1, 33, 66, 100, 164 and 229, and the last ends on column 293,
                // inside the 300.
                std::fill(opaque.begin() + at, opaque.begin() + at + len, true);
                at += len + 1;
            }
            break;
        default: std::fill(opaque.begin() + 290, opaque.begin() + 296, true); break;
        }
        for (int x = 0; x < cut.w; ++x) cut.pixels.push_back(opaque[x] ? static_cast<BYTE>(pix(rng)) : 0);
    }
    // The members read these runs while the reference reads the pixels they were made from, so the
    // two must describe the same cut.
    cut.rle = Spr8RleEncode(cut.pixels.data(), cut.w, cut.h);
    // A place varies the left position and the inclusive left and right clip edges. Rows are not
    // clipped: the 7 rows drawn at row 1 fill rows 1..7 of 8.
    struct Place {
        const char* what;
        int x, l, r;
    };
    // At 6 the cut covers columns 6..305 and fits; at -5 it loses 5 columns and at 30 it loses the
    // last 10. In the last place the upright run over 20..274 loses one pixel at each end.
    const Place places[] = {
        {"inside the clip", 6, 0, 319},
        {"cut on the left", -5, 0, 319},
        {"cut on the right", 30, 0, 319},
        {"cut on both sides", 2, 30, 200},
        {"cut one pixel into the long runs", 0, 21, 273},
    };
    // The object stays in scope for the whole pass, so each setting meets every run-length member
    // at every place, and its name is added to the messages.
    for (const bool wide : {true, false}) {
        const gfxtest::WideCopies copies(wide);
        for (const Member& m : Members()) {
            if (!m.rle) continue;
            for (const Place& at : places) {
                Canvas8 got(320, 8), want(320, 8);
                RandomFill(got, rng);
                want = got;
                want.Activate(at.l, 0, at.r, 7);
                RefBlit8(want, cut, at.x, 1, m.turn, RuleOf(m.family, 0x2A, 3));
                got.Activate(at.l, 0, at.r, 7);
                m.blit(at.x, 1, cut, got.Bits(), 0x2A, 3);
                ASSERT_TRUE(got.GuardsIntact()) << Name(m.family) << " " << Name(m.turn) << " " << at.what << copies.Name();
                ASSERT_EQ(got, want) << Name(m.family) << " " << Name(m.turn) << " " << at.what << copies.Name();
            }
        }
    }
}

// Each row is encoded, measured and drawn back. The checker returns the number of bytes it
// accepted, so equality with the size also shows that nothing trails the last row.
TEST(Spr8Rle, TheEncoderKeepsEveryPixelAndSplitsLongRuns)
{
    std::mt19937 rng(8);
    std::vector<std::pair<int, std::vector<BYTE>>> rows = {
        {600, std::vector<BYTE>(600, 0)},    // a gap longer than one skip can say
        {600, std::vector<BYTE>(600, 9)},    // a stretch longer than one count
        {5, {0, 0, 4, 4, 0}},                // ends in transparent pixels
    };
    std::vector<BYTE> noise(300);
    // With values 0..3 about one pixel in four is transparent, which yields many short runs and
    // gaps.
    for (BYTE& b : noise) b = static_cast<BYTE>(std::uniform_int_distribution<int>(0, 3)(rng));
    rows.push_back({300, noise});
    for (const auto& [w, px] : rows) {
        const std::vector<BYTE> data = Spr8RleEncode(px.data(), w, 1);
        ASSERT_EQ(Spr8RleCheck(data.data(), data.size(), w, 1), data.size());
        // The background has to be 0, so that a pixel skipped as transparent reads back as the 0
        // it was encoded from.
        Canvas8 c(w, 1, 0);
        gfxBlitRle8(0, 0, w, 1, c.Bits(), data.data());
        for (int x = 0; x < w; ++x) ASSERT_EQ(c.At(x, 0), px[static_cast<size_t>(x)]) << w << " " << x;
    }
    // A check refuses rows wider than the cut and runs beyond the data.
    std::vector<BYTE> good = BuildRle8({{{1, {5, 6}}}});
    // The row spans 1 + 2 = 3 columns, so width 2 refuses it; at the right width one missing byte
    // is enough. A result of 0 means refused.
    EXPECT_EQ(Spr8RleCheck(good.data(), good.size(), 2, 1), 0u);
    EXPECT_EQ(Spr8RleCheck(good.data(), good.size() - 1, 3, 1), 0u);
    good[0] = 200;
    EXPECT_EQ(Spr8RleCheck(good.data(), good.size(), 3, 1), 0u);
}

}  // namespace
