// The hover look of a button drawn on a lobby list leaves with the pointer: the user panel's sort and
// scroll buttons, the room detail's join button, and the channel list's scroll buttons and rows' enter
// buttons, each lit under the pointer and plain again once the pointer is off the list (here just
// beside it, where the list's ticks used to let the look stay), and the join button also once the
// lobby is back from the room it joined. And the report button's tip, beside the button.
#include "tests/core/RoomWindowFixture.h"

#include "tests/controls/ControlsTestSupport.h"

namespace lobbytest {
namespace {

using mainwnd::MainWindowRoomTest;

class HoverLooks : public LobbyTest {
protected:
    struct Case {
        const char* name;
        std::function<CGraphButton&()> button;
        std::function<CWnd&()> list;
        POINT off;                    // a screen point beside the list
        const char* snapshot = nullptr;  // of the screen once the pointer left
    };
    // The list's centre of the button on the screen.
    static POINT On(CWnd& list, const CGraphButton& b)
    {
        POINT p{b.m_X + b.m_Width / 2, b.m_Y + b.m_Height / 2};
        list.ClientToScreen(&p);
        return p;
    }
    // The list takes a click (and with it the focus), then the pointer rests on the button and
    // leaves it for the point beside the list.
    void LightAndLeave(std::vector<Step>& steps, const Case& c, POINT click)
    {
        Append(steps, ClickAt(click));
        steps.push_back(Do([c] {
            const POINT p = On(c.list(), c.button());
            platform::input::MouseMove(p.x, p.y);
        }));
        steps.push_back(Settle(5));
        steps.push_back(Advance(100));
        steps.push_back(Settle(10));
        steps.push_back(Do([c] {
            EXPECT_EQ(::GetFocus(), c.list().m_hWnd) << c.name;
            EXPECT_TRUE(c.button().m_Hover) << c.name << " is not lit under the pointer";
            platform::input::MouseMove(c.off.x, c.off.y);
        }));
        steps.push_back(Settle(5));
        steps.push_back(Advance(100));
        steps.push_back(Settle(10));
        steps.push_back(Do([c] {
            EXPECT_FALSE(c.button().m_Hover) << c.name << " stayed lit after the pointer left";
            if (c.snapshot) WriteSnapshot(c.snapshot, CRect(0, 0, 800, 600));
        }));
    }
};

TEST_F(HoverLooks, ALitButtonGoesDarkOnceThePointerLeavesItsList)
{
    // Twelve users, so that the panel scrolls.
    std::vector<UserEntry> users;
    for (int i = 0; i < 11; ++i) users.push_back(User(20 + i, "user" + std::to_string(i)));
    std::vector<Step> steps = RoadWithLists({Room(5)}, users);
    auto panel = [this]() -> CWnd& { return Lobby().m_UserList; };
    const POINT besidePanel{561 + CUserListView::kWidth + 8, 0};
    const Case panelCases[] = {
        {"the nickname sort", [this]() -> CGraphButton& { return Lobby().m_UserList.m_SortNickname; }, panel,
         POINT{besidePanel.x, 122 + 12}},
        {"the points sort", [this]() -> CGraphButton& { return Lobby().m_UserList.m_SortPoints; }, panel,
         POINT{besidePanel.x, 122 + 12}},
        {"the panel's scroll up", [this]() -> CGraphButton& { return Lobby().m_UserList.m_Up; }, panel,
         POINT{besidePanel.x, 122 + 16}, "lobby_user_buttons_left"},
    };
    for (const Case& c : panelCases) LightAndLeave(steps, c, UserRow(4));
    // The panel shows a room's details: its join button.
    steps.push_back(Do([this] {
        RoomDetail detail{};
        detail.room = Room(5);
        Lobby().ShowRoomDetail(&detail);
    }));
    steps.push_back(Settle(10));
    LightAndLeave(steps,
                  {"the room's join button", [this]() -> CGraphButton& { return Lobby().m_UserList.m_JoinButton; }, panel,
                   POINT{300, 470}, "lobby_join_left"},
                  POINT{561 + 150, 122 + 40});
    // The channel screen with a list that scrolls.
    steps.push_back(Do([this] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0); }));
    steps.push_back(WaitReceived(Conn(1), CL_CHANNEL_LIST_REQ));
    steps.push_back(SendPacket<CChannelListPacket>(FreeGroup(), FreeChannels(20, 100)));
    steps.push_back(WaitFor([this] { return m_dlg->m_TitleDlg.m_ChannelList.Count() == 20 && !m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd(); }));
    auto channels = [this]() -> CWnd& { return m_dlg->m_TitleDlg.m_ChannelList; };
    const int besideList = 10 + 309 + 20;
    const Case channelCases[] = {
        {"a row's enter button", [this]() -> CGraphButton& { return m_dlg->m_TitleDlg.m_ChannelList.m_RowButtons[0]; },
         channels, POINT{besideList, 92 + 40 + 4}, "channel_enter_left"},
        {"the channel list's scroll up", [this]() -> CGraphButton& { return m_dlg->m_TitleDlg.m_ChannelList.m_BtnUp; },
         channels, POINT{besideList, 92 + 40}},
    };
    for (const Case& c : channelCases) LightAndLeave(steps, c, POINT{10 + 100, 92 + 40 + 27 * 5 + 13});
    Run(std::move(steps));
}

