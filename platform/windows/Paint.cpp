// Update regions, WM_PAINT, and device contexts of windows.
#include <algorithm>

#include "platform/text/Text.h"
#include "platform/windows/WindowManager.h"

using namespace platform;
using namespace platform::win;

namespace {

// A 1x1 bitmap made on the first call and kept for the whole run. It stands in wherever a DC needs
// a surface but there is none: the screen DC, and windows whose root has no surface yet.
GdiBitmap* DummySurface()
{
    static GdiBitmap* b = [] {
        auto* s = new GdiBitmap;
        s->Alloc(1, 1, 32);
        s->stock = true;
        return s;
    }();
    return b;
}

// Declared ahead because Invalidate and InvalidateChildren call each other down the window tree.
void Invalidate(Window* w, const Region& r, bool erase, int children, bool frame);

// The visible children's parts of an area of their parent (client coordinates), invalidated.
void InvalidateChildren(Window* w, const Region& r, bool erase, int children, bool frame)
{
    for (HWND c : w->children) {
        Window* k = Get(c);
        if (!k || !(k->style & WS_VISIBLE)) continue;
        RECT kr = k->rect;  // in the parent's client coordinates
        Region part = r;
        part.Intersect(kr);
        // With `frame` set, a child outside the area is still visited, so that its own frame is
        // marked for painting too.
        if (part.IsEmpty() && !frame) continue;
        RECT in = ClientInset(k);
        // Tested before the part is cut down to the child's client area, because an overlap may
        // lie wholly on its border. A child without insets has no frame to repaint.
        bool touchesFrame = !part.IsEmpty() && (in.left || in.top || in.right || in.bottom);
        // From the parent's client coordinates to the child's: with the child at left 10 and a
        // left inset of 3, the parent's x 20 becomes 20 - 13 = 7.
        part.Offset(-(kr.left + in.left), -(kr.top + in.top));
        RECT kc{0, 0, (kr.right - kr.left) - in.left - in.right, (kr.bottom - kr.top) - in.top - in.bottom};
        part.Intersect(kc);
        Invalidate(k, part, erase, children, frame || touchesFrame);
    }
}

// A window's painting is not clipped by its children (a see-through child shows its parent's picture),
// so the children inside an invalidated area are invalidated with it, whatever WS_CLIPCHILDREN says,
// and are painted after it: an area painted again shows the same as the window painted whole. Only
// RDW_NOCHILDREN (children 0) leaves them out of the invalidation (the paint still puts them back).
void Invalidate(Window* w, const Region& r, bool erase, int children /* -1 default, 0 none, 1 all */, bool frame)
{
    if (!w) return;
    if (!r.IsEmpty()) {
        w->update.Union(r);
        // The flag adds up: a later invalidation without erase doesn't cancel an erase already
        // asked for. The serial is raised so that ValidateAfterPaint can tell that something was
        // invalidated while a paint was running.
        w->erase |= erase;
        ++w->paintSerial;
    }
    if (frame) {
        w->ncDirty = true;
        ++w->paintSerial;
    }
    if (children != 0) InvalidateChildren(w, r, erase, children, frame);
}

RECT ClientRectOf(Window* w)
{
    RECT r;
    GetClientRect(w->handle, &r);
    return r;
}

// Searches depth first and returns a window before its children, because a parent's paint draws
// over them. Children are tried from the last in the list to the first, and an invisible window
// hides its whole subtree from the search.
HWND FindPaint(HWND h)
{
    Window* w = Get(h);
    if (!w || !(w->style & WS_VISIBLE)) return nullptr;
    if (!w->update.IsEmpty() || w->ncDirty || w->internalPaint) return h;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (HWND f = FindPaint(*it)) return f;
    return nullptr;
}

// Paints at once instead of waiting for the message loop: the window first if it has anything
// pending, then, with `children`, its descendants by recursion.
void PaintNow(HWND hwnd, bool children)
{
    Window* w = Get(hwnd);
    if (!w || !IsVisibleChain(w)) return;
    if (!w->update.IsEmpty() || w->ncDirty || w->internalPaint) {
        // Both are read before WM_PAINT is sent, since BeginPaint empties the update region and
        // the handler may raise the serial.
        bool caret = CaretTouchedByPaint(hwnd);
        unsigned serial = w->paintSerial;
        SendMessage(hwnd, WM_PAINT, 0, 0);
        ValidateAfterPaint(hwnd, serial);
        if (caret) DrawCaretAfterPaint(hwnd);
    }
    // The handler may have destroyed the window, so the pointer is looked up again. The child list
    // is copied below because the children's handlers can change it during the walk; a child that
    // has gone meanwhile is skipped by the lookup at the top of PaintNow.
    w = Get(hwnd);
    if (!w || !children) return;
    std::vector<HWND> kids = w->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) PaintNow(*it, true);
}

