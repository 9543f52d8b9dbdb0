// The room list's own copy of the rooms: what the display table shows under each filter, when it
// scrolls and how far, the six sort columns with their own directions, the changes the server sends,
// and the list's capacity; the scrolling arithmetic it shares with the user panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/LobbyListWnd.h"
#include "lobby/ListText.h"

namespace {

RoomEntry Room(int32_t number, int16_t players = 1, int8_t playing = 0, const char* title = "방", const char* owner = "o")
{
    RoomEntry r{};
    r.roomNo = number;
    r.players = players;
    r.maxPlayers = 2;
    r.playing = playing;
    CopyTextTrunc(r.title, title);
    CopyTextTrunc(r.ownerId, owner);
    CopyTextTrunc(r.ownerNick, owner);
    return r;
}

class RoomList : public ::testing::Test {
protected:
    void SetUp() override { m_List.SetSprites(nullptr, nullptr, nullptr, nullptr); }
    void Add(int first, int count, int16_t players = 1, int8_t playing = 0)
    {
        for (int n = first; n < first + count; ++n) ASSERT_TRUE(m_List.AddRoom(Room(n, players, playing)));
    }
    std::vector<int32_t> Shown()
    {
        std::vector<int32_t> out;
        for (int i = 0; i < m_List.RowCount(); ++i) out.push_back(m_List.Row(i)->roomNo);
        return out;
    }
    void Command(int id) { m_List.WindowProc(WM_COMMAND, static_cast<WPARAM>(id), 0); }
    int ScrollToEnd()
    {
        for (int i = 0; i < 300; ++i) Command(CLobbyListWnd::IDC_DOWN);
        return m_List.TopRow();
    }

    CLobbyListWnd m_List;
};

TEST_F(RoomList, ScrollsOnlyWhenMoreRoomsThanRowsAreShown)
{
    struct Case {
        int rooms;
        int waiting;  // of them, the first ones waiting (the others playing)
        int filter;
        bool buttons;
        int lastTop;  // the top row after scrolling down as far as it goes
    } cases[] = {
        {10, 10, CLobbyListWnd::FILTER_ALL, false, 0},
        {11, 11, CLobbyListWnd::FILTER_ALL, true, 1},
        {10, 10, CLobbyListWnd::FILTER_WAITING, true, 0},  // the buttons show, and move nothing
        {40, 12, CLobbyListWnd::FILTER_WAITING, true, 2},
        {200, 200, CLobbyListWnd::FILTER_ALL, true, CLobbyListWnd::kCapacity - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rooms) + " rooms, filter " + std::to_string(c.filter));
        m_List.Clear();
        m_List.SetFilter(c.filter);
        Add(1, c.waiting);
        Add(1000, c.rooms - c.waiting, 2, 1);
        EXPECT_EQ(m_List.m_Down.m_Visible != 0, c.buttons);
        EXPECT_EQ(m_List.m_Thumb.m_Visible != 0, c.buttons);
        EXPECT_EQ(ScrollToEnd(), c.lastTop);
        // No empty row at the end of the list.
        EXPECT_NE(m_List.Row(m_List.TopRow() + std::min(9, m_List.RowCount() - 1)), nullptr);
        for (int i = 0; i < 300; ++i) Command(CLobbyListWnd::IDC_UP);
        EXPECT_EQ(m_List.TopRow(), 0);
    }
}

TEST_F(RoomList, WaitingRoomsAreThoseNotPlayingAndNotFull)
{
    m_List.AddRoom(Room(1, 1, 0));
    m_List.AddRoom(Room(2, 2, 0));  // full, not playing
    m_List.AddRoom(Room(3, 1, 1));  // playing alone
    m_List.AddRoom(Room(4, 1, 0));
    m_List.SetFilter(CLobbyListWnd::FILTER_WAITING);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 4}));
    // A waiting room that fills leaves the waiting view at once.
    RoomChange full{};
    full.roomNo = 4;
    full.players = 2;
    full.maxPlayers = 2;
    m_List.UpdateRoom(full);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1}));
    m_List.SetFilter(CLobbyListWnd::FILTER_ALL);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(m_List.GetRoomCount(), 4);
}

TEST_F(RoomList, EachColumnSortsBothWaysWithItsOwnDirection)
{
    m_List.AddRoom(Room(3, 1, 0, "bravo", "kim"));
    m_List.AddRoom(Room(1, 2, 1, "Alpha", "Lee"));
    m_List.AddRoom(Room(2, 1, 0, "alpha", "park"));
    m_List.AddRoom(Room(4, 2, 0, "Charlie", "ahn"));
    // The first press sorts descending, the second ascending.
    Command(CLobbyListWnd::IDC_SORT_NUMBER);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 3, 2, 1}));
    Command(CLobbyListWnd::IDC_SORT_NUMBER);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2, 3, 4}));
    // Titles compare lower-cased: "Alpha" and "alpha" are equal, "Charlie" sorts among the others.
    Command(CLobbyListWnd::IDC_SORT_TITLE);
    std::vector<int32_t> shown = Shown();
    EXPECT_EQ(shown[0], 4);
    EXPECT_EQ(shown[1], 3);
    Command(CLobbyListWnd::IDC_SORT_TITLE);
    shown = Shown();
    EXPECT_EQ(shown[2], 3);
    EXPECT_EQ(shown[3], 4);
    // Another column keeps its own direction; number again goes on from where it was.
    Command(CLobbyListWnd::IDC_SORT_OWNER);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{2, 1, 3, 4}));
    Command(CLobbyListWnd::IDC_SORT_NUMBER);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 3, 2, 1}));
    Command(CLobbyListWnd::IDC_SORT_PLAYERS);
    EXPECT_EQ(m_List.Row(0)->players, 2) << "full rooms first";
    EXPECT_EQ(m_List.Row(1)->players, 2);
    Command(CLobbyListWnd::IDC_SORT_PLAYING);
    EXPECT_EQ(Shown()[0], 1) << "the playing room first";
    // A room added later is appended, not sorted in.
    m_List.AddRoom(Room(0, 1));
    EXPECT_EQ(Shown().back(), 0);
}

