// What a window shows of its page, and the parts of it a tick asks to be painted again: nothing
// while the page is unchanged, bands of the changed rows (with their changed columns) otherwise, and
// only what a paint that followed the request has put on the window counts as shown.
#include <gtest/gtest.h>

#include <vector>

#include "media/ShownPage.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ShownPageTest : public PlatformTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_Page.Create(64, 48, 16), 1);
        Fill(0x1234);
        ASSERT_TRUE(m_Top.CreateTop(0, 0, 100, 100));
        ASSERT_TRUE(m_Wnd.CreateChild(&m_Top, 0, 0, 64, 48, 7));
        platform::RunUntilIdle();
    }
    void Fill(WORD v)
    {
        for (int y = 0; y < m_Page.m_Height; ++y)
            for (int x = 0; x < m_Page.m_Width; ++x) Set(x, y, v);
    }
    void Set(int x, int y, WORD v) { m_Page.Pixels()[y * m_Page.m_PitchPixels + x] = v; }
    // The window's paint as a list's paint does it: the page copied, then told to the comparison.
    void PaintNow()
    {
        m_Wnd.UpdateWindow();
        m_Shown.Painted(m_Page);
    }
    RECT Update()
    {
        RECT r{};
        ::GetUpdateRect(m_Wnd.m_hWnd, &r, FALSE);
        return r;
    }

    xPage m_Page;
    CShownPage m_Shown;
    RecordingWnd m_Top, m_Wnd;
};

TEST_F(ShownPageTest, NothingIsKnownShownUntilAPaintItAskedForCoversThePage)
{
    ASSERT_EQ(m_Shown.Changed(m_Page).size(), 1u);
    EXPECT_TRUE(Same(m_Shown.Changed(m_Page)[0], RECT{0, 0, 64, 48}));
    // A paint that nobody asked this object for tells it nothing.
    m_Shown.Painted(m_Page);
    EXPECT_EQ(m_Shown.Changed(m_Page).size(), 1u);

    EXPECT_TRUE(m_Shown.InvalidateIfChanged(m_Wnd, m_Page));
    EXPECT_TRUE(Same(Update(), RECT{0, 0, 64, 48}));
    PaintNow();
    EXPECT_TRUE(m_Shown.Changed(m_Page).empty());
    EXPECT_FALSE(m_Shown.InvalidateIfChanged(m_Wnd, m_Page)) << "an unchanged page asks for no paint";
    EXPECT_TRUE(Same(Update(), RECT{}));

    // A page of another size is not compared with the old one.
    ASSERT_EQ(m_Page.Create(32, 48, 16), 1);
    ASSERT_EQ(m_Shown.Changed(m_Page).size(), 1u);
    EXPECT_TRUE(Same(m_Shown.Changed(m_Page)[0], RECT{0, 0, 32, 48}));
}

TEST_F(ShownPageTest, ChangedRowsMakeBandsOfTheirChangedColumns)
{
    m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
    PaintNow();
    struct Case {
        std::vector<POINT> pixels;
        std::vector<RECT> bands;
    } cases[] = {
        {{{5, 3}}, {{5, 3, 6, 4}}},
        {{{0, 0}, {63, 47}}, {{0, 0, 1, 1}, {63, 47, 64, 48}}},
        // Rows close to each other make one band, as wide as the changes in all of them.
        {{{10, 20}, {30, 24}, {2, 27}}, {{2, 20, 31, 28}}},
        {{{10, 5}, {40, 30}}, {{10, 5, 11, 6}, {40, 30, 41, 31}}},
    };
    for (const Case& c : cases) {
        Fill(0x1234);
        for (const POINT& p : c.pixels) Set(p.x, p.y, 0x7C00);
        const std::vector<RECT> bands = m_Shown.Changed(m_Page);
        ASSERT_EQ(bands.size(), c.bands.size());
        for (size_t i = 0; i < bands.size(); ++i) EXPECT_TRUE(Same(bands[i], c.bands[i])) << i;
    }
}

