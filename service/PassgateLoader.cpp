/*
 * Connects the program to the single-sign-on web module: one global loader finds and loads it, and
 * free functions look up its exports by name and pass each control's 32-bit handle to them.
 * InitPassgate has to succeed before controls are created; it loads the module, passes on a site
 * name if one is set, then initialises, and a failed start frees the module again. Control calls
 * pass three gates in order: a control with a handle, a loaded module, a found export.
 * g_PassgateLastError is shared by all of this, and a successful lookup leaves it as it was, so a
 * caller should read it right after the call it asks about.
 */
#include "service/PassgateLoader.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "platform/system/Modules.h"
#include "platform/system/Registry.h"
#include "platform/web/WebView.h"
#include "service/PassgateWebCtrl.h"

int g_PassgateLastError = 0;
// As a global object it is destroyed at program exit, and its destructor then uninitialises and
// frees a module that is still loaded.
CPassgateLoader g_PassgateLoader;

namespace {

constexpr const char* kDllFileName = "PassgateDLL32.dll";

// The cookie domains and the activation and refresh pages are settings of the service's web site;
// this client never reads them.
constexpr const char* kSiteTables[3][7] = {
    {"SSOValidate", "kelvane", "CPUInfo", "", "/game/sso_test/actcookie.asp", "/game/sso_test/refresh.asp", "DefaultPath"},
    {"QTSSOValidate", "QTkelvane", "QTCPUInfo", "", "/member/ActGameAuth.asp", "/member/RefGameAuth.asp", "OrvoGamePath"},
    {"QTSSOValidate", "QTkelvane", "QTCPUInfo", "", "/member/ActGameAuth.asp", "/member/RefGameAuth.asp", "TellicaGamePath"},
};

struct CodeName {
    int code;
    const char* name;
};

// The codes from 10001 up are the module's own; having their names here lets PassgateErrorText
// name them even when the module is not loaded.
constexpr CodeName kCodeNames[] = {
    {0, "ERROR_PASSGATE_SUCCESS"},
    {1, "ERROR_PASSGATE_FAIL"},
    {1001, "ERROR_PASSGATE_LIB_INVALIDPARAM"},
    {1002, "ERROR_PASSGATE_LIB_NOT_INITIALIZED"},
    {1003, "ERROR_PASSGATE_LIB_ALREADY_INITIALIZED"},
    {1004, "ERROR_PASSGATE_LIB_CANT_LOAD_DLL"},
    {1005, "ERROR_PASSGATE_LIB_NOT_FOUND_PATH"},
    {1006, "ERROR_PASSGATE_LIB_NOT_FOUND_DLLPROC"},
    {1007, "ERROR_PASSGATE_LIB_NOT_LOADED_DLL"},
    {1008, "ERROR_PASSGATE_LIB_WEBCTRL_ALREADY_CREATED"},
    {1009, "ERROR_PASSGATE_LIB_WEBCTRL_NOT_CREATED"},
    {1010, "ERROR_PASSGATE_LIB_NOT_EOUNGH_BUFFER"},
    {1011, "ERROR_PASSGATE_LIB_NOT_EXISTS_DLL"},
    {10001, "ERROR_PASSGATE_DLL_INVALIDPARAM"},
    {10002, "ERROR_PASSGATE_DLL_NOT_INITIALIZED"},
    {10003, "ERROR_PASSGATE_DLL_ALREADY_INITIALIZED"},
    {10004, "ERROR_PASSGATE_DLL_MISSING_INITIAL_PARAM"},
    {10005, "ERROR_PASSGATE_DLL_INVALID_MAIN_HWND"},
    {10006, "ERROR_PASSGATE_DLL_CANT_CREATE_MAIN_WEBCTRL"},
    {11001, "ERROR_PASSGATE_DLL_COOKIE_IS_EMPTY"},
    {11002, "ERROR_PASSGATE_DLL_COOKIE_NOT_EXISTS"},
    {11003, "ERROR_PASSGATE_DLL_COOKIE_CANT_GET"},
    {11004, "ERROR_PASSGATE_DLL_COOKIE_NOTENOUGH_BUFFER"},
    {12101, "ERROR_PASSGATE_DLL_COOKIE_AUTH_NOT_FOUND_SEP"},
    {12102, "ERROR_PASSGATE_DLL_COOKIE_AUTH_CANT_COPY"},
    {15001, "ERROR_PASSGATE_DLL_WEBCTRL_NOT_FOUND"},
    {15002, "ERROR_PASSGATE_DLL_WEBCTRL_OUT_OF_MEMORY"},
    {15003, "ERROR_PASSGATE_DLL_WEBCTRL_CREATE_FAIL"},
    {15004, "ERROR_PASSGATE_DLL_WEBCTRL_NOT_CREATED"},
    {15005, "ERROR_PASSGATE_DLL_WEBCTRL_FAIL_QUERYINTERFACE"},
};

// F has to match the export's real signature, because the cast checks nothing. On null the last
// error is already 1007 or 1006, so callers can simply return.
template <typename F>
F Export(const char* name)
{
    return reinterpret_cast<F>(g_PassgateLoader.Export(name));
}

// A control-level entry's first gate: 1009 without a control.
bool HasControl(CPassgateWebCtrl* ctrl)
{
    if (ctrl && ctrl->m_hCtrl != 0) return true;
    g_PassgateLastError = ERROR_PASSGATE_LIB_WEBCTRL_NOT_CREATED;
    return false;
}

// A control-level export called with the control's handle and the arguments: 1 when its code is 0.
template <typename F, typename... Args>
int ControlExport(CPassgateWebCtrl* ctrl, const char* exportName, Args... args)
{
    // The failing gate decides the code: 1009 for no control, then 1007 or 1006 from the lookup,
    // then the module's own. If the export answers 15004, that becomes the last error and the
    // result is 0.
    if (!HasControl(ctrl)) return 0;
    auto f = Export<F>(exportName);
    if (!f) return 0;
    g_PassgateLastError = f(ctrl->m_hCtrl, args...);
    return g_PassgateLastError == 0;
}

int ControlCall(CPassgateWebCtrl* ctrl, const char* exportName)
{
    return ControlExport<PassgateNEW_Control_t>(ctrl, exportName);
}

int ControlFlag(CPassgateWebCtrl* ctrl, const char* exportName, int flag)
{
    return ControlExport<PassgateNEW_ControlFlag_t>(ctrl, exportName, static_cast<int32_t>(flag));
}

int ControlText(CPassgateWebCtrl* ctrl, const char* exportName, const char* text)
{
    return ControlExport<PassgateNEW_ControlText_t>(ctrl, exportName, text);
}

// Handles travel to and from the module as 32-bit numbers. Going through uint32_t keeps a high bit
// from being sign-extended: the number for 0x80000001 is negative as int32_t, yet comes back as
// 0x80000001 with zeros above it.
HWND AsHandle(int32_t h) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(h))); }
int32_t AsNumber(HWND h) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(h)); }

}  // namespace

