// The channel screen: entering a channel picked in its list, asking for the list, finding a user
// from its box, the way back to the lobby, the hidden report list it carries; its snapshot. Its
// requests are read at a game server's end on loopback.
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "net/Packets.h"
#include "lobby/LobyDlg.h"
#include "lobby/TitleDlg.h"
#include "platform/Platform.h"
#include "service/WebCtrl.h"
#include "tests/lobby/ChannelRecords.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/GameServerEnd.h"

namespace {

// The fixture stands the channel screen over a recording main window, next to a lobby it can
// return to. Tests act through WM_COMMAND messages or simulated mouse and keys, let RunUntilIdle
// work off the queue, then read the result from the globals, the dialog's controls and
// m_Server.Sent().
class TitleDlgTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ResetGlobalsForTests();
        // Set after the reset, which would wipe it. Group 1, number 2 makes row 1 of FillList the
        // user's own channel.
        g_ChannelGroup = 1;
        g_ChannelNo = 2;
        g_ClientState = CS_CHANNEL_SELECT;
        ASSERT_TRUE(m_Main.CreateTop(0, 0, 800, 600));
        ASSERT_TRUE(m_Lobby.Create(CLobyDlg::IDD, &m_Main));
        ASSERT_TRUE(m_Title.Create(CTitleDlg::IDD, &m_Main));
        // With the screen at the origin, the list offsets 10 and 92 in RowPoint are screen
        // coordinates that the simulated mouse can use directly.
        m_Title.MoveWindow(0, 0, 800, 600, FALSE);
        m_Title.ShowWindow(SW_SHOW);
        platform::RunUntilIdle();
        // The connection is made with the main window's handle, so that window has to exist by
        // now.
        ASSERT_TRUE(m_Server.Connect(m_Main.m_hWnd));
    }
    void TearDown() override
    {
        g_SockMan.CloseAll();
        ControlsTest::TearDown();
        ResetGlobalsForTests();
    }
    // The channels of two groups: free ones (the user's, a busy one, a full one), and masters' ones
    // (open, closed, one with a negative number).
    void FillList()
    {
        // Tests pick by position, so the order matters: row 1 is the user's own, row 3 is full
        // (300 of 300), row 7 is closed by its last argument though nobody is in it, row 8 has
        // group -2. Nine rows are too few to scroll, so row r on the screen stays entry r.
        struct Row {
            ChannelRecord r;
            const char* name;
        } rows[] = {
            {Channel(1, 1, 120, 300), "자유-1"},  {Channel(1, 2, 212, 300), "자유-2"},
            {Channel(1, 3, 290, 300), "자유-3"},  {Channel(1, 4, 300, 300), "자유-4"},
            {Channel(3, 1, 41, 200), "초보-1"},   {Channel(3, 2, 17, 200), "초보-2"},
            {Channel(2, 1, 33, 100), "고수-1"},   {Channel(2, 2, 0, 100, 1), "고수-2"},
            {Channel(-2, 5, 12, 100), "시험-5"},
        };
        for (const Row& row : rows) m_Title.AddChannel(row.r, row.name);
        m_Title.ScrollToCurrentChannel();
        platform::RunUntilIdle();
    }
    // The screen point of row r of the channel list.
    POINT RowPoint(int r, int x = 100) const { return POINT{10 + x, 92 + m_Title.m_ChannelList.m_RowRects[r].top + 10}; }
    void DoubleClickRow(int r)
    {
        // Keeps the first click from pairing with one made earlier. The two clicks below have no
        // clock step between them, so they do make a pair.
        platform::AdvanceClock(1000);
        const POINT p = RowPoint(r);
        platform::input::MouseMove(p.x, p.y);
        platform::input::Click(p.x, p.y);
        platform::input::Click(p.x, p.y);
        platform::RunUntilIdle();
    }
    CWnd* Item(int id) { return m_Title.GetDlgItem(id); }

    // The parent window is declared before the dialogs made in it, so it is destroyed after them.
    RecordingWnd m_Main;
    CLobyDlg m_Lobby;
    CTitleDlg m_Title;
    GameServerEnd m_Server;
};

