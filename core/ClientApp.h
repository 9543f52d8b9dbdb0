// The application object: the start-up (single instance, crash reporter, the launcher's
// parameters and their checks, the current folder, sockets and rich edit, then the main window's
// modal run) and the message-box routine every message box of the program goes through.
#pragma once

#include <string>

#include "core/AppHost.h"
#include "platform/base/Types.h"
#include "platform/windows/Wnd.h"

class CClientApp : public CWinApp {
public:
    CClientApp() = default;
    CClientApp(const CClientApp&) = delete;
    CClientApp& operator=(const CClientApp&) = delete;
    ~CClientApp() override = default;

    // The start-up. FALSE in every case, after the main window has ended or after a refusal, so
    // that no message loop runs and the program ends; the exit code is 0 once the main window has
    // run, 1 after a refused start.
    BOOL InitInstance() override;
    // Every message box of the program (AfxMessageBox comes here): the skinned box for OK,
    // OK/Cancel and Yes/No when the program has a window (after closing the screens' open progress
    // boxes), else the system's box; the caption is the application name. Returns the button pressed.
    int DoMessageBox(LPCSTR text, UINT type, UINT helpId) override;

    // The executable's base name.
    const std::string& AppName();
    void SetHost(IClientAppHost* host) { m_pHost = host; }
    IClientAppHost& Host() { return m_pHost ? *m_pHost : DefaultClientAppHost(); }

private:
    BOOL Refuse(const char* text);

    IClientAppHost* m_pHost = nullptr;
    std::string m_AppName;
};

// The application object, built first of the process-wide objects.
extern CClientApp g_App;
