// The main window once in the lobby: the channel screen's messages, the server move with its
// re-login, the options applied at the login, and the screen switch with its captions and lines.
#include "tests/core/MainWindowFixture.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>

#include "core/Config.h"
#include "game/Player.h"
#include "lobby/LobyDlg.h"
#include "lobby/UserListView.h"
#include "media/Display.h"
#include "media/Sound.h"

namespace mainwnd {
namespace {

using testutil::Hex;

MoveTicket Ticket(int16_t serial)
{
    MoveTicket t{};
    for (int i = 0; i < 28; ++i) t.data[i] = static_cast<BYTE>(i * 7 + 1);
    wire::Put16(t.data + 20, static_cast<uint16_t>(serial));
    return t;
}

void SendEnterChannel(ScriptedServer& s, int conn, int32_t result, const char* name = "고수")
{
    EnterChannelResult r{};
    r.result = result;
    r.channelGroup = 2;
    r.channelNo = 3;
    CopyTextTrunc(r.channelName, name);
    CEnterChannelResultPacket p;
    p.Build(r);
    s.Send(conn, p);
}

TEST_F(MainWindowTest, EnteringAChannelOpensItsLobbyAndARefusalNamesItsReason)
{
    struct Refusal {
        int32_t result;
        const char* text;
    };
    const Refusal refusals[] = {
        {-1, "요청한 채널은 최대 수용인원을 초과하였습니다."},
        {-2, "잘못된 사용자 정보로 인하여 채널에 입장할 수 없습니다."},
        {-3, "요청한 채널 번호가 올바르지 않습니다."},
        {-4, "입장 가능한 등급이 아닙니다"},
        {-5, "점검중인 채널이므로 입장할 수 없습니다."},
        {-6, "채널에 입장할 수 없습니다."},
        {-99, "채널에 입장할 수 없습니다."},
    };
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] { m_app.boxes.clear(); }));
    // Each answers an entry made on the channel screen.
    auto enter = [] {
        g_ClientState = CS_CHANNEL_SELECT;
        g_RequestWait.Open(WAIT_CHANNEL_ENTRY);
    };
    for (const Refusal& r : refusals) {
        steps.push_back(Do(enter));
        steps.push_back(Send(1, [r](ScriptedServer& s, int c) { SendEnterChannel(s, c, r.result); }));
        steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
        steps.push_back(Do([&, r] {
            EXPECT_EQ(m_app.boxes.size(), 1u) << r.result;
            if (!m_app.boxes.empty()) {
                EXPECT_EQ(m_app.boxes.back(), r.text) << r.result;
            }
            m_app.boxes.clear();
        }));
    }
    // -100 and below are no answer at all: the request still waits.
    steps.push_back(Do(enter));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) { SendEnterChannel(s, c, -100); }));
    steps.push_back(Settle(100));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_RequestPending, 1);
        EXPECT_TRUE(m_app.boxes.empty());
        g_ClientState = CS_CHANNEL_SELECT;
    }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) { SendEnterChannel(s, c, 0, "고수-3"); }));
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_ChannelName, "고수-3");
        EXPECT_EQ(g_ChannelGroup, 2);
        EXPECT_EQ(g_ChannelNo, 3);
        EXPECT_EQ(Caption(), "켈베인 루모 Ver1.66 - [고수-3]");
    }));
    // A second entry asks for the lists again.
    steps.push_back(WaitReceived(1, CL_USER_LIST_REQ, 2));
    steps.push_back(Do([&] {
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

TEST_F(MainWindowTest, TheChannelListFillsTheChannelScreen)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] { m_dlg->m_LobyDlg.SendMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0); }));
    steps.push_back(WaitReceived(1, CL_CHANNEL_LIST_REQ));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_ClientState, CS_CHANNEL_SELECT);
        EXPECT_TRUE(m_dlg->m_TitleDlg.IsWindowVisible());
        EXPECT_FALSE(m_dlg->m_LobyDlg.IsWindowVisible());
        EXPECT_EQ(Caption(), "켈베인 루모 Ver1.66");
        EXPECT_TRUE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd()) << "no wait box for the list";
        EXPECT_EQ(m_dlg->m_TitleDlg.m_BannerAddress, "http://127.0.0.1/banner");
    }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        std::vector<ChannelGroup> groups(1);
        groups[0].groupId = 1;
        CopyTextTrunc(groups[0].name, "자유");
        std::vector<ChannelRecord> channels(3);
        channels[0].groupId = 1;
        channels[0].channelNo = 1;
        channels[1].groupId = 1;
        channels[1].channelNo = 2;
        channels[2].groupId = 9;  // no group of its own
        channels[2].channelNo = 4;
        CChannelListPacket p;
        p.Build(groups, channels);
        s.Send(c, p);
    }));
    steps.push_back(WaitFor([&] { return m_dlg->m_TitleDlg.m_ChannelList.Count() == 3; }));
    steps.push_back(Do([&] {
        const CTitleListView& rows = m_dlg->m_TitleDlg.m_ChannelList;
        EXPECT_STREQ(rows.Row(0)->name, "자유-1");
        EXPECT_STREQ(rows.Row(1)->name, "자유-2");
        EXPECT_STREQ(rows.Row(2)->name, "");
        EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd());
        EXPECT_TRUE(m_dlg->m_TitleDlg.GetDlgItem(CTitleDlg::IDC_CHANNEL_LIST)->IsWindowEnabled());
    }));
    // The way back, with no request: the lobby as it was.
    steps.push_back(Do([&] { m_dlg->m_TitleDlg.SendMessage(WM_COMMAND, CTitleDlg::IDC_RETURN, 0); }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_ClientState, CS_LOBBY);
        EXPECT_TRUE(m_dlg->m_LobyDlg.IsWindowVisible());
        EXPECT_EQ(Caption(), "켈베인 루모 Ver1.66 - [자유-1]");
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// A move from the channel screen: a new connection, the old one closed, the new serial, the ticket
// handed back on the new server's version, and its answer entering the lobby; the options of the
// first login are not applied a second time, but the new server hears of the whisper refusal.
TEST_F(MainWindowTest, AServerMoveLogsInAgainWithTheTicket)
{
    WriteConfigInt("tester", "NoWhisper", 1);
    WriteConfigInt("tester", "ScreenMode", 0);
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(WaitReceived(1, CL_NO_WHISPER));
    steps.push_back(Do([&] {
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoWhisper, 1);
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoWhisperCheck.GetCheck(), 1);
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoInvite, 0);
        g_ClientState = CS_CHANNEL_SELECT;
    }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        CMoveServerPacket m;
        m.Build("127.0.0.1", s.Port(), Ticket(-2));
        s.Send(c, m);
    }));
    steps.push_back(WaitFor([&] { return m_server.Connections() == 3; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_Relogin, 1);
        EXPECT_EQ(g_RequestPending, 1);
        EXPECT_EQ(g_Players[0].m_Info.serial, -2) << "the ticket's serial, sign-extended";
        EXPECT_EQ(g_ClientState, CS_CHANNEL_SELECT);
    }));
    steps.push_back(WaitFor([&] { return m_server.PeerClosed(1); }));
    steps.push_back(Send(2, [](ScriptedServer& s, int c) { SendVersion(s, c, PROTOCOL_VERSION); }));
    steps.push_back(WaitReceived(2, CL_RELOGIN));
    steps.push_back(Do([&] {
        CReloginPacket r;
        ASSERT_TRUE(m_server.Received(2)[0].ParseInto(r));
        EXPECT_EQ(Hex(r.m_Ticket.data, 28), Hex(Ticket(-2).data, 28));
        EXPECT_EQ(g_Relogin, 0);
        EXPECT_EQ(g_RequestPending, 1) << "the screens take requests before the new server took the user in";
        EXPECT_EQ(m_server.Count(2, CL_LOGIN), 0);
    }));
    steps.push_back(Send(2, [](ScriptedServer& s, int c) { SendLoginOk(s, c, "tester", "고수-2"); }));
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    steps.push_back(WaitReceived(2, CL_USER_LIST_REQ));
    steps.push_back(Settle(50));
    steps.push_back(Do([&] {
        EXPECT_EQ(Caption(), "켈베인 루모 Ver1.66 - [고수-2]");
        EXPECT_EQ(m_server.Count(2, CL_NO_WHISPER), 1) << "the new server was not told of the whisper refusal";
        for (auto& received : m_server.Received(2)) {
            CNoWhisperPacket w;
            if (received.type == CL_NO_WHISPER && received.ParseInto(w)) {
                EXPECT_EQ(w.m_Value, 1);
            }
        }
        EXPECT_EQ(m_server.Count(1, CL_NO_WHISPER), 1) << "the first server heard it once";
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoWhisper, 1);
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// The new server may answer the re-login with a channel entry instead: it hears the user's whisper
// refusal all the same; one the user took back in the lobby is not sent.
class WhisperRefusalAfterAMove : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WhisperRefusalAfterAMove, FollowsTheUserToTheNewServer)
{
    const bool takenBack = GetParam();
    WriteConfigInt("tester", "NoWhisper", 1);
    WriteConfigInt("tester", "ScreenMode", 0);
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(WaitReceived(1, CL_NO_WHISPER));
    if (takenBack) {
        steps.push_back(Do([&] { m_dlg->m_LobyDlg.SendMessage(WM_COMMAND, CLobyDlg::IDC_NO_WHISPER, 0); }));
        steps.push_back(WaitReceived(1, CL_NO_WHISPER, 2));
    }
    steps.push_back(Do([] { g_ClientState = CS_CHANNEL_SELECT; }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        CMoveServerPacket m;
        m.Build("127.0.0.1", s.Port(), Ticket(4));
        s.Send(c, m);
    }));
    steps.push_back(WaitFor([&] { return m_server.Connections() == 3; }));
    steps.push_back(Send(2, [](ScriptedServer& s, int c) { SendVersion(s, c, PROTOCOL_VERSION); }));
    steps.push_back(WaitReceived(2, CL_RELOGIN));
    steps.push_back(Send(2, [](ScriptedServer& s, int c) { SendEnterChannel(s, c, 0, "고수-4"); }));
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    steps.push_back(WaitReceived(2, CL_USER_LIST_REQ));
    steps.push_back(Settle(50));
    steps.push_back(Do([&] {
        EXPECT_EQ(m_server.Count(2, CL_NO_WHISPER), takenBack ? 0 : 1);
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoWhisper, takenBack ? 0 : 1);
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

INSTANTIATE_TEST_SUITE_P(Choices, WhisperRefusalAfterAMove, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "taken_back" : "kept"; });

// A channel picked on the channel screen whose server moves the user: the box that says the channel
// is being reached stays only until the new server lets him in, whichever answer it gives.
class ChannelEntryThroughAMove : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChannelEntryThroughAMove, ClosesTheChannelBoxInTheNewLobby)
{
    const bool byLoginOk = GetParam();
    WriteConfigInt("tester", "ScreenMode", 0);
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] { m_dlg->m_LobyDlg.SendMessage(WM_COMMAND, CLobyDlg::IDC_CHANGE_CHANNEL, 0); }));
    steps.push_back(WaitReceived(1, CL_CHANNEL_LIST_REQ));
    steps.push_back(Send(1, SendTwoChannels));
    steps.push_back(WaitFor([&] { return m_dlg->m_TitleDlg.m_ChannelList.Count() == 2; }));
    // The second row, double-clicked (the list window's second row on the 800 x 600 screen).
    steps.push_back(Do([] {
        platform::input::Click(110, 169);
        platform::input::Click(110, 169);
    }));
    steps.push_back(WaitReceived(1, CL_ENTER_CHANNEL));
    steps.push_back(Do([&] {
        ASSERT_TRUE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd());
        EXPECT_EQ(m_dlg->m_TitleDlg.m_MsgDlg.Text(), "요청한 채널에 연결중입니다");
    }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        CMoveServerPacket m;
        m.Build("127.0.0.1", s.Port(), Ticket(5));
        s.Send(c, m);
    }));
    steps.push_back(WaitFor([&] { return m_server.Connections() == 3; }));
    steps.push_back(Send(2, [](ScriptedServer& s, int c) { SendVersion(s, c, PROTOCOL_VERSION); }));
    steps.push_back(WaitReceived(2, CL_RELOGIN));
    steps.push_back(Send(2, [byLoginOk](ScriptedServer& s, int c) {
        if (byLoginOk)
            SendLoginOk(s, c, "tester", "고수-2");
        else
            SendEnterChannel(s, c, 0, "고수-2");
    }));
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_TRUE(m_dlg->m_LobyDlg.IsWindowVisible());
        EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd()) << "the channel box stayed over the new lobby";
        EXPECT_TRUE(m_dlg->m_TitleDlg.GetDlgItem(CTitleDlg::IDC_ENTER_CHANNEL)->IsWindowEnabled());
        EXPECT_EQ(g_RequestPending, 0);
        EXPECT_EQ(Caption(), "켈베인 루모 Ver1.66 - [고수-2]");
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChannelEntryThroughAMove, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "login_ok" : "enter_channel";
                         });

