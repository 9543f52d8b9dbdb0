// The room as the main window shows it: what of the lobby it leaves behind.
#include "tests/core/MainWindowFixture.h"

namespace mainwnd {
namespace {

// The lobby's rating notice shows with every lobby view for three seconds; a room that opens within
// them closes it, and the notice's second showing does not come over the room.
TEST_F(MainWindowTest, TheRoomClosesTheLobbysRatingNotice)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        CGameGradeDlg& notice = m_dlg->m_LobyDlg.m_GradeDlg;
        ASSERT_TRUE(notice.GetSafeHwnd() && notice.IsWindowVisible());
        g_ClientState = CS_ROOM;
        m_dlg->ChangeView(CClientDlg::VIEW_ROOM);
        EXPECT_EQ(notice.GetSafeHwnd(), nullptr);
    }));
    steps.push_back(Advance(3500));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        EXPECT_EQ(m_dlg->m_LobyDlg.m_GradeDlg.GetSafeHwnd(), nullptr);
        // Back in the lobby, it shows again.
        g_ClientState = CS_LOBBY;
        m_dlg->ChangeView(CClientDlg::VIEW_LOBBY);
        EXPECT_TRUE(m_dlg->m_LobyDlg.m_GradeDlg.GetSafeHwnd() != nullptr);
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

}  // namespace
}  // namespace mainwnd