// No answer is sent in this test, so g_RequestPending stays 1 after the first enter, and the
// second half runs wholly inside that wait.
TEST_F(TitleDlgTest, EnteringAChannelSendsItsGroupAndNumberOnce)
{
    FillList();
    // Sent() hands over what has come since its last call. This call drops whatever the setup
    // sent, so that later counts start from nothing.
    m_Server.Sent();
    // Nothing picked yet: only the click.
    m_Title.SendMessage(WM_COMMAND, CTitleDlg::IDC_ENTER_CHANNEL, 0);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(m_Server.Sent().empty());

    // A channel with a negative group: both values go out widened with their sign.
    DoubleClickRow(8);
    std::vector<Request> sent = m_Server.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, CL_ENTER_CHANNEL);
    EXPECT_EQ(sent[0].BodySize(), 8);
    CEnterChannelPacket enter;
    ASSERT_TRUE(sent[0].Parse(enter));
    // Widened from 16 bits without its sign, -2 would arrive as 65534.
    EXPECT_EQ(enter.m_Group, -2);
    EXPECT_EQ(enter.m_Channel, 5);
    EXPECT_EQ(g_RequestPending, 1);
    EXPECT_FALSE(Item(CTitleDlg::IDC_ENTER_CHANNEL)->IsWindowEnabled());
    ASSERT_TRUE(m_Title.m_MsgDlg.GetSafeHwnd());
    EXPECT_EQ(m_Title.m_MsgDlg.Text(), "요청한 채널에 연결중입니다");

    // While it waits: another pick, the way back and the list are refused, without a sound.
    const int clicks = Clicks();
    DoubleClickRow(6);
    // SendMessage gets past a disabled button, so these two lines test the refusal behind the
    // command and not just the look of the controls. Row 6 above is open, with 33 of 100 users,
    // and would be entered at any other time.
    m_Title.SendMessage(WM_COMMAND, CTitleDlg::IDC_RETURN, 0);
    m_Title.SendMessage(WM_COMMAND, CTitleDlg::IDC_CHANNEL_LIST, 0);
    platform::RunUntilIdle();
    EXPECT_TRUE(m_Server.Sent().empty());
    EXPECT_EQ(g_ClientState, CS_CHANNEL_SELECT);
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_EQ(m_Title.m_ChannelList.Count(), 9) << "the list stays as it was";
}

// Picking the channel the user is already in asks nothing of the server: the state goes straight
// to CS_LOBBY, with no pending request and no waiting box.
TEST_F(TitleDlgTest, TheCurrentChannelLeadsBackToTheLobbyWithoutARequest)
{
    FillList();
    m_Server.Sent();
    DoubleClickRow(1);  // 자유-2, the user's own
    EXPECT_TRUE(m_Server.Sent().empty());
    EXPECT_EQ(g_RequestPending, 0);
    EXPECT_EQ(g_ClientState, CS_LOBBY);
    EXPECT_FALSE(m_Title.m_MsgDlg.GetSafeHwnd());
    // Full and closed channels never reach the screen.
    g_ClientState = CS_CHANNEL_SELECT;
    const int clicks = Clicks();
    DoubleClickRow(3);
    DoubleClickRow(7);
    EXPECT_TRUE(m_Server.Sent().empty());
    // An enter command clicks even with nothing picked, as the first test shows. An unchanged
    // count therefore means the list held the command back, not that the screen ignored it.
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_EQ(g_ClientState, CS_CHANNEL_SELECT);
}

TEST_F(TitleDlgTest, TheListRequestEmptiesTheListAndWaitsForIt)
{
    FillList();
    m_Server.Sent();
    m_Title.SendMessage(WM_COMMAND, CTitleDlg::IDC_CHANNEL_LIST, 0);
    std::vector<Request> sent = m_Server.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, CL_CHANNEL_LIST_REQ);
    EXPECT_EQ(sent[0].BodySize(), 0);
    EXPECT_EQ(Clicks(), 1);
    // The list empties when the request goes out, before any answer. It refuses a channel it
    // already holds and keeps the old user count, so entries left standing would not take new
    // figures.
    EXPECT_EQ(m_Title.m_ChannelList.Count(), 0);
    EXPECT_FALSE(Item(CTitleDlg::IDC_CHANNEL_LIST)->IsWindowEnabled());
    ASSERT_TRUE(m_Title.m_MsgDlg.GetSafeHwnd());
    EXPECT_EQ(m_Title.m_MsgDlg.Text(), "전체 채널 목록을 내려받는 중입니다");
    EXPECT_EQ(m_Title.m_HiddenListSelection, -1);
    // The way back needs no answer.
    m_Title.SendMessage(WM_COMMAND, CTitleDlg::IDC_RETURN, 0);
    // While an enter request waits, the same command leaves the state at CS_CHANNEL_SELECT;
    // waiting for the list does not block it.
    EXPECT_EQ(g_ClientState, CS_LOBBY);
    EXPECT_EQ(Clicks(), 1) << "the way back plays no click";
}

