// CWnd: a framework object bound to a window handle, with its handlers.
#include "platform/windows/Wnd.h"

#include <vector>

#include "platform/present/Screen.h"
#include "platform/windows/Queue.h"
#include "platform/windows/WindowManager.h"

using namespace platform;
using namespace platform::win;

namespace {

// One message in progress: the object handling it and the message as it arrived. FrameworkWndProc
// pushes a record before the handler runs, and CWnd::Default reads it back, which is why handlers
// can call Default() without passing on their arguments.
struct CurrentMessage {
    CWnd* wnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// One stack shared by the windows, innermost message last. It has to be a stack because a handler
// may send further messages, and the outer one must be found again when they return.
std::vector<CurrentMessage>& MessageStack()
{
    static std::vector<CurrentMessage> s;
    return s;
}

}  // namespace

// The procedure installed in a window that has a framework object. It finds the object by handle
// on each message, so a window whose object has been unbound still gets the default processing.
LRESULT FrameworkWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CWnd* obj = BoundObject(hwnd);
    if (!obj) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    MessageStack().push_back(CurrentMessage{obj, msg, wParam, lParam});
    LRESULT r = obj->WindowProc(msg, wParam, lParam);
    MessageStack().pop_back();
    // The binding is looked up again because a handler may have detached the object during the
    // message; in that case the cleanup here is no longer its concern.
    if (msg == WM_NCDESTROY && BoundObject(hwnd) == obj) {
        // The window is gone: the object lets go of it, and may delete itself.
        if (Window* w = Get(hwnd)) w->proc = obj->m_pfnSuper ? obj->m_pfnSuper : w->cls->proc;
        UnbindObject(hwnd);
        obj->m_hWnd = nullptr;
        obj->m_pfnSuper = nullptr;
        // This comes last because an override may delete the object. Nothing after it touches obj,
        // and the result is already held in a local.
        obj->PostNcDestroy();
    }
    return r;
}

CWnd::CWnd() = default;

// Destroys the window only if it is still bound to this object. By now the derived part is gone,
// so messages sent during the destruction reach CWnd's own handlers and its empty PostNcDestroy,
// not the overrides of a derived class.
CWnd::~CWnd()
{
    if (m_hWnd && BoundObject(m_hWnd) == this) {
        ::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) { return WrapperFor(hwnd); }
// Unlike FromHandle, this yields only an object that was bound to the window. The routing of
// notifications to controls below relies on that: a control without an object of its own gives
// null and is passed over.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return BoundObject(hwnd); }

// Takes over a window being created: the procedure it had becomes m_pfnSuper, where DefWindowProc
// sends what the handlers leave. PreSubclassWindow runs last, so an override can already use
// m_hWnd and the installed procedure.
void CWnd::AttachCreated(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return;
    m_hWnd = hwnd;
    BindObject(hwnd, this);
    m_pfnSuper = w->proc;
    w->proc = FrameworkWndProc;
    PreSubclassWindow();
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, LPVOID)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

// Turns the rectangle into a position and size, so {10, 20, 110, 50} becomes x 10, y 20, width
// 100, height 30. The control id travels in the menu argument.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU idOrMenu, LPVOID param)
{
    // An object stands for one window at a time; it has to be detached or its window destroyed
    // before it can create another.
    if (m_hWnd) return FALSE;
    // The fields are positional and follow the CREATESTRUCT order, in which cy comes before cx and
    // y before x.
    CREATESTRUCT cs{param, nullptr, idOrMenu, parent, cy, cx, y, x, static_cast<LONG>(style),
                    windowName, className ? className : "AfxWnd", exStyle};
    // An override may change the structure or refuse the creation. The call below therefore reads
    // its values from cs and not from the parameters.
    if (!PreCreateWindow(cs)) return FALSE;
    // The object is announced before the call so that it is bound while the window is being
    // created and its handlers see the creation messages. The handle returned below only tells
    // success from failure; m_hWnd is not set from it.
    SetCreatingObject(this);
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                              cs.cy, cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
    // Cleared whether or not the creation worked, so that a later window created without an object
    // cannot be bound to this one.
    SetCreatingObject(nullptr);
    if (!h) {
        m_hWnd = nullptr;
        return FALSE;
    }
    return TRUE;
}

// Does not clear m_hWnd itself: FrameworkWndProc does so on WM_NCDESTROY. The object may have
// deleted itself in PostNcDestroy by the time the call returns, so no member is touched after it.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// Binds the object but leaves the window's procedure alone, so attaching does not by itself route
// messages to the handlers. SubclassWindow is the one that does.
BOOL CWnd::Attach(HWND hwnd)
{
    if (m_hWnd || !IsWindow(hwnd)) return FALSE;
    m_hWnd = hwnd;
    BindObject(hwnd, this);
    return TRUE;
}

// Separates the object from a window that lives on, and returns the handle. Without a window it
// returns null.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h && BoundObject(h) == this) {
        // The procedure is put back only if FrameworkWndProc is still the current one. If
        // something subclassed the window later, its procedure stays in place. Without a saved
        // procedure the class's own is used.
        if (Window* w = Get(h); w && w->proc == FrameworkWndProc) w->proc = m_pfnSuper ? m_pfnSuper : w->cls->proc;
        UnbindObject(h);
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return h;
}

