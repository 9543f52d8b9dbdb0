// Stand-in for the service's single-sign-on web module. Its browser controls are the program's own
// web views (the program offers them by name, platform/web/WebHostApi.h): each control is one view,
// child of the window the client names. At its start the module takes the three launcher cookies
// and gives them to the service's pages, and to those only: the host of its cookie domain, a setting
// in PassgateDLL32.ini beside the module ("CookieDomain=<host>"); without the setting no page gets
// them. The cookies are kept in memory for the run, never written or shown, and wiped at the end.
//
// Every navigation of a control is reported to the control's before-navigate callback and counted;
// a page's window.external calls reach the control's automation object by method name, and a page
// that closes its window calls the control's quit callback.
//
// Built with PASSGATE_WITHOUT_INIT it lacks PassgateNEW_Initialize, with PASSGATE_UNINIT_REFUSES its
// PassgateNEW_UnInitialize fails (test doubles).
#include "modules/PassgateDLL32/PassgateDLL32.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <string>

#include "modules/ModuleSupport.h"
#include "platform/base/Wipe.h"
#include "platform/web/Address.h"
#include "platform/web/WebHostApi.h"

namespace {

// These numbers cross the module's boundary as results, so they must keep their values. Each one
// also has a case in PassgateNew_ErrorCode2String; a code added here without a case there would be
// turned into null.
enum : int32_t {
    kOk = 0,
    kInvalidParam = 10001,
    kNotInitialised = 10002,
    kAlreadyInitialised = 10003,
    kMissingInitialParam = 10004,
    kInvalidMainWindow = 10005,
    kCannotCreateMainControl = 10006,
    kCookieEmpty = 11001,
    kCookieNotExists = 11002,
    kBufferTooSmall = 11004,
    kControlNotFound = 15001,
    kControlCreateFail = 15003,
    kQueryInterfaceFail = 15005,
};

// The host's functions, looked up at run time. FindHost fills the table, and every later call
// through it relies on a rule: a control exists only after a successful Initialize, so a handle
// found in g.controls means that these pointers are set.
struct Host {
    LumoHost_WebCreate_t create = nullptr;
    LumoHost_WebEvents_t events = nullptr;
    LumoHost_WebNavigate_t navigate = nullptr;
    LumoHost_WebRunScript_t runScript = nullptr;
    LumoHost_WebSetFlag_t hideBorder = nullptr;
    LumoHost_WebSetFlag_t hideScroll = nullptr;
    LumoHost_SetCookie_t setCookie = nullptr;
    LumoHost_IsWindow_t isWindow = nullptr;
    LumoHost_ShowWindow_t show = nullptr;
    LumoHost_DestroyWindow_t destroy = nullptr;
};

// Looks a symbol up among those already loaded into the process, so the host program must export
// it dynamically; a missing one gives null. The explicit type argument tells this Find apart from
// the plain Find(handle) below.
template <typename F>
F Find(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// All or nothing: each pointer is looked up, and one missing name makes the result false. A
// function added to Host needs both its lookup and its place in this test, or a null pointer could
// be called later.
[[maybe_unused]] bool FindHost(Host& h)
{
    h.create = Find<LumoHost_WebCreate_t>("LumoHost_WebCreate");
    h.events = Find<LumoHost_WebEvents_t>("LumoHost_WebEvents");
    h.navigate = Find<LumoHost_WebNavigate_t>("LumoHost_WebNavigate");
    h.runScript = Find<LumoHost_WebRunScript_t>("LumoHost_WebRunScript");
    h.hideBorder = Find<LumoHost_WebSetFlag_t>("LumoHost_WebSetHideBorder");
    h.hideScroll = Find<LumoHost_WebSetFlag_t>("LumoHost_WebSetHideScroll");
    h.setCookie = Find<LumoHost_SetCookie_t>("LumoHost_SetCookie");
    h.isWindow = Find<LumoHost_IsWindow_t>("LumoHost_IsWindow");
    h.show = Find<LumoHost_ShowWindow_t>("LumoHost_ShowWindow");
    h.destroy = Find<LumoHost_DestroyWindow_t>("LumoHost_DestroyWindow");
    return h.create && h.events && h.navigate && h.runScript && h.hideBorder && h.hideScroll && h.setCookie &&
           h.isWindow && h.show && h.destroy;
}

// One browser control. Its address is the context of the host's events, so it lives on the heap
// and must not move or be freed while the host can still report to it.
struct Control {
    int32_t handle = 0;
    PassgateSink* sink = nullptr;
    // Borrowed from the client and never freed here, so it has to stay valid until the control is
    // released.
    LumoDispatch* external = nullptr;
    PassgateBeforeNavigate_t beforeNavigate = nullptr;
    PassgateNavigateComplete_t navigateComplete = nullptr;
    PassgateQuit_t quit = nullptr;
    int32_t navigated = 0;
    int32_t autoHide = 0, noHistory = 0;
};

// The one state of the module, shared by the exports and the host's event handlers. Nothing here
// takes a lock, so they are expected to run on one thread.
struct State {
    bool initialised = false;
    int32_t mainWindow = 0;
    std::string cookies[3];  // authentication, data, CP
    // Empty means that no page gets a cookie: Initialize then sets none, and
    // PassgateNEW_GetPutCookie finds none.
    std::string cookieDomain;
    std::string site;
    Host host;
    // Owns the controls, keyed by view handle. Create adds them; Release and ReleaseAll delete
    // them.
    std::map<int32_t, Control*> controls;
} g;

// In the same order as State::cookies: index i here names the value at index i there.
constexpr const char* kCookieNames[3] = {"SSOValidate", "kelvane", "CPUInfo"};


// The cookie domain from the settings beside the module ("" without them).
[[maybe_unused]] std::string CookieDomain()
{
    // The function's own address tells dladdr which loaded module to name, so the settings are
    // sought beside the module and not beside the program.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&CookieDomain), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    // Keeps the directory with its slash: "/opt/m/a.so" gives "/opt/m/PassgateDLL32.ini". Without
    // a slash, rfind gives npos, npos + 1 wraps to 0, and the bare file name is opened in the
    // working directory.
    path = path.substr(0, path.rfind('/') + 1) + "PassgateDLL32.ini";
    std::string text;
    if (!kvmodule::ReadWholeFile(path, text, 4096)) return {};
    const std::string key = "CookieDomain=";
    size_t at = text.find(key);
    // The key counts only at the start of a line. Just its first occurrence is looked at, so text
    // such as "xCookieDomain=" earlier in the file makes the result empty even if a proper line
    // follows.
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return {};
    std::string value = text.substr(at + key.size());
    value = value.substr(0, value.find_first_of("\r\n"));
    // One character outside letters, digits, dot and hyphen drops the whole value, so a scheme, a
    // port, a path or a trailing space leaves the module without a cookie domain.
    for (char c : value)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-'))
            return {};
    return value;
}

Control* Find(int32_t handle)
{
    auto it = g.controls.find(handle);
    return it == g.controls.end() ? nullptr : it->second;
}

// The count goes up before the client is told, so a callback that asks for the count already sees
// this navigation. The control is not touched after the callback.
void OnBefore(void* context, const char* url)
{
    auto* c = static_cast<Control*>(context);
    ++c->navigated;
    if (c->beforeNavigate) c->beforeNavigate(url);
}

void OnComplete(void* context, const char* url)
{
    auto* c = static_cast<Control*>(context);
    if (c->navigateComplete) c->navigateComplete(url);
}

// Only passes the news on: the control stays in the map, with its view, until the client releases
// it.
void OnQuit(void* context)
{
    auto* c = static_cast<Control*>(context);
    if (c->quit) c->quit();
}

// Turns the method name into an id through the automation object, then invokes that id without
// arguments. With no object, or a name it does not know (a nonzero result), the call is dropped
// silently.
void OnExternal(void* context, const char* method)
{
    auto* c = static_cast<Control*>(context);
    LumoDispatch* d = c->external;
    int32_t id = -1;
    if (d && d->vtbl && d->vtbl->GetIDOfName(d, method, &id) == 0) d->vtbl->Invoke(d, id);
}

// The control's handle must be set before this runs. The null entry leaves that one event without
// a handler.
void Listen(Control* c)
{
    const LumoHostWebEvents events{c, OnBefore, OnComplete, nullptr, OnQuit, OnExternal};
    g.host.events(c->handle, &events);
}

// For each control the events are withdrawn first, because their context is the Control deleted
// two steps later. The map is cleared only after the loop, as erasing entries inside it would
// upset the iteration.
void ReleaseAll()
{
    for (auto& [handle, c] : g.controls) {
        g.host.events(handle, nullptr);
        g.host.destroy(handle);
        delete c;
    }
    g.controls.clear();
}

// The size includes the terminating zero: a text of 5 characters needs 6, and with size 5 the test
// 5 <= 5 gives kBufferTooSmall. On failure the buffer is left untouched; a text is never cut
// short.
int32_t CopyText(const std::string& text, char* out, int32_t size)
{
    if (!out || size <= 0) return kInvalidParam;
    if (static_cast<size_t>(size) <= text.size()) return kBufferTooSmall;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return kOk;
}

}  // namespace

#ifndef PASSGATE_WITHOUT_INIT
KV_EXPORT int32_t PassgateNEW_Initialize(int32_t mainWindow, const char* authCookie, const char* dataCookie,
                                         const char* cpCookie, int32_t flag)
{
    // The checks come before any cookie is stored, so a refused call leaves the module
    // uninitialised and can be repeated. The host table must be found before the window check,
    // which calls through it.
    if (g.initialised) return kAlreadyInitialised;
    if (!authCookie || !dataCookie || !cpCookie) return kMissingInitialParam;
    if (!FindHost(g.host)) return kCannotCreateMainControl;
    if (!g.host.isWindow(mainWindow)) return kInvalidMainWindow;
    g.mainWindow = mainWindow;
    g.cookies[0] = authCookie;
    g.cookies[1] = dataCookie;
    g.cookies[2] = cpCookie;
    g.cookieDomain = CookieDomain();
    // Null cookies were refused above, but empty ones are accepted: they are not handed to the
    // host, and asking for one later gives kCookieEmpty.
    if (!g.cookieDomain.empty())
        for (int i = 0; i < 3; ++i)
            if (!g.cookies[i].empty()) g.host.setCookie(g.cookieDomain.c_str(), kCookieNames[i], g.cookies[i].c_str());
    (void)flag;
    g.initialised = true;
    return kOk;
}
#endif

KV_EXPORT int32_t Passgate_SetSiteName(const char* site)
{
    g.site = site ? site : "";
    return kOk;
}

KV_EXPORT int32_t PassgateNEW_UnInitialize(void)
{
#ifdef PASSGATE_UNINIT_REFUSES
    return 1;
#endif
    // A second call in a row ends here. After a successful one the map is empty and Initialize may
    // be called again; the cookie domain and the site name keep their values until they are set
    // anew.
    if (!g.initialised) return kNotInitialised;
    ReleaseAll();
    for (std::string& c : g.cookies) platform::WipeString(c);
    g.initialised = false;
    g.mainWindow = 0;
    return kOk;
}

KV_EXPORT int32_t PassgateNEW_SetHOOKPreTranslateMessage(int32_t) { return g.initialised ? kOk : kNotInitialised; }
KV_EXPORT int32_t Passgate_PreTranslateMessage(intptr_t) { return 0; }
KV_EXPORT const char* Passgate_GetActCookieURL(void) { return ""; }
KV_EXPORT const char* Passgate_GetRefreshCookieURL(void) { return ""; }
// The pointer leads into the module's own string, so it holds only until the next Initialize
// assigns the domain again; a caller that needs it longer must copy it.
KV_EXPORT const char* Passgate_GetCookieDomain(void) { return g.cookieDomain.c_str(); }

// The value of one of the module's cookies (by its name) for an address of the cookie domain.
KV_EXPORT int32_t PassgateNEW_GetPutCookie(const char* url, const char* name, char* value, int32_t valueSize,
                                           char* data, int32_t dataSize)
{
    if (!g.initialised) return kNotInitialised;
    if (!url || !name) return kInvalidParam;
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(name, kCookieNames[i]) != 0) continue;
        // An empty cookie is reported before the address is looked at, so kCookieEmpty says
        // nothing about whether the address would have matched.
        if (g.cookies[i].empty()) return kCookieEmpty;
        platform::web::ParsedAddress address;
        if (g.cookieDomain.empty() || !platform::web::ParseWebAddress(url, address) || address.host != g.cookieDomain)
            return kCookieNotExists;
        const int32_t rc = CopyText(g.cookies[i], value, valueSize);
        // The module has no extra data for a cookie, so on success the second buffer becomes an
        // empty string. On failure it keeps its old content.
        if (rc == kOk && data && dataSize > 0) data[0] = '\0';
        return rc;
    }
    return kCookieNotExists;
}

