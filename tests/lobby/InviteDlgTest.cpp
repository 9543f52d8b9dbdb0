// The invitation window and its two lists: who is listed where and in which order, what a click
// ticks, and what Invite sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "game/Player.h"
#include "lobby/InviteDlg.h"
#include "lobby/WhisperDlg.h"
#include "net/Packets.h"
#include "platform/windows/Menu.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/BoxRecorder.h"
#include "tests/support/GameServerEnd.h"

namespace {

// The other fields follow from the serial: an odd one gives sex 1, an even one sex 0, and wins are
// three times the losses. Serial 4 gives sex 0, 12 wins and 4 losses. In these tests place 1 is a
// waiting user and place 3 one in a room.
UserEntry Entry(int32_t serial, const char* id, const char* nick, int place, int room = 0)
{
    UserEntry u{};
    u.serial = serial;
    CopyTextIfShorter(u.userId, id);
    CopyTextIfShorter(u.nickname, nick);
    u.place = static_cast<int16_t>(place);
    u.roomNo = room;
    u.sex = static_cast<int16_t>(serial % 2);
    u.wins = serial * 3;
    u.losses = serial;
    return u;
}

// Reads the entries by index from the first to the last, so comparing the result checks the order
// as well as who is listed.
std::vector<std::string> Nicknames(const CInviteUserListView& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.emplace_back(FieldText(list.EntryAt(i)->user.nickname));
    return out;
}

// Sets up the host of room 12 with the invitation window open on four users. Waiting rows 0, 1 and
// 2 are "a", "b" and "c", with serials 2, 1 and 4; the all-users list adds "가나다" of room 7 as row
// 3. The tests' row numbers rest on this.
class InviteWindow : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ResetGlobalsForTests();
        g_UserId = "host01";
        g_ClientState = CS_ROOM;
        std::memset(&g_Players[0].m_Info, 0, sizeof(UserInfo));
        // Invitations carry this player as the inviter, and the packet checks look for serial 9.
        g_Players[0].m_Info.serial = 9;
        CopyTextIfShorter(g_Players[0].m_Info.userId, "host01");
        CopyTextIfShorter(g_Players[0].m_Info.nickname, "방장님");
        g_CurRoom = RoomEntry{};
        g_CurRoom.roomNo = 12;
        // One of two seats is taken, so there is room to invite; the full-room case raises this to
        // 2.
        g_CurRoom.players = 1;
        g_CurRoom.maxPlayers = 2;
        CopyTextIfShorter(g_CurRoom.password, "ab12");
        ASSERT_TRUE(m_Felt.Create());
        ASSERT_TRUE(m_Server.Connect(m_Felt.m_hWnd));
        ASSERT_TRUE(m_Dlg.Create(CInviteDlg::IDD, nullptr));
        // The users are given out of nickname order on purpose, so a list that kept the order of
        // arrival would fail the tests.
        m_Dlg.FillLists({Entry(1, "u1", "b", 1), Entry(2, "u2", "a", 1), Entry(3, "u3", "가나다", 3, 7),
                         Entry(4, "u4", "c", 1)});
        m_Dlg.ShowWindow(SW_SHOW);
        platform::RunUntilIdle();
    }
    void TearDown() override
    {
        if (m_Dlg.GetSafeHwnd()) m_Dlg.DestroyWindow();
        m_Server.Close();
        ResetGlobalsForTests();
        ControlsTest::TearDown();
    }
    // Presses and releases at one point 7 pixels below the row's top. x 60 lies right of the tick
    // box, in the nickname column, so a tick does not depend on hitting the box. Rows count from 0
    // at the top of the visible part.
    static void ClickRow(CInviteUserListView& list, int row)
    {
        const LPARAM at = MAKELPARAM(60, CInviteUserListView::kRowTop + CInviteUserListView::kRowPitch * row + 7);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
    }
    void Snapshot(const char* name) { WriteWindowSnapshot(m_Dlg, name); }
    // Eight waiting users: more than the five rows show.
    static void FillToScroll(CInviteUserListView& list)
    {
        // Serials from 100 on stay clear of the fixture's 1 to 4, since AddUser turns down a
        // serial already listed.
        for (int i = 0; i < 8; ++i) list.AddUser(Entry(100 + i, ("w" + std::to_string(i)).c_str(), "w", 1));
    }
    // The buttons' and rows' positions are relative to the list, while platform::input takes
    // screen positions.
    static POINT OnScreen(CWnd& list, int x, int y)
    {
        POINT p{x, y};
        list.ClientToScreen(&p);
        return p;
    }

    FeltWindow m_Felt;
    testsupport::GameServerEnd m_Server;
    testsupport::BoxRecorder m_Boxes;
    CInviteDlg m_Dlg;
};

