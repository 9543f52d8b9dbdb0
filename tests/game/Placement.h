// Puts rows of the rules' notation on a board in every direction, and whole positions under every
// symmetry of the square, so one case is checked in all its orientations.
#pragma once

#include <string>
#include <vector>

#include "game/Board.h"

namespace gametest {

struct Cell {
    int x, y;
};

// Steps of the analyser's directions (forward): right, up, up-right, down-right.
constexpr Cell kDirectionStep[4] = {{1, 0}, {0, -1}, {1, -1}, {1, 1}};

// A row in the notation of the rules: X own, O opponent, _ empty, ? the candidate (or, for five
// checks, the stone looked at), | the frame at that end. Cells past the row stay empty.
struct PlacedRow {
    CBoard board;
    Cell candidate{0, 0};
    std::vector<Cell> own;
};

inline PlacedRow PlaceRow(std::string row, int direction, bool mirrored, int own)
{
    if (mirrored) row.assign(row.rbegin(), row.rend());
    const bool frameFirst = !row.empty() && row.front() == '|';
    const bool frameLast = !row.empty() && row.back() == '|';
    std::string cells;
    for (char c : row)
        if (c != '|') cells += c;
    const int n = static_cast<int>(cells.size());
    const Cell step = kDirectionStep[direction];
    // First on-board cells after the frame, and last ones before it, per direction.
    static constexpr Cell kAfterFrame[4] = {{1, 10}, {10, 19}, {1, 15}, {1, 5}};
    static constexpr Cell kBeforeFrame[4] = {{19, 10}, {10, 1}, {19, 5}, {19, 15}};
    Cell start;
    if (frameFirst) {
        start = kAfterFrame[direction];
    } else if (frameLast) {
        const Cell end = kBeforeFrame[direction];
        start = {end.x - (n - 1) * step.x, end.y - (n - 1) * step.y};
    } else {
        const int at = static_cast<int>(cells.find('?'));
        start = {10 - at * step.x, 10 - at * step.y};
    }
    PlacedRow placed;
    for (int k = 0; k < n; ++k) {
        const int x = start.x + k * step.x, y = start.y + k * step.y;
        switch (cells[static_cast<size_t>(k)]) {
        case 'X':
            placed.board.m_Stones[CBoard::Index(x, y)] = own;
            placed.own.push_back({x, y});
            break;
        case 'O': placed.board.m_Stones[CBoard::Index(x, y)] = 3 - own; break;
        case '?': placed.candidate = {x, y}; break;
        default: break;
        }
    }
    return placed;
}

// The eight symmetries of the board about its centre (10, 10).
inline Cell Symmetry(int s, Cell c)
{
    const int x = c.x, y = c.y;
    switch (s) {
    case 0: return {x, y};
    case 1: return {20 - x, y};
    case 2: return {x, 20 - y};
    case 3: return {20 - x, 20 - y};
    case 4: return {y, x};
    case 5: return {20 - y, x};
    case 6: return {y, 20 - x};
    default: return {20 - y, 20 - x};
    }
}

constexpr const char* kSymmetryName[8] = {"as given",      "mirrored in x",   "mirrored in y",   "turned 180",
                                          "transposed",    "turned 90",       "turned 270",      "anti-transposed"};

// A position: own and opponent stones and one cell of interest.
struct Position {
    std::vector<Cell> own;
    std::vector<Cell> opponent;
    Cell at;
};

inline void Put(CBoard& board, const Position& p, int symmetry, int own)
{
    board.Clear();
    for (Cell c : p.own) {
        const Cell t = Symmetry(symmetry, c);
        board.m_Stones[CBoard::Index(t.x, t.y)] = own;
    }
    for (Cell c : p.opponent) {
        const Cell t = Symmetry(symmetry, c);
        board.m_Stones[CBoard::Index(t.x, t.y)] = 3 - own;
    }
}

// Stones along a line: n cells from (x, y) stepping (dx, dy).
inline std::vector<Cell> Line(int x, int y, int dx, int dy, int n)
{
    std::vector<Cell> cells;
    for (int k = 0; k < n; ++k) cells.push_back({x + k * dx, y + k * dy});
    return cells;
}

inline std::vector<Cell> Join(std::initializer_list<std::vector<Cell>> parts)
{
    std::vector<Cell> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace gametest
