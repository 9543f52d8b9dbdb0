// Input takes what it points at: a channel row's enter button pressed anywhere on it enters that
// row's channel (also where the button reaches into the row above), a whisper that goes nowhere
// costs nothing with the flood guard, and a user back from a room is in the invitation window's
// waiting list again.
#include "tests/lobby/LobbyFixture.h"

#include "game/GameDlg.h"
#include "lobby/NoChat.h"
#include "lobby/WhisperDlg.h"

namespace lobbytest {
namespace {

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

}  // namespace
}  // namespace lobbytest
