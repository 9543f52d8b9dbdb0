// The default window procedure.
#include <algorithm>
#include <cstring>

#include "platform/base/Encoding.h"
#include "platform/present/Presenter.h"
#include "platform/windows/Menu.h"
#include "platform/windows/WindowManager.h"

using namespace platform;
using namespace platform::win;

namespace {

// Names the part of the window under a screen point. The client area is tested first, then scroll
// bar and caption; whatever is left counts as border.
LRESULT HitTestDefault(Window* w, POINT screen)
{
    RECT wr;
    GetWindowRect(w->handle, &wr);
    if (!PtInRect(&wr, screen)) return HTNOWHERE;
    POINT c = screen;
    ScreenToClient(w->handle, &c);
    RECT cr;
    GetClientRect(w->handle, &cr);
    if (PtInRect(&cr, c)) return HTCLIENT;
    RECT in = ClientInset(w);
    int y = screen.y - wr.top, x = screen.x - wr.left;
    // The bar is the 16-pixel strip that starts where the right inset begins: in a window 200 wide
    // with an inset of 19, x from 181 to 196.
    if (VScrollShown(w) && x >= (wr.right - wr.left) - in.right &&
        x < (wr.right - wr.left) - in.right + 16 && y >= in.top && y < (wr.bottom - wr.top) - in.bottom)
        return 7;  // HTVSCROLL
    // WS_CAPTION consists of two bits, so both must be present; a plain border has only one of
    // them.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        int frame = (w->style & WS_THICKFRAME) ? 4 : (w->style & WS_DLGFRAME) ? 3 : 1;
        int ch = (w->exStyle & WS_EX_TOOLWINDOW) ? 16 : 19;
        // With a thick frame and a normal caption, rows 4 to 22 are caption. In a window 200 wide
        // the close button then starts at x = 200 - 4 - 18 = 178.
        if (y >= frame && y < frame + ch) {
            if ((w->style & WS_SYSMENU) && x >= (wr.right - wr.left) - frame - 18) return 20;  // HTCLOSE
            return HTCAPTION;
        }
    }
    return 18;  // HTBORDER
}

// A press on the vertical window scroll bar: the arrows and the track step the position; the thumb
// follows the mouse until release.
void ScrollBarPress(HWND hwnd, POINT screen)
{
    Window* w = Get(hwnd);
    if (!w || !w->vscroll.enabled) return;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT p{screen.x - wr.left, screen.y - wr.top};
    RECT bar = VScrollBarRect(w);
    RECT thumb = VScrollThumb(w->vscroll, bar);
    // The arrows take 16 pixels at each end of the bar.
    if (p.y < bar.top + 16) {
        SendMessage(hwnd, WM_VSCROLL, SB_LINEUP, 0);
    } else if (p.y >= bar.bottom - 16) {
        SendMessage(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
    } else if (!IsRectEmpty(&thumb) && p.y >= thumb.top && p.y < thumb.bottom) {
        // Remembers where in the thumb it was gripped, so that it does not jump to the pointer.
        int grab = p.y - thumb.top;
        SetCapture(hwnd);
        MSG m;
        // Runs its own message loop until release. It also ends when the window is destroyed, the
        // capture is lost or GetMessage reports WM_QUIT.
        while (IsWindow(hwnd) && GetCapture() == hwnd && GetMessage(&m, nullptr, 0, 0)) {
            if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
                // Looked up again for each message, since a scroll handler may have destroyed the
                // window or changed its range.
                Window* cw = Get(hwnd);
                if (!cw) break;
                // track is the distance the thumb can travel and range the number of steps it
                // stands for. With a bar of 200, a thumb of 40, values 0 to 99 and a page of 20,
                // track is 128 and range 80, so y = 64 gives position 40.
                int track = (bar.bottom - bar.top) - 32 - (thumb.bottom - thumb.top);
                int range = cw->vscroll.max - cw->vscroll.min + 1 - std::max(1, static_cast<int>(cw->vscroll.page));
                int y = m.pt.y - wr.top - grab - (bar.top + 16);
                // The product is formed in 64 bits so that large ranges do not overflow. If the
                // thumb has no room to move, the position stays at the minimum.
                int pos = cw->vscroll.min + (track > 0 ? static_cast<int>(static_cast<long long>(std::clamp(y, 0, track)) * range / track) : 0);
                // Stored before the message goes out, because the message carries only the low 16
                // bits; a handler needing larger positions must read this.
                cw->vscroll.trackPos = pos;
                SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(m.message == WM_LBUTTONUP ? SB_THUMBPOSITION : SB_THUMBTRACK, pos & 0xFFFF), 0);
                if (m.message == WM_LBUTTONUP) break;
                continue;
            }
            // Other mouse messages are dropped during the drag; everything else is dispatched so
            // that painting and timers continue.
            if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
            DispatchMessage(&m);
        }
        if (GetCapture() == hwnd) ReleaseCapture();
        SendMessage(hwnd, WM_VSCROLL, SB_ENDSCROLL, 0);
        return;
    } else if (p.y < thumb.top) {
        SendMessage(hwnd, WM_VSCROLL, SB_PAGEUP, 0);
    } else {
        SendMessage(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
    // Each arrow or track press ends with SB_ENDSCROLL, as the thumb drag does above.
    SendMessage(hwnd, WM_VSCROLL, SB_ENDSCROLL, 0);
}

}  // namespace

