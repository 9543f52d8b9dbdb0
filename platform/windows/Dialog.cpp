// CDialog: dialogs made from templates, their modal loop, and the dialog manager's keys.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/base/Resources.h"
#include "platform/windows/Controls.h"
#include "platform/windows/EditControl.h"
#include "platform/windows/Queue.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Wnd.h"

using namespace platform;
using namespace platform::win;

namespace platform {
namespace {

// The map is a function-local static, built on the first call, so a template may be registered
// while other static objects are still being constructed.
std::map<UINT, DialogTemplate>& TestTemplates()
{
    static std::map<UINT, DialogTemplate> t;
    return t;
}

}  // namespace

// Registering an id a second time overwrites the earlier template in place.
void RegisterDialogTemplate(const DialogTemplate& t) { TestTemplates()[t.id] = t; }

// A registered template hides one that FindDialogTemplate would return for the same id. The
// pointer refers into the map, where adding other ids does not move it, but registering the same
// id again changes what it points at.
const DialogTemplate* LookupDialogTemplate(UINT id)
{
    auto it = TestTemplates().find(id);
    if (it != TestTemplates().end()) return &it->second;
    return FindDialogTemplate(id);
}

// Dialog units to pixels with the dialog font's base units, fixed at 7 x 12.
RECT DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    // The far edges are converted from x + cx and y + cy, not from the sizes, so items that touch
    // in dialog units still touch in pixels. At 7 pixels per 4 units, items one unit wide at x = 1
    // and x = 2 cover 2 to 4 and 4 to 5; converting the width alone would give 2 pixels to both
    // and make them overlap.
    return RECT{MulDiv(x, kDialogBaseX, 4), MulDiv(y, kDialogBaseY, 8), MulDiv(x + cx, kDialogBaseX, 4),
                MulDiv(y + cy, kDialogBaseY, 8)};
}

}  // namespace platform

namespace {

// Where activation goes back to when a box closes: its owner, or, while the owner is disabled by
// another box still open over it, that box.
HWND ActivePopupOf(HWND owner, HWND closing)
{
    if (IsWindowEnabled(owner)) return owner;
    for (HWND t : TopLevels()) {
        Window* w = Get(t);
        // The closing box may still be in the top-level list, so it is skipped by handle. A
        // disabled candidate is skipped too, since it cannot take input itself.
        if (t != closing && w && w->owner == owner && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return t;
    }
    // With no open box to go to, the caller still gets a handle: the owner, even though it is
    // disabled.
    return owner;
}

std::function<void(CDialog&)>& ModalDialogHook()
{
    static std::function<void(CDialog&)> hook;
    return hook;
}

std::function<bool(CDialog&, INT_PTR&)>& ModalAnswerHook()
{
    static std::function<bool(CDialog&, INT_PTR&)> hook;
    return hook;
}

}  // namespace

// Passing an empty function removes the hook, because DoModal tests it before calling. The same
// holds for the answer hook below.
void platform::SetModalDialogHook(std::function<void(CDialog&)> hook) { ModalDialogHook() = std::move(hook); }
void platform::SetModalAnswerHook(std::function<bool(CDialog&, INT_PTR&)> hook) { ModalAnswerHook() = std::move(hook); }

// -------------------------------------------------------------------------------------------------

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
CDialog::CDialog(LPCSTR templateName, CWnd* parent)
    : m_nIDTemplate(IS_INTRESOURCE(templateName) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName)) : 0),
      m_pParentWnd(parent)
{
}
CDialog::~CDialog() = default;

