// The framework's window classes: CWnd bound to a window handle, with virtual handlers named as the
// framework names them; CDialog with its modal loop; CWinApp.
#pragma once

#include <functional>
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/base/String.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/windows/Window.h"

// Puts C++ objects over raw window handles. CWnd holds one handle, and its inline operations pass
// that handle to the global function of the same name; a handle that comes back is turned into an
// object by FromHandle. Messages travel the other way, from FrameworkWndProc with its bare handle
// to the object's virtual handlers. CDialog builds on this with template-made windows, modal
// running and data exchange between controls and variables, and CWinApp frames the program from
// start to exit. An object needs a window, through creation, attaching or subclassing, before its
// operations have anything to act on.
class CWnd;
class CScrollBar;

// What an owner-drawn control gets when it must paint: draw into hDC, inside rcItem. itemAction
// and itemState are bit sets, so test them with & and not with ==.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
// Travels both ways: the identifying fields come in filled, and the handler answers by writing
// itemWidth and itemHeight.
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

constexpr UINT ODT_BUTTON = 4;
// The ODA_ bits say why drawing was asked for. ODA_DRAWENTIRE wants the whole item; the other two
// report only a change of selection or focus.
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODA_SELECT = 2;
constexpr UINT ODA_FOCUS = 4;
// The ODS_ bits combine: a pressed button that also has the focus arrives as 0x0001 | 0x0010 =
// 0x0011.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

// Unlike the ODS_ values these are consecutive numbers, not bits, so compare them with ==;
// CTLCOLOR_BTN (3) would otherwise look like EDIT and LISTBOX together.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// Copying is deleted because a handle is bound to one object: a copy would hold the same handle
// without being the object that FromHandle finds.
class CWnd {
public:
    // Null while no window is bound. The inline operations below pass it on without checking it,
    // so what happens without a window is up to the global function called.
    HWND m_hWnd = nullptr;

    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    // Lets an object stand wherever a handle is expected. It reads a member, so a CWnd pointer
    // that may be null has to be tested before it is dereferenced for this.
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // Compares windows, not objects: two different objects that have no window both hold null and
    // compare equal.
    bool operator==(const CWnd& o) const { return m_hWnd == o.m_hWnd; }