// A search disables the box and its button until EndFindUser or the timeout gives them back. Both
// ways out are tested, the timeout last.
TEST_F(TitleDlgTest, TheFindBoxSendsItsNicknameOnEnter)
{
    m_Server.Sent();
    CWnd* box = Item(CTitleDlg::IDC_FIND_TEXT);
    ASSERT_TRUE(box);
    CRect r;
    box->GetWindowRect(&r);
    EXPECT_EQ(r.left, 380);
    EXPECT_EQ(r.top, 540);
    // Enter elsewhere on the screen does nothing; Enter in an empty box only clicks.
    m_Title.m_ChannelList.SetFocus();
    // Keys go to the window with the focus, so the SetFocus before each Enter decides which case
    // is tested.
    platform::input::Key(VK_RETURN);
    platform::RunUntilIdle();
    EXPECT_EQ(Clicks(), 0);
    box->SetFocus();
    platform::input::Key(VK_RETURN);
    platform::RunUntilIdle();
    EXPECT_TRUE(m_Server.Sent().empty());
    EXPECT_EQ(Clicks(), 1);

    // Of the 26 letters typed the box keeps 19, a to s, which leaves one byte of the 20-byte body
    // for the terminating zero.
    struct Case {
        std::string typed;
        std::string sent;
    } cases[] = {{"바둑왕", "바둑왕"}, {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrs"}};
    for (const Case& c : cases) {
        // A sent name stays in the box, so it has to be cleared or the next text would join it.
        box->SetWindowText("");
        box->SetFocus();
        platform::input::Text(c.typed);
        platform::input::Key(VK_RETURN);
        platform::RunUntilIdle();
        std::vector<Request> sent = m_Server.Sent();
        ASSERT_EQ(sent.size(), 1u) << c.typed;
        EXPECT_EQ(sent[0].type, CL_FIND_USER);
        EXPECT_EQ(sent[0].BodySize(), 20);
        CFindUserPacket find;
        ASSERT_TRUE(sent[0].Parse(find));
        EXPECT_EQ(FieldText(find.m_Nickname), c.sent) << "the box takes at most 19 characters";
        EXPECT_FALSE(box->IsWindowEnabled());
        EXPECT_FALSE(Item(CTitleDlg::IDC_FIND_USER)->IsWindowEnabled());
        // The answer gives both back, and the box the focus.
        m_Title.EndFindUser();
        EXPECT_TRUE(box->IsWindowEnabled());
        EXPECT_TRUE(Item(CTitleDlg::IDC_FIND_USER)->IsWindowEnabled());
        EXPECT_EQ(::GetFocus(), box->m_hWnd);
    }
    // An answer that never comes: the box takes text again after its wait.
    platform::input::Key(VK_RETURN);
    // The box still holds the second name and got the focus from EndFindUser, so Enter alone sends
    // another search.
    platform::RunUntilIdle();
    ASSERT_FALSE(box->IsWindowEnabled());
    platform::AdvanceClock(CTitleDlg::kFindTimeoutMs - 100);
    EXPECT_FALSE(box->IsWindowEnabled());
    // The first step stops 100 ms short of the timeout and this one ends 100 ms past it, so a wait
    // that ends too early or too late fails.
    platform::AdvanceClock(200);
    EXPECT_TRUE(box->IsWindowEnabled());
    EXPECT_TRUE(Item(CTitleDlg::IDC_FIND_USER)->IsWindowEnabled());
    // The loop has already read its own requests, so the one left is from the last Enter: the
    // timeout does not send the search again.
    EXPECT_EQ(m_Server.Sent().size(), 1u);
}

TEST_F(TitleDlgTest, TheReportListIsSetUpAndHidden)
{
    CListCtrlEx& list = m_Title.m_ReportList;
    ASSERT_TRUE(list.m_hWnd);
    EXPECT_FALSE(list.IsWindowVisible());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetBkColor(), RGB(55, 45, 33));
    EXPECT_EQ(list.GetTextBkColor(), RGB(55, 45, 33));
    EXPECT_EQ(list.GetTextColor(), RGB(255, 235, 200));
    // Masked, so that other extended styles may be set without failing the test.
    EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    struct Column {
        const char* title;
        int width;
        int fmt;
    } columns[] = {{"상태", 40, LVCFMT_LEFT}, {"채널명", 140, LVCFMT_LEFT}, {"인원", 60, LVCFMT_RIGHT}};
    for (int i = 0; i < 3; ++i) {
        char text[32];
        LVCOLUMN col{};
        // The mask names the fields GetColumn fills in. The text also needs a buffer and its size
        // set beforehand.
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = text;
        col.cchTextMax = sizeof text;
        ASSERT_TRUE(list.GetColumn(i, &col));
        EXPECT_STREQ(text, columns[i].title);
        EXPECT_EQ(col.cx, columns[i].width);
        EXPECT_EQ(col.fmt, columns[i].fmt);
    }
    EXPECT_EQ(m_Title.m_StateImages.GetImageCount(), 5) << "bitmap 269 in pictures of 32 x 16";
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), m_Title.m_StateImages.GetSafeHandle());
    EXPECT_TRUE(list.m_TitleTip.m_hWnd);
    EXPECT_FALSE(list.m_TitleTip.IsWindowVisible());
    // Its double click is the screen's enter command.
    DoubleClickRow(0);
    // No channels were added in this test, so the double click above lands on an empty row and
    // picks nothing. The count is taken after it, to measure the notification alone.
    const int clicks = Clicks();
    NMITEMACTIVATE nm{};
    // The list is hidden and out of the mouse's reach, so its notification is built by hand and
    // sent to the screen.
    nm.hdr = NMHDR{list.m_hWnd, CTitleDlg::IDC_REPORT_LIST, NM_DBLCLK};
    m_Title.SendMessage(WM_NOTIFY, CTitleDlg::IDC_REPORT_LIST, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(TitleDlgTest, TheStartPageViewGoesWithTheScreenAndAScreenMadeAgainHasItsOwn)
{
    // The first pass checks the screen made in SetUp, the second the one made at the end of the
    // first. DestroyWindow must clear m_WebCtrl, and Create must fill it anew.
    for (int made = 0; made < 2; ++made) {
        SCOPED_TRACE(made);
        ASSERT_TRUE(m_Title.m_WebCtrl && m_Title.m_WebCtrl->GetSafeHwnd());
        EXPECT_EQ(m_Title.m_WebCtrl->GetDlgCtrlID(), CTitleDlg::kWebStartId);
        EXPECT_FALSE(m_Title.m_WebCtrl->IsWindowVisible());
        m_Title.NavigateWebStart("http://127.0.0.1/start?user_id=tester");
        EXPECT_EQ(std::string(m_Title.m_WebCtrl->GetLocationURL().GetString()), "http://127.0.0.1/start?user_id=tester");
        m_Title.DestroyWindow();
        EXPECT_EQ(m_Title.m_WebCtrl, nullptr);
        ASSERT_TRUE(m_Title.Create(CTitleDlg::IDD, &m_Main));
    }
}

TEST_F(TitleDlgTest, ChannelScreenSnapshot)
{
    FillList();
    // The mouse on one row, another picked.
    platform::AdvanceClock(1000);
    const POINT picked = RowPoint(4);
    platform::input::MouseMove(picked.x, picked.y);
    platform::input::Click(picked.x, picked.y);
    const POINT hover = RowPoint(6, 60);
    platform::input::MouseMove(hover.x, hover.y);
    platform::AdvanceClock(60);
    platform::RunUntilIdle();
    Item(CTitleDlg::IDC_FIND_TEXT)->SetWindowText("바둑왕");
    platform::RunUntilIdle();
    WriteSnapshot("channel_screen", CRect(0, 0, 800, 600));
    // The mark of the pressed row and the row under the pointer are kept apart: moving to row 6
    // leaves the mark on 4.
    EXPECT_EQ(m_Title.m_ChannelList.GetClickedIndex(), 4);
    EXPECT_EQ(m_Title.m_ChannelList.m_HoverRow, 6);
}

}  // namespace
