// What a window shows of its page, and the parts of it a tick asks to be painted again: nothing
// while the page is unchanged, bands of the changed rows (with their changed columns) otherwise;
// every paint of the window shows the page where it drew, and what the window shows is forgotten
// whenever something else may have changed it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "media/ShownPage.h"
#include "platform/present/RepaintCheck.h"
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
        ASSERT_TRUE(m_Sibling.CreateChild(&m_Top, 70, 0, 20, 20, 8));
        platform::RunUntilIdle();
        // From here on, the window's paint as a list's paint does it: the page copied, then told to the comparison.
        m_Wnd.onMessage = [this](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg != WM_PAINT) return -12345;
            CPaintDC dc(&m_Wnd);
            m_Page.PresentAt(dc.GetSafeHdc(), 0, 0, 1);
            if (m_Tell) m_Shown.Painted(m_Wnd, m_Page);
            return 0;
        };
    }
    void Fill(WORD v)
    {
        for (int y = 0; y < m_Page.m_Height; ++y)
            for (int x = 0; x < m_Page.m_Width; ++x) Set(x, y, v);
    }
    void Set(int x, int y, WORD v) { m_Page.Pixels()[y * m_Page.m_PitchPixels + x] = v; }
    void PaintNow() { m_Wnd.UpdateWindow(); }
    RECT Update()
    {
        RECT r{};
        ::GetUpdateRect(m_Wnd.m_hWnd, &r, FALSE);
        return r;
    }
    // The window's pixels on the composed screen, now and once it is painted whole.
    bool ShowsWhatAWholePaintShows()
    {
        auto shown = [this] {
            RECT r{};
            m_Wnd.GetWindowRect(&r);
            const GdiBitmap& screen = platform::ComposeScreen();
            std::vector<uint32_t> px;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) px.push_back(screen.GetXrgb(x, y));
            return px;
        };
        const std::vector<uint32_t> now = shown();
        m_Wnd.Invalidate(FALSE);
        PaintNow();
        return now == shown();
    }
    // A tick's comparison, and the bounds of what it asked to be painted.
    RECT Tick()
    {
        m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
        return Update();
    }

    xPage m_Page;
    CShownPage m_Shown;
    RecordingWnd m_Top, m_Wnd, m_Sibling;
    bool m_Tell = true;
};

