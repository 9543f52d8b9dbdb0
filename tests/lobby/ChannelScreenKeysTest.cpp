// The keys on the channel screen, as the program's own message loop hands them over: the screen that
// is shown holds the focus in a control of its own, so Escape and Enter leave the player there (the
// main window's quit never sees them); Escape gives the entry's progress box up at once, and Enter
// closes it once it offers its close button, as the button closes it.
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

bool Offered(CMsgDlg& box)
{
    CGraphButton* close = box.GetSafeHwnd() ? box.CloseButton() : nullptr;
    return close && close->m_Visible && close->m_Enabled;
}

// The screen point of row r of the channel list (the list lies at (10, 92)).
POINT ChannelRow(int r) { return POINT{10 + 100, 92 + 40 + 27 * r + 13}; }

TEST_F(LobbyTest, EscapeAndEnterLeaveTheChannelScreenAndEscapeGivesTheEntryUpAtOnce)
{
    // The main window is made when the run starts.
    auto title = [this]() -> CTitleDlg& { return m_dlg->m_TitleDlg; };
    auto box = [this]() -> CMsgDlg& { return m_dlg->m_TitleDlg.m_MsgDlg; };
    std::vector<Step> steps = RoadWithLists({Room(5)});
    steps.push_back(Do([&] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0); }));
    steps.push_back(WaitReceived(Conn(1), CL_CHANNEL_LIST_REQ));
    steps.push_back(SendPacket<CChannelListPacket>(FreeGroup(), FreeChannels(3, 100)));
    steps.push_back(WaitFor([&] { return title().m_ChannelList.Count() == 3 && !box().GetSafeHwnd(); }));
    steps.push_back(Do([&] {
        const HWND focus = ::GetFocus();
        EXPECT_TRUE(focus && ::IsChild(title().m_hWnd, focus)) << "the shown screen holds no focus of its own";
        platform::input::Key(VK_ESCAPE);
        platform::input::Key(VK_RETURN);
        platform::input::Key(VK_ESCAPE);
    }));
    steps.push_back(Settle(40));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_ClientState, CS_CHANNEL_SELECT);
        EXPECT_TRUE(title().IsWindowVisible());
        EXPECT_FALSE(m_dlg->m_ExitDlg.GetSafeHwnd()) << "a key on the screen started the quit";
        EXPECT_EQ(Count(CL_LOGOUT), 0);
    }));
    // Escape gives the entry's wait up at once; Enter closes the box once its close button is
    // offered, and not before.
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        const int row = key == VK_ESCAPE ? 1 : 2;
        const int entries = key == VK_ESCAPE ? 1 : 2;
        Append(steps, ClickAt(ChannelRow(row)));
        steps.push_back(DoubleClickAt(ChannelRow(row)));
        steps.push_back(WaitReceived(Conn(1), CL_ENTER_CHANNEL, entries));
        if (key == VK_RETURN) {
            steps.push_back(Do([key] { platform::input::Key(key); }));
            steps.push_back(Settle(20));
            steps.push_back(Do([&] {
                EXPECT_TRUE(box().GetSafeHwnd()) << "Enter ended the wait before its time";
                EXPECT_EQ(g_RequestPending, 1);
            }));
            steps.push_back(Advance(25100));
            steps.push_back(WaitFor([&] { return Offered(box()); }));
        } else {
            steps.push_back(Do([&] {
                EXPECT_TRUE(box().GetSafeHwnd() && !Offered(box())) << "the box is not waiting";
            }));
        }
        steps.push_back(Do([key] { platform::input::Key(key); }));
        steps.push_back(Settle(20));
        steps.push_back(Do([&, key] {
            EXPECT_FALSE(box().GetSafeHwnd()) << "key " << key << " left the offered box open";
            EXPECT_EQ(g_RequestPending, 0);
            EXPECT_EQ(g_ClientState, CS_CHANNEL_SELECT);
            EXPECT_TRUE(title().GetDlgItem(CTitleDlg::IDC_ENTER_CHANNEL)->IsWindowEnabled());
            EXPECT_FALSE(m_dlg->m_ExitDlg.GetSafeHwnd()) << "the key went on to the quit";
        }));
    }
    Run(std::move(steps));
}

}  // namespace
}  // namespace lobbytest
