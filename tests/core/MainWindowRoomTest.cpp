// The dispatcher's room, game, item and event cases in the running main window: the way into a room,
// the players coming and going, the master, leaving and expulsion, the room's chat and reservations,
// readiness, a game from start to result, the server's bad records, the items' prompts and the events.
#include "tests/core/RoomWindowFixture.h"

#include <algorithm>
#include <cmath>

#include "game/Field.h"
#include "game/Game.h"
#include "game/GameHost.h"
#include "game/Player.h"
#include "tests/platform/controls/ControlTestSupport.h"

namespace mainwnd {
namespace {

// The test body just builds a list of steps; they run later, in order, while Run keeps the window
// going. The lambdas may therefore hold references to the test's locals, but nothing read outside
// a step reflects the running window.
TEST_F(MainWindowRoomTest, ACreatedRoomMakesTheUserItsMaster)
{
    std::vector<Step> steps = RoadToLobby();
    // The wait a create request would open is opened by hand, so that the reply has something to
    // close: g_RequestPending is checked to be 0 afterwards. Other tests here enter by Created
    // without it, so the wait is not what lets the reply in.
    steps.push_back(Do([] { g_RequestWait.Open(WAIT_CREATE); }));
    steps.push_back(Created());
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_RequestPending, 0);
        EXPECT_EQ(g_CurRoom.roomNo, 7);
        EXPECT_EQ(g_CurRoom.maxPlayers, 2);
        EXPECT_TRUE(m_dlg->m_GameDlg.IsWindowVisible());
        EXPECT_EQ(Caption(), "켈베인 루모(자유-1) - [7번방] [Level: 자유] [방제목: 한 판] [방장: 닉네임] [공개]");
        // The creator sits in seat 0, so view 0 holds the user and view 1 stays empty until
        // somebody joins.
        EXPECT_EQ(g_Game.m_MySeat, 0);
        EXPECT_TRUE(m_dlg->m_GameDlg.m_CharView[0].HasUser());
        EXPECT_FALSE(m_dlg->m_GameDlg.m_CharView[1].HasUser());
        // The master's button has the START look but is disabled, because there is no ready
        // opponent yet. PlayersComeAndGoAndTheMasterChanges shows it enabled once there is one.
        EXPECT_EQ(m_dlg->m_GameDlg.m_StartLook, 1);
        EXPECT_EQ(m_dlg->m_GameDlg.m_ReadyBtn.m_Enabled, 0);
        // The whole text is compared, not searched, so an entry line written twice would fail too.
        EXPECT_EQ(RoomChat(), "## <닉네임>님 입장 ##\n");
        EXPECT_NE(Hidden().find("## <닉네임>님 입장 ##"), std::string::npos);
    }));
    // A second one in the room is not taken.
    steps.push_back(Created(99));
    // A dropped message leaves nothing to wait for, so the window is given some time to receive it
    // before the unchanged state is checked. Without this pause the check could pass before the
    // message had arrived.
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_CurRoom.roomNo, 7);
        Quit();
    }));
    Run(std::move(steps));
}

