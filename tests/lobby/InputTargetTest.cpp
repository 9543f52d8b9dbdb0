// Input takes what it points at: a channel row's enter button pressed anywhere on it enters that
// row's channel (also where the button reaches into the row above), a whisper that goes nowhere
// costs nothing with the flood guard, a user back from a room is in the invitation window's
// waiting list again, and the wheel scrolls the list or view under the pointer while the chat input
// keeps the focus.
#include "tests/core/RoomWindowFixture.h"

#include "game/GameDlg.h"
#include "lobby/NoChat.h"
#include "lobby/WhisperDlg.h"

namespace lobbytest {
namespace {

using mainwnd::MainWindowRoomTest;

TEST_F(LobbyTest, InputTakesWhatItPointsAt)
{
    std::vector<Step> steps = RoadWithLists({Room(5)}, {User(21, "친구")});
    steps.push_back(Do([&] {
        g_NoChat = CNoChat();
        Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0);
    }));
    steps.push_back(WaitReceived(Conn(1), CL_CHANNEL_LIST_REQ));
    steps.push_back(SendPacket<CChannelListPacket>(FreeGroup(), FreeChannels(3, 100)));
    steps.push_back(WaitFor([this] { return m_dlg->m_TitleDlg.m_ChannelList.Count() == 3; }));
    // The third row's button, pressed in its top pixels, where they lie over the second row: the
    // list lies at (10, 92) on the screen, the row's button at (215, 40 + 27 * 2 - 4) in it.
    steps.push_back(Do([] { platform::input::Click(10 + 215 + 8, 92 + 40 + 27 * 2 - 4 + 1); }));
    steps.push_back(WaitReceived(Conn(1), CL_ENTER_CHANNEL));
    steps.push_back(Do([&] {
        auto entry = Requests<CEnterChannelPacket>(CL_ENTER_CHANNEL);
        ASSERT_EQ(entry.size(), 1u);
        EXPECT_EQ(entry[0]->m_Channel, 3) << "the row above the pressed button was entered";
    }));
    steps.push_back(SendPacket<CEnterChannelResultPacket>([] {
        EnterChannelResult r{};
        r.result = -1;
        return r;
    }()));
    steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
    // Whispers typed on the channel screen go nowhere: they cost nothing with the flood guard.
    steps.push_back(Do([] { g_WhisperDlg.Open("친구"); }));
    steps.push_back(WaitFor([] { return FocusId() == CWhisperDlg::IDC_TEXT; }));
    for (int i = 0; i < 8; ++i)
        steps.push_back(Do([] {
            platform::input::Text("안녕");
            platform::input::Key(VK_RETURN);
        }));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_EQ(Count(CL_WHISPER), 0);
        m_dlg->m_TitleDlg.PostMessage(WM_COMMAND, CTitleDlg::IDC_RETURN, 0);
    }));
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    steps.push_back(Do([] {
        g_WhisperDlg.SetFocus();
        SetDlgItemText(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TEXT, "안녕");
        g_WhisperDlg.PostMessage(WM_COMMAND, IDOK, 0);
    }));
    steps.push_back(WaitReceived(Conn(1), CL_WHISPER));
    steps.push_back(Do([&] {
        EXPECT_FALSE(Boxed("대화 도배로 인하여 채팅 금지중입니다.")) << "presses that sent nothing earned a ban";
        g_WhisperDlg.DestroyWindow();
    }));
    // 친구 goes into a room and comes back to the waiting room.
    steps.push_back(SendPacket<CUserChangedPacket>(User(21, "친구", 3, 5)));
    steps.push_back(WaitFor([] { return g_pGameDlg->m_InviteDlg.m_WaitList.GetCount() == 1; }));
    steps.push_back(SendPacket<CUserChangedPacket>(User(21, "친구", 1, 0)));
    steps.push_back(Settle(40));
    steps.push_back(Do([] {
        const CInviteDlg& invite = g_pGameDlg->m_InviteDlg;
        EXPECT_EQ(invite.m_WaitList.GetCount(), 2) << "a user back in the waiting room is not offered";
        EXPECT_EQ(invite.m_AllList.GetCount(), 2);
    }));
    Run(std::move(steps));
}