// Builds the frame hidden, then its items, then sends WM_INITDIALOG, and shows the result here
// only when it is modeless; DoModal shows a modal box itself. FALSE means there is no usable
// window, either because something could not be created or because the dialog was destroyed while
// it initialised.
BOOL CDialog::CreateFromTemplate(CWnd* parent, bool modal)
{
    const DialogTemplate* t = LookupDialogTemplate(m_nIDTemplate);
    if (!t) return FALSE;
    HWND parentHwnd = parent ? parent->m_hWnd : nullptr;
    // Visibility is held back so the dialog does not appear while its items are still being added;
    // the template's own flag is looked at again at the end.
    DWORD style = t->style & ~WS_VISIBLE;
    // A modal box has to be a popup: as a child of the owner that DoModal disables, it would get
    // no input either.
    if (modal) style = (style & ~WS_CHILD) | WS_POPUP;
    RECT client = DialogUnitsToPixels(t->x, t->y, t->cx, t->cy);
    // The template gives the client size, so the frame is added around it. Only the width and
    // height of wr are used afterwards; x and y place the outer corner.
    RECT wr{0, 0, client.right - client.left, client.bottom - client.top};
    AdjustWindowRectEx(&wr, style, FALSE, t->exStyle);
    int x = client.left, y = client.top;
    if (!(style & WS_CHILD)) {
        // A top-level dialog is placed from its owner's client area, unless it centres itself.
        if (parentHwnd && !(t->style & DS_ABSALIGN)) {
            POINT o{0, 0};
            ::ClientToScreen(parentHwnd, &o);
            x += o.x;
            y += o.y;
        }
    }
    HFONT font = nullptr;
    // A point size of 0 falls back to 9 points, which at 96 dots per inch is -MulDiv(9, 96, 72) =
    // -12. The negative sign asks for character height rather than cell height.
    if (t->fontFace) font = ::CreateFont(-MulDiv(t->fontPoints ? t->fontPoints : 9, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                         HANGUL_CHARSET, 0, 0, 0, 0, t->fontFace);
    // Set around the creation of the frame alone and cleared before the items are made, so none of
    // their windows is created while it still names this dialog.
    SetCreatingObject(this);
    HWND h = ::CreateWindowEx(t->exStyle, "#32770", t->caption ? t->caption : "", style, x, y, wr.right - wr.left,
                              wr.bottom - wr.top, parentHwnd, nullptr, nullptr, nullptr);
    SetCreatingObject(nullptr);
    if (!h) {
        // The font has not been handed to the dialog yet, so it must be freed here.
        if (font) ::DeleteObject(reinterpret_cast<HGDIOBJ>(font));
        return FALSE;
    }
    SetDialogFont(h, font);
    HWND firstTab = nullptr;
    for (const DialogItemTemplate& item : t->items) {
        RECT r = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
        HWND c = ::CreateWindowEx(item.exStyle, item.className, item.text ? item.text : "", item.style | WS_CHILD, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, h,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
        // One missing item fails the whole dialog; destroying the frame takes the items already
        // made with it.
        if (!c) {
            ::DestroyWindow(h);
            return FALSE;
        }
        if (font) ::SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (!firstTab && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED)) firstTab = c;
    }
    if (t->style & DS_CENTER) CenterWindow(parentHwnd ? CWnd::FromHandle(parentHwnd) : nullptr);
    // A nonzero answer to WM_INITDIALOG leaves the focus to this code. A handler that has set the
    // focus itself returns FALSE to keep it. The item is tested again because the handler may have
    // destroyed it.
    if (::SendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), 0) && firstTab && IsWindow(firstTab))
        ::SetFocus(firstTab);
    // The handler may also have destroyed the dialog itself.
    if (!IsWindow(h)) return FALSE;
    if ((t->style & WS_VISIBLE) && !modal) {
        // A window that opens while a box of its owner is waited on (the box holds the owner disabled)
        // goes beneath that box: it takes neither the keys nor the place of what must be answered first.
        const HWND root = parentHwnd ? RootOf(parentHwnd) : nullptr;
        // A disabled root means some box is being waited on, and the active window is taken to be
        // that box.
        const HWND waited = root && !::IsWindowEnabled(root) ? ::GetActiveWindow() : nullptr;
        if (style & WS_CHILD) {
            ::ShowWindow(h, SW_SHOWNA);
        } else if (waited && waited != root && waited != h) {
            ::ShowWindow(h, SW_SHOWNA);
            ::SetWindowPos(waited, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else {
            ::ShowWindow(h, SW_SHOW);
        }
    }
    return TRUE;
}

// Disables the owner, builds and shows the box, runs the loop, then undoes those steps in an order
// that keeps activation inside the program. Returns IDCANCEL when refused, -1 when the box could
// not be built, and otherwise the stored result.
INT_PTR CDialog::DoModal()
{
    // Inside a loop that is ending, or as deep as loops go, nothing new opens: the box counts as
    // cancelled.
    if (platform::ModalLoopRefused()) return IDCANCEL;
    // Answered where nobody could see it: nothing is made, and nothing waits.
    if (INT_PTR answer = IDCANCEL; ModalAnswerHook() && ModalAnswerHook()(*this, answer)) return answer;
    CWnd* parent = m_pParentWnd;
    if (!parent) parent = AfxGetMainWnd();
    // The owner is the top-level window of the parent, since disabling just a child would leave
    // the rest of its window usable.
    HWND owner = parent && IsWindow(parent->m_hWnd) ? RootOf(parent->m_hWnd) : nullptr;
    // The window active before it: a box opened over another box gives the activation back to it.
    const HWND activeBefore = ::GetActiveWindow();
    // Remembers whether this call did the disabling. A second box over the same owner finds it
    // already disabled and must leave it so for the first box.
    bool reenable = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        reenable = true;
    }
    // This state is set before the window exists because OnInitDialog may already call EndDialog.
    // Resetting it after creation would lose that result.
    m_modal = true;
    m_endModal = false;
    m_nModalResult = -1;
    if (!CreateFromTemplate(owner ? CWnd::FromHandle(owner) : nullptr, true)) {
        if (reenable) ::EnableWindow(owner, TRUE);
        m_modal = false;
        return -1;
    }
    // A box ended during its own initialisation is never shown and runs no loop.
    if (!m_endModal) {
        // A box that opens over a box kept on top stands on top too, over it.
        if (HWND under = ::GetActiveWindow(); under && under != m_hWnd && (GetWindowLong(under, GWL_EXSTYLE) & WS_EX_TOPMOST))
            ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::ShowWindow(m_hWnd, SW_SHOW);
        // The hook may end or destroy the box, so both conditions are tested again before the loop
        // starts.
        if (ModalDialogHook()) ModalDialogHook()(*this);
        if (!m_endModal && IsWindow(m_hWnd)) RunModalLoop();
    }
    // Hand activation back to the owner before the box goes away.
    if (reenable && IsWindow(owner)) ::EnableWindow(owner, TRUE);
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Activation goes first to a different window that was active before, such as the box this one
    // was opened over, and otherwise to the owner or the box still holding the owner disabled. The
    // window is destroyed after that, so its handle can still be used to leave it out of the
    // choice.
    if (activeBefore && activeBefore != owner && activeBefore != m_hWnd && IsWindow(activeBefore) &&
        ::IsWindowVisible(activeBefore) && ::IsWindowEnabled(activeBefore))
        ::SetActiveWindow(activeBefore);
    else if (owner && IsWindow(owner) && ::IsWindowVisible(owner))
        ::SetActiveWindow(ActivePopupOf(owner, m_hWnd));
    if (m_hWnd) DestroyWindow();
    m_modal = false;
    return m_nModalResult;
}

