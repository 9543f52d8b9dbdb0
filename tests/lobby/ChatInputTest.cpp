// The chat input of the lobby and of the game room, typed into as a user types (keys through the
// dialog manager), its requests read by a game server's end on loopback, its echoes read from the
// screens' chat logs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/GameDlg.h"
#include "game/Player.h"
#include "lobby/LobbyUsers.h"
#include "lobby/LobyDlg.h"
#include "lobby/NoChat.h"
#include "lobby/SendEdit.h"
#include "net/Packets.h"
#include "platform/Platform.h"
#include "platform/present/Input.h"
#include "service/WordSieveLoader.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/GameServerEnd.h"

namespace {

constexpr int kOwnSerial = 7;
constexpr const char* kOwnId = "me_id";
constexpr const char* kOwnNick = "나야나";
constexpr int32_t kFriendSerial = 42;
const std::string kFriend = "친구";
// Nicknames of 19 and 20 bytes.
const std::string kNick19 = "abcdefghijklmnopqrs";
const std::string kNick20 = "abcdefghijklmnopqrst";

class FakeUsers : public ILobbyUsers {
public:
    const UserEntry* FindUserByNickname(const char* nickname) override
    {
        for (const UserEntry& u : users)
            if (FieldText(u.nickname) == nickname) return &u;
        return nullptr;
    }
    void Add(int32_t serial, const std::string& nick)
    {
        UserEntry u{};
        u.serial = serial;
        CopyTextIfShorter(u.nickname, nick);
        users.push_back(u);
    }
    std::vector<UserEntry> users;
};

class ChatInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowsForTests();
        ResetGlobalsForTests();
        g_pLobyDlg = &m_Lobby;
        g_pGameDlg = &m_Game;
        g_NoChat = CNoChat();
        ASSERT_EQ(InitWordSieve((std::string(LUMO_RUN_DIR) + "/Common").c_str()), WORDSIEVE_OK);
        UserInfo& own = g_Players[0].m_Info;
        std::memset(&own, 0, sizeof own);
        own.serial = kOwnSerial;
        CopyTextIfShorter(own.userId, kOwnId);
        CopyTextIfShorter(own.nickname, kOwnNick);
        g_CurRoom.roomNo = 17;
        m_Users.Add(kFriendSerial, kFriend);
        m_Users.Add(19, kNick19);
        m_Users.Add(20, kNick20);

        ASSERT_TRUE(m_Main.CreateTop(0, 0, 800, 600));
        ASSERT_TRUE(m_Lobby.Create(CLobyDlg::IDD, &m_Main));
        m_Lobby.MoveWindow(0, 0, 800, 600, FALSE);
        m_Lobby.ShowWindow(SW_SHOW);
        // In place of the lobby's own user list, which installs itself as it is made.
        SetLobbyUsers(&m_Users);
        ASSERT_TRUE(m_Game.Create(CGameDlg::IDD, &m_Main));
        m_Game.MoveWindow(0, 0, 800, 600, FALSE);
        platform::RunUntilIdle();

        ASSERT_TRUE(m_Server.Connect(m_Main.m_hWnd));
    }
    void TearDown() override
    {
        g_SockMan.CloseAll();
        SetLobbyUsers(nullptr);
        platform::ResetWindowsForTests();
        ResetGlobalsForTests();
    }

    // Types the line into the input and presses Enter, as the keyboard gives them (to the screen the
    // input is on, shown: keys reach no hidden window).
    void Type(CSendEdit& input, const std::string& line, bool enter = true)
    {
        if (CWnd* screen = input.GetParent(); screen && !screen->IsWindowVisible()) screen->ShowWindow(SW_SHOW);
        input.SetFocus();
        platform::input::Text(line);
        if (enter) platform::input::Key(VK_RETURN);
        platform::RunUntilIdle();
    }
    std::vector<Request> Sent() { return m_Server.Sent(); }
    std::string LobbyLog() { return controls_test::Text(m_Lobby.m_ChatView.m_hWnd); }
    std::string RoomLog() { return controls_test::Text(m_Game.m_ChatView.m_hWnd); }
    std::string InputText(CSendEdit& input)
    {
        CString s;
        input.GetWindowText(s);
        return s.GetString();
    }

    FakeUsers m_Users;
    RecordingWnd m_Main;
    CLobyDlg m_Lobby;
    CGameDlg m_Game;
    // The game room's own chat input.
    CSendEdit& m_RoomInput = m_Game.m_ChatInput;
    GameServerEnd m_Server;
};