// Enough users, rooms and lines for every list and view to scroll.
std::vector<RoomEntry> ManyRooms()
{
    std::vector<RoomEntry> rooms;
    for (int i = 1; i <= 16; ++i) rooms.push_back(Room(i));
    return rooms;
}
std::vector<UserEntry> ManyUsers()
{
    std::vector<UserEntry> users;
    for (int i = 1; i <= 15; ++i) users.push_back(User(20 + i, "대기" + std::to_string(i)));
    return users;
}
void FillChat(CChatViewEdit& view)
{
    for (int i = 0; i < 40; ++i) view.AddChatText(("줄 " + std::to_string(i) + "\r\n").c_str(), RGB(0, 0, 0), 0);
}
int ScrollPos(CWnd& view) { return view.GetScrollPos(SB_VERT); }

// What the wheel is turned over, and how far down the list or view is then.
struct WheelCase {
    const char* what;
    std::function<POINT()> at;
    std::function<int()> position;
};

// Turns the wheel one notch towards the user and one back over each, with the pointer there and
// another window focused: each scrolls down, then up, and the focus stays where it was.
void WheelOver(std::vector<std::function<bool()>>& steps, const std::vector<WheelCase>& cases)
{
    // A few turns of the loop for what the wheel posted.
    auto settle = [] {
        auto left = std::make_shared<int>(5);
        return [left] { return --*left <= 0; };
    };
    for (const WheelCase& c : cases) {
        auto before = std::make_shared<int>(0);
        auto focus = std::make_shared<HWND>(nullptr);
        steps.push_back([c, before, focus] {
            *focus = GetFocus();
            *before = c.position();
            const POINT p = c.at();
            platform::input::MouseMove(p.x, p.y);
            platform::input::Wheel(p.x, p.y, -WHEEL_DELTA);
            return true;
        });
        steps.push_back(settle());
        steps.push_back([c, before, focus] {
            EXPECT_GT(c.position(), *before) << c.what << ": the wheel towards the user did not scroll it down";
            EXPECT_EQ(GetFocus(), *focus) << c.what << ": the wheel moved the focus";
            *before = c.position();
            const POINT p = c.at();
            platform::input::Wheel(p.x, p.y, WHEEL_DELTA);
            return true;
        });
        steps.push_back(settle());
        steps.push_back([c, before] {
            EXPECT_LT(c.position(), *before) << c.what << ": the wheel away did not scroll it up";
            return true;
        });
    }
}