// Fixed sizes, not measured from the cookies held. Null pointers are skipped, and the module need
// not be initialised.
KV_EXPORT int32_t PassgateNEW_GetPutCookieLength(int32_t* valueLength, int32_t* dataLength, int32_t* urlLength)
{
    if (valueLength) *valueLength = 1024;
    if (dataLength) *dataLength = 1024;
    if (urlLength) *urlLength = 2048;
    return kOk;
}

// Browser windows of the module's own are not offered: the pages stay inside the client.
KV_EXPORT int32_t PassgateNEW_CreateNewIEDispatch(const char*) { return kControlCreateFail; }
KV_EXPORT int32_t PassgateNEW_OpenInternetExplorer(const char*) { return kControlCreateFail; }

KV_EXPORT int32_t PassgateNEW_Create(uint32_t style, const PassgateRect* rect, int32_t parent, int32_t id,
                                     PassgateSink* sink, void* external, int32_t* handle)
{
    // Must stay ahead of the parameter check, which calls isWindow through a table that is filled
    // only by Initialize.
    if (!g.initialised) return kNotInitialised;
    if (!rect || !handle || !g.host.isWindow(parent)) return kInvalidParam;
    // The rectangle is passed on as its four edges, not as a position with width and height.
    const int32_t view = g.host.create(style, rect->left, rect->top, rect->right, rect->bottom, parent, id);
    if (!view) return kControlCreateFail;
    auto* c = new Control;
    c->handle = view;
    c->sink = sink;
    c->external = static_cast<LumoDispatch*>(external);
    // Registered before the sink is queried, so the handle is already known to the other functions
    // at that point. The caller's handle variable is written last and stays untouched on failure.
    g.controls[view] = c;
    Listen(c);
    // The sink is asked for itself once, as a component's client is.
    if (sink && sink->vtbl && sink->vtbl->Query) {
        void* self = nullptr;
        sink->vtbl->Query(sink, 1, &self);
    }
    *handle = view;
    return kOk;
}

