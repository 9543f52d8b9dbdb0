#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/gfx/Gfx.h"
#include "tests/media/support/GfxTestKit.h"

using gfxtest::UseTables;

TEST(GfxTarget, PackersPutChannelsInPlace)
{
    EXPECT_EQ(gfxPack555(31, 31, 31), 0x7FFF);
    EXPECT_EQ(gfxPack555(31, 0, 0), 0x7C00);
    EXPECT_EQ(gfxPack565(31, 63, 31), 0xFFFF);
    EXPECT_EQ(gfxPackReversed(1, 1, 1), (1 | (1 << 6) | (1 << 11)));
}

TEST(GfxTarget, SetTargetResetsClipAndPicksTheFormatsRoutines)
{
    gfxSetClip(5, 6, 7, 8);
    EXPECT_EQ(gfxSetTarget(800, 600, 800, 555), 1);
    EXPECT_EQ(g_GfxClipLeft, 0);
    EXPECT_EQ(g_GfxClipTop, 0);
    EXPECT_EQ(g_GfxClipRight, 799);
    EXPECT_EQ(g_GfxClipBottom, 599);
    EXPECT_EQ(g_GfxPitch, 800);
    EXPECT_EQ(g_GfxPackColor, &gfxPack555);
    EXPECT_EQ(g_GfxSpans.Half, &gfxSpanHalf555);

    gfxSetTarget(10, 10, 16, 565);
    EXPECT_EQ(g_GfxPackColor, &gfxPack565);
    EXPECT_EQ(g_GfxSpans.AlphaMapMirrored, &gfxSpanAlphaMapMirrored565);
    EXPECT_EQ(g_GfxSpans.KeyedAlpha, &gfxSpanKeyedAlpha);  // one routine in both formats

    gfxSetTarget(10, 10, 16, 4444);  // any code but 565 draws 555
    EXPECT_EQ(g_GfxSpans.Screen, &gfxSpanScreen555);
    EXPECT_EQ(g_GfxPackColor(31, 0, 0), 0x7C00);
}

TEST(GfxTarget, The555TablesHoldTheBlendsOfTheirDefinitions)
{
    UseTables(555);
    for (int j = 0; j < 32; ++j) {
        EXPECT_EQ(g_GfxScreenB[31][j], 31);
        EXPECT_EQ(g_GfxScreenB[0][j], j);
        EXPECT_EQ(g_GfxMultiplyB[0][j], 0);
        EXPECT_EQ(g_GfxMultiplyB[31][j], j);
        EXPECT_EQ(g_GfxFadeWhite[0][j], 31);
        EXPECT_EQ(g_GfxFadeWhite[31][j], j);
        EXPECT_EQ(g_GfxFadeBlack[31][j], j);
        EXPECT_EQ(g_GfxFadeBlack[0][j], 0);
        // The red and green tables hold the same values in their channels' places.
        EXPECT_EQ(g_GfxScreenR[16][j], g_GfxScreenB[16][j] << 10);
        EXPECT_EQ(g_GfxMultiplyG[16][j], g_GfxMultiplyB[16][j] << 5);
    }
    EXPECT_EQ(g_GfxScreenB[16][10], 20);
    EXPECT_EQ(g_GfxMultiplyB[16][10], 6);   // 10 - floor(10 x 15 / 31), i x j / 31 rounded up
    EXPECT_EQ(g_GfxScaleG[31][31], 31 << 5);
    EXPECT_EQ(g_GfxScreenG[40][40], 0);     // green rows past 31 are not filled in 555
}

// The fades between their ends: each quotient by 31 is truncated, so where it lies half a step or
// more past a whole number, rounding would give one more.
TEST(GfxTarget, TheFadesTruncateBetweenTheirEnds)
{
    UseTables(555);
    struct Case {
        int level, value, white, black;
    } cases[] = {
        {15, 10, 20, 4},   // 10 + 336 / 31 = 20.84; 150 / 31 = 4.84
        {8, 3, 23, 0},     // 3 + 644 / 31 = 23.77; 24 / 31 = 0.77
        {1, 30, 30, 0},    // 30 + 30 / 31 = 30.97; 30 / 31 = 0.97
        {30, 1, 1, 0},     // 1 + 30 / 31 = 1.97; 30 / 31
        {16, 16, 23, 8},   // 16 + 225 / 31 = 23.26; 256 / 31 = 8.26
        {20, 0, 11, 0},    // 0 + 341 / 31 = 11 exactly
        {30, 30, 30, 29},  // 30 + 1 / 31; 900 / 31 = 29.03
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g_GfxFadeWhite[c.level][c.value], c.white) << c.level << ", " << c.value;
        EXPECT_EQ(g_GfxFadeBlack[c.level][c.value], c.black) << c.level << ", " << c.value;
    }
}

TEST(GfxTarget, TablesAreBuiltOnceInTheFirstFormat)
{
    UseTables(555);
    std::vector<BYTE> before(sizeof g_GfxScreenG);
    std::memcpy(before.data(), g_GfxScreenG, before.size());
    gfxBuildTables(565);
    EXPECT_EQ(std::memcmp(before.data(), g_GfxScreenG, before.size()), 0);
    EXPECT_EQ(g_GfxTablesBuilt, 1);
}

TEST(GfxTarget, The565TablesDivideBy32And64)
{
    UseTables(565);
    EXPECT_EQ(g_GfxScaleG[63][31], (63 * 31 / 32) << 5);
    EXPECT_EQ(g_GfxScaleR[31][31], 30 << 11);
    for (int j = 0; j < 64; ++j) {
        EXPECT_EQ(g_GfxScreenG[0][j], j << 5);
        EXPECT_EQ(g_GfxScreenG[63][j], std::min(j + 63 * (63 - j) / 64, 63) << 5);
        EXPECT_EQ(g_GfxMultiplyG[63][j], j << 5);
    }
    EXPECT_EQ(g_GfxScreenG[63][0], 62 << 5);  // full strength stops a step short, as the divisor is 64
    EXPECT_EQ(g_GfxScreenR[16][10], (10 + 16 * 21 / 32) << 11);
    EXPECT_EQ(g_GfxMultiplyB[31][20], 20);
    EXPECT_EQ(g_GfxFadeWhite[0][5], 31);  // the fades are those of 555

    g_GfxTablesBuilt = 0;
    gfxBuildTables(4444);  // any code but 555 builds the 565 set
    EXPECT_EQ(g_GfxMultiplyG[63][40], 40 << 5);
    UseTables(555);
}