// A caller that knows where its page may have changed has it compared there alone.
TEST_F(ShownPageTest, ChangesAreLookedForWhereTheCallerSaysThePageMayHaveChanged)
{
    m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
    PaintNow();
    Set(10, 5, 0x7C00);
    Set(40, 5, 0x7C00);
    Set(20, 30, 0x7C00);
    xDrawnRows within;
    within.Clear(48);
    within.Add(8, 4, 12, 6);
    std::vector<RECT> bands = m_Shown.Changed(m_Page, &within);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_TRUE(Same(bands[0], RECT{10, 5, 11, 6}));
    // The whole page, where the caller does not know, or tells of a page of another height.
    within.all = true;
    EXPECT_EQ(m_Shown.Changed(m_Page, &within).size(), 2u);
    within.Clear(47);
    EXPECT_EQ(m_Shown.Changed(m_Page, &within).size(), 2u);
    within.Clear(48);
    EXPECT_TRUE(m_Shown.Changed(m_Page, &within).empty());
}

TEST_F(ShownPageTest, OnlyWhatThePaintShowedCountsAsShown)
{
    m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
    PaintNow();
    // A tick finds one change and asks for its band; before the paint the page changes elsewhere too.
    Set(3, 2, 0x001F);
    ASSERT_TRUE(m_Shown.InvalidateIfChanged(m_Wnd, m_Page));
    EXPECT_TRUE(Same(Update(), RECT{3, 2, 4, 3}));
    Set(50, 40, 0x03E0);
    PaintNow();
    // The band is shown; the later change lies outside what was painted and is still to be shown.
    const std::vector<RECT> left = m_Shown.Changed(m_Page);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(Same(left[0], RECT{50, 40, 51, 41}));
    // A paint of the window's own (an exposure, say) does not make it shown either.
    m_Wnd.Invalidate(FALSE);
    PaintNow();
    EXPECT_EQ(m_Shown.Changed(m_Page).size(), 1u);
    m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
    PaintNow();
    EXPECT_TRUE(m_Shown.Changed(m_Page).empty());
}

TEST_F(ShownPageTest, TicksWithoutPaintsKeepWhatTheyAskedForSmall)
{
    m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
    PaintNow();
    // A window that is not painted for a while: every tick asks again.
    for (int i = 0; i < 500; ++i) {
        Set(i % 64, (i * 7) % 48, static_cast<WORD>(i));
        m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
    }
    PaintNow();
    EXPECT_TRUE(m_Shown.Changed(m_Page).empty()) << "what the ticks asked for is painted and known shown";
}

// Pages of other depths are compared by their own pixels and rows: a change gives the columns whose
// bytes hold it (for 4 bits the pair of pixels that shares the byte), the last row is read within the
// page's pixel memory, and a paint of the band makes it shown.
TEST_F(ShownPageTest, PagesOfEveryDepthAreComparedByTheirOwnRows)
{
    struct Case {
        int bpp;
        POINT pixel;
        RECT band;
    } cases[] = {
        {4, {3, 4}, {2, 4, 4, 5}}, {4, {8, 4}, {8, 4, 9, 5}}, {8, {8, 4}, {8, 4, 9, 5}},
        {16, {0, 0}, {0, 0, 1, 1}}, {24, {7, 4}, {7, 4, 8, 5}}, {24, {8, 1}, {8, 1, 9, 2}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_Page.Create(9, 5, c.bpp), 1) << c.bpp;
        m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
        PaintNow();
        ASSERT_TRUE(m_Shown.Changed(m_Page).empty()) << c.bpp;
        BYTE* row = m_Page.Pixels8() + static_cast<size_t>(c.pixel.y) * m_Page.RowBytes();
        row[static_cast<size_t>(c.pixel.x) * c.bpp / 8] ^= c.bpp == 4 ? ((c.pixel.x & 1) ? 0x0F : 0xF0) : 0xFF;
        const std::vector<RECT> bands = m_Shown.Changed(m_Page);
        ASSERT_EQ(bands.size(), 1u) << c.bpp;
        EXPECT_TRUE(Same(bands[0], c.band)) << c.bpp << " bits: " << bands[0].left << ".." << bands[0].right;
        ASSERT_TRUE(m_Shown.InvalidateIfChanged(m_Wnd, m_Page));
        PaintNow();
        EXPECT_TRUE(m_Shown.Changed(m_Page).empty()) << c.bpp;
    }
}

}  // namespace