TEST_F(InviteWindow, WaitingUsersAreListedApartAndInOrder)
{
    EXPECT_EQ(Nicknames(m_Dlg.m_WaitList), (std::vector<std::string>{"a", "b", "c"}));
    // Each row's sex icon: the female one (reddish) for "a" and "c", the male one (bluish) for "b".
    m_Dlg.m_WaitList.DrawList();
    const xPage& page = m_Dlg.m_WaitList.m_Page;
    for (int row = 0; row < 3; ++row) {
        // Pixels are found as y * pitch + x; the pitch counts pixels, not bytes. The sample is
        // taken at x 153, on the icon, 7 pixels into the row.
        const WORD px = page.Pixels()[(CInviteUserListView::kRowTop + CInviteUserListView::kRowPitch * row + 7) *
                                          page.m_PitchPixels + 153];
        // A pixel holds five bits for each colour, red in bits 10 to 14 and blue in bits 0 to 4,
        // so both values run from 0 to 31 and can be compared directly.
        const int red = (px >> 10) & 31, blue = px & 31;
        // Row 1 is "b" with the odd serial 1; "a" and "c" have the even serials 2 and 4.
        EXPECT_EQ(red > blue, row != 1) << "row " << row << " red " << red << " blue " << blue;
    }
    m_Dlg.ShowList(1);
    EXPECT_EQ(Nicknames(m_Dlg.m_AllList), (std::vector<std::string>{"a", "b", "c", "가나다"}))
        << "waiting users before those in rooms";
    m_Dlg.ShowList(0);

    // A waiting user goes into a room: out of the waiting list, still in the other one.
    m_Dlg.UpdateUser(Entry(1, "u1", "b", 3, 5));
    EXPECT_EQ(Nicknames(m_Dlg.m_WaitList), (std::vector<std::string>{"a", "c"}));
    // Still four: the update changes the user's entry in place and does not add a second one.
    ASSERT_EQ(m_Dlg.m_AllList.GetCount(), 4);
    // One call takes the user out of both lists, whichever tab is showing.
    m_Dlg.RemoveUser(4, "u4");
    EXPECT_EQ(Nicknames(m_Dlg.m_WaitList), (std::vector<std::string>{"a"}));
    EXPECT_EQ(m_Dlg.m_AllList.GetCount(), 3);
    EXPECT_FALSE(m_Dlg.m_WaitList.AddUser(Entry(2, "u2", "a", 1))) << "a serial is listed once";

    // The scroll buttons show only when the rows cannot hold every user; the list stops at its capacity.
    struct Case {
        int users;
        int buttons;
    } cases[] = {{5, 0}, {6, 1}};
    for (const Case& c : cases) {
        m_Dlg.m_WaitList.Clear();
        // Every user gets a serial of its own although the names are equal; with a repeated serial
        // the count would stay at one.
        for (int i = 0; i < c.users; ++i) m_Dlg.m_WaitList.AddUser(Entry(100 + i, "w", "w", 1));
        EXPECT_EQ(m_Dlg.m_WaitList.m_BtnUp.m_Visible, c.buttons) << c.users;
        EXPECT_EQ(m_Dlg.m_WaitList.m_BtnDown.m_Visible, c.buttons) << c.users;
    }
    // The list still holds three users, so with kCapacity + 5 more offered, eight have to be
    // turned down.
    for (int i = 0; i < CInviteUserListView::kCapacity + 5; ++i) m_Dlg.m_AllList.AddUser(Entry(1000 + i, "x", "x", 1));
    EXPECT_EQ(m_Dlg.m_AllList.GetCount(), CInviteUserListView::kCapacity);
}

