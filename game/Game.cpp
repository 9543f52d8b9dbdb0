#include "game/Game.h"

#include <cstdio>

#include "core/Globals.h"
#include "game/Field.h"
#include "game/GameHost.h"
#include "game/Player.h"
#include "game/Rules.h"
#include "media/Page.h"
#include "media/Sprite.h"
#include "platform/base/Clock.h"

int g_FiveShown = 0;

using game::GameHost;

void CGame::ResetGame()
{
    game::IGameHost& host = GameHost();
    host.SetRoomPlaying(0);
    m_Running = 0;
    m_ResultShown = 0;
    m_TickCount = 0;
    host.FieldReset();
    g_Players[0].ResetRound();
    g_Players[1].ResetRound();
    m_MyTurn = 0;
    m_OpponentTurn = 0;
    m_ClickLockB = 0;
    m_Decided = 0;
    m_TurnHolder = -1;
    m_TimeoutReported = 0;
    // The game starts over here as this client knows it: a room come into (created or joined) whose
    // record says its game runs has moved, for the client, now, whenever an earlier game last moved.
    m_MovedAt = GetTickCount();
    g_FiveShown = 0;
    host.SetMoveCount(0);
    m_Remaining = kTurnMs;
    m_TurnStart = timeGetTime();
    m_RemainingSec = kTurnSeconds;
    m_Board.Clear();
    m_Board.ClearStones();
    m_Board.m_MoveCount = 0;
    // The clock ticks only on the own turn: without this it would go on showing where the last game
    // stopped it.
    host.RepaintClock();
}

void CGame::OnGameStart(const game::GameStartInfo* info)
{
    if (info == nullptr) return;
    game::IGameHost& host = GameHost();
    host.KillResetTimer();
    ResetGame();

    host.SetRoomPlaying(1);
    m_Running = 1;
    m_MyTurn = 0;
    g_FiveShown = 0;
    host.EnableForfeit(true);

    bool valid = true;
    for (int seat = 0; seat < 2; ++seat) {
        if (game::IdIsEmpty(info->userId[seat])) continue;
        const int slot = SeatToSlot(seat);
        if (slot < 0 || slot >= kPlayerSlots || !game::IdEquals(g_Players[slot].m_Info.userId, info->userId[seat])) {
            valid = false;
            break;
        }
        CPlayer& player = g_Players[slot];
        player.m_InGame = info->seats[seat].inGame;
        player.m_LeaveLocked = info->seats[seat].leaveLocked;
        player.m_Info.gameValue = info->value[seat];
    }

    int first = 0;
    if (info->firstSeat == 0 || info->firstSeat == 1) {
        first = SlotOfId(info->userId[info->firstSeat]);
        if (first < 0) valid = false;
    } else {
        valid = false;
    }
    // The first mover always plays black.
    if (first == 0) {
        m_Board.m_MyColor = CBoard::kBlack;
        m_MyTurn = 1;
    } else {
        m_Board.m_MyColor = CBoard::kWhite;
        m_MyTurn = 0;
    }
    host.RepaintPanels();

    if (!valid) {
        // The game this start began must not go on behind the boxes: no turn, no clock, no time-out
        // for a room that is being left.
        ResetGame();
        host.LeaveRoom();
        host.ShowMessage("잘못된 게임 시작정보로 인하여 퇴장합니다");
        char listing[160];
        int used = 0;
        for (int seat = 0; seat < 2; ++seat) {
            const int slot = SeatToSlot(seat);
            const char* held = slot >= 0 && slot < kPlayerSlots ? g_Players[slot].m_Info.userId : "";
            used += std::snprintf(listing + used, sizeof listing - static_cast<size_t>(used), "%d: %.16s, %.16s\n", seat,
                                  held, info->userId[seat]);
        }
        host.ShowMessage(listing);
        return;
    }

    ++m_GameNumber;
    m_TurnHolder = first;
    m_MovedAt = GetTickCount();
    host.SetFieldFade(0);
    host.SetFieldState(game::FIELD_INTRO);
    host.PlaySound(kSoundGameStart);
}