// The report button's tip comes once the pointer has rested on the button for the tooltip's delay,
// without a further move, and stands beside the button, not over its label.
TEST_F(HoverLooks, TheReportButtonsTipComesAfterTheDelayBesideTheButton)
{
    std::vector<Step> steps = RoadWithLists({Room(5)}, {User(21, "친구")});
    steps.push_back(Settle(10));
    for (POINT p : {POINT{200, 576}, POINT{300, 576}, POINT{325, 576}, POINT{333, 576}, POINT{338, 576}, POINT{345, 577}, POINT{350, 578}}) {
        steps.push_back(Do([p] { platform::input::MouseMove(p.x, p.y); }));
        steps.push_back(Settle(3));
        steps.push_back(Advance(16));
    }
    steps.push_back(Advance(GetDoubleClickTime() + 100));
    steps.push_back(Settle(10));
    steps.push_back(Do([this] {
        ASSERT_TRUE(Lobby().m_ToolTip.IsWindowVisible()) << "no tip without a further move";
        CString text;
        Lobby().m_ToolTip.GetWindowText(text);
        EXPECT_EQ(text, "대화내용 신고");
        CRect tip, button, both;
        Lobby().m_ToolTip.GetWindowRect(&tip);
        Lobby().m_BadUserBtn.GetWindowRect(&button);
        EXPECT_FALSE(both.IntersectRect(&tip, &button)) << "the tip covers the button";
        EXPECT_TRUE(CRect(0, 0, 800, 600).PtInRect(tip.TopLeft()) && CRect(0, 0, 801, 601).PtInRect(tip.BottomRight()));
        WriteSnapshot("lobby_report_tip", CRect(0, 0, 800, 600));
    }));
    Run(std::move(steps));
}

// The room details' join button is lit while the pointer is over it: pressed, it joins the room, and
// when the lobby comes back from that room it is not lit, though the pointer (where the room's exit
// button was) rests over the panel and has not moved since.
TEST_F(MainWindowRoomTest, TheJoinButtonIsNotLitWhenTheLobbyComesBackFromTheRoom)
{
    std::vector<Step> steps = RoadWithLists({Room(8)}, {User(21, "친구")});
    steps.push_back(Do([this] {
        RoomDetail detail{};
        detail.room = Room(8);
        Lobby().ShowRoomDetail(&detail);
    }));
    steps.push_back(Settle(10));
    steps.push_back(Do([this] {
        const CGraphButton& join = Lobby().m_UserList.m_JoinButton;
        POINT p{join.m_X + join.m_Width / 2, join.m_Y + join.m_Height / 2};
        Lobby().m_UserList.ClientToScreen(&p);
        platform::input::Click(p.x, p.y);
    }));
    steps.push_back(WaitReceived(Conn(1), CL_JOIN_ROOM));
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    steps.push_back(Settle(10));
    steps.push_back(Do([] { platform::input::Click(710, 346); }));  // the room's exit button
    steps.push_back(WaitReceived(Conn(1), CL_LEAVE_ROOM));
    steps.push_back(SendPacket<CLeaveRoomOkPacket>());
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    steps.push_back(Settle(10));
    steps.push_back(Advance(100));
    steps.push_back(Settle(10));
    steps.push_back(Do([this] {
        CUserListView& panel = Lobby().m_UserList;
        ASSERT_EQ(panel.m_Mode, CUserListView::MODE_ROOM);
        RECT r;
        panel.GetWindowRect(&r);
        ASSERT_TRUE(::PtInRect(&r, POINT{710, 346})) << "the pointer is not over the panel";
        EXPECT_FALSE(panel.m_JoinButton.m_Hover) << "the join button is lit with the pointer off it";
        WriteSnapshot("lobby_join_after_room", CRect(0, 0, 800, 600));
        Quit();
    }));
    Run(std::move(steps));
}

}  // namespace
}  // namespace lobbytest