// ---- the loader -------------------------------------------------------------------------------------

CPassgateLoader::CPassgateLoader()
{
    m_DllFileName.Set(kDllFileName);
    // An empty name picks row 0 of the site table, so m_SiteTable is filled before ModulePath can
    // read it.
    SetSiteName("");
}

CPassgateLoader::~CPassgateLoader() { Unload(); }

// The comparison ignores case, and a null or unknown name falls back to row 0. "Orvo" picks row 1,
// so ModulePath then reads the registry value "OrvoGamePath" instead of "DefaultPath". A module
// that is already loaded is not affected by the new row.
void CPassgateLoader::SetSiteName(const char* name)
{
    m_SiteName.Set(name ? name : "");
    int site = 0;
    if (name && strcasecmp(name, "orvo") == 0) site = 1;
    if (name && strcasecmp(name, "tellica") == 0) site = 2;
    for (int i = 0; i < 7; ++i) m_SiteTable[i] = kSiteTables[site][i];
}

// A folder that was set explicitly wins and is used as it stands; the registry is asked only when
// it is empty, and only there is "\Common\Module" appended.
bool CPassgateLoader::ModulePath(CTextString& path)
{
    CTextString folder(m_DllFolder.GetText() ? m_DllFolder.GetText() : "");
    if (folder.IsEmpty()) {
        // Read access is all the folder rule needs.
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvane", 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            char value[261] = {};
            // One byte is held back for the terminator, since registry text may be stored without
            // one. At most 260 bytes are read, so the later write to value[size] reaches index 260
            // at the furthest, the last of the 261.
            DWORD type = REG_NONE, size = sizeof value - 1;
            const LSTATUS rc = RegQueryValueExA(key, m_SiteTable[kRegistryValue], nullptr, &type,
                                                reinterpret_cast<LPBYTE>(value), &size);
            RegCloseKey(key);
            // Only a text that fits is a folder; anything else leaves none.
            if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size < sizeof value) {
                value[size] = '\0';
                folder.Set(value);
                // Blanks go first so that backslashes in front of them can be trimmed too:
                // "C:\Kelvane\" followed by a blank ends as "C:\Kelvane\Common\Module". A value
                // that trims to nothing counts as no folder and leads to 1005.
                folder.TrimRight(' ');
                folder.TrimRight('\\');
                if (!folder.IsEmpty()) folder.Append("\\Common\\Module");
            }
        }
    }
    if (folder.IsEmpty()) {
        g_PassgateLastError = ERROR_PASSGATE_LIB_NOT_FOUND_PATH;
        return false;
    }
    path.Format("%s\\%s", folder.GetText(), m_DllFileName.GetText());
    return true;
}

