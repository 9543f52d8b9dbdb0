// Inside the window system: the list view, its header and the tooltip, and what they share. Not for
// the program's code (it uses the messages of CommCtrl.h and the framework classes).
#pragma once

#include "platform/windows/WindowManager.h"

namespace platform::win {

LRESULT HeaderWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListViewWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ToolTipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The height of a line of text in the font (the system's font when none).
int FontLineHeight(HFONT font);
// The height a header takes with the font (its titles' text and a margin).
int HeaderHeightFor(HFONT font);

// The tooltips watch the mouse messages of their tools' windows (TTF_SUBCLASS): the queue hands each
// dispatched mouse message here first.
void RelayToToolTips(const MSG& msg);

// Sends the notification to the control's parent (WM_NOTIFY), its head filled in; the answer.
LRESULT NotifyParent(HWND control, NMHDR& hdr, UINT code);

// Classic drawing shared by these controls.
void FillClassicRect(HDC dc, RECT r, COLORREF c);
// A one-pixel frame: top and left in `topLeft`, bottom and right in `bottomRight`.
void FrameClassicEdge(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight);

}  // namespace platform::win
