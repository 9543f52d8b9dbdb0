#include "game/GameHost.h"

namespace game {
namespace {

// Before a host is installed (static construction, tools that use only the rules) the game model
// talks to nobody: no game runs and nothing is shown or sent.
class CIdleHost final : public IGameHost {
public:
    BYTE RoomPlaying() const override { return 0; }
    void SetRoomPlaying(BYTE) override {}
    int32_t RoomNumber() const override { return 0; }
    void ClearRequestPending() override {}
    void SendTimeout(const TimeoutRequest&) override {}
    void SendExitReserve(const ExitReservation&) override {}
    void PlaySound(int) override {}
    void StopAllSounds() override {}
    void PlayMusic(int) override {}
    void SetMoveCount(int) override {}
    void EnableForfeit(bool) override {}
    void SetTurnBarColor(COLORREF) override {}
    void StartResetTimer() override {}
    void KillResetTimer() override {}
    void RefreshButtons() override {}
    void FocusChatInput() override {}
    void LeaveRoom() override {}
    bool ExitReserved() const override { return false; }
    void ShowMessage(const char*) override {}
    void RepaintPanels() override {}
    void ReloadPanels() override {}
    void RepaintClock() override {}
    void FieldReset() override {}
    void FieldTick() override {}
    int FieldState() const override { return FIELD_WAITING; }
    void SetFieldState(int) override {}
    int FieldFade() const override { return 0; }
    void SetFieldFade(int) override {}
    void SetFieldPoints(int, int) override {}
    void SetFieldResult(int, DWORD) override {}
};

IGameHost* g_host = nullptr;

}  // namespace

IGameHost& GameHost()
{
    static CIdleHost idle;  // usable from any static constructor
    return g_host ? *g_host : idle;
}

void SetGameHost(IGameHost* host) { g_host = host; }

}  // namespace game
