// Focus, capture and activation; the routing of mouse and keyboard input; cursors; the move loop.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/present/Input.h"
#include "platform/present/Presenter.h"
#include "platform/windows/EditControl.h"
#include "platform/windows/WindowManager.h"

using namespace platform;
using namespace platform::win;

namespace {

HWND g_focus = nullptr;
HWND g_capture = nullptr;
HWND g_active = nullptr;
POINT g_cursor{0, 0};
bool g_buttons[3] = {false, false, false};
bool g_keys[256] = {};
int g_cursorId = 32512;
int g_showCursor = 0;
std::deque<InputEvent> g_input;
std::string g_composition;

// The last button press, for double clicks.
struct LastClick {
    HWND hwnd = nullptr;
    int button = -1;
    DWORD time = 0;
    POINT pt{0, 0};
} g_lastClick;

constexpr UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr UINT kDbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};

WPARAM KeyFlags()
{
    WPARAM f = 0;
    if (g_buttons[0]) f |= MK_LBUTTON;
    if (g_buttons[1]) f |= MK_RBUTTON;
    if (g_buttons[2]) f |= MK_MBUTTON;
    if (g_keys[VK_SHIFT]) f |= MK_SHIFT;
    if (g_keys[VK_CONTROL]) f |= MK_CONTROL;
    return f;
}

bool ContainsScreen(Window* w, POINT p)
{
    RECT r;
    GetWindowRect(w->handle, &r);
    if (!PtInRect(&r, p)) return false;
    if (w->region && !w->region->Contains(p.x - r.left, p.y - r.top)) return false;
    return true;
}

// The window under a point inside `parent`, asking each window's WM_NCHITTEST; transparent windows
// let the search go on beneath them. Disabled children give their parent. Children that overlap are
// taken from the top of the z-order down: a window never paints over a sibling above it, so the one
// found is the one whose picture shows at the point.
HWND Resolve(HWND parent, POINT p, LRESULT* hit)
{
    Window* w = Get(parent);
    if (!w) return nullptr;
    RECT cr = ClientRectInRoot(w);
    RECT wr;
    GetWindowRect(parent, &wr);
    POINT inRoot{p.x, p.y};
    HWND root = RootOf(parent);
    RECT rootRect;
    GetWindowRect(root, &rootRect);
    inRoot.x -= rootRect.left;
    inRoot.y -= rootRect.top;
    if (PtInRect(&cr, inRoot)) {
        for (HWND c : w->children) {
            Window* k = Get(c);
            if (!k || !(k->style & WS_VISIBLE) || !ContainsScreen(k, p)) continue;
            if (k->style & WS_DISABLED) break;
            if (HWND r = Resolve(c, p, hit)) return r;
        }
    }
    LRESULT ht = SendMessage(parent, WM_NCHITTEST, 0, MAKELPARAM(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y)));
    if (ht == HTTRANSPARENT) return nullptr;
    *hit = ht;
    return parent;
}

// The top-level window under a point and the window inside it that takes the mouse. Returns false
// when the point is on a disabled top-level window (the input is swallowed) or on nothing.
bool HitTest(POINT p, HWND* target, LRESULT* hit, HWND* rootOut)
{
    std::vector<HWND> tops = TopLevels();
    for (HWND t : tops) {
        Window* w = Get(t);
        if (!w || !(w->style & WS_VISIBLE) || !ContainsScreen(w, p)) continue;
        if (w->style & WS_DISABLED) {
            // A window behind a modal box: bring the box forward instead.
            for (HWND o : TopLevels())
                if (Window* ow = Get(o); ow && ow->owner == t && (ow->style & WS_VISIBLE) && !(ow->style & WS_DISABLED)) {
                    SetActiveWindow(o);
                    break;
                }
            MessageBeep(0);
            return false;
        }
        if (HWND r = Resolve(t, p, hit)) {
            *target = r;
            *rootOut = t;
            return true;
        }
    }
    return false;
}

