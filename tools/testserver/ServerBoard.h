// A game's board as a server keeps it: the stones on the board's own grid, and the server's verdict on
// each move by the game's rules (the client's win flag is the client's claim; this is the check).
#pragma once

#include "game/Board.h"

class CServerBoard {
public:
    enum Verdict { PLACED, FIVE, NOT_ON_BOARD, NO_COLOUR, OCCUPIED, DOUBLE_THREE };

    CServerBoard() { Clear(); }
    void Clear();
    // Places the stone when the rules let it stand there: PLACED, or FIVE when it makes exactly five.
    Verdict Place(int x, int y, int colour);
    int Cell(int x, int y) const { return m_Grid[CBoard::Index(x, y)]; }
    static const char* Name(Verdict v);

    int m_Grid[CBoard::kCells];
    int m_Moves = 0;
};
