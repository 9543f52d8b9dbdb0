// What the start-up and the application's message box need of parts outside the application object:
// the window layer (the other copy's window, the owner of a box, the plain box), the socket and
// rich-edit support, and the parts that come with later work: the crash reporter, the main window's
// modal run, the screens' progress boxes and the skinned message box. The application object reaches
// them only through this seam; tests put a recording fake in its place.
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

// The program's host. Real: the other copy's window is looked for among the top-level dialogs, the
// owner of a box is found and disabled, the plain box is the platform's, sockets need no start-up, the
// main window is CClientDlg run modally, the crash reporter is registered with the program's names.
// Still to come, and until then as described:
// - InitRichEdit: nothing (the chat views' control comes with the skinned controls);
// - CloseProgressBoxes: nothing (the screens' progress boxes come with the screens; the real one calls
//   the OK of each one that has a visible window);
// - RunSkinnedMessageBox: the plain box owned by the main window, with the button set only; the
//   skinned CKVMsgDlg takes its place when the skinned controls come.
IClientAppHost& DefaultClientAppHost();