// The window a turn of the wheel goes to: what is under the pointer, whether it has the focus or not
// and in an inactive window too, while a window that holds the mouse (a dropped list, a menu, a press
// under way) has it wherever the pointer is. A window that does not scroll hands the wheel to its
// parent (the default procedure). Over a window that waits for a box of its own, the wheel does
// nothing, and brings nothing forward.
HWND WheelTarget(POINT p)
{
    if (g_capture && IsWindow(g_capture)) return g_capture;
    for (HWND t : TopLevels()) {
        Window* w = Get(t);
        if (!w || !(w->style & WS_VISIBLE) || !ContainsScreen(w, p)) continue;
        if (w->style & WS_DISABLED) return nullptr;
        LRESULT hit = HTNOWHERE;
        if (HWND r = Resolve(t, p, &hit)) return r;
    }
    return nullptr;
}

LPARAM ClientPoint(HWND hwnd, POINT screen)
{
    POINT c = screen;
    ScreenToClient(hwnd, &c);
    return MAKELPARAM(static_cast<DWORD>(c.x), static_cast<DWORD>(c.y));
}

LPARAM ScreenPoint(POINT p) { return MAKELPARAM(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y)); }

void Fill(MSG* m, HWND h, UINT msg, WPARAM w, LPARAM l)
{
    m->hwnd = h;
    m->message = msg;
    m->wParam = w;
    m->lParam = l;
    m->time = GetTickCount();
    m->pt = g_cursor;
}

// The activation a press asks of the window under it when its top-level window is not the active
// one; false when the press is eaten (or its window went meanwhile).
bool MouseActivate(HWND target, HWND root, LRESULT hit, UINT msg)
{
    if (root == g_active) return true;
    const LRESULT ma =
        SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(static_cast<DWORD>(hit), msg));
    if (ma == MA_ACTIVATE || ma == 2 /* MA_ACTIVATEANDEAT */) {
        SetActiveWindow(root);
        BringWindowToTop(root);
    }
    return ma != 2 && ma != 4 && IsWindow(target);
}

// A button pressed in the window whose edit box shows what the input method composes acts on the box's
// whole text: the composition is completed into it first, whether the button takes the focus or not.
void CompleteBeforeButton(HWND button)
{
    const HWND focus = GetFocus();
    if (g_composition.empty() || !focus || focus == button || RootOf(focus) != RootOf(button)) return;
    char cls[8] = {};
    GetClassName(button, cls, sizeof cls);
    const EditControl* edit = EditOf(focus);
    if (strcasecmp(cls, "Button") == 0 && edit && edit->ShowsComposition()) CompleteComposition(focus);
}