int CPassgateLoader::Load()
{
    // Loading again is a success and resets the last error to 0, but it does not look at the
    // folder or file name again; a changed path takes effect only after Unload.
    if (m_Module) return g_PassgateLastError = ERROR_PASSGATE_SUCCESS;
    CTextString path;
    if (!ModulePath(path)) return g_PassgateLastError;
    // The module makes its controls from the program's web views.
    platform::web::OfferHostApi();
    m_Module = LoadLibraryA(path.GetText());
    // A successful load is a success of its own, whatever an earlier call left.
    g_PassgateLastError = m_Module ? ERROR_PASSGATE_SUCCESS : ERROR_PASSGATE_LIB_CANT_LOAD_DLL;
    return g_PassgateLastError;
}

// Reports only through its return value and leaves g_PassgateLastError alone, which is why the
// export is fetched with GetProcAddress and not with Export; UninitPassgate stores the result.
int CPassgateLoader::Unload()
{
    if (!m_Module) return 0;
    if (m_Initialised) {
        auto uninit = reinterpret_cast<PassgateNEW_UnInitialize_t>(reinterpret_cast<void*>(GetProcAddress(m_Module, "PassgateNEW_UnInitialize")));
        if (!uninit) return ERROR_PASSGATE_LIB_NOT_FOUND_DLLPROC;
        const int rc = uninit();
        // Leaving here keeps both m_Module and m_Initialised set, so a later Unload tries the
        // uninitialise call again.
        if (rc != 0) return rc;
        m_Initialised = 0;
    }
    FreeLibrary(m_Module);
    m_Module = nullptr;
    // The URL filter goes with the module, so it has to be set again after a reload. With no
    // module loaded the function returns earlier and keeps the filter.
    m_UrlFilter = nullptr;
    return 0;
}

// Only a failure writes the last error. After a successful lookup the code of an earlier call
// still stands until the caller stores the export's own result.
void* CPassgateLoader::Export(const char* name)
{
    if (!m_Module) {
        g_PassgateLastError = ERROR_PASSGATE_LIB_NOT_LOADED_DLL;
        return nullptr;
    }
    void* f = reinterpret_cast<void*>(GetProcAddress(m_Module, name));
    if (!f) g_PassgateLastError = ERROR_PASSGATE_LIB_NOT_FOUND_DLLPROC;
    return f;
}

// ---- start-up and exit ------------------------------------------------------------------------------

