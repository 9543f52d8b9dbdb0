// The stretched blits in every orientation against their per-pixel definition, over random cuts,
// sizes up and down and clips.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "media/gfx/Gfx.h"
#include "tests/media/support/PageTestKit.h"

using namespace gfxtest;

namespace {

class GfxScaledOrient : public ::testing::Test {
protected:
    void SetUp() override { UseTables(555); }
};

using ScaledBlit = std::function<void(int x, int y, const TestCut& c, WORD* bits, int dw, int dh, int level)>;

struct Member {
    Fx fx;
    Orient o;
    bool rle;
    ScaledBlit blit;
};

// Extra arguments are pasted straight after c.key, so __VA_ARGS__ has to be empty or start with a
// comma. They name the lambda's own c and l, which therefore cannot be renamed here alone. The
// cast of l to void keeps members without a level free of unused-parameter warnings.
#define LUMO_RAW(FX, O, NAME, ...) \
    {Fx::FX, Orient::O, false, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { (void)l; \
         gfxBlitScaled##NAME(x, y, c.w, c.h, b, dw, dh, c.pixels.data(), c.key __VA_ARGS__); }}
#define LUMO_RLE(FX, O, NAME, ...) \
    {Fx::FX, Orient::O, true, [](int x, int y, const TestCut& c, WORD* b, int dw, int dh, int l) { (void)l; \
         gfxBlitScaled##NAME(x, y, c.w, c.h, b, dw, dh, c.rle.data() __VA_ARGS__); }}
// One row makes three members by pasting the suffix onto NAME. The empty argument in a row such as
// "KeyedAlpha, , l" supplies the leading comma: __VA_ARGS__ is then an empty item followed by l,
// and the blit call ends in "c.key , l".
#define LUMO_THREE(MACRO, FX, NAME, ...)                  \
    MACRO(FX, Upright, NAME, __VA_ARGS__),                \
    MACRO(FX, Mirrored, NAME##Mirrored, __VA_ARGS__),     \
    MACRO(FX, Flipped, NAME##Flipped, __VA_ARGS__)

// Eleven rows of three orientations give 33 members; the half effect is listed for run-length cuts
// only.
std::vector<Member> Members()
{
    return {
        LUMO_THREE(LUMO_RAW, Plain, Keyed, ),
        LUMO_THREE(LUMO_RAW, Alpha, KeyedAlpha, , l),
        LUMO_THREE(LUMO_RAW, Screen, KeyedScreen, , l),
        LUMO_THREE(LUMO_RAW, Multiply, KeyedMultiply, , l),
        LUMO_THREE(LUMO_RAW, AlphaMap, KeyedAlphaMap, , c.alpha.data(), l),
        LUMO_THREE(LUMO_RLE, Plain, Rle, ),
        LUMO_THREE(LUMO_RLE, Half, RleHalf, ),
        LUMO_THREE(LUMO_RLE, Alpha, RleAlpha, , l),
        LUMO_THREE(LUMO_RLE, Screen, RleScreen, , l),
        LUMO_THREE(LUMO_RLE, Multiply, RleMultiply, , l),
        LUMO_THREE(LUMO_RLE, AlphaMap, RleAlphaMap, , c.alpha.data(), l),
    };
}

TEST_F(GfxScaledOrient, EveryMemberMatchesItsDefinition)
{
    std::mt19937 rng(2024);
    const auto members = Members();
    std::uniform_int_distribution<int> size(1, 9), target(1, 21), pos(-12, 24), level(1, 31);
    for (int round = 0; round < 60; ++round) {
        const TestCut cut = RandomCut(rng, 9, 7);
        const int dw = target(rng), dh = target(rng), x = pos(rng), y = pos(rng), l = level(rng);
        int cl, ct, cr, cb;
        RandomClip(rng, 24, 20, cl, ct, cr, cb);
        const Canvas base = RandomCanvas(rng, 24, 20);
        for (const Member& m : members) {
            Canvas got = base, want = base;
            // Has to precede both draws: neither the blit nor the reference takes a clip as an
            // argument. Each member starts from a copy of the same base, so no member sees what
            // another drew.
            got.Activate(cl, ct, cr, cb);
            m.blit(x, y, cut, got.Bits(), dw, dh, l);
            pagetest::ReferenceScaled(want, cut, x, y, dw, dh, m.o, Effect{m.fx, l, 0});
            EXPECT_TRUE(got.GuardsIntact());
            if (!(got == want)) {
                ADD_FAILURE() << Name(m.fx) << " " << Name(m.o) << (m.rle ? " rle " : " raw ") << cut.w << "x"
                              << cut.h << " -> " << dw << "x" << dh << " at " << x << "," << y << " clip " << cl
                              << "," << ct << "," << cr << "," << cb << "\ngot\n"
                              << got.Dump() << "want\n"
                              << want.Dump();
                // Ends the test at the first mismatch, so one pair of dumps is printed rather than
                // one for each failing member and round.
                return;
            }
        }
    }
}

// Rows of a 3 x 1 cut stretched to 4, mirrored and flipped: the mirrored picture is the upright one
// read backwards, so the repeated pixel moves to the other end.
TEST_F(GfxScaledOrient, MirroredStretchReadsTheUprightPictureBackwards)
{
    const WORD px[] = {1, 2, 3};
    Canvas c(6, 3);
    // Both draws cover columns 1..4 of their rows. Upright, target pixel i of 4, from 0, shows
    // source pixel ceil((i + 1) x 3 / 4), counted from 1: 1, 2, 3, 3.
    gfxBlitScaledKeyed(1, 0, 3, 1, c.Bits(), 4, 1, px, 0x7C1F);
    gfxBlitScaledKeyedMirrored(1, 1, 3, 1, c.Bits(), 4, 1, px, 0x7C1F);
    const std::vector<WORD> up = {c.At(1, 0), c.At(2, 0), c.At(3, 0), c.At(4, 0)};
    const std::vector<WORD> mir = {c.At(1, 1), c.At(2, 1), c.At(3, 1), c.At(4, 1)};
    EXPECT_EQ(up, (std::vector<WORD>{1, 2, 3, 3}));
    EXPECT_EQ(mir, (std::vector<WORD>{3, 3, 2, 1}));

    const WORD col[] = {1, 2};
    Canvas f(1, 4);
    // Upright the column would read 1, 1, 2, 2; flipping reads that from the bottom up.
    gfxBlitScaledKeyedFlipped(0, 0, 1, 2, f.Bits(), 1, 4, col, 0x7C1F);
    EXPECT_EQ((std::vector<WORD>{f.At(0, 0), f.At(0, 1), f.At(0, 2), f.At(0, 3)}), (std::vector<WORD>{2, 2, 1, 1}));
}

}  // namespace