// Converts one mouse event into its message; false when it produces none.
bool RouteMouse(const InputEvent& e, MSG* out)
{
    g_cursor = POINT{e.x, e.y};
    if (e.kind == InputEvent::Kind::MouseDown) g_buttons[e.button] = true;
    if (e.kind == InputEvent::Kind::MouseUp) g_buttons[e.button] = false;

    if (e.kind == InputEvent::Kind::Wheel) {
        const HWND target = WheelTarget(g_cursor);
        if (!target) return false;
        Fill(out, target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<DWORD>(KeyFlags()), static_cast<DWORD>(e.wheel) & 0xFFFF),
             ScreenPoint(g_cursor));
        return true;
    }

    UINT msg = e.kind == InputEvent::Kind::MouseMove ? WM_MOUSEMOVE
               : e.kind == InputEvent::Kind::MouseDown ? kDown[e.button] : kUp[e.button];
    if (g_capture && IsWindow(g_capture)) {
        if (msg == kDown[e.button % 3] && e.kind == InputEvent::Kind::MouseDown) {
            // Double clicks count under capture too.
            Window* w = Get(g_capture);
            DWORD now = GetTickCount();
            if (w && (w->cls->style & CS_DBLCLKS) && g_lastClick.hwnd == g_capture && g_lastClick.button == e.button &&
                now - g_lastClick.time <= GetDoubleClickTime() && std::abs(g_cursor.x - g_lastClick.pt.x) <= 2 &&
                std::abs(g_cursor.y - g_lastClick.pt.y) <= 2) {
                msg = kDbl[e.button];
                g_lastClick = LastClick{};
            } else {
                g_lastClick = LastClick{g_capture, e.button, now, g_cursor};
            }
        }
        // A press on a control of an inactive window activates that window, a control that follows
        // the mouse (and so holds the capture since the pointer came over it) included. Pop-ups that
        // hold it (a menu, a drop-down list) never take the activation.
        const HWND holder = g_capture;
        const HWND holderRoot = RootOf(holder);
        if (e.kind == InputEvent::Kind::MouseDown && holderRoot != holder && !MouseActivate(holder, holderRoot, HTCLIENT, msg))
            return false;
        if (!IsWindow(holder)) return false;
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) CompleteBeforeButton(holder);
        if (!IsWindow(holder)) return false;
        Fill(out, holder, msg, KeyFlags(), ClientPoint(holder, g_cursor));
        return true;
    }
    HWND target = nullptr, root = nullptr;
    LRESULT hit = HTNOWHERE;
    if (!HitTest(g_cursor, &target, &hit, &root)) return false;
    if (e.kind == InputEvent::Kind::MouseDown && !MouseActivate(target, root, hit, msg)) return false;
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<DWORD>(hit), msg));
    if (!IsWindow(target)) return false;
    if (hit == HTNOWHERE || hit == HTERROR) return false;
    bool client = hit == HTCLIENT;
    if (e.kind == InputEvent::Kind::MouseDown) {
        Window* w = Get(target);
        DWORD now = GetTickCount();
        if (w && (w->cls->style & CS_DBLCLKS) && g_lastClick.hwnd == target && g_lastClick.button == e.button &&
            now - g_lastClick.time <= GetDoubleClickTime() && std::abs(g_cursor.x - g_lastClick.pt.x) <= 2 &&
            std::abs(g_cursor.y - g_lastClick.pt.y) <= 2) {
            msg = kDbl[e.button];
            g_lastClick = LastClick{};
        } else {
            g_lastClick = LastClick{target, e.button, now, g_cursor};
        }
    }
    if (client) {
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) CompleteBeforeButton(target);
        if (!IsWindow(target)) return false;
        Fill(out, target, msg, KeyFlags(), ClientPoint(target, g_cursor));
    } else {
        // Non-client messages come in their own range.
        UINT nc = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        Fill(out, target, nc, static_cast<WPARAM>(hit), ScreenPoint(g_cursor));
    }
    return true;
}

bool RouteKey(const InputEvent& e, MSG* out)
{
    if (e.kind == InputEvent::Kind::KeyDown) g_keys[e.vk & 0xFF] = true;
    if (e.kind == InputEvent::Kind::KeyUp) g_keys[e.vk & 0xFF] = false;
    // The input method's state is the same whichever window shows it.
    if (e.kind == InputEvent::Kind::Compose) g_composition = e.text;
    // Keys go to the focus while the user can see it; a focus left in a hidden window (a screen not
    // shown yet, say) takes none of them, and the active window has them instead.
    HWND target = g_focus && IsWindowVisible(g_focus) ? g_focus : (g_active && IsWindow(g_active) ? g_active : nullptr);
    if (!target) return false;
    switch (e.kind) {
    case InputEvent::Kind::KeyDown:
        Fill(out, target, e.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, e.vk, 1);
        return true;
    case InputEvent::Kind::KeyUp:
        Fill(out, target, e.alt ? WM_SYSKEYUP : WM_KEYUP, e.vk, static_cast<LPARAM>(0xC0000001u));
        return true;
    case InputEvent::Kind::Char:
        Fill(out, target, WM_CHAR, e.ch, 1);
        return true;
    case InputEvent::Kind::Compose: {
        // As a Korean input method tells it: the character being composed in wParam (its two bytes),
        // the whole composition to be read.
        const std::string& c = g_composition;
        const WPARAM first = c.empty() ? 0
                             : Cp949CharLength(c, 0) == 2
                                 ? static_cast<WPARAM>(static_cast<BYTE>(c[0]) << 8 | static_cast<BYTE>(c[1]))
                                 : static_cast<BYTE>(c[0]);
        Fill(out, target, WM_IME_COMPOSITION, first, GCS_COMPSTR);
        return true;
    }
    default: return false;
    }
}

}  // namespace

