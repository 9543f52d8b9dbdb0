#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/Sprite8.h"
#include "media/SpriteIo.h"
#include "media/writer/Sprite8FileWriter.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::vector<BYTE> Pattern8(int w, int h, unsigned seed)
{
    std::vector<BYTE> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        px[i] = (i % 5 == 0) ? 0 : static_cast<BYTE>(1 + (seed >> 16) % 255);
    }
    return px;
}

class Sprite8File : public ::testing::Test {
protected:
    std::string Save(const std::string& name, const std::vector<BYTE>& bytes)
    {
        return m_Folder.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    ScratchFolder m_Folder;
};

TEST_F(Sprite8File, CutsOfEveryKindAreWrittenAndLoaded)
{
    const std::vector<BYTE> raw = Pattern8(7, 5, 1), coded = Pattern8(300, 3, 2);
    SprCutOptions o;
    o.hotX = -3;
    o.hotY = 4;
    o.pivotX = 6;
    o.pivotY = 9;
    o.rectsA = {{0, 1, 2, 3, 4, 0}};
    o.rectsB = {{0, 5, 6, 7, 8, 0}, {0, -1, -2, -3, -4, 0}};
    Sprite8FileWriter w;
    ASSERT_EQ(w.AddRawCut(raw.data(), 7, 5, o, 17), 0);
    ASSERT_EQ(w.AddRleCut(coded.data(), 300, 3), 1);
    const std::string path = Save("two.spr", w.Build());

    xSprite8 s;
    ASSERT_EQ(s.Load(path.c_str()), 1);
    ASSERT_EQ(s.m_Header.cutCount, 2);
    const xCut8& a = s.m_Cuts[0];
    EXPECT_EQ(a.m_Rle, 0);
    EXPECT_EQ(a.m_Key, 17);
    EXPECT_EQ(a.m_Width, 7);
    EXPECT_EQ(a.m_Height, 5);
    EXPECT_EQ(a.m_HotX, -3);
    EXPECT_EQ(a.m_HotY, 4);
    EXPECT_EQ(a.m_PivotX, 6);
    EXPECT_EQ(a.m_PivotY, 9);
    ASSERT_EQ(a.m_RectCountA, 1);
    ASSERT_EQ(a.m_RectCountB, 2);
    EXPECT_EQ(a.m_RectsA[0].y2, 4);
    EXPECT_EQ(a.m_RectsB[1].x1, -1);
    ASSERT_EQ(a.m_DataSize, 35);
    EXPECT_EQ(std::memcmp(a.m_Pixels, raw.data(), raw.size()), 0);
    const xCut8& b = s.m_Cuts[1];
    EXPECT_EQ(b.m_Rle, 1);
    EXPECT_EQ(b.m_RectsA, nullptr);
    EXPECT_EQ(b.m_RectsB, nullptr);
    EXPECT_EQ(b.m_PivotX, 150);  // the writer's default: the middle
    const std::vector<BYTE> data = Spr8RleEncode(coded.data(), 300, 3);
    ASSERT_EQ(b.m_DataSize, static_cast<int>(data.size()));
    EXPECT_EQ(std::memcmp(b.m_Pixels, data.data(), data.size()), 0);

    // A second load replaces the first content.
    Sprite8FileWriter one;
    one.AddRawCut(raw.data(), 7, 5);
    ASSERT_EQ(s.Load(Save("one.spr", one.Build()).c_str()), 1);
    EXPECT_EQ(s.m_Header.cutCount, 1);
    EXPECT_EQ(s.m_Cuts[0].m_RectsA, nullptr);
}

TEST_F(Sprite8File, EmptyAndDamagedFiles)
{
    // No cuts at all is a sprite too.
    Sprite8FileWriter none;
    xSprite8 s;
    ASSERT_EQ(s.Load(Save("none.spr", none.Build()).c_str()), 1);
    EXPECT_EQ(s.m_Header.cutCount, 0);
    EXPECT_EQ(s.m_Cuts, nullptr);

    Sprite8FileWriter good;
    const std::vector<BYTE> px = Pattern8(6, 4, 3);
    good.AddRawCut(px.data(), 6, 4);
    good.AddRleCut(px.data(), 6, 4);
    const std::vector<BYTE> file = good.Build();
    const size_t rec0 = 24, data0 = rec0 + 28, rec1 = data0 + 24, data1 = rec1 + 28;

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        bool leavesOld;  // refused before the old content goes
    };
    auto patched = [&](size_t at, std::vector<BYTE> with) {
        std::vector<BYTE> f = file;
        std::memcpy(f.data() + at, with.data(), with.size());
        return f;
    };
    auto cut = [&](size_t n) { return std::vector<BYTE>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)); };
    std::vector<Case> cases = {
        {"magic run on", patched(12, {'X'}), true},
        {"no magic", patched(0, {'8'}), true},
        {"header cut off", cut(20), true},
        {"negative count", patched(18, {0xFF, 0xFF}), false},
        {"count beyond the file", patched(18, {50, 0}), false},
        {"record cut off", cut(rec0 + 10), false},
        {"raw data cut off", cut(data0 + 10), false},
        {"run data cut off", cut(data1 + 5), false},
        {"raw data smaller than the cut", patched(rec0 + 6, {7}), false},  // width 7 over 24 bytes
        {"negative width", patched(rec0 + 6, {0xFE, 0xFF}), false},
        {"negative rectangle count", patched(rec0 + 14, {0xFF, 0xFF}), false},
        {"row table outside the data", patched(data1, {0xF0, 0, 0, 0}), false},
        {"runs wider than the cut", patched(rec1 + 6, {5}), false},
        {"negative data size", patched(rec0 + 20, {0xFF, 0xFF, 0xFF, 0xFF}), false},
    };
    for (const Case& c : cases) {
        xSprite8 t;
        ASSERT_EQ(t.Load(Save("one.spr", none.Build()).c_str()), 1);
        Sprite8FileWriter keep;
        keep.AddRawCut(px.data(), 6, 4);
        ASSERT_EQ(t.Load(Save("keep.spr", keep.Build()).c_str()), 1);
        EXPECT_EQ(t.Load(Save("bad.spr", c.bytes).c_str()), 0) << c.name;
        if (c.leavesOld) {
            ASSERT_EQ(t.m_Header.cutCount, 1) << c.name;
            EXPECT_NE(t.m_Cuts, nullptr) << c.name;
        } else {
            EXPECT_EQ(t.m_Cuts, nullptr) << c.name;
            EXPECT_EQ(t.m_Header.cutCount, 0) << c.name;
        }
    }
    EXPECT_EQ(s.Load((m_Folder / "missing.spr").c_str()), 0);
}