    // The object bound to a handle, or one made for it that lives as long as the window.
    static CWnd* FromHandle(HWND hwnd);
    // Only an object the program bound itself (null otherwise).
    static CWnd* FromHandlePermanent(HWND hwnd);
    // The window menu (see ::GetSystemMenu), as an object that lives as long as the window.
    class CMenu* GetSystemMenu(BOOL revert) const;

    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        LPVOID context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    // Takes the parent as a plain handle, and one argument that serves as menu or control id: for
    // a child window the HMENU value carries the id, for other windows a menu.
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Binds this object to an existing window: its messages come here first, then to the window's
    // own procedure through DefWindowProc.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // The framework's overridables.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Sees a queued message before it is translated and dispatched. Returning nonzero means it has
    // been dealt with and must go no further.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // By the framework's convention the last virtual call for a window, and the place where a
    // heap-made object deletes itself; nothing may use the object's members after such a delete.
    virtual void PostNcDestroy();
    // The low word of wParam is the command or control id and the high word the notification code;
    // lParam is the control's handle, or zero when a menu sent the command.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // The return value only says whether the notification was handled; the answer for the sender
    // goes through result.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification a parent passes back to its control (commands, owner drawing, colours).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
    virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);
    int RunModalLoop(DWORD flags = 0);
    // The current message's default processing.
    LRESULT Default();

    // Message handlers.
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnPaint();
    virtual void OnNcPaint();
    // Nonzero tells the system that the background is done. A handler that paints everything in
    // OnPaint can return it without drawing, which avoids flicker.
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnClose();
    virtual void OnEnable(BOOL enable);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual void OnActivateApp(BOOL active, DWORD threadId);
    virtual int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    // The point is in screen coordinates, as it is for the OnNc mouse handlers and OnMouseWheel;
    // OnMouseMove and the client button handlers get client coordinates.
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    // delta is signed and counts 120 per wheel notch: 120 is one notch away from the user, -240
    // two notches towards the user.
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnNcLButtonDown(UINT hitTest, CPoint point);
    virtual void OnNcLButtonUp(UINT hitTest, CPoint point);
    virtual void OnNcLButtonDblClk(UINT hitTest, CPoint point);
    virtual void OnNcMouseMove(UINT hitTest, CPoint point);
    virtual void OnCaptureChanged(CWnd* wnd);
    virtual void OnCancelMode();
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    // The system uses the low four bits of id itself, so mask them before comparing: 0xF012 &
    // 0xFFF0 gives 0xF010, SC_MOVE.
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual UINT OnGetDlgCode();
    // The returned brush is used after the handler has returned, so it must outlive the call; a
    // brush local to the handler would already be gone.
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    // pos means something only for the thumb codes. bar is null when the window's own scroll bar
    // sent the message rather than a scroll bar control.
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnWindowPosChanged(WINDOWPOS* pos);
    virtual void OnSetFont(HFONT font, BOOL redraw);

    // Window operations.
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    // A constant answer that does not ask the window, so code that branches on it always takes the
    // path for a window that is not maximized.
    BOOL IsZoomed() const { return FALSE; }
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, cx, cy, repaint); }
    // Converts edges to a size, since the global call wants width and height: the rectangle (10,
    // 20, 110, 70) becomes position 10, 20 and size 100 x 50.
    void MoveWindow(const RECT* r, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
    void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
    void ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(RECT* r) const;
    void ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(RECT* r) const;
    // A null target stands for the screen, so the points come out in screen coordinates.
    void MapWindowPoints(CWnd* to, POINT* pts, UINT n) const { ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, pts, n); }
    void MapWindowPoints(CWnd* to, RECT* r) const;
    void CenterWindow(CWnd* alternate = nullptr);
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
    int SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw); }
    int GetWindowRgn(HRGN rgn) const { return ::GetWindowRgn(m_hWnd, rgn); }

    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(const RECT* r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
    // A null region means the whole client area. The cast picks the CRgn's handle explicitly,
    // because the other arm of the conditional is a plain nullptr.
    void InvalidateRgn(CRgn* rgn, BOOL erase = TRUE) { ::InvalidateRgn(m_hWnd, rgn ? static_cast<HRGN>(*rgn) : nullptr, erase); }
    void ValidateRect(const RECT* r) { ::ValidateRect(m_hWnd, r); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // With the default flags the whole client area is marked, erased and painted before the call
    // returns; Invalidate only marks it and leaves the painting for later.
    BOOL RedrawWindow(const RECT* r = nullptr, CRgn* rgn = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, r, rgn ? static_cast<HRGN>(*rgn) : nullptr, flags);
    }
    BOOL GetUpdateRect(RECT* r, BOOL erase = FALSE) { return ::GetUpdateRect(m_hWnd, r, erase); }
    // Switching drawing back on does not repaint what changed in the meantime, so follow the final
    // TRUE with Invalidate.
    void SetRedraw(BOOL redraw = TRUE) { ::SendMessage(m_hWnd, WM_SETREDRAW, redraw, 0); }
    // Pair this and GetWindowDC with ReleaseDC, and BeginPaint with EndPaint; the two pairs are
    // not interchangeable.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);
    CDC* BeginPaint(PAINTSTRUCT* ps);
    void EndPaint(PAINTSTRUCT* ps) { ::EndPaint(m_hWnd, ps); }

    // Without a callback the ticks arrive as WM_TIMER messages and so at OnTimer. Setting an id
    // that is already running on this window replaces that timer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

    // The result stands for the window that had the focus before, not for this one; SetCapture
    // answers in the same way for the mouse capture.
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }

    void SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
    int GetWindowText(LPSTR out, int count) const { return ::GetWindowText(m_hWnd, out, count); }
    void GetWindowText(CString& out) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWL_ID, id)); }
    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
    int GetDlgItemText(int id, LPSTR out, int count) const { return static_cast<int>(::GetDlgItemText(m_hWnd, id, out, count)); }
    int GetDlgItemText(int id, CString& out) const;
    // isSigned decides how the bits of value are written: -1 passed in shows as "-1" with TRUE and
    // as "4294967295" with FALSE.
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    // Text that is no number gives 0, the same as a real zero; pass ok to tell the two apart.
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const { return ::GetDlgItemInt(m_hWnd, id, ok, isSigned); }
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM w = 0, LPARAM l = 0) const
    {
        return ::SendDlgItemMessage(m_hWnd, id, msg, w, l);
    }

    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
    CWnd* GetOwner() const;
    // Stores the owner's handle rather than the object, so the member does not dangle if the owner
    // object is destroyed. It only records the owner and changes nothing in the window itself;
    // null clears it.
    void SetOwner(CWnd* owner) { m_owner = owner ? owner->m_hWnd : nullptr; }
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
    // A null argument answers FALSE instead of being dereferenced. A window does not count as its
    // own child.
    BOOL IsChild(const CWnd* w) const { return w && ::IsChild(m_hWnd, w->m_hWnd); }
    CWnd* ChildWindowFromPoint(POINT p) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, p)); }
    static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
    static CWnd* GetDesktopWindow();

    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessage(m_hWnd, msg, w, l); }
    // Returns before the message is handled, so whatever w or l points to must still exist later;
    // SendMessage returns only after handling, and locals will do there.
    BOOL PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessage(m_hWnd, msg, w, l); }
    void SendMessageToDescendants(UINT msg, WPARAM w = 0, LPARAM l = 0, BOOL deep = TRUE);
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw); }
    BOOL SetScrollInfo(int bar, SCROLLINFO* si, BOOL redraw = TRUE) { return ::SetScrollInfo(m_hWnd, bar, si, redraw) != 0; }
    // Overwrites the structure's fMask with the mask argument but leaves cbSize alone, so the
    // caller sets cbSize first.
    BOOL GetScrollInfo(int bar, SCROLLINFO* si, UINT mask = SIF_ALL)
    {
        si->fMask = mask;
        return ::GetScrollInfo(m_hWnd, bar, si);
    }
    // The largest position the bar can reach: its maximum less the page plus one.
    int GetScrollLimit(int bar)
    {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        // A window without scroll data reports 0, the same as a bar that cannot move from 0.
        if (!::GetScrollInfo(m_hWnd, bar, &si)) return 0;
        // For a range of 0 to 99 and a page of 10, page becomes 9 and the limit 90, where the last
        // page shows 90 to 99. A bar without a page (nPage 0) keeps 0 here; subtracting one from
        // it would put the limit at 100, past the maximum.
        int page = si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0;
        return si.nMax - page;
    }
    void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

    // The framework's internals for the layer.
    void AttachCreated(HWND hwnd);
    // The procedure that messages are passed on to. It is null in a new object, so code calling
    // through it must allow for there being none.
    WNDPROC m_pfnSuper = nullptr;