TEST_F(MainWindowRoomTest, AJoinSeatsTheUserWhereTheServerSaysAndARefusedOneLeavesItsRoom)
{
    std::vector<Step> steps = RoadToLobby();
    // The own id missing from the reply: the room it names is left again, and nothing else changes.
    steps.push_back(Send(1, Packet_<CJoinRoomReplyPacket>([](auto& p) {
        JoinRoomReply r{};
        r.detail.room = Room(31, "rival", "맞수", 2);
        r.detail.players[0] = Record(2, "rival", "맞수");
        p.Build(r);
    })));
    steps.push_back(WaitReceived(1, CL_LEAVE_ROOM));
    steps.push_back(Do([&] {
        CLeaveRoomPacket leave;
        bool parsed = false;
        // The packet is parsed in full because its fields matter: the room to leave comes from the
        // refused reply (31), as the user has no room of its own yet. The serial is the login's 9.
        for (auto& m : m_server.Received(1))
            if (m.type == CL_LEAVE_ROOM) parsed = m.ParseInto(leave);
        // ASSERT_TRUE returns from this lambda alone, which keeps the fields below from being read
        // out of a packet that was not parsed.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(leave.m_RoomNo, 31);
        EXPECT_EQ(leave.m_Serial, 9);
        EXPECT_EQ(g_ClientState, CS_LOBBY);
    }));
    // This time the reply includes the user, in seat 1 and locked against leaving, with the rival
    // in seat 0.
    steps.push_back(Joined(8, 1, 1));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    steps.push_back(Do([&] {
        // g_Players is indexed by slot, not by seat, and the user has slot 0 wherever the server
        // seats it. Here own seat 1 is slot 0 and the rival's seat 0 is slot 1, hence
        // SeatToSlot(0) == 1. Mixing the two indexes up goes unnoticed when the user sits in seat
        // 0.
        EXPECT_EQ(g_Game.m_MySeat, 1);
        EXPECT_EQ(g_Game.m_FirstSeatSlot, 1);
        EXPECT_EQ(g_Game.SeatToSlot(0), 1);
        EXPECT_STREQ(g_Players[1].m_Info.userId, "rival");
        EXPECT_EQ(g_Players[0].m_Info.serial, 9) << "the own seat keeps the login's record";
        EXPECT_EQ(g_Players[0].m_Seat, 1);
        EXPECT_EQ(g_Players[1].m_Seat, 0);
        EXPECT_EQ(g_Players[0].m_InGame, 1);
        EXPECT_EQ(g_Players[0].m_LeaveLocked, 1);
        EXPECT_EQ(g_Players[1].m_InGame, 1);
        // A guest gets the ready look instead of START, and can press the button at once, while a
        // master has to wait for the opponent.
        EXPECT_EQ(m_dlg->m_GameDlg.m_StartLook, 0);
        EXPECT_EQ(m_dlg->m_GameDlg.m_ReadyBtn.m_Enabled, 1);
        EXPECT_TRUE(m_dlg->m_GameDlg.m_CharView[1].HasUser());
        Quit();
    }));
    Run(std::move(steps));
}

TEST_F(MainWindowRoomTest, PlayersComeAndGoAndTheMasterChanges)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Created());
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    steps.push_back(Send(1, Packet_<CRoomUserJoinedPacket>([](auto& p) { p.Build(0, Record(2, "rival", "맞수")); })));
    // A third player finds no free seat: nothing changes.
    steps.push_back(Send(1, Packet_<CRoomUserJoinedPacket>([](auto& p) { p.Build(0, Record(3, "third", "셋째")); })));
    // The ready message also serves as a marker. Messages on one connection arrive in the order
    // sent, so once the rival is ready the third player's join has been handled as well, and no
    // pause is needed.
    steps.push_back(Send(1, Packet_<CReadyPacket>([](auto& p) { p.Build("rival"); })));
    steps.push_back(WaitFor([] { return g_Players[1].m_Ready == 1; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_CurRoom.players, 2);
        EXPECT_STREQ(g_Players[1].m_Info.userId, "rival");
        EXPECT_EQ(m_dlg->m_GameDlg.m_ReadyBtn.m_Enabled, 1) << "START once the opponent is ready";
        EXPECT_NE(RoomChat().find("## <맞수>님 입장 ##\n"), std::string::npos);
        EXPECT_EQ(RoomChat().find("셋째"), std::string::npos);
    }));
    // The own seat's name in a leave changes nothing; the opponent's empties seat 1.
    steps.push_back(Send(1, Packet_<CRoomUserLeftPacket>([](auto& p) { p.Build(0, 0, "tester"); })));
    // The change of master follows the leave that names the user, so its chat line shows that the
    // leave was already handled. The count of 2 below then proves that the leave was ignored.
    steps.push_back(Send(1, Packet_<CRoomMasterPacket>([](auto& p) { p.Build(0, 2, "rival"); })));
    steps.push_back(WaitFor([&] { return RoomChat().find("방장입니다") != std::string::npos; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_CurRoom.players, 2);
        EXPECT_STREQ(g_CurRoom.ownerId, "rival");
        EXPECT_EQ(g_CurRoom.ownerSerial, 2);
        EXPECT_NE(RoomChat().find("## [맞수]님이 방장입니다 ##\n"), std::string::npos);
        EXPECT_EQ(Caption(), "켈베인 루모(자유-1) - [7번방] [Level: 자유] [방제목: 한 판] [방장: 맞수] [공개]");
        // Losing the master's role takes the START look away again.
        EXPECT_EQ(m_dlg->m_GameDlg.m_StartLook, 0);
    }));
    steps.push_back(Send(1, Packet_<CRoomUserLeftPacket>([](auto& p) { p.Build(0, 0, "rival"); })));
    steps.push_back(Send(1, Packet_<CRoomMasterPacket>([](auto& p) { p.Build(0, 9, "tester"); })));
    // The longer text is needed here: the shorter "방장입니다" is already in the chat from the rival's
    // turn as master, and a wait for it would end at once.
    steps.push_back(WaitFor([&] { return RoomChat().find("당신은 방장입니다") != std::string::npos; }));
    steps.push_back(Do([&] {
        // The count follows the rival's leave from 2 to 1, and the freed slot must read as empty
        // so that a later join can use it.
        EXPECT_EQ(g_CurRoom.players, 1);
        EXPECT_TRUE(g_Players[1].IsEmpty());
        EXPECT_NE(RoomChat().find("## <맞수>님 퇴장 ##\n"), std::string::npos);
        EXPECT_NE(Hidden().find("## 당신은 방장입니다 ##"), std::string::npos);
        EXPECT_EQ(Caption(), "켈베인 루모(자유-1) - [7번방] [Level: 자유] [방제목: 한 판] [방장: 닉네임] [공개]");
        Quit();
    }));
    Run(std::move(steps));
}

