// The game-rating notice beside the lobby: opened by the lobby view at its place from the main
// window's corner, one notice however often the lobby is shown again, following the window while it
// is open, gone after its three seconds and not moved back by a later move.
#include "tests/lobby/LobbyFixture.h"

#include "platform/windows/WindowManager.h"
#include "tests/controls/ControlsTestSupport.h"

namespace lobbytest {
namespace {

using Step = std::function<bool()>;

// The top-level windows that show the notice: as big as its picture, beside the lobby.
int NoticeWindows(const CGameGradeDlg& notice)
{
    int n = 0;
    for (HWND h : platform::win::TopLevels()) {
        if (!::IsWindowVisible(h)) continue;
        RECT r{};
        ::GetWindowRect(h, &r);
        if (r.right - r.left == notice.m_Picture.GetWidth() && r.bottom - r.top == notice.m_Picture.GetHeight()) ++n;
    }
    return n;
}

TEST_F(LobbyTest, TheRatingNoticeShowsThreeSecondsAndFollowsTheWindow)
{
    std::vector<Step> steps = RoadToLobby();
    auto opened = std::make_shared<HWND>(nullptr);
    // Where the notice belongs: (735, 33) from the main window's client corner.
    auto expectBeside = [this] {
        POINT corner{0, 0};
        m_dlg->ClientToScreen(&corner);
        CGameGradeDlg& notice = Lobby().m_GradeDlg;
        ASSERT_TRUE(notice.GetSafeHwnd());
        CRect r;
        notice.GetWindowRect(&r);
        EXPECT_EQ(r.TopLeft(), CPoint(corner.x + 735, corner.y + 33));
        EXPECT_EQ(r.Width(), notice.m_Picture.GetWidth());
        EXPECT_EQ(r.Height(), notice.m_Picture.GetHeight());
    };
    steps.push_back(Settle(20));
    steps.push_back(Do([this, opened, expectBeside] {
        CGameGradeDlg& notice = Lobby().m_GradeDlg;
        ASSERT_TRUE(notice.GetSafeHwnd()) << "the lobby view opens the notice";
        ASSERT_TRUE(notice.m_Picture.IsLoaded());
        EXPECT_TRUE(notice.IsWindowVisible());
        *opened = notice.GetSafeHwnd();
        expectBeside();
        snapshot_ = WriteSnapshot("lobby_rating_notice", RECT{600, 0, 800, 140});
        // The lobby shown again while it is open: the same notice, no second one.
        m_dlg->ChangeView(CClientDlg::VIEW_LOBBY);
        EXPECT_EQ(notice.GetSafeHwnd(), *opened);
        EXPECT_EQ(NoticeWindows(notice), 1);
        // The window moved: the notice goes with it.
        CRect main;
        m_dlg->GetWindowRect(&main);
        m_dlg->MoveWindow(main.left - 40, main.top + 25, main.Width(), main.Height(), TRUE);
        expectBeside();
    }));
    steps.push_back(Advance(2999));
    steps.push_back(Settle(20));
    steps.push_back(Do([this, opened] { EXPECT_EQ(Lobby().m_GradeDlg.GetSafeHwnd(), *opened) << "closed early"; }));
    steps.push_back(Advance(1));
    steps.push_back(WaitFor([this] { return !Lobby().m_GradeDlg.GetSafeHwnd(); }));
    // Later moves move nothing, and nothing opens it again while the lobby stays.
    steps.push_back(Advance(5000));
    steps.push_back(Settle(20));
    steps.push_back(Do([this, opened] {
        CRect main;
        m_dlg->GetWindowRect(&main);
        m_dlg->MoveWindow(main.left + 40, main.top - 25, main.Width(), main.Height(), TRUE);
        EXPECT_FALSE(Lobby().m_GradeDlg.GetSafeHwnd());
        EXPECT_FALSE(::IsWindow(*opened));
    }));
    Run(std::move(steps));
    EXPECT_FALSE(snapshot_.empty());
}

// The notice the lobby view opens goes when the channel screen opens, as when a room opens; the
// main window's one notice 3 seconds after the first lobby view is held back only in a room, so it
// shows over the channel screen too, at its place, and closes after its own three seconds.
TEST_F(LobbyTest, TheRatingNoticeGoesWhenTheChannelScreenOpensAndItsTimerStillShowsIt)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Settle(20));
    steps.push_back(Do([this] {
        ASSERT_TRUE(Lobby().m_GradeDlg.GetSafeHwnd()) << "the lobby view opens the notice";
        Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0);
    }));
    steps.push_back(WaitFor([] { return g_ClientState == CS_CHANNEL_SELECT; }));
    steps.push_back(Settle(20));
    steps.push_back(Do([this] { EXPECT_FALSE(Lobby().m_GradeDlg.GetSafeHwnd()) << "the notice stayed over the channel screen"; }));
    steps.push_back(Advance(3000));
    steps.push_back(Settle(20));
    steps.push_back(Do([this] {
        CGameGradeDlg& notice = Lobby().m_GradeDlg;
        ASSERT_TRUE(notice.GetSafeHwnd()) << "the timer held the notice back outside a room";
        EXPECT_EQ(NoticeWindows(notice), 1);
        POINT corner{0, 0};
        m_dlg->ClientToScreen(&corner);
        CRect r;
        notice.GetWindowRect(&r);
        EXPECT_EQ(r.TopLeft(), CPoint(corner.x + 735, corner.y + 33));
        snapshot_ = WriteSnapshot("channel_rating_notice", RECT{0, 0, 800, 600});
    }));
    steps.push_back(Advance(3000));
    steps.push_back(WaitFor([this] { return !Lobby().m_GradeDlg.GetSafeHwnd(); }));
    steps.push_back(Do([this] { EXPECT_EQ(NoticeWindows(Lobby().m_GradeDlg), 0); }));
    Run(std::move(steps));
    EXPECT_FALSE(snapshot_.empty());
}

}  // namespace
}  // namespace lobbytest