TEST_F(MainWindowTest, FullScreenThatNeverFinishedRunsInAWindowOnce)
{
    WriteConfigInt("tester", "FailToFullScreen", 1);
    WriteConfigInt("tester", "ScreenMode", 1);
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        ASSERT_EQ(PlainBoxes().size(), 1u);
        EXPECT_EQ(PlainBoxes()[0].text, "지난번 실행시 풀스크린 모드로 화면 전환에 실패하였기때문에 창모드로 실행합니다.");
        EXPECT_EQ(PlainBoxes()[0].caption, "알림");
        EXPECT_EQ(ReadConfigInt("tester", "ScreenMode", -1), 0);
        EXPECT_EQ(ReadConfigInt("tester", "FailToFullScreen", -1), 0);
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);

}

TEST_F(MainWindowTest, FullScreenIsAskedForWithTheGuardWrittenAroundIt)
{
    WriteConfigInt("tester", "ScreenMode", 1);
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        EXPECT_TRUE(PlainBoxes().empty());
        EXPECT_EQ(ReadConfigInt("tester", "ScreenMode", -1), 1);
        EXPECT_EQ(ReadConfigInt("tester", "FailToFullScreen", -1), 0);
        EXPECT_EQ(m_dlg->m_LobyDlg.m_SilentCommand, 0) << "the switch did not take its silent flag";
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// A stored option that is neither 0 nor 1 (a hand-edited file, another program's) reads as it is
// stored and acts as the login's steps take it: a switch that is not 1 asks for nothing (no full
// screen, no refusal, no notice of a switch that failed), a sound flag that is not 0 turns its sound
// off; the login saves nothing over it.
class OptionsOutOfRange : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OptionsOutOfRange, ReadAsStoredAndActedOnAsStored)
{
    const char* keys[] = {"ScreenMode", "OffSndFX", "OffMusic", "NoInvit", "NoWhisper", "FailToFullScreen"};
    for (const char* key : keys) WriteConfigString("tester", key, GetParam());
    const int stored = std::atoi(GetParam());
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        const int members[] = {m_dlg->m_ScreenMode, m_dlg->m_OffSndFX, m_dlg->m_OffMusic,
                               m_dlg->m_NoInvit,    m_dlg->m_NoWhisper, m_dlg->m_FailToFullScreen};
        for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(members[i], stored) << keys[i];
        EXPECT_TRUE(PlainBoxes().empty()) << "a full-screen switch that never finished is 1 alone";
        EXPECT_FALSE(g_Display.m_Active) << "full screen is ScreenMode 1 alone";
        EXPECT_EQ(g_Sound.m_EffectsOff, 1);
        EXPECT_EQ(g_Sound.m_MusicOff, 1);
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoInvite, 0);
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoWhisper, 0);
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoInviteCheck.GetCheck(), 0);
        EXPECT_EQ(m_dlg->m_LobyDlg.m_NoWhisperCheck.GetCheck(), 0);
    }));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(m_server.Count(1, CL_NO_WHISPER), 0);
        for (const char* key : keys) EXPECT_EQ(ReadConfigInt("tester", key, -9), stored) << key;
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