TEST_F(MainWindowRoomTest, RoomChatIsShownFilteredAndOnlyFromTheRoomsSeats)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    // The user is in room 8, so this line fails on its room number; the next one has the right
    // room but a name that holds no seat.
    steps.push_back(Chat(9, "rival", "another room"));
    steps.push_back(Chat(8, "nobody", "no seat"));
    // One line covers three treatments: the four letters of the filtered word become four
    // asterisks, the tab becomes a space, and the line break at its end stays, which gives the
    // empty line in the expected text.
    steps.push_back(Chat(8, "rival", "well, darn\tit\n"));
    steps.push_back(Send(1, Packet_<CExitReservePacket>([](auto& p) { p.Build(8, 2, "rival", 1); })));
    steps.push_back(Send(1, Packet_<CExitReservePacket>([](auto& p) { p.Build(8, 2, "rival", 0); })));
    steps.push_back(WaitFor([&] { return RoomChat().find("나가기 취소") != std::string::npos; }));
    steps.push_back(Do([&] {
        // An exact comparison shows that the two dropped lines left no trace, and that the
        // reservation and its cancelling follow the chat in the order sent.
        EXPECT_EQ(RoomChat(), "## <닉네임>님 입장 ##\n맞수> well, **** it\n\n[맞수]님 나가기 예약\n[맞수]님 나가기 취소\n");
        EXPECT_NE(Hidden().find("## ID: rival(맞수)> well, **** it\n"), std::string::npos);
        // Reservation notices belong to the room's log and must stay out of the hidden one, which
        // did take the chat line with the writer's id added.
        EXPECT_EQ(Hidden().find("나가기"), std::string::npos);
        // The line's writer goes with it, for the report to offer.
        const CHideChatList::Sender& writer = m_dlg->m_LobyDlg.m_HiddenChat.m_Senders.back();
        EXPECT_EQ(writer.id + "/" + writer.nickname, "rival/맞수");
        // The mute is set directly on the rival's slot. Steps run in order, so it is in force
        // before the next chat line is sent.
        g_Players[1].m_ChatMuted = 1;
    }));
    steps.push_back(Chat(8, "rival", "muted"));
    // The user's own line comes back from the server like anyone else's and is not touched by the
    // rival's mute. Being sent last, it also shows that the muted line has been handled by the
    // time it appears.
    steps.push_back(Chat(8, "tester", "my own"));
    steps.push_back(WaitFor([&] { return RoomChat().find("my own") != std::string::npos; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(RoomChat().find("muted"), std::string::npos);
        EXPECT_NE(RoomChat().find("닉네임> my own\n"), std::string::npos);
        Quit();
    }));
    Run(std::move(steps));
}