TEST_F(ShownPageTest, NothingIsKnownShownUntilAPaintCoversThePage)
{
    ASSERT_EQ(m_Shown.Changed(m_Page).size(), 1u);
    EXPECT_TRUE(Same(m_Shown.Changed(m_Page)[0], RECT{0, 0, 64, 48}));
    // A paint of a part of the window tells nothing of the rest.
    const RECT part{0, 0, 10, 10};
    m_Wnd.InvalidateRect(&part, FALSE);
    PaintNow();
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

TEST_F(ShownPageTest, EveryPaintShowsThePageWhereItDrew)
{
    m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
    PaintNow();
    // A tick finds one change and asks for its band; before the paint the page changes elsewhere too.
    Set(3, 2, 0x001F);
    EXPECT_TRUE(Same(Tick(), RECT{3, 2, 4, 3}));
    Set(50, 40, 0x03E0);
    PaintNow();
    // The band is shown; the later change lies outside what was painted and is still to be shown.
    const std::vector<RECT> left = m_Shown.Changed(m_Page);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(Same(left[0], RECT{50, 40, 51, 41}));
    // A paint nobody asked this object for (an exposure, a screen shown again) shows the page too.
    m_Wnd.Invalidate(FALSE);
    PaintNow();
    EXPECT_TRUE(m_Shown.Changed(m_Page).empty());
    // So what is shown is what that paint drew, when the page later comes back to what it was.
    Set(3, 2, 0x1234);
    m_Wnd.Invalidate(FALSE);
    PaintNow();
    Set(3, 2, 0x001F);
    EXPECT_TRUE(Same(Tick(), RECT{3, 2, 4, 3}));
}

// Whatever else may change what the window shows makes it unknown, so that a page that comes back to
// what the window showed before is painted all the same: the window then shows what painting it whole
// shows. Drawing that goes nowhere near the window, and a move of its whole screen, cost no paint.
TEST_F(ShownPageTest, WhatTheWindowShowsIsForgottenWhenSomethingElseMayHaveChangedIt)
{
    auto drawOn = [](CWnd& w, RECT r) {
        HDC dc = ::GetDC(w.m_hWnd);
        HBRUSH b = ::CreateSolidBrush(RGB(200, 0, 0));
        ::FillRect(dc, &r, b);
        ::DeleteObject(b);
        ::ReleaseDC(w.m_hWnd, dc);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool costsAPaint;
    } cases[] = {
        {"hidden and shown", [&] { m_Wnd.ShowWindow(SW_HIDE); m_Wnd.ShowWindow(SW_SHOW); }, true},
        {"its screen hidden and shown", [&] { m_Top.ShowWindow(SW_HIDE); m_Top.ShowWindow(SW_SHOW); }, true},
        {"moved without a repaint", [&] { m_Wnd.MoveWindow(2, 0, 64, 48, FALSE); }, true},
        {"resized", [&] { m_Wnd.MoveWindow(0, 0, 66, 50, TRUE); }, true},
        {"its screen resized", [&] { m_Top.MoveWindow(0, 0, 120, 100, TRUE); }, true},
        {"reshaped", [&] { m_Wnd.SetWindowRgn(::CreateRectRgn(0, 0, 30, 30), TRUE); }, true},
        {"painted without telling", [&] {
             m_Tell = false;
             m_Wnd.Invalidate(FALSE);
             PaintNow();
             m_Tell = true;
         }, true},
        {"drawn on outside a paint", [&] { drawOn(m_Wnd, RECT{1, 1, 3, 3}); }, true},
        {"drawn over by its parent", [&] { drawOn(m_Top, RECT{10, 10, 12, 12}); }, true},
        {"its screen moved", [&] { m_Top.MoveWindow(5, 5, 100, 100, TRUE); }, false},
        {"its parent drawn on elsewhere", [&] { drawOn(m_Top, RECT{66, 50, 90, 60}); }, false},
        {"a sibling drawn on", [&] { drawOn(m_Sibling, RECT{0, 0, 20, 20}); }, false},
    };
    for (const Case& c : cases) {
        m_Wnd.SetWindowRgn(nullptr, FALSE);
        m_Wnd.MoveWindow(0, 0, 64, 48, TRUE);
        m_Top.MoveWindow(0, 0, 100, 100, TRUE);
        platform::RunUntilIdle();
        Tick();
        PaintNow();
        ASSERT_TRUE(Same(Tick(), RECT{})) << c.what;
        // The page changes, whatever it is happens, and the page comes back to what was shown.
        Fill(0x0300);
        c.change();
        platform::RunUntilIdle();
        Fill(0x1234);
        const RECT asked = Tick();
        PaintNow();
        EXPECT_TRUE(ShowsWhatAWholePaintShows()) << c.what;
        EXPECT_TRUE(c.costsAPaint || Same(asked, RECT{})) << c.what << ": a paint for nothing";
        EXPECT_TRUE(Same(Tick(), RECT{})) << c.what << ": known again";
    }
}

// A window painted at once (as a panel repaints itself when its user changes) while the paint of its
// screen, just shown, is still to come: that paint covers it, so it is painted again after it, and
// what it then shows is what the record knows.
TEST_F(ShownPageTest, APaintAheadOfItsParentsPaintIsPaintedAgainAfterIt)
{
    m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
    PaintNow();
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the screen shown again" : "a part of the screen invalidated");
        Set(5, 5, whole ? 0x7C00 : 0x001F);
        if (whole) {
            m_Top.ShowWindow(SW_HIDE);
            m_Top.ShowWindow(SW_SHOW);
        } else {
            const RECT part{0, 0, 30, 20};
            m_Top.InvalidateRect(&part, FALSE);
        }
        m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
        PaintNow();
        platform::RunUntilIdle();
        EXPECT_TRUE(Same(Tick(), RECT{})) << "the page is known shown";
        EXPECT_TRUE(ShowsWhatAWholePaintShows());
    }
}

TEST_F(ShownPageTest, TicksWithoutPaintsAreShownByThePaintThatComes)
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

// A page drawn ahead of its paint from a state that then changes with nothing to tell (no message
// moved the count of changes) is what the window's next paint would copy: the check of the screen
// against its whole repaint forgets it, draws the state anew, and finds what the window missed.
TEST_F(ShownPageTest, TheCheckOfTheWholeRepaintForgetsAPageDrawnAheadOfItsPaint)
{
    CFreshPage fresh;
    WORD state = 0x1234;
    m_Wnd.onMessage = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_PAINT) return -12345;
        CPaintDC dc(&m_Wnd);
        if (!fresh.TakeFresh()) Fill(state);
        m_Page.PresentAt(dc.GetSafeHdc(), 0, 0, 1);
        m_Shown.Painted(m_Wnd, m_Page);
        return 0;
    };
    // Two ticks as a list's: each draws its page and asks for a paint where it changed.
    for (int tick = 0; tick < 2; ++tick) {
        Fill(state);
        fresh.Drawn();
        m_Shown.InvalidateIfChanged(m_Wnd, m_Page);
        PaintNow();
    }
    EXPECT_EQ(platform::CheckScreenAgainstWholeRepaint().differing, 0);
    Fill(state);
    fresh.Drawn();
    EXPECT_FALSE(m_Shown.InvalidateIfChanged(m_Wnd, m_Page));
    state = 0x7C00;
    EXPECT_EQ(platform::CheckScreenAgainstWholeRepaint().differing, 64 * 48);
    EXPECT_EQ(ScreenPixel(10, 10), RGB(255, 0, 0)) << "painted whole, the window shows its state";
}

}  // namespace