TEST_F(LobbyTest, TheWheelScrollsTheListOrViewUnderThePointerInTheLobbyAndOnTheChannelScreen)
{
    std::vector<Step> steps = RoadWithLists(ManyRooms(), ManyUsers());
    auto chat = [this]() -> CGrpChatEdit& { return Lobby().m_ChatView; };
    steps.push_back(Do([&] {
        FillChat(chat());
        // The chat log a line from its top, so that the wheel can take it both ways.
        chat().SendMessage(WM_VSCROLL, SB_TOP, 0);
        chat().SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        ASSERT_GT(ScrollPos(chat()), 0);
        Lobby().m_ChatInput.SetFocus();
        ASSERT_EQ(FocusId(), CLobyDlg::IDC_CHAT_INPUT);
    }));
    WheelOver(steps,
              {{"the room list", [] { return RoomRow(4); }, [this] { return Lobby().m_RoomList.TopRow(); }},
               {"the user list", [] { return UserRow(3); }, [this] { return Lobby().m_UserList.TopRow(); }},
               {"the chat log", [chat] { return mainwnd::CentreOf(chat().m_hWnd); }, [chat] { return ScrollPos(chat()); }},
               {"the chat log's bar", [chat] { return mainwnd::CentreOf(chat().m_ScrollBar.m_hWnd); }, [chat] { return ScrollPos(chat()); }}});
    steps.push_back(Do([&] { EXPECT_EQ(FocusId(), CLobyDlg::IDC_CHAT_INPUT); }));
    // The channel screen's list, at (10, 92) on the screen as the room list is.
    steps.push_back(Do([&] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0); }));
    steps.push_back(WaitReceived(Conn(1), CL_CHANNEL_LIST_REQ));
    steps.push_back(SendPacket<CChannelListPacket>(FreeGroup(), FreeChannels(30, 100)));
    steps.push_back(WaitFor([this] { return m_dlg->m_TitleDlg.m_ChannelList.Count() == 30; }));
    WheelOver(steps,
              {{"the channel list", [] { return POINT{10 + 100, 92 + 40 + 27 * 3}; },
                [this] { return m_dlg->m_TitleDlg.m_ChannelList.m_FirstRow; }}});
    Run(std::move(steps));
}

// In a room: its chat log, and the invitation window's two lists, which the room's chat input keeps
// the focus from.
TEST_F(MainWindowRoomTest, TheWheelScrollsTheRoomsChatLogAndTheInvitationListsUnderThePointer)
{
    std::vector<Step> steps = RoadWithLists({}, ManyUsers());
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    auto roomOf = [this]() -> CGameDlg& { return m_dlg->m_GameDlg; };
    steps.push_back(Do([&] {
        CGameDlg& room = roomOf();
        FillChat(room.m_ChatView);
        room.m_ChatView.SendMessage(WM_VSCROLL, SB_TOP, 0);
        room.m_ChatView.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        room.m_ChatInput.SetFocus();
        room.PostMessage(WM_COMMAND, CGameDlg::IDC_INVITE, 0);
    }));
    steps.push_back(WaitFor([&] { return roomOf().m_InviteDlg.IsWindowVisible() != FALSE; }));
    // The lists come again with the window, as the server answers its opening.
    steps.push_back(SendUsers(ManyUsers()));
    steps.push_back(WaitFor([&] { return roomOf().m_InviteDlg.m_WaitList.GetCount() == 15; }));
    steps.push_back(Do([&] {
        roomOf().m_ChatInput.SetFocus();
        ASSERT_EQ(FocusId(), CGameDlg::IDC_CHAT_INPUT);
    }));
    auto row = [](CWnd& list) {
        RECT r;
        list.GetWindowRect(&r);
        return POINT{r.left + 60, r.top + CInviteUserListView::kRowTop + CInviteUserListView::kRowPitch * 2 + 7};
    };
    WheelOver(steps,
              {{"the room's chat log", [=] { return mainwnd::CentreOf(roomOf().m_ChatView.m_hWnd); },
                [=] { return ScrollPos(roomOf().m_ChatView); }},
               {"the waiting users", [=] { return row(roomOf().m_InviteDlg.m_WaitList); },
                [=] { return roomOf().m_InviteDlg.m_WaitList.m_FirstRow; }}});
    steps.push_back(Do([&] {
        roomOf().m_InviteDlg.SendMessage(WM_COMMAND, CInviteDlg::IDC_ALL_TAB, 0);
        roomOf().m_ChatInput.SetFocus();
    }));
    WheelOver(steps, {{"all users", [=] { return row(roomOf().m_InviteDlg.m_AllList); },
                       [=] { return roomOf().m_InviteDlg.m_AllList.m_FirstRow; }}});
    steps.push_back(Do([&] {
        EXPECT_EQ(FocusId(), CGameDlg::IDC_CHAT_INPUT);
        Quit();
    }));
    Run(std::move(steps));
}

}  // namespace
}  // namespace lobbytest
