// The game room dialog with its board view: the buttons' states and commands, the requests they send,
// leaving and the exit reservation, keys, the post-game wait, and the board view's drawing and mouse.
#include "tests/game/RoomFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/MsgBox.h"
#include "core/SockCmnd.h"
#include "game/Seats.h"
#include "lobby/ProfileDlg.h"
#include "platform/present/RepaintCheck.h"

namespace roomtest {
namespace {

class GameRoomTest : public RoomTest {
protected:
    // A field of the last message of the type, parsed.
    template <typename Packet, typename Get>
    auto Field(int type, Get get)
    {
        Packet p;
        Sent* sent = LastSent(type);
        EXPECT_NE(sent, nullptr) << type;
        if (sent) sent->Into(p);
        return get(p);
    }
    // Answers the next modal dialog of the given class with `answer`.
    template <typename Dialog>
    void AnswerDialog(INT_PTR answer)
    {
        m_Answered = 0;
        platform::SetModalDialogHook([this, answer](CDialog& d) {
            if (!dynamic_cast<Dialog*>(&d)) return;
            ++m_Answered;
            if (m_DuringDialog) m_DuringDialog();
            d.EndDialog(static_cast<int>(answer));
        });
    }
    int m_Answered = 0;
    std::function<void()> m_DuringDialog;

    void Press(int id)
    {
        m_dlg->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
        platform::RunUntilIdle();
    }
    // Stones placed as echoes, black and white by turns, away from each other.
    void PlaceStones(int n)
    {
        for (int i = 0; i < n; ++i) EchoMove(i % 2 == 0 ? "me" : "rival", 1 + (i % 9) * 2, 1 + (i / 9) * 2, i % 2 == 0 ? 1 : 2);
    }
};

TEST_F(GameRoomTest, ReadyOrStartByPlaceInTheRoom)
{
    const struct {
        bool master;
        int players;
        int8_t playing;
        bool opponentReady, ownReady;
        bool enabled;
    } cases[] = {
        {true, 2, 0, true, false, true},    {true, 2, 0, false, false, false}, {true, 1, 0, true, false, false},
        {true, 2, 1, true, false, false},   {false, 2, 0, false, false, true}, {false, 2, 0, false, true, false},
        {false, 1, 0, false, false, false}, {false, 2, 1, false, false, false},
    };
    for (const auto& c : cases) {
        EnterRoom(c.master, c.players < 2);
        g_CurRoom.playing = c.playing;
        g_Players[1].m_Ready = c.opponentReady;
        g_Players[0].m_Ready = c.ownReady;
        m_dlg->RefreshButtons();
        EXPECT_EQ(m_dlg->m_ReadyBtn.m_Enabled, c.enabled ? 1 : 0) << c.master << c.players << int(c.playing);
        EXPECT_EQ(m_dlg->m_StartLook, c.master ? 1 : 0);
        // Forfeit only ever opens with the game's own moves.
        EXPECT_EQ(m_dlg->m_ForfeitBtn.m_Enabled, 0);
    }
}

TEST_F(GameRoomTest, TheGuestReadiesAndTheMasterStarts)
{
    // Alone in the room: the button does nothing, not even its click.
    EnterRoom(true, true);
    Press(CGameDlg::IDC_READY_START);
    EXPECT_EQ(Played(16), 0);
    EXPECT_EQ(CountSent(CL_START), 0);

    EnterRoom(false);
    Press(CGameDlg::IDC_READY_START);
    EXPECT_EQ(Played(16), 1);
    ASSERT_EQ(CountSent(CL_READY), 1);
    EXPECT_EQ(Field<CReadyPacket>(CL_READY, [](CReadyPacket& p) { return std::string(p.m_UserId); }), "me");
    EXPECT_EQ(LastSent(CL_READY)->bytes.size(), 16u + 16u);

    // The master's START waits for the opponent's ready: until then only the click.
    EnterRoom(true);
    g_Players[0].m_Seat = 1;
    Press(CGameDlg::IDC_READY_START);
    EXPECT_EQ(Played(16), 2);
    EXPECT_EQ(CountSent(CL_START), 0);
    g_Players[1].m_Ready = 1;
    Press(CGameDlg::IDC_READY_START);
    ASSERT_EQ(CountSent(CL_START), 1);
    CStartPacket start;
    LastSent(CL_START)->Into(start);
    EXPECT_EQ(start.m_RoomNo, 7);
    EXPECT_EQ(start.m_Seat, 1);
    EXPECT_STREQ(start.m_UserId, "me");
}

TEST_F(GameRoomTest, ForfeitFromTheEleventhStoneAfterAQuestion)
{
    EnterRoom(true);
    StartGame(0);
    PlaceStones(10);
    EXPECT_EQ(m_dlg->m_MoveCount, 10);
    Press(CGameDlg::IDC_FORFEIT);
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0], "10수 이전의 기권는 할수없습니다!");
    EXPECT_EQ(CountSent(CL_FORFEIT), 0);