protected:
    HWND m_owner = nullptr;
    // Starts at -1, which cannot be mistaken for IDOK (1) or IDCANCEL (2).
    int m_nModalResult = -1;
    bool m_inModalLoop = false;
    size_t m_modalDepth = 0;  // the loop's place among the running ones while it runs
    bool m_endModal = false;
    friend LRESULT FrameworkWndProc(HWND, UINT, WPARAM, LPARAM);
};

// Has the signature of a window procedure and so receives a handle, not an object; the CWnd has to
// be found from hwnd before a virtual handler can run. CWnd names it a friend so that it can reach
// the protected members.
LRESULT FrameworkWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Dialog data exchange: DDX_Control binds a member control to a control of the template.
class CDataExchange {
public:
    // save gives the direction: TRUE reads the controls into the variables, FALSE writes the
    // variables to the controls. The dialog pointer is borrowed, so the dialog must outlive this
    // object.
    CDataExchange(CWnd* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;  // the control the last DDX_Text exchanged (DDV_ routines act on it)
};
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// Takes no control id and relies on m_idLastControl, so call it straight after the DDX_Text for
// the same control; another DDX_Text in between would make it act on the wrong one.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Returns the value the dialog was ended with, typically IDOK or IDCANCEL, so the caller has
    // its answer only once the dialog is over.
    virtual INT_PTR DoModal();
    // A modeless dialog from a template.
    using CWnd::Create;
    // Declaring Create here would hide the base class's version with a window class name; the
    // using line above keeps both callable on a dialog.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    void EndDialog(int result);
    // TRUE lets the dialog manager give the focus to the first control that takes it; return FALSE
    // after setting the focus yourself, or your choice is overridden.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // One routine serves both directions, so list each control once and let the CDataExchange
    // decide which way its value moves. UpdateData is the way to start it; do not call it
    // directly.
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL save = TRUE);
    void MapDialogRect(RECT* r) const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* ctrl);
    void SetDefID(UINT id);
    DWORD GetDefID() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL ContinueModal() override;

    UINT m_nIDHelp = 0;