// Each list's column titles stand over what its rows draw: the tick box's title over the tick boxes,
// ending before the nicknames begin at x 23, and the nickname's title from where the nicknames begin.
TEST_F(InviteWindow, TheColumnTitlesStandOverTheirColumns)
{
    for (CInviteUserListView* list : {static_cast<CInviteUserListView*>(&m_Dlg.m_WaitList),
                                      static_cast<CInviteUserListView*>(&m_Dlg.m_AllList)}) {
        SCOPED_TRACE(list == &m_Dlg.m_WaitList ? "waiting users" : "all users");
        // With no rows, what is drawn comes from the list's own background and titles.
        list->Clear();
        list->DrawList();
        const xPage& page = list->m_Page;
        // The titles' ink in the head band, column by column.
        auto inked = [&page](int x) {
            // Looks down one pixel column through y 3 to 24 and takes a red value below 14 of 31
            // as the ink of a title.
            for (int y = 3; y < 25; ++y)
                if (((page.Pixels()[y * page.m_PitchPixels + x] >> 10) & 31) < 14) return true;
            return false;
        };
        std::string columns;
        // One character per pixel column, so a failed check prints the titles' layout as a
        // readable strip.
        for (int x = 0; x < 60; ++x) columns += inked(x) ? '#' : '.';
        EXPECT_NE(columns.substr(0, 21).find('#'), std::string::npos) << columns;
        // Columns 21 to 23 must be blank, which leaves a gap around the nicknames' left edge at x
        // 23.
        EXPECT_EQ(columns.substr(21, 3), "...") << "a title runs across the nicknames' left edge: " << columns;
        // The second title has to begin within columns 24 to 30. If there is no ink at all, find
        // returns npos, the largest size_t, and the check fails too.
        EXPECT_LE(columns.find('#', 24), 30u) << "the nicknames' title does not start over them: " << columns;
    }
}

TEST_F(InviteWindow, AClickTicksOnlyWaitingUsersAndHidingClearsTheTicks)
{
    m_Dlg.ShowList(1);
    // A user already in a room cannot be invited, so the click leaves no tick.
    ClickRow(m_Dlg.m_AllList, 3);  // the user in room 7
    EXPECT_TRUE(m_Dlg.m_AllList.GetMarked().empty());
    ClickRow(m_Dlg.m_AllList, 1);
    ClickRow(m_Dlg.m_AllList, 1);
    EXPECT_TRUE(m_Dlg.m_AllList.GetMarked().empty()) << "twice leaves it unticked";
    m_Dlg.ShowList(0);
    EXPECT_TRUE(m_Dlg.m_Targets.empty());
    ClickRow(m_Dlg.m_WaitList, 0);
    ClickRow(m_Dlg.m_WaitList, 2);
    ASSERT_EQ(m_Dlg.m_Targets.size(), 2u) << "the window follows the waiting list's ticks";
    // The targets stand in row order here: "a" from row 0, then "c" from row 2.
    EXPECT_EQ(std::string(FieldText(m_Dlg.m_Targets[1].user.nickname)), "c");
    m_Dlg.SetDlgItemText(CInviteDlg::IDC_MESSAGE, "한 판 두실래요?");
    Snapshot("social_invite");
    // Hides only the list, not the window: the list drops its ticks by itself, and the window's
    // copy in m_Targets must empty along with it.
    m_Dlg.m_WaitList.ShowWindow(SW_HIDE);
    EXPECT_TRUE(m_Dlg.m_WaitList.GetMarked().empty());
    EXPECT_TRUE(m_Dlg.m_Targets.empty());
}

