// Web views: child windows of the window class "LumoWebView" that show a web page. Where the
// machine has a display, each is a real browser view of the engine (WebEngine.h) drawn off screen
// and painted into our window tree like any child window, with mouse, keyboard, focus and wheel
// input passed on. Without a display (or when the engine cannot start) a view draws a plain frame
// with the page's address, and still navigates and reports its navigations, so the program behaves
// the same.
//
// A view loads only pages of the hosts the client shows (http or https; WebHosts.h), about:blank and
// the pages a program hands it as text, as IsAllowedAddress (WebHosts.h) judges them; the engine
// reaches those hosts alone. A navigation
// anywhere else is refused before anything is asked of the network; its owner still hears of it
// (before-navigate), as it hears of every navigation the page or the program starts.
//
// Owners hear of a view's events through the callbacks below, each delivered from the message loop
// after the engine has returned (never from inside the engine), so a callback may run a modal loop.
#pragma once

#include <functional>
#include <string>

#include "platform/base/Types.h"
#include "platform/web/Address.h"
#include "platform/web/WebHosts.h"
#include "platform/windows/Window.h"

namespace platform::web {

inline constexpr const char* kWebViewClass = "LumoWebView";

// Registers the window class (once); CreateWindowEx with kWebViewClass does it too.
void RegisterWebViewClass();

// Whether views get the real engine: a display exists and the engine started. The first call
// decides and starts it.
bool EngineAvailable();
// The engine's start is never tried (tests of the plain frame on a machine with a display).
void DisableEngineForTests(bool disable);

// A view window; null on failure.
HWND CreateWebView(DWORD style, const RECT& rect, HWND parent, int id);
bool IsWebView(HWND hwnd);
// Whether this view is the engine's (false: the plain frame).
bool UsesEngine(HWND view);

// Navigation. A refused address is reported to before-navigate and loads nothing; the view keeps
// its page. Both return false for a refused address (or a window that is no view).
bool Navigate(HWND view, const char* url);
bool LoadHtml(HWND view, const char* html, const char* baseUrl);
// Runs a script in the page (nothing without the engine).
void RunScript(HWND view, const char* script);
// The page's address: the last one committed.
std::string LocationUrl(HWND view);
// The frame around the page (on by default) and the page's scroll bars.
void SetHideBorder(HWND view, bool hide);
void SetHideScroll(HWND view, bool hide);
// True once the current page has loaded (with the engine: its document; plain frame: at once).
bool PageLoaded(HWND view);

struct WebViewCallbacks {
    // A navigation is about to start, whether it then loads or is refused.
    std::function<void(const std::string& url)> beforeNavigate;
    // The main frame's page is committed (navigate complete) and loaded (document complete).
    std::function<void(const std::string& url)> navigateComplete;
    std::function<void(const std::string& url)> documentComplete;
    // The page closed its window (window.close()).
    std::function<void()> quit;
    // The page called window.external.<method>().
    std::function<void(const std::string& method)> external;
};
void SetCallbacks(HWND view, WebViewCallbacks callbacks);

// The cookie every page of the host gets from now on (for this run only; never written anywhere).
void SetSessionCookie(const char* host, const char* name, const char* value);

// The functions of WebHostApi.h, which modules look up in the program: a bridge calls this before it
// loads such a module.
void OfferHostApi();

}  // namespace platform::web