// A whisper reads on the log it lands in, in the lobby and in a room alike: its colour stands out from
// the log's ground as body text must (a contrast of 4.5 to 1 at least).
TEST_F(MainWindowRoomTest, AWhisperReadsOnTheLogItLandsIn)
{
    // Relative luminance runs from 0 for black to 1 for white. The channels must be made linear
    // before they are weighted: a channel value of 128 is about 0.50 of full scale but gives only
    // about 0.22 of the light.
    const auto luminance = [](COLORREF c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
    };
    const auto expectReadable = [&](CWnd& log, const char* where) {
        CString text;
        log.GetWindowText(text);
        const std::string shown = text.GetString();
        const size_t at = shown.find("[귓말:친구]");
        // Stops this check when the whisper is not in the log; otherwise npos would be used as a
        // text position below.
        ASSERT_NE(at, std::string::npos) << where;
        const COLORREF ink = controls_test::ColourAt(log.GetSafeHwnd(), static_cast<LONG>(at + 1));
        // The log's ground, read back by setting it to what it was.
        const COLORREF ground = static_cast<COLORREF>(log.SendMessage(EM_SETBKGNDCOLOR, 0, RGB(0, 0, 0)));
        // EM_SETBKGNDCOLOR returns the colour it replaces, so the reading call has just turned the
        // log black. This second call restores the ground; the 0 in wParam means that the colour
        // in lParam is used, not the system's.
        log.SendMessage(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ground));
        const double a = luminance(ink), b = luminance(ground);
        // The lighter colour goes on top, so light ink on a dark ground and the reverse are judged
        // alike. The 0.05 also keeps a black ground from dividing by zero: white on black gives
        // 1.05 / 0.05 = 21.
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << where << ": ink " << std::hex << ink << " on " << ground;
    };
    // Kept as a value because it is pushed twice: the same whisper arrives first in the lobby and
    // then in the room.
    auto whisper = Send(1, [](ScriptedServer& s, int c) {
        CWhisperPacket p;
        p.BuildRelay("id30", "친구", 0, "닉네임", "몰래 한마디");
        s.Send(c, p);
    });
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(whisper);
    steps.push_back(WaitFor([this] {
        CString text;
        m_dlg->m_LobyDlg.m_ChatView.GetWindowText(text);
        return std::string(text.GetString()).find("[귓말:친구]") != std::string::npos;
    }));
    steps.push_back(Do([&] { expectReadable(m_dlg->m_LobyDlg.m_ChatView, "the lobby"); }));
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    steps.push_back(whisper);
    steps.push_back(WaitFor([&] { return RoomChat().find("[귓말:친구]") != std::string::npos; }));
    steps.push_back(Do([&] {
        expectReadable(m_dlg->m_GameDlg.m_ChatView, "a room");
        Quit();
    }));
    Run(std::move(steps));
}

TEST_F(MainWindowRoomTest, AGameFromStartToResult)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    // A turn before the start is not taken.
    steps.push_back(Send(1, Packet_<CTurnPacket>([](auto& p) {
        TurnInfo t{};
        CopyTextTrunc(t.userId, "tester");
        p.Build(t);
    })));
    steps.push_back(Settle(20));
    // Still no turn for the user, although the message named it: the turn counts only within a
    // running game.
    steps.push_back(Do([] { EXPECT_EQ(g_Game.m_MyTurn, 0); }));
    steps.push_back(Start(1));
    steps.push_back(WaitFor([] { return g_CurRoom.playing == 1; }));
    steps.push_back(Do([&] {
        // The user moves first and plays colour 1, which is why its stone below is sent with
        // colour 1 and the rival's with 2.
        EXPECT_EQ(g_Game.m_MyTurn, 1);
        EXPECT_EQ(g_Game.m_Board.m_MyColor, 1);
        EXPECT_EQ(g_Field.m_State, game::FIELD_INTRO);
        int low = 0, high = 0;
        // The turn bar starts full, with its position at the upper end of its range.
        m_dlg->m_GameDlg.m_TurnBar.GetRange(low, high);
        EXPECT_EQ(high, 35);
        EXPECT_EQ(m_dlg->m_GameDlg.m_TurnBar.GetPos(), 35);
    }));
    // This stone is the first of the two counted below, and it also occupies the cell that the
    // rival's last bad move tries to take.
    steps.push_back(Move("tester", 10, 10, 1));
    // Off the board, on the frame, an unknown colour, or a taken cell: none of these reaches the board.
    steps.push_back(Move("rival", 0, 5, 2));
    steps.push_back(Move("rival", 20, 5, 2));
    steps.push_back(Move("rival", 9999, 5, 2));
    steps.push_back(Move("rival", 5, 5, 7));
    steps.push_back(Move("rival", 10, 10, 2));
    // The one valid move among the rival's six. It comes last, so that the five bad ones have been
    // delivered before it.
    steps.push_back(Move("rival", 11, 11, 2));
    steps.push_back(WaitFor([] { return g_Game.m_Board.m_MoveCount == 2; }));
    // A bad move wrongly taken could itself bring the count to 2 and end the wait early. The pause
    // lets the remaining moves arrive, so that such an error shows up as a count above 2.
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_Game.m_Board.m_MoveCount, 2);
        EXPECT_EQ(g_Game.m_MyTurn, 1);
        EXPECT_EQ(m_dlg->m_GameDlg.m_MoveCount, 2);
        EXPECT_EQ(m_dlg->m_GameDlg.m_ForfeitBtn.m_Enabled, 1);
    }));
    // One entry only: read as far as it goes.
    steps.push_back(Result(-25, 1));
    steps.push_back(WaitFor([] { return g_CurRoom.playing == 0; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_Field.m_State, game::FIELD_RESULT);
        EXPECT_EQ(g_Field.m_Outcome, game::OUTCOME_LOSS);
        EXPECT_EQ(g_Players[0].m_Info.points, 875);
        // A nonzero id means that the result has set the reset timer going.
        EXPECT_NE(m_dlg->m_GameDlg.m_ResetTimerId, 0u);
    }));
    // A late echo after the result changes nothing.
    steps.push_back(Move("rival", 3, 3, 2));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_Game.m_Board.m_MoveCount, 2);
        // The rival's move would normally hand the turn to the user, as it did during the game;
        // after the result it must not.
        EXPECT_EQ(g_Game.m_MyTurn, 0);
        Quit();
    }));
    Run(std::move(steps));
}

