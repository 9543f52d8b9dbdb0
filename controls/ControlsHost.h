// What the message boxes need of the main window, which sits above the controls: its quit path and
// its exit-now flag. The main window installs itself while it runs; tests install a recording host.
#pragma once

class IControlsHost {
public:
    virtual ~IControlsHost() = default;
    // The main window's cancel (CClientDlg::OnCancel): quits, or in a room presses its exit button.
    virtual void CancelClient() = 0;
    // CClientDlg::m_ExitNow = 1: the quit path then ends without waiting for the server.
    virtual void SetExitNow() = 0;
};

// The host while no main window is installed: a cancel goes to the application's main window as its
// dialog cancel, and there are no flags to set.
class CDefaultControlsHost : public IControlsHost {
public:
    void CancelClient() override;
    void SetExitNow() override {}
};

IControlsHost& ControlsHost();
// Null puts the default back.
void SetControlsHost(IControlsHost* host);
