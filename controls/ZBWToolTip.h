// The tooltip of the lobby's controls: tools added by window or by rectangle, whose mouse messages
// the tooltip watches itself.
#pragma once

#include "platform/Platform.h"

class CZBWToolTip : public CToolTipCtrl {
public:
    // The control's text (kept by the caller) over the control.
    BOOL AddWindowTool(CWnd* control, LPCSTR text);
    // The text over a rectangle of the window's client area.
    BOOL AddRectTool(CWnd* window, LPCSTR text, const RECT* rect, UINT id);
};
