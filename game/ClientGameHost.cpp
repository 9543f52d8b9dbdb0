/*
 * Forwards what the game model and the board field ask for to the room record, the socket, the
 * sound table, the dialog and the views. It keeps no state of its own, so a value set here is read
 * back from g_CurRoom or g_Field by whoever asks next. The dialog and view pointers are tested on
 * each call because they are null while no game room is open.
 */
#include "game/ClientGameHost.h"

#include "core/Globals.h"
#include "core/ServerBoxes.h"
#include "core/SockMan.h"
#include "game/Field.h"
#include "game/GameDlg.h"
#include "game/GameView.h"
#include "game/TimeView.h"
#include "media/Sound.h"
#include "net/RoomPackets.h"
#include "platform/windows/Wnd.h"

namespace game {

BYTE CClientGameHost::RoomPlaying() const { return static_cast<BYTE>(g_CurRoom.playing); }

// The value goes in signed and RoomPlaying casts it back, so a byte survives the round trip: 200
// is stored as -56 and read as 200.
void CClientGameHost::SetRoomPlaying(BYTE playing) { g_CurRoom.playing = static_cast<int8_t>(playing); }

int32_t CClientGameHost::RoomNumber() const { return g_CurRoom.roomNo; }


// Only sends: the stone reaches the board when the server's echo arrives in CGame::OnMove.
void CClientGameHost::SendMove(const MoveRecord& move)
{
    CMovePacket packet;
    packet.Build(move);
    SendOnGameSock(packet);
}

// CGame::Tick calls this on every tick while the own clock stands at zero, so repeated reports of
// one time-out are normal.
void CClientGameHost::SendTimeout(const TimeoutRequest& request)
{
    CTimeoutPacket packet;
    packet.Build(FieldText(request.userId));
    SendOnGameSock(packet);
}

void CClientGameHost::SendExitReserve(const ExitReservation& request)
{
    CExitReservePacket packet;
    packet.Build(request.roomNo, request.serial, FieldText(request.userId), request.flag);
    SendOnGameSock(packet);
}

void CClientGameHost::PlaySound(int index) { g_Sound.Play(index, 0, 100); }

void CClientGameHost::StopAllSounds() { g_Sound.StopAll(); }

void CClientGameHost::PlayMusic(int index) { g_Sound.PlayMusic(index); }

// Only a game's start shows boxes, on a start it cannot take: one of the server's boxes.
void CClientGameHost::ShowMessage(const char* text)
{
    // The lambda holds the pointer, not a copy of the characters, so the text must live until the
    // box has run.
    OpenServerBox(ServerBox::GameStart, [text] { AfxMessageBox(text, MB_OK); });
}

void CClientGameHost::SetMoveCount(int count)
{
    if (g_pGameDlg) g_pGameDlg->m_MoveCount = count;
}

void CClientGameHost::EnableForfeit(bool enable)
{
    // The dialog object can exist without its button's window, so the handle is tested as well as
    // the pointer.
    if (g_pGameDlg && g_pGameDlg->m_ForfeitBtn.GetSafeHwnd()) g_pGameDlg->m_ForfeitBtn.EnableButton(enable ? 1 : 0);
}

void CClientGameHost::SetTurnBarColor(COLORREF color)
{
    if (g_pGameDlg && g_pGameDlg->m_TurnBar.GetSafeHwnd()) g_pGameDlg->m_TurnBar.SetColor(color);
}

void CClientGameHost::StartResetTimer()
{
    if (g_pGameDlg) g_pGameDlg->StartResetTimer();
}

// CGame::OnGameStart calls this before it resets, so a timer left from the last result cannot run
// into the new game.
void CClientGameHost::KillResetTimer()
{
    if (g_pGameDlg) g_pGameDlg->StopResetTimer();
}

void CClientGameHost::RefreshButtons()
{
    if (g_pGameDlg) g_pGameDlg->RefreshButtons();
}

void CClientGameHost::FocusChatInput()
{
    if (g_pGameDlg) g_pGameDlg->FocusChatInput();
}

void CClientGameHost::LeaveRoom()
{
    if (g_pGameDlg) g_pGameDlg->LeaveRoom();
}

bool CClientGameHost::ExitReserved() const { return g_pGameView && g_pGameView->m_ExitReserved != 0; }

void CClientGameHost::RepaintPanels()
{
    if (g_pGameDlg) g_pGameDlg->RepaintPanels();
}

void CClientGameHost::ReloadPanels()
{
    if (g_pGameDlg) g_pGameDlg->ReloadPanels();
}

void CClientGameHost::RepaintClock()
{
    if (g_pTimeView && g_pTimeView->GetSafeHwnd()) {
        // Nothing is erased first, and UpdateWindow paints before returning, so callers must set
        // the remaining time before they ask for the repaint.
        g_pTimeView->Invalidate(FALSE);
        g_pTimeView->UpdateWindow();
    }
}

void CClientGameHost::FieldReset() { g_Field.Reset(); }

void CClientGameHost::FieldTick() { g_Field.Tick(); }

int CClientGameHost::FieldState() const { return g_Field.m_State; }

void CClientGameHost::SetFieldState(int state) { g_Field.m_State = state; }

int CClientGameHost::FieldFade() const { return g_Field.m_Fade; }

void CClientGameHost::SetFieldFade(int fade) { g_Field.m_Fade = fade; }

// CGame::OnGameResult calls this only for the local player's entry; without one the points stay at
// the 0 of the last Reset.
void CClientGameHost::SetFieldPoints(int pointChange, int extra)
{
    g_Field.m_PointChange = pointChange;
    g_Field.m_Extra = extra;
}

void CClientGameHost::SetFieldResult(int outcome, DWORD resultTick)
{
    g_Field.m_Outcome = outcome;
    g_Field.m_ResultTick = resultTick;
}

}  // namespace game