// The cuts of one file hold no more than the file's budget together, however large the file: raw cuts
// of one pixel whose data blocks each take half the budget, written as holes of a sparse file.
TEST_F(Sprite8File, ItsCutsTogetherStayWithinTheFilesBudget)
{
    const int32_t half = static_cast<int32_t>(kSpriteFileBudget / 2);
    struct Case {
        const char* what;
        std::vector<int32_t> sizes;
        int loads;
    } cases[] = {
        {"half the budget and a little", {half, 16}, 1},
        {"twice half the budget", {half, half}, 0},
    };
    for (const Case& c : cases) {
        Sprite8FileWriter none;
        std::vector<BYTE> header = none.Build();
        header[18] = static_cast<BYTE>(c.sizes.size());
        const std::string path = m_Folder / "large.spr";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(header.data(), 1, header.size(), f);
        for (int32_t size : c.sizes) {
            Sprite8CutRecord rec{};
            rec.width = rec.height = 1;
            rec.dataSize = size;
            std::fwrite(&rec, sizeof rec, 1, f);
            std::fseek(f, size - 1, SEEK_CUR);
            std::fputc(7, f);
        }
        std::fclose(f);
        xSprite8 s;
        EXPECT_EQ(s.Load(path.c_str()), c.loads) << c.what;
        EXPECT_EQ(s.m_Cuts != nullptr, c.loads == 1) << c.what;
    }
}

TEST(Sprite8, ReleasingAnEmptyObjectChangesNothing)
{
    xSprite8 s;
    s.Release();
    EXPECT_EQ(s.m_Cuts, nullptr);
    EXPECT_EQ(s.m_Header.cutCount, 0);
}

}  // namespace