    PlaceStones(11);
    Press(CGameDlg::IDC_FORFEIT);
    ASSERT_EQ(m_app.boxes.size(), 2u);
    EXPECT_EQ(m_app.boxes[1], "게임을 기권하시겠습니까?");
    ASSERT_EQ(CountSent(CL_FORFEIT), 1);
    const std::vector<BYTE>& body = LastSent(CL_FORFEIT)->bytes;
    ASSERT_EQ(body.size(), 16u + 64u);
    EXPECT_EQ(wire::Get32(body.data() + 16), 0u);
    EXPECT_EQ(wire::Get32(body.data() + 16 + 44), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(body.data() + 16 + 48), "me");
    for (int i = 4; i < 44; ++i) EXPECT_EQ(body[16 + static_cast<size_t>(i)], 0) << i;
}

// The forfeit button can be pressed on the own turn alone (after the opponent's stone); its skin has
// no picture of its own for the other times, so it keeps its normal look there.
TEST_F(GameRoomTest, TheForfeitButtonKeepsItsNormalLookOutsideTheOwnTurn)
{
    // The button as the screen shows it.
    const auto look = [this] {
        platform::RunUntilIdle();
        CRect r;
        m_dlg->m_ForfeitBtn.GetWindowRect(&r);
        const GdiBitmap& screen = platform::ComposeScreen();
        std::vector<uint32_t> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(screen.GetXrgb(x, y));
        return pixels;
    };
    EnterRoom(true);
    const std::vector<uint32_t> waiting = look();
    StartGame(0);
    EchoMove("me", 3, 3, 1);
    EchoMove("rival", 4, 4, 2);
    ASSERT_EQ(m_dlg->m_ForfeitBtn.m_Enabled, 1);
    const std::vector<uint32_t> ownTurn = look();
    EchoMove("me", 5, 5, 1);
    ASSERT_EQ(m_dlg->m_ForfeitBtn.m_Enabled, 0);
    const std::vector<uint32_t> opponentsTurn = look();
    ASSERT_FALSE(ownTurn.empty());
    EXPECT_TRUE(opponentsTurn == ownTurn);
    EXPECT_TRUE(waiting == ownTurn);
    CRect r;
    m_dlg->m_ForfeitBtn.GetWindowRect(&r);
    WriteSnapshot("room_forfeit_opponents_turn", r);
}

// The question lets the room go on: a game that ended while it was asked is not given up, nor the next.
TEST_F(GameRoomTest, AForfeitAnsweredAfterItsGameEndedSendsNothing)
{
    EnterRoom(true);
    StartGame(0);
    PlaceStones(12);
    m_app.onBox = [&](const std::string&) {
        const GameResultEntry draw[] = {GameResultEntry{}};
        g_Game.OnGameResult(draw, 1);
        StartGame(0);
    };
    Press(CGameDlg::IDC_FORFEIT);
    EXPECT_EQ(CountSent(CL_FORFEIT), 0);
}

TEST_F(GameRoomTest, AForfeitAnsweredAfterAFiveDecidedItsGameSendsNothing)
{
    // The five came while the question was up; its result is still on the way.
    const struct {
        const char* mover;
        int colour;
    } fives[] = {{"rival", 2}, {"me", 1}};
    for (const auto& f : fives) {
        SCOPED_TRACE(f.mover);
        g_ClientState = CS_ROOM;
        EnterRoom(true);
        StartGame(0);
        PlaceStones(12);
        m_app.onBox = [&](const std::string&) { EchoMove(f.mover, 10, 10, f.colour, 1); };
        Press(CGameDlg::IDC_FORFEIT);
        EXPECT_EQ(g_Game.m_Decided, 1);
        EXPECT_EQ(CountSent(CL_FORFEIT), 0);
        m_app.onBox = nullptr;
        m_sent.clear();
        g_Game.ResetGame();
    }
}

// The game connection lost in a game ends the game with it: behind the box that says so, with its
// warning sign, the own clock stands at the second it showed, and neither sounds the last seconds nor
// runs out, however long the box waits.
TEST_F(GameRoomTest, BehindALostConnectionsBoxTheOwnClockStands)
{
    EnterRoom(false);
    StartGame(0);  // the own seat moves first
    Ticks(130);
    platform::RunUntilIdle();
    ASSERT_EQ(g_Game.m_MyTurn, 1);
    const int seconds = g_Game.m_RemainingSec;
    ASSERT_GT(seconds, 20);
    const int bar = m_dlg->m_TurnBar.GetPos();
    const auto clock = [this] {
        m_dlg->m_TimeView.UpdateWindow();
        const xPage& page = m_dlg->m_TimeView.m_Page;
        return std::vector<WORD>(page.Pixels(), page.Pixels() + page.m_PitchPixels * page.m_Height);
    };
    const std::vector<WORD> shown = clock();
    const int lastSeconds = Played(CTimeView::kSoundLastSeconds);

    CSockCmnd cmnd;
    ASSERT_TRUE(cmnd.Create(&m_main, nullptr));
    m_plain.reset();  // the box itself is shown
    IdleScript user({
        [&] {
            // Forty seconds of the box: the turn's time would have run out.
            for (int i = 0; i < 40; ++i) {
                platform::AdvanceClockRaw(1000);
                m_dlg->m_GameView.SendMessage(WM_GAMEVIEW_TICK, CGameView::kTimerId, 0);
            }
        },
        [&] {
            EXPECT_EQ(g_Game.m_RemainingSec, seconds);
            EXPECT_TRUE(clock() == shown) << "the clock moved";
            EXPECT_EQ(m_dlg->m_TurnBar.GetPos(), bar);
            EXPECT_EQ(Played(CTimeView::kSoundLastSeconds), lastSeconds);
            WriteSnapshot("room_lost_connection", RECT{0, 0, 800, 600});
            platform::input::Key(VK_RETURN);
        },
    });
    cmnd.LoseGameServer();
    EXPECT_EQ(user.Done(), 2u);
    EXPECT_EQ(g_Game.m_RemainingSec, seconds);
    platform::ClearQuit();
}

