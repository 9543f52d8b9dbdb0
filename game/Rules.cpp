/*
 * Judges a move on a stones grid without changing it. FindExactFive counts stones already placed,
 * while IsDoubleThree asks CLumoCheck what a stone not yet placed would make. Both answer 1 or 0,
 * and unusable input gives 0.
 */
#include "game/Rules.h"

#include "game/Board.h"
#include "game/LumoCheck.h"

namespace rules {

int FindExactFive(const int* grid, int x, int y, int color, Five* five)
{
    if (grid == nullptr || !CBoard::IsOnBoard(x, y) || !CBoard::IsColor(color)) return 0;
    static constexpr int kAxis[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& axis : kAxis) {
        const int dx = axis[0], dy = axis[1];
        int count = 0;
        // The frame is no colour, so both walks stop on it.
        for (int a = x, b = y; grid[CBoard::Index(a, b)] == color; a += dx, b += dy) ++count;
        // The backward walk starts one cell before (x, y), so that stone counts once. With stones
        // at x 3 to 7 and x = 5, it adds 3 forward and 2 backward, and sx ends at 3.
        int sx = x, sy = y;
        for (int a = x - dx, b = y - dy; grid[CBoard::Index(a, b)] == color; a -= dx, b -= dy) {
            ++count;
            sx = a;
            sy = b;
        }
        // Six or more in a row is no win in this direction, but another may still hold a five.
        if (count == 5) {
            if (five) *five = Five{sx, sy, dx, dy};
            return 1;
        }
    }
    return 0;
}

int IsDoubleThree(const int* grid, int x, int y, int color)
{
    CLumoCheck check;
    if (!check.Init(x, y, color, grid)) return 0;
    int threes = 0;
    for (int direction = 0; direction < CLumoCheck::kDirections; ++direction) {
        const int verdict = check.Check(direction);
        // A four in one direction outweighs threes already counted.
        if (verdict == CLumoCheck::FOUR) return 0;
        if (verdict == CLumoCheck::OPEN_THREE) ++threes;
    }
    return threes == 2 ? 1 : 0;
}

}  // namespace rules
