/*
 * Stretches and shrinks cuts through the scaled blitters and compares them with a per-pixel
 * reference or with short rows worked out by hand. Two macros build the member list, and each
 * member is drawn beside RefScaled8 under the same global clip. That clip matters more than in an
 * unscaled draw, because the part left visible is sampled afresh and so the clip changes which
 * source pixels are picked. The blend table comes from the fixture, as no test here builds one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "media/gfx/Gfx8.h"
#include "tests/media/support/Gfx8TestKit.h"

using namespace gfx8test;

namespace {

constexpr int kLow = 16, kHigh = 63;

using ScaledBlit = std::function<void(int x, int y, const Cut8& c, BYTE* bits, int dw, int dh, BYTE colour, int level)>;

// The target size dw x dh travels apart from the cut's own size, which the lambda takes from the
// cut.
struct Member {
    bool rle;
    Family8 family;
    Turn turn;
    ScaledBlit blit;
};

// Extra arguments are pasted straight after data(), so they have to bring their own leading comma:
// a list of ", k" adds the colour, an empty one adds nothing. The rle flag is derived from the
// DATA name, which keeps it in step with the buffer that is read.
#define LUMO_SC(NAME, DATA, FAMILY, TURN, ...)                                              \
    {                                                                                      \
        std::string(#DATA) == "rle", Family8::FAMILY, Turn::TURN,                          \
            [](int x, int y, const Cut8& c, BYTE* b, int dw, int dh, BYTE k, int l) {      \
                (void)k, (void)l;                                                          \
                NAME(x, y, c.w, c.h, b, dw, dh, c.DATA.data() __VA_ARGS__);                \
            }                                                                              \
    }
// Pastes the four function names from BASE; the upright one has no suffix. The empty argument
// before k or l in the calls below supplies the leading comma that LUMO_SC needs.
#define LUMO_SC_TURNS(BASE, DATA, FAMILY, ...)                                   \
    LUMO_SC(gfxBlitScaled##BASE##8, DATA, FAMILY, Upright, __VA_ARGS__),          \
        LUMO_SC(gfxBlitScaled##BASE##Mirrored8, DATA, FAMILY, Mirrored, __VA_ARGS__), \
        LUMO_SC(gfxBlitScaled##BASE##Flipped8, DATA, FAMILY, Flipped, __VA_ARGS__),   \
        LUMO_SC(gfxBlitScaled##BASE##HalfTurn8, DATA, FAMILY, HalfTurn, __VA_ARGS__)

std::vector<Member> Members()
{
    return {
        LUMO_SC_TURNS(Keyed, pixels, Plain, ),
        LUMO_SC_TURNS(Silhouette, pixels, Silhouette, , k),
        LUMO_SC_TURNS(KeyedAlpha, pixels, Alpha, , l),
        LUMO_SC_TURNS(SilhouetteAlpha, pixels, SilhouetteAlpha, , k, l),
        LUMO_SC_TURNS(Rle, rle, Plain, ),
        LUMO_SC_TURNS(RleSilhouette, rle, Silhouette, , k),
        LUMO_SC_TURNS(RleAlpha, rle, Alpha, , l),
        LUMO_SC_TURNS(RleSilhouetteAlpha, rle, SilhouetteAlpha, , k, l),
    };
}

// The stretched cut pixel by pixel as a clipped draw samples it (ForEachScaledPixel).
void RefScaled8(Canvas8& canvas, const Cut8& cut, int x, int y, int dw, int dh, Turn t, const Rule8& rule)
{
    // A half turn is both flips at once. Quarter turns would set neither flag and come out
    // upright, so t has to be one of the four turns in the list.
    const bool mirrored = t == Turn::Mirrored || t == Turn::HalfTurn, flipped = t == Turn::Flipped || t == Turn::HalfTurn;
    // No clip is passed, so the canvas must be activated first. The callback gets the target place
    // and then the source column and row.
    gfxtest::ForEachScaledPixel(x, y, cut.w, cut.h, dw, dh, mirrored, flipped, [&](int tx, int ty, int c, int r) {
        const BYTE s = cut.pixels[static_cast<size_t>(r) * cut.w + c];
        if (s) canvas.At(tx, ty) = rule(s, canvas.At(tx, ty));
    });
}

class Gfx8Scaled : public BlendTableSuite<51, kLow, kHigh> {};

// Every member stretched and shrunk at random sizes and places, clipped on every side, against the
// reference: the visible part is sampled anew.
TEST_F(Gfx8Scaled, EveryMemberMatchesTheReferenceAtEveryClip)
{
    std::mt19937 rng(61);
    // Target sides of 1..24 against cuts made with 10 and 9 give both shrinking and stretching.
    // Sizes below 1 are left to a test of their own.
    std::uniform_int_distribution<int> pos(-14, 22), size(1, 24), lvl(0, 6), pix(0, 255);
    const std::vector<Member> members = Members();
    for (int n = 0; n < 50; ++n) {
        const Cut8 cut = RandomCut8(rng, 10, 9);
        const int x = pos(rng), y = pos(rng), dw = size(rng), dh = size(rng), level = lvl(rng);
        const BYTE colour = static_cast<BYTE>(pix(rng));
        // Inclusive edges that shift with n: pass 10 gives l = 3, t = 1, r = 23 and b = 19 - 2 =
        // 17.
        const int l = n % 7, t = n % 3, r = 23 - n % 5, b = 19 - n % 4;
        Canvas8 start(24, 20);
        RandomFill(start, rng);
        for (const Member& m : members) {
            Canvas8 got = start, want = start;
            // Both draws need the same clip: with another one, even pixels visible in both could
            // be sampled from different source columns.
            want.Activate(l, t, r, b);
            RefScaled8(want, cut, x, y, dw, dh, m.turn, RuleOf(m.family, colour, level));
            got.Activate(l, t, r, b);
            m.blit(x, y, cut, got.Bits(), dw, dh, colour, level);
            ASSERT_TRUE(got.GuardsIntact());
            ASSERT_EQ(got, want) << (m.rle ? "rle " : "raw ") << Name(m.family) << " " << Name(m.turn) << " " << cut.w
                                 << "x" << cut.h << " to " << dw << "x" << dh << " at " << x << "," << y << "\n"
                                 << got.Dump() << "want\n"
                                 << want.Dump();
        }
    }
}

TEST_F(Gfx8Scaled, StepsWholePixels)
{
    // The expected rows fit sampling at the middle of each target pixel, source = (2k + 1) * sw /
    // (2 * dw), truncated. From 2 to 5 wide, k = 1 gives 6 / 10 = 0 and k = 2 gives 10 / 10 = 1,
    // so the second byte starts at pixel 2. From 4 to 2, k = 0 and 1 give 1 and 3.
    struct Case {
        std::vector<BYTE> src;
        int dw;
        std::vector<BYTE> want;
    } cases[] = {
        {{3, 4}, 5, {3, 3, 4, 4, 4}},
        {{1, 2, 3, 4}, 2, {2, 4}},
        {{1, 2, 3}, 3, {1, 2, 3}},
        {{0, 8}, 6, {0x55, 0x55, 0x55, 8, 8, 8}},  // transparent source byte 0 covers three pixels
    };
    for (const Case& c : cases) {
        // The canvas is just as wide as the target, so no clipping shifts the sampling.
        Canvas8 canvas(c.dw, 1, 0x55);
        gfxBlitScaledKeyed8(0, 0, static_cast<int>(c.src.size()), 1, canvas.Bits(), c.dw, 1, c.src.data());
        for (int x = 0; x < c.dw; ++x) EXPECT_EQ(canvas.At(x, 0), c.want[static_cast<size_t>(x)]) << x;
    }
    // A run-length row of a gap of 2 before 1 pixel, from 3 to 6 wide, leaves 0..3 and writes 4, 5.
    const std::vector<BYTE> runs = BuildRle8({{{2, {9}}}});
    Canvas8 r(6, 1, 0x55);
    gfxBlitScaledRle8(0, 0, 3, 1, r.Bits(), 6, 1, runs.data());
    for (int x = 0; x < 6; ++x) EXPECT_EQ(r.At(x, 0), x >= 4 ? 9 : 0x55) << x;
}

// A 10 x 10 cut drawn 20 x 20 with its left 5 target columns clipped: 10 x 5 / 20 = 2 source columns
// (truncated) are dropped, and the other 8 are stretched over the 15 visible columns; mirrored, the
// columns dropped are those that land at the clipped left, the last two.
TEST_F(Gfx8Scaled, AClippedDrawSamplesItsVisiblePartAnew)
{
    // Each pixel holds its column plus 1, so none is transparent and the value tells the source
    // column. All rows are alike, which is why reading row 7 is enough.
    std::vector<BYTE> px(100);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) px[static_cast<size_t>(r) * 10 + c] = static_cast<BYTE>(c + 1);
    for (bool mirrored : {false, true}) {
        Canvas8 canvas(20, 20, 0x55);
        canvas.Activate(5, 0, 19, 19);
        if (mirrored)
            gfxBlitScaledKeyedMirrored8(0, 0, 10, 10, canvas.Bits(), 20, 20, px.data());
        else
            gfxBlitScaledKeyed8(0, 0, 10, 10, canvas.Bits(), 20, 20, px.data());
        std::vector<BYTE> row, want;
        for (int x = 0; x < 20; ++x) row.push_back(canvas.At(x, 7));
        for (int x = 0; x < 5; ++x) want.push_back(0x55);
        for (int k = 0; k < 15; ++k) {
            const int c = gfxtest::ScaledSource(mirrored ? 14 - k : k, 8, 15);  // from where the walk starts
            // Upright, the two dropped columns come first, so visible column c holds c + 2 + 1;
            // mirrored, the first eight remain and c holds c + 1. The mirrored walk starts at the
            // right edge, so k = 14 reads column 0 and expects 1.
            want.push_back(static_cast<BYTE>(mirrored ? c + 1 : c + 3));
        }
        EXPECT_EQ(row, want) << (mirrored ? "mirrored" : "upright");
    }
}

TEST_F(Gfx8Scaled, SizesBelowOneDrawNothingAndTheUnclippedMemberKeepsToTheTarget)
{
    const BYTE px[] = {5, 6, 7, 8};
    const Canvas8 start(8, 8, 0x55);
    Canvas8 c = start;
    // A zero or negative target side is enough to draw nothing, and so is the source width of 0 in
    // the call after the loop.
    for (auto [dw, dh] : {std::pair{0, 4}, {4, 0}, {-3, 4}, {4, -1}}) gfxBlitScaledKeyed8(1, 1, 2, 2, c.Bits(), dw, dh, px);
    gfxBlitScaledRle8(1, 1, 0, 2, c.Bits(), 4, 4, px);
    EXPECT_EQ(c, start);

    Canvas8 u(8, 8, 0x55);
    u.Activate(3, 3, 4, 4);
    // From -2 a side of 10 reaches pixel 7, the last of the 8. The corners checked below lie
    // outside the 3..4 clip, so they show that it was ignored.
    gfxBlitScaledKeyedUnclipped8(-2, -2, 2, 2, u.Bits(), 10, 10, px);
    EXPECT_TRUE(u.GuardsIntact());
    EXPECT_EQ(u.At(0, 0), 5);
    EXPECT_EQ(u.At(7, 7), 8);
    EXPECT_EQ(g_GfxClipLeft, 3);  // the clip is back as it was
    EXPECT_EQ(g_GfxClipBottom, 4);
}

}  // namespace
