#include <unistd.h>

#include <algorithm>

#include "controls/SkinVerticleScrollbar.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using platform::input::MouseDown;
using platform::input::MouseMove;
using platform::input::MouseUp;

// A chat view stand-in: a vertical scroll range in pixels, lines of 10 pixels, a page of 100.
class FakeView : public CWnd {
public:
    std::vector<UINT> codes;
    std::vector<int> lineScrolls;

    void Create(CWnd* parent)
    {
        CreateEx(0, nullptr, "view", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 20, 440, 325, 120, parent->m_hWnd,
                 reinterpret_cast<HMENU>(1019));
    }
    void SetRange(int max, int page, int pos)
    {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, max, static_cast<UINT>(page), pos, 0};
        SetScrollInfo(SB_VERT, &si);
    }
    int Pos() { return GetScrollPos(SB_VERT); }
    size_t Count(UINT code) const { return static_cast<size_t>(std::count(codes.begin(), codes.end(), code)); }

    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_VSCROLL) {
            codes.push_back(LOWORD(w));
            int step = LOWORD(w) <= SB_LINEDOWN ? 10 : 100;
            int dir = (LOWORD(w) == SB_LINEUP || LOWORD(w) == SB_PAGEUP) ? -1 : 1;
            int limit = GetScrollLimit(SB_VERT);
            SetScrollPos(SB_VERT, std::clamp(Pos() + dir * step, 0, std::max(0, limit)));
            return 0;
        }
        if (msg == EM_LINESCROLL) {
            lineScrolls.push_back(static_cast<int>(l));
            return 0;
        }
        return CWnd::WindowProc(msg, w, l);
    }
};

// The lobby's bar (12 x 120 at (345, 440) of a lobby at the screen's origin), bound to a fake view,
// with bitmaps made for the test: normal and pressed halves in different colours.
class SkinScrollbar : public ControlsTest {
protected:
    static constexpr COLORREF kUp = RGB(10, 10, 200), kUpDown = RGB(10, 10, 90), kDown = RGB(200, 10, 10),
                              kDownDown = RGB(90, 10, 10), kThumb = RGB(10, 200, 10), kThumbDown = RGB(10, 90, 10),
                              kTrack = RGB(220, 220, 220);
    static constexpr int kX = 345, kY = 440, kH = 120;

