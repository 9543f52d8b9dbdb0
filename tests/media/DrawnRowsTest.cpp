// A page that notes where drawing went: every draw marks at least the pixels it changed, a draw of
// known extent no more than its box (and a pixel around it), and a draw of unknown extent the page.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "media/Page.h"
#include "tests/media/support/PageTestKit.h"

using namespace pagetest;

namespace {

constexpr int kW = 64, kH = 48;

// Supplies the 555 pixel tables and three cuts: 0 raw and 1 run-length, both 12 x 9 with hotspot
// (2, 3), and 2 a solid 10 x 6. The fixed seed repeats the same cuts on each run.
class DrawnRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfxtest::UseTables(555);
        std::mt19937 rng(3);
        m_Sprite = MakeSprite({{RandomCut(rng, 12, 9), false, true, 2, 3},
                               {RandomCut(rng, 12, 9), true, true, 2, 3},
                               {SolidCut(10, 6, 0x03E0), true}});
    }
    std::unique_ptr<xSprite> m_Sprite;
};

TEST_F(DrawnRows, EveryDrawMarksWhatItChanged)
{
    struct Case {
        std::string what;
        std::function<void(xPage&)> draw;
        RECT box;  // what the draw may change; empty: anything (the whole page, or all the clip, is marked)
    };
    // Boxes exclude their right and bottom edges. A 12 x 9 cut at (5, 7) gives {5, 7, 17, 16}; the
    // hotspot is added, so (20, 20) starts at (22, 23); at (-6, -4) only 6 columns and 5 rows
    // remain on the page.
    const Case cases[] = {
        {"raw cut", [&](xPage& p) { p.DrawSpriteCut(5, 7, m_Sprite.get(), 0, 0, 31, 0); }, {5, 7, 17, 16}},
        {"run-length cut", [&](xPage& p) { p.DrawSpriteCut(5, 7, m_Sprite.get(), 1, 0, 31, 0); }, {5, 7, 17, 16}},
        {"at its hotspot", [&](xPage& p) { p.DrawSpriteCut(20, 20, m_Sprite.get(), 1, BLIT_HOTSPOT, 31, 0); }, {22, 23, 34, 32}},
        {"blended", [&](xPage& p) { p.DrawSpriteCut(30, 2, m_Sprite.get(), 1, BLIT_ALPHA, 12, 0); }, {30, 2, 42, 11}},
        {"by its alpha plane", [&](xPage& p) { p.DrawSpriteCut(30, 2, m_Sprite.get(), 0, BLIT_ALPHA_PLANE, 31, 0); }, {30, 2, 42, 11}},
        {"mirrored", [&](xPage& p) { p.DrawSpriteCut(40, 30, m_Sprite.get(), 1, BLIT_FLIP_LR, 31, 0); }, {40, 30, 52, 39}},
        {"upside down", [&](xPage& p) { p.DrawSpriteCut(40, 30, m_Sprite.get(), 0, BLIT_FLIP_UD, 31, 0); }, {40, 30, 52, 39}},
        {"soft ends", [&](xPage& p) { p.DrawSpriteCut(3, 30, m_Sprite.get(), 2, BLIT_SOFT_ENDS, 31, 0); }, {3, 30, 13, 36}},
        {"half off the page", [&](xPage& p) { p.DrawSpriteCut(-6, -4, m_Sprite.get(), 1, 0, 31, 0); }, {0, 0, 6, 5}},
        {"inside the clip",
         [&](xPage& p) {
             // The clip includes its last column, 11, so the box ends at 12; its bottom is the
             // cut's own, 7 + 9 = 16.
             p.SetClip(8, 8, 11, 40);
             p.DrawSpriteCut(5, 7, m_Sprite.get(), 1, BLIT_CLIP, 31, 0);
         },
         {8, 8, 12, 16}},
        {"stretched", [&](xPage& p) { p.DrawSpriteCutScaled(10, 10, m_Sprite.get(), 1, 30, 20, 0, 31, 0); }, {10, 10, 40, 30}},
        {"shrunk about its centre",
         [&](xPage& p) { p.DrawSpriteCutScaled(32, 24, m_Sprite.get(), 0, 50, 50, BLIT_PERCENT | BLIT_CENTRE, 31, 0); },
         {29, 22, 35, 27}},
        {"copied opaque", [&](xPage& p) { p.DrawSpriteCutOpaque(50, 1, m_Sprite.get(), 0, 0, 31, 0); }, {50, 1, 62, 10}},
        {"turned", [&](xPage& p) { p.DrawSpriteCutRotated(30, 20, m_Sprite.get(), 1, 12, 9, 30.0f, 0, 31, 0); }, {}},
        {"a filled rectangle", [&](xPage& p) { p.FillRect(2, 2, 5, 5, 0x7FFF); }, {}},
        {"a line", [&](xPage& p) { p.DrawLine(1, 40, 60, 3, 0x001F); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xPage page;
        MakePage(page, kW, kH);
        const Canvas before = Snap(page);
        xDrawnRows rows;
        rows.Clear(kH);
        page.TrackDrawn(&rows);
        c.draw(page);
        // The rows are declared after the page and so destroyed before it; detaching them keeps
        // the page from holding a dead pointer, and ends the noting before the second snapshot.
        page.TrackDrawn(nullptr);
        const Canvas after = Snap(page);
        int changed = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Only one direction is checked here: a changed pixel must be marked, while a
                // marked pixel may be unchanged, as the transparent ones of a cut are.
                if (after.At(x, y) == before.At(x, y)) continue;
                ++changed;
                ASSERT_TRUE(rows.all || (x >= rows.left[y] && x < rows.right[y])) << "unmarked change at " << x << "," << y;
            }
        EXPECT_GT(changed, 0) << "the draw changed nothing to check";
        // An empty box asks for the whole page, shown either by the all flag or by each row
        // spanning 0 to kW.
        if (c.box.right <= c.box.left) {
            bool everywhere = rows.all;
            if (!everywhere) {
                everywhere = true;
                for (int y = 0; y < kH; ++y) everywhere = everywhere && rows.left[y] <= 0 && rows.right[y] >= kW;
            }
            EXPECT_TRUE(everywhere);
            continue;
        }
        // Marking the whole page would satisfy the check on changed pixels, so a draw with a known
        // box is held to more than that.
        EXPECT_FALSE(rows.all);
        // No more than the box and a pixel around it.
        for (int y = 0; y < kH; ++y) {
            if (rows.left[y] >= rows.right[y]) continue;
            EXPECT_GE(y, c.box.top - 1);
            EXPECT_LT(y, c.box.bottom + 1);
            EXPECT_GE(rows.left[y], c.box.left - 1) << "row " << y;
            EXPECT_LE(rows.right[y], c.box.right + 1) << "row " << y;
        }
    }

    // Without the rows set, nothing is noted.
    xPage page;
    MakePage(page, kW, kH);
    xDrawnRows rows;
    rows.Clear(kH);
    page.TrackDrawn(&rows);
    // Tracking is taken off before the draw, so a mark found afterwards would mean the page had
    // kept the old pointer.
    page.TrackDrawn(nullptr);
    page.DrawSpriteCut(5, 7, m_Sprite.get(), 1, 0, 31, 0);
    EXPECT_FALSE(rows.Any());
}

TEST(DrawnRowsSum, RowsAddUpAndOtherSizesCountAsTheWholePage)
{
    xDrawnRows a, b;
    a.Clear(10);
    b.Clear(10);
    EXPECT_FALSE(a.Any());
    // The arguments are left, top, right and bottom, the last two excluded: this marks columns 2
    // to 4 of rows 1 and 2.
    a.Add(2, 1, 5, 3);
    b.Add(4, 2, 9, 4);
    b.Add(0, 8, 3, 20);  // rows past the page are left out
    // Each row keeps a single span, so row 2 joins 2..5 and 4..9 into 2..9, while row 3 comes from
    // b alone.
    a.Add(b);
    EXPECT_EQ(a.left[1], 2);
    EXPECT_EQ(a.right[1], 5);
    EXPECT_EQ(a.left[2], 2);
    EXPECT_EQ(a.right[2], 9);
    EXPECT_EQ(a.left[3], 4);
    EXPECT_EQ(a.left[9], 0);
    EXPECT_FALSE(a.all);
    xDrawnRows other;
    other.Clear(12);
    other.Add(0, 0, 1, 1);
    // Twelve rows cannot be matched to ten, so the sum gives up on single rows and marks the whole
    // page.
    a.Add(other);
    EXPECT_TRUE(a.all);
}

}  // namespace
