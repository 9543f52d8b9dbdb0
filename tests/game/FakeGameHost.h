// A recording stand-in for everything the game model calls outside itself, and a fixture that puts
// the process-wide game state back to a fresh start for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/GameHost.h"
#include "game/Player.h"
#include "platform/base/Clock.h"

namespace gametest {

class FakeGameHost final : public game::IGameHost {
public:
    // What the host was asked to do, in order (sends, sounds, dialog and panel calls).
    std::vector<std::string> log;
    // The records are kept whole beside the log, so a test can read the fields of the n-th send as
    // well as its place among the other calls.
    std::vector<game::MoveRecord> moves;
    std::vector<game::TimeoutRequest> timeouts;
    std::vector<game::ExitReservation> exitReserves;
    std::vector<int> sounds;
    std::vector<std::string> messages;

    BYTE playing = 0;
    int32_t room = 7;
    // Starts at -1, which is no valid count, so a test can tell a call that did not come from a
    // count of 0.
    int moveCount = -1;
    bool forfeitEnabled = false;
    COLORREF turnBarColor = 0;
    bool resetTimerRunning = false;
    // Nothing in this host fires the timer: a test compares the start with GetTickCount and does
    // the reset itself once the time is up.
    DWORD resetTimerStart = 0;
    bool exitReserved = false;
    // The game model's field calls land in these values and not in g_Field, so a test that also
    // clicks on g_Field has to set that object up itself.
    int fieldState = game::FIELD_WAITING;
    int fieldFade = 0;
    int fieldPointChange = 0;
    int fieldExtra = 0;
    int fieldOutcome = 0;
    DWORD fieldResultTick = 0;
    int fieldResets = 0;

    BYTE RoomPlaying() const override { return playing; }
    void SetRoomPlaying(BYTE p) override { playing = p; }
    int32_t RoomNumber() const override { return room; }
    void SendMove(const game::MoveRecord& m) override
    {
        moves.push_back(m);
        log.push_back("send move");
    }
    void SendTimeout(const game::TimeoutRequest& r) override
    {
        timeouts.push_back(r);
        log.push_back("send timeout");
    }
    void SendExitReserve(const game::ExitReservation& r) override
    {
        exitReserves.push_back(r);
        log.push_back("send exit reserve");
    }
    void PlaySound(int index) override
    {
        sounds.push_back(index);
        log.push_back("sound " + std::to_string(index));
    }
    void StopAllSounds() override { log.push_back("stop sounds"); }
    void PlayMusic(int index) override { log.push_back("music " + std::to_string(index)); }
    void SetMoveCount(int count) override { moveCount = count; }
    // Setters like this one keep the last value and stay out of the log, so they do not disturb a
    // test that checks the order of the entries.
    void EnableForfeit(bool enable) override { forfeitEnabled = enable; }
    void SetTurnBarColor(COLORREF c) override { turnBarColor = c; }
    void StartResetTimer() override
    {
        resetTimerRunning = true;
        resetTimerStart = GetTickCount();
        log.push_back("start reset timer");
    }
    void KillResetTimer() override
    {
        resetTimerRunning = false;
        log.push_back("kill reset timer");
    }
    void RefreshButtons() override { log.push_back("refresh buttons"); }
    void FocusChatInput() override { log.push_back("focus chat"); }
    void LeaveRoom() override { log.push_back("leave room"); }
    bool ExitReserved() const override { return exitReserved; }
    void ShowMessage(const char* text) override
    {
        messages.emplace_back(text);
        log.push_back("message");
    }
    // Repaints leave no trace, unlike a reload, so the log does not depend on how often the model
    // asks for one.
    void RepaintPanels() override {}
    void ReloadPanels() override { log.push_back("reload panels"); }
    void RepaintClock() override {}
    void FieldReset() override
    {
        fieldState = game::FIELD_WAITING;
        fieldFade = 0;
        fieldPointChange = fieldExtra = fieldOutcome = 0;
        ++fieldResets;
    }
    // The field's intro fades in by 3 a tick, as the board view's field does.
    void FieldTick() override
    {
        // Nothing caps the value here: from 0 it reads 99 after 33 ticks and 102 after 34, and the
        // game model has to notice that and move on through SetFieldState.
        if (fieldState == game::FIELD_INTRO) fieldFade += 3;
    }
    int FieldState() const override { return fieldState; }
    void SetFieldState(int s) override { fieldState = s; }
    int FieldFade() const override { return fieldFade; }
    void SetFieldFade(int f) override { fieldFade = f; }
    void SetFieldPoints(int change, int extra) override
    {
        fieldPointChange = change;
        fieldExtra = extra;
    }
    void SetFieldResult(int outcome, DWORD tick) override
    {
        fieldOutcome = outcome;
        fieldResultTick = tick;
    }

    bool Logged(const std::string& entry) const
    {
        for (const auto& e : log)
            if (e == entry) return true;
        return false;
    }
};

// Fills a fixed text field as the server does: zero-padded, unterminated when it is full.
template <size_t N>
inline void SetText(char (&field)[N], const char* text)
{
    // Clearing all N bytes first keeps old text out of the tail. strnlen stops at the terminator
    // or at N, so with N = 4 the text "abcdef" leaves "abcd" with no zero after it, while "ab"
    // leaves two zeros.
    std::memset(field, 0, N);
    std::memcpy(field, text, strnlen(text, N));
}

inline game::UserInfo MakeUser(int serial, const char* id, const char* nickname, int wins = 0, int losses = 0,
                               int draws = 0, int points = 1000)
{
    // Fields without a parameter here, such as gameValue, stay zero.
    game::UserInfo u{};
    u.serial = serial;
    SetText(u.userId, id);
    SetText(u.nickname, nickname);
    u.wins = wins;
    u.losses = losses;
    u.draws = draws;
    u.points = points;
    return u;
}

inline void SetId(char (&field)[game::kIdSize], const char* id) { SetText(field, id); }

// Every test starts from a program that has just started: no room, empty seats, fresh game.
class GameFixture : public ::testing::Test {
protected:
    FakeGameHost host;

    void SetUp() override
    {
        // The host goes in first because the resets below call out to it. The last line then
        // replaces the recorder's contents in place, so the log starts empty while the address
        // given to the game stays valid.
        game::SetGameHost(&host);
        for (CPlayer& p : g_Players) {
            p.Reset();
            p.m_Seat = 0;
        }
        // g_Game outlives a test, so what an earlier one left in these fields is cleared by hand
        // ahead of the reset.
        g_Game.m_MySeat = 0;
        g_Game.m_FirstSeatSlot = 0;
        g_Game.m_BlinkPhase = 0;
        g_Game.m_BlinkCounter = 0;
        g_Game.m_Countdown = 0;
        g_Game.m_LastMover = 0;
        g_Game.m_ClickLockA = 0;
        g_Game.m_Board.m_MyColor = 0;
        g_Game.ResetGame();
        host = FakeGameHost{};
    }
    // The host is a member of the fixture and dies with it, so the game has to let go of its
    // address before that.
    void TearDown() override { game::SetGameHost(nullptr); }

    // n ticks of the board view, 50 ms of the virtual clock apart.
    void RunTicks(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the tick, so the n-th tick sees n * 50 ms gone: 20 ticks
            // spend one second of a turn.
            platform::AdvanceClockRaw(50);
            g_Game.Tick();
        }
    }
};

}  // namespace gametest