// A null procedure falls back to the default one.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// Gives each message its standard behaviour when a window procedure does not handle it. Several
// messages climb from child to parent here, so a parent can answer for its children. An unknown
// handle gives 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Get(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The main window's title is also passed to the presenter, if one is active.
        if (IsMainWindow(hwnd))
            if (Presenter* p = ActivePresenter()) p->SetCaption(w->text);
        // The caption shows the text, so the window's frame has to be drawn again.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->ncDirty = true;
            ++w->paintSerial;
        }
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        char* out = reinterpret_cast<char*>(lParam);
        // wParam counts the terminator, hence the minus one; the zero check above keeps it from
        // wrapping round. The result is the number of bytes copied, without the terminator.
        size_t n = Cp949SafeCut(w->text, static_cast<size_t>(wParam) - 1);
        std::memcpy(out, w->text.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair marks the window as painted; without it WM_PAINT would
        // keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT: PaintNonClient(hwnd); return 0;
    case WM_ERASEBKGND: {
        HBRUSH b = w->cls->background;
        if (!b) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, b);
        return 1;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_NCHITTEST: return HitTestDefault(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
        // The codes compared here are those HitTestDefault returns: 7 for the scroll bar and 20
        // for the close button.
        if (wParam == HTCAPTION) {
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        } else if (wParam == 7) {
            ScrollBarPress(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        } else if (wParam == 20) {
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry extra data and are masked off: SC_MOVE + HTCAPTION is 0xF012 and
        // compares as 0xF010.
        if ((wParam & 0xFFF0) == SC_MOVE) {
            HWND mover = hwnd;
            RunMoveLoop(mover, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        } else if ((wParam & 0xFFF0) == SC_CLOSE) {
            // Goes through WM_CLOSE, so a window can handle it and refuse to close.
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        } else if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == ' ') {
            TrackSystemMenu(hwnd);
        }
        return 0;
    // A right click asks for the menu of what it points at; a child hands the question to its
    // parent, and a top-level window opens its window menu there when the point is its caption.
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_CONTEXTMENU carries screen coordinates. This message has client ones, unlike
        // WM_NCRBUTTONUP below, which can pass its lParam on unchanged.
        ClientToScreen(hwnd, &p);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y)));
        return 0;
    }
    case WM_NCRBUTTONUP:
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    case WM_CONTEXTMENU: {
        // wParam is passed up unchanged, so the parent can still tell which window was clicked.
        if (!IsTopLevel(w)) return w->parent ? SendMessage(w->parent, WM_CONTEXTMENU, wParam, lParam) : 0;
        // Asks through a message so that a window with its own hit test decides what counts as
        // caption.
        const LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, lParam);
        if (hit == HTCAPTION || hit == HTSYSMENU)
            TrackSystemMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, TPM_RIGHTBUTTON);
        return 0;
    }
    case WM_SYSKEYDOWN:
        // The key reaches the focused window, often a child, so the command is sent to its
        // top-level window.
        if (wParam == VK_F4) SendMessage(RootOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_SPACE) SendMessage(RootOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_SETCURSOR: {
        if (!IsTopLevel(w) && w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(w->cls->cursor ? w->cls->cursor : LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (!IsTopLevel(w) && w->parent) {
            // The parent is asked first, and any non-zero answer from it wins.
            LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND f = GetFocus();
            // Focus already inside this window is left alone, so activation does not move the user
            // to another control.
            if (!f || RootOf(f) != hwnd) FocusOnActivation(hwnd);
        }
        return 0;
    case WM_MOUSEWHEEL:
        // An unhandled wheel turn climbs until some ancestor handles it; at the top-level window
        // it is dropped.
        if (!IsTopLevel(w) && w->parent) return SendMessage(w->parent, msg, wParam, lParam);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // The sender paints with this DC afterwards, so both its colours and the returned brush
        // matter. The brush belongs to the system and must not be deleted.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORSCROLLBAR: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SHOWWINDOW:
    case WM_GETDLGCODE:
    default: return 0;
    }
}

// Takes the first visible top-level window containing the point, then descends into children as
// deep as it can. Once a top-level window matches, those after it in the list are not considered.
HWND WindowFromPoint(POINT screen)
{
    for (HWND t : TopLevels()) {
        Window* w = Get(t);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        RECT r = w->rect;
        if (!PtInRect(&r, screen)) continue;
        // A region narrows the window to a shape; it is tested relative to the window's top-left
        // corner.
        if (w->region && !w->region->Contains(screen.x - r.left, screen.y - r.top)) continue;
        HWND cur = t;
        for (;;) {
            POINT c = screen;
            ScreenToClient(cur, &c);
            HWND child = ChildWindowFromPoint(cur, c);
            // Null means the point is on the frame, and cur itself means that no child is there;
            // both end the descent.
            if (!child || child == cur) break;
            Window* k = Get(child);
            // A disabled child is not entered, so its parent gets the point.
            if (!k || (k->style & WS_DISABLED)) break;
            cur = child;
        }
        return cur;
    }
    return nullptr;
}

// Searches direct children only and returns the first visible one that contains the point,
// disabled ones included. A child's rect is relative to the parent's client area, like the point.
HWND ChildWindowFromPoint(HWND parent, POINT client)
{
    Window* w = Get(parent);
    if (!w) return nullptr;
    RECT cr;
    GetClientRect(parent, &cr);
    for (HWND c : w->children) {
        Window* k = Get(c);
        if (!k || !(k->style & WS_VISIBLE)) continue;
        if (!PtInRect(&k->rect, client)) continue;
        if (k->region && !k->region->Contains(client.x - k->rect.left, client.y - k->rect.top)) continue;
        return c;
    }
    // No child matched: the parent is returned for a point in its client area, null for one
    // outside.
    return PtInRect(&cr, client) ? parent : nullptr;
}
