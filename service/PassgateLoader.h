// The bridge to the service's single-sign-on web module, PassgateDLL32.dll, in the folder
// Common\Module under the service's install folder. One loader finds, loads, initialises and unloads
// the module; the entry points below drive its browser controls (each a CPassgateWebCtrl). Every
// export is looked up by name at every call, and every entry point leaves its result code in
// g_PassgateLastError (0 success, 1001 to 1011 the bridge's own, others the module's).
#pragma once

#include "modules/PassgateDLL32/PassgateDLL32.h"
#include "platform/Platform.h"
#include "service/TextString.h"

class CPassgateWebCtrl;

enum PassgateCode : int {
    ERROR_PASSGATE_SUCCESS = 0,
    ERROR_PASSGATE_FAIL = 1,
    ERROR_PASSGATE_LIB_INVALIDPARAM = 1001,
    ERROR_PASSGATE_LIB_NOT_INITIALIZED = 1002,
    ERROR_PASSGATE_LIB_ALREADY_INITIALIZED = 1003,
    ERROR_PASSGATE_LIB_CANT_LOAD_DLL = 1004,
    ERROR_PASSGATE_LIB_NOT_FOUND_PATH = 1005,
    ERROR_PASSGATE_LIB_NOT_FOUND_DLLPROC = 1006,
    ERROR_PASSGATE_LIB_NOT_LOADED_DLL = 1007,
    ERROR_PASSGATE_LIB_WEBCTRL_ALREADY_CREATED = 1008,
    ERROR_PASSGATE_LIB_WEBCTRL_NOT_CREATED = 1009,
    ERROR_PASSGATE_LIB_NOT_EOUNGH_BUFFER = 1010,
    ERROR_PASSGATE_LIB_NOT_EXISTS_DLL = 1011,
};

extern int g_PassgateLastError;

// An optional rewrite of the addresses the controls are sent to: nonzero with a replacement.
using PassgateUrlFilter = int (*)(const char* url, CTextString* replacement);

class CPassgateLoader {
public:
    // The seven entries of the site table, in order.
    enum SiteEntry { kValidateCookie, kSiteCookie, kMachineCookie, kCookieDomain, kActivationPage, kRefreshPage, kRegistryValue };

    CPassgateLoader();
    CPassgateLoader(const CPassgateLoader&) = delete;
    CPassgateLoader& operator=(const CPassgateLoader&) = delete;
    // Unloads the module as Unload does.
    virtual ~CPassgateLoader();

    // Loads the module when it is not: the last error (0, 1004, 1005).
    int Load();
    // Uninitialises (when initialised) and frees the module: 0, or the failing step's code (the
    // module then stays loaded).
    int Unload();
    // The module's path from the folder rule; empty with last error 1005 when there is none.
    bool ModulePath(CTextString& path);
    // The site name chooses the site table (and so the install-folder value).
    void SetSiteName(const char* name);
    // An export of the loaded module; null with last error 1007 (not loaded) or 1006 (missing).
    void* Export(const char* name);

    int m_Initialised = 0;
    CTextString m_SiteName;
    CTextString m_DllFolder;  // empty: from the registry
    CTextString m_DllFileName;
    const char* m_SiteTable[7] = {};
    HMODULE m_Module = nullptr;
    PassgateUrlFilter m_UrlFilter = nullptr;
};

extern CPassgateLoader g_PassgateLoader;

// Start-up and exit.
int InitPassgate(HWND mainWnd, const char* authCookie, const char* dataCookie, const char* cpCookie, int flag);
int UninitPassgate();
// The controls (see the class CPassgateWebCtrl).
int CreatePassgateCtrl(CPassgateWebCtrl* ctrl, DWORD style, const RECT* rect, HWND parent, int id, void* external);
int NavigatePassgateCtrl(CPassgateWebCtrl* ctrl, const char* url);
int ExecPassgateCtrlScript(CPassgateWebCtrl* ctrl, const char* script);
int SetPassgateCtrlHideBorder(CPassgateWebCtrl* ctrl, int flag);
int SetPassgateCtrlBeforeNavigate(CPassgateWebCtrl* ctrl, PassgateBeforeNavigate_t callback);
int SetPassgateCtrlOnQuit(CPassgateWebCtrl* ctrl, PassgateQuit_t callback);
int ResetPassgateCtrlNavCount(CPassgateWebCtrl* ctrl);
void ShowPassgateCtrl(CPassgateWebCtrl* ctrl, int show);
HWND GetPassgateCtrlHandle(CPassgateWebCtrl* ctrl);

