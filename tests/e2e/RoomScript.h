// The room's side of a visit: the screen points of the room, the board's cells as a script clicks and
// watches them, and the script that takes a plan of the test server's room scenarios into its room and
// plays the client's moves of it.
#pragma once

#include <png.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "media/Page.h"
#include "media/Sprite.h"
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
// The result in the board's lower left: the gold ring of "승 리" above the name plate (where a won game
// holds it still), the cream note ribbon of a drawn game, and the blue ring of a lost game's word.
inline constexpr const char* kWaitWonPlaque = "wait-pixel 119 487 B57B21 24";
inline constexpr const char* kWaitDrawnPlaque = "wait-pixel 80 494 FFF7DE 20";
inline constexpr const char* kWaitLostPlaque = "wait-pixel 119 487 6E7CA0 20";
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

// The pictures of a series of snapshots (as "snapshots" takes them) of the result over the board: how much
// of each stone's face shows in the best of them, from 0 to 1. A stone's face is its ring between the
// last move's mark and its rim; a pixel of it shows when the screen holds there what the board with
// that stone alone paints (the generated board and stone, as the board view draws them).
struct BoardStone {
    plans::Cell cell;
    bool black;
};
inline std::vector<double> StoneFacesShown(const std::string& series, int pictures, const std::vector<BoardStone>& stones)
{
    constexpr int kW = 800, kH = 600;
    xSprite back, stone;
    std::vector<double> best(stones.size(), 0.0);
    if (!back.Load(".\\data\\GameBack.spr", 555) || !stone.Load(".\\data\\Stone.spr", 555)) {
        ADD_FAILURE() << "the board's pictures do not load";
        return best;
    }
    for (int i = 1; i <= pictures; ++i) {
        const std::string path = std::string(LUMO_RUN_DIR) + "/../snapshots/" + series + "_" + std::to_string(i) + ".png";
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 3);
        const bool read = png_image_begin_read_from_file(&img, path.c_str()) && img.width == kW && img.height == kH &&
                          (img.format = PNG_FORMAT_RGB, png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
        png_image_free(&img);
        if (!read) {
            ADD_FAILURE() << "no picture " << path;
            continue;
        }
        for (size_t k = 0; k < stones.size(); ++k) {
            const int left = 27 * (stones[k].cell.x - 1) + 19, top = 27 * (stones[k].cell.y - 1) + 19;
            xPage alone;
            alone.Create(550, 552, 16);
            alone.DrawSpriteCut(0, 0, &back, 0, 0, 31, 0);
            alone.DrawSpriteCut(left, top, &stone, stones[k].black ? 0 : 1, 0, 31, 0);
            int face = 0, shown = 0;
            for (int y = top; y < top + 27; ++y)
                for (int x = left; x < left + 27; ++x) {
                    const double r = std::hypot(x + 0.5 - (left + 13.5), y + 0.5 - (top + 13.5));
                    if (r < 5.5 || r > 11.0) continue;
                    ++face;
                    const WORD p = alone.Pixels()[y * alone.m_PitchPixels + x];
                    const int want[3] = {((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31, (p & 31) * 255 / 31};
                    const uint8_t* got = &px[(static_cast<size_t>(y) * kW + x) * 3];
                    bool same = true;
                    for (int c = 0; c < 3; ++c) same = same && std::abs(got[c] - want[c]) <= 12;
                    shown += same;
                }
            best[k] = std::max(best[k], face ? static_cast<double>(shown) / face : 0.0);
        }
    }
    return best;
}
// The stones of a plan's game that the client, moving first, ended with its last planned move: the
// opponent has answered every move but that one.
inline std::vector<BoardStone> StonesOf(const GamePlan& plan)
{
    std::vector<BoardStone> out;
    for (const plans::Cell& c : plan.client) out.push_back({c, true});
    for (size_t i = 0; i + 1 < plan.client.size() && i < plan.bot.size(); ++i) out.push_back({plan.bot[i], false});
    return out;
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
