/*
 * Checks the routines that write one horizontal run of pixels. Fixed cases pin down the rules at
 * their ends, and the random tests then hold whole runs to the Ref functions, which work out one
 * pixel at a time. The blending spans take a target pointer, a source pointer and a length; a
 * mirrored one gets the same leftmost target pointer but puts the first source pixel at the right
 * end. The channel layout is chosen by UseTables, so the 565 test switches it and switches back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "media/gfx/Gfx.h"
#include "tests/media/support/GfxTestKit.h"

using namespace gfxtest;

namespace {

class GfxSpans : public ::testing::Test {
protected:
    void SetUp() override { UseTables(555); }
};

// One pixel through a span: source s over target t.
WORD One(const std::function<void(WORD*, const WORD*, int)>& span, WORD s, WORD t)
{
    // A span that mixes reads its target, so the pixel has to start out as t; d then holds the
    // result.
    WORD d = t;
    span(&d, &s, 1);
    return d;
}

}  // namespace

TEST_F(GfxSpans, RulesGiveTheirDefinedValues)
{
    struct Case {
        const char* what;
        std::function<void(WORD*, const WORD*, int)> span;
        WORD s, t, want;
    };
    // The mix values fit source x level / 32 plus target x (31 - level) / 32, each cut down on its
    // own: two whites at 15 give 14 + 15 = 29 per channel, and white at 31 over black gives 30,
    // which is 0x7BDE. Pure red turns to a gray of 31 / 3 = 10 per channel, 0x294A.
    const Case cases[] = {
        {"half of white over black", gfxSpanHalf555, 0x7FFF, 0x0000, 0x3DEF},
        {"alpha 31 of white over black", [](WORD* d, const WORD* s, int n) { gfxSpanAlpha555(d, s, n, 31); }, 0x7FFF, 0, 0x7BDE},
        {"alpha 0 darkens by one step", [](WORD* d, const WORD* s, int n) { gfxSpanAlpha555(d, s, n, 0); }, 0x1234, 0x7FFF, 0x7BDE},
        {"alpha 15", [](WORD* d, const WORD* s, int n) { gfxSpanAlpha555(d, s, n, 15); }, 0x7FFF, 0x7FFF, Pack(29, 29, 29)},
        {"gray of pure red", gfxSpanGray555, 0x7C00, 0x1234, 0x294A},
        {"tint 0 gives the colour less a step", [](WORD* d, const WORD* s, int n) { gfxSpanTint555(d, s, n, 0x7FFF, 0); }, 0x0000, 0x1234, 0x7BDE},
        {"screen 0 leaves the target", [](WORD* d, const WORD* s, int n) { gfxSpanScreen555(d, s, n, 0); }, 0x7FFF, 0x1234, 0x1234},
        {"screen 31 of white is white", [](WORD* d, const WORD* s, int n) { gfxSpanScreen555(d, s, n, 31); }, 0x7FFF, 0x1234, 0x7FFF},
        {"multiply 0 leaves the target", [](WORD* d, const WORD* s, int n) { gfxSpanMultiply555(d, s, n, 0); }, 0x0000, 0x1234, 0x1234},
        {"multiply 31 by black is black", [](WORD* d, const WORD* s, int n) { gfxSpanMultiply555(d, s, n, 31); }, 0x0000, 0x1234, 0x0000},
        {"bit 15 of a source is no channel", gfxSpanHalf555, 0xFFFF, 0x0000, 0x3DEF},
    };
    for (const Case& c : cases) EXPECT_EQ(One(c.span, c.s, c.t), c.want) << c.what;
}

TEST_F(GfxSpans, AlphaMapWeighsByPlaneAndLevel)
{
    // Bytes above 31 count as 31. Full weight copies the source upright; the mirrored span mixes at
    // 31 there too, a step short of the source.
    const WORD src[3] = {0x7FFF, 0x7FFF, 0x7FFF};
    const BYTE alpha[3] = {0, 31, 200};
    std::vector<WORD> up(3, 0), mirrored(3, 0);
    gfxSpanAlphaMap555(up.data(), src, 3, alpha, 31);
    gfxSpanAlphaMapMirrored555(mirrored.data(), src, 3, alpha, 31);
    EXPECT_EQ(up, (std::vector<WORD>{0x0000, 0x7FFF, 0x7FFF}));
    // Read from the right: byte 0 leaves index 2 alone, byte 31 mixes index 1 up to 30 per
    // channel, and byte 200 counts as 31 at index 0.
    EXPECT_EQ(mirrored, (std::vector<WORD>{0x7BDE, 0x7BDE, 0x0000}));
    WORD d = 0;
    const BYTE a16 = 16;
    // At level 31 the weight is the byte itself: 31 x 16 / 31 = 16.
    gfxSpanAlphaMap555(&d, src, 1, &a16, 31);
    EXPECT_EQ(d, RefMix(0x7FFF, 0, 16));
    d = 0;
    gfxSpanAlphaMap555(&d, src, 1, &a16, 15);  // weight floor(15 x 16 / 31) = 7
    EXPECT_EQ(d, RefMix(0x7FFF, 0, 7));
}

TEST_F(GfxSpans, MirroredSpansWriteRightToLeft)
{
    const WORD src[3] = {1, 2, 3};
    WORD dst[3] = {};
    // The target pointer is that of the leftmost pixel, as for an upright span.
    gfxSpanCopyMirrored(dst, src, 3);
    EXPECT_EQ(dst[0], 3);
    EXPECT_EQ(dst[1], 2);
    EXPECT_EQ(dst[2], 1);
    const WORD white[3] = {0x7FFF, 0, 0};
    WORD t[3] = {0, 0, 0};
    gfxSpanHalfMirrored555(t, white, 3);
    // The lone white pixel comes first in the source and so lands last, halved from 31 to 15 per
    // channel.
    EXPECT_EQ(t[2], 0x3DEF);
    EXPECT_EQ(t[0], 0);
}

TEST_F(GfxSpans, SoftEndsAverageBothEndsOfEveryRun)
{
    const WORD src[3] = {0x7FFF, 0x7FFF, 0x7FFF};
    struct Case {
        int n;
        std::vector<WORD> want;
    };
    // A run of two is two ends: both averaged, nothing left out.
    const Case cases[] = {{0, {0, 0, 0}}, {1, {0x3DEF, 0, 0}}, {2, {0x3DEF, 0x3DEF, 0}}, {3, {0x3DEF, 0x7FFF, 0x3DEF}}};
    // The single pixel of n = 1 is both ends yet is averaged once; at n = 3 the middle is a plain
    // copy. Pixels past n keep their 0.
    for (const Case& c : cases) {
        std::vector<WORD> dst(3, 0);
        gfxSpanSoftEnds555(dst.data(), src, c.n);
        EXPECT_EQ(dst, c.want) << "n = " << c.n;
    }
}

TEST_F(GfxSpans, KeyedAlphaSkipsExactlyTheKey)
{
    const WORD key = 0x7C1F;
    // The third pixel differs from the key in bit 15 alone and so is drawn, while the true key at
    // both ends leaves the target as it was.
    const WORD src[4] = {key, 0x7FFF, static_cast<WORD>(key | 0x8000), key};
    WORD dst[4] = {0x1111, 0x0000, 0x0000, 0x2222};
    gfxSpanKeyedAlpha(dst, src, key, 4, 31);
    EXPECT_EQ(dst[0], 0x1111);
    EXPECT_EQ(dst[1], 0x7BDE);
    EXPECT_EQ(dst[2], RefMix(static_cast<WORD>(key | 0x8000), 0, 31)) << "all 16 bits are compared";
    EXPECT_EQ(dst[3], 0x2222);
}

TEST_F(GfxSpans, FillsWriteTheColour)
{
    WORD a[5] = {}, b[5] = {};
    gfxSpanFill(a, 0x1234, 4);
    // Takes the leftmost pointer too, not the end of the run: the same five pixels are expected
    // from both fills, the fifth untouched.
    gfxSpanFillBackward(b, 0x1234, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 0x1234);
    EXPECT_EQ(a[4], 0);
    EXPECT_EQ(std::vector<WORD>(a, a + 5), std::vector<WORD>(b, b + 5));
}

// Every 555 span against its rule, pixel by pixel, over runs of every length the word-wise and
// vector code has a path for.
TEST_F(GfxSpans, EverySpanMatchesItsRuleOnRandomRuns)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pix(0, 0xFFFF), lvl(0, 31), abyte(0, 31);
    using Rule = std::function<WORD(WORD s, WORD t, int a, int l)>;
    using Span = std::function<void(WORD*, const WORD*, const BYTE*, int, int)>;
    struct Family {
        const char* name;
        Span upright, mirrored;
        Rule rule;
        // Left empty, the upright rule serves both. The alpha map sets it, since at full weight
        // its mirrored span mixes where the upright one copies.
        Rule mirroredRule = nullptr;  // when the mirrored span's differs
    };
    const WORD tint = 0x3A5C;
    const Family families[] = {
        {"half", [](WORD* d, const WORD* s, const BYTE*, int n, int) { gfxSpanHalf555(d, s, n); },
         [](WORD* d, const WORD* s, const BYTE*, int n, int) { gfxSpanHalfMirrored555(d, s, n); },
         [](WORD s, WORD t, int, int) { return RefHalf(s, t); }},
        {"tint", [=](WORD* d, const WORD* s, const BYTE*, int n, int l) { gfxSpanTint555(d, s, n, tint, l); },
         [=](WORD* d, const WORD* s, const BYTE*, int n, int l) { gfxSpanTintMirrored555(d, s, n, tint, l); },
         [=](WORD s, WORD, int, int l) { return RefMix(s, tint, l); }},
        {"gray", [](WORD* d, const WORD* s, const BYTE*, int n, int) { gfxSpanGray555(d, s, n); },
         [](WORD* d, const WORD* s, const BYTE*, int n, int) { gfxSpanGrayMirrored555(d, s, n); },
         [](WORD s, WORD, int, int) { return RefGray(s); }},
        {"alpha", [](WORD* d, const WORD* s, const BYTE*, int n, int l) { gfxSpanAlpha555(d, s, n, l); },
         [](WORD* d, const WORD* s, const BYTE*, int n, int l) { gfxSpanAlphaMirrored555(d, s, n, l); },
         [](WORD s, WORD t, int, int l) { return RefMix(s, t, l); }},
        {"alpha map", [](WORD* d, const WORD* s, const BYTE* a, int n, int l) { gfxSpanAlphaMap555(d, s, n, a, l); },
         [](WORD* d, const WORD* s, const BYTE* a, int n, int l) { gfxSpanAlphaMapMirrored555(d, s, n, a, l); },
         [](WORD s, WORD t, int a, int l) { return RefAlphaMap(s, t, a, l); },
         [](WORD s, WORD t, int a, int l) { return RefAlphaMap(s, t, a, l, false); }},
        {"screen", [](WORD* d, const WORD* s, const BYTE*, int n, int l) { gfxSpanScreen555(d, s, n, l); },
         [](WORD* d, const WORD* s, const BYTE*, int n, int l) { gfxSpanScreenMirrored555(d, s, n, l); },
         [](WORD s, WORD t, int, int l) { return RefScreen(s, t, l); }},
        {"multiply", [](WORD* d, const WORD* s, const BYTE*, int n, int l) { gfxSpanMultiply555(d, s, n, l); },
         [](WORD* d, const WORD* s, const BYTE*, int n, int l) { gfxSpanMultiplyMirrored555(d, s, n, l); },
         [](WORD s, WORD t, int, int l) { return RefMultiply(s, t, l); }},
    };
    for (const Family& f : families) {
        for (int n = 0; n <= 37; ++n) {
            // One extra target pixel at either end catches writes outside the run. With n = 0
            // nothing may change.
            std::vector<WORD> src(n), dst(n + 2), up, mir;
            std::vector<BYTE> alpha(n);
            // Bit 15 is cleared in source and target here; the keyed loop below and
            // MixIsExactAtEveryLevel let it through in their sources.
            for (auto& p : src) p = static_cast<WORD>(pix(rng) & 0x7FFF);
            for (auto& p : dst) p = static_cast<WORD>(pix(rng) & 0x7FFF);
            for (auto& a : alpha) a = static_cast<BYTE>(abyte(rng));
            const int l = lvl(rng);
            up = mir = dst;
            f.upright(up.data() + 1, src.data(), alpha.data(), n, l);
            f.mirrored(mir.data() + 1, src.data(), alpha.data(), n, l);
            EXPECT_EQ(up.front(), dst.front());
            EXPECT_EQ(up.back(), dst.back()) << f.name << " wrote past the run, n = " << n;
            EXPECT_EQ(mir.back(), dst.back());
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(up[1 + i], f.rule(src[i], dst[1 + i], alpha[i], l)) << f.name << " n=" << n << " i=" << i;
                const Rule& mirroredRule = f.mirroredRule ? f.mirroredRule : f.rule;
                // Source i belongs at run index n - 1 - i, which is n - i once the extra pixel on
                // the left is counted: for n = 3, source 0 goes to mir[3] and source 2 to mir[1].
                ASSERT_EQ(mir[n - i], mirroredRule(src[i], dst[n - i], alpha[i], l)) << f.name << " mirrored n=" << n;
            }
        }
    }
    // The keyed mix with random keys among the pixels.
    for (int n = 0; n <= 37; ++n) {
        std::vector<WORD> src(n), dst(n);
        for (int i = 0; i < n; ++i) {
            // Every third pixel is the key. A random pixel may happen to equal it as well, which
            // the check below allows for by testing the value and not the index.
            src[i] = (i % 3 == 0) ? 0x7C1F : static_cast<WORD>(pix(rng));
            dst[i] = static_cast<WORD>(pix(rng) & 0x7FFF);
        }
        const int l = lvl(rng);
        std::vector<WORD> got = dst;
        gfxSpanKeyedAlpha(got.data(), src.data(), 0x7C1F, n, l);
        for (int i = 0; i < n; ++i) ASSERT_EQ(got[i], src[i] == 0x7C1F ? dst[i] : RefMix(src[i], dst[i], l));
    }
}

TEST_F(GfxSpans, The565SpansWorkOn565Channels)
{
    // Overrides the 555 tables from SetUp, and has to come before the 565 spans run.
    UseTables(565);
    const WORD white = 0xFFFF, black = 0;
    WORD d = black;
    gfxSpanHalf565(&d, &white, 1);
    EXPECT_EQ(d, 0x7BEF);
    d = black;
    gfxSpanAlpha565(&d, &white, 1, 31);
    // Green has six bits: 63 x 31 / 32 is 61, against 30 for red and blue.
    EXPECT_EQ(d, (30 << 11) | (61 << 5) | 30);
    d = 0x1234;
    const WORD red = 0xF800;
    gfxSpanGray565(&d, &red, 1);
    // 0x0841 is one step of red and of blue and two of green, so a gray of 10 in five bits becomes
    // 20 in green's six.
    EXPECT_EQ(d, 10 * 0x0841);
    d = 0x1234;
    gfxSpanScreen565(&d, &white, 1, 0);
    EXPECT_EQ(d, 0x1234);
    gfxSpanMultiply565(&d, &black, 1, 0);
    EXPECT_EQ(d, 0x1234);
    // The 565 tables divide by 32 and 64, so full strength stops a step short of white or black.
    d = black;
    gfxSpanScreen565(&d, &white, 1, 31);
    EXPECT_EQ(d, (30 << 11) | (62 << 5) | 30);
    d = 0xFFFF;
    gfxSpanMultiply565(&d, &black, 1, 31);
    EXPECT_EQ(d, (1 << 11) | (1 << 5) | 1);
    // Full alpha-plane weight copies; a middle weight is the 565 mix.
    const BYTE full = 31, mid = 16;
    d = black;
    gfxSpanAlphaMap565(&d, &white, 1, &full, 31);
    EXPECT_EQ(d, 0xFFFF);
    d = black;
    gfxSpanAlphaMapMirrored565(&d, &white, 1, &mid, 31);
    // 31 x 16 / 32 is 15 and 63 x 16 / 32 is 31, both cut down.
    EXPECT_EQ(d, (15 << 11) | (31 << 5) | 15);
    const WORD two[2] = {0xF800, 0x001F};
    WORD t[2] = {0, 0};
    gfxSpanTintMirrored565(t, two, 2, 0, 31);
    // Mirrored, so the blue second pixel comes out first. Mixed at 31 with colour 0, each full
    // channel drops from 31 to 30.
    EXPECT_EQ(t[0], 30);
    EXPECT_EQ(t[1], 30 << 11);
    // The checks above are EXPECT, which do not leave the function, so the 555 tables come back
    // even when one fails.
    UseTables(555);
}

// The vector mix against the rule at every level, bit 15 set in half the pixels.
TEST_F(GfxSpans, MixIsExactAtEveryLevel)
{
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> pix(0, 0xFFFF);
    for (int l = 0; l <= 31; ++l) {
        std::vector<WORD> src(61), dst(61), keyed;
        for (auto& p : src) p = static_cast<WORD>(pix(rng));
        // No source pixel may equal the key: the keyed span would skip it, and the comparison of
        // the two spans below could fail.
        for (auto& p : src) p = p == 0x7C1F ? 0 : p;
        for (auto& p : dst) p = static_cast<WORD>(pix(rng) & 0x7FFF);
        std::vector<WORD> got = dst;
        gfxSpanAlpha555(got.data(), src.data(), 61, l);
        keyed = dst;
        gfxSpanKeyedAlpha(keyed.data(), src.data(), 0x7C1F, 61, l);
        for (int i = 0; i < 61; ++i) {
            ASSERT_EQ(got[i], RefMix(src[i], dst[i], l)) << "level " << l << " pixel " << i;
            ASSERT_EQ(keyed[i], got[i]);
        }
    }
}
