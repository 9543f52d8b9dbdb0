// Players with each other, two real client programs through the test server's relay: an invitation
// from a room refused, refused by the invitation-refusal box and accepted (the guest joins the room);
// the profile card of the player panel; an abuse report of the lobby's chat; and the five options,
// changed, saved, applied at once and read back at the next start.
//
// The two scripts keep step with each other through what the relay passes between them: one waits
// for the other's whisper or lobby line before it goes on.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

#include "tests/e2e/VisitFixture.h"

namespace e2e {
namespace {

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
const std::string kWaitRoom = Utf8(u8"wait-caption [1번방]");
const std::string kPause = "sleep 500";
// The options a user starts from: full screen, sound, invitations and whispers welcome.
constexpr const char* kNothingRefused = "ScreenMode=1\nOffSndFX=0\nOffMusic=0\nNoInvit=0\nNoWhisper=0\n";

// Screen points (the main window fills the screen). The lobby:
constexpr const char* kCreateRoom = "click 469 553";
constexpr const char* kCreateOk = "click 348 382";
constexpr const char* kLobbyChat = "click 185 576";
constexpr const char* kNoInviteBox = "click 712 421";
constexpr const char* kLobbyOptions = "click 657 19";
constexpr const char* kLobbyReport = "click 357 576";
// The room:
constexpr const char* kRoomInvite = "click 589 346";
constexpr const char* kRoomChat = "click 650 557";
constexpr const char* kOpponentPanel = "click 735 130";
constexpr const char* kRoomExit = "click 710 346";
// The invitation dialog, centred on the screen: its message, the first row of the waiting users and
// the invite button.
constexpr const char* kInviteMessage = "click 262 266";
constexpr const char* kInviteFirstRow = "click 267 322";
constexpr const char* kInviteSend = "click 351 430";
// The invitation card, centred on the lobby.
constexpr const char* kCardAccept = "click 350 447";
constexpr const char* kCardRefuse = "click 448 447";

std::string Snapshot(const std::string& name)
{
    const std::string dir = std::string(LUMO_RUN_DIR) + "/../snapshots";
    std::filesystem::create_directories(dir);
    return "snapshot " + dir + "/" + name + ".png";
}

// A line typed into the chat input that has the focus, sent with Enter.
void Say(std::vector<std::string>& s, const char* input, const char8_t* text)
{
    s.push_back(input);
    s.push_back("text " + Utf8(text));
    s.push_back("key RETURN");
    s.push_back(kPause);
}

class SocialTest : public VisitTest {
protected:
    // The visits write the users' options into the run folder's options file: each test starts from
    // the options it sets and leaves the file as it found it.
    void SetUp() override
    {
        std::ifstream in(ConfigPath(), std::ios::binary);
        m_hadConfig = in.good();
        std::stringstream text;
        text << in.rdbuf();
        m_config = text.str();
    }
    void TearDown() override
    {
        if (!m_hadConfig) {
            std::filesystem::remove(ConfigPath());
            return;
        }
        std::ofstream(ConfigPath(), std::ios::binary | std::ios::trunc) << m_config;
    }
    static std::string ConfigPath() { return std::string(LUMO_RUN_DIR) + "/config/config.ini"; }
    // The user's section of the options file, as "key=value" lines.
    static std::vector<std::string> Section(const std::string& user)
    {
        std::vector<std::string> out;
        std::ifstream in(ConfigPath());
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') inside = line == "[" + user + "]";
            else if (inside && !line.empty()) out.push_back(line);
        }
        return out;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Replaces the user's section with the options given.
    static void SetOptions(const std::string& user, const std::string& lines)
    {
        std::ifstream in(ConfigPath());
        std::string kept;
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] == '[') inside = line.rfind("[" + user + "]", 0) == 0;
            if (!inside) kept += line + "\n";
        }
        in.close();
        std::filesystem::create_directories(std::filesystem::path(ConfigPath()).parent_path());
        std::ofstream(ConfigPath(), std::ios::trunc) << kept << "[" << user << "]\n" << lines;
    }

    // A fresh lobby relay, its log in the file; with every user's options as the test set them.
    bool StartRelay(const std::string& log)
    {
        m_server.reset();
        m_server = std::make_unique<TestServerProcess>("relay-lobby", log, 180);
        return m_server->Port() > 0;
    }

    // The first client logs in, then the second once the server's log has the line (the first one's
    // room, say); both play their scripts to the end.
    struct Pair {
        ChildResult first, second;
        Visit log;
    };
    Pair RunPair(const std::string& log, const std::vector<std::string>& first,
                 const std::string& secondAfter, const std::vector<std::string>& second)
    {
        Pair p;
        std::thread a([&] { p.first = RunClient(m_server->Port(), first, "first", 120000); });
        bool ready = false;
        for (int waited = 0; waited < 40000 && !ready; waited += 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (const std::string& l : ReadLog(log)) ready |= l.find(secondAfter) != std::string::npos;
        }
        EXPECT_TRUE(ready) << "the first client never came to: " << secondAfter;
        std::thread b([&] { p.second = RunClient(m_server->Port(), second, "second", 120000); });
        a.join();
        b.join();
        p.log.serverLog = ReadLog(log);
        for (const auto& [c, tag] : {std::pair{&p.first, "first"}, std::pair{&p.second, "second"}}) {
            p.log.client = *c;
            p.log.checkedAfter = CheckedAfter(tag);
            ExpectEndedByItself(p.log);
        }
        return p;
    }

    std::unique_ptr<TestServerProcess> m_server;
    bool m_hadConfig = false;
    std::string m_config;
};

