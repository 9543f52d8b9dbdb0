/*
 * Open notes whether the service was running and then stops it; the destructor turns that note
 * into the mode that brings the state back. Both go through Control, which opens the service by
 * name on the manager handle kept in the object, and closes it again before returning.
 */
#include "core/MsgServiceControl.h"

CMsgServiceControl::~CMsgServiceControl()
{
    // The note maps to a mode: 1 (it ran) gives 0, start or continue; 0 gives 1, stop. This comes
    // before the manager handle is closed, since Control opens the service through it.
    if (m_bControlled) Control(1 - m_bWasRunning);
    if (m_hManager) CloseServiceHandle(m_hManager);
    m_hManager = nullptr;
}

BOOL CMsgServiceControl::Open(const char* serviceName)
{
    m_bControlled = 0;
    if (m_hManager) CloseServiceHandle(m_hManager);
    m_hManager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!m_hManager) return FALSE;
    SC_HANDLE service = OpenServiceA(m_hManager, serviceName, SERVICE_ALL_ACCESS);
    if (!service) return FALSE;
    QueryServiceStatus(service, &m_Status);
    m_ServiceName = serviceName ? serviceName : "";
    const DWORD state = m_Status.dwCurrentState;
    // Paused and pausing count as not running, so a service found paused ends up stopped, not
    // continued.
    m_bWasRunning = !(state == SERVICE_STOPPED || state == SERVICE_STOP_PENDING || state == SERVICE_PAUSED ||
                      state == SERVICE_PAUSE_PENDING);
    CloseServiceHandle(service);
    // Set before the call, as Control does nothing without it.
    m_bControlled = 1;
    Control(1);
    return TRUE;
}

BOOL CMsgServiceControl::Control(int mode)
{
    if (!m_bControlled) return TRUE;
    SC_HANDLE service = OpenServiceA(m_hManager, m_ServiceName.c_str(), SERVICE_ALL_ACCESS);
    if (!service) return FALSE;
    QueryServiceStatus(service, &m_Status);
    BOOL result = FALSE;
    const DWORD state = m_Status.dwCurrentState;
    if (mode == 1) {
        if (state != SERVICE_STOPPED && state != SERVICE_STOP_PENDING)
            ControlService(service, SERVICE_CONTROL_STOP, &m_Status);
        QueryServiceStatus(service, &m_Status);
        result = m_Status.dwCurrentState == SERVICE_STOPPED;
    } else if (mode == 0) {
        if (state == SERVICE_STOPPED)
            result = StartServiceA(service, 0, nullptr);
        else if (state == SERVICE_PAUSED)
            result = ControlService(service, SERVICE_CONTROL_CONTINUE, &m_Status);
    }
    CloseServiceHandle(service);
    return result;
}