void CGame::OnTurn(const game::TurnInfo* info)
{
    if (info == nullptr) return;
    // A five on the board decided the game: what is left to come is its result.
    if (m_Decided) return;
    const int slot = SlotOfId(info->userId);
    if (slot < 0) return;
    m_MyTurn = 0;
    m_OpponentTurn = 0;
    m_ClickLockB = 0;
    if (slot == 0)
        m_MyTurn = 1;
    else
        m_OpponentTurn = 1;
    // The seconds too: the opponent's turn left them where its clock ran out (below zero after the
    // opponent's time-out), and the clock's own step, falling before the next tick, would sound the
    // last seconds and redden the bar at the start of the own turn.
    m_Remaining = kTurnMs;
    m_TurnStart = timeGetTime();
    m_RemainingSec = kTurnSeconds;
    // The game moves on when the turn passes, or when the server answers the own time-out; a turn
    // given again to the player who has it moves nothing.
    if (slot != m_TurnHolder || m_TimeoutReported) m_MovedAt = GetTickCount();
    m_TurnHolder = slot;
    m_TimeoutReported = 0;
    g_Players[slot].m_TurnFloat = info->mine;
    g_Players[1 - slot].m_TurnFloat = info->other;
    // The new turn is shown at once: the panels' tab of the player to move, and the clock, whose own
    // seconds do not tick on the opponent's turn, so the second where an own turn stopped (a time-out's
    // 0) would stay; its paint puts the bar back. An own turn starts with the bar blue, whatever the
    // last one left.
    game::IGameHost& host = GameHost();
    if (slot == 0) host.SetTurnBarColor(kTurnBarColor);
    host.RepaintPanels();
    host.RepaintClock();
}

void CGame::OnMove(const game::MoveRecord* move)
{
    if (move == nullptr) return;
    game::IGameHost& host = GameHost();
    // A late echo after the result or after the five that decided the game, a cell off the board or
    // taken, or no colour: the grid has no place for it, and an echo outside a game would hand out a
    // turn nobody plays.
    if (host.RoomPlaying() == 0 || !m_Running || m_Decided) return;
    if (!CBoard::IsOnBoard(move->x, move->y) || !CBoard::IsColor(move->colour)) return;
    if (m_Board.Cell(move->x, move->y) != CBoard::kEmpty) return;
    const int slot = SlotOfId(move->userId);
    if (slot < 0) return;

    m_Board.AddStone(move->x, move->y, move->colour);
    // The game is over with this move when it makes five, whether or not the echo says so, and when
    // the echo says so: nobody has the turn, no clock runs and no click is taken until the result.
    const int five = CheckFive(move->x, move->y, move->colour);
    if (five || move->win != 0) {
        m_Decided = 1;
        m_OpponentTurn = 0;
    }
    m_MovedAt = GetTickCount();
    m_TurnHolder = m_Decided ? -1 : 1 - slot;
    m_TimeoutReported = 0;
    if (slot == 0) {
        m_MyTurn = 0;
        m_Remaining = 0;
        m_TurnStart = 0;
        m_RemainingSec = 0;
        host.SetTurnBarColor(kTurnBarColor);
        host.EnableForfeit(false);
        host.RepaintPanels();
        host.RepaintClock();
        // No sound: the click played one already.
    } else {
        m_MyTurn = m_Decided ? 0 : 1;
        m_Remaining = kTurnMs;
        m_TurnStart = timeGetTime();
        m_RemainingSec = kTurnSeconds;
        host.SetTurnBarColor(kTurnBarColor);
        host.EnableForfeit(!m_Decided);
        m_LastMover = 1;
        host.RepaintPanels();
        host.PlaySound(kSoundStone);
    }
}

void CGame::OnGameResult(const game::GameResultEntry* list, int count)
{
    game::IGameHost& host = GameHost();
    host.SetRoomPlaying(0);
    m_MovedAt = GetTickCount();
    m_Running = 0;
    m_MyTurn = 0;
    m_OpponentTurn = 0;
    m_ClickLockB = 0;
    m_ResultShown = 1;
    host.StopAllSounds();

    int outcome = game::OUTCOME_DRAW;
    const int n = list == nullptr ? 0 : (count < game::kResultEntriesRead ? count : game::kResultEntriesRead);
    for (int i = 0; i < n; ++i) {
        const game::GameResultEntry& e = list[i];
        if (game::IdIsEmpty(e.userId)) continue;
        const int slot = SlotOfId(e.userId);
        if (slot < 0) continue;
        game::UserInfo& info = g_Players[slot].m_Info;
        info.wins = e.wins;
        info.losses = e.losses;
        info.points = e.points;
        info.gameValue = e.gameValue;
        g_Players[slot].m_LeaveLocked = 0;
        if (slot == 0) {
            if (e.change > 0) {
                outcome = game::OUTCOME_WIN;
                host.PlaySound(kSoundWin);
            } else if (e.change < 0) {
                outcome = game::OUTCOME_LOSS;
                host.PlaySound(kSoundLoss);
            }
            host.SetFieldPoints(e.change, e.extra);
        }
    }

    host.SetFieldState(game::FIELD_RESULT);
    host.SetFieldResult(outcome, GetTickCount());
    host.SetFieldFade(kResultFade);

    host.StartResetTimer();
    m_ResultShown = 1;
    host.RefreshButtons();
    // A turn that ended without an own stone (a time-out, a forfeit) left the clock where it stopped.
    host.RepaintClock();
    host.FocusChatInput();
    host.ReloadPanels();
    if (host.ExitReserved()) host.LeaveRoom();
}