// The inviter (player1, 흑룡) opens room 1; the invitee (player2, 백호) stays in the lobby. Three
// invitations: the first refused on the card, the second refused by the invitee's refusal box without
// a card, the third accepted; then both are in the room and the inviter looks at the guest's profile.
TEST_F(SocialTest, InvitationsRefusedRefusedByTheBoxAndAccepted)
{
    SetOptions("player1", kNothingRefused);
    SetOptions("player2", kNothingRefused);
    const std::string log = m_dir / "relay.log";
    ASSERT_TRUE(StartRelay(log));
    m_checkRepaints = true;

    // The message is typed once: the edit keeps it for the next invitations.
    auto invite = [](std::vector<std::string>& s, const std::string& snapshot) {
        s.push_back(kRoomInvite);
        s.push_back(Utf8(u8"wait-caption 게임 초대"));
        s.push_back(kPause);
        if (!snapshot.empty()) {
            s.push_back(kInviteMessage);
            s.push_back("text " + Utf8(u8"한 판 두실래요?"));
        }
        s.push_back(kInviteFirstRow);
        s.push_back(kPause);
        if (!snapshot.empty()) s.push_back(Snapshot(snapshot));
        s.push_back(kInviteSend);
        s.push_back(kPause);
    };
    std::vector<std::string> host = {kWaitLobby, kPause, kCreateRoom, kPause, kCreateOk, kWaitRoom, kPause,
                                     Utf8(u8"wait-text [귓말:백호] 왔어요")};
    invite(host, "e2e_social_invite");
    host.push_back(Utf8(u8"wait-text 백호님이 초대를 거절하였습니다"));
    host.push_back(Snapshot("e2e_social_refused"));
    host.push_back("key RETURN");
    host.push_back(kPause);
    host.push_back(Utf8(u8"wait-text [귓말:백호] 거부해요"));
    invite(host, "");
    host.push_back(Utf8(u8"wait-text [백호]님은 <초대 거부>중입니다."));
    host.push_back("key RETURN");
    host.push_back(kPause);
    Say(host, kRoomChat, u8"/w 백호 다시 초대할게요");
    host.push_back(Utf8(u8"wait-text [귓말:백호] 받을게요"));
    invite(host, "");
    host.push_back(Utf8(u8"wait-text ## <백호>님 입장 ##"));
    host.push_back("sleep 800");
    host.push_back(Snapshot("e2e_social_joined"));
    host.push_back(kOpponentPanel);
    host.push_back(Utf8(u8"wait-caption 프로필"));
    host.push_back(kPause);
    host.push_back(Snapshot("e2e_social_panel_profile"));
    host.push_back("key ESCAPE");
    host.push_back(kPause);
    Say(host, kRoomChat, u8"안녕히 가세요");
    host.push_back(Utf8(u8"wait-text ## <백호>님 퇴장 ##"));
    host.push_back(kRoomExit);
    host.push_back(kWaitLobby);
    host.push_back(kPause);
    host.push_back(kClickLogout);

    std::vector<std::string> guest = {kWaitLobby, "sleep 800"};
    Say(guest, kLobbyChat, u8"/w 흑룡 왔어요");
    guest.push_back(Utf8(u8"wait-caption 게임 초대"));
    guest.push_back(kPause);
    guest.push_back(Snapshot("e2e_social_card"));
    guest.push_back(kCardRefuse);
    guest.push_back(kPause);
    guest.push_back(kNoInviteBox);
    guest.push_back(kPause);
    Say(guest, kLobbyChat, u8"/w 흑룡 거부해요");
    guest.push_back(Utf8(u8"wait-text [귓말:흑룡] 다시 초대할게요"));
    guest.push_back(kNoInviteBox);
    guest.push_back(kPause);
    Say(guest, kLobbyChat, u8"/w 흑룡 받을게요");
    guest.push_back(Utf8(u8"wait-caption 게임 초대"));
    guest.push_back(kPause);
    guest.push_back(kCardAccept);
    guest.push_back(kWaitRoom);
    guest.push_back(Utf8(u8"wait-text 흑룡> 안녕히 가세요"));
    guest.push_back(kRoomExit);
    guest.push_back(kWaitLobby);
    guest.push_back(kPause);
    guest.push_back(kClickLogout);

    Pair p = RunPair(log, host, "room 1 created by player1", guest);
    const Visit& v = p.log;
    std::string both = p.first.output + p.second.output;
    for (const std::string& l : v.serverLog) both += l + "\n";
    const std::vector<std::string> invited = v.Lines("player1 invited player2 to room 1 text=한 판 두실래요?");
    EXPECT_EQ(invited.size(), 3u) << both;
    // The card's refusal carries no text; the box's refusal is the client's own sentence.
    const std::vector<std::string> refused = v.Lines("player2 refused the invitation of player1 text=");
    ASSERT_EQ(refused.size(), 2u) << both;
    EXPECT_EQ(refused[0].substr(refused[0].find("text=")), "text=");
    EXPECT_NE(refused[1].find("text=[백호]님은 <초대 거부>중입니다."), std::string::npos) << refused[1];
    EXPECT_TRUE(v.Lines("dropped").empty()) << both;
    // Had the box let a card through, the guest would have taken that one before the third invitation
    // (its script accepts the next card it sees): the join follows the last invitation.
    int lastInvitation = -1;
    for (size_t i = 0; i < v.serverLog.size(); ++i)
        if (v.serverLog[i].find("player1 invited player2") != std::string::npos) lastInvitation = static_cast<int>(i);
    EXPECT_GT(v.IndexOf("player2 joined room 1 seat 1"), lastInvitation) << both;
}