// The invalid start's boxes pump the messages: a second start that comes meanwhile is not taken.
TEST_F(MainWindowRoomTest, AStartNamingSomeoneElseLeavesTheRoomAndASecondStartWaits)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    steps.push_back(Do([&] {
        m_app.boxes.clear();
        // This callback runs while a box is up, which is when a second start could slip in. It
        // acts on the first box alone, or the second box would send the start again.
        m_app.onBox = [&](const std::string&) {
            if (m_app.boxes.size() != 1) return;
            CGameStartPacket p;
            GameStartInfo g{};
            // This start is a valid one, naming the two players who really sit there. If it is
            // refused, that is because the first start is still being handled and not because of
            // its contents.
            CopyTextTrunc(g.userId[0], "rival");
            CopyTextTrunc(g.userId[1], "tester");
            p.Build(g);
            std::vector<BYTE> bytes(p.m_Buffer, p.m_Buffer + p.GetSize());
            // The message holds just a pointer into the local bytes. That is enough because
            // OnServerMessage is called directly and returns before they go; the direct call also
            // places the start exactly inside the box.
            ServerPacketMsg msg{g_GameSock, SV_GAME_START, static_cast<int>(bytes.size()), bytes.data()};
            m_dlg->OnServerMessage(reinterpret_cast<WPARAM>(&msg), 0);
        };
    }));
    steps.push_back(Start(0, "stranger", "tester"));
    steps.push_back(WaitReceived(1, CL_LEAVE_ROOM));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        // The callback is removed before the results are checked, so that later boxes send
        // nothing.
        m_app.onBox = nullptr;
        ASSERT_EQ(m_app.boxes.size(), 2u);
        EXPECT_EQ(m_app.boxes[0], "잘못된 게임 시작정보로 인하여 퇴장합니다");
        // The second box compares the seats, with the player sitting there first and the name in
        // the start second. Seat 0 differs (rival, stranger) and seat 1 agrees.
        EXPECT_EQ(m_app.boxes[1], "0: rival, stranger\n1: tester, tester\n");
        EXPECT_EQ(g_CurRoom.playing, 0) << "the start that came during the box was taken";
        EXPECT_EQ(g_Game.m_MyTurn, 0);
    }));
    // Sending the leave does not move the user yet; this answer is what brings the lobby back.
    steps.push_back(Send(1, Packet_<CLeaveRoomOkPacket>([](auto& p) { p.Build(); })));
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    // The first list request belonged to entering the lobby after the login, so the second one
    // shows that the lobby was really entered again.
    steps.push_back(WaitReceived(1, CL_ROOM_LIST_REQ, 2));
    steps.push_back(Do([&] {
        EXPECT_TRUE(m_dlg->m_LobyDlg.IsWindowVisible());
        EXPECT_EQ(g_CurRoom.roomNo, 0);
        EXPECT_EQ(g_RequestPending, 0);
        Quit();
    }));
    Run(std::move(steps));
}

TEST_F(MainWindowRoomTest, AnExpulsionGoesBackWithoutARequest)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    steps.push_back(Send(1, Packet_<CRoomExpelPacket>([](auto& p) { p.Build(); })));
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    steps.push_back(WaitReceived(1, CL_USER_LIST_REQ, 2));
    steps.push_back(Do([&] {
        // The server has already put the user out, so a leave request on top of the expulsion
        // would be wrong.
        EXPECT_EQ(m_server.Count(1, CL_LEAVE_ROOM), 0);
        EXPECT_EQ(m_dlg->m_GameDlg.m_LeaveFlag, 0);
        Quit();
    }));
    Run(std::move(steps));
}