// Routes an existing window's messages through this object. It fails for a stale handle, for an
// object that already has a window, and for a window bound to a different object.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w || m_hWnd) return FALSE;
    if (CWnd* other = BoundObject(hwnd); other && other != this) return FALSE;
    m_hWnd = hwnd;
    BindObject(hwnd, this);
    // If the framework's procedure is already installed, the class's procedure is saved instead.
    // Saving FrameworkWndProc would make DefWindowProc call back into this object without end.
    m_pfnSuper = w->proc == FrameworkWndProc ? w->cls->proc : w->proc;
    w->proc = FrameworkWndProc;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent) return FALSE;
    HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// Passes on the message this object is handling, with the arguments it arrived with: values an
// override changed before calling the base handler have no effect here. Outside a message it does
// nothing and returns 0.
LRESULT CWnd::Default()
{
    // The search runs from the innermost record outwards and stops at the first for this object,
    // since messages of other windows may lie above it. The fields are passed by value, so nested
    // messages that grow the vector cannot disturb them.
    auto& s = MessageStack();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (it->wnd == this) return DefWindowProc(it->msg, it->wParam, it->lParam);
    return 0;
}

// Goes to the procedure the window had before the framework's, so a subclassed control keeps its
// own behaviour. Without one, the system's default processing applies.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper) return m_pfnSuper(m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// FALSE lets PumpMessage go on to the parents, the application and the normal dispatch.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::MeasureItem(LPMEASUREITEMSTRUCT) {}
// No brush means that OnChildNotify reports the message as unhandled, and the parent's OnCtlColor
// is asked instead.
HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }

// The control's side of a notification sent to its parent. TRUE means the control dealt with it
// and the parent's handler is skipped. WM_COMMAND and WM_NOTIFY are left unhandled here, so a
// control that wants them overrides this method.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    // Reported as handled even when DrawItem is not overridden, so the parent's OnDrawItem is not
    // reached for a control whose object uses this default.
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result) *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (result) *result = TRUE;
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The message numbers are consecutive, so the difference is the control type: 0 for a
        // message box, 1 for an edit, up to 6 for a static.
        HBRUSH b = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), message - WM_CTLCOLORMSGBOX);
        if (!b) return FALSE;
        if (result) *result = reinterpret_cast<LRESULT>(b);
        return TRUE;
    }
    }
    (void)lParam;
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A control's notification goes back to the control first.
    HWND ctrl = reinterpret_cast<HWND>(lParam);
    // Menu and accelerator commands carry no control handle and skip this. The comparison with
    // m_hWnd keeps a window from notifying itself.
    if (ctrl && ctrl != m_hWnd) {
        if (CWnd* c = FromHandlePermanent(ctrl)) {
            LRESULT r = 0;
            if (c->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->hwndFrom) {
        // The control's answer is final here: its return value decides whether WindowProc uses the
        // result or goes on to DefWindowProc.
        if (CWnd* c = FromHandlePermanent(hdr->hwndFrom)) return c->OnChildNotify(WM_NOTIFY, 0, lParam, result);
    }
    return FALSE;
}

// Unpacks each message into the arguments of its handler. Where the handler returns nothing, the
// sender gets 0, whatever Default() returned inside it. Messages without a case go straight to
// DefWindowProc.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_NCDESTROY: OnNcDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_NCPAINT: OnNcPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    // The signed macros matter here: a window left of or above the origin has negative
    // coordinates, which LOWORD and HIWORD would turn into large positive ones.
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam)); return 0;
    case WM_ACTIVATEAPP: OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return 0;
    case WM_MOUSEACTIVATE:
        return OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
    case WM_SETCURSOR: return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
    case WM_NCHITTEST: return OnNcHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEWHEEL:
        // The cast to short restores the sign of the wheel movement: a high word of 0xFF88 becomes
        // -120, a turn towards the user.
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
    case WM_NCLBUTTONUP: OnNcLButtonUp(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
    case WM_NCLBUTTONDBLCLK:
        OnNcLButtonDblClk(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_NCMOUSEMOVE: OnNcMouseMove(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
    case WM_CANCELMODE: OnCancelMode(); return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_SETFONT: OnSetFont(reinterpret_cast<HFONT>(wParam), static_cast<BOOL>(lParam)); return 0;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_COMMAND:
        // A command nobody handled still goes to the previous procedure, which for a subclassed
        // window may act on it.
        if (OnCommand(wParam, lParam)) return 0;
        return DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) return r;
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HWND ctrl = reinterpret_cast<HWND>(lParam);
        if (ctrl && ctrl != m_hWnd) {
            // The control is asked for a brush before its parent is. Only when it has no object,
            // or gives no brush, does the parent's OnCtlColor decide.
            if (CWnd* c = FromHandlePermanent(ctrl)) {
                LRESULT r = 0;
                if (c->OnChildNotify(message, wParam, lParam, &r)) return r;
            }
        }
        return reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(ctrl),
                                                    message - WM_CTLCOLORMSGBOX));
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // Menu items and controls without an object end up in this window's OnDrawItem; a control
        // with an object is asked to draw itself first.
        if (dis && dis->hwndItem) {
            if (CWnd* c = FromHandlePermanent(dis->hwndItem)) {
                LRESULT r = 0;
                if (c->OnChildNotify(message, wParam, lParam, &r)) return TRUE;
            }
        }
        OnDrawItem(static_cast<int>(wParam), dis);
        return TRUE;
    }
    case WM_MEASUREITEM: OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // The handle is null when the message comes from the window's own scroll bar and not from
        // a separate control; the handler then gets a null pointer.
        HWND bar = reinterpret_cast<HWND>(lParam);
        CScrollBar* sb = bar ? reinterpret_cast<CScrollBar*>(FromHandle(bar)) : nullptr;
        if (message == WM_HSCROLL)
            OnHScroll(LOWORD(wParam), HIWORD(wParam), sb);
        else
            OnVScroll(LOWORD(wParam), HIWORD(wParam), sb);
        return 0;
    }
    }
    return DefWindowProc(message, wParam, lParam);
}

// Every handler's default is the window's own processing of the message.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
// Runs while the object is still bound, so m_hWnd and m_pfnSuper are valid here. FrameworkWndProc
// clears both once WindowProc has returned.
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnSetFont(HFONT, BOOL) { Default(); }

// -------------------------------------------------------------------------------------------------

BOOL CWnd::ContinueModal() { return !m_endModal && IsWindow(m_hWnd); }

// Asks the loop to stop; RunModalLoop returns the result once control is back at its condition.
void CWnd::EndModalLoop(int result)
{
    // Both fields are set before other loops are told to end: the callback registered in
    // RunModalLoop leaves the result alone once m_endModal is set, and would otherwise replace it
    // with IDCANCEL.
    m_nModalResult = result;
    m_endModal = true;
    // The loops nested in this one end with it, and none starts in it any more.
    if (m_inModalLoop) platform::EndModalLoopsFrom(m_modalDepth);
    // Wake a loop that waits, so it sees the end at once.
    ::PostMessage(nullptr, WM_NULL, 0, 0);
}

