#include "game/LumoCheck.h"

#include "game/Board.h"

int CLumoCheck::Init(int x, int y, int color, const int* grid)
{
    m_X = x;
    m_Y = y;
    m_Color = color;
    m_Grid = grid;
    return IsValid();
}

int CLumoCheck::IsValid() const { return IsOnBoard(m_X, m_Y) && m_Color != 0 && m_Grid != nullptr ? 1 : 0; }

int CLumoCheck::CellAt(int a, int b) const
{
    if (m_Grid == nullptr || !IsOnBoard(a, b)) return CBoard::kEmpty;
    return m_Grid[CBoard::Index(a, b)];
}

bool CLumoCheck::DirectionVector(int direction, int forward, int& dx, int& dy)
{
    static constexpr int kStep[kDirections][2] = {{1, 0}, {0, -1}, {1, -1}, {1, 1}};
    if (direction < 0 || direction >= kDirections) {
        dx = dy = 0;
        return false;
    }
    dx = kStep[direction][0];
    dy = kStep[direction][1];
    if (!forward) {
        dx = -dx;
        dy = -dy;
    }
    return true;
}

int CLumoCheck::LineLength(int direction) const
{
    int length = 1;
    for (int forward = 1; forward >= 0; --forward) {
        int dx, dy;
        if (!DirectionVector(direction, forward, dx, dy)) return length;
        for (int a = m_X + dx, b = m_Y + dy; IsOwn(a, b); a += dx, b += dy) ++length;
    }
    return length;
}

int CLumoCheck::Scan(int direction, int forward, int& gaps, int& ends) const
{
    ends = 0;
    int n = 0;
    int dx, dy;
    if (!DirectionVector(direction, forward, dx, dy)) return 0;
    for (int a = m_X + dx, b = m_Y + dy; IsOnBoard(a, b) && ends < 2; a += dx, b += dy) {
        if (IsOwn(a, b)) {
            // A second empty cell inside the line ends it, and this side then has no free end.
            if (gaps + ends > 1) {
                ends = 0;
                break;
            }
            gaps += ends;
            ends = 0;
            ++n;
        } else if (IsOpponent(a, b)) {
            break;
        } else {
            ++ends;
        }
    }
    return n;
}

int CLumoCheck::Pattern(int direction, int first, int& gaps, int& ends1, int& ends2) const
{
    gaps = ends1 = ends2 = 0;
    const int a = Scan(direction, first, gaps, ends1);
    const int b = Scan(direction, !first, gaps, ends2);
    return a + b + 1;
}

int CLumoCheck::Check(int direction) const
{
    if (!IsValid()) return NOTHING;
    const int length = LineLength(direction);
    if (length == 5) return FOUR;     // an exact five
    if (length >= 6) return NOTHING;  // an overline counts as nothing
    int result = NOTHING;
    // Forward scan first, then backward first: the side scanned first may spend the one gap.
    for (int first = 1; first >= 0; --first) {
        int gaps, e1, e2;
        const int count = Pattern(direction, first, gaps, e1, e2);
        if (count == 3) {
            if (e1 > 0 && e2 > 0 && (gaps > 0 || e1 + e2 >= 3)) result = OPEN_THREE;
        } else if (count == 4) {
            if (gaps + e1 + e2 >= 1) return FOUR;
        }
    }
    return result;
}