int InitPassgate(HWND mainWnd, const char* authCookie, const char* dataCookie, const char* cpCookie, int flag)
{
    CPassgateLoader& l = g_PassgateLoader;
    // A second start counts as success for the caller (1) although the last error says 1003; the
    // new window and cookies are not passed to the module.
    if (l.m_Initialised) {
        g_PassgateLastError = ERROR_PASSGATE_LIB_ALREADY_INITIALIZED;
        return 1;
    }
    // A successful Load leaves the last error at 0, so the two tests below see only what the
    // site-name lookup and the initialisation have left.
    if (l.Load() != 0) return 0;
    // The site has to be known to the module before it initialises. With a name set, a missing
    // export leaves 1006, which skips the initialisation and fails the whole start; without a name
    // the export is not needed.
    if (!l.m_SiteName.IsEmpty()) {
        if (auto setSite = Export<Passgate_SetSiteName_t>("Passgate_SetSiteName")) setSite(l.m_SiteName.GetText());
    }
    if (g_PassgateLastError == 0) {
        if (auto init = Export<PassgateNEW_Initialize_t>("PassgateNEW_Initialize"))
            g_PassgateLastError = init(AsNumber(mainWnd), authCookie, dataCookie, cpCookie, flag);
    }
    if (g_PassgateLastError == 0) {
        l.m_Initialised = 1;
    } else {
        // m_Initialised is still 0, so Unload only frees the module without calling its
        // uninitialise export. The saved code is put back so that the caller learns which step
        // failed.
        const int failed = g_PassgateLastError;
        l.Unload();
        g_PassgateLastError = failed;
    }
    return l.m_Module && l.m_Initialised ? 1 : 0;
}

int UninitPassgate()
{
    g_PassgateLastError = g_PassgateLoader.Unload();
    return g_PassgateLastError == 0;
}

// ---- controls ---------------------------------------------------------------------------------------

int CreatePassgateCtrl(CPassgateWebCtrl* ctrl, DWORD style, const RECT* rect, HWND parent, int id, void* external)
{
    if (!ctrl) {
        g_PassgateLastError = ERROR_PASSGATE_LIB_INVALIDPARAM;
        return 0;
    }
    // A control object holds one browser at a time: a nonzero handle has to be cleared, as
    // ReleasePassgateCtrl does, before it can be created again.
    if (ctrl->m_hCtrl != 0) {
        g_PassgateLastError = ERROR_PASSGATE_LIB_WEBCTRL_ALREADY_CREATED;
        return 0;
    }
    auto create = Export<PassgateNEW_Create_t>("PassgateNEW_Create");
    if (!create) return 0;
    PassgateRect r{};
    if (rect) r = PassgateRect{rect->left, rect->top, rect->right, rect->bottom};
    // The module gets the address of the control object and writes the new handle straight into
    // m_hCtrl. A missing rectangle is passed on as null, not as an empty one.
    g_PassgateLastError = create(style, rect ? &r : nullptr, AsNumber(parent), id, ctrl, external, &ctrl->m_hCtrl);
    return g_PassgateLastError == 0;
}

int NavigatePassgateCtrl(CPassgateWebCtrl* ctrl, const char* url)
{
    if (!HasControl(ctrl)) return 0;
    auto navigate = Export<PassgateNEW_ControlText_t>("PassgateNEW_NavigateKelvane");
    if (!navigate) return 0;
    CTextString replacement;
    PassgateUrlFilter filter = g_PassgateLoader.m_UrlFilter;
    // The replacement counts only when the filter answers nonzero and also leaves text in it;
    // otherwise the original address is used. The filter runs only once the control and the export
    // are known to exist.
    if (filter && filter(url, &replacement) != 0 && !replacement.IsEmpty())
        g_PassgateLastError = navigate(ctrl->m_hCtrl, replacement.GetText());
    else
        g_PassgateLastError = navigate(ctrl->m_hCtrl, url);
    return g_PassgateLastError == 0;
}

int ExecPassgateCtrlScript(CPassgateWebCtrl* ctrl, const char* script)
{
    return ControlText(ctrl, "PassgateNEW_ExecJavascript", script);
}

int SetPassgateCtrlHideBorder(CPassgateWebCtrl* ctrl, int flag) { return ControlFlag(ctrl, "PassgateNEW_SetHideBorder", flag); }

int SetPassgateCtrlBeforeNavigate(CPassgateWebCtrl* ctrl, PassgateBeforeNavigate_t callback)
{
    return ControlExport<PassgateNEW_SetCallback_OnBeforeNavigate2_t>(ctrl, "PassgateNEW_SetCallback_OnBeforeNavigate2", callback);
}

int SetPassgateCtrlOnQuit(CPassgateWebCtrl* ctrl, PassgateQuit_t callback)
{
    return ControlExport<PassgateNEW_SetCallback_OnQuit_t>(ctrl, "PassgateNEW_SetCallback_OnQuit", callback);
}