int CWnd::RunModalLoop(DWORD)
{
    // Inside a loop that is ending, or as deep as loops go, nothing new waits for the user.
    if (platform::ModalLoopRefused()) {
        // Callers see the same result as for a cancelled box. No loop was entered, so there is
        // none to leave.
        m_nModalResult = IDCANCEL;
        return m_nModalResult;
    }
    // m_endModal is not reset here. If it is already set, the loop body never runs and the result
    // stored with it is returned at once.
    m_inModalLoop = true;
    // The callback ends this loop from outside, as a cancel. It holds a pointer to this object, so
    // the object has to outlive the loop. The depth test looks for loops above this one: with
    // m_modalDepth 0, a ModalDepth() of 1 leaves the box shown and 2 hides it.
    m_modalDepth = platform::EnterModalLoop([this] {
        if (m_endModal) return;
        m_nModalResult = IDCANCEL;
        m_endModal = true;
        // Ended while loops above it go on: it returns once they have, and its box is gone meanwhile.
        if (platform::ModalDepth() > m_modalDepth + 1 && IsWindow(m_hWnd))
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
    MSG m;
    while (ContinueModal()) {
        // GetMessage returns 0 for WM_QUIT, whose wParam is the exit code. Posting it again
        // carries that code outwards, and -1 tells the caller that the program is quitting, not
        // that the box was answered.
        if (!::GetMessage(&m, nullptr, 0, 0)) {
            // The program is quitting: leave the quit for the outer loop.
            ::PostQuitMessage(static_cast<int>(m.wParam));
            platform::LeaveModalLoop(m_modalDepth);
            m_inModalLoop = false;
            return -1;
        }
        PumpMessage(m);
    }
    // Matches EnterModalLoop, as on the quit path above; a new way out of the loop needs the same
    // two steps.
    platform::LeaveModalLoop(m_modalDepth);
    m_inModalLoop = false;
    // What the handler that ran the loop does after it is a change too.
    platform::NoteChange();
    return m_nModalResult;
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    // The framework's wndTop, wndBottom, wndTopMost and wndNoTopMost are the special handles themselves.
    HWND a = after ? after->m_hWnd : HWND_TOP;
    return ::SetWindowPos(m_hWnd, a, x, y, cx, cy, flags);
}

// Converts the rectangle as two points, relying on left, top and right, bottom lying next to each
// other in RECT as x, y do in POINT.
void CWnd::ScreenToClient(RECT* r) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r->right));
}

void CWnd::ClientToScreen(RECT* r) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&r->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&r->right));
}

// A null target means screen coordinates. The count of 2 covers the rectangle's two corners.
void CWnd::MapWindowPoints(CWnd* to, RECT* r) const
{
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<POINT*>(r), 2);
}

