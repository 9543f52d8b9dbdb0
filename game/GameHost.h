// What the game model needs of the rest of the client: the core's process-wide state and requests,
// the sound effects, the game room dialog, its panels and clock view, and the field of the board
// view. The program's own host (ClientGameHost.h) serves unless another is installed; tests install
// a recording one.
#pragma once

#include <cstdint>

#include "game/GameRecords.h"
#include "platform/base/Types.h"

namespace game {

// CL_TIMEOUT (1013), 16 bytes: the own user id (all zero when it has 16 characters or more).
struct TimeoutRequest {
    char userId[kIdSize];
};
static_assert(sizeof(TimeoutRequest) == 16);

// CL_EXIT_RESERVE (1000) carries an ExitReservation: g_CurRoom's room number, the own serial, the own
// user id (all zero when it has 16 characters or more) and the flag (1 reserve, 0 cancel).

// The field's display states and the outcomes it shows.
enum FieldState : int { FIELD_WAITING = 0, FIELD_INTRO = 1, FIELD_PLAYING = 2, FIELD_RESULT = 3 };
enum Outcome : int { OUTCOME_WIN = 1, OUTCOME_LOSS = 2, OUTCOME_DRAW = 3 };

class IGameHost {
public:
    virtual ~IGameHost() = default;

    // The core's process-wide state.
    virtual BYTE RoomPlaying() const = 0;          // g_CurRoom's playing byte
    virtual void SetRoomPlaying(BYTE playing) = 0;
    virtual int32_t RoomNumber() const = 0;        // g_CurRoom's room number

    // Requests, built into their packet classes and sent with CSockMan::Send on g_GameSock.
    virtual void SendMove(const MoveRecord& move) = 0;
    virtual void SendTimeout(const TimeoutRequest& request) = 0;
    virtual void SendExitReserve(const ExitReservation& request) = 0;

    // g_Sound.
    virtual void PlaySound(int index) = 0;         // CSound::Play (index, 0, 100)
    virtual void StopAllSounds() = 0;              // CSound::StopAll
    virtual void PlayMusic(int index) = 0;         // CSound::PlayMusic

    // The game room dialog (g_pGameDlg).
    virtual void SetMoveCount(int count) = 0;      // CGameDlg::m_MoveCount, which gates the forfeit
    virtual void EnableForfeit(bool enable) = 0;   // the forfeit button
    virtual void SetTurnBarColor(COLORREF color) = 0;  // CMacProgressCtrl::SetColor on the turn bar
    virtual void StartResetTimer() = 0;            // the 5000 ms post-game timer
    virtual void KillResetTimer() = 0;
    virtual void RefreshButtons() = 0;             // CGameDlg::RefreshButtons
    virtual void FocusChatInput() = 0;             // gives the chat input the focus unless it has it
    virtual void LeaveRoom() = 0;                  // CGameDlg::LeaveRoom
    virtual bool ExitReserved() const = 0;         // CGameView::m_ExitReserved
    virtual void ShowMessage(const char* text) = 0;  // the application's message box (modal, OK)

    // The two player panels and the clock view.
    virtual void RepaintPanels() = 0;
    virtual void ReloadPanels() = 0;               // CCharView::SetInfo from g_Players[0] and [1], repainted
    virtual void RepaintClock() = 0;

    // The field of the board view (g_Field).
    virtual void FieldReset() = 0;                 // CField::Reset
    virtual void FieldTick() = 0;                  // CField::Tick
    virtual int FieldState() const = 0;
    virtual void SetFieldState(int state) = 0;
    virtual int FieldFade() const = 0;
    virtual void SetFieldFade(int fade) = 0;
    virtual void SetFieldPoints(int pointChange, int extra) = 0;  // shown with the result
    virtual void SetFieldResult(int outcome, DWORD resultTick) = 0;
};

// The installed host, or the program's own when none is.
IGameHost& GameHost();
void SetGameHost(IGameHost* host);

}  // namespace game
