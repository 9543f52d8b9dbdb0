/*
 * Finds the banner module through a registry value chosen by site type, loads it once and forwards
 * the banner calls to its exports. InitWebBanner has to succeed first: it stores the site, game
 * code and parent window in the one global loader, and ShowWebBanner and ExistWebBanner read them
 * from there. FreeWebBanner drops the module and the window but keeps the code and site, so
 * showing again needs another successful init.
 */
#include "service/WebBannerLoader.h"

#include <cstdio>
#include <cstring>

#include "platform/system/Modules.h"
#include "platform/system/Registry.h"
#include "platform/web/WebView.h"

CWebBannerLoader g_WebBannerLoader;

CWebBannerLoader::~CWebBannerLoader() { FreeWebBanner(); }

int CWebBannerLoader::Load()
{
    // A module already loaded is kept whatever the site type now is, so a later init for another
    // site changes the arguments passed on but not the DLL.
    if (m_Module) return WEBBANNER_OK;
    const char* valueName = m_SiteType == 1 ? "OrvoGamePath" : m_SiteType == 2 ? "TellicaGamePath" : "DefaultPath";
    // Read access is all the folder rule needs.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvane", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return WEBBANNER_NO_FOLDER;
    char value[kTextSize] = {};
    // One byte is held back because a registry string may be stored without its terminating zero;
    // the zero written at value[size] below then always has room.
    DWORD type = REG_NONE, size = sizeof value - 1;
    const LSTATUS rc = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size >= sizeof value) return WEBBANNER_NO_FOLDER;
    value[size] = '\0';
    // The value as stored; a path that would not fit its buffer is refused, not cut.
    char path[kTextSize];
    // snprintf returns the length the full path needs, so a cut shows as n >= 1024. The suffix has
    // 23 characters: a folder of 1000 gives 1023 and fits, one of 1001 is refused.
    const int n = std::snprintf(path, sizeof path, "%s\\Common\\KVWebBanner.dll", value);
    if (n < 0 || n >= static_cast<int>(sizeof path)) return WEBBANNER_NO_FOLDER;
    // The module shows its banner in the program's web views.
    platform::web::OfferHostApi();
    m_Module = LoadLibraryA(path);
    return m_Module ? WEBBANNER_OK : WEBBANNER_NOT_LOADED;
}

int InitWebBanner(HWND parent, const char* gameCode, int siteType)
{
    CWebBannerLoader& l = g_WebBannerLoader;
    if (!gameCode || !*gameCode || std::strlen(gameCode) >= sizeof l.m_GameCode) return WEBBANNER_NO_CODE;
    // Load picks the registry value by m_SiteType, so the new site must be in place before the
    // call; on failure the old one returns and the stored code and parent are still untouched.
    const int previousSite = l.m_SiteType;
    l.m_SiteType = siteType;
    const int rc = l.Load();
    if (rc != WEBBANNER_OK) {
        l.m_SiteType = previousSite;
        return rc;
    }
    std::memcpy(l.m_GameCode, gameCode, std::strlen(gameCode) + 1);
    l.m_Parent = parent;
    return WEBBANNER_OK;
}

int ShowWebBanner(int option)
{
    CWebBannerLoader& l = g_WebBannerLoader;
    if (!l.m_Module) return WEBBANNER_NOT_STARTED;
    if (!l.m_GameCode[0]) return WEBBANNER_NO_GAME;
    auto open = reinterpret_cast<OpenWebBanner_t>(reinterpret_cast<void*>(GetProcAddress(l.m_Module, "OpenWebBanner")));
    if (!open) return WEBBANNER_NO_OPEN;
    const int32_t parent = static_cast<int32_t>(reinterpret_cast<uintptr_t>(l.m_Parent));
    switch (open(parent, l.m_SiteType, l.m_GameCode, option)) {
    case 3001: return WEBBANNER_QUIT;
    case 3002: return WEBBANNER_STAY;
    case 3003: return WEBBANNER_OTHER;
    default: return WEBBANNER_UNKNOWN;
    }
}

void FreeWebBanner()
{
    CWebBannerLoader& l = g_WebBannerLoader;
    if (l.m_Module) FreeLibrary(l.m_Module);
    l.m_Module = nullptr;
    l.m_Parent = nullptr;
}

int ExistWebBanner(int option)
{
    CWebBannerLoader& l = g_WebBannerLoader;
    if (!l.m_Module || !l.m_GameCode[0]) return 0;
    // A module without this export counts as having no banner, unlike ShowWebBanner, which reports
    // a missing export with its own code.
    auto exist = reinterpret_cast<ExistOpenWebBanner_t>(reinterpret_cast<void*>(GetProcAddress(l.m_Module, "ExistOpenWebBanner")));
    return exist ? exist(l.m_SiteType, l.m_GameCode, option) : 0;
}