void CGame::Tick()
{
    game::IGameHost& host = GameHost();
    ++m_TickCount;
    if (m_Countdown > 0) --m_Countdown;
    if (++m_BlinkCounter >= kBlinkTicks) {
        m_BlinkPhase ^= 1;
        m_BlinkCounter = 0;
    }

    host.FieldTick();
    if (host.FieldState() == game::FIELD_INTRO && host.FieldFade() >= kIntroFadeDone) {
        host.SetFieldState(game::FIELD_PLAYING);
        host.SetFieldFade(0);
    }

    // Unsigned difference, then taken as signed: the clock's 32-bit wrap does not matter.
    const int secondsBefore = m_RemainingSec;
    m_Remaining = static_cast<int32_t>(static_cast<DWORD>(kTurnMs) - (timeGetTime() - m_TurnStart));
    m_RemainingSec = m_Remaining / 1000;
    const bool timedOut = host.RoomPlaying() == 1 && m_MyTurn && m_Remaining <= 0;
    if (timedOut) {
        m_Remaining = 0;
        m_RemainingSec = 0;
    }
    // The clock shows the own turn's seconds as they pass, not a second its last tick left.
    if (m_MyTurn && m_RemainingSec != secondsBefore) host.RepaintClock();

    if (timedOut) {
        // Reported on every tick until the server answers with the next turn, a move or the result: a
        // server that defers or drops a report hears the next one. The client neither moves nor passes
        // by itself. A server that moves the game on no more is lost a minute after it last did, as the
        // main window watches in every state of a game.
        game::TimeoutRequest request;
        game::CopyRequestId(request.userId, g_Players[0].m_Info.userId);
        host.SendTimeout(request);
        m_TimeoutReported = 1;
    }
}

void CGame::SendExitReservation(int flag)
{
    game::IGameHost& host = GameHost();
    game::ExitReservation request;
    request.roomNo = host.RoomNumber();
    request.serial = g_Players[0].m_Info.serial;
    game::CopyRequestId(request.userId, g_Players[0].m_Info.userId);
    request.flag = flag;
    host.SendExitReserve(request);
}

void CGame::RestartMusic()
{
    game::IGameHost& host = GameHost();
    host.StopAllSounds();
    host.PlayMusic(kMusicGame);
}

int CGame::SeatToSlot(int seat) const
{
    if (seat == m_MySeat) return 0;
    return seat < m_MySeat ? seat + 1 : seat;
}

int CGame::SlotToSeat(int slot) const
{
    if (slot == 0) return m_MySeat;
    return slot > m_MySeat ? slot : slot - 1;
}

int CGame::SlotOfId(const char* id) const
{
    if (game::IdIsEmpty(id)) return -1;
    for (int slot = 0; slot < 2; ++slot) {
        const char* held = g_Players[slot].m_Info.userId;
        if (!game::IdIsEmpty(held) && game::IdEquals(held, id)) return slot;
    }
    return -1;
}

int CGame::CheckFive(int x, int y, int color)
{
    rules::Five five;
    if (!rules::FindExactFive(m_Board.m_Stones, x, y, color, &five)) return 0;
    for (int k = 0; k < 5; ++k) m_Board.m_Highlight[CBoard::Index(five.x + k * five.dx, five.y + k * five.dy)] = 1;
    g_FiveShown = 1;
    return 1;
}

int CGame::IsDoubleThree(int x, int y, int color) const { return rules::IsDoubleThree(m_Board.m_Stones, x, y, color); }

void CGame::OnLButtonDown(int px, int py) { g_Field.OnClick(px, py); }

void CGame::OnMouseMove(int px, int py) { g_Field.OnMouseMove(px, py); }

void CGame::OnLButtonUp(int px, int py) { g_Field.OnLButtonUp(px, py); }

void CGame::DrawStone(int x, int y, int value)
{
    if (!m_Page || (value != CBoard::kBlack && value != CBoard::kWhite)) return;
    const int cell = CBoard::Index(x, y);
    if (g_FiveShown && m_Board.m_Highlight[cell] && m_BlinkPhase == 0) return;
    m_Page->DrawSpriteCut(CField::kCellSize * (x - 1) + CField::kCellOrigin, CField::kCellSize * (y - 1) + CField::kCellOrigin,
                          &g_SprStone, value == CBoard::kBlack ? 0 : 1, 0, 31, 0);
    const CStone* last = m_Board.LastStone();
    if (!g_FiveShown && last && last->m_X == x && last->m_Y == y)
        m_Page->DrawSpriteCut(CField::kCellSize * x - 1, CField::kCellSize * y - 1, &g_SprStone, 2, 0, 31, 0);
}
