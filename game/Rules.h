// The two rules the client applies itself, on a stones grid of the board's layout (21 x 21, index
// x * 21 + y, the frame holding a value that is no colour): a row of exactly five wins, and a move that
// makes exactly two open threes and no four or five is refused. They read the grid and change nothing,
// so a server that keeps its own grid can apply them too.
#pragma once

namespace rules {

// Where a five lies: its first cell and the step to the next.
struct Five {
    int x = 0, y = 0;
    int dx = 0, dy = 0;
};

// 1 when a line of exactly five stones of the colour runs through (x, y), whose stone must stand there
// already: along x, along y, then the two diagonals, the first direction that counts exactly five.
// The five goes into `five` when given. 0 for a cell off the board or a value that is no colour.
int FindExactFive(const int* grid, int x, int y, int color, Five* five = nullptr);

// 1 when placing the colour on the empty cell (x, y) would make exactly two open threes and no four or
// five; 0 otherwise, and for a candidate the analyser cannot take (off the board, no colour, no grid).
int IsDoubleThree(const int* grid, int x, int y, int color);

}  // namespace rules