TEST_F(GameRoomTest, ExitLeavesOnceOutsideAGame)
{
    EnterRoom(false);
    Press(CGameDlg::IDC_EXIT);
    Press(CGameDlg::IDC_EXIT);
    ASSERT_EQ(CountSent(CL_LEAVE_ROOM), 1);
    CLeaveRoomPacket leave;
    LastSent(CL_LEAVE_ROOM)->Into(leave);
    EXPECT_EQ(leave.m_RoomNo, 7);
    EXPECT_EQ(leave.m_Serial, 1);
    EXPECT_STREQ(leave.m_UserId, "me");
    EXPECT_EQ(g_RequestPending, 1);
    // A progress box closed meanwhile clears the shared flag; the room still sends its leave once.
    g_RequestPending = 0;
    Press(CGameDlg::IDC_EXIT);
    EXPECT_EQ(CountSent(CL_LEAVE_ROOM), 1);
    // Removed by the server: back to the lobby without a request.
    m_dlg->m_LeaveFlag = 1;
    m_dlg->LeaveRoom();
    EXPECT_EQ(CountSent(CL_LEAVE_ROOM), 1);
    EXPECT_EQ(g_ClientState, CS_LOBBY);
    EXPECT_EQ(g_CurRoom.roomNo, 0);
    EXPECT_TRUE(g_Players[1].IsEmpty());
    EXPECT_EQ(m_dlg->m_LeaveFlag, 0);
}

TEST_F(GameRoomTest, ExitDuringAGameReservesAndCancelsAndTheResultLeaves)
{
    EnterRoom(false);
    StartGame(1, 1, 1);
    AnswerDialog<CMsgBox>(IDOK);
    Press(CGameDlg::IDC_EXIT);
    EXPECT_EQ(m_Answered, 1);
    EXPECT_EQ(m_dlg->m_GameView.m_ExitReserved, 1);
    EXPECT_EQ(CountSent(CL_LEAVE_ROOM), 0);
    ASSERT_EQ(CountSent(CL_EXIT_RESERVE), 1);
    const auto reservation = [](CExitReservePacket& p) { return p.m_Reservation; };
    ExitReservation r = Field<CExitReservePacket>(CL_EXIT_RESERVE, reservation);
    EXPECT_EQ(r.roomNo, 7);
    EXPECT_EQ(r.serial, 1);
    EXPECT_STREQ(r.userId, "me");
    EXPECT_EQ(r.flag, 1);

    Press(CGameDlg::IDC_EXIT);
    EXPECT_EQ(m_dlg->m_GameView.m_ExitReserved, 0);
    ASSERT_EQ(CountSent(CL_EXIT_RESERVE), 2);
    EXPECT_EQ(Field<CExitReservePacket>(CL_EXIT_RESERVE, reservation).flag, 0);

    // No to the question changes nothing.
    AnswerDialog<CMsgBox>(IDCANCEL);
    Press(CGameDlg::IDC_EXIT);
    EXPECT_EQ(m_dlg->m_GameView.m_ExitReserved, 0);
    EXPECT_EQ(CountSent(CL_EXIT_RESERVE), 2);

    AnswerDialog<CMsgBox>(IDOK);
    Press(CGameDlg::IDC_EXIT);
    ASSERT_EQ(m_dlg->m_GameView.m_ExitReserved, 1);
    // The result carries the reservation out, and the result's paints send no more.
    const GameResultEntry none[] = {GameResultEntry{}};
    g_Game.OnGameResult(none, 1);
    Ticks(10);
    EXPECT_EQ(CountSent(CL_LEAVE_ROOM), 1);
}

// Yes to the reservation after its game ended: the user wanted out, so out now.
TEST_F(GameRoomTest, AReservationAnsweredAfterItsGameEndedLeavesAtOnce)
{
    EnterRoom(false);
    StartGame(1, 1, 1);
    AnswerDialog<CMsgBox>(IDOK);
    m_DuringDialog = [&] {
        const GameResultEntry none[] = {GameResultEntry{}};
        g_Game.OnGameResult(none, 1);
    };
    Press(CGameDlg::IDC_EXIT);
    EXPECT_EQ(m_dlg->m_GameView.m_ExitReserved, 0);
    EXPECT_EQ(CountSent(CL_EXIT_RESERVE), 0);
    EXPECT_EQ(CountSent(CL_LEAVE_ROOM), 1);
}

