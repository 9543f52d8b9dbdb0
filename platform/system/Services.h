// The service control manager. No such thing exists here, so the layer keeps a table of services in
// the process ("Messenger", running, at the start) and records every state change that a program
// asks for, which tests read back. Stopping, starting, pausing and continuing take effect at once.
#pragma once

#include <string>
#include <vector>

#include "platform/system/SystemTypes.h"

struct SC_HANDLE__;
using SC_HANDLE = SC_HANDLE__*;

struct SERVICE_STATUS {
    DWORD dwServiceType;
    DWORD dwCurrentState;
    DWORD dwControlsAccepted;
    DWORD dwWin32ExitCode;
    DWORD dwServiceSpecificExitCode;
    DWORD dwCheckPoint;
    DWORD dwWaitHint;
};
using LPSERVICE_STATUS = SERVICE_STATUS*;

constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

constexpr DWORD SERVICE_WIN32_SHARE_PROCESS = 0x20;

constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;
constexpr DWORD SERVICE_CONTINUE_PENDING = 5;
constexpr DWORD SERVICE_PAUSE_PENDING = 6;
constexpr DWORD SERVICE_PAUSED = 7;

constexpr DWORD SERVICE_CONTROL_STOP = 1;
constexpr DWORD SERVICE_CONTROL_PAUSE = 2;
constexpr DWORD SERVICE_CONTROL_CONTINUE = 3;
constexpr DWORD SERVICE_CONTROL_INTERROGATE = 4;

constexpr DWORD SERVICE_ACCEPT_STOP = 1;
constexpr DWORD SERVICE_ACCEPT_PAUSE_CONTINUE = 2;

SC_HANDLE OpenSCManagerA(LPCSTR machine, LPCSTR database, DWORD access);
SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR serviceName, DWORD access);
BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status);
BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status);
BOOL StartServiceA(SC_HANDLE service, DWORD argc, LPCSTR* argv);
BOOL CloseServiceHandle(SC_HANDLE handle);

namespace platform {

// Back to the start: "Messenger" running, access allowed, an empty record.
void ResetServicesForTests();
// Sets a service's state (adding the service when it is new).
void SetServiceStateForTests(const char* name, DWORD state);
// The state of a service; 0 for one that does not exist.
DWORD ServiceState(const char* name);
// Makes opening the manager fail as it does for an account without the right to control services.
void DenyServiceControlForTests(bool deny);
// Every change carried out, in order: "stop Messenger", "start Messenger", "pause ...", "continue ...".
std::vector<std::string> ServiceControlRecord();

}  // namespace platform
