#include "controls/MacProgressCtrl.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using TurnBar = ControlsTest;

constexpr COLORREF kBlue = 0xDC0000, kRed = 0x0000C8;

TEST_F(TurnBar, ShadesComeFromTheBarColourWithoutClamping)
{
    struct Case {
        COLORREF colour;
        COLORREF light, lighter, lightest, dark, darker;
    } cases[] = {
        {kBlue, RGB(51, 51, 220), RGB(102, 102, 220), RGB(153, 153, 220), RGB(0, 0, 169), RGB(0, 0, 118)},
        {kRed, RGB(251, 51, 51), RGB(251, 102, 102), RGB(251, 153, 153), RGB(149, 0, 0), RGB(98, 0, 0)},
    };
    CMacProgressCtrl bar;
    for (const Case& c : cases) {
        bar.SetColor(c.colour);
        EXPECT_EQ(bar.m_Light, c.light);
        EXPECT_EQ(bar.m_Lighter, c.lighter);
        EXPECT_EQ(bar.m_Lightest, c.lightest);
        EXPECT_EQ(bar.m_Dark, c.dark);
        EXPECT_EQ(bar.m_Darker, c.darker);
    }
    // The classic shadows, 128 and 64 a channel: halfway is 96.
    EXPECT_EQ(bar.m_LiteShadow, RGB(96, 96, 96));
    EXPECT_EQ(CMacProgressCtrl::HalfwayShade(RGB(128, 0, 10), RGB(64, 5, 3)), RGB(96, 2, 6));
    CMacProgressCtrl fresh;
    EXPECT_EQ(fresh.GetColor(), GetSysColor(COLOR_HIGHLIGHT));
}

class TurnBarPaint : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_Room.CreateTop(0, 0, 300, 100);
        // A bordered, smooth progress bar whose client area is 129 x 15 at (11, 21) of the screen.
        HWND h = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH, 10, 20, 131, 17,
                                m_Room.m_hWnd, reinterpret_cast<HMENU>(1027), nullptr, nullptr);
        ASSERT_TRUE(m_Bar.SubclassWindow(h));
        CRect c;
        m_Bar.GetClientRect(&c);
        ASSERT_EQ(c.Width(), 129);
        ASSERT_EQ(c.Height(), 15);
        POINT o{0, 0};
        m_Bar.ClientToScreen(&o);
        m_Origin = o;
    }
    COLORREF At(int x, int y) { return ScreenPixel(m_Origin.x + x, m_Origin.y + y); }
    RecordingWnd m_Room;
    CMacProgressCtrl m_Bar;
    POINT m_Origin{};
};

TEST_F(TurnBarPaint, TheFilledPartIsBevelledAndEndsAtItsShare)
{
    m_Bar.SetRange(0, 35);
    m_Bar.SetPos(17);
    m_Bar.SetColor(kBlue);  // draws at once
    const int R = 17 * 129 / 35;
    ASSERT_EQ(R, 62);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // One column, top to bottom: the bevel's rows around the lightest fill.
    const COLORREF column[15] = {m_Bar.m_Dark,     kBlue,            m_Bar.m_Light,    m_Bar.m_Lighter,  m_Bar.m_Lightest,
                                 m_Bar.m_Lightest, m_Bar.m_Lightest, m_Bar.m_Lightest, m_Bar.m_Lightest, m_Bar.m_Lightest,
                                 m_Bar.m_Lighter,  m_Bar.m_Light,    kBlue,            m_Bar.m_Dark,     m_Bar.m_Darker};
    for (int y = 0; y < 15; ++y) EXPECT_EQ(At(20, y), column[y]) << y;
    for (int y = 0; y < 15; ++y) EXPECT_EQ(At(0, y), kBlue) << y;
    EXPECT_EQ(At(R, 7), m_Bar.m_LiteShadow);
    EXPECT_EQ(At(R + 1, 7), m_Bar.m_Shadow);
    EXPECT_EQ(At(R + 2, 7), face);
    EXPECT_EQ(At(128, 7), face);

    // Turning red under eight seconds recolours it with no wait.
    m_Bar.SetPos(7);
    m_Bar.SetColor(kRed);
    EXPECT_EQ(At(10, 7), m_Bar.m_Lightest);
    EXPECT_EQ(m_Bar.m_Lightest, RGB(251, 153, 153));
    EXPECT_EQ(At(7 * 129 / 35 + 3, 7), face);
}

// The bar ends at (pos - lower) x W / (upper - lower), truncated: the product first, so a share that
// comes out whole is not lost to a quotient just below it (9 of 35 over 105 is 27, not 26).
TEST_F(TurnBarPaint, TheRightEdgeIsTheProductOverTheRange)
{
    HWND h = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH, 10, 60, 107, 17,
                            m_Room.m_hWnd, reinterpret_cast<HMENU>(1028), nullptr, nullptr);
    CMacProgressCtrl bar;
    ASSERT_TRUE(bar.SubclassWindow(h));
    CRect c;
    bar.GetClientRect(&c);
    ASSERT_EQ(c.Width(), 105);
    POINT o{0, 0};
    bar.ClientToScreen(&o);
    bar.SetRange(0, 35);
    bar.SetColor(kBlue);
    for (int pos = 1; pos < 35; ++pos) {
        bar.SetPos(pos);
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const int right = pos * 105 / 35;
        EXPECT_EQ(ScreenPixel(o.x + right - 1, o.y + 7), bar.m_Darker) << pos;
        EXPECT_EQ(ScreenPixel(o.x + right, o.y + 7), bar.m_LiteShadow) << pos;
    }
    bar.SetPos(9);
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(ScreenPixel(o.x + 27, o.y + 7), bar.m_LiteShadow);
    bar.UnsubclassWindow();
    ::DestroyWindow(h);
}

TEST_F(TurnBarPaint, TheEndsOfTheRange)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    m_Bar.SetRange(0, 35);
    m_Bar.SetPos(0);
    m_Bar.SetColor(kBlue);
    for (int x : {0, 1, 60, 128}) EXPECT_EQ(At(x, 7), face) << x;

    // Full: the whole width, the two shadow lines falling outside.
    m_Bar.SetPos(35);
    m_Bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(At(128, 7), m_Bar.m_Darker);
    EXPECT_EQ(At(126, 7), m_Bar.m_Lighter);
    EXPECT_EQ(At(64, 7), m_Bar.m_Lightest);

    // A range without width draws only the face.
    m_Bar.SetRange(5, 5);
    m_Bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(At(64, 7), face);
}

}  // namespace
