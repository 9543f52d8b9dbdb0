/*
 * Keeps the server's own grid of a game and judges stones by the rules, so a scenario need not
 * rely on what the client claims; Clear lays the grid out, then Place tests a stone and stores it
 * only if it passes.
 */
#include "tools/testserver/ServerBoard.h"

#include <algorithm>

#include "game/Rules.h"

void CServerBoard::Clear()
{
    std::fill(std::begin(m_Grid), std::end(m_Grid), CBoard::kEmpty);
    // Rows and columns 0 and kSide - 1 become border, leaving 1 to kSide - 2 for stones.
    for (int i = 0; i < CBoard::kSide; ++i) {
        m_Grid[CBoard::Index(0, i)] = m_Grid[CBoard::Index(CBoard::kSide - 1, i)] = CBoard::kBorder;
        m_Grid[CBoard::Index(i, 0)] = m_Grid[CBoard::Index(i, CBoard::kSide - 1)] = CBoard::kBorder;
    }
    m_Moves = 0;
}

CServerBoard::Verdict CServerBoard::Place(int x, int y, int colour)
{
    if (!CBoard::IsOnBoard(x, y)) return NOT_ON_BOARD;
    if (!CBoard::IsColor(colour)) return NO_COLOUR;
    if (Cell(x, y) != CBoard::kEmpty) return OCCUPIED;
    // Asked while the cell is still empty; a refused stone leaves grid and count as they were.
    if (rules::IsDoubleThree(m_Grid, x, y, colour)) return DOUBLE_THREE;
    m_Grid[CBoard::Index(x, y)] = colour;
    ++m_Moves;
    // The five is looked for only once the stone is on the grid.
    return rules::FindExactFive(m_Grid, x, y, colour) ? FIVE : PLACED;
}

const char* CServerBoard::Name(Verdict v)
{
    switch (v) {
    case PLACED: return "placed";
    case FIVE: return "five";
    case NOT_ON_BOARD: return "off-board";
    case NO_COLOUR: return "no-colour";
    case OCCUPIED: return "occupied";
    case DOUBLE_THREE: return "double-three";
    }
    return "?";
}
