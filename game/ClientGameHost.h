// The program's own game host: the game model wired to the client core's state and requests and to
// the sound table. What belongs to windows still to come does nothing yet, as noted per operation.
#pragma once

#include "game/GameHost.h"

namespace game {

class CClientGameHost final : public IGameHost {
public:
    // g_CurRoom's playing byte and room number; g_RequestPending.
    BYTE RoomPlaying() const override;
    void SetRoomPlaying(BYTE playing) override;
    int32_t RoomNumber() const override;
    void ClearRequestPending() override;

    // Built into their packet classes and sent on g_GameSock (nothing when there is no connection).
    void SendTimeout(const TimeoutRequest& request) override;
    void SendExitReserve(const ExitReservation& request) override;

    // g_Sound: loop 0, volume 100.
    void PlaySound(int index) override;
    void StopAllSounds() override;
    void PlayMusic(int index) override;

    // The application's message box.
    void ShowMessage(const char* text) override;

    // The game room dialog (g_pGameDlg), the player panels and the clock view come with the game
    // room's windows; until then these do nothing, nobody's exit is reserved, and the room is never
    // left from here.
    void SetMoveCount(int) override {}
    void EnableForfeit(bool) override {}
    void SetTurnBarColor(COLORREF) override {}
    void StartResetTimer() override {}
    void KillResetTimer() override {}
    void RefreshButtons() override {}
    void FocusChatInput() override {}
    void LeaveRoom() override {}
    bool ExitReserved() const override { return false; }
    void RepaintPanels() override {}
    void ReloadPanels() override {}
    void RepaintClock() override {}

    // The board view's field (g_Field) comes with the board view; until then it stays waiting with
    // no fade, and what it is told to show is dropped.
    void FieldReset() override {}
    void FieldTick() override {}
    int FieldState() const override { return FIELD_WAITING; }
    void SetFieldState(int) override {}
    int FieldFade() const override { return 0; }
    void SetFieldFade(int) override {}
    void SetFieldPoints(int, int) override {}
    void SetFieldResult(int, DWORD) override {}
};

}  // namespace game
