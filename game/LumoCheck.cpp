#include "game/LumoCheck.h"

#include "game/Board.h"

namespace {

// The walks, on a candidate and a step. Kept out of the class so that the verdict, which makes up to
// 24 walks, compiles into one piece of code.
struct Line {
    const int* grid;
    int x, y;
    int own;

    // Walks stop at the frame by coordinates, not by the frame value: the frame reads as empty here.
    int Run(int dx, int dy) const
    {
        int n = 0;
        const int step = dx * CBoard::kSide + dy;
        int i = CBoard::Index(x, y) + step;
        for (int a = x + dx, b = y + dy; CLumoCheck::IsOnBoard(a, b) && grid[i] == own; a += dx, b += dy, i += step) ++n;
        return n;
    }

    int Scan(int dx, int dy, int& gaps, int& ends) const
    {
        ends = 0;
        int n = 0;
        const int opponent = 3 - own;
        const int step = dx * CBoard::kSide + dy;
        int i = CBoard::Index(x, y) + step;
        for (int a = x + dx, b = y + dy; CLumoCheck::IsOnBoard(a, b) && ends < 2; a += dx, b += dy, i += step) {
            const int v = grid[i];
            if (v == own) {
                // A second empty cell inside the line ends it, and this side then has no free end.
                if (gaps + ends > 1) {
                    ends = 0;
                    break;
                }
                gaps += ends;
                ends = 0;
                ++n;
            } else if (v == opponent) {
                break;
            } else {
                ++ends;
            }
        }
        return n;
    }

    int Pattern(int dx, int dy, int& gaps, int& ends1, int& ends2) const
    {
        gaps = ends1 = ends2 = 0;
        const int first = Scan(dx, dy, gaps, ends1);
        const int second = Scan(-dx, -dy, gaps, ends2);
        return first + second + 1;
    }

    int Check(int dx, int dy) const
    {
        const int length = 1 + Run(dx, dy) + Run(-dx, -dy);
        if (length == 5) return CLumoCheck::FOUR;     // an exact five
        if (length >= 6) return CLumoCheck::NOTHING;  // an overline counts as nothing
        int result = CLumoCheck::NOTHING;
        // Forward scan first, then backward first: the side scanned first may spend the one gap.
        for (int sign = 1; sign >= -1; sign -= 2) {
            int gaps, e1, e2;
            const int count = Pattern(sign * dx, sign * dy, gaps, e1, e2);
            if (count == 3) {
                if (e1 > 0 && e2 > 0 && (gaps > 0 || e1 + e2 >= 3)) result = CLumoCheck::OPEN_THREE;
            } else if (count == 4) {
                if (gaps + e1 + e2 >= 1) return CLumoCheck::FOUR;
            }
        }
        return result;
    }
};

constexpr int kStep[CLumoCheck::kDirections][2] = {{1, 0}, {0, -1}, {1, -1}, {1, 1}};

}  // namespace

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
    if (direction < 0 || direction >= kDirections) {
        dx = dy = 0;
        return false;
    }
    dx = forward ? kStep[direction][0] : -kStep[direction][0];
    dy = forward ? kStep[direction][1] : -kStep[direction][1];
    return true;
}

int CLumoCheck::LineLength(int direction) const
{
    int dx, dy;
    if (m_Grid == nullptr || !DirectionVector(direction, 1, dx, dy)) return 1;
    const Line line{m_Grid, m_X, m_Y, m_Color};
    return 1 + line.Run(dx, dy) + line.Run(-dx, -dy);
}

int CLumoCheck::Scan(int direction, int forward, int& gaps, int& ends) const
{
    ends = 0;
    int dx, dy;
    if (m_Grid == nullptr || !DirectionVector(direction, forward, dx, dy)) return 0;
    return Line{m_Grid, m_X, m_Y, m_Color}.Scan(dx, dy, gaps, ends);
}

int CLumoCheck::Pattern(int direction, int first, int& gaps, int& ends1, int& ends2) const
{
    gaps = ends1 = ends2 = 0;
    int dx, dy;
    if (m_Grid == nullptr || !DirectionVector(direction, first, dx, dy)) return 1;
    return Line{m_Grid, m_X, m_Y, m_Color}.Pattern(dx, dy, gaps, ends1, ends2);
}

int CLumoCheck::Check(int direction) const
{
    int dx, dy;
    if (!IsValid() || !DirectionVector(direction, 1, dx, dy)) return NOTHING;
    return Line{m_Grid, m_X, m_Y, m_Color}.Check(dx, dy);
}