TEST_F(GameRoomTest, KeysReachOnlyTheChatInput)
{
    EnterRoom(false);
    // Enter on the board or a button does nothing: not READY's command, not the dialog's OK.
    m_dlg->m_GameView.SetFocus();
    platform::input::Key(VK_RETURN);
    platform::input::Key(VK_SPACE);
    platform::RunUntilIdle();
    m_dlg->m_ReadyBtn.SetFocus();
    platform::input::Key(VK_SPACE);
    platform::input::Key(VK_RETURN);
    platform::RunUntilIdle();
    EXPECT_EQ(CountSent(CL_READY), 0);
    EXPECT_EQ(Played(16), 0);
    // Typed into the chat input, the text arrives there.
    m_dlg->m_ChatInput.SetFocus();
    platform::input::Text("gg");
    platform::RunUntilIdle();
    CString text;
    m_dlg->m_ChatInput.GetWindowText(text);
    EXPECT_EQ(std::string(text.GetString()), "gg");
}

TEST_F(GameRoomTest, TheWaitAfterAResultResetsTheRoomOnce)
{
    EnterRoom(true);
    StartGame(0);
    PlaceStones(3);
    const GameResultEntry none[] = {GameResultEntry{}};
    g_Game.OnGameResult(none, 1);
    // A ready that comes while the result shows waits for the reset.
    EXPECT_EQ(SeatsOnReady("rival"), 1);
    EXPECT_EQ(g_Players[1].m_Ready, 0);
    platform::AdvanceClockRaw(4900);
    platform::RunUntilIdle();
    EXPECT_EQ(g_Field.m_State, game::FIELD_RESULT);
    EXPECT_EQ(m_dlg->m_ReadyBtn.m_Enabled, 0);
    platform::AdvanceClockRaw(200);
    platform::RunUntilIdle();
    EXPECT_EQ(g_Field.m_State, game::FIELD_WAITING);
    EXPECT_EQ(g_Game.m_Board.m_MoveCount, 0);
    EXPECT_EQ(g_Players[1].m_Ready, 1);
    EXPECT_EQ(m_dlg->m_ReadyBtn.m_Enabled, 1);
    EXPECT_EQ(m_dlg->m_ResetTimerId, 0u);
}

// Left within the wait, then into a new room whose opponent readies: the last room's wait is gone.
TEST_F(GameRoomTest, TheWaitEndsWithTheRoom)
{
    EnterRoom(true);
    StartGame(0);
    const GameResultEntry none[] = {GameResultEntry{}};
    g_Game.OnGameResult(none, 1);
    m_dlg->BackToLobby();
    g_ClientState = CS_ROOM;
    EnterRoom(true);
    g_Players[1].m_Ready = 1;
    m_dlg->RefreshButtons();
    platform::AdvanceClockRaw(6000);
    platform::RunUntilIdle();
    EXPECT_EQ(g_Players[1].m_Ready, 1);
    EXPECT_EQ(m_dlg->m_ReadyBtn.m_Enabled, 1);
}

// The own time is out: CL_TIMEOUT goes out on every tick until the server answers, whatever way it
// answers, or the room goes; a server that lets the first reports pass hears the next ones.
TEST_F(GameRoomTest, AnExpiredTurnIsReportedOnEveryTickUntilTheServerAnswers)
{
    const struct {
        const char* name;
        std::function<void()> answer;
    } answers[] = {
        {"the turn to the opponent", [] {
             TurnInfo t{};
             CopyTextTrunc(t.userId, "rival");
             g_Game.OnTurn(&t);
         }},
        {"a new own turn", [] {
             TurnInfo t{};
             CopyTextTrunc(t.userId, "me");
             g_Game.OnTurn(&t);
         }},
        {"the opponent's stone", [this] { EchoMove("rival", 4, 4, 2); }},
        {"an own stone", [this] { EchoMove("me", 4, 4, 1); }},
        {"the result", [] {
             const GameResultEntry none[] = {GameResultEntry{}};
             g_Game.OnGameResult(none, 1);
         }},
        {"the room's reset", [] { g_Game.ResetGame(); }},
        {"back in the lobby", [this] { m_dlg->BackToLobby(); }},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        g_ClientState = CS_ROOM;
        EnterRoom(false);
        StartGame(0);  // the own seat moves first
        ASSERT_EQ(g_Game.m_MyTurn, 1);
        Ticks(40);
        platform::AdvanceClockRaw(CGame::kTurnMs - 40 * 50 - 100);
        Ticks(1);
        EXPECT_EQ(CountSent(CL_TIMEOUT), 0) << "50 ms are left";
        Ticks(6);
        EXPECT_EQ(CountSent(CL_TIMEOUT), 6);
        a.answer();
        Ticks(40);
        EXPECT_EQ(CountSent(CL_TIMEOUT), 6);
        m_sent.clear();
        g_Game.ResetGame();
    }
}

