// Stops one system service for the duration of the run and puts it back into its former state when
// the object goes (the client does this with the "Messenger" service).
#pragma once

#include <string>

#include "platform/system/Services.h"

class CMsgServiceControl {
public:
    CMsgServiceControl() = default;
    CMsgServiceControl(const CMsgServiceControl&) = delete;
    CMsgServiceControl& operator=(const CMsgServiceControl&) = delete;
    // Restores the service (started again when it ran at Open, stopped again otherwise).
    virtual ~CMsgServiceControl();

    // Takes control of the service and stops it; false when the manager or the service cannot be
    // opened (an account without the right to control services), the service then untouched.
    BOOL Open(const char* serviceName);
    // Mode 1 stops the service (true once it is stopped); mode 0 runs it (starts a stopped one,
    // continues a paused one). True and nothing done while not in control.
    BOOL Control(int mode);

private:
    int m_bControlled = 0;
    int m_bWasRunning = 0;
    SC_HANDLE m_hManager = nullptr;
    std::string m_ServiceName;
    SERVICE_STATUS m_Status = {};
};

extern CMsgServiceControl g_MsgServiceControl;
