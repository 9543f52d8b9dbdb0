/*
 * Draws and runs dialogs, push buttons, check boxes, radio buttons, group boxes and static texts
 * as window procedures. EnsureSystemClasses ties each procedure to its class name, after which
 * messages arrive there and unhandled ones go on to DefWindowProc. State that the style bits
 * cannot hold lives in a ClassData object attached to the window, which DataOf creates on first
 * use. Painting asks the parent for a background brush, and user actions go back to the parent as
 * WM_COMMAND. The classes must be registered before a window of one of them is created.
 */
#include "platform/windows/Controls.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/Text.h"
#include "platform/windows/ComboBoxControl.h"
#include "platform/windows/EditControl.h"
#include "platform/windows/ListControls.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Wnd.h"

using namespace platform;
using namespace platform::win;

namespace {

// State of a dialog window. It owns the font given to SetDialogFont and deletes it on destruction,
// so nobody else may delete that font or use it after the dialog is gone.
struct DialogData : ClassData {
    ~DialogData() override
    {
        if (font) ::DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    }
    // Set by DM_SETDEFID; 0 means no id was set, and DM_GETDEFID then searches the children
    // instead.
    int defId = 0;
    HFONT font = nullptr;
};

// State of a button. A mouse press sets both pushed and tracking, while a press of the space bar
// sets pushed alone; the handlers use that difference to keep the two kinds of press apart.
struct ButtonData : ClassData {
    // Holds 0, 1 or 2 (unchecked, checked, indeterminate) when Click changes it; BM_SETCHECK
    // stores whatever value it is sent.
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    // True from the mouse press until release or loss of capture, even while the pointer is
    // outside and pushed is false.
    bool tracking = false;
    bool focus = false;
    // Swapped by BM_SETIMAGE and not deleted here, so the bitmap stays the property of whoever set
    // it.
    HBITMAP image = nullptr;
};

// The bitmap is borrowed: there is no destructor to delete it, and STM_SETIMAGE hands the previous
// one back to the caller.
struct StaticData : ClassData {
    HBITMAP image = nullptr;
};

// Returns the window's state, creating it on the first call, or null when the handle has no
// window. The cast is unchecked, so one window must be asked for the same T every time; each
// procedure here uses only its own type.
template <typename T>
T* DataOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (!w->data) w->data = std::make_unique<T>();
    return static_cast<T*>(w->data.get());
}

HWND Parent(HWND h) { return GetParent(h); }

// Tells the parent synchronously, with the code in the high word and the control id in the low
// word: id 100 with STN_DBLCLK gives 0x00010064. The handler may do anything, including destroying
// the control, so callers should not touch its state afterwards.
void Notify(HWND hwnd, WORD code)
{
    HWND p = Parent(hwnd);
    if (p) SendMessage(p, WM_COMMAND, MAKEWPARAM(static_cast<DWORD>(GetDlgCtrlID(hwnd)), code), reinterpret_cast<LPARAM>(hwnd));
}

