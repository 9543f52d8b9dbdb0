// The main window's quit path, its timers and its reactions to lost and failed connections.
#include "tests/core/MainWindowFixture.h"

#include "game/Player.h"

namespace mainwnd {
namespace {

// The first cancel sends the logout and opens the exit box. With m_Closing set, the server's close
// is the expected answer and ends the run without a message.
TEST_F(MainWindowTest, ALogoutIsSentOnceAndTheServersCloseEndsTheRunQuietly)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        m_dlg->OnCancel();
        EXPECT_EQ(m_dlg->m_Closing, 1);
        EXPECT_EQ(g_RequestPending, 1);
        EXPECT_TRUE(m_dlg->m_ExitDlg.GetSafeHwnd());
        EXPECT_EQ(m_dlg->m_ExitDlg.m_Kind, MSGDLG_EXITING);
        // A second cancel offers the farewell page again and sends nothing more.
        m_dlg->OnCancel();
    }));
    steps.push_back(WaitReceived(1, CL_LOGOUT));
    // Gives the loop 30 more turns, so that a second logout, if one were sent, would arrive before
    // the count below.
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(m_server.Count(1, CL_LOGOUT), 1);
        CLogoutPacket bye;
        ASSERT_TRUE(m_server.Received(1).back().ParseInto(bye));
        // Serial 9 and the id "tester" are what RoadToLobby's login acceptance handed to the
        // client.
        EXPECT_EQ(bye.m_Serial, 9);
        EXPECT_EQ(bye.m_UserId, "tester");
        m_server.Close(1);
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    // An early end of the window also returns IDCANCEL, so only the step count proves that the
    // checks inside the steps ran.
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
    EXPECT_TRUE(PlainBoxes().empty()) << "the expected close was reported";
    // One farewell banner for each of the two cancels, although only one logout went out.
    int banners = 0;
    for (const auto& c : m_services.calls) banners += c == "ShowWebBanner 0";
    EXPECT_EQ(banners, 2);
}

TEST_F(MainWindowTest, TheExitBoxEndsTheRunTenSecondsAfterTheLogout)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] { m_dlg->OnCancel(); }));
    steps.push_back(WaitReceived(1, CL_LOGOUT));
    steps.push_back(Advance(9999));
    // Advance only moves the clock; the turns of Settle let a timer that is due fire. At 9999 ms
    // nothing may have ended yet, and the next millisecond makes it 10000.
    steps.push_back(Settle(30));
    steps.push_back(Do([&] { EXPECT_EQ(m_dlg->m_ExitNow, 0) << "ended before its time"; }));
    steps.push_back(Advance(1));
    // The server never answers: the box's time-out ends the run.
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// With g_EventActive set, a cancel asks only the event notice, and IDOK keeps the client open.
// Otherwise it asks only the web banner, and 1002 keeps it open.
TEST_F(MainWindowTest, AFarewellPageCanKeepTheClientOpen)
{
    struct Case {
        int eventActive;
        int eventNotice, banner;
        bool stays;
    };
    // The second row pairs a refusing notice with banner 1002, which alone would keep the client
    // open. It closes all the same, because the banner is not asked during an event.
    const Case cases[] = {{1, IDOK, 2007, true}, {1, IDCANCEL, 1002, false}, {0, IDCANCEL, 1002, true},
                          {0, IDCANCEL, 1001, false}};
    std::vector<Step> steps = RoadToLobby();
    for (const Case& c : cases) {
        steps.push_back(Do([&, c] {
            g_EventActive = c.eventActive;
            m_services.eventNotice = c.eventNotice;
            m_services.banner = c.banner;
            m_services.calls.clear();
            // A row that closes leaves m_Closing at 1, so it is reset to let the next row start as
            // a first cancel.
            m_dlg->m_Closing = 0;
            m_dlg->OnCancel();
            EXPECT_EQ(m_dlg->m_Closing, c.stays ? 0 : 1) << c.eventActive << " " << c.banner;
            EXPECT_EQ(m_services.Called("ShowEventNotice 1 0"), c.eventActive == 1);
            EXPECT_EQ(m_services.Called("ShowWebBanner 0"), c.eventActive == 0);
        }));
    }
    steps.push_back(Do([&] {
        // With m_ExitNow set the cancel ends the run at once, without waiting for the server's
        // close or the exit box's time-out.
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// In a room a cancel only presses the room's exit button; a forced exit ends the run even there.
TEST_F(MainWindowTest, ARoomHoldsTheCancelButNotAForcedExit)
{
    std::vector<Step> steps = RoadToLobby();
    // Lets the lobby's own request go out before the state is changed by hand.
    steps.push_back(WaitReceived(1, CL_USER_LIST_REQ));
    steps.push_back(Do([&] {
        // The room is set up locally, with state, number and view; the server has sent nothing
        // about it.
        g_ClientState = CS_ROOM;
        g_CurRoom.roomNo = 12;
        m_dlg->ChangeView(CClientDlg::VIEW_ROOM);
        m_dlg->OnCancel();
        EXPECT_FALSE(m_dlg->m_ExitDlg.GetSafeHwnd());
        EXPECT_EQ(m_dlg->m_Closing, 0);
    }));
    // The leave request is the trace of the room's exit button; no exit box opened and m_Closing
    // stayed 0.
    steps.push_back(WaitReceived(1, CL_LEAVE_ROOM));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        CForceExitPacket f;
        f.Build();
        s.Send(c, f);
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
    // The forced exit leaves the state back at CS_MASTER and, unlike a cancel in the lobby, sends
    // no logout.
    EXPECT_EQ(g_ClientState, CS_MASTER);
    EXPECT_EQ(m_server.Count(1, CL_LOGOUT), 0);
}

// The exit box's time-out ends the run even when a room has come up meanwhile.
TEST_F(MainWindowTest, AnEndDueNowIsNotHeldByARoom)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] { m_dlg->OnCancel(); }));
    steps.push_back(WaitReceived(1, CL_LOGOUT));
    // The room appears only after the exit box has started its ten seconds, so the time-out meets
    // a client that is in a room.
    steps.push_back(Do([&] {
        g_ClientState = CS_ROOM;
        m_dlg->ChangeView(CClientDlg::VIEW_ROOM);
    }));
    steps.push_back(Advance(10000));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
    // No leave request means the time-out's end did not turn into a press of the room's exit
    // button.
    EXPECT_EQ(m_server.Count(1, CL_LEAVE_ROOM), 0);
}