TEST_F(ChatInput, EachLineBuildsItsRequest)
{
    struct Case {
        std::string line;
        int type;            // 0: nothing sent
        int32_t serial;      // whisper and detail: the addressee's
        std::string name;    // whisper and detail: the addressee
        std::string text;    // chat and whisper: the text sent
        std::string echo;    // what the lobby's log shows ("" nothing)
    } cases[] = {
        {"hello 여러분", CL_LOBBY_CHAT, 0, "", "hello 여러분", ""},
        {"/W 친구 잘 지내지?", CL_WHISPER, kFriendSerial, kFriend, "잘 지내지?", "(귓말) /w 친구 잘 지내지?\n"},
        {"/w 친구 안녕 바보야", CL_WHISPER, kFriendSerial, kFriend, "안녕 바보야", "(귓말) /w 친구 안녕 ****야\n"},
        {"/ㅈ 친구 두 단어", CL_WHISPER, kFriendSerial, kFriend, "두 단어", "(귓말) /w 친구 두 단어\n"},
        {"/ㅈ친구 안녕", CL_LOBBY_CHAT, 0, "", "/ㅈ친구 안녕", ""},
        {"/w 모르는사람 hi", CL_WHISPER, -1, "모르는사람", "hi", "(귓말) /w 모르는사람 hi\n"},
        {"/w " + kNick19 + " hi", CL_WHISPER, 19, kNick19, "hi", "(귓말) /w " + kNick19 + " hi\n"},
        {"/w " + kNick20 + " hi", 0, 0, "", "", ""},
        {"/w 친구", 0, 0, "", "", ""},
        {"/w 친구 ", 0, 0, "", "", ""},
        {"/w  hi", 0, 0, "", "", ""},
        {"/#GetDetailUserInfo 친구", CL_USER_DETAIL_REQ, kFriendSerial, kFriend, "", "(사용자 상세정보 요청 : 친구)\n"},
        {"/#GetDetailUserInfo 누구 뒤는 무시", CL_USER_DETAIL_REQ, -1, "누구", "", "(사용자 상세정보 요청 : 누구)\n"},
        {"/#GetDetailUserInfo " + kNick19, CL_USER_DETAIL_REQ, 19, kNick19, "", "(사용자 상세정보 요청 : " + kNick19 + ")\n"},
        {"/#GetDetailUserInfo " + kNick20, 0, 0, "", "", ""},
        {"/#GetDetailUserInfo ", 0, 0, "", "", ""},
        {"/#getdetailuserinfo 친구", CL_LOBBY_CHAT, 0, "", "/#getdetailuserinfo 친구", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g_NoChat = CNoChat();
        m_Lobby.m_ChatView.SetWindowText("");
        const int hidden = m_Lobby.m_HiddenChat.GetCount();
        Type(m_Lobby.m_ChatInput, c.line);
        EXPECT_EQ(InputText(m_Lobby.m_ChatInput), "");
        EXPECT_EQ(m_Lobby.m_ChatInput.m_History[1].GetString(), c.line);
        const std::vector<Request> sent = Sent();
        ASSERT_EQ(sent.size(), c.type ? 1u : 0u);
        EXPECT_EQ(LobbyLog(), c.echo);
        if (!c.type) continue;
        Request r = sent[0];
        ASSERT_EQ(r.type, c.type);
        if (c.type == CL_LOBBY_CHAT) {
            CLobbyChatPacket p;
            ASSERT_TRUE(r.Parse(p));
            EXPECT_EQ(FieldText(p.m_UserId), kOwnId);
            EXPECT_EQ(p.m_Text, c.text);
            EXPECT_EQ(r.BodySize(), 18 + static_cast<int>(c.text.size()));
        } else if (c.type == CL_WHISPER) {
            CWhisperPacket p;
            ASSERT_TRUE(r.Parse(p));
            EXPECT_EQ(FieldText(p.m_UserId), kOwnId);
            EXPECT_EQ(FieldText(p.m_Nickname), kOwnNick);
            EXPECT_EQ(p.m_Serial, c.serial);
            EXPECT_EQ(FieldText(p.m_TargetNick), c.name);
            EXPECT_EQ(p.m_Text, c.text);  // as typed, not filtered
            EXPECT_EQ(r.BodySize(), 62 + static_cast<int>(c.text.size()));
            ASSERT_EQ(m_Lobby.m_HiddenChat.GetCount(), hidden + 1);
            EXPECT_EQ(m_Lobby.m_HiddenChat.m_Lines.back().GetString(), c.echo);
        } else {
            CUserDetailReqPacket p;
            ASSERT_TRUE(r.Parse(p));
            EXPECT_EQ(p.m_Serial, c.serial);
            EXPECT_EQ(FieldText(p.m_Nickname), c.name);
            EXPECT_EQ(r.BodySize(), 24);
        }
        if (!c.echo.empty()) {
            EXPECT_EQ(controls_test::ColourAt(m_Lobby.m_ChatView.m_hWnd, 0), RGB(0, 0, 0));
        }
    }
}

TEST_F(ChatInput, TheGameRoomsInputSendsRoomChatAndEchoesIntoTheRoomsLog)
{
    Type(m_RoomInput, "좋은 게임");
    std::vector<Request> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].type, CL_ROOM_CHAT);
    CRoomChatPacket p;
    ASSERT_TRUE(sent[0].Parse(p));
    EXPECT_EQ(p.m_RoomNo, 17);
    EXPECT_EQ(p.m_Serial, kOwnSerial);
    EXPECT_EQ(p.m_UserId, kOwnId);
    EXPECT_EQ(p.m_Flag, 0);
    EXPECT_EQ(p.m_Text, "좋은 게임");

    Type(m_RoomInput, "/w 친구 수고");
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, CL_WHISPER);
    EXPECT_EQ(RoomLog(), "(귓말) /w 친구 수고\n");
    EXPECT_EQ(LobbyLog(), "");
    EXPECT_EQ(m_Lobby.m_HiddenChat.GetCount(), 1);
}