// Carried entry points that the client does not call.
int SetPassgateSiteName(const char* name);
int SetPassgateDllFolder(const char* folder);
int ResetPassgateDllFileName();
int SetPassgateDllPath(const char* fullPath);
int InitPassgateFromFolder(const char* folder, HWND mainWnd, const char* authCookie, const char* dataCookie,
                           const char* cpCookie, int flag);
int ReleasePassgateCtrl(CPassgateWebCtrl* ctrl);
int GetPassgateCtrlNavCount(CPassgateWebCtrl* ctrl);
int SetPassgateCtrlNavCount(CPassgateWebCtrl* ctrl, int count);
int SetPassgateCtrlFlag(CPassgateWebCtrl* ctrl, const char* exportName, int flag);  // auto-hide, no-history, hide-scroll
int SetPassgateCtrlNavigateComplete(CPassgateWebCtrl* ctrl, PassgateNavigateComplete_t callback);
HWND GetPassgateCtrlParent(CPassgateWebCtrl* ctrl);
BOOL MovePassgateCtrl(CPassgateWebCtrl* ctrl, int x, int y, int cx, int cy);
BOOL MovePassgateCtrlRect(CPassgateWebCtrl* ctrl, const RECT* rect);
BOOL IsPassgateCtrlVisible(CPassgateWebCtrl* ctrl);
int GetPassgateLastError();
void SetPassgateUrlFilter(PassgateUrlFilter filter);
// The name of a code (the bridge's table, then the module's, else "Unknown Error Code(%d)"), copied
// with its terminator: 0, 1001 for a null buffer, 1010 when it does not fit.
int PassgateErrorText(int code, char* buffer, int size);
int PassgateLastErrorText(char* buffer, int size);
// The module's message hook: switched on or off (its code), and a message offered to it (its answer
// as it is; 0 when the module or the export is missing).
int SetPassgateMessageHook(int on);
int PassgatePreTranslateMessage(MSG* message);
// The module's cookie pages and domain ("" when the module or the export is missing).
const char* GetPassgateActCookieUrl();
const char* GetPassgateRefreshCookieUrl();
const char* GetPassgateCookieDomain();
// One of the module's cookies for an address of its domain, and the buffer sizes it needs (each -1
// unless the module says otherwise): the module's code.
int GetPassgateCookie(const char* url, const char* name, char* value, int valueSize, char* data, int dataSize);
int GetPassgateCookieLengths(int* valueLength, int* dataLength, int* urlLength);
// Browser windows of the module's own: the module's code.
int CreatePassgateBrowserDispatch(const char* url);
int OpenPassgateBrowser(const char* url);
// A control's character set and inserted HTML, its pages from a program's resources (the program's
// own when no module is given) and its interfaces.
int SetPassgateCtrlCharSet(CPassgateWebCtrl* ctrl, uintptr_t charSet);
int InsertPassgateCtrlHtml(CPassgateWebCtrl* ctrl, uintptr_t html);
int NavigatePassgateCtrlResource(CPassgateWebCtrl* ctrl, uintptr_t resource, void* module);
int NavigatePassgateCtrlResourceString(CPassgateWebCtrl* ctrl, uintptr_t resource, void* module);
int QueryPassgateCtrlInterface(CPassgateWebCtrl* ctrl, const void* interfaceId, void** out);
// Whether an automation object is the one the control's pages reach.
BOOL IsPassgateCtrlAutomation(CPassgateWebCtrl* ctrl, void* automation);
