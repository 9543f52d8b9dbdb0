// The two move rules on every position of a long recorded game, one call per iteration, beside a
// plain copy of the 441-cell grid, the cheapest thing a caller could do with a position.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/Game.h"
#include "tests/support/RecordedGame.h"

namespace {

using testdata::kLongGame;
using testdata::kLongGameMoves;
using testdata::LongGameColor;

// positions[i]: the board before move i (positions[kLongGameMoves]: after the last move).
const std::vector<std::unique_ptr<CGame>>& Positions()
{
    static const std::vector<std::unique_ptr<CGame>> positions = [] {
        std::vector<std::unique_ptr<CGame>> p;
        for (int i = 0; i <= kLongGameMoves; ++i) {
            auto game = std::make_unique<CGame>();
            for (int k = 0; k < i; ++k) game->m_Board.AddStone(kLongGame[k].x, kLongGame[k].y, LongGameColor(k));
            p.push_back(std::move(game));
        }
        return p;
    }();
    return positions;
}

// Each move, checked for five on the position it made.
void BM_CheckFive(benchmark::State& state)
{
    const auto& positions = Positions();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(positions[i + 1]->CheckFive(kLongGame[i].x, kLongGame[i].y, LongGameColor(i)));
        if (++i == kLongGameMoves) i = 0;
    }
}
BENCHMARK(BM_CheckFive);

// Each move, tested for a double three on the position before it.
void BM_IsDoubleThree(benchmark::State& state)
{
    const auto& positions = Positions();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(positions[i]->IsDoubleThree(kLongGame[i].x, kLongGame[i].y, LongGameColor(i)));
        if (++i == kLongGameMoves) i = 0;
    }
}
BENCHMARK(BM_IsDoubleThree);

// Every empty cell of every position, as a view marking the forbidden cells would ask.
void BM_IsDoubleThreeEveryEmptyCell(benchmark::State& state)
{
    const auto& positions = Positions();
    int64_t calls = 0;
    int i = 0;
    for (auto _ : state) {
        const CGame& game = *positions[i];
        const int color = LongGameColor(i);
        int forbidden = 0;
        for (int x = 1; x <= 19; ++x) {
            for (int y = 1; y <= 19; ++y) {
                if (game.m_Board.Cell(x, y) != CBoard::kEmpty) continue;
                forbidden += game.IsDoubleThree(x, y, color);
                ++calls;
            }
        }
        benchmark::DoNotOptimize(forbidden);
        if (++i == kLongGameMoves) i = 0;
    }
    state.SetItemsProcessed(calls);
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IsDoubleThreeEveryEmptyCell);

// The yardstick: one plain copy of a position's 441-cell grid.
void BM_CopyGrid(benchmark::State& state)
{
    const auto& positions = Positions();
    int grid[CBoard::kCells];
    int i = 0;
    for (auto _ : state) {
        std::memcpy(grid, positions[i]->m_Board.m_Stones, sizeof grid);
        benchmark::DoNotOptimize(grid);
        benchmark::ClobberMemory();
        if (++i == kLongGameMoves) i = 0;
    }
}
BENCHMARK(BM_CopyGrid);

}  // namespace

BENCHMARK_MAIN();
