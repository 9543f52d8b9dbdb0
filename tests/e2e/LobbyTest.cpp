// The lobby of a busy channel, used by the real client program as a player uses it: 200 rooms and 500
// users that change at once; each column sorted both ways, the waiting filter, scrolling by buttons,
// track, thumb and wheel; lobby chat sent and answered; whispers by "/w", by the whisper window and
// received; finding a user; quick start; a room opened with a password; a locked room joined with
// the wrong and the right password; and each refusal, after which the lobby goes on. Where a room is
// entered, the client leaves it for the lobby again before it logs out.
//
// What the lists show is read from the requests they make: a click on a row asks for that room's
// details, a double click on a user asks for his profile, and the server logs each.
#include "tests/e2e/VisitFixture.h"

namespace e2e {
namespace {

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
const std::string kWaitLists = Utf8(u8"wait-text 대기실 정보가 모두 도착했습니다");
// Real time between two clicks on one place, so that they are not taken for a double click.
const std::string kPause = "sleep 650";

std::string Snapshot(const std::string& name) { return "snapshot " + std::string(LUMO_RUN_DIR) + "/../snapshots/" + name; }

// Screen points (the main window fills the screen).
std::string ClickRoomRow(int row) { return "click 200 " + std::to_string(141 + 27 * row); }
std::string DoubleClickRoomRow(int row) { return "dblclick 200 " + std::to_string(141 + 27 * row); }
std::string UserRow(const char* verb, int row) { return std::string(verb) + " 621 " + std::to_string(170 + 27 * row); }
const char* const kNumberHead = "click 31 109";
const char* const kWaitingTab = "click 327 412";
const char* const kAllTab = "click 455 412";
const char* const kRoomsDown = "click 538 382";
const char* const kRoomsUp = "click 538 137";
const char* const kAllUsers = "click 597 105";
const char* const kNicknameHead = "click 622 139";
const char* const kChatInput = "click 185 576";
const char* const kFindBox = "click 620 415";
const char* const kFindButton = "click 687 412";
const char* const kQuickStart = "click 469 483";
const char* const kCreateRoom = "click 469 553";
// The room creation dialog opens over the lobby's middle: 350 x 220 at (225, 190).
const char* const kCreateOk = "click 348 382";
// The game room's exit button.
const char* const kRoomExit = "click 710 346";
const std::string kWaitRoom = Utf8(u8"wait-caption 번방]");

std::vector<std::string> Script(const std::vector<std::string>& steps)
{
    std::vector<std::string> s = {kWaitLobby, kWaitLists, "sleep 200"};
    for (const std::string& step : steps) {
        s.push_back(step);
        // After a click, and after Enter (which may send a request the next step must see answered).
        if (step.rfind("click", 0) == 0 || step.rfind("dblclick", 0) == 0 || step.rfind("rclick", 0) == 0 ||
            step.rfind("drag", 0) == 0 || step == "key RETURN")
            s.push_back(kPause);
    }
    s.push_back(kClickLogout);
    return s;
}

// The numbers of the rooms whose details were asked for, in order.
std::vector<int> RoomInfos(const Visit& v)
{
    std::vector<int> out;
    for (const std::string& l : v.Lines("room-info room=")) out.push_back(std::stoi(l.substr(l.find("room=") + 5)));
    return out;
}

TEST_F(VisitTest, TheLobbyShowsItsBusyListsAndFollowsThem)
{
    m_checkRepaints = true;
    Visit v = Run("lobby", Script({
                               Snapshot("lobby_populated.png"),
                               // Number, highest first: the rooms added after the list, not the ones removed.
                               kNumberHead, ClickRoomRow(0),
                               // Then lowest first.
                               kNumberHead, ClickRoomRow(1),
                               // Waiting rooms only: 3 (full) and 6 (filled since) are not among them.
                               kWaitingTab, ClickRoomRow(3), kAllTab,
                               // Three steps down, a page down on the track, the thumb to the end, a notch up.
                               kRoomsDown, kRoomsDown, kRoomsDown, ClickRoomRow(0),
                               "click 538 292", ClickRoomRow(0),
                               "drag 538 182 538 500", ClickRoomRow(0),
                               "wheel 300 300 120", "sleep 200", ClickRoomRow(0),
                               Snapshot("lobby_details.png"),
                               // The pointer over a row of each list, then off the lists, on the chat: the
                               // row it left shows as any other.
                               "move 200 249", "wait-pixel 300 249 FFEFBD 8", Snapshot("lobby_room_hover.png"),
                               "move 300 470", "wait-pixel 300 249 FFFFFF 8", Snapshot("lobby_room_left.png"),
                               // The users by nickname, last first; a double click asks for the profile,
                               // whose card the answer opens over the lobby until it is closed.
                               kAllUsers, kNicknameHead, UserRow("move", 3), Snapshot("lobby_user_hover.png"),
                               "move 660 450", Snapshot("lobby_user_left.png"), UserRow("dblclick", 0),
                               Snapshot("lobby_profile_card.png"), "key ESCAPE", "sleep 300",
                               "move 350 576", "sleep 1200", Snapshot("lobby_report_tip.png"),
                           }));
    ExpectEndedByItself(v);
    // A release that completes no button click asks again for the selected room: after the press on
    // the track (room 4) and after the thumb's drag (room 14).
    EXPECT_EQ(RoomInfos(v), (std::vector<int>{205, 2, 5, 4, 4, 14, 14, 131, 130})) << v.client.output;
    EXPECT_GE(v.IndexOf("lobby-changes sent"), 0);
    EXPECT_GE(v.IndexOf("profile serial=92 id=user92"), 0) << v.client.output;
}

// Each column head, pressed twice: first the highest first, then the lowest. Where rooms tie on a
// column, the top row is told by its value (the server logs it with the request for its details).
TEST_F(VisitTest, EachRoomColumnSortsBothWays)
{
    struct Column {
        const char* head;
        const char* highest;  // a part of the top row's details request after the first press
        const char* lowest;   // ... after the second
    };
    // Owners are "user" and the room number plus one, compared as text: "user99" is the last, "user10"
    // the first. Titles: "한 판 두실 분 96" is the last, "고수방 한판" (room 5) the first.
    const Column columns[] = {
        {"click 31 109", "room=205 ", "room=1 "},           {"click 70 109", "level=3 ", "level=0 "},
        {"click 106 109", "playing=1 ", "playing=0 "},      {"click 226 109", "room=96 ", "room=5 "},
        {"click 368 109", "room=98 ", "room=9 "},           {"click 452 109", "players=2", "players=1"},
    };
    m_checkRepaints = true;
    std::vector<std::string> steps;
    for (const Column& c : columns)
        for (int press = 0; press < 2; ++press) {
            steps.push_back(c.head);
            steps.push_back(ClickRoomRow(0));
            // A second click on the selected row lets it go, so that the next top row is asked for
            // even when it is the same room.
            steps.push_back(ClickRoomRow(0));
        }
    Visit v = Run("lobby", Script(steps));
    ExpectEndedByItself(v);
    const std::vector<std::string> asked = v.Lines("room-info room=");
    ASSERT_EQ(asked.size(), 2 * std::size(columns)) << v.client.output;
    for (size_t i = 0; i < std::size(columns); ++i) {
        EXPECT_NE(asked[2 * i].find(columns[i].highest), std::string::npos) << columns[i].head << ": " << asked[2 * i];
        EXPECT_NE(asked[2 * i + 1].find(columns[i].lowest), std::string::npos) << columns[i].head << ": " << asked[2 * i + 1];
    }
}

TEST_F(VisitTest, LobbyChatWhispersAndFindingAUser)
{
    m_checkRepaints = true;
    Visit v = Run("lobby", Script({
                               kChatInput, Utf8(u8"text 안녕하세요 여러분"), "key RETURN",
                               Utf8(u8"wait-text 반가워요, 안녕하세요 여러분"),
                               Utf8(u8"text /w 바둑왕10 잘 부탁해요"), "key RETURN",
                               Utf8(u8"wait-text [귓말:바둑왕10] 귓말 잘 받았어요"),
                               // The whisper window from the user list's menu (its second item).
                               UserRow("rclick", 2), "click 670 256",
                               Utf8(u8"text 창으로 보내는 귓말"), "key RETURN",
                               Utf8(u8"wait-text [귓말:백돌3]"),
                               Snapshot("lobby_whisper.png"),
                               "key ESCAPE",
                               // Find: the user comes to the top of the list, where a double click finds his profile.
                               kFindBox, Utf8(u8"text 정석맨15"), kFindButton, UserRow("dblclick", 0),
                               "key ESCAPE", "sleep 300",
                               kFindBox, "key 35", "key 8", "key 8", "key 8", "key 8", "key 8", "key 8", "key 8", "key 8",
                               Utf8(u8"text 없는사람"), "key RETURN",
                           }));
    ExpectEndedByItself(v);
    EXPECT_GE(v.IndexOf("lobby-chat id=tester text=안녕하세요 여러분"), 0) << v.client.output;
    EXPECT_GE(v.IndexOf("whisper to=바둑왕10 serial=10 text=잘 부탁해요"), 0);
    EXPECT_GE(v.IndexOf("whisper to=백돌3 serial=3 text=창으로 보내는 귓말"), 0);
    EXPECT_TRUE(v.Said(Utf8(u8"[정석맨15]님은 대기실에 있습니다")));
    EXPECT_GE(v.IndexOf("profile serial=15 id=user15"), 0);
    EXPECT_TRUE(v.Said(Utf8(u8"현재 채널에는 존재하지 않는 사용자입니다.")));
}

// Korean typed through the desktop's input method: the syllable being composed shows at the chat
// input's caret, underlined and not yet typed, and one Enter completes the last one and sends the line;
// so too in the whisper window.
TEST_F(VisitTest, KoreanComposedThroughTheInputMethodShowsAtTheCaretAndOneEnterSendsIt)
{
    m_checkRepaints = true;
    Visit v = Run("lobby", Script({kChatInput, Utf8(u8"compose ㅎ"), Utf8(u8"compose 하"), Utf8(u8"compose 한"),
                                   Snapshot("lobby_composing_first.png"), Utf8(u8"commit 한"), Utf8(u8"compose ㄱ"),
                                   Utf8(u8"compose 그"), Utf8(u8"compose 글"), Snapshot("lobby_composing.png"), "key RETURN",
                                   Utf8(u8"wait-text 반가워요, 한글"),
                                   // The whisper window from the user list's menu (its second item).
                                   UserRow("rclick", 2), "click 670 256", Utf8(u8"commit 귓"), Utf8(u8"compose 마"),
                                   Utf8(u8"compose 말"), Snapshot("lobby_whisper_composing.png"), "key RETURN",
                                   Utf8(u8"wait-text [귓말:백돌3]"), "key ESCAPE"}));
    ExpectEndedByItself(v);
    EXPECT_EQ(v.Lines("lobby-chat ").size(), 1u) << v.client.output;
    EXPECT_GE(v.IndexOf("lobby-chat id=tester text=한글"), 0) << v.client.output;
    EXPECT_GE(v.IndexOf("whisper to=백돌3 serial=3 text=귓말"), 0);
}

TEST_F(VisitTest, EachRefusalSaysWhyAndTheLobbyGoesOn)
{
    m_checkRepaints = true;
    std::initializer_list<std::string> steps = {
        // Rooms 7 to 10 are on the first page, 11 to 18 after eight steps down.
        DoubleClickRoomRow(6), DoubleClickRoomRow(7), DoubleClickRoomRow(8), DoubleClickRoomRow(9),
        kRoomsDown, kRoomsDown, kRoomsDown, kRoomsDown, kRoomsDown, kRoomsDown, kRoomsDown, kRoomsDown,
        DoubleClickRoomRow(2), DoubleClickRoomRow(3), DoubleClickRoomRow(4), DoubleClickRoomRow(5),
        DoubleClickRoomRow(6), DoubleClickRoomRow(7), DoubleClickRoomRow(8), DoubleClickRoomRow(9),
        // Room creation refused, by the title the test server reads as a code; 999 says nothing.
        kCreateRoom, "text !0", kCreateOk, kCreateRoom, "text !999", kCreateOk,
        // The locked room 2 (the first page again): a wrong password, then the right one.
        kRoomsUp, kRoomsUp, kRoomsUp, kRoomsUp, kRoomsUp, kRoomsUp, kRoomsUp, kRoomsUp,
        DoubleClickRoomRow(1), "text 4321", "key RETURN",
        DoubleClickRoomRow(1), "text 1234", "key RETURN", kWaitRoom, "sleep 300", kRoomExit,
        kWaitLobby, "sleep 300",
    };
    Visit v = Run("lobby", Script(steps));
    ExpectEndedByItself(v);
    const char8_t* const refusals[] = {
        u8"[알림] 방 정보가 잘못되어 입장할 수 없습니다", u8"[알림] 요청하신 방은 존재하지 않습니다",
        u8"[알림] 이미 게임이 진행중입니다", u8"[알림] 최대 인원이 초과되었습니다",
        u8"[알림] 이미 입장되어 있는 아이디입니다", u8"[알림] 요청인이 잘못된 아이디입니다. 재접속 바랍니다",
        u8"[알림] 방장이 존재하지 않습니다", u8"[알림] 강제 추방된 방에는 다시 입장할 수 없습니다",
        u8"[알림] 레벨이 낮아서 요청하신 방에 입장하실 수 없습니다.", u8"[알림] 중복된 PC가 존재하여 입장할 수 없습니다.",
        u8"[알림] 요청하신 방에 입장할 수 없습니다", u8"[알림] 비밀번호가 틀렸습니다",
        u8"[서버 알림] 개설 가능한 수를 초과하였습니다",
    };
    for (const char8_t* text : refusals) EXPECT_TRUE(v.Said(Utf8(text))) << Utf8(text) << "\n" << v.client.output;
    // Every join went out: each refusal left the lobby free for the next one.
    for (int room = 7; room <= 18; ++room)
        EXPECT_GE(v.IndexOf("join room=" + std::to_string(room) + " "), 0) << room;
    EXPECT_EQ(v.Lines("create-room ").size(), 2u);
    const std::vector<std::string> locked = v.Lines("join room=2 ");
    ASSERT_EQ(locked.size(), 2u) << v.client.output;
    EXPECT_NE(locked[0].find("password=wrong"), std::string::npos);
    EXPECT_NE(locked[1].find("password=right"), std::string::npos);
    // Only the right password let the client in; it left the room for the lobby before it logged out.
    EXPECT_EQ(v.Lines("leave room=").size(), 1u);
    EXPECT_GE(v.IndexOf("leave room=2"), 0) << v.client.output;
}

TEST_F(VisitTest, QuickStartTakesTheFirstRoomTheUserMay)
{
    m_checkRepaints = true;
    Visit v = Run("lobby", Script({kQuickStart, kWaitRoom, "sleep 300", kRoomExit,
                                   kWaitLobby, "sleep 300"}));
    ExpectEndedByItself(v);
    // Rooms 1 to 4 are for higher grades, locked or full: room 5 is the first one for this user.
    const std::vector<std::string> joins = v.Lines("join room=");
    ASSERT_EQ(joins.size(), 1u) << v.client.output;
    EXPECT_NE(joins[0].find("join room=5 serial=1 id=tester password=none"), std::string::npos) << joins[0];
    EXPECT_GE(v.IndexOf("leave room=5"), 0) << v.client.output;
}

TEST_F(VisitTest, ARoomOpenedWithAPassword)
{
    // Its lock at (130, 82) and its password at (254, 82) of the dialog.
    m_checkRepaints = true;
    Visit v = Run("lobby", Script({kCreateRoom, Snapshot("lobby_create.png"), Utf8(u8"text 비밀 대국"),
                                   "click 380 279", "click 512 279", "text 1234", kCreateOk, kWaitRoom,
                                   "sleep 300", kRoomExit, kWaitLobby, "sleep 300"}));
    ExpectEndedByItself(v);
    const std::vector<std::string> made = v.Lines("create-room ");
    ASSERT_EQ(made.size(), 1u) << v.client.output;
    EXPECT_NE(made[0].find("title=비밀 대국 level=0 locked=1 password=set super=0 max=2 owner=tester"),
              std::string::npos)
        << made[0];
    EXPECT_GE(v.IndexOf("leave room=301"), 0) << v.client.output;
}

// Room 3's game runs as the client is seated in it: the client stays past the minute while the game
// moves on (its turn passing every 25 seconds), and leaves the room as any room.
TEST_F(VisitTest, ARoomJoinedWhileItsGameRunsKeepsThePlayerWhileTheGameMoves)
{
    m_checkRepaints = true;
    constexpr int kStayMs = 70000;
    Visit v = Run("lobby",
                  Script({DoubleClickRoomRow(2), Utf8(u8"wait-caption [3번방]"), "sleep 300", Snapshot("e2e_room_joined_running.png"),
                          "sleep " + std::to_string(kStayMs), Utf8(u8"wait-caption [3번방]"), kRoomExit, kWaitLobby, "sleep 300"}),
                  0, {}, kClientTimeLimitMs + kStayMs);
    ExpectEndedByItself(v);
    EXPECT_FALSE(v.Said(Utf8(u8"게임 서버와의 접속이 끊어졌습니다"))) << v.client.output;
    EXPECT_GE(v.IndexOf("join room=3 serial=1 id=tester password=none"), 0) << v.client.output;
    const int left = v.IndexOf("leave room=3");
    ASSERT_GE(left, 0) << v.client.output;
    // The game moved while the client was in: the master's turn, the client's, the master's again.
    const std::vector<std::string> turns = v.Lines("running-game room=3 turn=");
    ASSERT_GE(turns.size(), 2u) << v.client.output;
    EXPECT_NE(turns[0].find("turn=user4"), std::string::npos) << turns[0];
    EXPECT_NE(turns[1].find("turn=tester"), std::string::npos) << turns[1];
    EXPECT_LT(v.IndexOf("running-game room=3 turn=tester"), left);
    EXPECT_GE(v.IndexOf("logout"), left);
}

}  // namespace
}  // namespace e2e