// The invitation window is the room's: going back to the lobby hides it, whether the user left or
// was removed; back in a room the button opens it again.
TEST_F(GameRoomTest, TheInvitationWindowGoesWithTheRoom)
{
    for (const bool expelled : {false, true}) {
        SCOPED_TRACE(expelled ? "removed by the server" : "left");
        g_ClientState = CS_ROOM;
        EnterRoom(true, true);
        Press(CGameDlg::IDC_INVITE);
        ASSERT_TRUE(m_dlg->m_InviteDlg.IsWindowVisible());
        if (expelled) {
            m_dlg->m_LeaveFlag = 1;
            m_dlg->LeaveRoom();
        } else {
            m_dlg->BackToLobby();
        }
        platform::RunUntilIdle();
        EXPECT_FALSE(m_dlg->m_InviteDlg.IsWindowVisible());
        EXPECT_EQ(g_ClientState, CS_LOBBY);
    }
    g_ClientState = CS_ROOM;
    EnterRoom(true, true);
    Press(CGameDlg::IDC_INVITE);
    EXPECT_TRUE(m_dlg->m_InviteDlg.IsWindowVisible());
}

// "대국 시작! 흑돌로 먼저 두세요" is for the first mover: the player of white never sees it, not even
// on its turn when the opponent has moved during the intro.
TEST_F(GameRoomTest, TheStartBannerShowsToTheFirstMoverAlone)
{
    const struct {
        const char* name;
        int firstSeat;  // the own seat is 0
        bool opponentMoves;
        bool shown;
    } cases[] = {
        {"the first mover", 0, false, true},
        {"the second, waiting", 1, false, false},
        {"the second, on its turn", 1, true, false},
    };
    // A point of the banner's red plaque left of its title, where the board is wood.
    const auto bannerShown = [this] {
        const COLORREF c = PagePixel(195, 253);
        return GetRValue(c) > 100 && GetGValue(c) < 70;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterRoom(true);
        StartGame(c.firstSeat);
        if (c.opponentMoves) {
            TurnInfo t{};
            CopyTextTrunc(t.userId, "rival");
            g_Game.OnTurn(&t);
            EchoMove("rival", 16, 16, 1);
            ASSERT_EQ(g_Game.m_MyTurn, 1);
        }
        Ticks(14);
        m_dlg->m_GameView.DrawBoard();
        EXPECT_EQ(bannerShown(), c.shown);
        g_Game.ResetGame();
    }
}

TEST_F(GameRoomTest, TheBoardDrawsTheStonesAndMarksTheLastOne)
{
    EnterRoom(true);
    StartGame(0);
    Ticks(40);
    EchoMove("me", 3, 4, 1);
    EchoMove("rival", 5, 6, 2);
    Ticks(1);
    // The stones' middles: black and white; the last move's mark in the white stone's middle.
    const auto mid = [](int cell) { return CField::kCellOrigin + CField::kCellSize * (cell - 1) + 13; };
    const COLORREF black = PagePixel(mid(3) + 4, mid(4) + 4);
    EXPECT_LT(GetRValue(black) + GetGValue(black) + GetBValue(black), 200);
    const COLORREF white = PagePixel(mid(5) + 5, mid(6) + 5);
    EXPECT_GT(GetRValue(white) + GetGValue(white) + GetBValue(white), 600);
    const COLORREF mark = PagePixel(mid(5), mid(6));
    EXPECT_GT(GetRValue(mark), 150);
    EXPECT_LT(GetGValue(mark), 90);
    const COLORREF unmarked = PagePixel(mid(3), mid(4));
    EXPECT_LT(GetGValue(unmarked), 120);
    EXPECT_LT(GetRValue(unmarked), 120);
}