// Same order as ReleaseAll: events off, view destroyed, entry erased, and only then the Control
// freed. Afterwards the handle gives kControlNotFound, also on a second release.
KV_EXPORT int32_t PassgateNEW_Release(int32_t handle)
{
    Control* c = Find(handle);
    if (!c) return kControlNotFound;
    g.host.events(handle, nullptr);
    g.host.destroy(handle);
    g.controls.erase(handle);
    delete c;
    return kOk;
}

// A setting of a control, by its member: kControlNotFound for an unknown handle.
template <typename T>
int32_t SetMember(int32_t handle, T Control::*member, T value)
{
    Control* c = Find(handle);
    if (!c) return kControlNotFound;
    // T is deduced from both the member and the value, so the two types must agree exactly or the
    // call does not compile.
    c->*member = value;
    return kOk;
}

KV_EXPORT int32_t PassgateNEW_SetAutoHide(int32_t handle, int32_t flag)
{
    return SetMember(handle, &Control::autoHide, flag);
}

KV_EXPORT int32_t PassgateNEW_SetNavNoHistory(int32_t handle, int32_t flag)
{
    return SetMember(handle, &Control::noHistory, flag);
}

KV_EXPORT int32_t PassgateNEW_SetHideScroll(int32_t handle, int32_t flag)
{
    if (!Find(handle)) return kControlNotFound;
    g.host.hideScroll(handle, flag);
    return kOk;
}

