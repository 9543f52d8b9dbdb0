// The position of the one game the client plays: a 19 x 19 board stored as a bordered 21 x 21 grid
// (index x * 21 + y; x is the column from the left, y the row from the top, both 1..19 on the board),
// the stones placed in order, the move count and the local player's colour.
#pragma once

#include <vector>

#include "game/Stone.h"

class CBoard {
public:
    static constexpr int kSide = 21;
    static constexpr int kCells = kSide * kSide;
    static constexpr int kEmpty = 0;
    static constexpr int kBlack = 1;
    static constexpr int kWhite = 2;
    // The frame value is neither colour nor empty, so every walk along a line stops on it.
    static constexpr int kBorder = 1000;

    static constexpr int Index(int x, int y) { return x * kSide + y; }
    static constexpr bool IsOnBoard(int x, int y) { return x > 0 && x < kSide - 1 && y > 0 && y < kSide - 1; }
    static constexpr bool IsColor(int c) { return c == kBlack || c == kWhite; }

    CBoard();

    // Empties the board and the highlight and draws the frame.
    void Clear();
    // Forgets every stone of the stone list (the move count is the caller's).
    void ClearStones();
    // Places a stone: the grid cell, the tail of the stone list, the move count and the game room's
    // move counter. Refused (false, nothing changes) for a cell off the board or a value that is no
    // colour; occupancy is the caller's business.
    bool AddStone(int x, int y, int color);
    // The last move, or null before the first.
    const CStone* LastStone() const;

    int Cell(int x, int y) const { return m_Stones[Index(x, y)]; }

    int m_Stones[kCells];     // 0 empty, 1 black, 2 white, 1000 frame
    int m_Highlight[kCells];  // 1 marks a stone of the five CGame::CheckFive found
    std::vector<CStone> m_StoneList;
    int m_MoveCount = 0;      // both colours together
    int m_MyColor = 0;        // the local player's colour for this game, 1 or 2 (0 before the first)
};