// Makes and deletes a brush for each call, so no GDI object outlives it.
void FillBox(HDC dc, RECT r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Draws a one-pixel frame inside r. The top and left strips stop one pixel short, so the top-right
// and bottom-left corners belong to br: for a 10 by 10 box at 0,0 the top strip covers x 0 to 8
// and the right strip all of column 9.
void Edge(HDC dc, RECT r, COLORREF tl, COLORREF br)
{
    FillBox(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, tl);
    FillBox(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, tl);
    FillBox(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    FillBox(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// -------------------------------------------------------------------------------------------------
// Dialog

LRESULT CALLBACK_Dialog(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The dialog sends the colour question to itself, so code that handles WM_CTLCOLORDLG can
        // choose the brush; DefWindowProc answers with the face colour.
        HBRUSH b = reinterpret_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        if (!b) b = GetSysColorBrush(COLOR_BTNFACE);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, b);
        return 1;
    }
    case WM_CLOSE:
        // Closing becomes a Cancel command and nothing is destroyed here, so the command handler
        // decides how the dialog ends.
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID: {
        DialogData* d = DataOf<DialogData>(hwnd);
        if (d && d->defId) return MAKELONG(static_cast<DWORD>(d->defId), DC_HASDEFID);
        // Without a stored id, the first child button whose style is BS_DEFPUSHBUTTON supplies it.
        // The type bits mean something else in other classes, hence the class name test first.
        for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            // A longer class name is cut to 15 characters, which still cannot equal "Button".
            char cls[16];
            GetClassName(c, cls, sizeof cls);
            if (std::strcmp(cls, "Button") == 0 && (StyleOf(c) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELONG(static_cast<DWORD>(GetDlgCtrlID(c)), DC_HASDEFID);
        }
        return 0;
    }
    case DM_SETDEFID:
        if (DialogData* d = DataOf<DialogData>(hwnd)) d->defId = static_cast<int>(wParam);
        return TRUE;
    // A dialog does not keep the focus: it passes it to the first child that is visible, enabled
    // and a tab stop. If there is none, the focus stays where it is.
    case WM_SETFOCUS: {
        for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            DWORD s = StyleOf(c);
            if ((s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED)) {
                SetFocus(c);
                break;
            }
        }
        return 0;
    }
    case WM_INITDIALOG: return TRUE;
    case 0x0028:  // WM_NEXTDLGCTL: wParam a control to focus when lParam says so, else next/previous
        if (LOWORD(lParam) && wParam) {
            SetFocus(reinterpret_cast<HWND>(wParam));
            // Controls that report DLGC_HASSETSEL, such as edit fields, get their whole text
            // selected (0 to -1), so typing replaces it.
            if (SendMessage(reinterpret_cast<HWND>(wParam), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessage(reinterpret_cast<HWND>(wParam), 0x00B1 /* EM_SETSEL */, 0, -1);
        } else {
            MoveDialogFocus(hwnd, wParam != 0);
        }
        return 0;
    case WM_GETFONT: {
        DialogData* d = DataOf<DialogData>(hwnd);
        return reinterpret_cast<LRESULT>(d ? d->font : nullptr);
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// -------------------------------------------------------------------------------------------------
// Button

bool IsPush(DWORD s)
{
    // The type is a number in the low four bits, not a set of flags, so it is compared whole.
    // BS_PUSHLIKE is a separate flag: a check box with style 0x1003 has type 3 and still counts as
    // a push button here.
    DWORD t = s & BS_TYPEMASK;
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW || (s & BS_PUSHLIKE);
}

// Carries out a completed click from mouse, keyboard or BM_CLICK. Only the automatic types change
// their own check state; for the others the parent must answer the notification with BM_SETCHECK.
void Click(HWND hwnd)
{
    DWORD s = StyleOf(hwnd);
    ButtonData* d = DataOf<ButtonData>(hwnd);
    DWORD t = s & BS_TYPEMASK;
    if (d) {
        if (t == BS_AUTOCHECKBOX) d->check = d->check ? BST_UNCHECKED : BST_CHECKED;
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        if (t == BS_AUTO3STATE) d->check = (d->check + 1) % 3;
        if (t == BS_AUTORADIOBUTTON) {
            // Checks this radio button and clears the others of its group.
            HWND p = Parent(hwnd);
            for (HWND c = GetWindow(p, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (c == hwnd) continue;
                // Sent as a message so that each sibling updates its own state and repaints if it
                // changed. BM_SETCHECK does not notify the parent, so only the clicked button
                // reports a click.
                if ((StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            d->check = BST_CHECKED;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // Comes last: the parent then reads the new check state, and nothing here uses the window
    // after the handler has run.
    Notify(hwnd, BN_CLICKED);
}

// Paints in one of three ways: the parent draws owner-drawn buttons, push buttons get a raised or
// sunken face, and the rest get a group frame or a mark with a label. Every path must reach
// EndPaint.
void PaintButton(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    ButtonData* d = DataOf<ButtonData>(hwnd);
    DWORD s = StyleOf(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    DWORD t = s & BS_TYPEMASK;
    HWND parent = Parent(hwnd);
    if (t == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemAction = ODA_DRAWENTIRE;
        // The parent sees only these state bits, so pressed, disabled and focused looks all depend
        // on them.
        dis.itemState = (d && d->pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (d && d->focus ? ODS_FOCUS : 0);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        if (parent) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        EndPaint(hwnd, &ps);
        return;
    }
    char text[512];
    GetWindowText(hwnd, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    if (IsPush(s)) {
        // A push-like check box or radio button stays down while it is checked, not just while it
        // is pressed.
        bool down = d && (d->pushed || (((s & BS_PUSHLIKE) != 0) && d->check));
        win::DrawPushButtonFace(dc, r, down);
        RECT tr = r;
        // The label moves one pixel down and right with the sunken face.
        if (down) OffsetRect(&tr, 1, 1);
        DrawText(dc, text, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (d && d->focus) {
            RECT fr = r;
            InflateRect(&fr, -4, -4);
            DrawFocusRect(dc, &fr);
        }
    } else {
        HBRUSH bg = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                                   reinterpret_cast<LPARAM>(hwnd)))
                           : nullptr;
        if (bg && t != BS_GROUPBOX) FillRect(dc, &r, bg);
        if (t == BS_GROUPBOX) {
            // A group box is a frame around its siblings: it never paints over the inside.
            RECT fr{r.left, r.top + 6, r.right, r.bottom};
            Edge(dc, fr, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            InflateRect(&fr, -1, -1);
            // The second frame lies one pixel inside with the colours swapped, which makes the
            // pair look like an engraved groove.
            Edge(dc, fr, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
            RECT tr{r.left + 8, r.top, r.right - 8, r.top + 14};
            // DT_CALCRECT draws nothing; it shrinks tr to the size of the caption. The box is then
            // widened by 2 pixels on each side and filled, which interrupts the frame, before the
            // text is drawn at its original left edge.
            DrawText(dc, text, -1, &tr, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
            tr.left -= 2;
            tr.right += 2;
            if (bg) FillRect(dc, &tr, bg);
            tr.left += 2;
            DrawText(dc, text, -1, &tr, DT_LEFT | DT_SINGLELINE);
        } else {
            int cy = (r.top + r.bottom) / 2;
            // A 13 by 13 square around the middle row: in a button 20 pixels high cy is 10 and the
            // box covers rows 4 to 16.
            RECT box{r.left, cy - 6, r.left + 13, cy + 7};
            bool radio = t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
            COLORREF mark = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
            if (radio) {
                // A round button: a white disc in a sunken ring, lit from the top left.
                int cx2 = box.left + box.right - 1, cy2 = box.top + box.bottom - 1;  // twice the centre
                for (int y = box.top; y < box.bottom; ++y)
                    for (int x = box.left; x < box.right; ++x) {
                        // Distances are doubled so that the centre stays a whole number. With
                        // box.left at 0, cx2 is 12, so column 6 gives dx 0 and column 0 gives -12.
                        int dx = 2 * x - cx2, dy = 2 * y - cy2;
                        int r2 = dx * dx + dy * dy;
                        // Cuts the square to a disc of 6.5 pixels radius: the corner pixel has 144
                        // + 144 = 288, over 169, and is skipped, while the middle of the left side
                        // has 144 and stays.
                        if (r2 > 13 * 13) continue;
                        COLORREF c = enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE);
                        // Pixels beyond 81 form the ring. Those up and left of the centre have a
                        // negative dx + dy and take the shadow colour.
                        if (r2 > 9 * 9) c = (dx + dy < 0) ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNHIGHLIGHT);
                        // Tested last so that the dot, within 2 pixels of the centre, covers the
                        // white.
                        if (d && d->check && r2 <= 4 * 4) c = mark;
                        FillBox(dc, RECT{x, y, x + 1, y + 1}, c);
                    }
            } else {
                FillBox(dc, box, enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
                Edge(dc, box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            }
            if (d && d->check && !radio) {
                {
                    // Draws the tick as seven columns, each three pixels high. Their tops lie at
                    // 5, 6, 7, 6, 5, 4 and 3 below box.top: a short stroke down, then a longer one
                    // up.
                    for (int i = 0; i < 7; ++i) {
                        int x = box.left + 3 + i;
                        int y = i < 3 ? box.top + 5 + i : box.top + 7 - (i - 2);
                        FillBox(dc, RECT{x, y, x + 1, y + 3}, mark);
                    }
                }
            }
            // The label begins 4 pixels after the 13-pixel mark.
            RECT tr{r.left + 17, r.top, r.right, r.bottom};
            DrawText(dc, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

// Fills the face first, then draws two nested one-pixel frames over it. Pushing swaps dark and
// light sides, so the same shape appears sunken.
void platform::win::DrawPushButtonFace(HDC dc, const RECT& r, bool pushed)
{
    FillBox(dc, r, GetSysColor(COLOR_BTNFACE));
    RECT in = r;
    InflateRect(&in, -1, -1);
    if (pushed) {
        Edge(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        Edge(dc, in, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
    } else {
        Edge(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Edge(dc, in, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
}

namespace {

// Turns mouse and keyboard input into presses and clicks. A press only changes the look; Click
// runs on release, and only if the button is still pushed then.
LRESULT CALLBACK_Button(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ButtonData* d = DataOf<ButtonData>(hwnd);
    DWORD s = StyleOf(hwnd);
    switch (msg) {
    case WM_GETDLGCODE: {
        DWORD t = s & BS_TYPEMASK;
        if (t == BS_GROUPBOX) return DLGC_STATIC;
        if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsPush(s)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
        // HTTRANSPARENT says that the mouse is meant for what lies under the group box, such as
        // the controls it frames.
        if ((s & BS_TYPEMASK) == BS_GROUPBOX) return HTTRANSPARENT;
        return HTCLIENT;
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click;
    // treating it as a press keeps both clicks.
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
        if (!d) return 0;
        if ((s & BS_TYPEMASK) != BS_GROUPBOX) SetFocus(hwnd);
        SetCapture(hwnd);
        d->tracking = true;
        d->pushed = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_MOUSEMOVE:
        // While the mouse is captured, pushed follows whether the pointer is inside. Dragging out
        // lifts the button and dragging back in presses it again, because tracking stays set.
        if (d && d->tracking && GetCapture() == hwnd) {
            RECT r;
            GetClientRect(hwnd, &r);
            bool in = PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (in != d->pushed) {
                d->pushed = in;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (d && d->tracking) {
            // The result is saved and both flags are cleared before the capture is released,
            // because ReleaseCapture brings WM_CAPTURECHANGED, which then finds nothing left to
            // cancel.
            bool click = d->pushed;
            d->tracking = false;
            d->pushed = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            if (GetCapture() == hwnd) ReleaseCapture();
            if (click) Click(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Something else took the capture during a press, so the press is dropped without a click.
        if (d && d->tracking) {
            d->tracking = false;
            d->pushed = false;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_KEYDOWN:
        // The test of pushed ignores the key-down messages that repeat while the space bar is
        // held.
        if (wParam == VK_SPACE && d && !d->pushed) {
            d->pushed = true;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_KEYUP:
        // During a mouse press the release of the space bar does nothing; the mouse release
        // decides.
        if (wParam == VK_SPACE && d && d->pushed && !d->tracking) {
            d->pushed = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            Click(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        if (d) d->focus = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        if (d) {
            d->focus = false;
            // Losing the focus cancels a press of the space bar, so its later release cannot
            // click. A mouse press goes on, as it depends on the capture.
            if (d->pushed && !d->tracking) d->pushed = false;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case BM_CLICK: Click(hwnd); return 0;
    case BM_GETCHECK: return d ? static_cast<LRESULT>(d->check) : 0;
    case BM_SETCHECK:
        // Only check boxes and radio buttons keep a check state.
        if (IsPush(s) && !(s & BS_PUSHLIKE)) return 0;
        if (d && d->check != wParam) {
            d->check = wParam;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    // Combines the check value with flags: checked and focused gives 1 + 8 = 9.
    case BM_GETSTATE: return d ? static_cast<LRESULT>(d->check | (d->pushed ? BST_PUSHED : 0) | (d->focus ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
        if (d) {
            // Changes the look only; no click follows and the parent is not told.
            d->pushed = wParam != 0;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case BM_SETSTYLE:
        // Replaces the low 16 bits, which hold the button's own styles, and keeps the window
        // styles above them: 0x50010000 with wParam 1 becomes 0x50010001.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((s & ~0xFFFFu) | (wParam & 0xFFFF)));
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_SETIMAGE: {
        if (!d) return 0;
        HBITMAP old = d->image;
        d->image = reinterpret_cast<HBITMAP>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return d ? reinterpret_cast<LRESULT>(d->image) : 0;
    // Reports the background as done; PaintButton fills what it needs.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintButton(hwnd); return 0;
    case WM_SETTEXT: {
        // DefWindowProc stores the text first, so the repaint reads the new one.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// -------------------------------------------------------------------------------------------------
// Static

// The background the parent gives its statics (WM_CTLCOLORSTATIC), or the face colour.
void FillStaticBackground(HWND hwnd, HWND parent, HDC dc, const RECT& r)
{
    // The parent may also set text colours in dc while it answers, so this has to run before the
    // caller sets its own. A null brush leaves the background as it is.
    HBRUSH bg = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(hwnd)))
                       : GetSysColorBrush(COLOR_BTNFACE);
    if (bg) FillRect(dc, &r, bg);
}

// The low five style bits choose one kind of content, and the sunken edge is a separate flag that
// can go with any of them.
void PaintStatic(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DWORD s = StyleOf(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD t = s & SS_TYPEMASK;
    HWND parent = Parent(hwnd);
    switch (t) {
    case SS_BLACKRECT: FillBox(dc, r, RGB(0, 0, 0)); break;
    case SS_GRAYRECT: FillBox(dc, r, GetSysColor(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: FillBox(dc, r, RGB(255, 255, 255)); break;
    case SS_BLACKFRAME: {
        HBRUSH b = CreateSolidBrush(0);
        FrameRect(dc, &r, b);
        DeleteObject(b);
        break;
    }
    case SS_ETCHEDHORZ:
        // Two rows at the top, dark over light, make the line; the rest of the control is not
        // painted.
        FillBox(dc, RECT{r.left, r.top, r.right, r.top + 1}, GetSysColor(COLOR_BTNSHADOW));
        FillBox(dc, RECT{r.left, r.top + 1, r.right, r.top + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    case SS_ETCHEDFRAME:
        Edge(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    case SS_BITMAP: {
        StaticData* d = DataOf<StaticData>(hwnd);
        if (d && d->image) {
            HDC mem = CreateCompatibleDC(dc);
            // The bitmap is drawn at its own size from the top left. It must be taken out of the
            // memory DC again before that DC is deleted, since it belongs to the caller.
            HGDIOBJ old = SelectObject(mem, d->image);
            BITMAP bm;
            GetObject(d->image, sizeof bm, &bm);
            BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        break;
    }
    case SS_ICON: {
        // The icon the window text names ("#128"), over the dialog's background.
        FillStaticBackground(hwnd, parent, dc, r);
        char text[16] = {};
        GetWindowText(hwnd, text, sizeof text);
        // The text "#128" gives icon 128; text without the leading # leaves just the background.
        if (text[0] == '#') DrawIcon(dc, 0, 0, LoadIcon(nullptr, MAKEINTRESOURCE(static_cast<UINT>(std::atoi(text + 1)))));
        break;
    }
    case SS_OWNERDRAW: {
        // Zeroed first, so itemState stays 0 and the parent gets no disabled or focus bits.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = 3;  // ODT_STATIC
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        if (parent) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        break;
    }
    default: {
        FillStaticBackground(hwnd, parent, dc, r);
        char text[2048];
        GetWindowText(hwnd, text, sizeof text);
        // Left alignment needs no flag, as DT_LEFT is 0. DT_VCENTER only works on a single line,
        // so SS_CENTERIMAGE also turns wrapping off: style 0x201 gives centred text on one line,
        // while plain SS_LEFT wraps at words.
        UINT fmt = (s & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        if (t == SS_CENTER) fmt |= DT_CENTER;
        if (t == SS_RIGHT) fmt |= DT_RIGHT;
        if (t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP || (s & SS_CENTERIMAGE))
            fmt |= DT_SINGLELINE | ((s & SS_CENTERIMAGE) ? DT_VCENTER : 0);
        else
            fmt |= DT_WORDBREAK;
        SetBkMode(dc, TRANSPARENT);
        // Must follow FillStaticBackground, because the parent's answer can set the text colour
        // (DefWindowProc does) and would undo the grey.
        if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawText(dc, text, -1, &r, fmt);
        break;
    }
    }
    // Drawn last so that the content cannot cover it.
    if (s & SS_SUNKEN) Edge(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    EndPaint(hwnd, &ps);
}

// Statics ignore the mouse unless they have SS_NOTIFY: the hit test then claims the point, and
// clicks are reported to the parent.
LRESULT CALLBACK_Static(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DWORD s = StyleOf(hwnd);
    switch (msg) {
    case WM_NCHITTEST: return (s & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        if (s & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (s & SS_NOTIFY) Notify(hwnd, STN_DBLCLK);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintStatic(hwnd); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case STM_SETIMAGE: {
        // The image is kept whatever the style, but PaintStatic draws it only for SS_BITMAP. The
        // caller gets the old bitmap back and has to delete it if it is no longer needed.
        StaticData* d = DataOf<StaticData>(hwnd);
        if (!d) return 0;
        HBITMAP old = d->image;
        d->image = reinterpret_cast<HBITMAP>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: {
        StaticData* d = DataOf<StaticData>(hwnd);
        return d ? reinterpret_cast<LRESULT>(d->image) : 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

namespace platform::win {

// A null cursor means the arrow. A null background means that DefWindowProc erases nothing, so the
// class must paint its own.
void RegisterSystemClass(const char* name, UINT style, WNDPROC proc, LPCSTR cursor, HBRUSH background)
{
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, cursor ? cursor : IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// Registers the classes once; later calls return at once.
void EnsureSystemClasses()
{
    static bool done = false;
    if (done) return;
    // Set before the work, so a call made during registration does not start it again.
    done = true;
    // "#32770" is the name Windows itself uses for its dialog class.
    RegisterSystemClass("#32770", CS_DBLCLKS | CS_SAVEBITS, CALLBACK_Dialog, IDC_ARROW, nullptr);
    RegisterSystemClass("Button", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, CALLBACK_Button, IDC_ARROW, nullptr);
    RegisterSystemClass("Static", CS_DBLCLKS, CALLBACK_Static, IDC_ARROW, nullptr);
    RegisterSystemClass("AfxWnd", CS_DBLCLKS, DefWindowProc, IDC_ARROW, nullptr);
    RegisterSystemClass("Edit", CS_DBLCLKS, EditWindowProc, IDC_IBEAM, nullptr);
    RegisterSystemClass("RICHEDIT", CS_DBLCLKS, RichEditWindowProc, IDC_IBEAM, nullptr);
    RegisterSystemClass("msctls_progress32", CS_HREDRAW | CS_VREDRAW, ProgressWindowProc, IDC_ARROW, nullptr);
    RegisterSystemClass("SysListView32", CS_DBLCLKS, ListViewWindowProc, IDC_ARROW, nullptr);
    RegisterSystemClass("SysHeader32", CS_DBLCLKS, HeaderWindowProc, IDC_ARROW, nullptr);
    RegisterSystemClass("tooltips_class32", CS_SAVEBITS, ToolTipWindowProc, IDC_ARROW, nullptr);
    RegisterSystemClass("ComboBox", CS_DBLCLKS, ComboBoxWindowProc, IDC_ARROW, nullptr);
    RegisterSystemClass("ComboLBox", CS_DBLCLKS | CS_SAVEBITS, ComboListWindowProc, IDC_ARROW, nullptr);
}

// Hands the font over to the dialog, which deletes it when destroyed. It is stored twice, since
// the dialog's WM_GETFONT reads DialogData while the general window code reads w->font. Call it
// for dialogs only: on another control DataOf would treat that control's state as DialogData.
void SetDialogFont(HWND dlg, HFONT font)
{
    if (DialogData* d = DataOf<DialogData>(dlg)) {
        d->font = font;
        if (Window* w = Get(dlg)) w->font = font;
    }
}

}  // namespace platform::win
