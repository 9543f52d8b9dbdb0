// The channel list: the states of its channels, what it lists, how it scrolls (buttons, held
// buttons, thumb, wheel), and how a pick reaches the channel screen (double click, enter button).
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "lobby/TitleListView.h"
#include "media/Sprite.h"
#include "platform/Platform.h"
#include "tests/lobby/ChannelRecords.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

// Where the list sits in its parent. The parent is at the screen's origin, so At() only has to add
// these to a point in the list.
constexpr int kListX = 10, kListY = 92;

// The list is tested without the channel screen: a recording window is its parent and notes the
// picked channel whenever the enter command arrives. Tests compare m_Picks to see whether a pick
// was announced, and read the list's own members for its scrolling and marks.
class TitleListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowsForTests();
        ResetGlobalsForTests();
        // Group 1 differs from Fill's default group 2, so filled rows are not the current channel
        // unless a test changes these globals.
        g_ChannelGroup = 1;
        g_ChannelNo = 1;
        // The path is relative, so the tests must run from the directory that holds Data.
        ASSERT_TRUE(m_Back.Load555(".\\Data\\TitleListBack.spr"));
        ASSERT_TRUE(m_Buttons.Load555(".\\Data\\TitleListBackBtn.spr"));
        ASSERT_TRUE(m_States.Load555(".\\Data\\TitleStateImg.spr"));
        m_Screen.onMessage = [this](UINT msg, WPARAM w, LPARAM) -> LRESULT {
            // The selection is read while the command is being handled, so m_Picks holds what the
            // screen would see at that moment.
            if (msg == WM_COMMAND && LOWORD(w) == CTitleListView::kEnterCommand) m_Picks.push_back(m_List.GetSelectedChannel());
            return -12345;
        };
        ASSERT_TRUE(m_Screen.CreateTop(0, 0, 800, 600));
        ASSERT_TRUE(m_List.Create(&m_Screen, CRect(kListX, kListY, kListX + 309, kListY + 500), 2000, 0));
        m_List.SetSprites(&m_Back, &m_Buttons, &m_States);
        platform::RunUntilIdle();
    }
    void TearDown() override
    {
        platform::ResetWindowsForTests();
        ResetGlobalsForTests();
    }
    // Numbers start at 1, so entry i is channel i + 1. Users grow by 10 out of 300: channel 29 is
    // busy, and from channel 30 on they are full.
    void Fill(int n, int16_t group = 2)
    {
        for (int16_t i = 1; i <= n; ++i)
            m_List.AddChannel(Channel(group, i, static_cast<int16_t>(10 * i), 300), ("고수-" + std::to_string(i)).c_str());
    }
    // A screen point inside the list window.
    static POINT At(int x, int y) { return POINT{kListX + x, kListY + y}; }
    POINT RowPoint(int row, int x = 100) const { return At(x, m_List.m_RowRects[row].top + 10); }
    // Button and row positions are relative to the list window, hence the pass through At().
    static POINT Centre(const CGraphButton& b) { return At(b.m_X + b.m_Width / 2, b.m_Y + b.m_Height / 2); }
    // A single click: long enough after the last one not to make a double click of them.
    void ClickAt(POINT p)
    {
        platform::AdvanceClock(GetDoubleClickTime() + 1);
        platform::input::MouseMove(p.x, p.y);
        platform::input::Click(p.x, p.y);
        platform::RunUntilIdle();
    }
    void DoubleClickAt(POINT p)
    {
        platform::AdvanceClock(1000);
        platform::input::MouseMove(p.x, p.y);
        platform::input::Click(p.x, p.y);
        platform::input::Click(p.x, p.y);
        platform::RunUntilIdle();
    }
    // The group goes in the upper 16 bits: Pack(2, 5) is 131077. It works only for channel numbers
    // from 0 to 65535; with -3 the sign bits would cover the group, and the result would be -3 for
    // group 2 and group -2 alike.
    static int Pack(int group, int channel) { return (group << 16) | channel; }

    // The sprites are given to the list by address. Declared before it, they are destroyed after
    // it.
    xSprite m_Back, m_Buttons, m_States;
    RecordingWnd m_Screen;
    CTitleListView m_List;
    std::vector<int> m_Picks;
};

