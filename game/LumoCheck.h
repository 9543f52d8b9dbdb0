// The analyser behind the double-three rule: for one empty candidate cell and one colour, the verdict
// of each of the four line directions (nothing, an open three, or a four or exact five). Built on the
// stack for one test; it reads the grid and changes nothing.
#pragma once

class CLumoCheck {
public:
    // Line directions, by the step of the forward direction (the backward one is the negated step):
    // 0 (+1, 0) right, 1 (0, -1) up, 2 (+1, -1) up and right, 3 (+1, +1) down and right.
    static constexpr int kDirections = 4;

    enum Verdict : int { NOTHING = 0, OPEN_THREE = 1, FOUR = 2 };

    // Stores the candidate and the grid (not copied); returns IsValid.
    int Init(int x, int y, int color, const int* grid);
    // 1 when the cell is on the board, the colour is set and there is a grid.
    int IsValid() const;

    static bool IsOnBoard(int a, int b) { return a > 0 && a < 20 && b > 0 && b < 20; }
    // The grid value on the board; the frame and anything beyond read as empty here.
    int CellAt(int a, int b) const;
    bool IsOwn(int a, int b) const { return CellAt(a, b) == m_Color; }
    bool IsOpponent(int a, int b) const { return CellAt(a, b) == 3 - m_Color; }
    // The step of a direction (negated when forward is 0); false, and no step, for an unknown one.
    static bool DirectionVector(int direction, int forward, int& dx, int& dy);

    // 1 + the unbroken own stones on both sides of the candidate.
    int LineLength(int direction) const;
    // Own stones counted outward on one side, with at most one empty cell inside the whole line (the
    // budget shared through gaps); ends gets the empty cells seen after the last own stone.
    int Scan(int direction, int forward, int& gaps, int& ends) const;
    // Both sides, the first one scanned first: the stones of the line with the candidate.
    int Pattern(int direction, int first, int& gaps, int& ends1, int& ends2) const;
    // The verdict of one direction.
    int Check(int direction) const;

private:
    int m_X = 0;
    int m_Y = 0;
    int m_Color = 0;
    const int* m_Grid = nullptr;
};