TEST_F(MainWindowTest, KeepAliveOnlyInTheLobbyPhasesAndNotWhileClosing)
{
    std::vector<Step> steps;
    steps.push_back(Advance(KEEPALIVE_INTERVAL));  // before the lobby: nothing
    for (Step& s : RoadToLobby()) steps.push_back(std::move(s));
    // A whole interval passed before the road began, yet the game server has received no
    // keep-alive.
    steps.push_back(Do([&] { EXPECT_EQ(m_server.Count(1, CL_KEEPALIVE), 0); }));
    steps.push_back(Advance(KEEPALIVE_INTERVAL));
    steps.push_back(WaitReceived(1, CL_KEEPALIVE));
    steps.push_back(Do([] { g_ClientState = CS_CHANNEL_SELECT; }));
    steps.push_back(Advance(KEEPALIVE_INTERVAL));
    // Counts are totals for the connection, so 2 means one more since the lobby's.
    steps.push_back(WaitReceived(1, CL_KEEPALIVE, 2));
    steps.push_back(Do([&] {
        g_ClientState = CS_LOBBY;
        m_dlg->OnCancel();  // closing: the logout goes, keep-alives no more
    }));
    steps.push_back(WaitReceived(1, CL_LOGOUT));
    // The handler is called directly instead of advancing the clock, so the exit box's ten seconds
    // cannot run out and end the run first.
    steps.push_back(Do([&] { m_dlg->OnTimer(IDT_KEEPALIVE); }));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(m_server.Count(1, CL_KEEPALIVE), 2);
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

TEST_F(MainWindowTest, PlayTimeLinesEveryHourAndAfterTheChannelScreen)
{
    const std::string hour1 = "게임 접속 후 1시간이 경과 하였습니다.\r\n";
    const std::string hour3 = "게임 접속 후 3시간이 경과했습니다. 잠시 쉬었다 하시기 바랍니다.\r\n";
    const std::string warn = "과도한 게임이용은 정상적인 일상생활에 지장을 줄 수 있습니다.\r\n";
    // Counts occurrences, so that a line said twice fails as surely as one left out.
    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Advance(PLAYTIME_INTERVAL));
    // Each hour is settled before the clock moves on, so its timer is handled by itself.
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        EXPECT_EQ(count(LobbyChat(), hour1), 1u);
        EXPECT_EQ(count(LobbyChat(), warn), 0u) << "the warning before its 3 seconds";
    }));
    steps.push_back(Advance(3000));
    steps.push_back(Settle());
    steps.push_back(Do([&] { EXPECT_EQ(count(LobbyChat(), warn), 1u); }));
    // The 3000 ms spent on the warning are taken off, so this lands exactly on the second hour.
    steps.push_back(Advance(PLAYTIME_INTERVAL - 3000));
    steps.push_back(Settle());
    steps.push_back(Advance(PLAYTIME_INTERVAL));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        EXPECT_EQ(m_dlg->m_PlayHours, 3);
        EXPECT_EQ(count(LobbyChat(), hour3), 1u);
        // The next hour falls on the channel screen: said one second after the next lobby view.
        m_dlg->m_LobyDlg.SendMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0);
    }));
    steps.push_back(Advance(PLAYTIME_INTERVAL));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        EXPECT_EQ(m_dlg->m_PlayHours, 4);
        // With the lobby hidden the line is only marked as pending. Returning clears the mark at
        // once, and the line itself follows a second later.
        EXPECT_EQ(m_dlg->m_PlayTimePending, 1);
        m_dlg->m_TitleDlg.SendMessage(WM_COMMAND, CTitleDlg::IDC_RETURN, 0);
        EXPECT_EQ(m_dlg->m_PlayTimePending, 0);
    }));
    steps.push_back(Advance(1000));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        EXPECT_NE(LobbyChat().find("게임 접속 후 4시간이 경과했습니다."), std::string::npos) << LobbyChat();
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// The counterpart of the quiet close after a logout: m_Closing is not set here, so the same close
// by the server is reported.
TEST_F(MainWindowTest, AGameServerLostInTheLobbyEndsTheRunWithItsBox)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(WaitReceived(1, CL_USER_LIST_REQ));
    steps.push_back(Do([&] { m_server.Close(1); }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
    // This message arrives as a plain message box, recorded in PlainBoxes, not among the skinned
    // boxes that Boxed searches.
    ASSERT_EQ(PlainBoxes().size(), 1u);
    EXPECT_EQ(PlainBoxes()[0].text, "게임 서버와의 접속이 끊어졌습니다");
    EXPECT_EQ(PlainBoxes()[0].caption, "알림");
    EXPECT_EQ(m_server.Count(1, CL_LOGOUT), 0);
}

// Lost during the login, the game server leaves the loading screen up, but with a way out.
TEST_F(MainWindowTest, AGameServerLostDuringTheLoginOffersTheConnectBoxsCancel)
{
    // The road is cut after the client's login request: no login information or acceptance
    // follows, so the state stays at CS_LOGIN.
    std::vector<Step> steps = {
        Send(0, [](ScriptedServer& s, int c) { SendMasterVersion(s, c, PROTOCOL_VERSION); }),
        Send(0, [](ScriptedServer& s, int c) { SendGameServer(s, c, s.Port()); }),
        Send(1, [](ScriptedServer& s, int c) { SendVersion(s, c, PROTOCOL_VERSION); }),
        WaitReceived(1, CL_LOGIN),
        Do([&] {
            ASSERT_TRUE(m_dlg->m_ConnectDlg.CloseButton());
            m_server.Close(1);
        }),
        WaitFor([&] { return g_GameSock < 0; }),
        Settle(),
        Do([&] {
            EXPECT_EQ(g_ClientState, CS_LOGIN);
            EXPECT_EQ(m_dlg->m_ExitNow, 0) << "the run ended without the user";
            ASSERT_TRUE(m_dlg->m_ConnectDlg.CloseButton());
            // The button must be enabled as well as visible, or the user would have no way out.
            EXPECT_TRUE(m_dlg->m_ConnectDlg.CloseButton()->m_Enabled);
            EXPECT_TRUE(m_dlg->m_ConnectDlg.CloseButton()->m_Visible);
            // The user takes it.
            m_dlg->m_ConnectDlg.OnCancel();
        }),
    };
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// A server that takes the connection and then says nothing, or nothing that can be read: after 30 s
// without a step of the login the loading screen offers its cancel; every step starts the wait anew.
TEST_F(MainWindowTest, ALoginThatStallsOffersTheConnectBoxsCancel)
{
    // Reads m_dlg when called, not when made: RunWindow sets it only after the steps have been
    // built.
    auto cancelShown = [&] {
        CGraphButton* close = m_dlg->m_ConnectDlg.CloseButton();
        return close && close->m_Visible && close->m_Enabled;
    };
    std::vector<Step> steps = {
        WaitFor([&] { return m_server.Connections() == 1; }),
        Advance(29999),
        Settle(),
        Do([&] { EXPECT_FALSE(cancelShown()) << "offered before 30 s"; }),
        Advance(1),
        Settle(),
        Do([&] {
            EXPECT_TRUE(cancelShown()) << "a silent master";
            // Puts the box back to plain progress, so that the cancel just offered is not taken
            // for the one the second half waits for.
            m_dlg->m_ConnectDlg.ShowProgress(MSGDLG_CONNECT, "메인서버에 접속중입니다", MSGSKIN_LOADING);
        }),
        // The master's version is a step: the wait starts again from it.
        Advance(5000),
        Send(0, [](ScriptedServer& s, int c) { SendMasterVersion(s, c, PROTOCOL_VERSION); }),
        WaitReceived(0, CL_GAMESERVER_REQ),
        Advance(20000),
        // A damaged message is dropped and is no step.
        Send(0, [](ScriptedServer& s, int c) { s.SendRaw(c, SV_GAMESERVER_ADDR, {1, 2, 3}); }),
        Settle(60),
        Advance(9999),
        Settle(),
        Do([&] {
            // Since the version 20000 + 9999 = 29999 ms have passed, and 34999 since the progress
            // box was put back. No cancel yet shows that the version restarted the wait.
            EXPECT_EQ(g_ClientState, CS_MASTER);
            EXPECT_FALSE(cancelShown()) << "offered before 30 s since the last step";
        }),
        Advance(1),
        Settle(),
        Do([&] {
            // The last millisecond completes 30 s from the version. Had the damaged message
            // counted as a step, only about 10 s would have passed and no cancel would show.
            EXPECT_TRUE(cancelShown()) << "a master that answered once, then nothing readable";
            EXPECT_EQ(m_dlg->m_ExitNow, 0) << "nothing else changes";
            EXPECT_TRUE(m_app.boxes.empty());
            m_dlg->m_ConnectDlg.OnCancel();  // the user takes it
        }),
    };
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
    EXPECT_EQ(m_server.Count(0, CL_LOGOUT), 0);
}

// Once the lobby is reached the watch is over: time passing there never touches the connect box.
TEST_F(MainWindowTest, TheLoginWatchEndsWithTheLogin)
{
    std::vector<Step> steps = RoadToLobby();
    // Twice the 30 s of the login watch.
    steps.push_back(Advance(60000));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        // The connect box has no window in the lobby, and a watch still running must not bring it
        // back.
        EXPECT_FALSE(m_dlg->m_ConnectDlg.GetSafeHwnd());
        EXPECT_EQ(g_ClientState, CS_LOBBY);
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// Unlike a game server lost during the login, which leaves the loading screen up, a lost master
// ends the run by itself.
TEST_F(MainWindowTest, AMasterLostBeforeTheGameServerEndsTheRunWithItsText)
{
    std::vector<Step> steps = {
        WaitFor([&] { return m_server.Connections() == 1; }),
        Do([&] { m_server.Close(0); }),
    };
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_TRUE(Boxed("메인 서버와의 접속이 끊어졌습니다"));
}

TEST_F(MainWindowTest, AGameServerThatCannotBeReachedEndsTheRunWithItsText)
{
    // Takes a real port and then stops listening on it, so the address sent to the client is well
    // formed but refuses the connection.
    LoopbackPeer nobody;
    const int closed = nobody.Port();
    nobody.StopListening();
    std::vector<Step> steps = {
        Send(0, [](ScriptedServer& s, int c) { SendMasterVersion(s, c, PROTOCOL_VERSION); }),
        WaitReceived(0, CL_GAMESERVER_REQ),
        Send(0, [closed](ScriptedServer& s, int c) { SendGameServer(s, c, closed); }),
    };
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    // The text names the main server although it is the game server that could not be reached;
    // both failures share it.
    EXPECT_TRUE(Boxed("메인 서버와 접속이 실패하였습니다"));
}

TEST_F(MainWindowTest, AMasterThatCannotBeReachedEndsTheRunWithItsText)
{
    // SetUp has already handed this port to the client, so the connection is refused. No steps are
    // needed, because the window ends itself; if it did not, RunWindow would return -2.
    m_server.StopListening();
    EXPECT_EQ(RunWindow({}), IDCANCEL);
    EXPECT_TRUE(Boxed("메인 서버와 접속이 실패하였습니다"));
}

}  // namespace
}  // namespace mainwnd