// The cases fix an order of precedence: closed wins over current, and current wins over full. Busy
// starts above 95 percent, and a channel with no capacity counts as full, not as empty.
TEST_F(TitleListViewTest, EachChannelGetsItsState)
{
    struct Case {
        const char* what;
        ChannelRecord record;
        uint8_t state;
    } cases[] = {
        {"95 of 100", Channel(2, 3, 95, 100), CTitleListView::STATE_NORMAL},
        {"96 of 100", Channel(2, 3, 96, 100), CTitleListView::STATE_BUSY},
        {"100 of 100", Channel(2, 3, 100, 100), CTitleListView::STATE_FULL},
        {"over the capacity", Channel(2, 3, 120, 100), CTitleListView::STATE_FULL},
        {"no capacity", Channel(2, 3, 0, 0), CTitleListView::STATE_FULL},
        {"closed", Channel(2, 3, 1, 100, 1), CTitleListView::STATE_CLOSED},
        {"the current one", Channel(1, 1, 10, 100), CTitleListView::STATE_CURRENT},
        {"the current one, full", Channel(1, 1, 100, 100), CTitleListView::STATE_CURRENT},
        {"the current one, closed", Channel(1, 1, 10, 100, 1), CTitleListView::STATE_CLOSED},
        {"same number, other group", Channel(2, 1, 10, 100), CTitleListView::STATE_NORMAL},
    };
    for (const Case& c : cases) {
        // Several cases reuse group 2, channel 3, which AddChannel would refuse while the previous
        // one is still listed.
        m_List.Clear();
        ASSERT_TRUE(m_List.AddChannel(c.record, "x")) << c.what;
        EXPECT_EQ(m_List.Row(0)->state, c.state) << c.what;
    }
    // The current channel can be entered even when full, since its state is then STATE_CURRENT and
    // not STATE_FULL.
    EXPECT_TRUE(CTitleListView::CanEnter(CTitleListView::STATE_CURRENT));
    EXPECT_TRUE(CTitleListView::CanEnter(CTitleListView::STATE_BUSY));
    EXPECT_FALSE(CTitleListView::CanEnter(CTitleListView::STATE_CLOSED));
    EXPECT_FALSE(CTitleListView::CanEnter(CTitleListView::STATE_FULL));
}

// A channel is known by group and number together. A refused repeat changes nothing: the first
// name and user count stay.
TEST_F(TitleListViewTest, AChannelIsListedOnceAndTheListHoldsThirtyEight)
{
    EXPECT_TRUE(m_List.AddChannel(Channel(2, 5, 1, 300), "고수-5"));
    EXPECT_FALSE(m_List.AddChannel(Channel(2, 5, 9, 300), "again"));
    EXPECT_TRUE(m_List.AddChannel(Channel(3, 5, 1, 300), "초보-5")) << "the same number in another group";
    EXPECT_EQ(m_List.Count(), 2);
    EXPECT_STREQ(m_List.Row(0)->name, "고수-5");
    EXPECT_EQ(m_List.Row(0)->users, 1);
    EXPECT_EQ(m_List.Row(2), nullptr);
    m_List.Clear();
    Fill(40);
    EXPECT_EQ(m_List.Count(), CTitleListView::kCapacity) << "channels past the display table are not kept";
    // Entry 37 is the last of the 38 places; channels 39 and 40 were dropped.
    EXPECT_STREQ(m_List.Row(37)->name, "고수-38");
    EXPECT_EQ(m_List.Row(38), nullptr);
    // A name longer than the entry's field is cut, still terminated.
    m_List.Clear();
    const std::string longName(300, 'a');
    ASSERT_TRUE(m_List.AddChannel(Channel(2, 1, 1, 300), longName.c_str()));
    EXPECT_EQ(std::strlen(m_List.Row(0)->name), 127u);
}

// A page is 17 rows, so the highest first row is the count less 17: none to scroll at 17 channels,
// one step at 18.
TEST_F(TitleListViewTest, SeventeenChannelsDoNotScrollEighteenDo)
{
    Fill(17);
    EXPECT_FALSE(m_List.m_BtnDown.m_Visible);
    EXPECT_FALSE(m_List.m_Thumb.m_Visible);
    // The button is hidden, but the command can still arrive; the scroll limit must hold by
    // itself.
    m_List.SendMessage(WM_COMMAND, CTitleListView::IDC_SCROLL_DOWN, 0);
    POINT p = RowPoint(3);
    m_List.SetFocus();
    // A negative turn scrolls down, and 120 is one notch. The focus is set first because Windows
    // sends wheel messages to the focused window.
    platform::input::Wheel(p.x, p.y, -120);
    platform::RunUntilIdle();
    EXPECT_EQ(m_List.m_FirstRow, 0);

    m_List.AddChannel(Channel(2, 18, 1, 300), "고수-18");
    EXPECT_TRUE(m_List.m_BtnDown.m_Visible);
    EXPECT_TRUE(m_List.m_BtnUp.m_Visible);
    // One step down shows entries 1 to 17: the down button, then the wheel back up.
    ClickAt(Centre(m_List.m_BtnDown));
    EXPECT_EQ(m_List.m_FirstRow, 1);
    m_List.SendMessage(WM_COMMAND, CTitleListView::IDC_SCROLL_DOWN, 0);
    EXPECT_EQ(m_List.m_FirstRow, 1) << "never past the last page";
    // The thumb's top runs from the track's top to the track's bottom less the thumb's height, and
    // the last page puts it exactly there.
    EXPECT_EQ(m_List.m_Thumb.m_Y, m_List.m_TrackRect.bottom - m_List.m_Thumb.m_Height) << "the thumb at the foot";
    platform::input::Wheel(p.x, p.y, 120);
    platform::RunUntilIdle();
    EXPECT_EQ(m_List.m_FirstRow, 0);
    EXPECT_EQ(m_List.m_Thumb.m_Y, m_List.m_TrackRect.top);
    // A change returns the view to the top.
    ClickAt(Centre(m_List.m_BtnDown));
    m_List.AddChannel(Channel(2, 19, 1, 300), "고수-19");
    EXPECT_EQ(m_List.m_FirstRow, 0);
}

