// The user panel's own copy of the channel's users: its two list modes, the shared sort direction, the
// selection that follows its user, the find box's selection, the changes the server sends, and the
// look-ups the rest of the client makes in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lobby/ListText.h"
#include "lobby/UserListView.h"

namespace {

// The id and the room number both derive from the serial: serial 5 gives id "id5", and place 3
// with serial 5 gives room 5. Other places get room 0.
UserEntry User(int32_t serial, const char* nick, int points = 0, int16_t place = 1)
{
    UserEntry u{};
    u.serial = serial;
    CopyTextTrunc(u.userId, "id" + std::to_string(serial));
    CopyTextTrunc(u.nickname, nick);
    u.points = points;
    u.place = place;
    u.roomNo = place == 3 ? serial : 0;
    return u;
}

class UserList : public ::testing::Test {
protected:
    void SetUp() override { m_List.SetSprites(nullptr, nullptr, nullptr, nullptr, nullptr); }
    void AddMany(int count)
    {
        // Serials and nicknames count from 1 while rows count from 0, so before a sort "u28" sits
        // in row 27. A failed ASSERT here returns from this helper but does not stop the test that
        // called it.
        for (int i = 1; i <= count; ++i) ASSERT_TRUE(m_List.AddUser(User(i, ("u" + std::to_string(i)).c_str())));
    }
    std::vector<std::string> Nicks()
    {
        std::vector<std::string> out;
        // RowCount follows the list mode and the row limit, so this reads what the panel lists and
        // not the whole store behind it.
        for (int i = 0; i < m_List.RowCount(); ++i) out.push_back(lobbytext::Field(m_List.Row(i)->nickname));
        return out;
    }
    // The buttons are pressed through the window procedure. A bare id leaves the high word of
    // wParam zero, which Windows uses for a button click.
    void Command(int id) { m_List.WindowProc(WM_COMMAND, static_cast<WPARAM>(id), 0); }