// Makes a DC that draws straight into the root window's surface, with its origin at the window's
// corner (`whole`) or its client area's corner. Without a root surface the DC gets the dummy
// bitmap and an empty visible region. `clientClip`, when given, narrows the region further.
HDC MakeDc(HWND hwnd, bool whole, const Region* clientClip)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    HWND root = RootOf(hwnd);
    Window* r = Get(root);
    GdiBitmap* surface = r && r->surface ? r->surface.get() : DummySurface();
    RECT area = whole ? WindowRectInRoot(w) : ClientRectInRoot(w);
    Region vis = r && r->surface ? VisibleRegion(w, !whole) : Region();
    if (clientClip) {
        Region c = *clientClip;
        // The visible region is in root coordinates while the clip is relative to the window, so
        // the clip moves by the area's origin: for a client area at (50, 80), a clip starting at
        // (5, 5) starts at (55, 85).
        c.Offset(area.left, area.top);
        vis.Intersect(c);
    }
    HDC dc = platform::gdi::MakeWindowDc(hwnd, surface, POINT{area.left, area.top}, vis);
    if (w->font) SelectObject(dc, reinterpret_cast<HGDIOBJ>(w->font));
    return dc;
}

}  // namespace

namespace platform::win {

// The next window owed a WM_PAINT, or null when nothing is pending. Top-level windows are searched
// from the end of the list, each with its descendants before the next.
HWND FindWindowToPaint()
{
    const auto& tops = TopLevels();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (HWND h = FindPaint(*it)) return h;
    return nullptr;
}

// Clears what is pending after a WM_PAINT unless the handler asked for more. If the serial was 7
// before and an InvalidateRect in the handler made it 8, the new region stays and the window is
// painted again; if it is still 7, all that is left is dropped, so an idle handler can't be sent
// WM_PAINT for ever.
void ValidateAfterPaint(HWND hwnd, unsigned serialBefore)
{
    Window* w = Get(hwnd);
    if (!w) return;
    // A handler that painted nothing leaves its region; the default processing would validate it.
    if (w->paintSerial == serialBefore || (w->update.IsEmpty() && !w->ncDirty)) {
        w->update.SetEmpty();
        w->erase = false;
        w->ncDirty = false;
        w->internalPaint = false;
    }
}

}  // namespace platform::win

// A null window means every top-level window, with `r` taken in each one's own client coordinates.
// The area is cut to the client rectangle, so an `r` wholly outside it adds nothing.
BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase)
{
    if (!hwnd) {
        for (HWND t : TopLevels()) InvalidateRect(t, r, erase);
        return TRUE;
    }
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    RECT cr = ClientRectOf(w);
    Region reg(cr);
    if (r) reg.Intersect(*r);
    Invalidate(w, reg, erase != FALSE, -1, false);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    Region reg(ClientRectOf(w));
    reg.Intersect(rgn->rgn);
    Invalidate(w, reg, erase != FALSE, -1, false);
    return TRUE;
}

// Removes the area from this window's update region only; its children keep theirs. A dirty frame
// or a requested internal paint also stays, so the window can still get WM_PAINT with an empty
// region.
BOOL ValidateRect(HWND hwnd, const RECT* r)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    if (r)
        w->update.Subtract(*r);
    else
        w->update.SetEmpty();
    if (w->update.IsEmpty()) w->erase = false;
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    if (rgn)
        w->update.Subtract(rgn->rgn);
    else
        w->update.SetEmpty();
    return TRUE;
}

// The flags are worked through in a fixed order: invalidate, validate, then paint, so that
// RDW_INVALIDATE with RDW_UPDATENOW shows the new area before the call returns. `rgn` wins over
// `r`, and with neither the area is the whole client rectangle.
BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    int children = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? 0 : -1;
    Region reg(ClientRectOf(w));
    if (rgn)
        reg.Intersect(rgn->rgn);
    else if (r)
        reg.Intersect(*r);
    if (flags & RDW_INVALIDATE) Invalidate(w, reg, (flags & RDW_ERASE) != 0, children, (flags & RDW_FRAME) != 0);
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    if (flags & RDW_VALIDATE) {
        w->update.Subtract(reg);
        if (flags & RDW_NOFRAME) w->ncDirty = false;
    }
    // RDW_ERASENOW also sends a full WM_PAINT here, not just the erase. RDW_NOCHILDREN keeps the
    // immediate painting to this window.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, children != 0);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!IsWindow(hwnd)) return FALSE;
    PaintNow(hwnd, true);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    RECT b = w->update.Bounds();
    if (out) *out = b;
    return !w->update.IsEmpty();
}