TEST_F(TitleListViewTest, HoldingTheDownButtonScrollsARowEvery200ms)
{
    Fill(30);
    const POINT p = Centre(m_List.m_BtnDown);
    platform::input::MouseMove(p.x, p.y);
    platform::input::MouseDown(p.x, p.y);
    platform::RunUntilIdle();
    EXPECT_EQ(m_List.m_FirstRow, 0) << "a press alone does not scroll";
    // The first step comes after a full 200 ms, so 199 must do nothing and one more must scroll.
    // The 600 that follow give three more rows, 1 to 4.
    platform::AdvanceClock(199);
    EXPECT_EQ(m_List.m_FirstRow, 0);
    platform::AdvanceClock(1);
    EXPECT_EQ(m_List.m_FirstRow, 1);
    platform::AdvanceClock(600);
    EXPECT_EQ(m_List.m_FirstRow, 4);
    platform::input::MouseUp(p.x, p.y);
    platform::RunUntilIdle();
    EXPECT_EQ(m_List.m_FirstRow, 5) << "the release is a click of its own";
    platform::AdvanceClock(1000);
    // A repeat still running after the release would have added five rows in this second.
    EXPECT_EQ(m_List.m_FirstRow, 5);
}

TEST_F(TitleListViewTest, TheThumbAndTheTrackMoveByPages)
{
    Fill(38);
    // How far the thumb's top can travel, in pixels. With 38 channels that distance stands for
    // first rows 0 to 21.
    const int span = (m_List.m_TrackRect.bottom - m_List.m_TrackRect.top) - m_List.m_Thumb.m_Height;
    // A press below the thumb: a page down; above it: a page up.
    ClickAt(At(m_List.m_TrackRect.left + 5, m_List.m_TrackRect.bottom - 3));
    EXPECT_EQ(m_List.m_FirstRow, 17);
    // The position goes through a whole percentage: 100 * 17 / 21 is 80, so the thumb stands at 80
    // percent of the span. Working it out as span * 17 / 21 could give another pixel.
    EXPECT_EQ(m_List.m_Thumb.m_Y, m_List.m_TrackRect.top + span * (100 * 17 / 21) / 100);
    ClickAt(At(m_List.m_TrackRect.left + 5, m_List.m_TrackRect.bottom - 3));
    // A page from 17 would be 34, cut to the last first row, 21. The page back up from there gives
    // 21 - 17 = 4.
    EXPECT_EQ(m_List.m_FirstRow, 21);
    ClickAt(At(m_List.m_TrackRect.left + 5, m_List.m_TrackRect.top + 2));
    EXPECT_EQ(m_List.m_FirstRow, 4);
    // Dragging the thumb to the middle of its track shows the middle of the list.
    m_List.SetFirstRow(0);
    // Read after the return to row 0, because the thumb moves with the view; the drag starts from
    // the top of the track.
    const POINT grab = Centre(m_List.m_Thumb);
    platform::input::MouseMove(grab.x, grab.y);
    platform::input::MouseDown(grab.x, grab.y);
    platform::input::MouseMove(grab.x, grab.y + span / 2);
    platform::RunUntilIdle();
    EXPECT_EQ(m_List.m_Thumb.m_Y, m_List.m_TrackRect.top + span / 2);
    // Also by whole percent: with a span of 200, half is 100 pixels, 50 percent, and 21 * 50 / 100
    // gives row 10.
    EXPECT_EQ(m_List.m_FirstRow, 21 * (100 * (span / 2) / span) / 100);
    // The pointer goes far past the track while the button is down. The drag goes on, and the
    // thumb stops at its limit.
    platform::input::MouseMove(grab.x, grab.y + 2 * span);
    platform::RunUntilIdle();
    EXPECT_EQ(m_List.m_FirstRow, 21) << "held at the foot of the track";
    platform::input::MouseUp(grab.x, grab.y + 2 * span);
    platform::RunUntilIdle();
}

