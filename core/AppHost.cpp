#include "core/AppHost.h"

#include <cstdio>

#include "controls/KVMsgDlg.h"
#include "core/Globals.h"
#include "platform/Platform.h"
#include "platform/system/TerminalText.h"

namespace {

int FirstButton(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

class CTerminalAppHost : public IClientAppHost {
public:
    // No other process's window can be reached yet; the refusal's message box follows anyway.
    void BringRunningCopyToFront(const char*) override {}
    // The crash reporter comes with the service modules.
    void SetupCrashReport(const char*, const char*, int) override {}
    bool InitSockets() override { return true; }
    bool InitRichEdit() override { return true; }

    int RunMainWindow() override
    {
        // Never the cookies: only what the main window would connect to.
        char line[256];
        std::snprintf(line, sizeof line, "main window: modal run, master server %s port %d, launch group %d",
                      g_ServIP.c_str(), g_ServPort, g_LaunchGroup);
        platform::WriteTerminalLine(stdout, line);
        return IDCANCEL;
    }

    // The owner the framework's way: the active pop-up, else the main window; none before the
    // program has a window.
    HWND BeginMessageBox() override
    {
        HWND owner = ::GetActiveWindow();
        if (!owner && AfxGetMainWnd()) owner = AfxGetMainWnd()->m_hWnd;
        return owner && ::IsWindow(owner) ? owner : nullptr;
    }
    void EndMessageBox(HWND) override {}
    void CloseProgressBoxes() override {}

    // The skinned box, parented to the main window (the owner when there is none yet).
    int RunSkinnedMessageBox(const char* text, const char* caption, UINT buttons) override
    {
        CWnd* parent = AfxGetMainWnd();
        if (!parent || !parent->m_hWnd) parent = CWnd::FromHandle(BeginMessageBox());
        CKVMsgDlg box(text, caption, static_cast<int>(buttons), parent);
        int result = static_cast<int>(box.DoModal());
        // A box that could not be made still gets its answer from the user.
        if (result == -1) result = ::MessageBox(parent ? parent->m_hWnd : nullptr, text, caption, buttons);
        return result;
    }

    int RunSystemMessageBox(HWND, const char* text, const char* caption, UINT type) override
    {
        std::string line = std::string("[") + (caption ? caption : "") + "] " + (text ? text : "");
        platform::WriteTerminalLine(stderr, line.c_str());
        return FirstButton(type);
    }
};

}  // namespace

IClientAppHost& DefaultClientAppHost()
{
    static CTerminalAppHost host;
    return host;
}