// Gives a copy of the pending region, so it has to be asked for before BeginPaint, which empties
// it. A non-empty region is reported as COMPLEXREGION even when it is a single rectangle.
int GetUpdateRgn(HWND hwnd, HRGN out, BOOL)
{
    Window* w = Get(hwnd);
    if (!w || !out) return ERROR;
    out->rgn = w->update;
    return w->update.IsEmpty() ? NULLREGION : COMPLEXREGION;
}

// Takes over the pending area: paints the frame, empties the update region, makes a DC clipped to
// the old region and has the background erased. EndPaint must follow, to release the DC and end
// the painting state.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    Window* w = Get(hwnd);
    if (!w || !ps) return nullptr;
    if (w->ncDirty) {
        // Cleared before the message, so that a frame invalidated by the handler stays marked. The
        // handler can also destroy the window, hence the second lookup.
        w->ncDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        w = Get(hwnd);
        if (!w) return nullptr;
    }
    Region update = w->update;
    bool erase = w->erase;
    // The paint draws over the children in its area. They were invalidated with it, but one may have
    // been painted since, ahead of it (a window that updates itself at once): it is painted again
    // after, or the screen shows its parent's picture where that paint is taken as shown.
    InvalidateChildren(w, update, erase, -1, false);
    // Emptied before WM_ERASEBKGND goes out, so that whatever its handler invalidates is kept for
    // the next paint instead of being lost.
    w->update.SetEmpty();
    w->erase = false;
    w->internalPaint = false;
    ++w->shownCount;
    w->painting = true;
    w->paintArea = update;
    *ps = PAINTSTRUCT{};
    HDC dc = MakeDc(hwnd, false, &update);
    if (GdiDc* d = platform::gdi::ToDc(dc)) d->paint = true;
    ps->hdc = dc;
    ps->rcPaint = update.Bounds();
    ps->fErase = FALSE;
    // A zero answer means the background was not erased, and fErase then tells the painter to do
    // it.
    if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

// The painting state ends even when `ps` is null or holds no DC; only the release depends on it.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (Window* w = Get(hwnd)) {
        w->painting = false;
        w->paintArea.SetEmpty();
    }
    if (!ps || !ps->hdc) return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd) {
        // The screen's DC: what new bitmaps are made compatible with.
        return platform::gdi::MakeWindowDc(nullptr, DummySurface(), POINT{0, 0}, Region());
    }
    return MakeDc(hwnd, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) { return hwnd ? MakeDc(hwnd, true, nullptr) : GetDC(nullptr); }

// The area being painted, in client coordinates, as BeginPaint took it. Outside a BeginPaint and
// EndPaint pair the list is empty.
std::vector<RECT> platform::PaintArea(HWND hwnd)
{
    const Window* w = Get(hwnd);
    return w && w->painting ? w->paintArea.Rects() : std::vector<RECT>{};
}

// GetDC and GetWindowDC make a new DC on each call, so releasing one destroys it. The drawing is
// noted first, while the handle is still valid.
int ReleaseDC(HWND, HDC hdc)
{
    if (!platform::gdi::ToDc(hdc)) return 0;
    NoteDrawn(hdc);
    DeleteDC(hdc);
    return 1;
}

// -------------------------------------------------------------------------------------------------
// The classic frame, caption and window scroll bars

namespace {

void Fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    HBRUSH br = CreateSolidBrush(c);
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

// A one-pixel edge. The top and left lines stop one pixel short, so the top-right and bottom-left
// corners take the `br` colour: in a 10-pixel-wide box the top line covers x 0 to 8 and the right
// line is x 9.
void Edge3D(HDC dc, RECT r, COLORREF tl, COLORREF br)
{
    Fill(dc, r.left, r.top, r.right - 1, r.top + 1, tl);
    Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, tl);
    Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, br);
    Fill(dc, r.right - 1, r.top, r.right, r.bottom, br);
}

