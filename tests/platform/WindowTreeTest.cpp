#include "tests/platform/WindowTestSupport.h"

using WindowTree = PlatformTest;

TEST_F(WindowTree, ARegionClipsPaintingAndHitTests)
{
    RecordingWnd top;
    top.fill = RGB(0, 0, 255);
    ASSERT_TRUE(top.CreateTop(100, 100, 200, 100));
    // Only the left half of the window exists.
    ::SetWindowRgn(top.m_hWnd, ::CreateRectRgn(0, 0, 100, 100), TRUE);
    platform::RunUntilIdle();
    EXPECT_EQ(ScreenPixel(150, 150), RGB(0, 0, 255));
    EXPECT_NE(ScreenPixel(250, 150), RGB(0, 0, 255));

    top.messages.clear();
    platform::input::Click(250, 150);  // outside the shape: nobody gets it
    platform::RunUntilIdle();
    EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 0u);
    platform::input::Click(150, 150);
    platform::RunUntilIdle();
    EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 1u);

    // A child's region clips what it paints on its parent's surface.
    RecordingWnd child;
    child.fill = RGB(255, 0, 0);
    ASSERT_TRUE(child.CreateChild(&top, 0, 0, 100, 100, 5));
    ::SetWindowRgn(child.m_hWnd, ::CreateRectRgn(0, 0, 50, 100), TRUE);
    platform::RunUntilIdle();
    EXPECT_EQ(ScreenPixel(120, 150), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(170, 150), RGB(0, 0, 255));
}

TEST_F(WindowTree, CaptureComesFirstAndDisabledChildrenGiveTheirParent)
{
    RecordingWnd top, child;
    ASSERT_TRUE(top.CreateTop(0, 0, 300, 300));
    ASSERT_TRUE(child.CreateChild(&top, 50, 50, 100, 100, 1));
    platform::input::Click(60, 60);
    platform::RunUntilIdle();
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 0u);

    child.EnableWindow(FALSE);
    platform::input::Click(60, 60);
    platform::RunUntilIdle();
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 1u);

    child.EnableWindow(TRUE);
    child.SetCapture();
    CPoint got;
    child.onMessage = [&](UINT msg, WPARAM, LPARAM l) -> LRESULT {
        if (msg == WM_MOUSEMOVE) got = CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return -12345;
    };
    platform::input::MouseMove(10, 20);  // outside the child, still its message
    platform::RunUntilIdle();
    EXPECT_EQ(got, CPoint(-40, -30));
    ::ReleaseCapture();
    EXPECT_GE(child.Count(WM_CAPTURECHANGED), 1u);
}

TEST_F(WindowTree, InvalidatingAParentRepaintsItThenTheChildrenOverIt)
{
    RecordingWnd top, child;
    top.fill = RGB(0, 255, 0);
    child.fill = RGB(255, 255, 0);
    ASSERT_TRUE(top.CreateTop(0, 0, 200, 200));
    ASSERT_TRUE(child.CreateChild(&top, 20, 20, 40, 40, 1));
    platform::RunUntilIdle();
    int topPaints = top.paints, childPaints = child.paints;
    top.Invalidate();
    platform::RunUntilIdle();
    EXPECT_EQ(top.paints, topPaints + 1);
    EXPECT_EQ(child.paints, childPaints + 1);
    EXPECT_EQ(ScreenPixel(30, 30), RGB(255, 255, 0));
    EXPECT_EQ(ScreenPixel(100, 100), RGB(0, 255, 0));
    // A child invalidated alone repaints only itself.
    child.Invalidate();
    platform::RunUntilIdle();
    EXPECT_EQ(top.paints, topPaints + 1);
    EXPECT_EQ(child.paints, childPaints + 2);
    // Hiding the child shows the parent beneath.
    child.ShowWindow(SW_HIDE);
    platform::RunUntilIdle();
    EXPECT_EQ(ScreenPixel(30, 30), RGB(0, 255, 0));
}

