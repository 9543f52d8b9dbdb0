// What the message boxes need of the main window and the lobby, which are not part of the controls:
// the main window's quit path, its exit-now flag and the lobby's room-request flag. The main window
// installs its own implementation when it starts; until then the default below stands in.
#pragma once

class IControlsHost {
public:
    virtual ~IControlsHost() = default;
    // The main window's cancel (CClientDlg::OnCancel): quits, or in a room presses its exit button.
    virtual void CancelClient() = 0;
    // CClientDlg::m_ExitNow = 1: the quit path then ends without waiting for the server.
    virtual void SetExitNow() = 0;
    // CLobyDlg::m_RoomRequestPending = 0: the lobby's room request no longer waits.
    virtual void ClearRoomRequestPending() = 0;
};

// The main window's dialog cancel reaches its quit path; the flags are kept here for the parts
// that read them until the main window and the lobby take them over.
class CDefaultControlsHost : public IControlsHost {
public:
    void CancelClient() override;
    void SetExitNow() override { m_ExitNow = 1; }
    void ClearRoomRequestPending() override { m_RoomRequestPending = 0; }
    int m_ExitNow = 0;
    int m_RoomRequestPending = 0;
};

IControlsHost& ControlsHost();
// Null puts the default back.
void SetControlsHost(IControlsHost* host);
CDefaultControlsHost& DefaultControlsHost();
