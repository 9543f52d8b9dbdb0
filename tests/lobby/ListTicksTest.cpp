// The lists' 50 ms tick: it draws the page only when something may have changed since it last drew
// (a message handled anywhere, a change of its own on the tick, a picture that moves by itself), and
// asks for a paint only where the page came out different.
#include <gtest/gtest.h>

#include "lobby/SpriteListWnd.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

class TickedList : public CSpriteListWnd {
public:
    TickedList() : CSpriteListWnd(4, 100, 101, 102) {}
    int draws = 0;
    int paints = 0;
    WORD colour = 0x1111;
    bool moves = false;

    void OnPaint() override
    {
        ++paints;
        CSpriteListWnd::OnPaint();
    }

protected:
    int ScrollRowCount() const override { return 0; }
    void Draw(CDC&) override
    {
        ++draws;
        for (int y = 0; y < m_Page.m_Height; ++y)
            for (int x = 0; x < m_Page.m_Width; ++x) m_Page.Pixels()[y * m_Page.m_PitchPixels + x] = colour;
    }
    bool PictureMoves() const override { return moves; }
};

class ListTicks : public PlatformTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Top.CreateTop(0, 0, 200, 200));
        ASSERT_TRUE(m_List.CreateList(&m_Top, RECT{10, 10, 90, 70}, 2000, 1, WS_CHILD | WS_VISIBLE));
        platform::AdvanceClock(120);
        m_List.draws = m_List.paints = 0;
    }
    // A message for the top window, handled as the loop hands it out.
    void Post(std::function<void()> inside = nullptr)
    {
        m_Top.onMessage = [inside](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_USER + 5 && inside) inside();
            return -12345;
        };
        ::PostMessage(m_Top.m_hWnd, WM_USER + 5, 0, 0);
    }

    RecordingWnd m_Top;
    TickedList m_List;
};

TEST_F(ListTicks, TicksWithNothingChangedDrawNothing)
{
    platform::AdvanceClock(1000);
    EXPECT_EQ(m_List.draws, 0);
    EXPECT_EQ(m_List.paints, 0);
    // A message handled anywhere may have changed what the list shows: the next tick draws, and an
    // unchanged page is not painted.
    Post();
    platform::AdvanceClock(60);
    EXPECT_EQ(m_List.draws, 1);
    EXPECT_EQ(m_List.paints, 0);
    platform::AdvanceClock(500);
    EXPECT_EQ(m_List.draws, 1);
}

TEST_F(ListTicks, AChangeMadeByAHandlerIsDrawnAndPainted)
{
    Post([this] { m_List.colour = 0x7C00; });
    platform::AdvanceClock(60);
    EXPECT_GE(m_List.draws, 1);
    EXPECT_EQ(m_List.paints, 1);
    EXPECT_EQ(m_List.m_Page.Pixels()[0], 0x7C00);
    // What the window shows is the new page.
    HDC dc = ::GetDC(m_List.m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 5, 5), RGB(255, 0, 0));
    ::ReleaseDC(m_List.m_hWnd, dc);
}

TEST_F(ListTicks, APictureThatMovesIsDrawnOnEveryTickAndAHiddenListNever)
{
    m_List.moves = true;
    platform::AdvanceClock(500);
    EXPECT_GE(m_List.draws, 9);
    EXPECT_EQ(m_List.paints, 0) << "the same picture, drawn again, is not painted";
    m_List.ShowWindow(SW_HIDE);
    m_List.draws = 0;
    Post();
    platform::AdvanceClock(500);
    EXPECT_EQ(m_List.draws, 0);
}

}  // namespace