// Returns the result code itself, so 0 means success here, unlike the neighbouring control calls
// that return 1 for success.
int ResetPassgateCtrlNavCount(CPassgateWebCtrl* ctrl)
{
    if (!HasControl(ctrl)) return g_PassgateLastError;
    auto reset = Export<PassgateNEW_Control_t>("PassgateNEW_ResetUserNavigatedCount");
    // A missing export is a failure, not a success.
    if (!reset) return g_PassgateLastError;
    return g_PassgateLastError = reset(ctrl->m_hCtrl);
}

// Does nothing without a control and leaves the last error untouched, as the other calls that go
// straight to the window functions do.
void ShowPassgateCtrl(CPassgateWebCtrl* ctrl, int show)
{
    if (ctrl && ctrl->m_hCtrl != 0) ShowWindow(AsHandle(ctrl->m_hCtrl), show);
}

HWND GetPassgateCtrlHandle(CPassgateWebCtrl* ctrl) { return ctrl ? AsHandle(ctrl->m_hCtrl) : nullptr; }

// ---- carried entry points ---------------------------------------------------------------------------

int SetPassgateSiteName(const char* name)
{
    // The name is kept even when the module is not loaded. The call then returns 0 with 1007, but
    // the next InitPassgate passes the stored name on.
    g_PassgateLoader.SetSiteName(name);
    if (auto f = Export<Passgate_SetSiteName_t>("Passgate_SetSiteName")) {
        f(name ? name : "");
        g_PassgateLastError = 0;
    }
    return g_PassgateLastError == 0;
}

// Null or empty text returns the choice to the registry. The folder is read at the next Load, so
// it has to be set before InitPassgate, as InitPassgateFromFolder does.
int SetPassgateDllFolder(const char* folder)
{
    g_PassgateLoader.m_DllFolder.Set(folder ? folder : "");
    return 1;
}

int ResetPassgateDllFileName()
{
    g_PassgateLoader.m_DllFileName.Set(kDllFileName);
    return 1;
}

// Splits at the last backslash: "D:\Kel\Mod\X.dll" gives length 10, the folder "D:\Kel\Mod" and
// the file "X.dll". A bare file name clears the folder, so the registry then supplies it.
int SetPassgateDllPath(const char* fullPath)
{
    if (!fullPath) {
        g_PassgateLastError = ERROR_PASSGATE_LIB_INVALIDPARAM;
        return 0;
    }
    const char* slash = std::strrchr(fullPath, '\\');
    if (!slash) {
        g_PassgateLoader.m_DllFolder.Set("");
        g_PassgateLoader.m_DllFileName.Set(fullPath);
        return 1;
    }
    // The folder is everything before the last backslash, copied into a block of its own size.
    const auto length = static_cast<unsigned>(slash - fullPath);
    CTextString folder;
    char* buffer = folder.GetBuffer(length);
    if (!buffer) return 0;
    std::memcpy(buffer, fullPath, length);
    g_PassgateLoader.m_DllFolder.Set(buffer);
    g_PassgateLoader.m_DllFileName.Set(slash + 1);
    return 1;
}

int InitPassgateFromFolder(const char* folder, HWND mainWnd, const char* authCookie, const char* dataCookie,
                           const char* cpCookie, int flag)
{
    SetPassgateDllFolder(folder);
    return InitPassgate(mainWnd, authCookie, dataCookie, cpCookie, flag);
}

int ReleasePassgateCtrl(CPassgateWebCtrl* ctrl)
{
    const int ok = ControlCall(ctrl, "PassgateNEW_Release");
    // The handle is cleared only when the module has released the control; after a failure the
    // object still refers to it and the release can be repeated.
    if (ok) ctrl->m_hCtrl = 0;
    return ok;
}

// A result of 0 can mean no navigations or a failure; the last error tells them apart.
int GetPassgateCtrlNavCount(CPassgateWebCtrl* ctrl)
{
    if (!HasControl(ctrl)) return 0;
    auto get = Export<PassgateNEW_GetUserNavigatedCount_t>("PassgateNEW_GetUserNavigatedCount");
    if (!get) return 0;
    int32_t count = 0;
    g_PassgateLastError = get(ctrl->m_hCtrl, &count);
    return count;
}

int SetPassgateCtrlNavCount(CPassgateWebCtrl* ctrl, int count)
{
    return ControlFlag(ctrl, "PassgateNEW_SetUserNavigatedCount", count);
}