// Centres on the given window, else on the parent of a child or the owner of a top-level window.
// If that window is missing, hidden or has an empty rectangle, the screen takes its place.
void CWnd::CenterWindow(CWnd* alternate)
{
    RECT wr;
    ::GetWindowRect(m_hWnd, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    HWND center = alternate ? alternate->m_hWnd : nullptr;
    if (!center) center = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area{0, 0, ScreenWidth(), ScreenHeight()};
    RECT cr = area;
    if (center && IsWindow(center) && ::IsWindowVisible(center)) {
        ::GetWindowRect(center, &cr);
        if (cr.right - cr.left <= 0 || cr.bottom - cr.top <= 0) cr = area;
    }
    // In screen coordinates. A 200 by 100 window over {100, 100, 500, 400} has the centre 300, 250
    // and so goes to 200, 200.
    int x = (cr.left + cr.right) / 2 - w / 2, y = (cr.top + cr.bottom) / 2 - h / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // Keep a top-level window on the screen.
        if (x + w > area.right) x = area.right - w;
        // The right and bottom edges are corrected before the left and top, so a window larger
        // than the screen keeps its top-left corner visible: 900 wide on a screen of 800 gives x
        // -100, then 0.
        if (y + h > area.bottom) y = area.bottom - h;
        if (x < area.left) x = area.left;
        if (y < area.top) y = area.top;
    } else {
        // A child is positioned in its parent's client coordinates, so the screen position has to
        // be converted.
        POINT p{x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
CDC* CWnd::BeginPaint(PAINTSTRUCT* ps) { return CDC::FromHandle(::BeginPaint(m_hWnd, ps)); }

void CWnd::GetWindowText(CString& out) const
{
    // The length leaves out the terminator, hence n + 1 in the call below; the buffer needs room
    // for it.
    int n = ::GetWindowTextLength(m_hWnd);
    char* p = out.GetBufferSetLength(n);
    ::GetWindowText(m_hWnd, p, n + 1);
    out.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& out) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    // A missing control gives an empty string and 0, the same as a control without text. The old
    // content of out is never left behind.
    if (!item) {
        out.Empty();
        return 0;
    }
    FromHandle(item)->GetWindowText(out);
    return out.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    HFONT f = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    // Null means the window reports no font of its own.
    return f ? CFont::FromHandle(f) : nullptr;
}

constexpr UINT kBmSetCheck = 0x00F1;
constexpr UINT kBmGetCheck = 0x00F0;

void CWnd::CheckDlgButton(int id, UINT check) { ::SendDlgItemMessage(m_hWnd, id, kBmSetCheck, check, 0); }
UINT CWnd::IsDlgButtonChecked(int id) const { return static_cast<UINT>(::SendDlgItemMessage(m_hWnd, id, kBmGetCheck, 0, 0)); }

CWnd* CWnd::GetOwner() const
{
    // An owner set explicitly takes precedence over the window's parent.
    if (m_owner) return FromHandle(m_owner);
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(RootOf(m_hWnd)); }
// The desktop has no object here, so callers get null. MapWindowPoints takes a null target as the
// screen.
CWnd* CWnd::GetDesktopWindow() { return nullptr; }

// Returns TRUE only if the style really changed; otherwise flags are ignored too. Passing 0 for
// flags changes the style bits without the SetWindowPos call, so a change that affects the frame
// needs SWP_FRAMECHANGED.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    DWORD s = GetStyle();
    // Bits are removed before others are added, so a bit in both masks ends up set. For example,
    // style 6 with remove 2 and add 8 gives 12.
    DWORD n = (s & ~remove) | add;
    if (n == s) return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(n));
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    DWORD s = GetExStyle();
    DWORD n = (s & ~remove) | add;
    if (n == s) return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(n));
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

void CWnd::SendMessageToDescendants(UINT msg, WPARAM w, LPARAM l, BOOL deep)
{
    Window* win = Get(m_hWnd);
    if (!win) return;
    // A copy, because a handler may create, destroy or reorder children while the loop runs. For
    // the same reason each handle is checked before it is used.
    std::vector<HWND> kids = win->children;
    for (HWND c : kids) {
        if (!IsWindow(c)) continue;
        ::SendMessage(c, msg, w, l);
        if (deep) FromHandle(c)->SendMessageToDescendants(msg, w, l, TRUE);
    }
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    CWinApp* app = AfxGetApp();
    // Only a null caption is replaced by the application's name; an empty one is kept.
    return ::MessageBox(m_hWnd, text, caption ? caption : (app ? app->m_pszAppName : ""), type);
}

// -------------------------------------------------------------------------------------------------

namespace platform {

// Handles one message taken from the queue. A TRUE from a PreTranslateMessage ends it there: the
// message is neither translated into characters nor dispatched.
void PumpMessage(MSG& msg)
{
    // Quitting is left to the loop that called GetMessage, as RunModalLoop does.
    if (msg.message == WM_QUIT) return;
    // The framework's hook: the target and then each of its parents may take the message first.
    for (HWND h = msg.hwnd; h && IsWindow(h);) {
        if (CWnd* w = CWnd::FromHandlePermanent(h)) {
            if (w->PreTranslateMessage(&msg)) return;
        }
        // The record is fetched after the hook, which may have destroyed the window. The walk ends
        // with the top-level window and does not go on to its owner. A message without a window,
        // such as the WM_NULL from EndModalLoop, skips the walk.
        Window* rec = Get(h);
        if (!rec || IsTopLevel(rec)) break;
        h = rec->parent;
    }
    if (CWinApp* app = AfxGetApp(); app && app->PreTranslateMessage(&msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
}

}  // namespace platform
