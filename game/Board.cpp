/*
 * Records each accepted stone twice, in the bordered grid for lookup by position and in a list for
 * order of play. Clear resets only the grid and highlight, so starting over also takes ClearStones
 * and a new move count.
 */
#include "game/Board.h"

#include <algorithm>

#include "game/GameHost.h"

CBoard::CBoard()
{
    m_StoneList.reserve(19 * 19);
    Clear();
}

void CBoard::Clear()
{
    std::fill(std::begin(m_Stones), std::end(m_Stones), kEmpty);
    std::fill(std::begin(m_Highlight), std::end(m_Highlight), 0);
    // Rows and columns 0 and 20 form the frame; corners are written twice.
    for (int i = 0; i < kSide; ++i) {
        m_Stones[Index(0, i)] = kBorder;
        m_Stones[Index(kSide - 1, i)] = kBorder;
        m_Stones[Index(i, 0)] = kBorder;
        m_Stones[Index(i, kSide - 1)] = kBorder;
    }
}

void CBoard::ClearStones() { m_StoneList.clear(); }

bool CBoard::AddStone(int x, int y, int color)
{
    // A stone on the frame would let the rules' walks run off the grid.
    if (!IsOnBoard(x, y) || !IsColor(color)) return false;
    m_Stones[Index(x, y)] = color;
    m_StoneList.push_back(CStone{x, y, color});
    ++m_MoveCount;
    game::GameHost().SetMoveCount(m_MoveCount);
    return true;
}

const CStone* CBoard::LastStone() const { return m_StoneList.empty() ? nullptr : &m_StoneList.back(); }