TEST_F(WindowTree, GeometryFocusAndDestructionOrder)
{
    RecordingWnd top, a, b;
    ASSERT_TRUE(top.CreateTop(100, 50, 300, 200, WS_POPUP | WS_VISIBLE | WS_BORDER));
    ASSERT_TRUE(a.CreateChild(&top, 10, 10, 50, 20, 11));
    ASSERT_TRUE(b.CreateChild(&top, 10, 40, 50, 20, 12));
    CRect cr;
    top.GetClientRect(&cr);
    EXPECT_EQ(cr, CRect(0, 0, 298, 198));
    CPoint p(0, 0);
    a.ClientToScreen(&p);
    EXPECT_EQ(p, CPoint(111, 61));
    EXPECT_EQ(top.GetDlgItem(12)->m_hWnd, b.m_hWnd);
    EXPECT_EQ(::GetWindow(top.m_hWnd, GW_CHILD), a.m_hWnd);  // the first made is on top
    a.SetFocus();
    b.SetFocus();
    EXPECT_EQ(a.Count(WM_KILLFOCUS), 1u);
    EXPECT_EQ(::GetFocus(), b.m_hWnd);

    std::vector<std::string> order;
    a.onMessage = [&](UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_DESTROY) order.push_back("a destroy");
        return -12345;
    };
    top.onMessage = [&](UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_DESTROY) order.push_back("top destroy");
        if (m == WM_NCDESTROY) order.push_back("top ncdestroy");
        return -12345;
    };
    top.DestroyWindow();
    EXPECT_EQ(order, (std::vector<std::string>{"top destroy", "a destroy", "top ncdestroy"}));
    EXPECT_EQ(a.m_hWnd, nullptr);
    EXPECT_EQ(::GetFocus(), nullptr);
}

TEST_F(WindowTree, DoubleClicksOnlyForClassesThatAskForThem)
{
    RecordingWnd plain;
    ASSERT_TRUE(plain.CreateTop(0, 0, 100, 100));  // our default class asks for double clicks
    platform::input::Click(10, 10);
    platform::input::Click(10, 10);
    platform::RunUntilIdle();
    EXPECT_EQ(plain.Count(WM_LBUTTONDBLCLK), 1u);

    LPCSTR cls = AfxRegisterWndClass(0);
    RecordingWnd noDbl;
    ASSERT_TRUE(noDbl.CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr));
    platform::input::Click(210, 10);
    platform::input::Click(210, 10);
    platform::RunUntilIdle();
    EXPECT_EQ(noDbl.Count(WM_LBUTTONDBLCLK), 0u);
    EXPECT_EQ(noDbl.Count(WM_LBUTTONDOWN), 2u);
}

// The screen is composed front to back: each pixel comes from the window on top there, and where no
// window shows, the desktop shows, also under a region that reaches past its window's rectangle
// (nothing of a window exists outside its rectangle).
TEST_F(WindowTree, EveryScreenPixelComesFromTheTopWindowThereOrTheDesktop)
{
    const COLORREF desktop = ScreenPixel(5, 5);
    RecordingWnd back, front, shaped;
    back.fill = RGB(255, 0, 0);
    front.fill = RGB(0, 255, 0);
    shaped.fill = RGB(0, 0, 255);
    ASSERT_TRUE(back.CreateTop(0, 0, 200, 200));
    ASSERT_TRUE(front.CreateTop(50, 50, 100, 100));
    platform::RunUntilIdle();
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(100, 100), RGB(0, 255, 0));
    EXPECT_EQ(ScreenPixel(250, 20), desktop);

    back.ShowWindow(SW_HIDE);
    ASSERT_TRUE(shaped.CreateTop(300, 300, 50, 50));
    ::SetWindowRgn(shaped.m_hWnd, ::CreateRectRgn(-300, -300, 50, 50), TRUE);
    platform::RunUntilIdle();
    EXPECT_EQ(ScreenPixel(20, 20), desktop) << "the hidden window is gone, the region beyond its window shows nothing";
    EXPECT_EQ(ScreenPixel(100, 100), RGB(0, 255, 0));
    EXPECT_EQ(ScreenPixel(320, 320), RGB(0, 0, 255));
}

// A box inside the screen that is dragged by a press on it, as the skinned boxes are: it follows the
// mouse by the drag's distance, and Escape puts it back where the drag began.
TEST_F(WindowTree, ADraggedBoxMovesInsideTheScreenAndEscapePutsItBack)
{
    struct Case {
        bool escape;
        POINT expected;
    };
    for (const Case& c : {Case{false, POINT{130, 140}}, Case{true, POINT{100, 100}}}) {
        RecordingWnd box;
        ASSERT_TRUE(box.CreateTop(100, 100, 200, 120));
        box.onMessage = [&](UINT msg, WPARAM, LPARAM l) -> LRESULT {
            if (msg != WM_LBUTTONDOWN) return -12345;
            box.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, l);
            return 0;
        };
        platform::input::MouseDown(150, 110);
        platform::input::MouseMove(165, 130);
        platform::input::MouseMove(180, 150);
        if (c.escape) platform::input::Key(VK_ESCAPE);
        platform::input::MouseUp(180, 150);
        platform::RunUntilIdle();
        CRect at;
        box.GetWindowRect(&at);
        EXPECT_EQ(at, CRect(c.expected.x, c.expected.y, c.expected.x + 200, c.expected.y + 120)) << c.escape;
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}
