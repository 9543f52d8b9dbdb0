// The main window from its start-up to its end: the start-up order and its fatal failures, the road
// from the master to the lobby with its gates, the channel messages and the server move, the timers,
// the options, the quit path and the lost connections.
#include "tests/core/MainWindowFixture.h"

#include "game/Player.h"
#include "media/Sound.h"

namespace mainwnd {
namespace {

using testutil::Hex;

TEST_F(MainWindowTest, StartsHiddenBehindTheConnectBoxAndConnectsToTheMaster)
{
    bool checked = false;
    int result = RunWindow({
        WaitFor([&] { return m_server.Connections() == 1; }),
        Do([&] {
            CClientDlg& d = *m_dlg;
            EXPECT_EQ(g_ClientState, CS_MASTER);
            EXPECT_EQ(g_GameSock, -1);
            EXPECT_GE(g_MasterSock, 0);
            // Invisible at zero size until the login; the screens' size kept for it.
            CRect r;
            d.GetWindowRect(&r);
            EXPECT_EQ(r.Width(), 0);
            EXPECT_EQ(g_MainRect.right - g_MainRect.left, 800);
            EXPECT_EQ(g_MainRect.bottom - g_MainRect.top, 600);
            EXPECT_EQ(Caption(), "켈베인 루모 Ver1.66");
            EXPECT_TRUE(d.m_ConnectDlg.GetSafeHwnd());
            EXPECT_EQ(d.m_ConnectDlg.m_Kind, MSGDLG_CONNECT);
            EXPECT_EQ(d.m_ConnectDlg.m_SkinKind, MSGSKIN_LOADING);
            EXPECT_TRUE(d.m_TitleDlg.GetSafeHwnd() && d.m_LobyDlg.GetSafeHwnd() && d.m_GameDlg.GetSafeHwnd());
            EXPECT_TRUE(m_app.boxes.empty()) << m_app.boxes.front();
            // The modules in their order, the cookies to single sign-on only.
            const std::vector<std::string> expected = {"LoadFigureView", "GetCommonFolder", "InitWordSieve /common",
                                                       "InitPassgate auth-cookie data-cookie cp-cookie 1",
                                                       "InitWebBanner lumo 0"};
            std::vector<std::string> seen;
            for (const auto& c : m_services.calls)
                if (c != "GetCommonFolder" || seen.empty() || seen.back() != "GetCommonFolder") seen.push_back(c);
            std::vector<std::string> order;
            for (const auto& c : seen)
                for (const auto& e : expected)
                    if (c == e) order.push_back(c);
            EXPECT_EQ(order, expected);
            checked = true;
        }),
        // A cancel before the lobby ends the run at once, without a logout.
        Do([&] { m_dlg->OnCancel(); }),
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_server.Types(0).empty()) << "something was sent to the master";
    EXPECT_TRUE(m_services.Called("UninitPassgate"));
    EXPECT_TRUE(m_services.Called("FreeWebBanner"));
}

// Without the shared sprites: one box each, naming its own file, and the start goes on.
TEST_F(MainWindowTest, EveryMissingSharedSpriteIsNamedAndTheStartGoesOn)
{
    ScratchFolder empty;
    std::filesystem::current_path(empty.Path());
    int result = RunWindow({
        WaitFor([&] { return m_server.Connections() == 1; }),
        Do([&] { m_dlg->OnCancel(); }),
    });
    EXPECT_EQ(result, IDCANCEL);
    std::vector<std::string> sprites;
    for (const auto& b : m_app.boxes)
        if (b.find(".spr 파일을 읽을 수 없습니다") != std::string::npos && b.find('\\') == std::string::npos)
            sprites.push_back(b);
    ASSERT_EQ(sprites.size(), 25u);
    EXPECT_EQ(sprites.front(), "GameBack.spr 파일을 읽을 수 없습니다");
    EXPECT_EQ(sprites[11], "GAME_WIN.spr 파일을 읽을 수 없습니다");
    EXPECT_EQ(sprites.back(), "Event_coin.spr 파일을 읽을 수 없습니다");
}

TEST_F(MainWindowTest, AFailedStartEndsWithItsMessageAndConnectsNowhere)
{
    struct Case {
        int wordSieve, passgate;
        const char* skinned;  // the application's box, or null
        const char* plain;    // the system's box, or null
    };
    const Case cases[] = {
        {3, 1, "프로그램 실행에 필요한 파일을 읽을 수 없습니다.\n프로그램을 재설치하시기 바랍니다.", nullptr},
        {0, 0, nullptr, "SSO WebBrowser 모듈을 초기화할 수 없습니다."},
    };
    for (const Case& c : cases) {
        m_services.wordSieve = c.wordSieve;
        m_services.passgate = c.passgate;
        m_app.boxes.clear();
        PlainBoxes().clear();
        EXPECT_EQ(RunWindow({}), IDCANCEL);
        m_server.Pump();
        EXPECT_EQ(m_server.Connections(), 0) << "connected after a failed start";
        if (c.skinned) {
            EXPECT_TRUE(Boxed(c.skinned));
        }
        if (c.plain) {
            ASSERT_EQ(PlainBoxes().size(), 1u);
            EXPECT_EQ(PlainBoxes()[0].text, c.plain);
            EXPECT_EQ(PlainBoxes()[0].caption, "Error");
            EXPECT_EQ(PlainBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        }
    }
}

TEST_F(MainWindowTest, TheRoadToTheLobby)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(WaitReceived(1, CL_USER_LIST_REQ));
    steps.push_back(Do([&] {
        CClientDlg& d = *m_dlg;
        // The master asked for a game server with the launcher's group, and then was let go.
        CGameServerReqPacket req;
        ASSERT_TRUE(m_server.Received(0)[0].ParseInto(req));
        EXPECT_EQ(req.m_Group, 2);
        EXPECT_EQ(g_MasterSock, -1);
        // The login: what the game connection knows of its peer, the echoes, the MAC and the cookies.
        CLoginPacket login;
        ASSERT_TRUE(m_server.Received(1)[0].ParseInto(login));
        const LoginRequest& r = login.m_Request;
        EXPECT_EQ(FieldText(r.serverAddr), "127.0.0.1");
        EXPECT_EQ(r.port, m_server.Port() + 20000);
        EXPECT_EQ(r.echo, 0x01020304);
        EXPECT_EQ(r.echo2[1], -6);
        EXPECT_EQ(r.echo2[3], 8);
        EXPECT_EQ(FieldText(r.machineId), "00-1A-2B-3C-4D-5E");
        EXPECT_EQ(login.m_AuthCookie, kAuth);
        EXPECT_EQ(login.m_DataCookie, kData);
        EXPECT_EQ(login.m_CpCookie, kCp);
        // In the lobby at full size, in front, with its caption, its welcome and its lists asked for.
        EXPECT_FALSE(d.m_ConnectDlg.GetSafeHwnd());
        CRect wr;
        d.GetWindowRect(&wr);
        EXPECT_EQ(wr.Width(), 800);
        EXPECT_EQ(wr.Height(), 600);
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_TRUE(d.m_LobyDlg.IsWindowVisible());
        EXPECT_FALSE(d.m_TitleDlg.IsWindowVisible());
        EXPECT_EQ(Caption(), "켈베인 루모 Ver1.66 - [자유-1]");
        EXPECT_EQ(g_UserId, "tester");
        EXPECT_EQ(g_UserCN, "cn&1");
        EXPECT_EQ(g_Players[0].m_Info.serial, 9);
        const std::string chat = LobbyChat();
        EXPECT_EQ(chat.find("## [닉네임]님의 접속을 환영합니다 ##"), 0u) << chat;
        EXPECT_NE(chat.find("※ 장시간의 게임이용은 건강을 해칠 수 있습니다."), std::string::npos);
        const std::vector<int> game = m_server.Types(1);
        ASSERT_GE(game.size(), 3u);
        EXPECT_EQ(game[1], CL_ROOM_LIST_REQ);
        EXPECT_EQ(game[2], CL_USER_LIST_REQ);
        // The service's time, and the start page with every value of the server encoded.
        EXPECT_EQ(g_LoginCode, 41);
        EXPECT_EQ(g_ServerTime, LocalTimeOf(SYSTEMTIME{2008, 3, 0, 14, 21, 30, 0, 0}));
        EXPECT_EQ(d.m_TitleDlg.m_WebStartAddress, "http://127.0.0.1/start?user_id=tester&server=%C0%DA%C0%AF"
                                                  "&code=41&groupcode=1&SiteCode=3&user_cn=cn%261");
        EXPECT_TRUE(m_services.Called("SetWebProfileUrl https://127.0.0.1/profile?id="));
        EXPECT_TRUE(m_services.Called("LoadRoomBannerBitmap 319"));
    }));
    steps.push_back(Do([&] { m_dlg->OnCancel(); }));
    steps.push_back(WaitReceived(1, CL_LOGOUT));
    steps.push_back(Do([&] { m_server.Close(1); }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
    EXPECT_TRUE(PlainBoxes().empty()) << "a box about the expected close";
}

// Messages on the wrong connection or in the wrong phase change nothing; in particular the login's
// answers are taken only from the game connection, and enter the lobby only while the login runs.
TEST_F(MainWindowTest, MessagesOutsideTheirConnectionOrPhaseAreDropped)
{
    std::vector<Step> steps = {
        Send(0, [](ScriptedServer& s, int c) { SendMasterVersion(s, c, PROTOCOL_VERSION); }),
        WaitReceived(0, CL_GAMESERVER_REQ),
        // The master pretends to be the game server: its login answers must not be taken.
        Send(0, [](ScriptedServer& s, int c) {
            LoginInfo bad = MakeLoginInfo("http://127.0.0.66/start");
            CopyTextTrunc(bad.urlItemShop, "http://127.0.0.66/shop");
            CLoginInfoPacket i;
            i.Build(bad);
            s.Send(c, i);
            SendLoginOk(s, c, "intruder", "spoofed-9");
            EnterChannelResult entered{};
            CopyTextTrunc(entered.channelName, "spoofed-8");
            CEnterChannelResultPacket e;
            e.Build(entered);
            s.Send(c, e);
            SendGameServer(s, c, s.Port());
        }),
        Send(1, [](ScriptedServer& s, int c) {
            // A master's version on the game connection, then the real version twice.
            SendMasterVersion(s, c, PROTOCOL_VERSION);
            SendVersion(s, c, -1);
            SendVersion(s, c, PROTOCOL_VERSION);
        }),
        WaitReceived(1, CL_LOGIN),
        Do([&] {
            EXPECT_EQ(g_ClientState, CS_LOGIN);
            EXPECT_TRUE(g_UrlItemShop.empty());
            EXPECT_NE(g_UserId, "intruder");
            EXPECT_TRUE(g_ChannelName.empty()) << g_ChannelName;
            EXPECT_EQ(m_server.Count(0, CL_GAMESERVER_REQ), 1);
            EXPECT_EQ(m_server.Count(1, CL_GAMESERVER_REQ), 0);
        }),
        Send(1, [](ScriptedServer& s, int c) {
            SendVersion(s, c, -1);  // a negative version: nothing
            SendLoginInfo(s, c, "http://127.0.0.1/start");
            SendLoginOk(s, c, "tester", "자유-1");
        }),
        WaitFor([] { return g_ClientState == CS_LOBBY; }),
        WaitReceived(1, CL_USER_LIST_REQ),
        Send(1, [](ScriptedServer& s, int c) {
            SendVersion(s, c, PROTOCOL_VERSION);  // in the lobby: nothing is sent
            CMoveServerPacket m;                  // a move outside the channel screen: ignored
            m.Build("127.0.0.1", 1, MoveTicket{});
            s.Send(c, m);
            CLoginOkPacket late;  // a login answer after the login: no lobby entered again
            late.Build(MakeLoginOk("late", "late-3"));
            s.Send(c, late);
        }),
        Settle(200),
        Do([&] {
            EXPECT_EQ(g_ClientState, CS_LOBBY);
            EXPECT_EQ(g_ChannelName, "자유-1");
            EXPECT_EQ(g_UserId, "tester");
            EXPECT_EQ(m_server.Count(1, CL_LOGIN), 1);
            EXPECT_EQ(m_server.Connections(), 2) << "followed a move from the lobby";
            m_dlg->m_ExitNow = 1;
            m_dlg->OnCancel();
        }),
    };
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// The login information keeps only addresses of pages the client may show; other schemes, and
// addresses that only begin like a page of this machine, are no address at all.
TEST_F(MainWindowTest, OnlyWebAddressesOfThisMachineAreTakenFromTheServer)
{
    struct Case {
        const char* url;
        bool kept;
    };
    const Case cases[] = {{"http://127.0.0.1/a", true},   {"HTTPS://127.0.0.1/b", true}, {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false}, {"ftp://127.0.0.1/c", false},   {"http://", false},
                          {"httpx://127.0.0.1", false},   {"", false},
                          {"http://127.0.0.1:1@127.0.0.2:9/a", false}, {"http://127.0.0.1.x/a", false},
                          {"http://127.0.0.2/a", false}, {"//127.0.0.1/a", false}};
    std::vector<Step> steps = {
        Send(0, [](ScriptedServer& s, int c) { SendMasterVersion(s, c, PROTOCOL_VERSION); }),
        Send(0, [](ScriptedServer& s, int c) { SendGameServer(s, c, s.Port()); }),
        Send(1, [](ScriptedServer& s, int c) { SendVersion(s, c, PROTOCOL_VERSION); }),
        WaitReceived(1, CL_LOGIN),
    };
    for (const Case& c : cases) {
        steps.push_back(Send(1, [c](ScriptedServer& s, int conn) {
            LoginInfo info = MakeLoginInfo(c.url);
            CopyTextTrunc(info.urlTitleBanner, c.url);
            CopyTextTrunc(info.urlChargeCash, c.url);
            CLoginInfoPacket p;
            p.Build(info);
            s.Send(conn, p);
        }));
        steps.push_back(Settle(60));
        steps.push_back(Do([c] {
            EXPECT_EQ(g_UrlWebStart, c.kept ? c.url : "") << c.url;
            EXPECT_EQ(g_UrlTitleBanner, c.kept ? c.url : "") << c.url;
            EXPECT_EQ(g_UrlChargeCash, c.kept ? c.url : "") << c.url;
        }));
    }
    steps.push_back(Do([&] { m_dlg->OnCancel(); }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// Each wrong version or refusal on the way to the lobby ends the run with its text, and no logout.
struct Refusal {
    const char* name;
    int masterVersion;       // what the master says first
    const char* masterText;  // SV_MASTER_REFUSE with this text instead, when set
    int gameVersion;         // what the game server says first, 0 for never reached
    const char* loginText;   // SV_LOGIN_FAIL with this text after the login, when set
    const char* box;         // the box that ends the run, null for none
    int32_t length = 0;      // below 0: the refusal's text length as sent, with no text behind it
};

// A refusal body of code 1 and the length `n`, with no text.
std::vector<BYTE> RefusalWithLength(int32_t n)
{
    std::vector<BYTE> body(8, 0);
    wire::Put32(body.data(), 1);
    wire::Put32(body.data() + 4, static_cast<uint32_t>(n));
    return body;
}
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedLogin : public MainWindowTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedLogin, EndsTheRunWithItsText)
{
    const Refusal& r = GetParam();
    std::vector<Step> steps;
    if (r.masterText && r.length < 0) {
        steps.push_back(Send(0, [r](ScriptedServer& s, int c) { s.SendRaw(c, SV_MASTER_REFUSE, RefusalWithLength(r.length)); }));
    } else if (r.masterText) {
        steps.push_back(Send(0, [r](ScriptedServer& s, int c) {
            CMasterRefusePacket p;
            p.Build(1, r.masterText);
            s.Send(c, p);
        }));
    } else {
        steps.push_back(Send(0, [r](ScriptedServer& s, int c) { SendMasterVersion(s, c, r.masterVersion); }));
    }
    if (r.gameVersion) {
        steps.push_back(Send(0, [](ScriptedServer& s, int c) { SendGameServer(s, c, s.Port()); }));
        steps.push_back(Send(1, [r](ScriptedServer& s, int c) { SendVersion(s, c, r.gameVersion); }));
    }
    if (r.loginText && r.length < 0) {
        steps.push_back(WaitReceived(1, CL_LOGIN));
        steps.push_back(Send(1, [r](ScriptedServer& s, int c) { s.SendRaw(c, SV_LOGIN_FAIL, RefusalWithLength(r.length)); }));
    } else if (r.loginText) {
        steps.push_back(WaitReceived(1, CL_LOGIN));
        steps.push_back(Send(1, [r](ScriptedServer& s, int c) {
            CLoginFailPacket f;
            f.Build(2, r.loginText);
            s.Send(c, f);
        }));
    }
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    if (r.box) {
        EXPECT_TRUE(Boxed(r.box));
        EXPECT_EQ(m_app.boxes.size(), 1u);
    } else {
        EXPECT_TRUE(m_app.boxes.empty());
    }
    EXPECT_EQ(m_server.Count(1, CL_LOGOUT), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RefusedLogin,
    ::testing::Values(
        Refusal{"master_version", 165, nullptr, 0, nullptr, "마스터 서버와의 버전이 일치하지 않아 접속을 종료합니다."},
        Refusal{"master_refusal", 0, "점검 중", 0, nullptr, "점검 중"},
        Refusal{"silent_master_refusal", 0, "", 0, nullptr, nullptr},
        Refusal{"game_version", PROTOCOL_VERSION, nullptr, 165, nullptr,
                "프로그램의 버전이 일치하지 않습니다. 최신 버전을 다운받으세요"},
        Refusal{"login_refusal", PROTOCOL_VERSION, nullptr, PROTOCOL_VERSION, "인증 실패", "인증 실패"},
        Refusal{"master_refusal_negative_length", 0, "", 0, nullptr, nullptr, -1},
        Refusal{"login_refusal_negative_length", PROTOCOL_VERSION, nullptr, PROTOCOL_VERSION, "", nullptr, INT32_MIN}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mainwnd
