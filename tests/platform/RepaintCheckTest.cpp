// The check of the screen against its whole repaint: a window that draws only what changed and
// misses a change is found, with the pixels that differ, where they lie and the pictures of both; the
// check runs nothing else between its two pictures, and a drawing that takes something anew at
// every paint can take the same, or have its part left out by name.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/present/InputScript.h"
#include "platform/present/RepaintCheck.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kBar = RGB(200, 30, 30);

// A bar of a width, which asks to be painted only where it grows: it misses, on purpose, that it
// shrinks (the screen then goes on showing the wider bar).
class BarWnd : public CWnd {
public:
    int width = 0;
    // What the paints draw besides the bar: the window's own drawing (a jitter, a noise).
    std::function<void(CDC&)> more;

    void SetWidth(int w)
    {
        if (w > width) {
            const RECT grown{width, 0, w, kHeight};
            InvalidateRect(&grown, FALSE);
        }
        width = w;
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), kBack);
        dc.FillSolidRect(CRect(0, 0, width, kHeight), kBar);
        if (more) more(dc);
        sawWhole = sawWhole || platform::PaintingScreenWhole();
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnTimer(UINT_PTR) override { ++ticks; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        posted = posted || message == kPosted;
        return CWnd::WindowProc(message, wParam, lParam);
    }

    static constexpr int kWidth = 100, kHeight = 50;
    static constexpr UINT kPosted = WM_USER + 5;
    int ticks = 0;
    bool posted = false;
    bool sawWhole = false;
};

class RepaintCheckTest : public PlatformTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Bar.CreateEx(0, nullptr, "bar", WS_POPUP | WS_VISIBLE, 0, 0, BarWnd::kWidth, BarWnd::kHeight, nullptr,
                                   nullptr));
        m_Bar.SetWidth(80);
        platform::RunUntilIdle();
    }
    void TearDown() override
    {
        platform::SetActivePresenter(platform::MakeHeadlessPresenter());
        PlatformTest::TearDown();
    }

    BarWnd m_Bar;
};

