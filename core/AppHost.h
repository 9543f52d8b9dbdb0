// What the start-up and the application's message box need of parts that are not in the core: the
// window layer (message boxes, the other copy's window, the skinned box and the progress boxes of
// the screens), the crash reporter, the socket and rich-edit support and the main window's modal
// run. The application object reaches them only through this seam; the default implementation
// below stands in until those parts exist, and tests put a recording fake in its place.
#pragma once

#include "platform/base/Types.h"

class IClientAppHost {
public:
    virtual ~IClientAppHost() = default;

    // Brings the main window of the copy that holds the single-instance mutex to the front.
    virtual void BringRunningCopyToFront(const char* appName) = 0;
    // Registers the program with the crash reporter.
    virtual void SetupCrashReport(const char* programKey, const char* productKey, int mode) = 0;
    virtual bool InitSockets() = 0;
    virtual bool InitRichEdit() = 0;
    // Runs the main window modally; returns its end code.
    virtual int RunMainWindow() = 0;

    // Message boxes. Begin disables the application's modeless windows and returns the box's owner
    // (the main window or the active pop-up, disabled while the box is up), or null when the
    // program has no window yet; End undoes that.
    virtual HWND BeginMessageBox() = 0;
    virtual void EndMessageBox(HWND owner) = 0;
    // Closes the lobby's and the channel screen's progress boxes when they exist and are visible,
    // through their OK (which also clears g_RequestPending).
    virtual void CloseProgressBoxes() = 0;
    // The skinned box with button set 0 (OK), 1 (OK/Cancel) or 4 (Yes/No), parented to the main
    // window; IDOK, IDCANCEL, IDYES or IDNO.
    virtual int RunSkinnedMessageBox(const char* text, const char* caption, UINT buttons) = 0;
    // The system's plain message box.
    virtual int RunSystemMessageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
};

// Until the window layer, the crash reporter and the main window exist: message boxes and the
// main window's run are written to the terminal (in UTF-8), the first button of a box is the
// answer, the program has no window, sockets and rich edit need no set-up.
IClientAppHost& DefaultClientAppHost();