protected:
    UINT m_nIDTemplate = 0;
    // A borrowed pointer: the parent object has to stay alive as long as the dialog may use it.
    CWnd* m_pParentWnd = nullptr;
    bool m_modal = false;
    // Creates the window and its controls from the template; the dialog stays hidden until shown.
    BOOL CreateFromTemplate(CWnd* parent, bool modal);
};

// These two sit at the very start of the WM_USER range, so a dialog's private messages must not
// use WM_USER + 0 or + 1.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Marks a valid reply to DM_GETDEFID in the high word, with the button's id in the low word:
// default button 1 gives 0x534B0001. Take the low word before using the reply as an id.
constexpr WORD DC_HASDEFID = 0x534B;
// The DS_ bits share one style value with the WS_ bits and stay in its low 16 bits, so the two
// sets can be combined with |.
constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
// Makes a child dialog behave as part of its parent, so that Tab moves through its controls along
// with the parent's own.
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
// OnGetDlgCode answers with these bits to say which keys a control wants for itself: arrows and
// characters together are 0x0001 | 0x0080 = 0x0081. Keys not claimed stay with the dialog manager,
// for moving the focus or pressing the default button.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so a test for one also matches the other.
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

class CWinApp {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    // The result decides whether the message loop runs: after FALSE the program goes on to
    // ExitInstance without it.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    // Every message box of the program goes through here; the application may show its own.
    virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // count rises with each call in one idle stretch. Return TRUE to be called again for more
    // work, FALSE to let the loop wait for the next message.
    virtual BOOL OnIdle(LONG count);
    // Null until the application sets it, so code that can run early, or in a program without a
    // main window, must test it.
    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName;
    LPCSTR m_pszAppName = nullptr;
    // Starts as an empty string rather than null, so it can be parsed before anything has been
    // assigned.
    LPCSTR m_lpCmdLine = "";
    HINSTANCE m_hInstance = nullptr;
    int m_exitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// Takes the id of a string resource instead of the text: 103 shows the string stored under 103 in
// the program's table.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
// The returned name is meant to be passed on as className to Create or CreateEx.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr, HICON icon = nullptr);

namespace platform {
// Called when a modal dialog is up and about to run its loop: a scripted or headless run may answer
// it there (EndDialog, or a command such as IDOK sent to it), and then no loop runs for it.
void SetModalDialogHook(std::function<void(CDialog&)> hook);
// Called before a modal dialog is made: a run with nobody to see it may answer it there (true, the
// answer in `answer`), and then the dialog is neither made nor shown, and no loop runs for it.
void SetModalAnswerHook(std::function<bool(CDialog&, INT_PTR& answer)> hook);
// Runs the application object as the platform's entry point would: InitInstance, then the message
// loop when it asks for one, then ExitInstance. Returns the exit code. Unless a presenter is active
// already, the screen is a real window when there is a display, else headless; the argument
// --headless forces headless and is left out of the application's command line.
int RunApplication(CWinApp& app, int argc, char** argv);
}  // namespace platform