int SetPassgateCtrlFlag(CPassgateWebCtrl* ctrl, const char* exportName, int flag)
{
    return ControlFlag(ctrl, exportName, flag);
}

int SetPassgateCtrlNavigateComplete(CPassgateWebCtrl* ctrl, PassgateNavigateComplete_t callback)
{
    return ControlExport<PassgateNEW_SetCallback_OnNavigateComplete2_t>(ctrl, "PassgateNEW_SetCallback_OnNavigateComplete2", callback);
}

HWND GetPassgateCtrlParent(CPassgateWebCtrl* ctrl) { return ctrl && ctrl->m_hCtrl ? GetParent(AsHandle(ctrl->m_hCtrl)) : nullptr; }

BOOL MovePassgateCtrl(CPassgateWebCtrl* ctrl, int x, int y, int cx, int cy)
{
    return ctrl && ctrl->m_hCtrl ? MoveWindow(AsHandle(ctrl->m_hCtrl), x, y, cx, cy, TRUE) : FALSE;
}

BOOL MovePassgateCtrlRect(CPassgateWebCtrl* ctrl, const RECT* r)
{
    // MoveWindow takes a width and a height, not a second corner: the rectangle 11, 60, 476, 417
    // becomes 465 by 357 at 11, 60.
    return r ? MovePassgateCtrl(ctrl, r->left, r->top, r->right - r->left, r->bottom - r->top) : FALSE;
}

BOOL IsPassgateCtrlVisible(CPassgateWebCtrl* ctrl) { return ctrl && ctrl->m_hCtrl ? IsWindowVisible(AsHandle(ctrl->m_hCtrl)) : FALSE; }

int GetPassgateLastError() { return g_PassgateLastError; }

void SetPassgateUrlFilter(PassgateUrlFilter filter) { g_PassgateLoader.m_UrlFilter = filter; }

// Looks the export up directly instead of through Export, so asking for a text does not overwrite
// the last error that is often being asked about.
int PassgateErrorText(int code, char* buffer, int size)
{
    if (!buffer) return ERROR_PASSGATE_LIB_INVALIDPARAM;
    const char* name = nullptr;
    for (const CodeName& c : kCodeNames)
        if (c.code == code) name = c.name;
    // Declared outside the branch because name may point into it until the copy at the end. The
    // longest text, with an 11-character number, takes 32 bytes with its terminator, so 48 are
    // enough.
    char unknown[48];
    if (!name) {
        auto text = reinterpret_cast<PassgateNew_ErrorCode2String_t>(
            g_PassgateLoader.m_Module
                ? reinterpret_cast<void*>(GetProcAddress(g_PassgateLoader.m_Module, "PassgateNew_ErrorCode2String"))
                : nullptr);
        name = text ? text(code) : nullptr;
    }
    if (!name) {
        std::snprintf(unknown, sizeof unknown, "Unknown Error Code(%d)", code);
        name = unknown;
    }
    const int length = static_cast<int>(std::strlen(name));
    // The terminator needs room as well: "ERROR_PASSGATE_FAIL" has 19 characters, so a size of 19
    // gives 1010 and 20 is enough. On 1010 the buffer is left unwritten.
    if (size <= length) return ERROR_PASSGATE_LIB_NOT_EOUNGH_BUFFER;
    std::memcpy(buffer, name, static_cast<size_t>(length) + 1);
    return 0;
}

int PassgateLastErrorText(char* buffer, int size) { return PassgateErrorText(g_PassgateLastError, buffer, size); }

int SetPassgateMessageHook(int on)
{
    auto f = Export<PassgateNEW_SetHOOKPreTranslateMessage_t>("PassgateNEW_SetHOOKPreTranslateMessage");
    if (!f) return 0;
    g_PassgateLastError = f(on);
    return g_PassgateLastError == 0;
}

// The answer is the module's verdict on the message, not a result code, so it is not stored as the
// last error; a failed lookup still sets 1007 or 1006 there.
int PassgatePreTranslateMessage(MSG* message)
{
    auto f = Export<Passgate_PreTranslateMessage_t>("Passgate_PreTranslateMessage");
    return f ? f(reinterpret_cast<intptr_t>(message)) : 0;
}