KV_EXPORT int32_t PassgateNEW_SetHideBorder(int32_t handle, int32_t flag)
{
    if (!Find(handle)) return kControlNotFound;
    g.host.hideBorder(handle, flag);
    return kOk;
}

// The pages are the service's: a character set or HTML of the client's own is not put into them.
KV_EXPORT int32_t PassgateNEW_PutCharSet(int32_t handle, uintptr_t) { return Find(handle) ? kOk : kControlNotFound; }
KV_EXPORT int32_t PassgateNEW_InsertHTML(int32_t handle, uintptr_t) { return Find(handle) ? kOk : kControlNotFound; }

// An unknown handle is reported before a null script. Success means only that the script was
// handed to the host; its outcome is not returned.
KV_EXPORT int32_t PassgateNEW_ExecJavascript(int32_t handle, const char* script)
{
    if (!Find(handle)) return kControlNotFound;
    if (!script) return kInvalidParam;
    g.host.runScript(handle, script);
    return kOk;
}

KV_EXPORT int32_t PassgateNEW_NavigateKelvane(int32_t handle, const char* url)
{
    if (!Find(handle)) return kControlNotFound;
    if (!url) return kInvalidParam;
    g.host.navigate(handle, url);
    return kOk;
}

// Pages from the program's resources are not offered by this module.
KV_EXPORT int32_t PassgateNEW_NavigateFromResID(int32_t handle, uintptr_t, void*)
{
    return Find(handle) ? kInvalidParam : kControlNotFound;
}
KV_EXPORT int32_t PassgateNEW_NavigateFromResIDString(int32_t handle, uintptr_t, void*)
{
    return Find(handle) ? kInvalidParam : kControlNotFound;
}