// The lobby's chat between the two, then the first looks at the second's profile and reports him: the
// server has the chosen user, the reason, and the lines of the chat as the reporter's lobby showed them.
TEST_F(SocialTest, AReportCarriesTheChosenUserAndTheChatAsShown)
{
    SetOptions("player1", kNothingRefused);
    SetOptions("player2", kNothingRefused);
    const std::string log = m_dir / "relay.log";
    ASSERT_TRUE(StartRelay(log));
    m_checkRepaints = true;

    // First a look at the other's profile: a double click on his row of the user list (the second).
    std::vector<std::string> reporter = {kWaitLobby, Utf8(u8"wait-text 백호> 안녕하세요"), "dblclick 621 197",
                                         Utf8(u8"wait-caption 프로필"), kPause, "key ESCAPE", kPause};
    Say(reporter, kLobbyChat, u8"네 반가워요");
    reporter.push_back(Utf8(u8"wait-text 백호> 너는 "));
    reporter.push_back(kLobbyReport);
    reporter.push_back(Utf8(u8"wait-caption 대화내용 신고"));
    reporter.push_back(kPause);
    // The candidates' box dropped, its first entry after the prompt; then the reason.
    reporter.push_back("click 450 317");
    reporter.push_back(kPause);
    reporter.push_back("click 450 357");
    reporter.push_back(kPause);
    reporter.push_back("click 450 354");
    reporter.push_back("text " + Utf8(u8"욕설을 했어요"));
    reporter.push_back(kPause);
    reporter.push_back(Snapshot("e2e_social_report"));
    reporter.push_back("click 342 434");
    reporter.push_back(kPause);
    Say(reporter, kLobbyChat, u8"/w 백호 신고했어요");
    reporter.push_back(Utf8(u8"wait-text 백호> 안녕히"));
    reporter.push_back(kClickLogout);

    std::vector<std::string> other = {kWaitLobby, "sleep 800"};
    Say(other, kLobbyChat, u8"안녕하세요");
    other.push_back(Utf8(u8"wait-text 흑룡> 네 반가워요"));
    Say(other, kLobbyChat, u8"너는 바보");
    other.push_back(Utf8(u8"wait-text [귓말:흑룡] 신고했어요"));
    Say(other, kLobbyChat, u8"안녕히");
    other.push_back(kClickLogout);

    Pair p = RunPair(log, reporter, "lists player1", other);
    const Visit& v = p.log;
    EXPECT_GE(v.IndexOf("player1 profile of player2"), 0) << p.first.output;
    const std::vector<std::string> reports = v.Lines("player1 report target=");
    ASSERT_EQ(reports.size(), 1u) << p.first.output;
    EXPECT_NE(reports[0].find("target=player2 nick=백호 reason=욕설을 했어요 check=0 room=0"), std::string::npos) << reports[0];
    // The hidden chat copy: the lines the lobby showed, each with its sender's id, in their order.
    std::vector<std::string> lines;
    for (const std::string& l : v.Lines("player1 report-line ")) lines.push_back(l.substr(l.find("report-line ") + 12));
    const std::vector<std::string> said = {"ID : player2(백호)> 안녕하세요", "ID : player1(흑룡)> 네 반가워요",
                                           "ID : player2(백호)> 너는 ****"};
    auto at = lines.begin();
    for (const std::string& line : said) {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << line << " is not in the report, or not in its place";
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("ID : ") == 0; }), 3)
        << "only the chat lines before the report";
}

