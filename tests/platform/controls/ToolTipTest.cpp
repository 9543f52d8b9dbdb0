// The tooltip: a window tool's tip shows after the initial delay with the mouse on it, and goes when
// the mouse leaves, a button is pressed, or the pop-up time has passed; it never takes the mouse.
#include "tests/platform/controls/ControlTestSupport.h"

using namespace controls_test;

namespace {

constexpr int kButton = 1037;
constexpr int kOther = 1038;

class ToolTipTest : public PlatformTest {
protected:
    TestDialog dlg;
    CToolTipCtrl tip;

    void SetUp() override
    {
        ASSERT_TRUE(dlg.Open({{"Button", "신고", kButton, 20, 20, 40, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON},
                              {"Button", "다른 것", kOther, 100, 20, 40, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON}}));
        dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(tip.Create(&dlg, 0));
        ASSERT_TRUE(tip.AddTool(CWnd::FromHandle(dlg.Item(kButton)), "대화내용 신고"));
        platform::input::MouseMove(5, 5);
        platform::RunUntilIdle();
    }
    POINT On(int id, int dx = 0)
    {
        RECT r;
        GetWindowRect(dlg.Item(id), &r);
        return POINT{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
    }
    void MoveTo(POINT p)
    {
        platform::input::MouseMove(p.x, p.y);
        platform::RunUntilIdle();
    }
    // Off every window: only the tooltip's own watch of the cursor sees it go.
    void MoveAway()
    {
        MoveTo(POINT{2, 2});
        platform::AdvanceClock(200);
    }
    bool Shown() const { return tip.IsWindowVisible() != FALSE; }
};

TEST_F(ToolTipTest, ShowsAfterTheInitialDelayAndGoesWhenTheMouseLeaves)
{
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), static_cast<int>(GetDoubleClickTime()));
    const POINT p = On(kButton);
    MoveTo(p);
    platform::AdvanceClock(GetDoubleClickTime() - 50);
    EXPECT_FALSE(Shown()) << "before the initial delay";
    // Moving on the same tool does not start the delay again.
    MoveTo(On(kButton, 3));
    platform::AdvanceClock(100);
    ASSERT_TRUE(Shown());
    CString text;
    tip.GetWindowText(text);
    EXPECT_EQ(text, "대화내용 신고");
    RECT r;
    tip.GetWindowRect(&r);
    EXPECT_GT(r.top, p.y) << "below the cursor";
    EXPECT_GT(r.right - r.left, 40);
    EXPECT_EQ(tip.GetExStyle() & WS_EX_TOPMOST, WS_EX_TOPMOST);
    // The pop-up lets the mouse through to what lies under it.
    POINT onTip{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_NE(SendMessage(tip, WM_NCHITTEST, 0, MAKELPARAM(static_cast<DWORD>(onTip.x), static_cast<DWORD>(onTip.y))), HTCLIENT);
    // Onto another control: gone, and it does not come back there.
    MoveTo(On(kOther));
    EXPECT_FALSE(Shown());
    platform::AdvanceClock(2000);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, APressOrThePopUpTimeEndsTheTipUntilTheMouseComesBack)
{
    struct Case {
        const char* what;
        bool press;
    } cases[] = {{"press", true}, {"pop-up time", false}};
    for (const Case& c : cases) {
        MoveTo(On(kButton));
        platform::AdvanceClock(GetDoubleClickTime() + 10);
        ASSERT_TRUE(Shown()) << c.what;
        if (c.press) {
            POINT p = On(kButton);
            platform::input::MouseDown(p.x, p.y);
            platform::RunUntilIdle();
            EXPECT_FALSE(Shown()) << c.what;
            platform::input::MouseUp(p.x, p.y);
            platform::RunUntilIdle();
        } else {
            platform::AdvanceClock(GetDoubleClickTime() * 10);
            EXPECT_FALSE(Shown()) << c.what;
        }
        // Resting on it longer brings nothing back...
        MoveTo(On(kButton, 2));
        platform::AdvanceClock(2 * GetDoubleClickTime());
        EXPECT_FALSE(Shown()) << c.what;
        // ...leaving and coming back does.
        MoveAway();
        MoveTo(On(kButton));
        platform::AdvanceClock(GetDoubleClickTime() + 10);
        EXPECT_TRUE(Shown()) << c.what;
        MoveAway();
        EXPECT_FALSE(Shown());
    }
}

TEST_F(ToolTipTest, AnInactiveTooltipShowsNothing)
{
    tip.Activate(FALSE);
    MoveTo(On(kButton));
    platform::AdvanceClock(3 * GetDoubleClickTime());
    EXPECT_FALSE(Shown());
    tip.Activate(TRUE);
    MoveAway();
    MoveTo(On(kButton));
    platform::AdvanceClock(GetDoubleClickTime() + 10);
    EXPECT_TRUE(Shown());
    // A tool's window that goes takes its tip with it.
    ::DestroyWindow(dlg.Item(kButton));
    platform::AdvanceClock(200);
    EXPECT_FALSE(Shown());
}

}  // namespace