TEST_F(TitleListViewTest, APickReachesTheScreenOnlyForAChannelThatCanBeEntered)
{
    m_List.AddChannel(Channel(2, 1, 10, 300), "고수-1");
    m_List.AddChannel(Channel(2, 2, 300, 300), "고수-2");     // full
    m_List.AddChannel(Channel(2, 3, 10, 300, 1), "고수-3");   // closed
    m_List.AddChannel(Channel(-2, -3, 10, 300), "시험--3");   // a negative number
    m_List.AddChannel(Channel(2, 5, 290, 300), "고수-5");     // busy
    // Row 3 has a negative channel number and row 6 lies past the five entries; neither may send a
    // command, just as the full and closed rows may not.
    struct Case {
        int row;
        bool picked;
        int packed;
    } cases[] = {{0, true, Pack(2, 1)}, {1, false, 0}, {2, false, 0}, {3, false, 0}, {4, true, Pack(2, 5)}, {6, false, 0}};
    for (const Case& c : cases) {
        m_Picks.clear();
        DoubleClickAt(RowPoint(c.row));
        // An ASSERT, since m_Picks[0] is read next and must exist.
        ASSERT_EQ(m_Picks.size(), c.picked ? 1u : 0u) << "row " << c.row;
        if (c.picked) {
            EXPECT_EQ(m_Picks[0], c.packed) << "row " << c.row;
        }
    }
    EXPECT_EQ(m_List.GetClickedIndex(), -1) << "a press on an empty row marks none";
    // A row's enter button posts the pick; the disabled look of a full row's button picks nothing.
    m_Picks.clear();
    ClickAt(Centre(m_List.m_RowButtons[0]));
    ASSERT_EQ(m_Picks.size(), 1u);
    EXPECT_EQ(m_Picks[0], Pack(2, 1));
    // The picture number tells the two looks apart: 9 for the full row, 7 for one that can be
    // entered.
    EXPECT_EQ(m_List.m_RowButtons[1].m_Index, 9);
    EXPECT_EQ(m_List.m_RowButtons[0].m_Index, 7);
    EXPECT_EQ(m_List.m_RowButtons[1].m_Width, m_List.m_RowButtons[0].m_Width) << "both looks of the button are one size";
    m_Picks.clear();
    ClickAt(Centre(m_List.m_RowButtons[1]));
    EXPECT_TRUE(m_Picks.empty());
    // A press on a row marks it; the rows past the list have no buttons to press.
    ClickAt(RowPoint(2));
    // Row 2 is closed, yet a press marks it: marking and entering follow different rules.
    EXPECT_EQ(m_List.GetClickedIndex(), 2);
    ClickAt(RowPoint(3));
    EXPECT_EQ(m_List.GetClickedIndex(), -1) << "a negative channel number is never marked";
    // Five entries fill rows 0 to 4, so row 5 is the first without one.
    EXPECT_FALSE(m_List.m_RowButtons[5].m_Enabled);
}

// Group 0, channel 0 is a channel like any other: its pick is a pick, though it packs to 0.
TEST_F(TitleListViewTest, GroupZeroChannelZeroCanBePicked)
{
    m_List.AddChannel(Channel(0, 0, 10, 300), "무료-0");
    // A packed value of 0 is a real channel, so it cannot mean that nothing is picked;
    // HasSelectedChannel has to be asked for that.
    EXPECT_FALSE(m_List.HasSelectedChannel());
    DoubleClickAt(RowPoint(0));
    ASSERT_EQ(m_Picks.size(), 1u);
    EXPECT_TRUE(m_List.HasSelectedChannel());
    EXPECT_EQ(m_List.GetSelectedChannel(), 0);
    // Clear drops the pick along with the rows, so no channel that has left the list stays
    // selected.
    m_List.Clear();
    EXPECT_FALSE(m_List.HasSelectedChannel());
}

TEST_F(TitleListViewTest, TheCurrentChannelComesToTheTop)
{
    g_ChannelGroup = 2;
    g_ChannelNo = 8;
    Fill(30);
    m_List.ScrollToCurrentChannel();
    // Channel 8 is entry 7, which becomes the first row.
    EXPECT_EQ(m_List.m_FirstRow, 7);
    g_ChannelNo = 27;
    // The globals are read at the time of the call, so the list need not be filled again. Channel
    // 27 is entry 26, but 30 channels allow no first row past 13.
    m_List.ScrollToCurrentChannel();
    EXPECT_EQ(m_List.m_FirstRow, 13) << "as far as the list allows";
    g_ChannelNo = 99;
    // Starting away from 0 lets the test tell a view left alone from one sent back to the top.
    m_List.SetFirstRow(5);
    m_List.ScrollToCurrentChannel();
    EXPECT_EQ(m_List.m_FirstRow, 5) << "a channel not listed moves nothing";
}

}  // namespace