KV_EXPORT int32_t PassgateNEW_GetUserNavigatedCount(int32_t handle, int32_t* count)
{
    Control* c = Find(handle);
    if (!c) return kControlNotFound;
    if (!count) return kInvalidParam;
    *count = c->navigated;
    return kOk;
}

// Overwrites the running count, and OnBefore goes on from there: after setting 5, the next
// navigation makes it 6.
KV_EXPORT int32_t PassgateNEW_SetUserNavigatedCount(int32_t handle, int32_t count)
{
    return SetMember(handle, &Control::navigated, count);
}

KV_EXPORT int32_t PassgateNEW_ResetUserNavigatedCount(int32_t handle) { return PassgateNEW_SetUserNavigatedCount(handle, 0); }

// Replaces the earlier callback; null turns the reports off, while navigations are still counted.
KV_EXPORT int32_t PassgateNEW_SetCallback_OnBeforeNavigate2(int32_t handle, PassgateBeforeNavigate_t callback)
{
    return SetMember(handle, &Control::beforeNavigate, callback);
}

KV_EXPORT int32_t PassgateNEW_SetCallback_OnNavigateComplete2(int32_t handle, PassgateNavigateComplete_t callback)
{
    return SetMember(handle, &Control::navigateComplete, callback);
}

KV_EXPORT int32_t PassgateNEW_SetCallback_OnQuit(int32_t handle, PassgateQuit_t callback)
{
    return SetMember(handle, &Control::quit, callback);
}

// The only interface a control answers for is its automation object's.
KV_EXPORT int32_t PassgateNEW_QueryInterface(int32_t handle, const void*, void** out)
{
    Control* c = Find(handle);
    if (!c) return kControlNotFound;
    if (!out) return kInvalidParam;
    *out = c->external;
    // The output is written in both cases, so a control without an automation object gives null
    // along with the failure code.
    return c->external ? kOk : kQueryInterfaceFail;
}

// The texts are literals, so the caller may keep the pointer and must not free it. An unlisted
// code, such as 10007, gives null, which the caller has to check before printing.
KV_EXPORT const char* PassgateNew_ErrorCode2String(int32_t code)
{
    switch (code) {
    case kOk: return "ERROR_PASSGATE_SUCCESS";
    case kInvalidParam: return "ERROR_PASSGATE_DLL_INVALIDPARAM";
    case kNotInitialised: return "ERROR_PASSGATE_DLL_NOT_INITIALIZED";
    case kAlreadyInitialised: return "ERROR_PASSGATE_DLL_ALREADY_INITIALIZED";
    case kMissingInitialParam: return "ERROR_PASSGATE_DLL_MISSING_INITIAL_PARAM";
    case kInvalidMainWindow: return "ERROR_PASSGATE_DLL_INVALID_MAIN_HWND";
    case kCannotCreateMainControl: return "ERROR_PASSGATE_DLL_CANT_CREATE_MAIN_WEBCTRL";
    case kCookieEmpty: return "ERROR_PASSGATE_DLL_COOKIE_IS_EMPTY";
    case kCookieNotExists: return "ERROR_PASSGATE_DLL_COOKIE_NOT_EXISTS";
    case kBufferTooSmall: return "ERROR_PASSGATE_DLL_COOKIE_NOTENOUGH_BUFFER";
    case kControlNotFound: return "ERROR_PASSGATE_DLL_WEBCTRL_NOT_FOUND";
    case kControlCreateFail: return "ERROR_PASSGATE_DLL_WEBCTRL_CREATE_FAIL";
    case kQueryInterfaceFail: return "ERROR_PASSGATE_DLL_WEBCTRL_FAIL_QUERYINTERFACE";
    default: return nullptr;
    }
}