INSTANTIATE_TEST_SUITE_P(Stored, OptionsOutOfRange, ::testing::Values("2", "-1", "10"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == '-' ? "minus_" : "") + (info.param + (info.param[0] == '-'));
                         });

// An options file too large to be one is found at the start, which tells the user (see the start's
// tests); the run's saves, the full screen switch's among them, leave it alone and show no box.
TEST_F(MainWindowTest, AnOptionsFileTooLargeToSaveShowsNoBoxInTheRun)
{
    const std::string config = m_dir.Write("config/config.ini", "[tester]\r\nScreenMode=0\r\n");
    std::filesystem::resize_file(config, (16u << 20) + 1);
    const std::string told = "설정 파일이 너무 커서 옵션을 저장할 수 없습니다.\r\n(config\\config.ini 파일을 지우면 다시 저장됩니다.)";
    auto times = [&] { return std::count(m_app.boxes.begin(), m_app.boxes.end(), told); };
    EXPECT_FALSE(CheckConfigFileAtStart());
    m_app.boxes.clear();
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(times(), 0) << "the login's saves";
        m_dlg->SaveUserOptions("tester");
        EXPECT_EQ(times(), 0);
        EXPECT_EQ(std::filesystem::file_size(config), (16u << 20) + 1) << "the file is left as it was";
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// A profile request that is not answered in time gives the user's requests back after the join's
// wait, and its answer, late, ends nothing; one that is answered leaves the wait of a request sent
// right after it alone.
TEST_F(MainWindowTest, AnUnansweredProfileRequestEndsAfterItsWait)
{
    const int64_t wait = PROFILE_WAIT_MS;
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([] { RequestUserProfile(7, "other"); }));
    steps.push_back(WaitReceived(1, CL_PROFILE_REQ));
    steps.push_back(Advance(wait - 1));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_RequestPending, 1) << "given up before its time";
    }));
    steps.push_back(Advance(1));
    steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
    steps.push_back(Do([&] { RequestUserProfile(7, "other"); }));
    steps.push_back(WaitReceived(1, CL_PROFILE_REQ, 2));
    // The answers in their order: the first is the request's given up, the second the one waited for.
    auto noSuchUser = [](ScriptedServer& s, int c) {
        CProfilePacket p;
        p.Build(UserInfo{});  // no such user: no card
        s.Send(c, p);
    };
    steps.push_back(Send(1, noSuchUser));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] { EXPECT_EQ(g_RequestPending, 1) << "the answer of the request given up ended the next"; }));
    steps.push_back(Send(1, noSuchUser));
    steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
    steps.push_back(Do([] { g_RequestWait.Open(WAIT_JOIN); }));  // another request, waited on by its own
    steps.push_back(Advance(wait));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_RequestPending, 1);
        g_RequestWait.Reset();
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

}  // namespace
}  // namespace mainwnd