    CUserListView m_List;
};

TEST_F(UserList, NineRowsShowAndTheTenthUserMakesItScroll)
{
    // Nine users fill the visible rows, so Down has nowhere to go. With ten the last valid top row
    // is 10 - 9 = 1, and the second press below has no effect.
    AddMany(9);
    EXPECT_FALSE(m_List.m_Down.m_Visible);
    Command(CUserListView::IDC_DOWN);
    EXPECT_EQ(m_List.TopRow(), 0);
    m_List.AddUser(User(10, "u10"));
    EXPECT_TRUE(m_List.m_Down.m_Visible);
    Command(CUserListView::IDC_DOWN);
    Command(CUserListView::IDC_DOWN);
    EXPECT_EQ(m_List.TopRow(), 1) << "one row to scroll, no more";
    // The room detail scrolls nothing.
    m_List.SetMode(CUserListView::MODE_ROOM);
    Command(CUserListView::IDC_UP);
    EXPECT_EQ(m_List.TopRow(), 1);
}

TEST_F(UserList, TheWaitingModeListsOnlyTheWaitingRoom)
{
    // The last argument is the place: 1 is the waiting room, 2 the shop, 3 a room. The filter goes
    // by this value, not by the text shown in the column.
    m_List.AddUser(User(1, "waiting", 0, 1));
    m_List.AddUser(User(2, "shop", 0, 2));  // "대기실" in its column, but not waiting
    m_List.AddUser(User(3, "playing", 0, 3));
    m_List.SetMode(CUserListView::MODE_WAITING);
    EXPECT_EQ(Nicks(), std::vector<std::string>{"waiting"});
    EXPECT_EQ(m_List.m_WaitingCount, 1);
    m_List.SetMode(CUserListView::MODE_ALL);
    EXPECT_EQ(m_List.RowCount(), 3);
}

TEST_F(UserList, OneDirectionForEveryColumnAlternatesWithEachSort)
{
    m_List.AddUser(User(1, "bob", 30));
    m_List.AddUser(User(2, "Alice", 10));
    m_List.AddUser(User(3, "carol", 20));
    // The first sort comes out descending and the direction flips with each command after it. Step
    // four moves to the points column and still takes its turn as ascending: 10, 20, 30. A
    // direction kept per column would start points descending and give bob, carol, Alice.
    struct Step {
        int command;
        std::vector<std::string> order;
    } steps[] = {
        {CUserListView::IDC_SORT_NICKNAME, {"carol", "bob", "Alice"}},
        {CUserListView::IDC_SORT_NICKNAME, {"Alice", "bob", "carol"}},
        {CUserListView::IDC_SORT_NICKNAME, {"carol", "bob", "Alice"}},
        {CUserListView::IDC_SORT_POINTS, {"Alice", "carol", "bob"}},
        {CUserListView::IDC_SORT_NICKNAME, {"carol", "bob", "Alice"}},
    };
    for (const Step& s : steps) {
        Command(s.command);
        EXPECT_EQ(Nicks(), s.order) << s.command;
    }
}

TEST_F(UserList, TheSelectionFollowsItsUser)
{
    m_List.AddUser(User(1, "bob"));
    m_List.AddUser(User(2, "alice"));
    m_List.SelectUser(*m_List.FindNickname("bob"));
    EXPECT_EQ(m_List.m_SelectedIndex, 0);
    // One sort would prove nothing: descending order is bob, alice, which leaves bob in row 0. The
    // second sort moves him to row 1, and the index has to move with him.
    Command(CUserListView::IDC_SORT_NICKNAME);
    Command(CUserListView::IDC_SORT_NICKNAME);  // ascending: alice, bob
    EXPECT_EQ(m_List.m_SelectedIndex, 1);
    EXPECT_EQ(m_List.m_SelectedId, "id1");
    // Gone: nobody else takes the highlight.
    m_List.RemoveUser(1);
    EXPECT_EQ(m_List.m_SelectedIndex, -1);
    EXPECT_TRUE(m_List.m_SelectedId.empty());
}

TEST_F(UserList, TheFindBoxPutsItsUserOnTopUntilTheNextRebuild)
{
    AddMany(30);
    // Ordinary scrolling of 30 users stops at row 30 - 9 = 21. Selecting a user may go past that
    // and puts row 27 on top.
    m_List.SelectUser(*m_List.FindNickname("u28"));
    EXPECT_EQ(m_List.TopRow(), 27) << "on top, though fewer than nine rows follow";
    EXPECT_EQ(m_List.m_SelectedIndex, 27);
    m_List.AddUser(User(31, "u31"));
    // Adding a user rebuilds the rows and brings the top back within the scroll range, 22. The
    // selected row 27 is still in view, as the sixth of the nine.
    EXPECT_EQ(m_List.TopRow(), 31 - 9);
    EXPECT_EQ(m_List.m_SelectedIndex, 27);
}

TEST_F(UserList, ChangesAndLookUps)
{
    UserEntry first = User(5, "first", 100);
    first.draws = 4;
    EXPECT_TRUE(m_List.AddUser(first));
    EXPECT_FALSE(m_List.AddUser(User(5, "second"))) << "a user announced twice is listed once";
    UserEntry changed = User(5, "renamed", 9000, 3);
    changed.wins = 40;
    changed.draws = 12;
    EXPECT_TRUE(m_List.UpdateUser(changed, 0));
    // The serial stays 5 through the update, so the id still finds the entry under its new
    // nickname.
    const UserEntry* u = m_List.FindUserById("id5");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(lobbytext::Field(u->nickname), "renamed");
    EXPECT_EQ(u->points, 9000);
    EXPECT_EQ(u->place, 3);
    EXPECT_EQ(u->draws, 12) << "the grade the row shows counts the draws";
    // A negative serial is refused outright, while an unknown one returns true without adding
    // anyone; the count of 1 below confirms both.
    EXPECT_FALSE(m_List.UpdateUser(User(-1, "nobody"), 0));
    EXPECT_TRUE(m_List.UpdateUser(User(77, "unknown"), 0)) << "an unknown serial only rebuilds";
    EXPECT_EQ(m_List.GetUserCount(), 1);

    EXPECT_EQ(m_List.FindUserById(nullptr), nullptr);
    EXPECT_EQ(m_List.FindNickname(nullptr), nullptr);
    EXPECT_EQ(m_List.FindNickname("Renamed"), nullptr) << "exact, case-sensitive";
    // The pointer was taken before the update for serial 77, so equality also shows that the
    // rebuild left the stored entry where it was.
    EXPECT_EQ(m_List.FindUserByNickname("renamed"), u);
    m_List.Clear();
    EXPECT_EQ(m_List.FindUserById("id5"), nullptr);
}

TEST_F(UserList, GradeWordsByTheGradesFifth)
{
    UserEntry u = User(1, "x");
    // A record without points or wins reads as a beginner. Points and wins are then raised
    // together to reach the expert's word; no boundary between words is pinned down here.
    EXPECT_STREQ(UserGradeText(u), "초보");
    u.points = 10000000;
    u.wins = 100000;
    EXPECT_STREQ(UserGradeText(u), "고수");
}

TEST_F(UserList, KeepsMoreUsersThanItShows)
{
    AddMany(250);
    EXPECT_EQ(m_List.GetUserCount(), 250);
    EXPECT_EQ(m_List.RowCount(), CUserListView::kCapacity);
    // Nickname searches read the whole store, so a user beyond the last listed row is still found.
    EXPECT_NE(m_List.FindNickname("u250"), nullptr);
    // There are more presses than rows to scroll through, so the top row must come to rest at its
    // limit.
    for (int i = 0; i < 400; ++i) Command(CUserListView::IDC_DOWN);
    EXPECT_EQ(m_List.TopRow(), CUserListView::kCapacity - 9) << "no empty rows past the table";
}

// A flood of users the server never takes back stops at the bound, said once; a user who leaves
// makes room again, and an emptied list may be filled again.
TEST_F(UserList, AFloodOfNewUsersStopsAtTheBoundAndSaysSoOnce)
{
    const int bound = CUserListView::kMaxUsers;
    // Returns how many users were accepted, by summing AddUser's results as 0 or 1.
    auto flood = [&](int from, int count) {
        int taken = 0;
        for (int i = from; i < from + count; ++i) taken += m_List.AddUser(User(i, ("u" + std::to_string(i)).c_str()));
        return taken;
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(flood(1, bound + 50), bound);
    std::string said = ::testing::internal::GetCapturedStderr();
    // Fifty users are refused but one line is written, counted by its newline.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The figure is written out here while the other checks use kMaxUsers, so a change of the
    // bound may need this text changed too.
    EXPECT_NE(said.find("1000 users listed"), std::string::npos) << said;
    EXPECT_EQ(m_List.GetUserCount(), bound);
    // The earliest users keep their places and the late ones are turned away; nobody is pushed out
    // to make room.
    EXPECT_NE(m_List.FindUserById("id1"), nullptr);
    EXPECT_EQ(m_List.FindUserById(("id" + std::to_string(bound + 1)).c_str()), nullptr);
    EXPECT_FALSE(m_List.AddUser(User(7, "again"))) << "still listed once";

    m_List.RemoveUser(7);
    ::testing::internal::CaptureStderr();
    // The first of the two takes the place serial 7 left, and the second is refused in silence,
    // because removing a user does not re-arm the message.
    EXPECT_EQ(flood(bound + 100, 2), 1) << "one left, one more taken";
    EXPECT_TRUE(::testing::internal::GetCapturedStderr().empty()) << "said once until the list is emptied";
    UserEntry renamed = User(bound + 100, "renamed");
    // A full list still takes changes to users it already holds.
    EXPECT_TRUE(m_List.UpdateUser(renamed, 0));
    EXPECT_NE(m_List.FindNickname("renamed"), nullptr);

    m_List.Clear();
    ::testing::internal::CaptureStderr();
    // Clear re-arms the message as well as emptying the list, so the single refusal in this flood
    // is reported again.
    EXPECT_EQ(flood(1, bound + 1), bound);
    said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
