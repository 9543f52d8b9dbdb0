// What the screen shows after a change, where a click lands among windows that paint over each other,
// and a minimised main window.
#include "platform/present/Presenter.h"
#include "platform/windows/WindowManager.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

using ScreenChanges = PlatformTest;

RECT ScreenRect() { return RECT{0, 0, platform::ScreenWidth(), platform::ScreenHeight()}; }

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// What changed since the last look, as rectangles of the screen (empty when nothing did).
std::vector<RECT> Damage()
{
    platform::Region d;
    platform::win::TakeScreenDamage(ScreenRect(), d);
    return d.Rects();
}

// Children that overlap: the one above in the z-order shows in the overlap whichever of them paints
// again (the screen stays as if painted whole), and takes the clicks there; raised, the other one does.
TEST_F(ScreenChanges, AClickGoesToTheOverlappingChildWhosePictureShowsThere)
{
    RecordingWnd top, upper, lower;
    ASSERT_TRUE(top.CreateTop(0, 0, 300, 300));
    upper.fill = RGB(200, 0, 0);
    lower.fill = RGB(0, 0, 200);
    // The child made first stands first in the z-order; the other one overlaps it from beneath.
    ASSERT_TRUE(upper.CreateChild(&top, 100, 100, 40, 40, 1));
    ASSERT_TRUE(lower.CreateChild(&top, 60, 60, 100, 100, 2));
    platform::RunUntilIdle();
    struct Case {
        RecordingWnd* repaints;  // the child that paints again before the click (null: none)
        RecordingWnd* raised;    // the child brought to the top of the z-order before (null: none)
        COLORREF shown;
        RecordingWnd* clicked;
    };
    for (const Case& c : {Case{nullptr, nullptr, RGB(200, 0, 0), &upper}, Case{&lower, nullptr, RGB(200, 0, 0), &upper},
                          Case{&upper, nullptr, RGB(200, 0, 0), &upper}, Case{nullptr, &lower, RGB(0, 0, 200), &lower},
                          Case{&upper, nullptr, RGB(0, 0, 200), &lower}}) {
        if (c.raised) ::SetWindowPos(c.raised->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (c.repaints) c.repaints->Invalidate(FALSE);
        platform::RunUntilIdle();
        EXPECT_EQ(ScreenPixel(120, 120), c.shown);
        const size_t upperBefore = upper.Count(WM_LBUTTONDOWN), lowerBefore = lower.Count(WM_LBUTTONDOWN);
        platform::AdvanceClockRaw(1000);  // no double click
        platform::input::Click(120, 120);
        platform::RunUntilIdle();
        EXPECT_EQ(upper.Count(WM_LBUTTONDOWN) - upperBefore, c.clicked == &upper ? 1u : 0u);
        EXPECT_EQ(lower.Count(WM_LBUTTONDOWN) - lowerBefore, c.clicked == &lower ? 1u : 0u);
    }
    // Outside the overlap each child takes its own clicks.
    platform::input::Click(70, 70);
    platform::RunUntilIdle();
    EXPECT_EQ(lower.Count(WM_LBUTTONDOWN), 3u);
}

TEST_F(ScreenChanges, OnlyWhatWasDrawnIsToBeShownAgain)
{
    RecordingWnd top, child;
    ASSERT_TRUE(top.CreateTop(100, 50, 300, 200));
    ASSERT_TRUE(child.CreateChild(&top, 10, 20, 30, 40, 1));
    platform::RunUntilIdle();
    Damage();
    EXPECT_TRUE(Damage().empty());

    // A repaint of the child: its rectangle on the screen, nothing else.
    child.Invalidate(FALSE);
    platform::RunUntilIdle();
    const std::vector<RECT> repainted = Damage();
    ASSERT_EQ(repainted.size(), 1u);
    EXPECT_TRUE(Same(repainted[0], RECT{110, 70, 140, 110}));

    // A paint of two parts far apart: the two parts, not what lies between them.
    const RECT upperLeft{0, 0, 4, 4}, lowerRight{200, 100, 210, 110};
    top.InvalidateRect(&upperLeft, FALSE);
    top.InvalidateRect(&lowerRight, FALSE);
    platform::RunUntilIdle();
    const std::vector<RECT> parts = Damage();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(Same(parts[0], RECT{100, 50, 104, 54}));
    EXPECT_TRUE(Same(parts[1], RECT{300, 150, 310, 160}));

    // What a DC drew is told by its bounds, which start again when asked to, without taking anything
    // from what the screen is to show.
    {
        CClientDC dc(&top);
        RECT bounds;
        EXPECT_EQ(::GetBoundsRect(dc.GetSafeHdc(), &bounds, 0), DCB_RESET);
        dc.FillSolidRect(CRect(20, 30, 25, 32), RGB(1, 2, 3));
        dc.FillSolidRect(CRect(40, 10, 41, 11), RGB(1, 2, 3));
        EXPECT_EQ(::GetBoundsRect(dc.GetSafeHdc(), &bounds, DCB_RESET), DCB_SET);
        EXPECT_TRUE(Same(bounds, RECT{20, 10, 41, 32}));
        EXPECT_EQ(::GetBoundsRect(dc.GetSafeHdc(), &bounds, 0), DCB_RESET);
    }
    const std::vector<RECT> bounded = Damage();
    ASSERT_FALSE(bounded.empty());
    EXPECT_TRUE(Same(platform::Region::FromRects(bounded).Bounds(), RECT{120, 60, 141, 82}));

    // A DC that only measures draws nothing; a drawing outside the window's area shows nowhere.
    {
        CClientDC dc(&top);
        dc.GetTextExtent(CString("measure"));
    }
    EXPECT_TRUE(Damage().empty());
    {
        CClientDC dc(&top);
        dc.FillSolidRect(CRect(290, 5, 400, 15), RGB(1, 2, 3));
    }
    const std::vector<RECT> clipped = Damage();
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_TRUE(Same(clipped[0], RECT{390, 55, 400, 65}));

    // Moving a window may change anything.
    top.SetWindowPos(nullptr, 120, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const std::vector<RECT> moved = Damage();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(Same(moved[0], ScreenRect()));
}

TEST_F(ScreenChanges, ComposingAnAreaWritesThatAreaAsTheWholeScreenHasIt)
{
    RecordingWnd back, front;
    back.fill = RGB(250, 10, 10);
    front.fill = RGB(10, 250, 10);
    ASSERT_TRUE(back.CreateTop(0, 0, 200, 200));
    ASSERT_TRUE(front.CreateTop(100, 100, 200, 200));
    platform::RunUntilIdle();
    const GdiBitmap& whole = platform::ComposeScreen();
    GdiBitmap part;
    part.Alloc(whole.width, whole.height, 32);
    constexpr uint32_t kUntouched = 0x123456;
    platform::gdi::FillSurfaceRect(&part, ScreenRect(), kUntouched);
    platform::Region area(RECT{50, 50, 150, 150});
    area.Union(RECT{250, 0, 350, 20});
    platform::ComposeInto(part, area);
    for (int y = 0; y < whole.height; y += 5)
        for (int x = 0; x < whole.width; x += 5)
            ASSERT_EQ(part.GetXrgb(x, y), area.Contains(x, y) ? whole.GetXrgb(x, y) : kUntouched) << x << "," << y;
}

TEST_F(ScreenChanges, APaintThatChangesNoPixelLeavesNothingToShow)
{
    RecordingWnd top, child;
    top.fill = RGB(40, 40, 40);
    child.fill = RGB(200, 100, 0);
    ASSERT_TRUE(top.CreateTop(0, 0, 400, 300));
    ASSERT_TRUE(child.CreateChild(&top, 100, 100, 50, 20, 1));
    platform::RunUntilIdle();
    GdiBitmap shown;
    shown.Alloc(platform::ScreenWidth(), platform::ScreenHeight(), 32);
    std::vector<RECT> changed;
    platform::ComposeChanges(shown, platform::Region(ScreenRect()), changed);
    EXPECT_FALSE(changed.empty());
    for (int y = 0; y < shown.height; y += 7)
        for (int x = 0; x < shown.width; x += 7) ASSERT_EQ(shown.GetXrgb(x, y), platform::ComposeScreen().GetXrgb(x, y));

    // The child paints again as it was: the screen to show is the same.
    Damage();
    child.Invalidate(FALSE);
    platform::RunUntilIdle();
    platform::Region damage;
    ASSERT_TRUE(platform::win::TakeScreenDamage(ScreenRect(), damage));
    changed.clear();
    platform::ComposeChanges(shown, damage, changed);
    EXPECT_TRUE(changed.empty());

    // One pixel of it changes: that pixel is what there is to show.
    {
        CClientDC dc(&child);
        dc.FillSolidRect(CRect(0, 0, 50, 20), RGB(200, 100, 0));
        dc.SetPixel(7, 3, RGB(1, 2, 3));
    }
    ASSERT_TRUE(platform::win::TakeScreenDamage(ScreenRect(), damage));
    platform::ComposeChanges(shown, damage, changed);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(Same(changed[0], RECT{107, 103, 108, 104}));
    EXPECT_EQ(shown.GetXrgb(107, 103), 0x010203u);
}

// A display that records the system's side of minimising.
class TaskList : public platform::Presenter {
public:
    explicit TaskList(int* minimised) : m_Minimised(minimised) {}
    bool Present() override { return false; }
    void Minimize() override { ++*m_Minimised; }

private:
    int* m_Minimised;
};

TEST_F(ScreenChanges, AMinimisedMainWindowGoesWithItsWindowsAndComesBackWithThem)
{
    int minimised = 0;
    platform::SetActivePresenter(std::make_unique<TaskList>(&minimised));
    RecordingWnd main, box, other;
    main.fill = RGB(30, 60, 90);
    ASSERT_TRUE(main.CreateTop(0, 0, 800, 600));
    ASSERT_TRUE(box.CreateEx(0, nullptr, "box", WS_POPUP | WS_VISIBLE, 300, 250, 200, 100, main.m_hWnd, nullptr));
    ASSERT_TRUE(other.CreateEx(0, nullptr, "hidden", WS_POPUP, 0, 0, 50, 50, main.m_hWnd, nullptr));
    platform::RunUntilIdle();
    const COLORREF desktop = RGB(0x1C, 0x20, 0x28);

    main.ShowWindow(SW_MINIMIZE);
    platform::RunUntilIdle();
    EXPECT_TRUE(main.IsIconic());
    EXPECT_FALSE(main.IsWindowVisible());
    EXPECT_FALSE(box.IsWindowVisible()) << "an owned window goes with its owner";
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(ScreenPixel(10, 10), desktop);
    EXPECT_EQ(ScreenPixel(400, 300), desktop);
    // Minimising a minimised window asks the system nothing more.
    main.ShowWindow(SW_MINIMIZE);
    EXPECT_EQ(minimised, 1);

    platform::win::RestoreMinimized();
    platform::RunUntilIdle();
    EXPECT_FALSE(main.IsIconic());
    EXPECT_TRUE(main.IsWindowVisible());
    EXPECT_TRUE(box.IsWindowVisible());
    EXPECT_FALSE(other.IsWindowVisible()) << "a window hidden before stays hidden";
    EXPECT_EQ(ScreenPixel(10, 10), RGB(30, 60, 90));
    EXPECT_TRUE(GetActiveWindow() == main.m_hWnd || GetActiveWindow() == box.m_hWnd);
    platform::SetActivePresenter(platform::MakeHeadlessPresenter());
}

}  // namespace
