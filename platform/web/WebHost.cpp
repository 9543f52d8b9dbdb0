// The program's side of WebHostApi.h: the functions the modules look up, over the web views and the
// window system. Each checks the handles it is given; a module cannot reach a window through a stale
// or foreign handle.
#include "platform/web/WebHostApi.h"

#include <string>

#include "platform/present/Screen.h"
#include "platform/web/WebView.h"
#include "platform/windows/Queue.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Wnd.h"

#define LUMO_HOST_EXPORT extern "C" __attribute__((visibility("default"), used))

namespace {

HWND ToHandle(int32_t h) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(h))); }
int32_t FromHandle(HWND h) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(h)); }

constexpr const char* kPopupClass = "LumoModulePopup";
constexpr int kPopupDone = 1;  // a window property: the popup's modal loop ends
constexpr UINT_PTR kPopupTimeLimit = 1;

// Ends the pop-up's modal run with a result (0 when the user or the time ended it).
void EndPopup(HWND h, int32_t result)
{
    if (!IsWindow(h)) return;
    SetProp(h, "LumoModalResult", reinterpret_cast<HANDLE>(static_cast<intptr_t>(result)));
    SetProp(h, "LumoModalDone", reinterpret_cast<HANDLE>(static_cast<intptr_t>(kPopupDone)));
    PostMessage(h, WM_NULL, 0, 0);
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A pop-up that waits always keeps a way out, whatever its page does (or fails to do): closing
    // it and its time limit end the wait with 0, Escape with LUMO_HOST_MODAL_ESCAPE; the module's page
    // gives every other answer. Outside a modal run the module decides when its pop-up goes.
    if (msg == WM_SETFOCUS) {
        // The keys are for what the pop-up shows: its page.
        if (HWND child = GetWindow(hwnd, GW_CHILD); child && IsWindowVisible(child)) SetFocus(child);
        return 0;
    }
    if (msg == WM_CLOSE) {
        if (GetProp(hwnd, "LumoModalRunning")) EndPopup(hwnd, 0);
        return 0;
    }
    if (msg == WM_TIMER && wParam == kPopupTimeLimit) {
        KillTimer(hwnd, kPopupTimeLimit);
        EndPopup(hwnd, 0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterPopupClass()
{
    static bool done = false;
    if (done) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kPopupClass;
    done = RegisterClass(&wc) != FALSE;
}

}  // namespace

LUMO_HOST_EXPORT int32_t LumoHost_WebCreate(uint32_t style, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                            int32_t parent, int32_t id)
{
    HWND p = ToHandle(parent);
    if (!IsWindow(p)) return 0;
    return FromHandle(platform::web::CreateWebView(style, RECT{left, top, right, bottom}, p, id));
}

LUMO_HOST_EXPORT void LumoHost_WebEvents(int32_t view, const LumoHostWebEvents* events)
{
    HWND v = ToHandle(view);
    if (!platform::web::IsWebView(v)) return;
    platform::web::WebViewCallbacks cb;
    if (events) {
        const LumoHostWebEvents e = *events;
        if (e.beforeNavigate) cb.beforeNavigate = [e](const std::string& url) { e.beforeNavigate(e.context, url.c_str()); };
        if (e.navigateComplete)
            cb.navigateComplete = [e](const std::string& url) { e.navigateComplete(e.context, url.c_str()); };
        if (e.documentComplete)
            cb.documentComplete = [e](const std::string& url) { e.documentComplete(e.context, url.c_str()); };
        if (e.quit) cb.quit = [e] { e.quit(e.context); };
        if (e.external) cb.external = [e](const std::string& m) { e.external(e.context, m.c_str()); };
    }
    platform::web::SetCallbacks(v, std::move(cb));
}

LUMO_HOST_EXPORT int32_t LumoHost_WebNavigate(int32_t view, const char* url)
{
    return platform::web::Navigate(ToHandle(view), url) ? 1 : 0;
}

LUMO_HOST_EXPORT int32_t LumoHost_WebLoadHtml(int32_t view, const char* html, const char* baseUrl)
{
    return platform::web::LoadHtml(ToHandle(view), html, baseUrl) ? 1 : 0;
}

LUMO_HOST_EXPORT void LumoHost_WebRunScript(int32_t view, const char* script)
{
    platform::web::RunScript(ToHandle(view), script);
}

LUMO_HOST_EXPORT void LumoHost_WebSetHideBorder(int32_t view, int32_t flag)
{
    platform::web::SetHideBorder(ToHandle(view), flag != 0);
}

LUMO_HOST_EXPORT void LumoHost_WebSetHideScroll(int32_t view, int32_t flag)
{
    platform::web::SetHideScroll(ToHandle(view), flag != 0);
}

LUMO_HOST_EXPORT void LumoHost_SetCookie(const char* host, const char* name, const char* value)
{
    platform::web::SetSessionCookie(host, name, value);
}

LUMO_HOST_EXPORT int32_t LumoHost_IsWindow(int32_t window) { return IsWindow(ToHandle(window)) ? 1 : 0; }

LUMO_HOST_EXPORT int32_t LumoHost_ShowWindow(int32_t window, int32_t command)
{
    HWND h = ToHandle(window);
    return IsWindow(h) ? ShowWindow(h, command) : 0;
}

LUMO_HOST_EXPORT int32_t LumoHost_DestroyWindow(int32_t window)
{
    HWND h = ToHandle(window);
    return IsWindow(h) ? DestroyWindow(h) : 0;
}

LUMO_HOST_EXPORT int32_t LumoHost_PopupCreate(int32_t owner, int32_t width, int32_t height, const char* caption)
{
    RegisterPopupClass();
    HWND o = ToHandle(owner);
    if (!IsWindow(o)) o = nullptr;
    RECT r{0, 0, width, height};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
    const int w = r.right - r.left, h = r.bottom - r.top;
    RECT around{0, 0, platform::ScreenWidth(), platform::ScreenHeight()};
    if (o) GetWindowRect(o, &around);
    const int x = around.left + ((around.right - around.left) - w) / 2;
    const int y = around.top + ((around.bottom - around.top) - h) / 2;
    HWND popup = CreateWindowEx(WS_EX_DLGMODALFRAME, kPopupClass, caption ? caption : "", style, x, y, w, h, o, nullptr,
                                nullptr, nullptr);
    return FromHandle(popup);
}

LUMO_HOST_EXPORT int32_t LumoHost_RunModalFor(int32_t popup, int32_t timeLimitMs)
{
    HWND h = ToHandle(popup);
    // Inside a loop that is ending nothing new waits for the user.
    if (!IsWindow(h) || platform::ModalLoopEnding()) return -1;
    HWND owner = GetWindow(h, GW_OWNER);
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(h, SW_SHOW);
    SetActiveWindow(h);
    SetProp(h, "LumoModalResult", nullptr);
    SetProp(h, "LumoModalRunning", reinterpret_cast<HANDLE>(static_cast<intptr_t>(1)));
    if (timeLimitMs > 0) SetTimer(h, kPopupTimeLimit, static_cast<UINT>(timeLimitMs), nullptr);
    // A loop below that ends takes this one along.
    const size_t depth = platform::EnterModalLoop([h] { EndPopup(h, 0); });
    int32_t result = -1;
    MSG msg;
    while (IsWindow(h) && !GetProp(h, "LumoModalDone")) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && (msg.hwnd == h || IsChild(h, msg.hwnd))) {
            EndPopup(h, LUMO_HOST_MODAL_ESCAPE);
            continue;
        }
        platform::PumpMessage(msg);
    }
    platform::LeaveModalLoop(depth);
    if (IsWindow(h)) {
        KillTimer(h, kPopupTimeLimit);
        result = static_cast<int32_t>(reinterpret_cast<intptr_t>(GetProp(h, "LumoModalResult")));
        RemoveProp(h, "LumoModalDone");
        RemoveProp(h, "LumoModalRunning");
        ShowWindow(h, SW_HIDE);
    }
    if (ownerWasEnabled && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    return result;
}

LUMO_HOST_EXPORT int32_t LumoHost_RunModal(int32_t popup) { return LumoHost_RunModalFor(popup, 0); }

LUMO_HOST_EXPORT void LumoHost_EndModal(int32_t popup, int32_t result) { EndPopup(ToHandle(popup), result); }

LUMO_HOST_EXPORT int32_t LumoHost_WebUsesEngine(int32_t view) { return platform::web::UsesEngine(ToHandle(view)) ? 1 : 0; }

namespace platform::web {

// Called by the bridges before they load a module that uses these functions, so that the program
// carries them (the linker would otherwise leave them out of the program, nothing else calling them).
void OfferHostApi()
{
    static volatile const void* const kept[] = {
        reinterpret_cast<const void*>(&LumoHost_WebCreate),      reinterpret_cast<const void*>(&LumoHost_WebEvents),
        reinterpret_cast<const void*>(&LumoHost_WebNavigate),    reinterpret_cast<const void*>(&LumoHost_WebLoadHtml),
        reinterpret_cast<const void*>(&LumoHost_WebRunScript),   reinterpret_cast<const void*>(&LumoHost_WebSetHideBorder),
        reinterpret_cast<const void*>(&LumoHost_WebSetHideScroll), reinterpret_cast<const void*>(&LumoHost_SetCookie),
        reinterpret_cast<const void*>(&LumoHost_IsWindow),       reinterpret_cast<const void*>(&LumoHost_ShowWindow),
        reinterpret_cast<const void*>(&LumoHost_DestroyWindow),  reinterpret_cast<const void*>(&LumoHost_PopupCreate),
        reinterpret_cast<const void*>(&LumoHost_RunModal),      reinterpret_cast<const void*>(&LumoHost_EndModal),
        reinterpret_cast<const void*>(&LumoHost_RunModalFor),   reinterpret_cast<const void*>(&LumoHost_WebUsesEngine)};
    (void)kept;
}

}  // namespace platform::web
