// The full-screen switch against the headless presenter and a scripted one, and the hit tests against
// what the cut draws show.
#include <gtest/gtest.h>

#include <memory>

#include "media/Display.h"
#include "media/Page.h"
#include "platform/present/Presenter.h"
#include "tests/media/support/PageTestKit.h"
#include "tests/platform/WindowTestSupport.h"

using namespace pagetest;

namespace {

// A presenter whose switch succeeds or fails as the test says, and counts what it was asked.
class ScriptedPresenter : public platform::Presenter {
public:
    bool allow = true;
    bool full = false;
    int ons = 0, offs = 0;
    bool Present() override { return false; }
    bool SetFullScreen(bool on) override
    {
        (on ? ons : offs)++;
        // Only switching on can be refused. A refused request still counts in ons but leaves full
        // unchanged, so a test can tell a presenter that said no from one that was not asked.
        if (on && !allow) return false;
        full = on;
        return true;
    }
    bool IsFullScreen() const override { return full; }
};

// Gives each test a window to own the full screen. The active presenter outlives a test, so
// TearDown puts a headless one back before the base class tears down; otherwise a scripted one
// would still be active when the next test starts.
class Display : public PlatformTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateTop(0, 0, 100, 100));
    }
    void TearDown() override
    {
        platform::SetActivePresenter(platform::MakeHeadlessPresenter());
        PlatformTest::TearDown();
    }
    // The platform takes ownership; the returned pointer is good only until another presenter is
    // made active.
    ScriptedPresenter* Script()
    {
        auto p = std::make_unique<ScriptedPresenter>();
        ScriptedPresenter* raw = p.get();
        platform::SetActivePresenter(std::move(p));
        return raw;
    }
    RecordingWnd wnd;
};

TEST_F(Display, HeadlessHasNoFullScreen)
{
    xDisplay d;
    EXPECT_EQ(d.EnterFullScreen(wnd.m_hWnd, 800, 600, 16), 0);
    EXPECT_EQ(d.m_Active, 0);
    EXPECT_EQ(d.m_DirectDraw, nullptr);
    d.LeaveFullScreen();
    EXPECT_EQ(d.m_Active, 0);
}

TEST_F(Display, EnterTwiceLeavesAndEntersAgain)
{
    ScriptedPresenter* p = Script();
    xDisplay d;
    ASSERT_EQ(d.EnterFullScreen(wnd.m_hWnd, 800, 600, 16), 1);
    EXPECT_EQ(d.m_Active, 1);
    EXPECT_EQ(d.m_Window, wnd.m_hWnd);
    EXPECT_TRUE(p->full);
    ASSERT_EQ(d.EnterFullScreen(wnd.m_hWnd, 800, 600, 16), 1);
    EXPECT_EQ(p->offs, 1) << "left before entering again";
    EXPECT_EQ(p->ons, 2);
    EXPECT_EQ(d.m_Active, 1);
    int pitch = -1;
    EXPECT_EQ(d.Lock(&pitch), nullptr) << "the display has no surface of its own";
    d.LeaveFullScreen();
    EXPECT_EQ(d.m_Active, 0);
    EXPECT_FALSE(p->full);
    d.LeaveFullScreen();
    EXPECT_EQ(p->offs, 2) << "leaving when off asks nothing";
}

TEST_F(Display, EveryFailureLeavesItOff)
{
    ScriptedPresenter* p = Script();
    xDisplay d;
    EXPECT_EQ(d.EnterFullScreen(wnd.m_hWnd, 1024, 768, 16), 0) << "a mode the presenter has not";
    EXPECT_EQ(d.EnterFullScreen(wnd.m_hWnd, 800, 600, 32), 0);
    EXPECT_EQ(d.EnterFullScreen(nullptr, 800, 600, 16), 0) << "no window to own it";
    // The three calls above failed on their arguments, before the presenter was asked; the next
    // one reaches it and is refused.
    EXPECT_EQ(p->ons, 0);
    p->allow = false;
    EXPECT_EQ(d.EnterFullScreen(wnd.m_hWnd, 800, 600, 16), 0);
    EXPECT_EQ(d.m_Active, 0);
    EXPECT_EQ(d.m_DirectDraw, nullptr);
    p->allow = true;
    {
        // The block ends while the full screen is still on, so only the destructor can switch it
        // off.
        xDisplay scoped;
        ASSERT_EQ(scoped.EnterFullScreen(wnd.m_hWnd, 800, 600, 16), 1);
    }
    EXPECT_FALSE(p->full) << "the destructor leaves the full screen";
    ASSERT_EQ(d.EnterFullScreen(wnd.m_hWnd, 800, 600, 16), 1);
    platform::SetActivePresenter(platform::MakeHeadlessPresenter());
    d.LeaveFullScreen();  // the presenter that held it is gone; nothing is asked of the new one
    EXPECT_EQ(d.m_Active, 0);
}

// ---- Hit tests

class HitTest : public ::testing::Test {};

