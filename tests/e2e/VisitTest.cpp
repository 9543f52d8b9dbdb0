// Whole visits of the client program against the test server: the road to the lobby, the server move
// with its re-login, the logout, and each way the road can end early.
#include "tests/e2e/VisitFixture.h"
#include "tests/support/MachineFacts.h"

namespace e2e {
namespace {

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
const std::string kWaitMovedLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [고수-2]");

// What the system shows other processes of a running process (/proc/<pid>/<name>).
std::string ReadProcFile(pid_t pid, const char* name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(VisitTest, ReachesTheLobbyAsksForTheListsAndLogsOut)
{
    Visit v = Run("master", {kWaitLobby, kClickLogout});
    ExpectEndedByItself(v);
    // The master is asked for a game server with the launcher's group.
    EXPECT_TRUE(v.Received(1, 2500));
    EXPECT_GE(v.IndexOf("game-server-request group=2"), 0);
    // The login on the second connection carries the three cookies (the log says only that).
    EXPECT_TRUE(v.Received(2, 12));
    EXPECT_GE(v.IndexOf("login cookies=auth,data,cp"), 0);
    // It carries the MAC address of the adapter that holds the machine's address.
    const std::vector<std::string> login = v.Lines("login cookies=");
    ASSERT_EQ(login.size(), 1u);
    const std::string mac = ReadMachineFacts().mac;
    EXPECT_EQ(login[0].substr(login[0].rfind(" mac=") + 5), mac) << login[0];
    // The lobby asks for its lists, rooms first.
    ASSERT_TRUE(v.Received(2, 141)) << v.client.output;
    ASSERT_TRUE(v.Received(2, 138));
    EXPECT_LT(v.IndexOf("recv conn=2 type=141 "), v.IndexOf("recv conn=2 type=138 "));
    // The master's connection goes once the login is accepted.
    EXPECT_GE(v.IndexOf("peer-closed conn=1"), 0);
    // Exactly one logout, and the server's close ends the program without a word about it.
    EXPECT_EQ(v.Lines("type=102 ").size(), 1u);
    EXPECT_FALSE(v.Said(Utf8(u8"게임 서버와의 접속이 끊어졌습니다")));
    EXPECT_TRUE(v.Said(std::string("input: ") + kClickLogout));
}

// Whichever way the launcher hands the cookies over, once the client has taken them no other
// process learns them from it: not from its command line, nor from its environment (which the
// programs it starts inherit).
TEST_F(VisitTest, InTheLobbyTheCookiesAreOnNeitherTheCommandLineNorTheEnvironment)
{
    for (const bool onCommandLine : {true, false}) {
        SCOPED_TRACE(onCommandLine ? "on the command line" : "in the environment");
        m_cookiesOnCommandLine = onCommandLine;
        std::string cmdline, environment;
        m_watch = [&](pid_t pid, const std::string& output) {
            if (!cmdline.empty() || output.find("input: sleep 1500") == std::string::npos) return;
            cmdline = ReadProcFile(pid, "cmdline");
            environment = ReadProcFile(pid, "environ");
        };
        Visit v = Run("master", {kWaitLobby, "sleep 1500", kClickLogout});
        ExpectEndedByItself(v);
        EXPECT_GE(v.IndexOf("login cookies=auth,data,cp"), 0) << "the cookies did not reach the login";
        ASSERT_FALSE(cmdline.empty()) << "the client was not seen in the lobby\n" << v.client.output;
        EXPECT_NE(cmdline.find("ServPort="), std::string::npos) << cmdline;
        EXPECT_NE(environment.find("KVENV_CommonPath="), std::string::npos);
        for (const char* secret : {"S3CRET", kAuthCookie, kDataCookie, kCpCookie}) {
            EXPECT_EQ(cmdline.find(secret), std::string::npos) << cmdline;
            EXPECT_EQ(environment.find(secret), std::string::npos);
        }
        // Overwritten where the launcher put them.
        const std::string& where = onCommandLine ? cmdline : environment;
        EXPECT_NE(where.find(onCommandLine ? "AuthCookie=****" : "KVRUNPARAM_AuthCookie=****"), std::string::npos);
    }
}

TEST_F(VisitTest, MovesServerOnTheServersWordAndLogsInAgain)
{
    Visit v = Run("move", {kWaitLobby, kClickChangeChannel, kWaitMovedLobby, kClickLogout});
    ExpectEndedByItself(v);
    ASSERT_TRUE(v.Received(2, 136)) << "no channel list asked for\n" << v.client.output;
    // The new server gets the ticket back unchanged, and then the lobby's lists.
    ASSERT_TRUE(v.Received(3, 106)) << v.client.output;
    EXPECT_GE(v.IndexOf("relogin ticket=match"), 0);
    EXPECT_FALSE(v.Received(3, 12)) << "a full login instead of the re-login";
    EXPECT_TRUE(v.Received(3, 141));
    EXPECT_TRUE(v.Received(3, 138));
    // The old game connection is left for the new one.
    EXPECT_GE(v.IndexOf("peer-closed conn=2"), 0);
    EXPECT_LT(v.IndexOf("peer-closed conn=2"), v.IndexOf("recv conn=3 type=106 "));
    EXPECT_TRUE(v.Received(3, 102));
}

// The master's own login acceptance is not the login: the client goes on to the game server it names.
TEST_F(VisitTest, ALoginAcceptanceFromTheMasterIsNotTaken)
{
    Visit v = Run("spoof", {kWaitLobby, kClickLogout});
    ExpectEndedByItself(v);
    EXPECT_TRUE(v.Received(2, 12)) << "the client never reached the game server\n" << v.client.output;
    EXPECT_TRUE(v.Received(2, 138));
    EXPECT_TRUE(v.Received(2, 102));
}

TEST_F(VisitTest, AForcedExitEndsTheProgramWithoutALogout)
{
    Visit v = Run("force-exit", {kWaitLobby});
    ExpectEndedByItself(v);
    EXPECT_TRUE(v.Received(2, 138));
    EXPECT_TRUE(v.Lines("type=102 ").empty()) << "a logout after a forced exit";
}

// Under a file-size limit the options cannot be saved: the saves fail as on a full disk, and the
// visit goes on to its logout.
TEST_F(VisitTest, AFileSizeLimitFailsTheSavesNotTheVisit)
{
    m_fileSizeLimitBlocks = 0;
    Visit v = Run("master", {kWaitLobby, "sleep 300", kClickLogout});
    ExpectEndedByItself(v);
    EXPECT_TRUE(v.Said(std::string("input: ") + kClickLogout)) << v.client.output;
    EXPECT_EQ(v.Lines("type=102 ").size(), 1u) << "the logout";
}

// Each way the road can break ends the program by itself, with the text of its case.
struct Breakdown {
    const char* scenario;
    const char8_t* text;
    bool pressChannelButton;  // the break comes only on a channel change
};

void PrintTo(const Breakdown& b, std::ostream* os) { *os << b.scenario; }

class VisitBreaks : public VisitTest, public ::testing::WithParamInterface<Breakdown> {};

TEST_P(VisitBreaks, EndTheProgramWithTheirText)
{
    const Breakdown& b = GetParam();
    std::vector<std::string> script;
    if (b.pressChannelButton) script = {kWaitLobby, kClickChangeChannel};
    Visit v = Run(b.scenario, script);
    ExpectEndedByItself(v);
    EXPECT_TRUE(v.Said(Utf8(b.text))) << b.scenario << "\n" << v.client.output;
    EXPECT_TRUE(v.Lines("type=102 ").empty()) << "a logout on a broken road";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, VisitBreaks,
    ::testing::Values(
        Breakdown{"master-old", u8"] 마스터 서버와의 버전이 일치하지 않아 접속을 종료합니다.", false},
        Breakdown{"game-old", u8"] 프로그램의 버전이 일치하지 않습니다. 최신 버전을 다운받으세요", false},
        Breakdown{"master-refuse", u8"] 서버 점검 중입니다. 잠시 후 다시 접속해 주세요.", false},
        Breakdown{"login-refuse", u8"] 인증 정보가 올바르지 않습니다.", false},
        Breakdown{"master-lost", u8"] 메인 서버와의 접속이 끊어졌습니다", false},
        Breakdown{"game-unreachable", u8"] 메인 서버와 접속이 실패하였습니다", false},
        Breakdown{"game-lost", u8"[알림] 게임 서버와의 접속이 끊어졌습니다", false},
        Breakdown{"move-unreachable", u8"] 채널 이동에 실패하였습니다", true}),
    [](const ::testing::TestParamInfo<Breakdown>& info) {
        std::string name = info.param.scenario;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

TEST_F(VisitTest, NoMasterServerEndsTheProgramWithItsText)
{
    // The test server runs, but the client is pointed at a port where nothing listens.
    int closed = 0;
    {
        TestServerProcess probe("silent");
        closed = probe.Port();
    }
    ASSERT_GT(closed, 0);
    Visit v = Run("silent", {}, closed);
    ExpectEndedByItself(v);
    EXPECT_TRUE(v.Said(Utf8(u8"] 메인 서버와 접속이 실패하였습니다"))) << v.client.output;
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A script that cannot be read, a folder among them, ends the program at once with its reason; it is
// never taken for a script without steps.
TEST_F(VisitTest, AnInputScriptThatCannotBeReadIsRefused)
{
    m_dir.MakeFolder("scripts");
    const std::string lumo = std::string(LUMO_RUN_DIR) + "/lumo";
    for (const std::string& path : {m_dir / "scripts", m_dir / "missing.script"}) {
        SCOPED_TRACE(path);
        ChildResult r = RunChild(lumo, {"--input-script=" + path, "ServIP=127.0.0.1", "ServPort=1"},
                                 {{"LUMO_NAMED_OBJECT_DIR", m_dir / "named"}}, {"DISPLAY", "WAYLAND_DISPLAY"}, 20000);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("input script " + path + ": cannot be read"), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace e2e
