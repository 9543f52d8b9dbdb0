// The bridge to the service's web-banner module, KVWebBanner.dll, in the service's shared folder: it
// shows the exit banner when the user quits, and its answer decides whether the client ends.
#pragma once

#include "platform/Platform.h"
#include "platform/system/SystemTypes.h"

// The bridge's results (no names; never shown).
enum WebBannerCode : int {
    WEBBANNER_OK = 0,
    WEBBANNER_QUIT = 1001,        // the module answered 3001
    WEBBANNER_STAY = 1002,        // 3002: the client stays as it was
    WEBBANNER_OTHER = 1003,       // 3003
    WEBBANNER_UNKNOWN = 2002,     // any other answer
    WEBBANNER_NO_CODE = 2003,     // an empty or missing game code, or one too long
    WEBBANNER_NO_FOLDER = 2005,   // the install folder's registry value is missing (or too long)
    WEBBANNER_NOT_LOADED = 2006,  // the module could not be loaded
    WEBBANNER_NOT_STARTED = 2007, // Show before a successful Init
    WEBBANNER_NO_GAME = 2008,     // no game code stored
    WEBBANNER_NO_OPEN = 2009,     // the module lacks OpenWebBanner
};

typedef int32_t (*OpenWebBanner_t)(int32_t parent, int32_t siteType, const char* gameCode, int32_t option);
typedef int32_t (*ExistOpenWebBanner_t)(int32_t siteType, const char* gameCode, int32_t option);

class CWebBannerLoader {
public:
    static constexpr int kTextSize = 1024;

    CWebBannerLoader() = default;
    CWebBannerLoader(const CWebBannerLoader&) = delete;
    CWebBannerLoader& operator=(const CWebBannerLoader&) = delete;
    // Frees the module like FreeWebBanner.
    virtual ~CWebBannerLoader();

    // Loads the module when it is not: 0, 2005 or 2006.
    int Load();

    HMODULE m_Module = nullptr;
    char m_GameCode[kTextSize] = {};
    int m_SiteType = 0;
    HWND m_Parent = nullptr;
};

extern CWebBannerLoader g_WebBannerLoader;

int InitWebBanner(HWND parent, const char* gameCode, int siteType);
int ShowWebBanner(int option);
void FreeWebBanner();
// Never called by the client: whether the module has a banner for the game (its answer), else 0.
int ExistWebBanner(int option);