// A room question whose reason goes (the forfeit's game ends, the room is left) goes with it, and
// only it: a box the server opened over it stays, and waits for its own answer.
class RoomQuestionTest : public MainWindowRoomTest {
protected:
    // Opens a question with the given command, lets a server notice open over it, then runs the
    // step that takes the question's reason away. The notice must survive this and the question
    // must go without sending `answerType`. `reasonGone` tells when the client has handled the
    // reason.
    void QuestionUnderANotice(int command, Step reason, std::function<bool()> reasonGone, int answerType)
    {
        HWND question = nullptr, notice = nullptr;
        size_t below = 0;
        platform::SetModalDialogHook([&](CDialog& d) { question = d.m_hWnd; });
        // The notice's plain box shown for real.
        platform::SetMessageBoxHook([](const platform::MessageBoxRequest&) { return 0; });
        std::vector<Step> steps = RoadToLobby();
        steps.push_back(Joined(8, 1, 1));
        steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
        // A game, the user's seat locked against leaving: the exit asks for a reservation.
        steps.push_back(Send(1, Packet_<CGameStartPacket>([](auto& p) {
            GameStartInfo g{};
            CopyTextTrunc(g.userId[0], "rival");
            CopyTextTrunc(g.userId[1], "tester");
            g.seats[0].inGame = g.seats[1].inGame = 1;
            g.seats[1].leaveLocked = 1;
            p.Build(g);
        })));
        steps.push_back(WaitFor([] { return g_CurRoom.playing == 1; }));
        // Eleven stones, the user's turn next: a forfeit is asked about.
        for (int i = 0; i < 11; ++i) steps.push_back(Move(i % 2 ? "tester" : "rival", 1 + i, 3, i % 2 ? 2 : 1));
        // Stones 0 to 10 alternate from the rival, so the rival has six and the user five. The
        // last, number 10, is the rival's, and that makes it the user's turn.
        steps.push_back(WaitFor([&] { return m_dlg->m_GameDlg.m_MoveCount == 11; }));
        steps.push_back(Do([&, command] {
            m_app.show = true;
            // The depth is taken before the question opens and serves as the base: base + 2 means
            // that question and notice are both up, and the base again that both have ended.
            below = platform::ModalDepth();
            // Posted rather than sent: the question runs its own modal loop, and a sent command
            // would hold this step until somebody answered it.
            m_dlg->m_GameDlg.PostMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
        }));
        steps.push_back(WaitFor([&] { return question && ::IsWindowVisible(question); }));
        steps.push_back(Send(1, Packet_<CNoticePacket>([](auto& p) { p.Build(10, "곧 점검이 있습니다"); })));
        // Depth alone is not enough, since the active window may still be the question; the handle
        // is taken again on each try until it is a different one.
        steps.push_back(WaitFor([&] {
            notice = ::GetActiveWindow();
            return platform::ModalDepth() == below + 2 && notice != question;
        }));
        steps.push_back(std::move(reason));
        steps.push_back(WaitFor(reasonGone));
        steps.push_back(Settle(20));
        steps.push_back(Do([&] {
            EXPECT_TRUE(::IsWindow(notice) && ::IsWindowVisible(notice)) << "the notice went with the question unread";
            // Hidden is as much as can be asked here. The question's modal loop lies beneath the
            // notice's and cannot return before it, so the window's destruction is checked after
            // the notice is answered.
            EXPECT_FALSE(::IsWindowVisible(question)) << "the question stayed on screen";
            ::PostMessage(notice, WM_COMMAND, IDOK, 0);
        }));
        steps.push_back(WaitFor([&] { return platform::ModalDepth() == below; }));
        steps.push_back(Do([&, answerType] {
            EXPECT_FALSE(::IsWindow(question));
            // Ending the question from outside must not count as a yes.
            EXPECT_EQ(m_server.Count(1, answerType), 0);
            Quit();
        }));
        Run(std::move(steps));
        // The hooks outlive this call unless cleared, and the first one refers to a local variable
        // here.
        platform::SetModalDialogHook(nullptr);
        platform::SetMessageBoxHook(nullptr);
    }
};

TEST_F(RoomQuestionTest, TheForfeitEndedByTheResultLeavesTheNoticeOverIt)
{
    QuestionUnderANotice(CGameDlg::IDC_FORFEIT, Result(25), [] { return g_CurRoom.playing == 0; }, CL_FORFEIT);
}