TEST_F(InviteWindow, InviteSendsOneInvitationPerTickedUserThenClosesTheWindow)
{
    for (int row : {0, 1, 2}) ClickRow(m_Dlg.m_WaitList, row);
    m_Dlg.SetDlgItemText(CInviteDlg::IDC_MESSAGE, "어서 오세요");
    m_Dlg.SendMessage(WM_COMMAND, CInviteDlg::IDC_INVITE, 0);
    const auto sent = m_Server.Sent();
    // Three invitations and, after them, the notice that the window has closed.
    ASSERT_EQ(sent.size(), 4u);
    // The ids in row order: nicknames "a", "b" and "c" belong to u2, u1 and u4.
    const char* ids[] = {"u2", "u1", "u4"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(sent[static_cast<size_t>(i)].type, CL_INVITE);
        CInvitePacket p;
        // The packets returned are const, so Parse works on a copy.
        testsupport::Request r = sent[static_cast<size_t>(i)];
        ASSERT_TRUE(r.Parse(p));
        EXPECT_STREQ(p.m_TargetId, ids[i]);
        EXPECT_EQ(p.m_RoomNo, 12);
        EXPECT_STREQ(p.m_Password, "ab12");
        EXPECT_EQ(p.m_Inviter.serial, 9);
        EXPECT_EQ(std::string(p.m_Text), "어서 오세요");
    }
    EXPECT_EQ(sent[3].type, CL_INVITE_WINDOW);
    CInviteWindowPacket closed;
    ASSERT_TRUE(testsupport::Request(sent[3]).Parse(closed));
    // Value 0 goes out with the closing of the window, after the last invitation.
    EXPECT_EQ(closed.m_Value, 0);
    EXPECT_FALSE(m_Dlg.IsWindowVisible());

    // From the all-users tab the hidden message still goes along.
    m_Dlg.ShowWindow(SW_SHOW);
    m_Dlg.ShowList(1);
    EXPECT_FALSE(m_Dlg.GetDlgItem(CInviteDlg::IDC_MESSAGE)->IsWindowVisible());
    // Ticks one user only. The three ticks from before the window closed must not come back, so a
    // single invitation is expected below.
    ClickRow(m_Dlg.m_AllList, 0);
    m_Dlg.SendMessage(WM_COMMAND, CInviteDlg::IDC_INVITE, 0);
    // The earlier three invitations are not counted again: Sent gives what has arrived since the
    // last call, here narrowed to one packet type.
    const auto again = m_Server.Sent(CL_INVITE);
    ASSERT_EQ(again.size(), 1u);
    CInvitePacket p;
    testsupport::Request r = again[0];
    ASSERT_TRUE(r.Parse(p));
    EXPECT_EQ(std::string(p.m_Text), "어서 오세요");
}

// Each case meets one obstacle: 2 players of 2 with a user ticked, then a free seat with nobody
// ticked. Either way one message box appears and the window stays open for another try.
TEST_F(InviteWindow, AFullRoomOrNoTickSendsNothing)
{
    struct Case {
        int players;
        bool tick;
        const char* box;
    } cases[] = {{2, true, "이미 사용자가 초과하였습니다."}, {1, false, "초대 할 유저를 선택하여 주세요."}};
    for (const Case& c : cases) {
        g_CurRoom.players = static_cast<int16_t>(c.players);
        // Hiding clears the ticks. Without this the tick of the first case, whose invitation was
        // refused, would still be there in the second.
        m_Dlg.ShowWindow(SW_HIDE);
        m_Dlg.ShowWindow(SW_SHOW);
        if (c.tick) ClickRow(m_Dlg.m_WaitList, 0);
        m_Boxes.boxes.clear();
        m_Dlg.SendMessage(WM_COMMAND, CInviteDlg::IDC_INVITE, 0);
        ASSERT_EQ(m_Boxes.boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.boxes[0].text, c.box);
        // This also covers the hiding and showing above, which must send nothing to the server by
        // themselves.
        EXPECT_TRUE(m_Server.Sent().empty());
        EXPECT_TRUE(m_Dlg.IsWindowVisible());
    }
}