TEST_F(GameRoomTest, AShownFiveBlinksAndLosesTheLastMoveMark)
{
    EnterRoom(true);
    StartGame(0);
    Ticks(40);
    for (int x = 2; x <= 5; ++x) {
        EchoMove("me", x, 2, 1);
        EchoMove("rival", x, 8, 2);
    }
    EchoMove("me", 6, 2, 1, 1);
    ASSERT_EQ(g_FiveShown, 1);
    const auto mid = [](int cell) { return CField::kCellOrigin + CField::kCellSize * (cell - 1) + 13; };
    const auto dark = [&](int x, int y) {
        const COLORREF c = PagePixel(mid(x) + 4, mid(y) + 4);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
    };
    int shown = 0, hidden = 0;
    for (int tick = 0; tick < 16; ++tick) {
        Ticks(1);
        m_dlg->m_GameView.DrawBoard();
        (g_Game.m_BlinkPhase ? shown : hidden) += 1;
        for (int x = 2; x <= 6; ++x) EXPECT_EQ(dark(x, 2), g_Game.m_BlinkPhase == 1) << x << " phase " << g_Game.m_BlinkPhase;
        // The white stones stand still, and no stone carries the mark.
        const COLORREF c = PagePixel(mid(5), mid(8));
        EXPECT_GT(GetGValue(c), 150);
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
}

// The result stands over the board as it stood: on a board full of stones around a five in its middle,
// every stone reads through or beside the result of each end, however the result shakes, in one phase
// of the five's blink at least: a good part of its face shows as the board with that stone alone draws
// it.
TEST_F(GameRoomTest, EveryStoneReadsThroughOrBesideTheResult)
{
    const struct {
        const char* name;
        const char* winner;  // the five's, none for a draw
        int change;
    } ends[] = {{"won", "me", 25}, {"lost", "rival", -25}, {"drawn", nullptr, 0}};
    constexpr int kW = CGameView::kWidth;
    // What the board with its stones alone draws, and the share of a stone's face (its ring between the
    // last move's mark and its rim) that shows so on a page.
    xPage alone;
    alone.Create(kW, CGameView::kHeight, 16);
    const auto drawAlone = [&] {
        alone.DrawSpriteCut(0, 0, &g_SprGameBack, 0, 0, 31, 0);
        for (int y = 1; y <= 19; ++y)
            for (int x = 1; x <= 19; ++x)
                alone.DrawSpriteCut(CField::kCellOrigin + CField::kCellSize * (x - 1), CField::kCellOrigin + CField::kCellSize * (y - 1),
                                    &g_SprStone, g_Game.m_Board.Cell(x, y) == CBoard::kBlack ? 0 : 1, 0, 31, 0);
    };
    const auto faceShown = [&](const xPage& page, int x, int y) {
        const int left = CField::kCellOrigin + CField::kCellSize * (x - 1), top = CField::kCellOrigin + CField::kCellSize * (y - 1);
        int face = 0, shown = 0;
        for (int py = top; py < top + 27; ++py)
            for (int px = left; px < left + 27; ++px) {
                const double r = std::hypot(px + 0.5 - (left + 13.5), py + 0.5 - (top + 13.5));
                if (r < 5.5 || r > 11.0) continue;
                ++face;
                shown += page.Pixels()[py * page.m_PitchPixels + px] == alone.Pixels()[py * alone.m_PitchPixels + px];
            }
        return static_cast<double>(shown) / face;
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        EnterRoom(true);
        StartGame(0);
        Ticks(40);
        // The five across the middle row, from (8, 10) to (12, 10); a drawn game is called before it.
        const int five = end.winner == nullptr ? 4 : 5;
        const char* black = end.winner && std::string(end.winner) == "rival" ? "rival" : "me";
        const char* white = std::string(black) == "me" ? "rival" : "me";
        for (int k = 0; k < five; ++k) {
            EchoMove(black, 8 + k, 10, CBoard::kBlack, k == 4);
            if (k < 4) EchoMove(white, 8 + k, 11, CBoard::kWhite);
        }
        GameResultEntry me{};
        CopyTextTrunc(me.userId, "me");
        me.change = end.change;
        g_Game.OnGameResult(&me, 1);
        Ticks(10);
        // Then every other cell, in a pattern of both colours.
        for (int y = 1; y <= 19; ++y)
            for (int x = 1; x <= 19; ++x)
                if (g_Game.m_Board.Cell(x, y) == CBoard::kEmpty) g_Game.m_Board.m_Stones[CBoard::Index(x, y)] = (x * 3 + y) % 2 + 1;
        drawAlone();
        // The falling petals and flakes are not the result.
        for (int& active : g_Field.m_Active) active = 0;
        for (unsigned seed = 1; seed <= 6; ++seed) {
            double worst = 1.0;
            int worstX = 0, worstY = 0;
            std::vector<double> best(21 * 21, 0.0);
            for (const int phase : {0, 1}) {
                g_Game.m_BlinkPhase = phase;
                std::srand(seed);
                m_dlg->m_GameView.DrawBoard();
                const xPage& page = m_dlg->m_GameView.m_Page;
                for (int y = 1; y <= 19; ++y)
                    for (int x = 1; x <= 19; ++x)
                        best[x * 21 + y] = std::max(best[x * 21 + y], faceShown(page, x, y));
            }
            for (int y = 1; y <= 19; ++y)
                for (int x = 1; x <= 19; ++x)
                    if (best[x * 21 + y] < worst) worst = best[x * 21 + y], worstX = x, worstY = y;
            EXPECT_GE(worst, 0.4) << "shake " << seed << ": the stone at (" << worstX << ", " << worstY << ") shows "
                                  << worst << " of its face";
        }
        if (end.change > 0) {
            g_Game.m_BlinkPhase = 1;
            m_dlg->m_GameView.Invalidate(FALSE);
            platform::RunUntilIdle();
            WriteSnapshot("game_room_result_full_board", RECT{0, 0, 800, 600});
        }
        g_Game.ResetGame();
    }
}

// The board as it stands is what the board painted whole shows, in every state, though its paints shake
// the title and the result's banner at random, fade the gauge, wave the stone banner, turn the
// prompt's colour, shake the warning and flash the double-three mark once.
TEST_F(GameRoomTest, TheBoardPaintedWholeShowsWhatItShows)
{
    const auto playing = [this](int secondsLeft) {
        EnterRoom(true);
        StartGame(0);
        Ticks(40);
        platform::AdvanceClockRaw(CGame::kTurnMs - 40 * 50 - 50 - secondsLeft * 1000 - 500);
        Ticks(1);
        ASSERT_EQ(g_Game.m_RemainingSec, secondsLeft);
    };
    const auto result = [this](int change) {
        EnterRoom(true);
        StartGame(0);
        Ticks(40);
        GameResultEntry me{};
        CopyTextTrunc(me.userId, "me");
        me.change = change;
        g_Game.OnGameResult(&me, 1);
        Ticks(30);
    };
    const struct {
        const char* name;
        std::function<void()> into;
    } states[] = {
        {"waiting alone", [this] { EnterRoom(true, true); Ticks(3); }},
        {"waiting with the opponent ready", [this] {
             EnterRoom(true);
             g_Players[1].m_Ready = 1;
             Ticks(20);
         }},
        {"the intro", [this] { EnterRoom(true); StartGame(0); Ticks(5); }},
        {"eleven seconds left", [&] { playing(11); }},
        {"a double three refused", [&] {
             playing(20);
             for (const auto& [x, y] : {std::pair{8, 10}, {9, 10}, {10, 8}, {10, 9}}) EchoMove("me", x, y, 1);
             TurnInfo turn{};
             CopyTextTrunc(turn.userId, "me");
             g_Game.OnTurn(&turn);
             ClickCell(10, 10);
             ASSERT_EQ(g_Field.m_DoubleThreeMark, 1);
             Ticks(1);
         }},
        {"won", [&] { result(25); }},
        {"lost", [&] { result(-25); }},
        {"drawn", [&] { result(0); }},
    };
    for (const auto& st : states) {
        SCOPED_TRACE(st.name);
        st.into();
        const platform::RepaintCheckResult check = platform::CheckScreenAgainstWholeRepaint();
        EXPECT_EQ(check.differing, 0) << platform::DescribeRepaintCheck(check);
        g_Game.ResetGame();
        g_CurRoom.playing = 0;
    }
}

// A won and a drawn game share their result cuts at other places: shaken by every offset the shaking one
// can take (-2 to 3 each way), each shows a part of the words cut that the other never shows (its own
// word), and hides the rest.
TEST_F(GameRoomTest, AWonAndADrawnGameEachShowOnlyTheirOwnWordForAnyShake)
{
    constexpr int kW = CGameView::kWidth, kH = CGameView::kHeight;
    constexpr WORD kUntouched = 0x7C1F;  // the transparent key: no drawn pixel has it
    // The page's pixels that cut `cut` covers, drawn at (x, y) with its hot spot.
    const auto covered = [&](int cut, int x, int y) {
        xPage page;
        page.Create(kW, kH, 16);
        page.FillRect(0, 0, kW - 1, kH - 1, kUntouched);
        page.DrawSpriteCut(x, y, &g_SprTitle, cut, BLIT_HOTSPOT, 31, 0);
        std::vector<char> mask(static_cast<size_t>(kW) * kH);
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) mask[py * kW + px] = page.Pixels()[py * page.m_PitchPixels + px] != kUntouched;
        return mask;
    };
    const auto at = [&](const std::vector<char>& mask, int x, int y) { return x >= 0 && y >= 0 && x < kW && y < kH && mask[y * kW + x]; };
    const struct {
        const char* end;
        POINT frameAt;     // cut 3's place; the words (cut 1) are at (137, 137)
        bool frameShakes;  // else the words shake
    } ends[] = {{"won", {212, 212}, false}, {"drawn", {137, 137}, true}};
    const std::vector<char> words = covered(1, 137, 137);
    std::vector<std::vector<char>> shown;  // the words cut's pixels in sight, in the words cut's place
    for (const auto& e : ends) {
        SCOPED_TRACE(e.end);
        const std::vector<char> frame = covered(3, e.frameAt.x, e.frameAt.y);
        std::vector<char> seen(words.size());
        for (int dy = -2; dy <= 3; ++dy)
            for (int dx = -2; dx <= 3; ++dx) {
                const int wx = e.frameShakes ? 0 : dx, wy = e.frameShakes ? 0 : dy;
                const int fx = e.frameShakes ? dx : 0, fy = e.frameShakes ? dy : 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        if (at(words, x - wx, y - wy) && !at(frame, x - fx, y - fy)) seen[(y - wy) * kW + x - wx] = 1;
            }
        shown.push_back(seen);
    }
    int won = 0, drawn = 0, both = 0;
    for (size_t i = 0; i < shown[0].size(); ++i) {
        won += shown[0][i], drawn += shown[1][i];
        both += shown[0][i] && shown[1][i];
    }
    EXPECT_GT(won, 200) << "the won game's word";
    EXPECT_GT(drawn, 200) << "the drawn game's word";
    EXPECT_EQ(both, 0) << "a part of the words that both show";
}

