/*
 * Exercises the 8-bit blend table, which holds a palette index for each blend level, destination
 * and source, and the conversion from RGB to hue, saturation and value. Random samples of the
 * nearest-colour search and of the built table are compared with reference versions from the test
 * kit. Saving and loading are checked by a round trip and by damaged copies of a good file. The
 * table and its index range are globals, so each table test starts with the table freed and
 * restores the full range afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "media/gfx/Gfx8.h"
#include "tests/media/support/Gfx8TestKit.h"
#include "tests/support/ScratchFolder.h"

using namespace gfx8test;

namespace {

class BlendTable8 : public ::testing::Test {
protected:
    void SetUp() override { gfxFreeBlendTable8(); }
    void TearDown() override
    {
        gfxFreeBlendTable8();
        g_BlendRangeLow8 = 0;
        g_BlendRangeHigh8 = 255;
    }
    // A level is a block of 65536 bytes with a row of 256 sources for each destination: level 1, d
    // 2, s 3 is at 65536 + 512 + 3 = 66051.
    static BYTE Entry(int level, int d, int s) { return g_BlendTable8[level * 65536 + d * 256 + s]; }
    std::string Temp(const char* name) const { return m_Folder / name; }
    ScratchFolder m_Folder;
};

TEST_F(BlendTable8, NearestColourIsTheBruteForceSearchWithinTheRange)
{
    std::mt19937 rng(7);
    const std::vector<BYTE> pal = RandomPalette(rng);
    std::uniform_int_distribution<int> ch(0, 255), idx(0, 255);
    for (int n = 0; n < 400; ++n) {
        int low = idx(rng), high = idx(rng);
        if (low > high) std::swap(low, high);
        // The range includes both ends and needs low <= high; the search takes it from these
        // globals, not from its arguments.
        g_BlendRangeLow8 = low;
        g_BlendRangeHigh8 = high;
        const int r = ch(rng), g = ch(rng), b = ch(rng);
        ASSERT_EQ(gfxNearestColor8(r, g, b, pal.data()), RefNearest(r, g, b, pal, low, high))
            << r << "," << g << "," << b << " in " << low << ".." << high;
    }
}

TEST_F(BlendTable8, EveryEntryIsTheNearestColourOfItsMix)
{
    std::mt19937 rng(11);
    const std::vector<BYTE> pal = RandomPalette(rng);
    gfxBuildBlendTable8(pal.data(), 0, 255);
    ASSERT_NE(g_BlendTable8, nullptr);
    EXPECT_EQ(g_BlendRangeLow8, 0);
    EXPECT_EQ(g_BlendRangeHigh8, 255);
    std::uniform_int_distribution<int> idx(0, 255), lvl(0, 6);
    for (int n = 0; n < 3000; ++n) {
        const int l = lvl(rng), d = idx(rng), s = idx(rng);
        ASSERT_EQ(Entry(l, d, s), RefBlend(d, s, l, pal, 0, 255)) << "level " << l << " d " << d << " s " << s;
        ASSERT_EQ(gfxMixColors8(d, s, pal.data(), l), Entry(l, d, s));
    }
    // Level 0 is the source alone: the lowest index of the source's colour.
    for (int s = 0; s < 256; ++s) {
        // A palette may repeat a colour, and a tie goes to the lowest index, so s itself is
        // expected only when no earlier entry has its colour. Entries are 4 bytes, of which the
        // first three are compared.
        int lowest = s;
        for (int i = 0; i < s; ++i)
            if (std::equal(pal.begin() + 4 * i, pal.begin() + 4 * i + 3, pal.begin() + 4 * s)) {
                lowest = i;
                break;
            }
        ASSERT_EQ(Entry(0, 200, s), lowest) << s;
        ASSERT_EQ(Entry(3, s, s), lowest) << s;  // an entry mixed with itself
    }
}

TEST_F(BlendTable8, ASingleIndexRangeMakesEveryEntryThatIndex)
{
    std::mt19937 rng(3);
    const std::vector<BYTE> pal = RandomPalette(rng);
    gfxBuildBlendTable8(pal.data(), 77, 77);
    for (size_t i = 0; i < kBlendTableSize8; i += 97) ASSERT_EQ(g_BlendTable8[i], 77) << i;
    EXPECT_EQ(g_BlendTable8[kBlendTableSize8 - 1], 77);
}

TEST_F(BlendTable8, SavedAndLoadedTablesRoundTripAndDamagedFilesLeaveTheTable)
{
    // SetUp freed the table, so there is nothing to save and no file may be created.
    EXPECT_EQ(gfxSaveBlendTable8(Temp("none").c_str()), -2);
    EXPECT_FALSE(std::filesystem::exists(Temp("none")));

    std::mt19937 rng(5);
    const std::vector<BYTE> pal = RandomPalette(rng);
    gfxBuildBlendTable8(pal.data(), 0, 31);
    const std::vector<BYTE> built(g_BlendTable8, g_BlendTable8 + kBlendTableSize8);
    const std::string path = Temp("table");
    ASSERT_EQ(gfxSaveBlendTable8(path.c_str()), 1);
    ASSERT_EQ(std::filesystem::file_size(path), 28 + kBlendTableSize8);
    std::vector<char> file(28 + kBlendTableSize8);
    std::ifstream(path, std::ios::binary).read(file.data(), static_cast<std::streamsize>(file.size()));
    EXPECT_EQ(std::string(file.data(), 11), "Alpha Table");
    EXPECT_EQ(file[16], 7);
    EXPECT_EQ(static_cast<BYTE>(file[20]) | (static_cast<BYTE>(file[21]) << 8) | (static_cast<BYTE>(file[22]) << 16),
              0x70000);

    // Freed first, so a match can come only from what the file held.
    gfxFreeBlendTable8();
    ASSERT_EQ(gfxLoadBlendTable8(path.c_str()), 1);
    EXPECT_TRUE(std::equal(built.begin(), built.end(), g_BlendTable8));

    // Damaged files: each gives its result and leaves the table as it was.
    auto write = [&](const char* name, size_t bytes, bool badMagic) {
        std::vector<char> d(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(bytes));
        if (badMagic) d[0] = 'a';
        // The table bytes after the 28-byte header become 9, so a loader that copied part of a
        // damaged file would spoil the comparison with the built table.
        for (size_t i = 28; i < d.size(); ++i) d[i] = 9;
        std::ofstream(Temp(name), std::ios::binary).write(d.data(), static_cast<std::streamsize>(d.size()));
        return Temp(name);
    };
    // A wrong magic and a header cut off at 20 of its 28 bytes both give -2; a whole header
    // followed by only 1000 table bytes gives -3.
    struct Case {
        const char* name;
        size_t bytes;
        bool badMagic;
        int result;
    } cases[] = {
        {"magic", file.size(), true, -2},
        {"header", 20, false, -2},
        {"short", 28 + 1000, false, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gfxLoadBlendTable8(write(c.name, c.bytes, c.badMagic).c_str()), c.result) << c.name;
        EXPECT_TRUE(std::equal(built.begin(), built.end(), g_BlendTable8)) << c.name;
    }
    EXPECT_EQ(gfxLoadBlendTable8(Temp("missing").c_str()), -1);
}

TEST(RgbToHsv, HueOnNinetySixStepsSaturationAndValue)
{
    // The expected numbers can be worked by hand: for (200, 100, 50), saturation is 100 * 150 /
    // 200 = 75 and hue is 16 + 15 * 50 / 150 = 21.
    struct Case {
        int r, g, b;
        int hue, saturation, value;
    } cases[] = {
        {255, 0, 0, 16, 100, 255}, {0, 255, 0, 48, 100, 255}, {0, 0, 255, 80, 100, 255},
        {255, 0, 255, 96, 100, 255},  // blue wins the shared maximum
        {255, 0, 128, 9, 100, 255},   // -7.53 truncated toward zero
        {128, 128, 128, 0, 0, 128},   {0, 0, 0, 0, 0, 0}, {255, 255, 0, 33, 100, 255},  // green's formula wins over red's
        {200, 100, 50, 21, 75, 200},
    };
    for (const Case& c : cases) {
        // Starting at 1 shows that the zeros expected for grey and black are written, not left
        // over.
        BYTE h = 1, s = 1, v = 1;
        gfxRgbToHsv(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_EQ(h, c.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.saturation) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(v, c.value) << c.r << "," << c.g << "," << c.b;
    }
}

}  // namespace