// The right-click menu of either list: its items' states for the user under the cursor, and what
// each one does with that user.
TEST_F(InviteWindow, TheRightClickMenuShowsTheProfileWhispersOrInvites)
{
    // The order of the cases matters: the second leaves a profile request pending, and the third
    // relies on it to see that no other request is sent.
    struct Case {
        bool allUsers;
        int row;
        int item;         // the menu item picked: 0 profile, 1 whisper, 2 invite
        bool canInvite;   // the invite item is enabled
        int sentType;     // what goes to the server, 0 for nothing
        const char* id;   // the user it is about
    } cases[] = {
        {false, 0, 2, true, CL_INVITE, "u2"},
        {true, 3, 0, false, CL_PROFILE_REQ, "u3"},  // "가나다", in room 7
        {true, 1, 0, true, 0, "u1"},                // a request is on its way: no second one
        {false, 2, 1, true, 0, "u4"},
    };
    for (const Case& c : cases) {
        m_Dlg.ShowList(c.allUsers ? 1 : 0);
        // The two lists have different types, so one branch is cast to their shared base and the
        // reference can bind to either.
        CInviteUserListView& list = c.allUsers ? static_cast<CInviteUserListView&>(m_Dlg.m_AllList) : m_Dlg.m_WaitList;
        UINT inviteState = 0;
        bool shown = false;
        // The menu runs inside the right-click message below, which does not return until an item
        // is picked. The pick therefore has to come from an idle handler installed beforehand.
        platform::SetIdleHandler([&] {
            // Does nothing until the menu is up, and after the one click never clicks again.
            if (shown || !platform::ShownPopupMenu()) return false;
            shown = true;
            // The item's state is read while the menu is open, before the click closes it.
            inviteState = list.m_Menu.GetSubMenu(0)->GetMenuState(CInviteUserListView::ID_MENU_INVITE, MF_BYCOMMAND);
            RECT item{};
            EXPECT_TRUE(platform::GetShownMenuItemRect(c.item, &item));
            platform::input::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            return true;
        });
        const LPARAM at = MAKELPARAM(60, CInviteUserListView::kRowTop + CInviteUserListView::kRowPitch * c.row + 7);
        list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
        // The handler holds references to this round's local variables, so it must be removed
        // before they go out of scope.
        platform::SetIdleHandler(nullptr);
        platform::RunUntilIdle();
        ASSERT_TRUE(shown) << c.id;
        // A clear MF_GRAYED bit means the item can be picked. It is set only for the user in room
        // 7.
        EXPECT_EQ((inviteState & MF_GRAYED) == 0, c.canInvite) << c.id;
        EXPECT_EQ(list.m_ClickedId, c.id);
        const auto sent = m_Server.Sent();
        ASSERT_EQ(sent.size(), c.sentType ? 1u : 0u) << c.id;
        if (c.sentType == CL_INVITE) {
            CInvitePacket p;
            testsupport::Request r = sent[0];
            ASSERT_TRUE(r.Parse(p));
            EXPECT_STREQ(p.m_TargetId, c.id);
            EXPECT_EQ(p.m_RoomNo, 12);
            EXPECT_STREQ(p.m_Password, "ab12");
            EXPECT_EQ(p.m_Inviter.serial, 9);
            EXPECT_TRUE(p.m_Text.empty());
            EXPECT_TRUE(m_Dlg.IsWindowVisible()) << "the menu's invitation leaves the window open";
        } else if (c.sentType == CL_PROFILE_REQ) {
            CProfileReqPacket p;
            testsupport::Request r = sent[0];
            ASSERT_TRUE(r.Parse(p));
            EXPECT_EQ(p.m_Serial, 3);
            // Cuts the id at its first NUL, as the field may be padded; without a NUL, find gives
            // npos and substr keeps the whole text.
            EXPECT_EQ(std::string(p.m_UserId.substr(0, p.m_UserId.find('\0'))), c.id);
            EXPECT_EQ(g_RequestPending, 1);
        } else if (c.item == 1) {
            ASSERT_TRUE(g_WhisperDlg.GetSafeHwnd());
            char nick[32] = {};
            // The whisper window is addressed by nickname, "c", and not by the id u4.
            GetDlgItemText(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TARGET, nick, sizeof nick);
            EXPECT_STREQ(nick, "c");
            // The whisper window is a global, so it is closed here and not left open for later
            // tests.
            g_WhisperDlg.DestroyWindow();
        }
    }
}