TEST_F(RoomList, LowerCasingLeavesDoubleByteCharactersAlone)
{
    // "갂" is 81 41 in code page 949: its second byte looks like 'A'.
    EXPECT_EQ(lobbytext::LowerMultibyte("\x81\x41" "AbC"), "\x81\x41" "abc");
    EXPECT_EQ(lobbytext::LowerMultibyte("ZZ\xB0"), "zz\xB0") << "a lead byte at the end stays";
}

TEST_F(RoomList, ChangesFromTheServer)
{
    RoomEntry first = Room(7, 1, 0, "첫 제목", "owner");
    first.level = 3;
    first.locked = 1;
    EXPECT_TRUE(m_List.AddRoom(first));
    EXPECT_FALSE(m_List.AddRoom(Room(7, 2, 1, "두 번째"))) << "a room announced twice is listed once";
    EXPECT_EQ(lobbytext::Field(m_List.FindRoom(7)->title), "첫 제목");

    RoomChange change{};
    change.roomNo = 7;
    CopyTextTrunc(change.ownerId, "abcdefghijklmnop");  // a full field, no terminator
    std::memcpy(change.ownerNick, "가나다라마바사아자차", 20);
    change.players = 2;
    change.maxPlayers = 2;
    change.playing = 1;
    EXPECT_TRUE(m_List.UpdateRoom(change));
    const RoomEntry* r = m_List.FindRoom(7);
    EXPECT_EQ(lobbytext::Field(r->ownerId), "abcdefghijklmno");
    EXPECT_EQ(lobbytext::Field(r->ownerNick), "가나다라마바사아자") << "no half of a character is kept";
    EXPECT_EQ(r->players, 2);
    EXPECT_EQ(r->playing, 1);
    EXPECT_EQ(r->level, 3) << "title, level and lock stay";
    EXPECT_EQ(r->locked, 1);

    change.roomNo = 99;
    EXPECT_TRUE(m_List.UpdateRoom(change)) << "an unknown room changes nothing but is no error";
    m_List.RemoveRoom(99);
    EXPECT_EQ(m_List.GetRoomCount(), 1);
    m_List.RemoveRoom(7);
    EXPECT_EQ(m_List.GetRoomCount(), 0);
    m_List.RemoveRoom(7);
    EXPECT_EQ(m_List.FindRoom(-1), nullptr);
}

TEST_F(RoomList, KeepsMoreRoomsThanItShowsAndNeverPassesItsTable)
{
    Add(1, 200);
    EXPECT_EQ(m_List.GetRoomCount(), 200);
    EXPECT_EQ(m_List.RowCount(), CLobbyListWnd::kCapacity);
    EXPECT_NE(m_List.FindRoom(200), nullptr) << "a room past the table is still found";
    EXPECT_EQ(m_List.Row(CLobbyListWnd::kCapacity), nullptr);
    // Sorting brings the last rooms into the table.
    Command(CLobbyListWnd::IDC_SORT_NUMBER);
    EXPECT_EQ(m_List.Row(0)->roomNo, 200);
    EXPECT_EQ(m_List.Row(CLobbyListWnd::kCapacity - 1)->roomNo, 61);
}

TEST(ListScroll, ThumbFollowsTheTopRowAndTheDragGivesItBack)
{
    // Ten rows shown on a track of 226 pixels with a thumb of 30.
    CListScroll s(10, CRect(518, 56, 539, 282));
    struct Case {
        int count, top, thumbY;
    } cases[] = {
        {10, 0, 56}, {20, 0, 56}, {20, 5, 56 + 196 * 50 / 100}, {20, 10, 56 + 196}, {200, 63, 56 + 196 * 33 / 100},
        {5, 0, 56},  // nothing to scroll: the divisor is 1
    };
    for (const Case& c : cases) {
        s.m_Top = c.top;
        EXPECT_EQ(s.ThumbY(c.count, 30), c.thumbY) << c.count << " " << c.top;
    }
    // A top row past the end (the find box may leave one) keeps the thumb on the track.
    s.m_Top = 50;
    EXPECT_EQ(s.ThumbY(20, 30), 56 + 196);
    // Dragging: clamped to the track, the top row from the thumb's share of it.
    EXPECT_EQ(s.DragTo(0, 20, 30), 56);
    EXPECT_EQ(s.m_Top, 0);
    EXPECT_EQ(s.DragTo(56 + 98, 20, 30), 56 + 98);
    EXPECT_EQ(s.m_Top, 5);
    EXPECT_EQ(s.DragTo(1000, 20, 30), 252);
    EXPECT_EQ(s.m_Top, 10);
    // Paging moves a screenful, within the rows.
    s.m_Top = 0;
    s.PageDown(25);
    EXPECT_EQ(s.m_Top, 10);
    s.PageDown(25);
    EXPECT_EQ(s.m_Top, 15);
    s.PageUp(25);
    EXPECT_EQ(s.m_Top, 5);
    s.PageUp(25);
    EXPECT_EQ(s.m_Top, 0);
    s.PageDown(10);
    EXPECT_EQ(s.m_Top, 0) << "nothing to page while every row shows";
}

}  // namespace
