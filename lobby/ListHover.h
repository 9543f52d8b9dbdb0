// What a lobby list lights under the pointer: a row, and the hover look of the buttons drawn on it.
// The lists learn it from the pointer's moves over them, and no move tells them that the pointer has
// left: their ticks ask here.
#pragma once

#include "platform/Platform.h"

// Whether the pointer is over the list's own area.
inline bool PointerOnList(CWnd& list)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    list.ScreenToClient(&cursor);
    RECT client{};
    list.GetClientRect(&client);
    return ::PtInRect(&client, cursor) != FALSE;
}

// When a row is lit and the pointer is off the list: no row is lit any more (true).
inline bool ForgetHoverOffList(CWnd& list, int& hoverRow)
{
    if (hoverRow < 0 || PointerOnList(list)) return false;
    hoverRow = -1;
    return true;
}
