// The common controls the program uses beneath its skins: the progress bar ("msctls_progress32")
// and flat scroll bars; plus the scroll-bar arrows' enabling flags they share with the window's bars.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"
#include "platform/windows/Window.h"

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Progress bar.
constexpr const char* PROGRESS_CLASS = "msctls_progress32";
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETBKCOLOR = 0x2001;  // CCM_SETBKCOLOR
struct PBRANGE {
    int iLow;
    int iHigh;
};

// Enabling the arrows of a scroll bar (EnableScrollBar, FlatSB_EnableScrollBar).
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

// Flat scroll bars: the window's own bars, drawn flat. A window whose flat bars have every arrow
// disabled shows no bar and gives its room to the client area; its scroll state (range, page,
// position) stays and is reported as before, so a bar of the program's own can follow it.
BOOL InitializeFlatSB(HWND hwnd);
HRESULT UninitializeFlatSB(HWND hwnd);
BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows);
BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL FlatSB_GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si);
int FlatSB_SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw);
int FlatSB_GetScrollPos(HWND hwnd, int bar);
int FlatSB_SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
BOOL FlatSB_GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
BOOL FlatSB_SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