void RaisedBox(HDC dc, RECT r)
{
    Fill(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
    Edge3D(dc, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    InflateRect(&r, -1, -1);
    Edge3D(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

// A triangle of four rows, 1, 3, 5 and 7 pixels wide, with its tip at cy - 2 when it points up and
// at cy + 1 when it points down.
void Arrow(HDC dc, RECT r, bool up, bool enabled)
{
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    COLORREF c = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    for (int i = 0; i < 4; ++i) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        Fill(dc, cx - i, y, cx + i + 1, y + 1, c);
    }
}

}  // namespace

namespace platform::win {

// The thumb rectangle of a vertical window scroll bar inside `bar` (window coordinates).
RECT VScrollThumb(const ScrollState& s, RECT bar)
{
    // The two 16-pixel arrow buttons come off the height. A bar 232 high leaves a track of 200;
    // with min 0, max 99, page 20 and pos 40, the thumb is 200 * 20 / 100 = 40 high and sits 40 *
    // 160 / 80 = 80 down the track, from bar.top + 96 to bar.top + 136. An empty rectangle means
    // no thumb: the track is too short, or the page covers the whole range.
    int track = (bar.bottom - bar.top) - 32;
    int range = s.max - s.min + 1;
    if (track <= 8 || range <= 0 || (s.page && static_cast<int>(s.page) >= range)) return RECT{0, 0, 0, 0};
    int thumb = s.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * static_cast<int>(s.page) / range)) : 16;
    // The highest position is max - page + 1, or max when there is no page, and it puts the thumb
    // at the track's end. The products are taken in 64 bits so that large ranges don't overflow.
    int span = range - std::max(1, static_cast<int>(s.page));
    int pos = span > 0 ? static_cast<int>(static_cast<long long>(s.pos - s.min) * (track - thumb) / span) : 0;
    pos = std::clamp(pos, 0, track - thumb);
    return RECT{bar.left, bar.top + 16 + pos, bar.right, bar.top + 16 + pos + thumb};
}

// The bar starts where the client area ends on the right and is as tall as the client area, in
// window coordinates.
RECT VScrollBarRect(const Window* w)
{
    RECT wr{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    RECT in = ClientInset(w);
    return RECT{wr.right - in.right, in.top, wr.right - in.right + 16, wr.bottom - in.bottom};
}

// Draws from the outside in: `r` starts as the whole window and shrinks past each border drawn, so
// the caption lands inside whatever borders the styles give.
void PaintNonClient(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return;
    RECT in = ClientInset(w);
    if (!in.left && !in.top && !in.right && !in.bottom) return;
    HDC dc = GetWindowDC(hwnd);
    int ww = w->rect.right - w->rect.left, wh = w->rect.bottom - w->rect.top;
    // The frame is painted around the client area, never into it: what the window and its children
    // painted there stays as it is (a caption that changes with the activation repaints nothing else).
    ExcludeClipRect(dc, in.left, in.top, ww - in.right, wh - in.bottom);
    RECT r{0, 0, ww, wh};
    if (w->style & (WS_DLGFRAME | WS_THICKFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
        RaisedBox(dc, r);
        int f = (w->style & WS_THICKFRAME) ? 4 : 3;
        InflateRect(&r, -f, -f);
    } else if (w->style & WS_BORDER) {
        HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(dc, &r, b);
        DeleteObject(b);
        InflateRect(&r, -1, -1);
    }
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        Edge3D(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        InflateRect(&r, -1, -1);
        Edge3D(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        InflateRect(&r, -1, -1);
    }
    if (w->exStyle & WS_EX_STATICEDGE) {
        Edge3D(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        InflateRect(&r, -1, -1);
    }
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain
    // non-zero test would give a caption to a window with only a border.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        int ch = (w->exStyle & WS_EX_TOOLWINDOW) ? 16 : 19;
        bool active = GetActiveWindow() == hwnd;
        Fill(dc, r.left, r.top, r.right, r.top + ch - 1, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        HFONT bold = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "굴림");
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bold));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        // The text stops 22 pixels from the right, clear of the close button, which starts at 18;
        // a longer title ends in an ellipsis.
        RECT tr{r.left + 4, r.top, r.right - 22, r.top + ch - 1};
        DrawText(dc, w->text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
        DeleteObject(reinterpret_cast<HGDIOBJ>(bold));
        if (w->style & WS_SYSMENU) {
            RECT b{r.right - 18, r.top + 2, r.right - 2, r.top + ch - 3};
            RaisedBox(dc, b);
            int cx = (b.left + b.right) / 2 - 1, cy = (b.top + b.bottom) / 2;
            // The close button's cross: two diagonals over seven rows, each drawn two pixels wide.
            for (int i = -3; i <= 3; ++i) {
                Fill(dc, cx + i, cy + i, cx + i + 2, cy + i + 1, 0);
                Fill(dc, cx + i, cy - i, cx + i + 2, cy - i + 1, 0);
            }
        }
    }
    if (VScrollShown(w)) {
        RECT bar = VScrollBarRect(w);
        Fill(dc, bar.left, bar.top, bar.right, bar.bottom, RGB(236, 233, 216));
        RECT up{bar.left, bar.top, bar.right, bar.top + 16}, down{bar.left, bar.bottom - 16, bar.right, bar.bottom};
        RaisedBox(dc, up);
        RaisedBox(dc, down);
        bool enabled = w->vscroll.enabled;
        Arrow(dc, up, true, enabled);
        Arrow(dc, down, false, enabled);
        RECT thumb = VScrollThumb(w->vscroll, bar);
        // A disabled bar keeps its buttons, with grey arrows, but shows no thumb.
        if (enabled && !IsRectEmpty(&thumb)) RaisedBox(dc, thumb);
    }
    ReleaseDC(hwnd, dc);
}

}  // namespace platform::win
