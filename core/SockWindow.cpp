/*
 * Keeps the single set of window hooks and forwards sends and posts through it, returning zero
 * when the hook is not installed.
 */
#include "core/SockWindow.h"

SockWindowHooks& SockWindow()
{
    static SockWindowHooks hooks;
    return hooks;
}

LRESULT SockSendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& h = SockWindow();
    return h.sendMessage ? h.sendMessage(wnd, msg, wParam, lParam) : 0;
}

BOOL SockPostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& h = SockWindow();
    return h.postMessage ? h.postMessage(wnd, msg, wParam, lParam) : FALSE;
}
