// One 50 ms tick of the game room in the middle of a game: the game advanced and the board view drawn
// again (board, stones, field, gauge) and copied to its window; beside a plain copy of the board view's
// 550 x 552 page of 16-bit pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "game/Field.h"
#include "game/Game.h"
#include "game/GameDlg.h"
#include "game/Player.h"
#include "media/Sprite.h"
#include "platform/Platform.h"

namespace {

// A bare parent for the dialog. Constructing the CPaintDC marks the window as painted, without
// which paint requests would keep coming; claiming the erase done leaves out a background fill.
class Main : public CWnd {
public:
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// Puts the global room, players and game into mid-game once. main is declared before dlg so that
// the dialog is destroyed before its parent.
struct Room {
    Main main;
    std::unique_ptr<CGameDlg> dlg;
    Room()
    {
        platform::InitForTests();
        const std::string data = std::string(LUMO_RUN_DIR) + "/data/";
        const struct {
            const char* file;
            xSprite* sprite;
        } sprites[] = {{"GameBack.spr", &g_SprGameBack}, {"Stone.spr", &g_SprStone},   {"Title.spr", &g_SprTitle},
                       {"TGage.spr", &g_SprTGage},       {"DieTitle.spr", &g_SprDieTitle}, {"CharBack.spr", &g_SprCharBack},
                       {"Level.spr", &g_SprLevel},       {"Etc.spr", &g_SprEtc},       {"Time1.spr", &g_SprTime1}};
        for (const auto& s : sprites) s.sprite->Load((data + s.file).c_str(), 555);
        main.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
        dlg = std::make_unique<CGameDlg>();
        dlg->Create(CGameDlg::IDD, &main);
        dlg->MoveWindow(0, 0, 800, 600, FALSE);
        dlg->ShowWindow(SW_SHOW);
        // With the view's own timer stopped, ticks come from Tick(), one per call, and none slips
        // in between when the clock is moved.
        dlg->m_GameView.m_Timer.Stop();

        // Two players in a game of twenty stones, the own turn.
        game::UserInfo me{}, rival{};
        me.serial = 1;
        std::strcpy(me.userId, "me");
        rival.serial = 2;
        std::strcpy(rival.userId, "rival");
        // The ids given here are the ones the start record and the moves carry, so the three
        // places must be changed together.
        g_Players[0].SetInfo(me);
        g_Players[1].SetInfo(rival);
        g_CurRoom.roomNo = 7;
        g_CurRoom.players = 2;
        std::strcpy(g_CurRoom.ownerId, "me");
        g_ClientState = CS_ROOM;
        GameStartInfo start{};
        std::strcpy(start.userId[0], "me");
        std::strcpy(start.userId[1], "rival");
        g_CurRoom.playing = 1;
        g_Game.OnGameStart(&start);
        // x stays in 3..17 and y in 3..16. They repeat after 15 and 14 moves, so a cell would
        // recur only after 210: move 0 is at (3,3), move 1 at (10,8), move 15 at (3,8). Even moves
        // are "me" with colour 1, and twenty moves bring the turn back to "me".
        for (int i = 0; i < 20; ++i) {
            MoveRecord m{};
            std::strcpy(m.userId, i % 2 ? "rival" : "me");
            m.x = 3 + (i * 7) % 15;
            m.y = 3 + (i * 5) % 14;
            m.colour = i % 2 ? 2 : 1;
            g_Game.OnMove(&m);
        }
        // Forty ticks, 2 seconds of game clock at 50 ms, pass here so that the first moments after
        // the start are not timed.
        for (int i = 0; i < 40; ++i) Tick();
    }
    // The clock moves first, so the handler finds a full tick gone by. The message is sent, not
    // posted, and UpdateWindow paints at once, so both the game step and the drawing end before
    // Tick returns.
    void Tick()
    {
        platform::AdvanceClockRaw(static_cast<int64_t>(CGameView::kTickMs));
        dlg->m_GameView.SendMessage(WM_GAMEVIEW_TICK, CGameView::kTimerId, 0);
        dlg->m_GameView.UpdateWindow();
    }
};

// Built on the first call and kept: the library may call a benchmark several times to settle its
// iteration count, and each run carries the same game on from where the last one left it.
Room& TheRoom()
{
    static Room r;
    return r;
}

void BM_RoomTick(benchmark::State& state)
{
    Room& room = TheRoom();
    for (auto _ : state) {
        room.Tick();
        benchmark::DoNotOptimize(room.dlg->m_GameView.m_Page.m_Bits);
    }
    // Two bytes a pixel, 550 x 552 x 2 = 607,200 bytes a tick; BM_PlainPageCopy counts the same,
    // so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * CGameView::kWidth * CGameView::kHeight * 2);
}
BENCHMARK(BM_RoomTick);

void BM_PlainPageCopy(benchmark::State& state)
{
    std::vector<uint16_t> src(CGameView::kWidth * CGameView::kHeight, 0x1234), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 2);
        benchmark::DoNotOptimize(dst.data());
        // Together with the line above, this makes the compiler take the copied bytes as read, so
        // it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * CGameView::kWidth * CGameView::kHeight * 2);
}
BENCHMARK(BM_PlainPageCopy);

}  // namespace
BENCHMARK_MAIN();
