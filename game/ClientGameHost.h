// The program's own game host: the game model wired to the client core's state and requests, the
// sound table, the game room dialog with its panels and clock, and the board view's field.
#pragma once

#include "game/GameHost.h"

namespace game {

class CClientGameHost final : public IGameHost {
public:
    // g_CurRoom's playing byte and room number.
    BYTE RoomPlaying() const override;
    void SetRoomPlaying(BYTE playing) override;
    int32_t RoomNumber() const override;

    // Built into their packet classes and sent on g_GameSock (nothing when there is no connection).
    void SendMove(const MoveRecord& move) override;
    void SendTimeout(const TimeoutRequest& request) override;
    void SendExitReserve(const ExitReservation& request) override;

    // g_Sound: loop 0, volume 100.
    void PlaySound(int index) override;
    void StopAllSounds() override;
    void PlayMusic(int index) override;

    // The application's message box.
    void ShowMessage(const char* text) override;

    // The game room dialog (g_pGameDlg), its panels and clock view; each does nothing while there is
    // no game room.
    void SetMoveCount(int count) override;
    void EnableForfeit(bool enable) override;
    void SetTurnBarColor(COLORREF color) override;
    void StartResetTimer() override;
    void KillResetTimer() override;
    void RefreshButtons() override;
    void FocusChatInput() override;
    void LeaveRoom() override;
    bool ExitReserved() const override;
    void RepaintPanels() override;
    void ReloadPanels() override;
    void RepaintClock() override;

    // The board view's field (g_Field).
    void FieldReset() override;
    void FieldTick() override;
    int FieldState() const override;
    void SetFieldState(int state) override;
    int FieldFade() const override;
    void SetFieldFade(int fade) override;
    void SetFieldPoints(int pointChange, int extra) override;
    void SetFieldResult(int outcome, DWORD resultTick) override;
};

}  // namespace game