namespace platform::win {

void QueueInput(const InputEvent& e) { g_input.push_back(e); }
bool HasInput() { return !g_input.empty(); }
const std::string& CompositionText() { return g_composition; }

void CompleteComposition(HWND into)
{
    if (g_composition.empty()) return;
    const std::string text = std::move(g_composition);
    g_composition.clear();
    input::CompositionTaken(text);
    if (Presenter* p = ActivePresenter()) p->CompositionTaken(text);
    if (!IsWindow(into)) return;
    SendMessage(into, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    for (size_t i = 0; i < text.size() && IsWindow(into); i += Cp949CharLength(text, i)) {
        const BYTE first = static_cast<BYTE>(text[i]);
        const WPARAM ch = Cp949CharLength(text, i) == 2 ? static_cast<WPARAM>(first << 8 | static_cast<BYTE>(text[i + 1])) : first;
        SendMessage(into, WM_IME_CHAR, ch, 1);
    }
}

POINT CursorPos() { return g_cursor; }
int CurrentCursorId() { return g_cursorId; }

bool NextInputMessage(MSG* out)
{
    while (!g_input.empty()) {
        InputEvent e = g_input.front();
        g_input.pop_front();
        bool made = (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp ||
                     e.kind == InputEvent::Kind::Char || e.kind == InputEvent::Kind::Compose)
                        ? RouteKey(e, out)
                        : RouteMouse(e, out);
        if (made) return true;
    }
    return false;
}

void ForgetWindowInput(HWND hwnd)
{
    if (g_lastClick.hwnd == hwnd) g_lastClick = LastClick{};
}

void FocusOnActivation(HWND top)
{
    Window* w = Get(top);
    // A window held disabled takes the focus when it is enabled again.
    if (!w || (w->style & WS_DISABLED)) return;
    // The control that had the focus last, if it can still take it (it may have been disabled or
    // hidden meanwhile); else the window itself, where a dialog gives it to its first control.
    const HWND last = w->lastFocus;
    if (last && IsWindow(last) && RootOf(last) == top) SetFocus(last);
    if (IsWindow(top) && (!GetFocus() || RootOf(GetFocus()) != top)) SetFocus(top);
}

void ForgetFocusAndActivation(HWND hwnd)
{
    ForgetCaret(hwnd);
    if (g_capture == hwnd) g_capture = nullptr;
    if (g_focus == hwnd || (g_focus && !IsWindow(g_focus))) g_focus = nullptr;
    if (g_active == hwnd) {
        g_active = nullptr;
        Window* w = Get(hwnd);
        HWND next = w ? w->owner : nullptr;
        if (!next || !IsWindowVisible(next) || !IsWindowEnabled(next)) {
            next = nullptr;
            for (HWND t : TopLevels())
                if (t != hwnd && IsWindowVisible(t) && IsWindowEnabled(t)) {
                    next = t;
                    break;
                }
        }
        if (next) SetActiveWindow(next);
    }
}

void OnWindowHidden(HWND hwnd)
{
    if (g_capture && (g_capture == hwnd || IsChild(hwnd, g_capture))) ReleaseCapture();
    if (g_focus && (g_focus == hwnd || IsChild(hwnd, g_focus))) {
        Window* w = Get(hwnd);
        if (w && IsTopLevel(w))
            g_focus = nullptr;
        else
            SetFocus(w ? w->parent : nullptr);
    }
    Window* w = Get(hwnd);
    if (w && IsTopLevel(w) && g_active == hwnd) ForgetFocusAndActivation(hwnd);
}

void RunMoveLoop(HWND hwnd, POINT start)
{
    // A drag asked for after the button came up (a press handled late, a second request for the
    // same press) has nothing to follow.
    if (!IsWindow(hwnd) || !g_buttons[0]) return;
    // The main window fills the screen, which the program's window on the desktop shows: the drag
    // moves that window, and the release it ends with is the drag's.
    if (IsMainWindow(hwnd)) {
        Presenter* presenter = ActivePresenter();
        if (presenter && presenter->DragWindow()) g_buttons[0] = false;
        return;
    }
    // The window follows the cursor from where it is now: skinned windows ask for the drag with
    // their client coordinates in place of the screen point.
    start = g_cursor;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT origin{wr.left, wr.top};
    if (HWND parent = GetParent(hwnd); parent && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) ScreenToClient(parent, &origin);
    POINT first = origin;
    SetCapture(hwnd);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    MSG m;
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE) {
            SetWindowPos(hwnd, nullptr, first.x + m.pt.x - start.x, first.y + m.pt.y - start.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (m.message == WM_LBUTTONUP) break;
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            SetWindowPos(hwnd, nullptr, first.x, first.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform::win

HWND SetFocus(HWND hwnd)
{
    HWND old = g_focus;
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    if (hwnd == old) return old;
    if (hwnd) {
        // A disabled window takes no focus, nor one inside a disabled window: the owner of a modal
        // box keeps its hands off the keys (and the activation) until the box is gone. Its window
        // keeps it as the focus to give when it can take the focus again (FocusOnActivation).
        if (!IsEnabledChain(Get(hwnd))) {
            const HWND root = RootOf(hwnd);
            if (Window* r = Get(root); r && hwnd != root) r->lastFocus = hwnd;
            return nullptr;
        }
        HWND root = RootOf(hwnd);
        if (root != g_active) {
            Window* r = Get(root);
            if (r && (r->style & WS_VISIBLE)) SetActiveWindow(root);
        }
    }
    g_focus = hwnd;
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && IsWindow(hwnd) && g_focus == hwnd) {
        if (Window* r = Get(RootOf(hwnd))) r->lastFocus = hwnd;
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus() { return g_focus && IsWindow(g_focus) ? g_focus : nullptr; }

HWND SetCapture(HWND hwnd)
{
    HWND old = g_capture;
    if (!IsWindow(hwnd)) return old;
    g_capture = hwnd;
    if (old && old != hwnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    HWND old = g_capture;
    g_capture = nullptr;
    if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return g_capture && IsWindow(g_capture) ? g_capture : nullptr; }

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = g_active && IsWindow(g_active) ? g_active : nullptr;
    if (hwnd) hwnd = RootOf(hwnd);
    if (hwnd == old) return old;
    if (hwnd && !IsWindow(hwnd)) return old;
    g_active = hwnd;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
        if (Window* o = Get(old)) o->ncDirty = true;
    }
    if (hwnd && g_active == hwnd) {
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
        if (Window* w = Get(hwnd)) w->ncDirty = true;
    }
    return old;
}

HWND GetActiveWindow() { return g_active && IsWindow(g_active) ? g_active : nullptr; }

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd)) return FALSE;
    BringWindowToTop(RootOf(hwnd));
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL GetCursorPos(POINT* out)
{
    if (!out) return FALSE;
    *out = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    g_cursor = POINT{x, y};
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name)
{
    if (!IS_INTRESOURCE(name)) return nullptr;
    return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

HICON LoadIcon(HINSTANCE, LPCSTR name)
{
    if (!IS_INTRESOURCE(name)) return nullptr;
    return reinterpret_cast<HICON>(const_cast<char*>(name));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(g_cursorId));
    g_cursorId = static_cast<int>(reinterpret_cast<uintptr_t>(cursor));
    return old;
}

HCURSOR GetCursor() { return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(g_cursorId)); }

int ShowCursor(BOOL show) { return show ? ++g_showCursor : --g_showCursor; }

SHORT GetKeyState(int vk)
{
    bool down = false;
    if (vk == 1) down = g_buttons[0];
    else if (vk == 2) down = g_buttons[1];
    else if (vk == 4) down = g_buttons[2];
    else if (vk >= 0 && vk < 256) down = g_keys[vk];
    return down ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }
UINT GetDoubleClickTime() { return 500; }
void MessageBeep(UINT) {}