namespace {

const char* ModuleText(const char* exportName)
{
    auto f = Export<Passgate_GetText_t>(exportName);
    if (!f) return "";
    // These exports return text and no code, so success is recorded here; otherwise an older
    // failure would seem to belong to this call. A null text becomes "", so callers never get a
    // null pointer.
    g_PassgateLastError = 0;
    const char* text = f();
    return text ? text : "";
}

// For exports that act on the module as a whole: no control is checked and no handle is passed,
// only the address.
int ModuleCall(const char* exportName, const char* url)
{
    auto f = Export<PassgateNEW_OpenWindow_t>(exportName);
    if (!f) return 0;
    g_PassgateLastError = f(url);
    return g_PassgateLastError == 0;
}

int ControlResource(CPassgateWebCtrl* ctrl, const char* exportName, uintptr_t resource, void* module)
{
    return ControlExport<PassgateNEW_NavigateFromRes_t>(ctrl, exportName, resource, module ? module : GetModuleHandleA(nullptr));
}

// The character-set and insert-HTML setters take one word after the handle.
using PassgateControlWord_t = int32_t (*)(int32_t handle, uintptr_t word);

}  // namespace

const char* GetPassgateActCookieUrl() { return ModuleText("Passgate_GetActCookieURL"); }
const char* GetPassgateRefreshCookieUrl() { return ModuleText("Passgate_GetRefreshCookieURL"); }
const char* GetPassgateCookieDomain() { return ModuleText("Passgate_GetCookieDomain"); }

// This and the length query return the result code, 0 for success, rather than the 1 or 0 of the
// control calls.
int GetPassgateCookie(const char* url, const char* name, char* value, int valueSize, char* data, int dataSize)
{
    auto f = Export<PassgateNEW_GetPutCookie_t>("PassgateNEW_GetPutCookie");
    if (!f) return g_PassgateLastError;
    return g_PassgateLastError = f(url, name, value, valueSize, data, dataSize);
}

int GetPassgateCookieLengths(int* valueLength, int* dataLength, int* urlLength)
{
    // Set before the lookup, so the lengths read -1 even when the module or the export is missing.
    // Each of the three pointers may be null here and is then skipped.
    for (int* length : {valueLength, dataLength, urlLength})
        if (length) *length = -1;
    auto f = Export<PassgateNEW_GetPutCookieLength_t>("PassgateNEW_GetPutCookieLength");
    if (!f) return g_PassgateLastError;
    return g_PassgateLastError = f(valueLength, dataLength, urlLength);
}

int CreatePassgateBrowserDispatch(const char* url) { return ModuleCall("PassgateNEW_CreateNewIEDispatch", url); }
int OpenPassgateBrowser(const char* url) { return ModuleCall("PassgateNEW_OpenInternetExplorer", url); }

int SetPassgateCtrlCharSet(CPassgateWebCtrl* ctrl, uintptr_t charSet) { return ControlExport<PassgateControlWord_t>(ctrl, "PassgateNEW_PutCharSet", charSet); }
int InsertPassgateCtrlHtml(CPassgateWebCtrl* ctrl, uintptr_t html) { return ControlExport<PassgateControlWord_t>(ctrl, "PassgateNEW_InsertHTML", html); }

int NavigatePassgateCtrlResource(CPassgateWebCtrl* ctrl, uintptr_t resource, void* module)
{
    return ControlResource(ctrl, "PassgateNEW_NavigateFromResID", resource, module);
}

int NavigatePassgateCtrlResourceString(CPassgateWebCtrl* ctrl, uintptr_t resource, void* module)
{
    return ControlResource(ctrl, "PassgateNEW_NavigateFromResIDString", resource, module);
}

int QueryPassgateCtrlInterface(CPassgateWebCtrl* ctrl, const void* interfaceId, void** out)
{
    return ControlExport<PassgateNEW_QueryInterface_t>(ctrl, "PassgateNEW_QueryInterface", interfaceId, out);
}

BOOL IsPassgateCtrlAutomation(CPassgateWebCtrl* ctrl, void* automation)
{
    // The module's answer carries no reference of its own, so there is nothing to release.
    void* own = nullptr;
    // A null object is refused before the module is asked; otherwise it could match an empty
    // answer. Both pointers have to be the same address, and the query also replaces the last
    // error.
    return automation && QueryPassgateCtrlInterface(ctrl, "IDispatch", &own) && own == automation;
}