    void SetUp() override
    {
        ControlsTest::SetUp();
        auto halves = [](COLORREF a, COLORREF b) { return [=](int x, int) { return x < 12 ? a : b; }; };
        WriteBmp(m_Dir, "Image/VSUpArrow.bmp", 24, 26, halves(kUp, kUpDown));
        WriteBmp(m_Dir, "Image/VSDownArrow.bmp", 24, 26, halves(kDown, kDownDown));
        WriteBmp(m_Dir, "Image/VSThumb.bmp", 24, 26, halves(kThumb, kThumbDown));
        WriteBmp(m_Dir, "Image/VSSpan.bmp", 12, 1, [](int, int) { return kTrack; });
        char cwd[4096];
        m_OldDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        ASSERT_EQ(chdir(m_Dir.Path().c_str()), 0);

        m_Lobby.CreateTop(0, 0, 800, 600);
        m_View.Create(&m_Lobby);
        m_View.SetRange(999, 100, 0);  // limit 900
        m_Bar.LoadBitmaps();
        m_Bar.MeasureBitmaps();
        m_Bar.Create("", 0x50020100, CRect(kX, kY, kX + 12, kY + kH), &m_Lobby);
        m_Bar.m_pEdit = &m_View;
        m_Bar.m_LineHeight = 12;
        platform::RunUntilIdle();
    }
    void TearDown() override
    {
        if (chdir(m_OldDir.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << m_OldDir;
        ControlsTest::TearDown();
    }
    void Press(int y)
    {
        platform::AdvanceClock(1000);  // the static's class takes a quick second press as a double click
        MouseMove(kX + 5, kY + y);
        MouseDown(kX + 5, kY + y);
        platform::RunUntilIdle();
    }
    void Release(int y)
    {
        MouseUp(kX + 5, kY + y);
        platform::RunUntilIdle();
    }
    COLORREF At(int y)
    {
        platform::RunUntilIdle();
        return ScreenPixel(kX + 5, kY + y);
    }

    std::string m_OldDir;
    RecordingWnd m_Lobby;
    FakeView m_View;
    CSkinVerticleScrollbar m_Bar;
};

TEST_F(SkinScrollbar, ItsPartsAreMeasuredAndDrawnFromTheBitmaps)
{
    EXPECT_EQ(m_Bar.m_UpWidth, 12);
    EXPECT_EQ(m_Bar.m_ThumbHeight, 26);
    EXPECT_EQ(m_Bar.m_SpanHeight, 1);
    m_Bar.UpdateThumb();
    EXPECT_EQ(m_Bar.m_ThumbTop, 26);
    EXPECT_EQ(At(3), kUp);
    EXPECT_EQ(At(30), kThumb);
    EXPECT_EQ(At(70), kTrack);
    EXPECT_EQ(At(kH - 3), kDown);
    Press(kH - 3);
    EXPECT_EQ(At(kH - 3), kDownDown);
    Release(kH - 3);
    EXPECT_EQ(At(kH - 3), kDown);

    // A part whose bitmap is missing keeps its default size.
    CSkinVerticleScrollbar bare;
    bare.MeasureBitmaps();
    EXPECT_EQ(bare.m_UpHeight, 26);
    EXPECT_EQ(bare.m_SpanWidth, 12);
}

TEST_F(SkinScrollbar, AClickOnAnArrowScrollsOneLineAndHoldingRepeats)
{
    Press(kH - 5);
    platform::AdvanceClock(100);
    Release(kH - 5);
    EXPECT_EQ(m_View.Count(SB_LINEDOWN), 1u);
    // The first-delay timer of a short click is gone with the release.
    platform::AdvanceClock(2000);
    EXPECT_EQ(m_View.Count(SB_LINEDOWN), 1u);

    m_View.codes.clear();
    Press(kH - 5);
    platform::AdvanceClock(1000);  // repeats from 300 ms on, every 50 ms
    EXPECT_EQ(m_View.Count(SB_LINEDOWN), 15u);
    Release(kH - 5);
    EXPECT_EQ(m_View.Count(SB_LINEDOWN), 16u);

    m_View.codes.clear();
    Press(4);
    Release(4);
    EXPECT_EQ(m_View.codes, std::vector<UINT>{SB_LINEUP});
}

TEST_F(SkinScrollbar, ATrackClickPagesTowardsItAndTheThumbNeverCoversAnArrow)
{
    m_Bar.UpdateThumb();
    Press(80);
    Release(80);
    EXPECT_EQ(m_View.codes, std::vector<UINT>{SB_PAGEDOWN});
    EXPECT_EQ(m_View.Pos(), 100);
    EXPECT_EQ(m_Bar.m_ThumbTop, 26 + static_cast<int>(68.0 / 900 * 100));

    m_View.codes.clear();
    Press(27);  // above the thumb, which now sits lower
    Release(27);
    EXPECT_EQ(m_View.codes, std::vector<UINT>{SB_PAGEUP});

    // At the end of the range the thumb stops above the down arrow.
    m_View.SetRange(999, 100, 900);
    m_Bar.UpdateThumb();
    EXPECT_EQ(m_Bar.m_ThumbTop, kH - 26 - 26);

    // A held arrow released outside it pages towards the release point instead.
    m_View.SetRange(999, 100, 0);
    m_Bar.UpdateThumb();
    m_View.codes.clear();
    Press(kH - 5);
    Release(60);
    EXPECT_EQ(m_View.codes, std::vector<UINT>{SB_PAGEDOWN});
}

TEST_F(SkinScrollbar, DraggingTheThumbScrollsByLinesAndNothingDividesByZero)
{
    m_Bar.UpdateThumb();
    Press(30);
    EXPECT_EQ(At(30), kThumbDown);
    MouseMove(kX + 5, kY + kH - 1);
    platform::RunUntilIdle();
    ASSERT_EQ(m_View.lineScrolls.size(), 1u);
    // Thumb top 119 - 13 = 106: (106 - 26) / (68 / 900) pixels, in lines of 12.
    EXPECT_EQ(m_View.lineScrolls[0], static_cast<int>((106 - 26) / (68.0 / 900)) / 12);
    EXPECT_EQ(m_Bar.m_ThumbTop, kH - 52);  // clamped
    Release(kH - 1);

    // Nothing to scroll: the thumb rests under the up arrow and a drag asks for nothing.
    m_View.SetRange(0, 100, 0);
    m_View.lineScrolls.clear();
    m_Bar.UpdateThumb();
    EXPECT_EQ(m_Bar.m_ThumbTop, 26);
    Press(30);
    MouseMove(kX + 5, kY + 90);
    Release(90);
    EXPECT_TRUE(m_View.lineScrolls.empty());

    // A bar too short for its arrows and thumb, and a line height of 0.
    m_View.SetRange(999, 100, 0);
    m_Bar.m_LineHeight = 0;
    m_Bar.MoveWindow(kX, kY, 12, 50);
    m_Bar.UpdateThumb();
    EXPECT_EQ(m_Bar.m_ThumbTop, 26);
    Press(30);
    MouseMove(kX + 5, kY + 50);
    Release(50);
    EXPECT_TRUE(m_View.lineScrolls.empty());
    m_Bar.MoveWindow(kX, kY, 12, kH);
    m_Bar.UpdateThumb();
    Press(30);
    MouseMove(kX + 5, kY + 100);
    Release(100);
    ASSERT_EQ(m_View.lineScrolls.size(), 1u);  // a line height under 1 counts as 1
}

}  // namespace