// The waiting prompt (from y 530) lies wholly on the board's dark name plate, and the waving stone
// banner above it never reaches down onto the plate, whatever its phase.
TEST_F(GameRoomTest, TheWaitingPromptLiesOnTheNamePlateClearOfTheBanner)
{
    EnterRoom(true, true);  // "다른 참여자를 기다리는 중입니다." in grey
    Ticks(10);
    const auto dark = [](COLORREF c) { return GetRValue(c) < 110 && GetGValue(c) < 80 && GetBValue(c) < 60; };
    int textPixels = 0;
    for (int paint = 0; paint < 300; ++paint) {
        Ticks(1);
        m_dlg->m_GameView.DrawBoard();
        // Left of the text the plate from the prompt's top to its bottom.
        for (int y = 528; y < 552; ++y) ASSERT_TRUE(dark(PagePixel(12, y))) << "y " << y << " is not on the plate";
        for (int y = 528; y < 552; ++y)
            for (int x = 100; x < 470; ++x) {
                const COLORREF c = PagePixel(x, y);
                const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                ASSERT_FALSE(r - b > 80 || r + g + b > 500) << "a stone of the banner at " << x << "," << y << " paint " << paint;
                textPixels += std::abs(r - g) < 16 && std::abs(g - b) < 16 && r > 90;
            }
    }
    EXPECT_GT(textPixels, 0) << "no prompt on the plate";
}

