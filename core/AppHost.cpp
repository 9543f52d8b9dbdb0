#include "core/AppHost.h"

#include <cstdio>

#include "core/Globals.h"
#include "platform/base/Messages.h"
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

    HWND BeginMessageBox() override { return nullptr; }
    void EndMessageBox(HWND) override {}
    void CloseProgressBoxes() override {}

    int RunSkinnedMessageBox(const char* text, const char* caption, UINT buttons) override
    {
        return RunSystemMessageBox(nullptr, text, caption, buttons);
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
