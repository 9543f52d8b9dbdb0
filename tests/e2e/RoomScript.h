// The room's side of a visit: the screen points of the room, the board's cells as a script clicks and
// watches them, and the script that takes a plan of the test server's room scenarios into its room and
// plays the client's moves of it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/VisitFixture.h"
#include "tools/testserver/RoomPlans.h"

namespace e2e {

using plans::Ending;
using plans::Entry;
using plans::GamePlan;

inline const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");

// The screen points of the room (the main window's client corner is the screen's).
inline constexpr const char* kClickReadyStart = "click 589 281";
inline constexpr const char* kClickForfeit = "click 652 281";
inline constexpr const char* kClickExit = "click 710 346";
// The START look once it can be pressed (the grey of a disabled one is far from it), and the READY one.
inline constexpr const char* kWaitStartEnabled = "wait-pixel 571 290 AF281C 40";
inline constexpr const char* kWaitReadyEnabled = "wait-pixel 600 302 714721 24";
// The result's plaques: the red ground of "승리" and the green of "무승부" in the window (right of the
// fives the games here end with), and the dark heading plate of "패배" (no black stone is so blue).
inline constexpr const char* kWaitWonPlaque = "wait-pixel 352 266 A01C18 40";
inline constexpr const char* kWaitDrawnPlaque = "wait-pixel 170 179 29704A 40";
inline constexpr const char* kWaitLostPlaque = "wait-pixel 168 186 313952 24";
// The board's "대국 중" mark, once a game's intro is over.
inline constexpr const char* kWaitPlaying = "wait-pixel 530 540 841810 32";
// The turn bar: red at its left end once the own turn has less than 8 seconds, blue to its right end
// when a turn starts.
inline constexpr const char* kWaitLateBar = "wait-pixel 622 19 C80000 40";
inline constexpr const char* kWaitFullBar = "wait-pixel 740 19 0000DC 24";
// The intro keeps clicks off the board for its first 1.5 seconds; the screen is checked in its middle
// and once it is over.
inline constexpr const char* kSleepIntro = "sleep 2200";
inline constexpr const char* kSleepIntroHalf = "sleep 700";
inline constexpr const char* kSleepIntroRest = "sleep 1300";

inline int Mid(int cell) { return 19 + 27 * (cell - 1) + 13; }

inline std::string Click(plans::Cell c) { return "click " + std::to_string(Mid(c.x)) + " " + std::to_string(Mid(c.y)); }

// A stone in the cell, below and right of its middle (clear of the last move's mark).
inline std::string WaitStone(plans::Cell c, bool black)
{
    return "wait-pixel " + std::to_string(Mid(c.x) + 4) + " " + std::to_string(Mid(c.y) + 4) +
           (black ? " 2F2F33 40" : " EDEDE8 32");
}

inline std::string Snapshot(const std::string& name)
{
    const std::string dir = std::string(LUMO_RUN_DIR) + "/../snapshots";
    std::filesystem::create_directories(dir);
    return "snapshot " + dir + "/" + name + ".png";
}

inline const GamePlan& Plan(const std::string& name)
{
    for (const GamePlan& p : plans::GamePlans())
        if (name == p.name) return p;
    ADD_FAILURE() << "no plan " << name;
    return plans::GamePlans().front();
}

// Readied or started, through the intro, and the plan's moves, each after the opponent's stone that
// comes before it.
inline void PlayGame(std::vector<std::string>& s, const GamePlan& plan, const std::string& snapshot = {})
{
    s.push_back(kClickReadyStart);
    s.push_back(kSleepIntroHalf);
    s.push_back(kSleepIntroRest);
    const bool botBlack = !plan.clientFirst;
    for (size_t i = 0; i < plan.client.size(); ++i) {
        const size_t before = plan.clientFirst ? i : i + 1;  // the opponent's stones before this move
        if (before > 0) s.push_back(WaitStone(plan.bot[before - 1], botBlack));
        if (i == 2 && !snapshot.empty()) s.push_back(Snapshot(snapshot));
        s.push_back(Click(plan.client[i]));
    }
}

// Into the room and the game.
inline std::vector<std::string> PlayScript(const GamePlan& plan, const std::string& snapshot = {})
{
    std::vector<std::string> s = {kWaitLobby, Utf8(u8"wait-caption [7번방]")};
    s.push_back(plan.entry == Entry::Master ? kWaitStartEnabled : kWaitReadyEnabled);
    PlayGame(s, plan, snapshot);
    return s;
}

}  // namespace e2e
