/*
 * Imitates a service manager with an in-process table. A caller opens the manager, uses that
 * handle to open a service by name, then queries, controls or starts it through the second handle.
 * Lookup finds the table entry behind a handle, Change sets its state and appends to the record,
 * and Fill reports it. Table and handle set are shared under g_lock, which the public functions
 * take and the helpers expect to be held already. The handle functions leave their outcome in
 * SetLastError, success included.
 */
#include "platform/system/Services.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/system/Errors.h"

namespace platform {
namespace {

// Holds a name rather than a pointer to the entry, because a reset clears the table while handles
// stay open.
struct ServiceHandle {
    bool manager = false;
    std::string name;  // folded service name
};

struct ServiceEntry {
    std::string displayName;
    DWORD state = SERVICE_STOPPED;
};

// The services by folded name, with the record of changes. Construction and reset share one path,
// so both give the same starting state.
struct Table {
    std::map<std::string, ServiceEntry> services;
    std::vector<std::string> record;
    bool denied = false;
    Table() { Reset(); }
    void Reset()
    {
        services.clear();
        services["messenger"] = {"Messenger", SERVICE_RUNNING};
        record.clear();
        denied = false;
    }
};

std::mutex g_lock;

// Never destroyed: the messenger service is put back by a destructor that runs at exit, possibly
// after this file's objects would have gone.
Table& Services()
{
    static Table* t = new Table;
    return *t;
}

// Open handles of both kinds. Membership is checked before a handle is dereferenced.
std::set<ServiceHandle*>& Handles()
{
    static auto* h = new std::set<ServiceHandle*>;
    return *h;
}

std::string Fold(const char* s)
{
    std::string out = s ? s : "";
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Null for an unknown or closed handle, for a manager handle, and for a service that a reset has
// removed. The pointer is good only while g_lock stays held.
ServiceEntry* Lookup(SC_HANDLE handle)
{
    auto* h = reinterpret_cast<ServiceHandle*>(handle);
    if (!Handles().count(h) || h->manager) return nullptr;
    auto it = Services().services.find(h->name);
    return it == Services().services.end() ? nullptr : &it->second;
}

void Fill(const ServiceEntry& e, LPSERVICE_STATUS status)
{
    if (!status) return;
    *status = {};
    status->dwServiceType = SERVICE_WIN32_SHARE_PROCESS;
    status->dwCurrentState = e.state;
    // A stopped service accepts nothing; in other states, pending ones included, the value is 1 |
    // 2 = 3.
    status->dwControlsAccepted = e.state == SERVICE_STOPPED ? 0 : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
}

// Does not check whether the change is allowed; callers do that first, so refused requests stay
// out of the record.
void Change(ServiceEntry& e, DWORD state, const char* verb)
{
    e.state = state;
    Services().record.push_back(std::string(verb) + " " + e.displayName);
}

}  // namespace

void ResetServicesForTests()
{
    std::lock_guard<std::mutex> lock(g_lock);
    Services().Reset();
}

void SetServiceStateForTests(const char* name, DWORD state)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // The lookup adds a missing service with an empty display name, which then takes the name as
    // the caller spelled it. This change is not recorded.
    ServiceEntry& e = Services().services[Fold(name)];
    if (e.displayName.empty()) e.displayName = name;
    e.state = state;
}

DWORD ServiceState(const char* name)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = Services().services.find(Fold(name));
    // 0 cannot be mistaken for a state, since the SERVICE_ states run from 1 to 7.
    return it == Services().services.end() ? 0 : it->second.state;
}

void DenyServiceControlForTests(bool deny)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // Looked at only when the manager is opened; handles that are already open go on working.
    Services().denied = deny;
}

std::vector<std::string> ServiceControlRecord()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return Services().record;
}

}  // namespace platform

SC_HANDLE OpenSCManagerA(LPCSTR machine, LPCSTR, DWORD)
{
    using namespace platform;
    std::lock_guard<std::mutex> lock(g_lock);
    if (Services().denied) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (machine && *machine) {  // only this machine's manager exists
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    auto* h = new ServiceHandle{true, {}};
    Handles().insert(h);
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<SC_HANDLE>(h);
}

SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR serviceName, DWORD)
{
    using namespace platform;
    std::lock_guard<std::mutex> lock(g_lock);
    auto* m = reinterpret_cast<ServiceHandle*>(manager);
    // A service handle is refused here too: only a manager handle can open services.
    if (!Handles().count(m) || !m->manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::string name = Fold(serviceName);
    if (!Services().services.count(name)) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    auto* h = new ServiceHandle{false, name};
    Handles().insert(h);
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<SC_HANDLE>(h);
}

BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status)
{
    using namespace platform;
    std::lock_guard<std::mutex> lock(g_lock);
    ServiceEntry* e = Lookup(service);
    if (!e || !status) {
        // A bad handle is reported ahead of a null status.
        SetLastError(e ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Fill(*e, status);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Checks the request against the current state and applies it at once. A stopped service gives
// ERROR_SERVICE_NOT_ACTIVE for the four known controls; one that is active but in the wrong state
// gives ERROR_SERVICE_CANNOT_ACCEPT_CTRL.
BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status)
{
    using namespace platform;
    std::lock_guard<std::mutex> lock(g_lock);
    ServiceEntry* e = Lookup(service);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD error = ERROR_SUCCESS;
    switch (control) {
    // Stopping works from the paused and the other pending states as well as from running.
    case SERVICE_CONTROL_STOP:
        if (e->state == SERVICE_STOPPED) error = ERROR_SERVICE_NOT_ACTIVE;
        else if (e->state == SERVICE_STOP_PENDING) error = ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
        else Change(*e, SERVICE_STOPPED, "stop");
        break;
    // Only a running service can be paused, so a second pause in a row is refused and not
    // recorded.
    case SERVICE_CONTROL_PAUSE:
        if (e->state == SERVICE_STOPPED) error = ERROR_SERVICE_NOT_ACTIVE;
        else if (e->state != SERVICE_RUNNING) error = ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
        else Change(*e, SERVICE_PAUSED, "pause");
        break;
    case SERVICE_CONTROL_CONTINUE:
        if (e->state == SERVICE_STOPPED) error = ERROR_SERVICE_NOT_ACTIVE;
        else if (e->state != SERVICE_PAUSED) error = ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
        else Change(*e, SERVICE_RUNNING, "continue");
        break;
    // Changes nothing and leaves no record; the caller gets the state through status.
    case SERVICE_CONTROL_INTERROGATE:
        if (e->state == SERVICE_STOPPED) error = ERROR_SERVICE_NOT_ACTIVE;
        break;
    default:
        error = ERROR_INVALID_SERVICE_CONTROL;
        break;
    }
    // Filled in after the switch, so it shows the new state, and on a refused control the
    // unchanged one. Unlike QueryServiceStatus, a null status is allowed.
    Fill(*e, status);
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

BOOL StartServiceA(SC_HANDLE service, DWORD, LPCSTR*)
{
    using namespace platform;
    std::lock_guard<std::mutex> lock(g_lock);
    ServiceEntry* e = Lookup(service);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A paused service counts as already running; it has to be continued, not started.
    if (e->state != SERVICE_STOPPED) {
        SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
        return FALSE;
    }
    Change(*e, SERVICE_RUNNING, "start");
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Closes this one handle. Service handles opened through a manager have their own entries and
// outlive it.
BOOL CloseServiceHandle(SC_HANDLE handle)
{
    using namespace platform;
    std::lock_guard<std::mutex> lock(g_lock);
    auto* h = reinterpret_cast<ServiceHandle*>(handle);
    if (!Handles().erase(h)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete h;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
