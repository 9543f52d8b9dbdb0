// One stone placed in the current game.
#pragma once

class CStone {
public:
    int m_X = 0;      // 1..19
    int m_Y = 0;      // 1..19
    int m_Color = 0;  // 1 black, 2 white
};
