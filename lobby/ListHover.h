// The row a lobby list lights under the pointer. The lists learn it from the pointer's moves over
// them, and no move tells them that the pointer has left: their ticks ask here.
#pragma once

#include "platform/Platform.h"

// When a row is lit and the pointer is off the list: no row is lit any more (true).
inline bool ForgetHoverOffList(CWnd& list, int& hoverRow)
{
    if (hoverRow < 0) return false;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    list.ScreenToClient(&cursor);
    RECT client{};
    list.GetClientRect(&client);
    if (::PtInRect(&client, cursor)) return false;
    hoverRow = -1;
    return true;
}