// Unlike DoModal, this leaves the owner enabled, respects WS_CHILD in the template and returns as
// soon as the dialog is built.
BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    if (!parent) parent = AfxGetMainWnd();
    m_pParentWnd = parent;
    m_modal = false;
    return CreateFromTemplate(parent, false);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    return Create(IS_INTRESOURCE(templateName) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName)) : 0, parent);
}

// A modal box leaves its loop and is destroyed by DoModal. A modeless one is just hidden with its
// result stored, so its window lives on until someone destroys it.
void CDialog::EndDialog(int result)
{
    if (m_modal) {
        EndModalLoop(result);
    } else {
        m_nModalResult = result;
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

// The members are loaded into the controls before the dialog is seen. The TRUE travels back
// through WindowProc to CreateFromTemplate, which then focuses the first tab stop.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::DoDataExchange(CDataExchange*) {}

// One DoDataExchange serves both directions: TRUE copies controls into members, FALSE copies
// members into controls, and each DDX function picks its branch from the flag in dx.
BOOL CDialog::UpdateData(BOOL save)
{
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::ContinueModal() { return CWnd::ContinueModal(); }

void CDialog::MapDialogRect(RECT* r) const { ::MapDialogRect(m_hWnd, r); }

BOOL MapDialogRect(HWND dlg, RECT* r)
{
    Window* w = Get(dlg);
    // Dialog units have a meaning just for the dialog class; for other windows the rectangle is
    // left as it was.
    if (!w || !r || !w->cls || w->cls->name != "#32770") return FALSE;
    *r = DialogUnitsToPixels(r->left, r->top, r->right - r->left, r->bottom - r->top);
    return TRUE;
}

// With lParam 0, wParam is a direction and not a window handle: 0 goes forward, 1 goes back.
void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, 0x0028 /* WM_NEXTDLGCTL */, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, 0x0028, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* ctrl)
{
    if (ctrl) ::SetFocus(ctrl->m_hWnd);
}

void CDialog::SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Only key and mouse input goes through the dialog manager. TRUE means it has already handled
    // or dispatched the message, so the caller must not dispatch it again.
    if ((msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
        (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST))
        return ::IsDialogMessage(m_hWnd, msg);
    return FALSE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The base class gets the command first; the defaults for IDOK and IDCANCEL apply to what it
    // does not take.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    WORD code = HIWORD(wParam);
    if (code != 0 && code != 0 /* BN_CLICKED */) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    }
    return FALSE;
}

// -------------------------------------------------------------------------------------------------
// Data exchange

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // UpdateData runs this each time, but a control may be attached just once.
    if (control.m_hWnd) return;
    control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    // Remembered for DDV_MaxChars, which is given no id of its own, so that call must directly
    // follow the DDX_Text it belongs to.
    dx->m_idLastControl = id;
    if (dx->m_bSaveAndValidate)
        dx->m_pDlgWnd->GetDlgItemText(id, value);
    else
        dx->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    dx->m_idLastControl = id;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(dx->m_pDlgWnd->GetDlgItemInt(id));
    else
        dx->m_pDlgWnd->SetDlgItemInt(id, static_cast<UINT>(value));
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(dx->m_pDlgWnd->IsDlgButtonChecked(id));
    else
        dx->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
}