TEST_F(GameRoomTest, AClickOnTheBoardViewSendsTheMoveAndGivesTheChatTheFocus)
{
    EnterRoom(true);
    StartGame(0);
    Ticks(40);
    ClickCell(7, 12);
    ASSERT_EQ(CountSent(CL_MOVE), 1);
    const MoveRecord m = Field<CMovePacket>(CL_MOVE, [](CMovePacket& p) { return p.m_Move; });
    EXPECT_EQ(m.x, 7);
    EXPECT_EQ(m.y, 12);
    EXPECT_EQ(m.colour, 1);
    EXPECT_EQ(::GetFocus(), m_dlg->m_ChatInput.m_hWnd);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(GameRoomTest, TheBoardTicksOnlyInARoom)
{
    EnterRoom(true);
    g_ClientState = CS_LOBBY;
    const int ticks = g_Game.m_TickCount;
    Ticks(5);
    EXPECT_EQ(g_Game.m_TickCount, ticks);
    g_ClientState = CS_ROOM;
    Ticks(5);
    EXPECT_EQ(g_Game.m_TickCount, ticks + 5);
}

TEST_F(GameRoomTest, TheWorkerTickReachesTheBoardFromItsThread)
{
    EnterRoom(true);
    const int ticks = g_Game.m_TickCount;
    ASSERT_TRUE(m_dlg->m_GameView.m_Timer.Start(m_dlg->m_GameView.m_hWnd, CGameView::kTimerId, CGameView::kTickMs,
                                                CGameView::TickCallback));
    EXPECT_TRUE(sockettest::Pump([&] { return g_Game.m_TickCount >= ticks + 3; }, 3000));
    m_dlg->m_GameView.m_Timer.Stop();
}

TEST_F(GameRoomTest, RoomFlagsClearWhenTheRoomIsShown)
{
    m_dlg->m_GameView.m_ExitReserved = 1;
    m_dlg->m_GameView.m_CoinAnimOn = 1;
    m_dlg->m_GameView.m_CoinAnimStart = 55;
    m_dlg->ResetRoomFlags();
    EXPECT_EQ(m_dlg->m_GameView.m_ExitReserved, 0);
    EXPECT_EQ(m_dlg->m_GameView.m_CoinAnimOn, 0);
    EXPECT_EQ(m_dlg->m_GameView.m_CoinAnimStart, 0u);
}

// The minimise button lies under the opponent's panel, which shows over it: a click there is the
// panel's (it opens the opponent's card), and the room stays.
TEST_F(GameRoomTest, AClickOnTheOpponentsPanelOverTheMinimiseButtonIsThePanels)
{
    EnterRoom(false);
    platform::AdvanceClockRaw(250);
    platform::RunUntilIdle();
    AnswerDialog<CProfileDlg>(IDOK);
    platform::input::Click(754, 192);
    platform::RunUntilIdle();
    EXPECT_EQ(m_Answered, 1) << "the opponent's card did not open";
    EXPECT_TRUE(m_dlg->IsWindowVisible());
}

// Each command button, sized to its pictures, keeps a few pixels' room from every other (the item
// shop's stands close to the options' right edge).
TEST_F(GameRoomTest, TheCommandButtonsStandApart)
{
    const int ids[] = {1050, 1026, 1053, 1029, 1036, 1049, 1008, 1054, 1055, 1037};
    constexpr int kRoom = 4;
    for (int a : ids)
        for (int b : ids) {
            if (a >= b) continue;
            CRect ra, rb;
            m_dlg->GetDlgItem(a)->GetWindowRect(&ra);
            m_dlg->GetDlgItem(b)->GetWindowRect(&rb);
            ASSERT_FALSE(ra.IsRectEmpty()) << a;
            ra.InflateRect(kRoom, kRoom);
            CRect both;
            EXPECT_FALSE(both.IntersectRect(&ra, &rb)) << a << " and " << b << " are closer than " << kRoom;
        }
}

}  // namespace
}  // namespace roomtest