TEST_F(RepaintCheckTest, AWindowThatMissedAChangeIsFoundWithWhereAndThePictures)
{
    EXPECT_EQ(platform::CheckScreenAgainstWholeRepaint().differing, 0) << "the bar shows what it is";
    m_Bar.SetWidth(30);
    platform::RunUntilIdle();
    ASSERT_EQ(ScreenPixel(60, 10), kBar) << "the bar was to miss its change";

    ScratchFolder dir;
    const platform::RepaintCheckResult r = platform::CheckScreenAgainstWholeRepaint(dir / "bar.png");
    EXPECT_EQ(r.differing, 50 * BarWnd::kHeight);
    EXPECT_EQ(r.bounds.left, 30);
    EXPECT_EQ(r.bounds.top, 0);
    EXPECT_EQ(r.bounds.right, 80);
    EXPECT_EQ(r.bounds.bottom, BarWnd::kHeight);
    EXPECT_EQ(r.pictures, dir / "bar");
    for (const char* picture : {"bar_shown.png", "bar_whole.png", "bar_difference.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / picture)) << picture;
    EXPECT_EQ(platform::DescribeRepaintCheck(r), "repaint-check 2500 within (30, 0)-(80, 50); pictures " + dir / "bar" +
                                                     "_shown.png, " + dir / "bar" + "_whole.png, " + dir / "bar" +
                                                     "_difference.png");

    // The check leaves the screen painted whole: it shows the bar as it is now.
    EXPECT_EQ(ScreenPixel(60, 10), kBack);
    const platform::RepaintCheckResult again = platform::CheckScreenAgainstWholeRepaint(dir / "again");
    EXPECT_EQ(again.differing, 0);
    EXPECT_TRUE(again.pictures.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "again_shown.png")) << "pictures only of a difference";
    EXPECT_EQ(platform::DescribeRepaintCheck(again), "repaint-check 0");
}

// Between the two pictures no timer runs and no posted message is handled; the paints know they
// paint the screen whole, and no one else does.
TEST_F(RepaintCheckTest, NothingElseRunsBetweenThePictures)
{
    m_Bar.SetTimer(1, 10, nullptr);
    platform::AdvanceClock(35);
    const int ticks = m_Bar.ticks;
    ASSERT_GT(ticks, 0);
    platform::AdvanceClockRaw(50);  // timers due, not yet run
    m_Bar.PostMessage(BarWnd::kPosted, 0, 0);
    EXPECT_EQ(platform::CheckScreenAgainstWholeRepaint().differing, 0);
    EXPECT_TRUE(m_Bar.sawWhole);
    EXPECT_FALSE(platform::PaintingScreenWhole());
    EXPECT_EQ(m_Bar.ticks, ticks);
    EXPECT_FALSE(m_Bar.posted);
    platform::RunUntilIdle();
    EXPECT_GT(m_Bar.ticks, ticks);
    EXPECT_TRUE(m_Bar.posted);
}

// A jitter drawn anew at every paint: taken as it was at the last paint while the screen is painted
// whole (no random number is drawn then), or its part left out of the comparison under its name.
TEST_F(RepaintCheckTest, WhatAPaintTakesAnewIsTakenAgainOrLeftOutByName)
{
    int jitter = 0;
    m_Bar.more = [&](CDC& dc) {
        const int x = platform::TakeOrKept(jitter, [] { return std::rand() % 20; });
        dc.FillSolidRect(CRect(x, 10, x + 10, 20), RGB(20, 200, 20));
    };
    m_Bar.Invalidate(FALSE);
    platform::RunUntilIdle();
    std::srand(7);
    const int first = std::rand();
    std::srand(7);
    EXPECT_EQ(platform::CheckScreenAgainstWholeRepaint().differing, 0);
    EXPECT_EQ(std::rand(), first) << "a random number was drawn";

    // Noise in a part of its own, which no state tells, is left out of the comparison by name.
    m_Bar.more = [](CDC& dc) {
        for (int x = 0; x < 10; ++x) dc.SetPixel(60 + x, 30, RGB(std::rand() % 256, std::rand() % 256, 0));
    };
    m_Bar.Invalidate(FALSE);
    platform::RunUntilIdle();
    EXPECT_GT(platform::CheckScreenAgainstWholeRepaint().differing, 0) << "the noise is not left out yet";
    platform::LeaveOutOfRepaintCheck(m_Bar.m_hWnd, "the noise", RECT{60, 30, 70, 31});
    const platform::RepaintCheckResult r = platform::CheckScreenAgainstWholeRepaint();
    EXPECT_EQ(r.differing, 0);
    EXPECT_EQ(r.leftOut, std::vector<std::string>{"the noise"});
    EXPECT_EQ(platform::DescribeRepaintCheck(r), "repaint-check 0; left out: the noise");
    platform::TakeBackIntoRepaintCheck(m_Bar.m_hWnd, "the noise");
    EXPECT_TRUE(platform::PartsLeftOutOfRepaintCheck().empty());
}

// The script's step waits for the screen to stand still, then reports the check as the other steps
// report theirs.
TEST_F(RepaintCheckTest, TheScriptsStepReportsTheCheck)
{
    ScratchFolder dir;
    std::vector<platform::InputStep> steps;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript("repaint-check " + dir / "bar" + "\nrepaint-check\n", steps, error)) << error;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, platform::InputStep::RepaintCheck);
    EXPECT_EQ(steps[1].text, "");
    platform::SetActivePresenter(platform::MakeScriptedPresenter(std::move(steps)));
    m_Bar.SetWidth(30);
    platform::RunUntilIdle();

    testing::internal::CaptureStderr();
    platform::ActivePresenter()->Pump();
    platform::AdvanceClock(100);
    platform::ActivePresenter()->Pump();
    EXPECT_EQ(ScreenPixel(60, 10), kBar) << "checked before the screen stood still";
    for (int i = 0; i < 4; ++i) {
        platform::AdvanceClock(100);
        platform::ActivePresenter()->Pump();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("input: repaint-check 2500 within (30, 0)-(80, 50); pictures " + dir / "bar" + "_shown.png"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("input: repaint-check 0\n"), std::string::npos) << said;
    EXPECT_FALSE(platform::ActivePresenter()->NeedsPolling());
}

// Asked for from outside (a signal, as the tests of the program in a real window ask), the check runs
// once per asking when the message loop comes to it.
TEST_F(RepaintCheckTest, ASignalAsksForTheCheck)
{
    ScratchFolder dir;
    platform::CheckRepaintsOnSignal(SIGUSR2, dir / "asked");
    EXPECT_FALSE(platform::RunRequestedRepaintCheck());
    m_Bar.SetWidth(30);
    platform::RunUntilIdle();
    std::raise(SIGUSR2);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::RunRequestedRepaintCheck());
    EXPECT_FALSE(platform::RunRequestedRepaintCheck());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("input: repaint-check 2500 within (30, 0)-(80, 50); pictures " + dir / "asked_1" + "_shown.png"),
              std::string::npos)
        << said;
}

}  // namespace