// Loading the dialog also limits the edit, so it never takes more than the value may hold.
void DDV_MaxChars(CDataExchange* dx, const CString&, int maxChars)
{
    // There is nothing to do on saving, and an id of 0 means no DDX_Text has run in this exchange.
    if (dx->m_bSaveAndValidate || !dx->m_idLastControl) return;
    dx->m_pDlgWnd->SendDlgItemMessage(dx->m_idLastControl, 0x00C5 /* EM_LIMITTEXT */, static_cast<WPARAM>(maxChars), 0);
}

// -------------------------------------------------------------------------------------------------
// The dialog manager

namespace {

bool IsTabStop(HWND h)
{
    LONG_PTR s = GetWindowLongPtr(h, GWL_STYLE);
    return (s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

}  // namespace

// Walks the direct children in their stored order, wrapping at the ends, and focuses the first one
// that is a tab stop.
void platform::win::MoveDialogFocus(HWND dlg, bool back)
{
    Window* d = Get(dlg);
    if (!d || d->children.empty()) return;
    // Works on a copy, because SetFocus runs handlers that may change the dialog's children while
    // kids is still being read.
    const std::vector<HWND> kids = d->children;
    HWND f = GetFocus();
    auto it = std::find(kids.begin(), kids.end(), f);
    size_t n = kids.size();
    // When the focus is not on a direct child, the start is chosen so that the first step lands on
    // the proper end. With 4 children, forward starts at 3 and tries 0, and back starts at 0 and
    // tries 3.
    size_t start = it == kids.end() ? (back ? 0 : n - 1) : static_cast<size_t>(it - kids.begin());
    for (size_t k = 1; k <= n; ++k) {
        // Adding n before subtracting k keeps the unsigned value from wrapping below zero. The
        // last step, k = n, comes back to the starting child.
        size_t i = back ? (start + n - k) % n : (start + k) % n;
        if (IsTabStop(kids[i])) {
            SetFocus(kids[i]);
            // Tabbing into an edit selects its whole text.
            if (GetFocus() == kids[i] && (SendMessage(kids[i], WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
                SendMessage(kids[i], 0x00B1 /* EM_SETSEL */, 0, -1);
            return;
        }
    }
}

// FALSE means the message is not for this dialog and the caller still has to dispatch it. TRUE
// means it was consumed or dispatched here.
BOOL IsDialogMessage(HWND dlg, MSG* msg)
{
    if (!msg || !IsWindow(dlg)) return FALSE;
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
    UINT code = 0;
    // The control that receives the key says which keys it wants; for other messages code stays 0.
    if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR)
        code = static_cast<UINT>(SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if (msg->message == WM_KEYDOWN && !(code & DLGC_WANTALLKEYS)) {
        switch (msg->wParam) {
        case VK_TAB:
            // This leaves just the switch, so the Tab goes on to be dispatched to the control that
            // asked for it.
            if (code & DLGC_WANTTAB) break;
            MoveDialogFocus(dlg, GetKeyState(VK_SHIFT) < 0);
            return TRUE;
        case VK_RETURN: {
            HWND f = GetFocus();
            // A focused push button takes Enter ahead of the dialog's default button. If it is
            // disabled, the key is swallowed.
            if (f && IsChild(dlg, f) && (SendMessage(f, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                if (IsWindowEnabled(f))
                    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<DWORD>(GetDlgCtrlID(f)), 0), reinterpret_cast<LPARAM>(f));
                return TRUE;
            }
            DWORD def = static_cast<DWORD>(SendMessage(dlg, DM_GETDEFID, 0, 0));
            // A dialog that names no default button falls back to IDOK.
            int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            HWND b = GetDlgItem(dlg, id);
            // A disabled default button blocks Enter with a beep. If no control has the id, the
            // command is still sent, so a dialog without an OK button can be confirmed too.
            if (b && !IsWindowEnabled(b)) {
                MessageBeep(0);
                return TRUE;
            }
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<DWORD>(id), 0), reinterpret_cast<LPARAM>(b));
            return TRUE;
        }
        case VK_ESCAPE: {
            // Unlike Enter, Escape does not look at the button's state: the command goes out even
            // if Cancel is disabled or absent.
            HWND b = GetDlgItem(dlg, IDCANCEL);
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(b));
            return TRUE;
        }
        }
    }
    // The characters of Enter, Escape and Tab stop here unless the control asked for characters.
    if (msg->message == WM_CHAR && !(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) &&
        (msg->wParam == '\r' || msg->wParam == 0x1B || msg->wParam == '\t'))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
