// How the socket layer and its notification window reach windows. The socket layer sends and posts its
// notices to an owner window, the notification window sends each server message to the main window,
// and an immediate connect failure is shown in the application's message box.
//
// These hooks stand where the platform's SendMessage, PostMessage, child-window creation and the
// application message box go: the application installs them at start-up (tests install a fake queue).
// SendMessage must call the window's procedure synchronously and re-entrantly; PostMessage must queue
// the message for the user-interface thread's loop.
#pragma once

#include <functional>

#include "platform/base/Types.h"

using SockWindowProc = std::function<LRESULT(UINT, WPARAM, LPARAM)>;

struct SockWindowHooks {
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> sendMessage;
    std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> postMessage;
    // Creates an invisible child window with the control id, whose messages go to `proc`; null on failure.
    std::function<HWND(HWND parent, int id, SockWindowProc proc)> createChild;
    std::function<void(HWND)> destroyWindow;
    // The application's message box with an OK button.
    std::function<void(const char* text)> messageBox;
};

// The process-wide hooks (empty until installed: sending then does nothing).
SockWindowHooks& SockWindow();

LRESULT SockSendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SockPostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
