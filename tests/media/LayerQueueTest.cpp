// The layered draw queue: cut draws replayed by the row of each cut's foot, on a real page.
#include <gtest/gtest.h>

#include "media/LayerQueue.h"
#include "media/Page.h"
#include "media/Sprite.h"
#include "tests/media/support/PageTestKit.h"

using namespace pagetest;

namespace {

constexpr WORD kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F, kBack = 0x1084;

class LayerQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfxtest::UseTables(555);
        // Three solid 6 x 6 cuts; the pivot (the foot) at the bottom, the blue one's hotspot 5 down.
        m_Sprite = MakeSprite({{SolidCut(6, 6, kRed), true, false, 0, 0, 3, 5},
                               {SolidCut(6, 6, kGreen), true, false, 0, 0, 3, 5},
                               {SolidCut(6, 6, kBlue), true, false, 0, 5, 3, 5}});
        ASSERT_EQ(m_Page.Create(40, 40, 16), 1);
        m_Page.FillRect(0, 0, 39, 39, kBack);
        ASSERT_EQ(m_Queue.Create(&m_Page, 60, 0), 1);
    }
    const xCut* Cut(int i) const { return &m_Sprite->m_Cuts[i]; }
    std::unique_ptr<xSprite> m_Sprite;
    xPage m_Page;
    xLayerQueue m_Queue;
};

TEST_F(LayerQueue, LowerFeetAreDrawnLaterWhateverTheOrderAdded)
{
    // Red stands lower (its foot on row 25) than green (row 15): red covers green where they meet,
    // though green was added after it.
    m_Queue.AddSpriteCut(10, 20, m_Sprite.get(), 0, 0, 31, 0);
    m_Queue.AddSpriteCut(12, 10, m_Sprite.get(), 1, 0, 31, 0);
    m_Queue.AddSpriteCut(13, 17, m_Sprite.get(), 1, 0, 31, 0);
    m_Queue.Draw(1);
    EXPECT_EQ(PageAt(m_Page, 13, 21), kRed);   // red over the second green
    EXPECT_EQ(PageAt(m_Page, 13, 12), kGreen);
    EXPECT_EQ(PageAt(m_Page, 17, 19), kGreen);  // only the second green reaches there
    EXPECT_EQ(PageAt(m_Page, 10, 19), kBack);

    // On one row, the order added.
    m_Queue.AddCut(0, 0, Cut(1), 0, 31, 0);
    m_Queue.AddCut(2, 0, Cut(0), 0, 31, 0);
    m_Queue.Draw(1);
    EXPECT_EQ(PageAt(m_Page, 3, 3), kRed);
}

TEST_F(LayerQueue, TheHotspotMovesTheKeyOfAddCutButNotOfAddCutOffset)
{
    // Blue's foot is row y + 5, and with the hotspot y + 10; green's stays at y + 5.
    m_Queue.AddCut(20, 10, Cut(2), BLIT_HOTSPOT, 31, 0);  // drawn at (20, 15), foot on row 20
    m_Queue.AddCut(20, 13, Cut(1), 0, 31, 0);             // foot on row 18
    m_Queue.Draw(1);
    EXPECT_EQ(PageAt(m_Page, 21, 16), kBlue);  // blue is drawn last and covers green
    EXPECT_EQ(PageAt(m_Page, 21, 14), kGreen);

    m_Page.FillRect(0, 0, 39, 39, kBack);
    m_Queue.AddCutOffset(0, 20, 0, -10, Cut(2), BLIT_HOTSPOT, 31, 0);  // key 15, drawn at (0, 15)
    m_Queue.AddCutOffset(0, 12, 0, 0, Cut(1), 0, 31, 0);              // key 17, drawn at (0, 12)
    m_Queue.Draw(1);
    EXPECT_EQ(PageAt(m_Page, 2, 16), kGreen);
    EXPECT_EQ(PageAt(m_Page, 2, 19), kBlue);
}

TEST_F(LayerQueue, KeysOutsideTheBucketsAreDroppedAndDrawingCanKeepTheQueue)
{
    xLayerQueue q;
    ASSERT_EQ(q.Create(&m_Page, 600, 0), 1);
    q.AddCut(0, -6, Cut(0), 0, 31, 0);   // key -1
    q.AddCut(0, 595, Cut(0), 0, 31, 0);  // key 600
    q.AddAt(600, 0, 0, Cut(0), 0, 31, 0);
    q.AddSpriteCut(0, 0, m_Sprite.get(), 3, 0, 31, 0);
    q.AddCut(0, 0, nullptr, 0, 31, 0);
    q.Draw(1);
    EXPECT_EQ(PageAt(m_Page, 0, 0), kBack);

    // A half blend shows how often a node is drawn.
    q.AddAt(0, 30, 30, Cut(0), BLIT_HALF, 31, 0);
    q.Draw(0);
    const WORD once = PageAt(m_Page, 31, 31);
    q.Draw(0);
    const WORD twice = PageAt(m_Page, 31, 31);
    EXPECT_EQ(once, gfxtest::RefHalf(kRed, kBack));
    EXPECT_EQ(twice, gfxtest::RefHalf(kRed, once));
    q.Draw(1);
    const WORD thrice = PageAt(m_Page, 31, 31);
    q.Draw(0);
    EXPECT_EQ(PageAt(m_Page, 31, 31), thrice) << "cleared by the draw before";

    xLayerQueue none;
    EXPECT_EQ(none.Create(&m_Page, 0, 0), 0);
    EXPECT_EQ(none.Create(&m_Page, -5, 0), 0);
    none.AddAt(0, 0, 0, Cut(0), 0, 31, 0);
    none.Draw(1);
    // An offset moves every key.
    xLayerQueue shifted;
    ASSERT_EQ(shifted.Create(&m_Page, 10, -30), 1);
    shifted.AddCut(5, 30, Cut(1), 0, 31, 0);  // key 30 + 5 - 30 = 5
    shifted.Draw(1);
    EXPECT_EQ(PageAt(m_Page, 6, 31), kGreen);
}

}  // namespace
