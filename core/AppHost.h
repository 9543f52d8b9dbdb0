// What the application object needs outside itself: the window layer, the socket and rich-edit
// start-up, the crash reporter, the main window's modal run and the message boxes. Tests put a
// recording host in its place.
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

    // Message boxes. Begin finds the box's owner the framework's way (the main window, or the pop-up
    // of it that is active) and disables it while the box is up; null when the program has no window
    // yet. End undoes that.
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

// The program's host: the other copy's window is looked for among the top-level dialogs, a box's owner
// is found and disabled while it is up, the screens' progress boxes step aside for a box, the skinned
// CKVMsgDlg is the application's box, the main window is CClientDlg run modally, and the crash
// reporter is registered with the program's names.
IClientAppHost& DefaultClientAppHost();
