/*
 * Hosts a page inside a child window by connecting three parties: the window procedure, the
 * engine's function table and the owner's callbacks. Window messages go down to the engine as
 * size, input and paint calls, while its reports come back through the OnEngine functions, which
 * store state in ViewData and queue events. A posted message later makes Deliver hand those events
 * to the owner, outside the engine's call. The engine is loaded on the first EngineAvailable call,
 * and the result is kept in globals shared by the views. A view whose engineView is null takes the
 * plain path: Navigate and LoadHtml set the state and queue the events themselves, and PaintFrame
 * draws.
 */
#include "platform/web/WebView.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/base/WaitSources.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/TerminalText.h"
#include "platform/text/Text.h"
#include "platform/web/Address.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebHosts.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Wnd.h"

namespace platform::web {
namespace {

constexpr const char* kEngineLibrary = "LumoWebKit.so";
// The view's own message: its queued events are delivered.
constexpr UINT kMsgDeliver = WM_APP + 0x7A1;
// Size of the stack buffers in EngineLoop. It is also passed to Prepare as the maximum, so the
// count that comes back fits the buffer.
constexpr int kMaxEngineFds = 64;
// The plain frame's address strip.
constexpr int kStripHeight = 20;

// Unknown means no start was tried yet. Off is kept after a failed try, so later calls do not
// repeat it, and On implies that g_api is set.
enum class EngineState { Unknown, Off, On };
EngineState g_engineState = EngineState::Unknown;
// Kept apart from the state so that an engine already running can be masked and unmasked without
// being stopped.
bool g_engineDisabled = false;
// Set once, after a successful start, and not cleared again. A view with an engineView may
// therefore call through it without a check.
const LumoWebEngine* g_api = nullptr;

// The engine's loop, run from the message loop.
class EngineLoop final : public WaitSource {
public:
    // Asks the engine which descriptors it waits on and appends them to the list. The count and
    // timeout are remembered for the Dispatch and TimeoutMs calls that follow, so Collect has to
    // run first in each round.
    void Collect(std::vector<pollfd>& fds) override
    {
        pollfd buffer[kMaxEngineFds];
        m_timeout = -1;
        const int n = g_api->Prepare(buffer, kMaxEngineFds, &m_timeout);
        fds.insert(fds.end(), buffer, buffer + n);
        m_count = n;
    }
    void Dispatch(const pollfd* fds, std::size_t count) override
    {
        pollfd buffer[kMaxEngineFds];
        // Takes the smaller of what was passed in and what Collect added, which also keeps the
        // copy within the buffer: with 3 collected and 5 passed, 3 are copied.
        const int n = static_cast<int>(count < static_cast<std::size_t>(m_count) ? count : static_cast<std::size_t>(m_count));
        // The engine's Dispatch takes a non-const array, so it gets a copy. The copy carries the
        // revents, which tell it which descriptors became ready.
        if (n > 0) std::memcpy(buffer, fds, sizeof(pollfd) * static_cast<std::size_t>(n));
        g_api->Dispatch(buffer, n);
    }
    bool OwnLoop() const override { return true; }
    int TimeoutMs() const override { return m_timeout; }

private:
    int m_timeout = -1;
    int m_count = 0;
};

// One report waiting for the owner. The text is an address for the three navigation kinds, a
// method name for External and empty for Quit.
struct Event {
    enum Kind { BeforeNavigate, NavigateComplete, DocumentComplete, Quit, External } kind;
    std::string text;
};

// State of one view, owned by its window and freed with it. Destroying the engine view also
// disconnects its signals, so the engine reports nothing more for this window.
struct ViewData : win::ClassData {
    ~ViewData() override
    {
        if (engineView && g_api) g_api->Destroy(engineView);
        if (picture) DeleteObject(picture);
    }
    // Null means the plain frame: no display, no engine, or a Create call that failed.
    void* engineView = nullptr;
    // With the engine this changes only when a page commits, so during a load it still holds the
    // previous address. In the plain frame it changes at once.
    std::string location;
    bool loaded = false;
    bool hideBorder = false;
    bool hideScroll = false;
    WebViewCallbacks callbacks;
    std::deque<Event> events;
    HBITMAP picture = nullptr;
    // Points into the memory of the picture bitmap and is valid only as long as that bitmap
    // exists; it is not freed separately.
    uint8_t* pictureBits = nullptr;
    int pictureW = 0, pictureH = 0;
    BYTE leadByte = 0;  // the first byte of a double-byte character typed
};

bool g_classRegistered = false;

// Returns null for a dead handle, a window of another class or a view without data. The public
// functions rely on this to accept any handle.
ViewData* DataOf(HWND hwnd)
{
    win::Window* w = win::Get(hwnd);
    if (!w || !w->cls || w->cls->name != kWebViewClass) return nullptr;
    return dynamic_cast<ViewData*>(w->data.get());
}

// Posts a message only when the queue goes from empty to filled, because one Deliver call empties
// it. Three events queued in a row cost one message.
void Queue(HWND hwnd, ViewData* d, Event e)
{
    const bool first = d->events.empty();
    d->events.push_back(std::move(e));
    if (first) PostMessage(hwnd, kMsgDeliver, 0, 0);
}

// Hands out events in the order they were queued until none is left.
void Deliver(HWND hwnd)
{
    for (;;) {
        // Looked up again on each turn, since the callback just run may have destroyed the window
        // and its data.
        ViewData* d = DataOf(hwnd);
        if (!d || d->events.empty()) return;
        // The event leaves the queue before its callback runs. If that callback runs a modal loop
        // and Deliver is entered again, the same event is not delivered twice.
        Event e = std::move(d->events.front());
        d->events.pop_front();
        // A copy: the callback may replace the callbacks or destroy the view.
        WebViewCallbacks cb = d->callbacks;
        switch (e.kind) {
        case Event::BeforeNavigate:
            if (cb.beforeNavigate) cb.beforeNavigate(e.text);
            break;
        case Event::NavigateComplete:
            if (cb.navigateComplete) cb.navigateComplete(e.text);
            break;
        case Event::DocumentComplete:
            if (cb.documentComplete) cb.documentComplete(e.text);
            break;
        case Event::Quit:
            if (cb.quit) cb.quit();
            break;
        case Event::External:
            if (cb.external) cb.external(e.text);
            break;
        }
    }
}

// The engine is given the window handle as context, not a pointer to ViewData, so each report can
// check through DataOf that the view still exists.
HWND HandleOf(void* context) { return reinterpret_cast<HWND>(context); }

// ---- what the engine reports ----------------------------------------------------------------------

int OnEngineNavigation(void* context, const char* url, int mainFrame)
{
    HWND hwnd = HandleOf(context);
    ViewData* d = DataOf(hwnd);
    if (!d) return 0;
    const std::string address = url ? url : "";
    // Queued before the decision and regardless of it, so the owner hears of refused addresses
    // too.
    Queue(hwnd, d, Event{Event::BeforeNavigate, address});
    // The engine needs its answer now, so the address check decides, not the owner's callback. A
    // request that is not for the main frame gets 0 even when its address is allowed; the engine
    // passes 0 for new-window requests.
    return mainFrame && IsAllowedAddress(address) ? 1 : 0;
}

// Phase 0 is a committed page, 1 a finished one and 2 a failed load. A failure also sets loaded,
// so nobody waits on PageLoaded forever, but it queues no event itself.
void OnEngineLoaded(void* context, const char* url, int phase)
{
    HWND hwnd = HandleOf(context);
    ViewData* d = DataOf(hwnd);
    if (!d) return;
    const std::string address = url ? url : "";
    if (phase == 0) {
        d->location = address;
        d->loaded = false;
        Queue(hwnd, d, Event{Event::NavigateComplete, address});
    } else {
        d->loaded = true;
        if (phase == 1) Queue(hwnd, d, Event{Event::DocumentComplete, address});
    }
}

// Only marks the window for repainting. The picture is fetched later in WM_PAINT, not from inside
// the engine's callback.
void OnEngineDamaged(void* context) { InvalidateRect(HandleOf(context), nullptr, FALSE); }

void OnEngineClosed(void* context)
{
    HWND hwnd = HandleOf(context);
    if (ViewData* d = DataOf(hwnd)) Queue(hwnd, d, Event{Event::Quit, {}});
}

void OnEngineExternal(void* context, const char* method)
{
    HWND hwnd = HandleOf(context);
    if (ViewData* d = DataOf(hwnd)) Queue(hwnd, d, Event{Event::External, method ? method : ""});
}

// ---- input ------------------------------------------------------------------------------------------

unsigned Modifiers(WPARAM buttons)
{
    // Keys are read from the keyboard state, where a negative value means held down. Mouse buttons
    // come from the message's own flags, so keyboard callers pass 0.
    unsigned m = 0;
    if (GetKeyState(VK_SHIFT) < 0) m |= kLumoShift;
    if (GetKeyState(VK_CONTROL) < 0) m |= kLumoControl;
    if (GetKeyState(VK_MENU) < 0) m |= kLumoAlt;
    if (buttons & MK_LBUTTON) m |= kLumoButton1;
    if (buttons & MK_MBUTTON) m |= kLumoButton2;
    if (buttons & MK_RBUTTON) m |= kLumoButton3;
    return m;
}

// The key symbol of a key that types no text; 0 for the others (they come as characters).
unsigned KeySymOf(UINT vk)
{
    switch (vk) {
    case VK_BACK: return 0xFF08;
    case VK_TAB: return 0xFF09;
    case VK_RETURN: return 0xFF0D;
    case VK_ESCAPE: return 0xFF1B;
    case VK_DELETE: return 0xFFFF;
    case VK_HOME: return 0xFF50;
    case VK_LEFT: return 0xFF51;
    case VK_UP: return 0xFF52;
    case VK_RIGHT: return 0xFF53;
    case VK_DOWN: return 0xFF54;
    case VK_PRIOR: return 0xFF55;
    case VK_NEXT: return 0xFF56;
    case VK_END: return 0xFF57;
    case VK_INSERT: return 0xFF63;
    default: break;
    }
    // Function keys are consecutive in both numberings: F5 is VK_F1 + 4 and becomes 0xFFBE + 4 =
    // 0xFFC2.
    if (vk >= VK_F1 && vk < VK_F1 + 12) return 0xFFBE + (vk - VK_F1);
    return 0;
}

void TypeCharacter(void* view, char32_t ch)
{
    // Backspace, Tab, Return and Escape also arrive as characters, but WM_KEYDOWN has already sent
    // them as key symbols. Passing them on here would type them twice.
    if (ch < 0x20 || ch == 0x7F) return;
    // Latin-1 key symbols are their code points; the rest are 0x01000000 + code point.
    const unsigned sym = ch < 0x100 ? static_cast<unsigned>(ch) : 0x01000000u + static_cast<unsigned>(ch);
    // A character message has no matching release, so both halves are sent here. Control and Alt
    // are masked out so the page sees text and not a shortcut.
    g_api->Key(view, 1, sym, Modifiers(0) & ~static_cast<unsigned>(kLumoControl | kLumoAlt));
    g_api->Key(view, 0, sym, Modifiers(0) & ~static_cast<unsigned>(kLumoControl | kLumoAlt));
}

// ---- painting -----------------------------------------------------------------------------------

bool EnsurePicture(ViewData* d, HDC ref, int w, int h)
{
    // The bitmap is kept between paints and rebuilt only when the client size changes.
    if (d->picture && d->pictureW == w && d->pictureH == h) return true;
    if (d->picture) DeleteObject(d->picture);
    // Cleared before the size check, so an empty client area leaves null here and not a deleted
    // handle.
    d->picture = nullptr;
    if (w <= 0 || h <= 0) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel rows need no padding, so a row is exactly w * 4 bytes: 400 for a width of
    // 100. Paint passes that stride to the engine.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    d->picture = CreateDIBSection(ref, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    d->pictureBits = static_cast<uint8_t*>(bits);
    d->pictureW = w;
    d->pictureH = h;
    return d->picture != nullptr;
}

void PaintFrame(HDC dc, const RECT& client, ViewData* d)
{
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &client, white);
    DeleteObject(white);
    RECT strip{client.left, client.top, client.right, client.top + kStripHeight};
    // A window lower than the strip gets a strip of its own height.
    if (strip.bottom > client.bottom) strip.bottom = client.bottom;
    HBRUSH bar = CreateSolidBrush(RGB(238, 240, 244));
    FillRect(dc, &strip, bar);
    DeleteObject(bar);
    HPEN line = CreatePen(PS_SOLID, 1, RGB(200, 204, 212));
    HGDIOBJ oldPen = SelectObject(dc, line);
    MoveToEx(dc, client.left, strip.bottom, nullptr);
    LineTo(dc, client.right, strip.bottom);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldPen);
    DeleteObject(line);
    if (!d->hideBorder) {
        HBRUSH frame = CreateSolidBrush(RGB(150, 156, 168));
        FrameRect(dc, &client, frame);
        DeleteObject(frame);
    }
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(60, 64, 72));
    RECT text{strip.left + 6, strip.top + 3, strip.right - 6, strip.bottom - 2};
    const std::string shown = d->location.empty() ? std::string("about:blank") : d->location;
    // DT_NOPREFIX keeps the "&" characters of an address visible; otherwise they would be taken as
    // underline marks.
    DrawText(dc, shown.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

void Paint(HWND hwnd, ViewData* d)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    bool drawn = false;
    // The three conditions run in order: an engine view, a bitmap of the right size, then the
    // engine's drawing into it. If one fails, the plain frame is drawn, so the window is not left
    // unpainted.
    if (d->engineView && EnsurePicture(d, dc, w, h) &&
        g_api->Paint(d->engineView, d->pictureBits, w * 4, w, h)) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, d->picture);
        BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
        // Takes the bitmap out of the temporary context, as it outlives this paint and may be
        // deleted by a later EnsurePicture.
        SelectObject(mem, old);
        DeleteDC(mem);
        drawn = true;
    }
    if (!drawn) PaintFrame(dc, client, d);
    EndPaint(hwnd, &ps);
}

