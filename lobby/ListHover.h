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

// The pointer's messages a list keeps from the window system: it sets its cursors itself, and takes
// no right release or double click and no middle button.
inline bool ListKeepsFromTheSystem(UINT message)
{
    switch (message) {
    case WM_SETCURSOR:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
    }
}