// A scroll button held down steps the list every 200 ms, as the channel list does.
TEST_F(InviteWindow, AHeldScrollButtonRepeatsEvery200ms)
{
    std::vector<UserEntry> users;
    // Adding 100 gives nicknames of equal length, n101 to n120, so that sorting them as text keeps
    // the numeric order.
    for (int i = 1; i <= 20; ++i) users.push_back(Entry(i, ("w" + std::to_string(i)).c_str(), ("n" + std::to_string(100 + i)).c_str(), 1));
    // Twenty users over five visible rows leave far more room to scroll than the five steps taken
    // here, so the end of the list does not stop the count.
    m_Dlg.FillLists(users);
    CInviteUserListView& list = m_Dlg.m_WaitList;
    const LPARAM at = MAKELPARAM(list.m_BtnDown.m_X + list.m_BtnDown.m_Width / 2, list.m_BtnDown.m_Y + list.m_BtnDown.m_Height / 2);
    list.SendMessage(WM_MOUSEMOVE, 0, at);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    platform::RunUntilIdle();
    EXPECT_EQ(list.m_FirstRow, 0) << "a press alone does not scroll";
    platform::AdvanceClock(199);
    EXPECT_EQ(list.m_FirstRow, 0);
    // 199 + 1 reaches the 200 ms of the first step.
    platform::AdvanceClock(1);
    EXPECT_EQ(list.m_FirstRow, 1);
    platform::AdvanceClock(600);
    // 600 ms hold three more steps of 200 ms, so row 1 becomes row 4.
    EXPECT_EQ(list.m_FirstRow, 4);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    platform::RunUntilIdle();
    EXPECT_EQ(list.m_FirstRow, 5) << "the release is a click of its own";
    // Five more intervals pass after the release without a step, so the repeat has ended.
    platform::AdvanceClock(1000);
    EXPECT_EQ(list.m_FirstRow, 5);
}

// The scroll buttons and the thumb are there only while the list can scroll: the thumb of a list that
// cannot is neither drawn nor dragged down its track.
TEST_F(InviteWindow, TheThumbShowsAndDragsOnlyWhileTheListCanScroll)
{
    // The limits differ by list: the waiting list shows 5 rows and the all-users list 10. Each is
    // tried with exactly that many users and with one more.
    struct Case {
        CInviteUserListView* list;
        int users;
        bool scrolls;
    } cases[] = {{&m_Dlg.m_WaitList, 0, false}, {&m_Dlg.m_WaitList, 5, false}, {&m_Dlg.m_WaitList, 6, true},
                 {&m_Dlg.m_AllList, 10, false}, {&m_Dlg.m_AllList, 11, true}};
    for (const Case& c : cases) {
        CInviteUserListView& list = *c.list;
        SCOPED_TRACE(testing::Message() << list.GetDlgCtrlID() << " with " << c.users);
        m_Dlg.ShowList(&list == &m_Dlg.m_AllList ? 1 : 0);
        list.Clear();
        for (int i = 0; i < c.users; ++i) list.AddUser(Entry(100 + i, ("w" + std::to_string(i)).c_str(), "w", 1));
        EXPECT_EQ(list.m_Thumb.m_Visible != 0, c.scrolls);
        EXPECT_EQ(list.m_BtnDown.m_Visible != 0, c.scrolls);
        const RECT track = list.m_TrackRect;
        const int x = list.m_Thumb.m_X + 4;
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, list.m_Thumb.m_Y + 4));
        // Drags 20 pixels past the end of the track, so a thumb that can move has to stop at its
        // lowest position.
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, track.bottom + 20));
        // Read before the release, while the drag is still going on.
        const int draggedTo = list.m_Thumb.m_Y;
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, track.bottom + 20));
        platform::RunUntilIdle();
        EXPECT_EQ(draggedTo == track.top, !c.scrolls) << "the thumb went to " << draggedTo;
        // At the end of the track the last user is in view: 6 - 5 and 11 - 10 both make the first
        // row 1.
        EXPECT_EQ(list.m_FirstRow, c.scrolls ? c.users - list.m_RowCount : 0);
    }
    m_Dlg.ShowList(0);
    m_Dlg.m_WaitList.Clear();
    Snapshot("invite_empty_waiting_list");
}