// The five options changed in the dialog: saved for the user, applied at once (no sound any more; the
// server told that whispers are refused, and the other's whisper refused), and shown again by the
// dialog at the next start.
TEST_F(SocialTest, TheFiveOptionsAreSavedAppliedAndReadBack)
{
    SetOptions("player1", "ScreenMode=0\nOffSndFX=0\nOffMusic=0\nNoInvit=0\nNoWhisper=0\n");
    SetOptions("player2", kNothingRefused);
    const std::string log = m_dir / "relay.log";
    m_checkRepaints = true;
    {
        ASSERT_TRUE(StartRelay(log));
        std::vector<std::string> user = {kWaitLobby, kPause, kLobbyOptions, Utf8(u8"wait-caption 옵션"), kPause, "sounds"};
        // Effects, music, full screen, invitations, whispers; then OK.
        for (const char* box : {"click 300 207", "click 435 207", "click 435 257", "click 300 307", "click 435 307"}) {
            user.push_back(box);
            user.push_back("sleep 300");
        }
        user.push_back(Snapshot("e2e_social_options"));
        user.push_back("click 340 436");
        user.push_back(kPause);
        user.push_back("sounds");
        // The other's whisper is refused; the other says so in the lobby.
        user.push_back(Utf8(u8"wait-text 백호> 거절됐네요"));
        // Buttons that would click.
        user.push_back(kLobbyOptions);
        user.push_back(Utf8(u8"wait-caption 옵션"));
        user.push_back(kPause);
        user.push_back("key ESCAPE");
        user.push_back(kPause);
        user.push_back("sounds");
        user.push_back(kClickLogout);

        std::vector<std::string> other = {kWaitLobby, "sleep 800"};
        Say(other, kLobbyChat, u8"/w 흑룡 들리세요?");
        other.push_back(Utf8(u8"wait-text [흑룡]님은 귓말을 거부하고 있습니다."));
        Say(other, kLobbyChat, u8"거절됐네요");
        other.push_back(kClickLogout);

        Pair p = RunPair(log, user, "player1 no-whisper 1", other);
        const Visit& v = p.log;
        EXPECT_GE(v.IndexOf("player2 whisper to player1 refused"), v.IndexOf("player1 no-whisper 1")) << p.second.output;
        EXPECT_TRUE(v.Lines("whisper to player1 delivered").empty());
        // The options button's click sounded; once the effects are off, nothing does (the options
        // button again, the dialog's Cancel).
        const std::vector<std::string> counts = [&] {
            std::vector<std::string> out;
            for (size_t at = 0; (at = p.first.output.find("input: sounds ", at)) != std::string::npos; ++at)
                out.push_back(p.first.output.substr(at + 14, p.first.output.find('\n', at) - at - 14));
            return out;
        }();
        ASSERT_EQ(counts.size(), 3u) << p.first.output;
        EXPECT_NE(counts[0], "0") << "no sound was heard before the effects went off";
        EXPECT_EQ(counts[2], "0") << "a sound played with the effects off";
    }
    const std::vector<std::string> saved = Section("player1");
    for (const char* line : {"OffSndFX=1", "OffMusic=1", "ScreenMode=1", "NoInvit=1", "NoWhisper=1"})
        EXPECT_TRUE(Has(saved, line)) << line;

    // The next start: the server hears of the refused whispers at the login, and the dialog shows all five.
    const std::string again = m_dir / "again.log";
    ASSERT_TRUE(StartRelay(again));
    // The red of each marked option: effects, music, full screen, invitations, whispers.
    std::vector<std::string> user = {kWaitLobby, kPause, kLobbyOptions, Utf8(u8"wait-caption 옵션"), kPause,
                                     "wait-pixel 300 207 B0281C 24", "wait-pixel 435 207 B0281C 24",
                                     "wait-pixel 431 257 B83D32 24", "wait-pixel 300 307 B0281C 24",
                                     "wait-pixel 435 307 B0281C 24", Snapshot("e2e_social_options_again"),
                                     "key ESCAPE", kPause, kClickLogout};
    Visit v;
    v.client = RunClient(m_server->Port(), user, "again");
    v.serverLog = ReadLog(again);
    v.checkedAfter = CheckedAfter("again");
    ExpectEndedByItself(v);
    EXPECT_GE(v.IndexOf("player1 no-whisper 1"), 0) << v.client.output;
}

}  // namespace
}  // namespace e2e