TEST_F(HitTest, OneToOne)
{
    // The one key pixel is at column 0, row 4. The same picture is stored raw as cut 0 and
    // run-length as cut 1, both with hotspot (2, 3).
    const TestCut holes = NumberedCut(10, 10, [](int c, int r) { return c == 0 && r == 4; });
    auto sprite = MakeSprite({{holes, false, false, 2, 3}, {holes, true, false, 2, 3}});
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(HitTestCut(sprite.get(), s, 3, 4, 0), 1);
        EXPECT_EQ(HitTestCut(sprite.get(), s, 0, 4, 0), 0) << "a key pixel";
        EXPECT_EQ(HitTestCut(sprite.get(), s, 10, 0, 0), 0);
        EXPECT_EQ(HitTestCut(sprite.get(), s, -1, 0, 0), 0);
        EXPECT_EQ(HitTestCut(sprite.get(), s, 9, 4, BLIT_FLIP_LR), 0) << "mirrored, column 9 shows column 0";
        EXPECT_EQ(HitTestCut(sprite.get(), s, 0, 4, BLIT_FLIP_LR), 1);
        EXPECT_EQ(HitTestCut(sprite.get(), s, 2, 7, BLIT_HOTSPOT), 0) << "(0, 4) once the hotspot is taken off";
        EXPECT_EQ(HitTestCut(sprite.get(), s, 0, 5, BLIT_FLIP_UD), 0) << "flipped, row 5 shows row 4";
        // Applying both flips would map (9, 5) to the key pixel (0, 4) and give 0; mirroring alone
        // maps it to (0, 5), which hits.
        EXPECT_EQ(HitTestCut(sprite.get(), s, 9, 5, BLIT_FLIP_LR | BLIT_FLIP_UD), 1)
            << "with both flips the draw mirrors only, and so does the test";
    }
    // The sprite has two cuts, so index 2 is out of range; that and a null sprite both count as
    // misses.
    EXPECT_EQ(HitTestCut(sprite.get(), 2, 3, 4, 0), 0);
    EXPECT_EQ(HitTestCut(nullptr, 0, 3, 4, 0), 0);
}

// A hit test agrees with the picture: every page pixel the stretched draw covers hits, and no other.
TEST_F(HitTest, ScaledAndRotatedAgreeWithTheDraw)
{
    gfxtest::UseTables(555);
    // Holes fall in two columns of each row and shift from row to row: 0 and 5 in row 0, 3 and 8
    // in row 1. Neither of these rows is its own mirror image, so a missed flip shows.
    const TestCut holes = NumberedCut(10, 10, [](int c, int r) { return (c + 2 * r) % 5 == 0; });
    auto sprite = MakeSprite({{holes, false, false, 3, 1}, {holes, true, false, 3, 1}});
    struct Case {
        int w, h;
        DWORD flags;
    } cases[] = {{20, 20, 0}, {7, 13, 0}, {15, 6, BLIT_FLIP_LR}, {13, 9, BLIT_FLIP_UD}, {20, 20, BLIT_HOTSPOT}};
    for (int s = 0; s < 2; ++s)
        for (const Case& c : cases) {
            xPage page;
            ASSERT_EQ(page.Create(40, 40, 16), 1);
            // A page pixel counts as drawn once it no longer has this colour, so the comparison
            // relies on the cut having no 0x7FFF pixel of its own.
            page.FillRect(0, 0, 39, 39, 0x7FFF);
            page.DrawSpriteCutScaled(5, 5, sprite.get(), s, c.w, c.h, c.flags, 31, 0);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const bool drawn = PageAt(page, x, y) != 0x7FFF;
                    // The draw starts at (5, 5), so page coordinates less 5 are relative to the
                    // drawn cut. They run from -5 to 34, which takes in misses on all four sides
                    // of the box.
                    ASSERT_EQ(HitTestCutScaled(sprite.get(), s, x - 5, y - 5, c.w, c.h, c.flags), drawn ? 1 : 0)
                        << (s ? "rle " : "raw ") << c.w << "x" << c.h << " flags " << c.flags << " at " << x << ","
                        << y;
                    if (c.w == 20 && c.flags == 0) {
                        EXPECT_EQ(HitTestCutRotated(sprite.get(), s, x - 5, y - 5, c.w, c.h, 0.0f, 0),
                                  drawn ? 1 : 0);
                    }
                }
        }
    // The bottom-right pixel of a 10 x 10 cut drawn 20 x 20 shows source (9, 9).
    EXPECT_EQ(HitTestCutScaled(sprite.get(), 0, 19, 19, 20, 20, 0), 1);
    EXPECT_EQ(HitTestCutScaled(sprite.get(), 0, 20, 19, 20, 20, 0), 0);
    EXPECT_EQ(HitTestCutScaled(sprite.get(), 0, 5, 5, 0, 20, 0), 0);

    // Turned a quarter about its top-left corner, the image lies above it: (1, -3) is source (3, 1).
    const TestCut solid = SolidCut(6, 4, 0x1111);
    auto one = MakeSprite({{solid}});
    EXPECT_EQ(HitTestCutRotated(one.get(), 0, 1, -3, 6, 4, 90.0f, 0), 1);
    // The point (1, 3) lies inside the unturned 6 x 4 image, so a hit here would mean the angle
    // was ignored.
    EXPECT_EQ(HitTestCutRotated(one.get(), 0, 1, 3, 6, 4, 90.0f, 0), 0);
}

}  // namespace