// A scroll button's hover look leaves with the pointer, also while the list keeps the focus.
TEST_F(InviteWindow, AScrollButtonsHoverGoesWhenThePointerLeavesTheList)
{
    CInviteUserListView& list = m_Dlg.m_WaitList;
    // With the fixture's three this makes eleven waiting users, so the scroll buttons are visible.
    FillToScroll(list);
    auto screen = [&list](int x, int y) { return OnScreen(list, x, y); };
    const POINT row = screen(300, CInviteUserListView::kRowTop + 5);
    // The click on a row gives the list the focus, which the hover must not depend on; the ASSERT
    // below confirms it.
    platform::input::Click(row.x, row.y);
    const CGraphButton& down = list.m_BtnDown;
    const POINT on = screen(down.m_X + down.m_Width / 2, down.m_Y + down.m_Height / 2);
    platform::input::MouseMove(on.x, on.y);
    platform::AdvanceClock(100);
    ASSERT_EQ(::GetFocus(), list.m_hWnd);
    ASSERT_TRUE(down.m_Hover);
    // Beside the list, inside the dialog.
    CRect r;
    list.GetWindowRect(&r);
    // The height stays that of the button, so only the move to the right takes the pointer off it.
    platform::input::MouseMove(r.right + 20, on.y);
    platform::AdvanceClock(100);
    EXPECT_FALSE(down.m_Hover);
}

// The lists set their own cursors, whatever the window system would set: the pointing hand over the
// scroll buttons, the arrow elsewhere.
TEST_F(InviteWindow, TheListsSetThePointingHandOverTheirButtonsAndTheArrowElsewhere)
{
    CInviteUserListView& list = m_Dlg.m_WaitList;
    FillToScroll(list);
    auto screen = [&list](int x, int y) { return OnScreen(list, x, y); };
    const CGraphButton& down = list.m_BtnDown;
    // Goes from a row to the button and the thumb and back to a row, so a hand that stayed on
    // after leaving them would be noticed.
    const struct {
        const char* where;
        POINT at;
        UINT cursor;
    } cases[] = {
        {"a row", screen(300, CInviteUserListView::kRowTop + 5), 133},
        {"the scroll down button", screen(down.m_X + down.m_Width / 2, down.m_Y + down.m_Height / 2), 134},
        {"the thumb", screen(list.m_Thumb.m_X + 4, list.m_Thumb.m_Y + 4), 134},
        {"a row again", screen(60, CInviteUserListView::kRowTop + CInviteUserListView::kRowPitch + 5), 133},
    };
    for (const auto& c : cases) {
        platform::input::MouseMove(c.at.x, c.at.y);
        platform::RunUntilIdle();
        // LoadCursor gives the same shared handle each time for one resource, so comparing handles
        // is enough.
        EXPECT_EQ(::GetCursor(), ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(c.cursor))) << c.where;
    }
    // A middle double click is the list's, and goes no further.
    EXPECT_EQ(list.SendMessage(WM_MBUTTONDBLCLK, 0, MAKELPARAM(60, 40)), 1);
}

}  // namespace
