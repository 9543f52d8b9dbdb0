// The progress bar ("msctls_progress32"): a range, a position kept inside it, a step, and the
// classic look of blocks (or one smooth bar) in the bar colour inside a sunken edge.
#include <algorithm>
#include <memory>

#include "platform/windows/CommCtrl.h"
#include "platform/windows/EditControl.h"

namespace platform::win {

namespace {

// Runs the progress bar as one window procedure over a small state object that is attached to the
// window when first needed. Messages change that state, the position is held inside the range, and
// the window is invalidated; WM_PAINT then works out the picture afresh from the state. The rest
// answers the start-up calls for common controls and the flat scroll bar calls, which keep their
// flags in the window's own scroll records and otherwise hand over to the standard scroll bar
// functions.
struct ProgressData : ClassData {
    int low = 0, high = 100, pos = 0, step = 10;
    COLORREF bar = CLR_DEFAULT, back = CLR_DEFAULT;
};

// The window owns the object, so callers only borrow the pointer. The result is null for an
// unknown window, and also when the window already carries another class's data, because the cast
// then fails.
ProgressData* DataOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (!w->data) w->data = std::make_unique<ProgressData>();
    return dynamic_cast<ProgressData*>(w->data.get());
}

// The limits may arrive reversed, and std::clamp is undefined when its lower bound exceeds the
// upper, so they are sorted first.
int Clamp(const ProgressData& d, int v) { return std::clamp(v, std::min(d.low, d.high), std::max(d.low, d.high)); }

void Fill(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

void Paint(HWND hwnd, const ProgressData& d)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    // The whole client area is filled here because WM_ERASEBKGND is answered without drawing;
    // otherwise old blocks would remain when the position falls.
    Fill(dc, r, d.back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : d.back);
    COLORREF bar = d.bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : d.bar;
    bool vertical = (GetWindowLongPtr(hwnd, GWL_STYLE) & PBS_VERTICAL) != 0;
    bool smooth = (GetWindowLongPtr(hwnd, GWL_STYLE) & PBS_SMOOTH) != 0;
    RECT in = r;
    InflateRect(&in, -1, -1);
    int span = vertical ? in.bottom - in.top : in.right - in.left;
    long long range = static_cast<long long>(d.high) - d.low;
    // Scales the position to pixels in 64 bits, so wide ranges don't overflow. With range 0 to
    // 200, position 50 and a span of 120, this gives 30. An empty or reversed range draws no bar.
    int filled = (range > 0 && span > 0) ? static_cast<int>((static_cast<long long>(d.pos) - d.low) * span / range) : 0;
    filled = std::clamp(filled, 0, std::max(0, span));
    if (smooth) {
        RECT f = in;
        // A vertical bar grows upward from the bottom edge.
        if (vertical)
            f.top = in.bottom - filled;
        else
            f.right = in.left + filled;
        if (filled > 0) Fill(dc, f, bar);
    } else {
        // Blocks two thirds as wide as the bar is high, two pixels apart; the last one shows as
        // soon as the position reaches into it.
        int thick = vertical ? in.right - in.left : in.bottom - in.top;
        int block = std::max(2, thick * 2 / 3);
        // With a thickness of 18 a block is 12 long and the step is 14, so 30 filled pixels start
        // blocks at 0, 14 and 28.
        for (int at = 0; at < filled; at += block + 2) {
            // A block is cut at the end of the bar, not at the filled length, so the last one
            // normally shows whole.
            int len = std::min(block, span - at);
            if (len <= 0) break;
            RECT f = vertical ? RECT{in.left, in.bottom - at - len, in.right, in.bottom - at}
                              : RECT{in.left + at, in.top, in.left + at + len, in.bottom};
            Fill(dc, f, bar);
        }
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT ProgressWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ProgressData* d = DataOf(hwnd);
    if (!d) return DefWindowProc(hwnd, msg, wParam, lParam);
    auto changed = [&] { InvalidateRect(hwnd, nullptr, FALSE); };
    switch (msg) {
    case WM_NCCREATE:
        // The edge must be in the style before the default handling runs; a window that brings its
        // own border or edge keeps it.
        if (Window* w = Get(hwnd); w && !(w->style & WS_BORDER) && !(w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
            w->exStyle |= WS_EX_STATICEDGE;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *d); return 0;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The old limits are packed into 16 bits each, so a high limit of 100000 comes back as
        // 34464. PBM_GETRANGE gives the full values.
        LRESULT old = MAKELONG(static_cast<DWORD>(d->low) & 0xFFFF, static_cast<DWORD>(d->high) & 0xFFFF);
        if (msg == PBM_SETRANGE) {
            d->low = LOWORD(lParam);
            d->high = HIWORD(lParam);
        } else {
            d->low = static_cast<int>(wParam);
            d->high = static_cast<int>(lParam);
        }
        // A narrower range can leave the old position outside, so it is pulled in before the
        // repaint.
        d->pos = Clamp(*d, d->pos);
        changed();
        return old;
    }
    case PBM_GETRANGE:
        // The structure is optional; wParam alone chooses which limit is returned.
        if (PBRANGE* r = reinterpret_cast<PBRANGE*>(lParam)) *r = PBRANGE{d->low, d->high};
        return wParam ? d->low : d->high;
    case PBM_SETPOS: {
        int old = d->pos;
        d->pos = Clamp(*d, static_cast<int>(wParam));
        if (old != d->pos) changed();
        return old;
    }
    case PBM_DELTAPOS: {
        int old = d->pos;
        // The sum is made in 64 bits and limited to int before narrowing. Unlike PBM_STEPIT this
        // stops at the ends: 95 plus 10 in 0 to 100 gives 100.
        d->pos = Clamp(*d, static_cast<int>(std::clamp<long long>(static_cast<long long>(old) + static_cast<int>(wParam), INT32_MIN, INT32_MAX)));
        if (old != d->pos) changed();
        return old;
    }
    case PBM_GETPOS: return d->pos;
    case PBM_SETSTEP: {
        int old = d->step;
        d->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        int old = d->pos;
        // In 0 to 100 with step 10, position 90 goes to 100 and stays there, while 95 makes 105
        // and wraps to 5.
        long long next = static_cast<long long>(old) + d->step;
        long long range = static_cast<long long>(d->high) - d->low;
        // Stepping past the end starts over from the beginning.
        if (range > 0 && next > d->high) next = d->low + (next - d->low) % range;
        // A negative step wraps the other way: 5 with step -10 makes -5, which becomes 95.
        if (range > 0 && next < d->low) next = d->high - (d->low - next) % range;
        d->pos = Clamp(*d, static_cast<int>(next));
        if (old != d->pos) changed();
        return old;
    }
    case PBM_SETBARCOLOR: {
        COLORREF old = d->bar;
        // CLR_DEFAULT is stored as it is and resolved at paint time, so setting it brings the
        // system colour back.
        d->bar = static_cast<COLORREF>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case PBM_SETBKCOLOR: {
        COLORREF old = d->back;
        d->back = static_cast<COLORREF>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case WM_GETDLGCODE: return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform::win

// -------------------------------------------------------------------------------------------------
// Common controls and flat scroll bars

void InitCommonControls() { platform::win::EnsureSystemClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc)
{
    // Only the structure's size is checked; which classes it asks for makes no difference.
    if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    platform::win::EnsureSystemClasses();
    return TRUE;
}

namespace {

void FrameChanged(HWND hwnd)
{
    RECT cr;
    GetClientRect(hwnd, &cr);
    // WM_SIZE goes out first, so the window can lay itself out for its new client area before the
    // frame and contents are redrawn.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<DWORD>(cr.right), static_cast<DWORD>(cr.bottom)));
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

}  // namespace

BOOL InitializeFlatSB(HWND hwnd)
{
    platform::win::Window* w = platform::win::Get(hwnd);
    if (!w) return FALSE;
    w->vscroll.flat = w->hscroll.flat = true;
    return TRUE;
}

HRESULT UninitializeFlatSB(HWND hwnd)
{
    platform::win::Window* w = platform::win::Get(hwnd);
    if (!w) return S_FALSE;
    bool was = platform::win::VScrollShown(w) || platform::win::HScrollShown(w);
    w->vscroll.flat = w->hscroll.flat = false;
    w->vscroll.flatDisabled = w->hscroll.flatDisabled = false;
    if (was != (platform::win::VScrollShown(w) || platform::win::HScrollShown(w))) FrameChanged(hwnd);
    return S_OK;
}

BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows)
{
    platform::win::Window* w = platform::win::Get(hwnd);
    if (!w) return FALSE;
    // Both flat flags are set and cleared together, so testing the vertical one is enough.
    if (!w->vscroll.flat) return EnableScrollBar(hwnd, static_cast<UINT>(bar), arrows);
    // Read before the flags change, to tell afterwards whether either bar appeared or vanished and
    // the frame needs redoing.
    bool v = platform::win::VScrollShown(w), h = platform::win::HScrollShown(w);
    // Only ESB_DISABLE_BOTH turns a flat bar off; any other value turns the named bars back on.
    bool off = arrows == ESB_DISABLE_BOTH;
    if (bar == SB_VERT || bar == SB_BOTH) w->vscroll.flatDisabled = off;
    if (bar == SB_HORZ || bar == SB_BOTH) w->hscroll.flatDisabled = off;
    if (v != platform::win::VScrollShown(w) || h != platform::win::HScrollShown(w)) FrameChanged(hwnd);
    return TRUE;
}

// This call and those below share their state with the standard functions, so a bar may be driven
// through either set.
BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show) { return ShowScrollBar(hwnd, bar, show); }
BOOL FlatSB_GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si) { return GetScrollInfo(hwnd, bar, si); }
int FlatSB_SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw) { return SetScrollInfo(hwnd, bar, si, redraw); }
int FlatSB_GetScrollPos(HWND hwnd, int bar) { return GetScrollPos(hwnd, bar); }
int FlatSB_SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) { return SetScrollPos(hwnd, bar, pos, redraw); }
BOOL FlatSB_GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) { return GetScrollRange(hwnd, bar, minPos, maxPos); }
BOOL FlatSB_SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    return SetScrollRange(hwnd, bar, minPos, maxPos, redraw);
}
