// The progress bar: its position always inside its range, and how full it is drawn.
#include "tests/platform/controls/ControlTestSupport.h"

using namespace controls_test;

namespace {

// Drives a real msctls_progress32 window in a one-control dialog and checks it in two ways: by the
// numbers it reports and by the pixels it leaves on the screen. Each test calls Open first with
// the style it needs, since bar stays null until then. Messages go straight to bar or through an
// MFC wrapper on the same window, and the pixel checks read the screen after RunUntilIdle has let
// the painting happen.
class ProgressBarTest : public PlatformTest {
protected:
    TestDialog dlg;
    HWND bar = nullptr;
    // Returns void because the ASSERT_ macros need it, so the handle is left in bar for the test
    // to use.
    void Open(DWORD style)
    {
        ASSERT_TRUE(dlg.Open({{"msctls_progress32", "", 1027, 10, 10, 100, 10, style}}));
        bar = dlg.Item(1027);
        ASSERT_TRUE(bar);
    }
    int Pos() const { return static_cast<int>(SendMessage(bar, PBM_GETPOS, 0, 0)); }
};

TEST_F(ProgressBarTest, ThePositionIsClampedToTheRange)
{
    Open(WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH);
    CProgressCtrl progress;
    ASSERT_TRUE(progress.SubclassDlgItem(1027, &dlg));
    CProgressCtrl* ctrl = &progress;
    ctrl->SetRange(0, 35);
    // The order matters, as the deltas start from where the previous step ended: 0 + 50 stops at
    // 35, then 35 - 40 stops at 0.
    struct Step {
        const char* what;
        UINT msg;
        WPARAM arg;
        int expected;
    } steps[] = {
        {"inside", PBM_SETPOS, 20, 20},
        {"above", PBM_SETPOS, 99, 35},
        {"below", PBM_SETPOS, static_cast<WPARAM>(-5), 0},
        {"delta up", PBM_DELTAPOS, 50, 35},
        {"delta down", PBM_DELTAPOS, static_cast<WPARAM>(-40), 0},
    };
    for (const Step& s : steps) {
        SendMessage(bar, s.msg, s.arg, 0);
        EXPECT_EQ(Pos(), s.expected) << s.what;
    }
    // Narrowing the range pulls the position in.
    ctrl->SetPos(30);
    ctrl->SetRange32(0, 10);
    EXPECT_EQ(Pos(), 10);
    int lo = -1, hi = -1;
    ctrl->GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    // FALSE asks for the upper limit; TRUE would give the lower one.
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 10);
    // Stepping past the end starts over from the beginning.
    ctrl->SetPos(8);
    ctrl->SetStep(4);
    // StepIt returns the position before the step. 8 + 4 = 12 is 2 past the end at 10, so the bar
    // lands on 2.
    EXPECT_EQ(ctrl->StepIt(), 8);
    EXPECT_EQ(Pos(), 2);
    // A range whose bounds are equal draws nothing filled and keeps its one position.
    ctrl->SetRange32(5, 5);
    EXPECT_EQ(Pos(), 5);
    platform::RunUntilIdle();
}

TEST_F(ProgressBarTest, ItIsFilledInProportionInsideItsBorder)
{
    Open(WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH);
    RECT wr, cr;
    GetWindowRect(bar, &wr);
    GetClientRect(bar, &cr);
    EXPECT_EQ(cr.right, (wr.right - wr.left) - 2);  // the border is outside the client area
    SendMessage(bar, PBM_SETRANGE32, 0, 100);
    SendMessage(bar, PBM_SETPOS, 50, 0);
    SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(0, 0, 220));
    SendMessage(bar, PBM_SETBKCOLOR, 0, RGB(10, 20, 30));
    platform::RunUntilIdle();
    // With the bar half full, the samples at a quarter and three quarters of the width fall
    // clearly on either side of the edge.
    POINT filled = ScreenAt(bar, cr.right / 4, cr.bottom / 2), empty = ScreenAt(bar, cr.right * 3 / 4, cr.bottom / 2);
    EXPECT_EQ(ScreenPixel(filled.x, filled.y), RGB(0, 0, 220));
    EXPECT_EQ(ScreenPixel(empty.x, empty.y), RGB(10, 20, 30));
    EXPECT_EQ(ScreenPixel(wr.left, wr.top), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(ProgressBarTest, WithoutABorderStyleItGetsASunkenEdge)
{
    Open(WS_CHILD | WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongPtr(bar, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    // No range has been set, so the default of 0 to 100 holds and 100 fills the bar.
    SendMessage(bar, PBM_SETPOS, 100, 0);
    platform::RunUntilIdle();
    RECT wr, cr;
    GetWindowRect(bar, &wr);
    GetClientRect(bar, &cr);
    EXPECT_EQ(ScreenPixel(wr.left, wr.top), GetSysColor(COLOR_BTNSHADOW));
    // The right and bottom of a RECT lie just outside the window, hence the - 1.
    EXPECT_EQ(ScreenPixel(wr.right - 1, wr.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    POINT mid = ScreenAt(bar, 2, cr.bottom / 2);
    EXPECT_EQ(ScreenPixel(mid.x, mid.y), GetSysColor(COLOR_HIGHLIGHT));  // full: blocks from the left
}

}  // namespace