TEST_F(RoomQuestionTest, TheExitReservationEndedByAnExpulsionLeavesTheNoticeOverIt)
{
    // The expulsion ends the room itself, so the reservation question loses its reason even though
    // the user is still seated in a game when it arrives.
    QuestionUnderANotice(CGameDlg::IDC_EXIT, Send(1, Packet_<CRoomExpelPacket>([](auto& p) { p.Build(); })),
                         [] { return g_ClientState == CS_LOBBY; }, CL_EXIT_RESERVE);
}

// A leave the server never answers holds the user no longer than the bounded wait: then the lobby,
// with the reason, and from there the program quits as it always does.
TEST_F(MainWindowRoomTest, AnUnansweredLeaveEndsInTheLobbyAndTheProgramCanBeQuit)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    // Quitting in a room presses the room's exit, which leaves; a second quit sends nothing more.
    steps.push_back(Do([&] { m_dlg->OnCancel(); }));
    steps.push_back(WaitReceived(1, CL_LEAVE_ROOM));
    steps.push_back(Do([&] { m_dlg->OnCancel(); }));
    // The clock is moved to one millisecond before the limit, and later by that last one, so the
    // two checks pin the end of the wait to exactly kLeaveWaitMs.
    steps.push_back(Advance(CGameDlg::kLeaveWaitMs - 1));
    steps.push_back(Settle(30));
    const std::string told = "방 나가기에 서버가 응답하지 않아 대기실로 돌아왔습니다.";
    // Counts just the boxes with this text. Both `told` and `times` are used by reference in later
    // steps, which is fine as the window runs inside this function.
    auto times = [&] { return std::count(m_app.boxes.begin(), m_app.boxes.end(), told); };
    steps.push_back(Do([&] {
        EXPECT_EQ(g_ClientState, CS_ROOM) << "given up before its time";
        EXPECT_EQ(m_server.Count(1, CL_LEAVE_ROOM), 1);
        EXPECT_EQ(times(), 0);
    }));
    steps.push_back(Advance(1));
    steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
    steps.push_back(WaitReceived(1, CL_USER_LIST_REQ, 2));
    steps.push_back(Do([&] {
        EXPECT_EQ(times(), 1);
        EXPECT_TRUE(m_dlg->m_LobyDlg.IsWindowVisible());
        EXPECT_EQ(g_CurRoom.roomNo, 0);
    }));
    // The answer that comes late finds the lobby and changes nothing.
    steps.push_back(Send(1, Packet_<CLeaveRoomOkPacket>([](auto& p) { p.Build(); })));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_ClientState, CS_LOBBY);
        // Still the two requests from before: entering the lobby a second time would have asked
        // for the lists again.
        EXPECT_EQ(m_server.Count(1, CL_USER_LIST_REQ), 2);
        m_dlg->OnCancel();
    }));
    steps.push_back(WaitReceived(1, CL_LOGOUT));
    // After the logout it is the server that closes the connection, which lets the window end.
    steps.push_back(Do([&] { m_server.Close(1); }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    // The run could also end early with the same result code, leaving the later checks undone;
    // comparing the step counts rules that out.
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

TEST_F(MainWindowRoomTest, ItemInformationAndPrompts)
{
    m_services.itemDialog = IDCANCEL;
    std::vector<Step> steps = RoadToLobby();
    // A list of 31 has no room in the item list: the message is not taken; one of 3 replaces the list.
    for (int n : {31, 3})
        steps.push_back(Send(1, Packet_<CItemInfoPacket>([n](auto& p) {
            ItemInfoHead head{};
            std::vector<ItemRecord> items(static_cast<size_t>(n));
            for (size_t i = 0; i < items.size(); ++i) items[i].itemCode = 100 + static_cast<int32_t>(i);
            p.Build(head, items, "", "");
        })));
    steps.push_back(WaitFor([] { return g_ItemList.count > 0; }));
    steps.push_back(Do([&] {
        // The list of 31 was sent first, so a count of 3 with the code 100 + 2 = 102 at index 2
        // shows the later list in place.
        EXPECT_EQ(g_ItemList.count, 3);
        EXPECT_EQ(g_ItemList.items[2].itemCode, 102);
        EXPECT_TRUE(m_services.Called("OnMyItemsChanged"));
        EXPECT_FALSE(m_services.Called("OpenItemDialogModal 2 1 201"));
        // The channel entry is set up by hand, state and open wait together, so that the item
        // prompt has an entry to give up.
        g_ClientState = CS_CHANNEL_SELECT;
        g_RequestWait.Open(WAIT_CHANNEL_ENTRY);
    }));
    // During a channel entry, closed without the item: the entry is given up.
    steps.push_back(Send(1, Packet_<CItemInfoPacket>([](auto& p) {
        ItemInfoHead head{};
        head.kind = 2;
        head.listFlag = 1;
        p.Build(head, {}, "", "");
    })));
    steps.push_back(WaitFor([&] { return m_services.Called("OpenItemDialogModal 2 1 201"); }));
    steps.push_back(Do([&] {
        EXPECT_TRUE(m_services.Called("CloseItemDialog"));
        EXPECT_EQ(g_ItemPromptPending, 0);
        // The cancelled prompt closes the wait as well; otherwise the client would go on waiting
        // for an entry that is not coming.
        EXPECT_EQ(g_RequestPending, 0);
        EXPECT_EQ(g_ItemList.count, 3) << "a list flag of 1 keeps the list";
    }));
    // A message without a text opens nothing; with one, the functional items' page for its item.
    steps.push_back(Send(1, Packet_<CItemMessagePacket>([](auto& p) {
        ItemMessageHead head{};
        head.itemCode = 401;
        p.Build(head, "");
    })));
    steps.push_back(Send(1, Packet_<CItemMessagePacket>([](auto& p) {
        ItemMessageHead head{};
        head.itemCode = 402;
        head.textLength = 4;
        p.Build(head, "item");
    })));
    // Item 402 was sent after 401, so once its page has opened, the absence of a page for 401 is
    // final.
    steps.push_back(WaitFor([&] { return m_services.Called("OpenItemDialogModal 1 1 402"); }));
    steps.push_back(Do([&] {
        EXPECT_FALSE(m_services.Called("OpenItemDialogModal 1 1 401"));
        Quit();
    }));
    Run(std::move(steps));
}

TEST_F(MainWindowRoomTest, EventsSwitchOnAndOffAndCountThePoints)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Send(1, Packet_<CEventNoticePacket>([](auto& p) { p.Build(4, "", 1); })));
    steps.push_back(WaitFor([] { return g_EventActive == 1; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_EventKind, 4);
        EXPECT_EQ(g_EventCoinOn, 1);
        EXPECT_TRUE(m_services.Called("ShowEventNotice 0 0"));
    }));
    steps.push_back(Send(1, Packet_<CEventNoticePacket>([](auto& p) { p.Build(1, "이벤트 진행중", 0); })));
    steps.push_back(Send(1, Packet_<CEventPointUpPacket>([](auto& p) { p.Build(3, 10, 20); })));
    // The three numbers of the message go to eventCount[0] to [2] in order: 3, 10 and 20.
    steps.push_back(WaitFor([] { return g_Players[0].m_Info.eventCount[2] == 20; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(g_Players[0].m_Info.eventCount[0], 3);
        EXPECT_EQ(g_Players[0].m_Info.eventCount[1], 10);
        // Just the end of the lobby's chat is compared, as it already holds the welcome lines from
        // the login.
        EXPECT_EQ(LobbyChat().substr(LobbyChat().size() - std::string("이벤트 진행중\n1포인트를 획득 하셨습니다.\n").size()),
                  "이벤트 진행중\n1포인트를 획득 하셨습니다.\n");
        // The line about the point goes to both logs, but the event's own text to the lobby's
        // alone. The room's log is otherwise empty here, so it can be compared whole.
        EXPECT_EQ(RoomChat(), "1포인트를 획득 하셨습니다.\n");
        EXPECT_EQ(m_dlg->m_GameDlg.m_GameView.m_CoinAnimOn, 1);
    }));
    steps.push_back(Send(1, Packet_<CEventCountPacket>([](auto& p) { p.Build(5); })));
    steps.push_back(Send(1, Packet_<CEventValuePacket>([](auto& p) { p.Build(0); })));
    steps.push_back(WaitFor([] { return g_Players[0].m_Info.eventCount[0] == 5; }));
    steps.push_back(Do([] { EXPECT_EQ(g_EventCoinOn, 0); }));
    // A notice of this kind without a text ends the event, in contrast to the first one, which had
    // no text either but switched it on.
    steps.push_back(Send(1, Packet_<CEventNoticePacket>([](auto& p) { p.Build(6, "", 0); })));
    steps.push_back(WaitFor([] { return g_EventActive == 0; }));
    steps.push_back(Do([&] { Quit(); }));
    Run(std::move(steps));
}

}  // namespace
}  // namespace mainwnd