TEST_F(ChatInput, AFloodedLineShowsTheNoticeAndIsNotSent)
{
    const std::string notice = "[알림] 대화 도배로 인하여 2분간 채팅이 금지된 상태입니다.\n";
    for (const char* line : {"1", "2", "3", "4", "5", "6"}) Type(m_Lobby.m_ChatInput, line);
    EXPECT_EQ(Sent().size(), 6u);  // the sixth, within 3 seconds, is sent and bans
    Type(m_Lobby.m_ChatInput, "7");
    Type(m_Lobby.m_ChatInput, "/w 친구 귓말도");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(LobbyLog(), notice + notice);
    EXPECT_EQ(controls_test::ColourAt(m_Lobby.m_ChatView.m_hWnd, 0), RGB(200, 0, 0));
    EXPECT_EQ(m_Lobby.m_ChatInput.m_History[1].GetString(), std::string("/w 친구 귓말도"));
    // The game room's input asks the same guard.
    Type(m_RoomInput, "room");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(RoomLog(), notice);
    // Two minutes after the sixth line chat goes out again.
    platform::AdvanceClockRaw(CNoChat::kBanMs + 1);
    Type(m_Lobby.m_ChatInput, "back");
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(ChatInput, UpAndDownRecallTheNineNewestLines)
{
    CSendEdit& input = m_Lobby.m_ChatInput;
    for (int i = 1; i <= 11; ++i) Type(input, "line " + std::to_string(i));
    input.SetFocus();
    for (int press = 1; press <= 10; ++press) {
        platform::input::Key(VK_UP);
        platform::RunUntilIdle();
        const int shown = press <= 9 ? 12 - press : 3;  // the ninth newest is line 3
        EXPECT_EQ(InputText(input), "line " + std::to_string(shown)) << "press " << press;
    }
    EXPECT_EQ(input.m_HistoryPos, 9);
    platform::input::Key(VK_DOWN);
    platform::RunUntilIdle();
    EXPECT_EQ(InputText(input), "line 4");
    for (int i = 0; i < 9; ++i) platform::input::Key(VK_DOWN);
    platform::RunUntilIdle();
    EXPECT_EQ(InputText(input), "");
    EXPECT_EQ(input.m_HistoryPos, 0);
    // A recalled line is sent again with Enter.
    platform::input::Key(VK_UP);
    platform::input::Key(VK_RETURN);
    platform::RunUntilIdle();
    EXPECT_EQ(input.m_History[1].GetString(), std::string("line 11"));
    EXPECT_EQ(input.m_History[2].GetString(), std::string("line 11"));
}

TEST_F(ChatInput, LinesAreCutTo127BytesAndNeverHalfACharacter)
{
    CSendEdit& input = m_Lobby.m_ChatInput;
    // Typing stops at 127 bytes.
    Type(input, std::string(200, 'x'), false);
    EXPECT_EQ(InputText(input).size(), 127u);
    platform::input::Key(VK_RETURN);
    platform::RunUntilIdle();
    // A longer text put into the box is cut when Enter takes it.
    input.SetWindowText(std::string(200, 'y').c_str());
    Type(input, "", true);
    input.SetWindowText((std::string(126, 'z') + "가나").c_str());
    Type(input, "", true);
    std::vector<Request> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    const std::string expected[] = {std::string(127, 'x'), std::string(127, 'y'), std::string(126, 'z')};
    for (int i = 0; i < 3; ++i) {
        CLobbyChatPacket p;
        ASSERT_TRUE(sent[static_cast<size_t>(i)].Parse(p));
        EXPECT_EQ(p.m_Text, expected[i]);
    }
}

// The input is multi-line only to take Enter: a paste brings the clipboard's first line, as into a
// one-line box, as much of it as the 127 bytes take and never half a character.
TEST_F(ChatInput, APasteBringsTheClipboardsFirstLineWithinTheLimit)
{
    CSendEdit& input = m_Lobby.m_ChatInput;
    struct Case {
        std::string clipboard;  // UTF-8
        bool shiftInsert;       // else Ctrl+V
        std::string sent;
    } cases[] = {
        {std::string(126, 'x') + platform::Cp949ToUtf8("가나\n둘째 줄"), false, std::string(126, 'x')},
        {platform::Cp949ToUtf8("첫 줄\r\n둘째 줄"), true, "첫 줄"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        platform::ActivePresenter()->SetClipboardText(c.clipboard);
        input.SetFocus();
        platform::input::Chord(c.shiftInsert ? VK_INSERT : 'V', !c.shiftInsert, c.shiftInsert);
        platform::RunUntilIdle();
        EXPECT_EQ(InputText(input), c.sent);
        platform::input::Key(VK_RETURN);
        platform::RunUntilIdle();
        std::vector<Request> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        CLobbyChatPacket p;
        ASSERT_TRUE(sent[0].Parse(p));
        EXPECT_EQ(p.m_Text, c.sent);
    }
}

TEST_F(ChatInput, EmptyAndMarkOnlyLinesAreNoLines)
{
    CSendEdit& input = m_Lobby.m_ChatInput;
    for (const char* line : {"", "\xFF", "\x01"}) {
        input.SetWindowText(line);
        Type(input, "", true);
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(input.m_History[1].IsEmpty());
    input.SetWindowText("ok\x01");
    Type(input, "", true);
    std::vector<Request> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    CLobbyChatPacket p;
    ASSERT_TRUE(sent[0].Parse(p));
    EXPECT_EQ(p.m_Text, "ok");
}

TEST_F(ChatInput, ItsColoursGoToTheEditWhereTheyAreSet)
{
    // An input of its own: the room's has its colours set already.
    CSendEdit input;
    ASSERT_TRUE(input.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, CRect(572, 575, 776, 592), &m_Game, 2005));
    CDC* dc = input.GetDC();
    auto colourMessage = [&] {
        return reinterpret_cast<HBRUSH>(m_Game.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc->m_hDC),
                                                           reinterpret_cast<LPARAM>(input.m_hWnd)));
    };
    // The text colour alone: on the edit's usual white.
    input.SetTextColor(RGB(10, 20, 30));
    EXPECT_EQ(colourMessage(), GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(dc->GetTextColor(), RGB(10, 20, 30));
    input.SetBkColor(RGB(255, 255, 255));
    EXPECT_EQ(colourMessage(), static_cast<HBRUSH>(input.m_BkBrush));
    EXPECT_EQ(dc->GetBkColor(), RGB(255, 255, 255));
    input.ReleaseDC(dc);
}

// The lobby's chat corner after a whisper, a user-detail request and a refused line.
TEST_F(ChatInput, SnapshotOfTheLobbysChatWithTheInputsEchoes)
{
    Type(m_Lobby.m_ChatInput, "/w 친구 오늘 한 판 어때? 바보야");
    Type(m_Lobby.m_ChatInput, "/#GetDetailUserInfo 친구");
    // With the two commands, the fourth line is the sixth within 3 seconds: the next is refused.
    for (const char* line : {"a", "b", "c", "d"}) Type(m_Lobby.m_ChatInput, line);
    Type(m_Lobby.m_ChatInput, "도배");
    Type(m_Lobby.m_ChatInput, "입력 중인 글", false);
    Sent();
    platform::RunUntilIdle();
    const std::string path = WriteSnapshot("lobby_chat_input", RECT{0, 420, 380, 600});
    EXPECT_TRUE(std::filesystem::exists(path));

    // The two echoes in black, one line each, and the refusal in red under them; the line being typed
    // in black in the input.
    CRect log, input;
    m_Lobby.m_ChatView.GetWindowRect(&log);
    m_Lobby.m_ChatInput.GetWindowRect(&input);
    const COLORREF logFace = ScreenColour(log.left + 4, log.bottom - 4);
    const Ink echoes = InkOf(log, RGB(0, 0, 0), logFace);
    const Ink refusal = InkOf(log, RGB(200, 0, 0), logFace);
    ASSERT_TRUE(InkWithin(echoes, log));
    ASSERT_TRUE(InkWithin(refusal, log));
    EXPECT_LE(echoes.box.top, log.top + 8) << "the first echo is not at the top";
    EXPECT_GT(echoes.box.bottom - echoes.box.top, 16) << "not two lines";
    EXPECT_LT(echoes.box.bottom - echoes.box.top, 32) << "not two lines";
    EXPECT_GE(refusal.box.top, echoes.box.bottom - 2) << "the refusal is not under the echoes";
    EXPECT_LT(refusal.box.bottom - refusal.box.top, 16) << "not one line";
    for (const Ink* line : {&echoes, &refusal}) EXPECT_LE(line->box.left, log.left + 8) << "not from the line's start";
    const Ink typed = InkOf(input, RGB(0, 0, 0), ScreenColour(input.right - 4, input.top + 3));
    EXPECT_TRUE(InkWithin(typed, input));
    EXPECT_LE(typed.box.left, input.left + 6) << "the typed line is not at the input's start";
}

}  // namespace