// ---- the window procedure -------------------------------------------------------------------------

LRESULT ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    win::Window* w = win::Get(hwnd);
    // The data is made on the first message that finds the window without it, so it is there by
    // the time WM_CREATE runs.
    if (w && !w->data) w->data = std::make_unique<ViewData>();
    ViewData* d = DataOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        // Returning -1 from WM_CREATE makes the window's creation fail.
        if (!d) return -1;
        if (EngineAvailable()) {
            RECT r;
            GetClientRect(hwnd, &r);
            // This may be a local variable, because the engine copies the table into its own view
            // record.
            const LumoWebEvents events{hwnd, OnEngineNavigation, OnEngineLoaded, OnEngineDamaged, OnEngineClosed,
                                       OnEngineExternal};
            // The engine's Create refuses a size of zero, so a view made empty starts at 1 by 1
            // and is resized later.
            d->engineView = g_api->Create(r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1, &events);
        }
        return 0;
    }
    case WM_SIZE:
        // A zero width or height is raised to 1, since the engine ignores a resize to zero.
        if (d && d->engineView) g_api->Resize(d->engineView, LOWORD(lParam) ? LOWORD(lParam) : 1, HIWORD(lParam) ? HIWORD(lParam) : 1);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased. Both ways of painting cover the whole client area, so
        // erasing first would only flicker.
        return 1;
    case WM_PAINT:
        if (d) Paint(hwnd, d);
        return 0;
    case kMsgDeliver:
        Deliver(hwnd);
        return 0;
    case WM_GETDLGCODE: {
        // The page takes every key but Escape, which stays the dialog's cancel, as a browser
        // control in a dialog leaves it.
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE) return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    }
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETFOCUS:
        if (d && d->engineView) g_api->Focus(d->engineView, 1);
        return 0;
    case WM_KILLFOCUS:
        if (d && d->engineView) g_api->Focus(d->engineView, 0);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        if (!d || !d->engineView) return 0;
        // The cast to short keeps the sign. During a drag with the mouse captured, 5 pixels left
        // of the window arrives as 0xFFFB and must become -5.
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        int kind = kLumoMouseMove, button = 0;
        switch (msg) {
        case WM_LBUTTONDOWN: kind = kLumoMouseDown, button = 1; break;
        case WM_LBUTTONUP: kind = kLumoMouseUp, button = 1; break;
        // With CS_DBLCLKS the second press arrives as this message in place of a button-down, so
        // it has a kind of its own. Buttons count 1 left, 2 middle, 3 right.
        case WM_LBUTTONDBLCLK: kind = kLumoMouseDouble, button = 1; break;
        case WM_RBUTTONDOWN: kind = kLumoMouseDown, button = 3; break;
        case WM_RBUTTONUP: kind = kLumoMouseUp, button = 3; break;
        case WM_MBUTTONDOWN: kind = kLumoMouseDown, button = 2; break;
        case WM_MBUTTONUP: kind = kLumoMouseUp, button = 2; break;
        default: break;
        }
        if (kind == kLumoMouseDown || kind == kLumoMouseDouble) {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // Capture keeps the moves and the release coming when the pointer leaves the window,
            // so the page does not miss the end of a drag.
            SetCapture(hwnd);
        }
        if (kind == kLumoMouseUp && GetCapture() == hwnd) ReleaseCapture();
        g_api->Mouse(d->engineView, kind, x, y, button, Modifiers(wParam));
        return 0;
    }
    case WM_MOUSEWHEEL: {
        if (!d || !d->engineView) return 0;
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Wheel messages carry screen coordinates, unlike the other mouse messages, and the engine
        // expects client ones.
        ScreenToClient(hwnd, &p);
        const int delta = static_cast<short>(HIWORD(wParam));
        // One notch is 120: 240 gives 2 steps and -120 gives -1. A smaller turn, such as 60 or
        // -30, would divide to 0 and is rounded to one step in its direction.
        const int steps = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
        g_api->Wheel(d->engineView, p.x, p.y, steps, Modifiers(LOWORD(wParam)));
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
        if (!d || !d->engineView) return 0;
        unsigned sym = KeySymOf(static_cast<UINT>(wParam));
        // Control with a letter or digit (select all, copy, paste...) comes as its key.
        if (!sym && GetKeyState(VK_CONTROL) < 0 && ((wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9')))
            sym = static_cast<unsigned>(wParam >= 'A' && wParam <= 'Z' ? wParam + ('a' - 'A') : wParam);
        // A plain letter has no symbol and is skipped here, as WM_CHAR brings it. Control+C is
        // sent as 'c' with the control flag.
        if (sym) g_api->Key(d->engineView, msg == WM_KEYDOWN ? 1 : 0, sym, Modifiers(0));
        return 0;
    }
    case WM_CHAR: {
        if (!d || !d->engineView) return 0;
        const auto ch = static_cast<BYTE>(wParam);
        if (GetKeyState(VK_CONTROL) < 0 && ch < 0x20) return 0;  // came as its key
        // Completes a double-byte character: 0xB0 is stored by one message, 0xA1 comes with the
        // next, and the pair decodes to U+AC00, typed as symbol 0x0100AC00.
        if (d->leadByte) {
            const char pair[2] = {static_cast<char>(d->leadByte), static_cast<char>(ch)};
            d->leadByte = 0;
            size_t i = 0;
            TypeCharacter(d->engineView, DecodeCp949Char(std::string_view(pair, 2), i));
            return 0;
        }
        if (IsCp949LeadByte(ch)) {
            d->leadByte = ch;
            return 0;
        }
        TypeCharacter(d->engineView, ch);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Returns null for a window that is no view, in spite of the name, so callers have to check.
ViewData* Require(HWND view) { return DataOf(view); }

}  // namespace

void RegisterWebViewClass()
{
    if (g_classRegistered) return;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ViewProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWebViewClass;
    // Stays false when registration fails, so the next call tries again.
    g_classRegistered = RegisterClass(&wc) != FALSE;
}

// Disabling before the first start settles the state at Off. Enabling again without a loaded
// engine returns it to Unknown, which allows a new try, even after a failed start. Views that
// already have an engine view keep it.
void DisableEngineForTests(bool disable)
{
    g_engineDisabled = disable;
    if (disable && g_engineState == EngineState::Unknown) g_engineState = EngineState::Off;
    if (!disable && g_engineState == EngineState::Off && !g_api) g_engineState = EngineState::Unknown;
}

bool EngineAvailable()
{
    if (g_engineState != EngineState::Unknown) return g_engineState == EngineState::On && !g_engineDisabled;
    // Set before the attempt, so each failing path below leaves the decision made.
    g_engineState = EngineState::Off;
    if (g_engineDisabled) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. This way out prints no message.
    if (!(x11 && *x11) && !(wayland && *wayland)) return false;
    std::string why;
    void* lib = nullptr;
    for (const std::string& folder : {ExecutableDir(), std::string(LUMO_RUN_DIR)}) {
        // RTLD_NOW makes a missing symbol fail here, where the plain frame can take over, and not
        // in the middle of a later call.
        lib = dlopen((folder + "/" + kEngineLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (lib) break;
        // Keeps the first folder's error only, and reading it also clears it.
        if (const char* e = dlerror(); e && why.empty()) why = e;
    }
    if (lib) {
        auto get = reinterpret_cast<const LumoWebEngine* (*)()>(dlsym(lib, "LumoWebEngine_Get"));
        const LumoWebEngine* api = get ? get() : nullptr;
        char error[256] = {};
        std::string hosts;
        // Joined with single spaces, the separator at which the engine's Start splits the list.
        for (const std::string& host : AllowedWebHosts()) hosts += (hosts.empty() ? "" : " ") + host;
        // The version is compared before another member is used, because the layout of the rest of
        // the table depends on it.
        if (!api || api->abi != kLumoWebEngineAbi) {
            why = "the engine library does not match";
        } else if (!api->Start(hosts.c_str(), error, sizeof error)) {
            why = error;
        } else {
            g_api = api;
            g_engineState = EngineState::On;
            AddWaitSource(new EngineLoop);  // for the rest of the run
            return true;
        }
    }
    WriteTerminalLine(stderr, ("web: no browser engine (" + why + "); pages show their address only").c_str());
    return false;
}

HWND CreateWebView(DWORD style, const RECT& rect, HWND parent, int id)
{
    RegisterWebViewClass();
    // The rectangle holds edges, so width and height are differences. For a child window the menu
    // parameter carries the control id.
    return CreateWindowEx(0, kWebViewClass, "", style, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                          nullptr);
}

bool IsWebView(HWND hwnd) { return DataOf(hwnd) != nullptr; }

bool UsesEngine(HWND view)
{
    ViewData* d = Require(view);
    return d && d->engineView;
}

bool Navigate(HWND view, const char* url)
{
    ViewData* d = Require(view);
    if (!d) return false;
    const std::string address = url ? url : "";
    if (!IsAllowedAddress(address)) {
        // Only the event is queued; location and loaded keep the values of the page still shown.
        Queue(view, d, Event{Event::BeforeNavigate, address});
        return false;
    }
    if (d->engineView) {
        // The engine asks before it goes (and the owner hears of it then).
        d->loaded = false;
        g_api->Load(d->engineView, address.c_str());
        return true;
    }
    d->location = address;
    d->loaded = true;
    // Location and loaded are already set when these events are delivered, so a callback that asks
    // for them sees the new page. The order matches the engine's.
    Queue(view, d, Event{Event::BeforeNavigate, address});
    Queue(view, d, Event{Event::NavigateComplete, address});
    Queue(view, d, Event{Event::DocumentComplete, address});
    InvalidateRect(view, nullptr, FALSE);
    return true;
}

bool LoadHtml(HWND view, const char* html, const char* baseUrl)
{
    ViewData* d = Require(view);
    if (!d) return false;
    // A null or empty base becomes about:blank before the check.
    const std::string base = baseUrl && *baseUrl ? baseUrl : "about:blank";
    if (!IsAllowedAddress(base)) return false;
    if (d->engineView) {
        d->loaded = false;
        g_api->LoadHtml(d->engineView, html, base.c_str());
        return true;
    }
    // Without the engine the markup is not drawn; the frame shows the base address in its place.
    d->location = base;
    d->loaded = true;
    Queue(view, d, Event{Event::NavigateComplete, base});
    Queue(view, d, Event{Event::DocumentComplete, base});
    InvalidateRect(view, nullptr, FALSE);
    return true;
}

void RunScript(HWND view, const char* script)
{
    ViewData* d = Require(view);
    if (d && d->engineView && script) g_api->RunScript(d->engineView, script);
}

std::string LocationUrl(HWND view)
{
    ViewData* d = Require(view);
    return d ? d->location : std::string();
}

void SetHideBorder(HWND view, bool hide)
{
    if (ViewData* d = Require(view)) {
        // Only PaintFrame reads this, so it has no effect on a page drawn by the engine.
        d->hideBorder = hide;
        InvalidateRect(view, nullptr, FALSE);
    }
}

void SetHideScroll(HWND view, bool hide)
{
    ViewData* d = Require(view);
    if (!d) return;
    d->hideScroll = hide;
    if (d->engineView) g_api->HideScrollbars(d->engineView, hide ? 1 : 0);
}

bool PageLoaded(HWND view)
{
    ViewData* d = Require(view);
    return d && d->loaded;
}

void SetCallbacks(HWND view, WebViewCallbacks callbacks)
{
    // Replaces the whole set. Events still in the queue go to the new callbacks, because Deliver
    // reads them at delivery time.
    if (ViewData* d = Require(view)) d->callbacks = std::move(callbacks);
}

void SetSessionCookie(const char* host, const char* name, const char* value)
{
    // May be the call that starts the engine. Without one the cookie is dropped. Outside its own
    // callbacks the engine waits, for a limited time, until the cookie is stored, so this call can
    // block.
    if (EngineAvailable()) g_api->SetCookie(host, name, value);
}

}  // namespace platform::web
