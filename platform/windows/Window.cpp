// Window records, classes, the tree, geometry, visibility and the default window procedure.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/base/Encoding.h"
#include "platform/present/Presenter.h"
#include "platform/present/Screen.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Wnd.h"

namespace platform::win {
namespace {

// One entry of the handle table. An empty `w` marks a free slot; the generation outlives the
// window and tells its old handles from those of the slot's next window.
struct Slot {
    std::unique_ptr<Window> w;
    uint32_t generation = 1;
};

std::vector<Slot>& Slots()
{
    // The window tables outlive every static object: windows may still be destroyed at exit.
    static auto* s = new std::vector<Slot>(1);  // slot 0 is never used, so no handle is null
    return *s;
}
std::vector<uint32_t>& FreeSlots()
{
    static auto* f = new std::vector<uint32_t>;
    return *f;
}
// The top-level windows in z-order, index 0 on top. Painting order, FindWindow and GetWindow all
// read this one list, so a window must be in it exactly while it lacks WS_CHILD.
std::vector<HWND>& TopList()
{
    static auto* t = new std::vector<HWND>;
    return *t;
}
// Window classes by name, compared without regard to case. Window records point straight at the
// entries; a std::map does not move its entries when others are added, so those pointers stay
// good.
std::map<std::string, WindowClass, bool (*)(const std::string&, const std::string&)>& Classes()
{
    static auto* c = new std::map<std::string, WindowClass, bool (*)(const std::string&, const std::string&)>(
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return *c;
}

constexpr uint32_t kIndexBits = 20;

// Packs the slot index into the low 20 bits and the generation above them: slot 5 in generation 1
// gives 0x100005, and the same slot in generation 2 gives 0x200005.
HWND MakeHandle(uint32_t index, uint32_t gen)
{
    return reinterpret_cast<HWND>((static_cast<uintptr_t>(gen) << kIndexBits) | index);
}

// The object waiting to be bound to the next window made. CreateWindowEx takes it and clears it.
CWnd* g_creating = nullptr;

HWND g_desktop = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFFF));  // never a real window

}  // namespace

// Turns a handle into its record, or null for a null, unknown or outdated handle. A record lives
// on the heap, so the pointer survives growth of the table, but not the destruction of the window:
// callers fetch it again after sending a message.
Window* Get(HWND hwnd)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
    uint32_t index = static_cast<uint32_t>(v & ((1u << kIndexBits) - 1));
    uint32_t gen = static_cast<uint32_t>(v >> kIndexBits);
    auto& s = Slots();
    if (index == 0 || index >= s.size()) return nullptr;
    Slot& slot = s[index];
    if (!slot.w || slot.generation != gen) return nullptr;
    return slot.w.get();
}

bool IsTopLevel(const Window* w) { return !(w->style & WS_CHILD); }
const std::vector<HWND>& TopLevels() { return TopList(); }

// Climbs parent links as long as the window is a child. A top-level window is its own root, and
// owners play no part. A link to a window that no longer exists gives null.
HWND RootOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    while (w && (w->style & WS_CHILD) && w->parent) {
        hwnd = w->parent;
        w = Get(hwnd);
    }
    return w ? hwnd : nullptr;
}

// How far the client area lies inside the window rectangle on each side. One frame kind is chosen,
// the thickest first, then edges, caption and scroll bars add to it. With WS_THICKFRAME and
// WS_CAPTION the left inset is 4 and the top inset 4 + 19 = 23. GetSystemMetrics reports the same
// sizes, so the two must change together.
RECT ClientInset(const Window* w)
{
    RECT in{0, 0, 0, 0};
    auto grow = [&](int n) {
        in.left += n;
        in.top += n;
        in.right += n;
        in.bottom += n;
    };
    if (w->style & WS_THICKFRAME)
        grow(4);
    else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        grow(3);
    else if (w->style & WS_BORDER)
        grow(1);
    if (w->exStyle & WS_EX_CLIENTEDGE) grow(2);
    if (w->exStyle & WS_EX_STATICEDGE) grow(1);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain test for
    // non-zero would give a merely bordered window a caption.
    if ((w->style & WS_CAPTION) == WS_CAPTION) in.top += (w->exStyle & WS_EX_TOOLWINDOW) ? 16 : 19;
    if (VScrollShown(w)) in.right += 16;
    if (HScrollShown(w)) in.bottom += 16;
    return in;
}

// Root coordinates have their origin at the corner of the top-level window's frame, not of its
// client area. A child's rect is relative to its parent's client area, so this function and
// ClientRectInRoot call each other up the tree. In a root with insets 4 and 23, a child at 10,10
// lies at 14,33.
RECT WindowRectInRoot(const Window* w)
{
    if (IsTopLevel(w)) return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    Window* p = Get(w->parent);
    RECT pc = p ? ClientRectInRoot(p) : RECT{0, 0, 0, 0};
    RECT r = w->rect;
    OffsetRect(&r, pc.left, pc.top);
    return r;
}

RECT ClientRectInRoot(const Window* w)
{
    RECT r = WindowRectInRoot(w);
    RECT in = ClientInset(w);
    r.left += in.left;
    r.top += in.top;
    r.right -= in.right;
    r.bottom -= in.bottom;
    // A window smaller than its own frame gets an empty client area instead of an inverted
    // rectangle.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// True only if the window and each ancestor up to the top-level one have WS_VISIBLE. Being covered
// by other windows does not count, and a broken parent link reads as hidden.
bool IsVisibleChain(const Window* w)
{
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (IsTopLevel(w)) return true;
        w = Get(w->parent);
    }
    return false;
}

bool IsEnabledChain(const Window* w)
{
    while (w) {
        if (w->style & WS_DISABLED) return false;
        if (IsTopLevel(w)) return true;
        w = Get(w->parent);
    }
    return false;
}

namespace {

// The area a window covers in its root's coordinates: its rectangle cut by its window region.
Region CoveredArea(const Window* w)
{
    // The window region is kept relative to the window's own corner, so a copy is shifted to where
    // the window lies in the root before the cut.
    RECT wr = WindowRectInRoot(w);
    Region area(wr);
    if (w->region) {
        Region shape = *w->region;
        shape.Offset(wr.left, wr.top);
        area.Intersect(shape);
    }
    return area;
}

}  // namespace

// Works out what a window may paint, in root coordinates. Going up level by level, it cuts the
// area to each ancestor's client area and takes away the visible siblings that lie above at that
// level. The window's own children are not taken away, and other top-level windows are not
// considered.
Region VisibleRegion(const Window* w, bool clientOnly)
{
    if (!IsVisibleChain(w)) return Region();
    Region r(clientOnly ? ClientRectInRoot(w) : WindowRectInRoot(w));
    const Window* cur = w;
    while (cur) {
        if (cur->region) r.Intersect(CoveredArea(cur));
        if (IsTopLevel(cur)) break;
        Window* p = Get(cur->parent);
        if (!p) break;
        r.Intersect(ClientRectInRoot(p));
        // The siblings above it in the z-order keep what they cover: a window painted again never
        // paints over a sibling that lies on top of it.
        for (HWND s : p->children) {
            // Children are listed topmost first, so the siblings before this one cover it and
            // those after it do not.
            if (s == cur->handle) break;
            const Window* k = Get(s);
            if (k && (k->style & WS_VISIBLE)) r.Subtract(CoveredArea(k));
        }
        cur = p;
    }
    return r;
}

void SetCreatingObject(CWnd* obj) { g_creating = obj; }

// The style bit and the visible flag must both be set; a flat bar that is disabled takes no room
// either. ClientInset relies on this, so a change in the answer changes the client area.
bool VScrollShown(const Window* w)
{
    return (w->style & WS_VSCROLL) && w->vscroll.visible && !(w->vscroll.flat && w->vscroll.flatDisabled);
}

bool HScrollShown(const Window* w)
{
    return (w->style & WS_HSCROLL) && w->hscroll.visible && !(w->hscroll.flat && w->hscroll.flatDisabled);
}

// Any value other than SB_HORZ selects the vertical bar. The state exists for each window, whether
// or not it shows a bar.
ScrollState* ScrollFor(HWND hwnd, int bar)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    return bar == SB_HORZ ? &w->hscroll : &w->vscroll;
}

// ---------------------------------------------------------------------------------------------
// Z-order

namespace {

// Chooses the list by the present style and parent, so it must run before either of them is
// changed.
void Unlink(HWND hwnd, Window* w)
{
    if (IsTopLevel(w)) {
        auto& t = TopList();
        t.erase(std::remove(t.begin(), t.end(), hwnd), t.end());
    } else if (Window* p = Get(w->parent)) {
        p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    }
}

// Places a top-level window at the top of its band, its owned windows above it.
void RaiseTopLevel(HWND hwnd)
{
    // The handle is taken out and put back at the front of its band: topmost windows come first,
    // the rest behind them. Raising H in the list T, X, H, where T is topmost, gives T, H, X.
    Window* w = Get(hwnd);
    if (!w || !IsTopLevel(w)) return;
    auto& t = TopList();
    t.erase(std::remove(t.begin(), t.end(), hwnd), t.end());
    size_t pos = 0;
    if (!(w->exStyle & WS_EX_TOPMOST)) {
        while (pos < t.size()) {
            Window* o = Get(t[pos]);
            if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
            ++pos;
        }
    }
    t.insert(t.begin() + static_cast<ptrdiff_t>(pos), hwnd);
    // Owned windows stay above their owner.
    std::vector<HWND> owned;
    for (HWND h : t)
        if (Window* o = Get(h); o && o->owner == hwnd) owned.push_back(h);
    // The owned windows were gathered first because each call reorders the list. Going from the
    // lowest to the highest keeps their order among themselves: with A above B, B is raised first
    // and A then lands above it.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) RaiseTopLevel(*it);
}

// Puts a child into its parent's list, removing it first so that it is never listed twice. With a
// sibling in `after` it goes directly below that sibling; if the sibling is not found it goes to
// the bottom.
void LinkChild(HWND hwnd, Window* w, HWND after)
{
    Window* p = Get(w->parent);
    if (!p) return;
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    if (after == HWND_TOP || after == HWND_TOPMOST) {
        c.insert(c.begin(), hwnd);
    } else if (after == HWND_BOTTOM || after == HWND_NOTOPMOST) {
        c.push_back(hwnd);
    } else {
        auto it = std::find(c.begin(), c.end(), after);
        c.insert(it == c.end() ? c.end() : it + 1, hwnd);
    }
}

// Whether a top-level window belongs to `owner`, directly or through the windows that own it.
bool OwnedBy(const Window* w, HWND owner)
{
    // A window does not belong to itself here: the walk starts at its owner. It ends at the first
    // owner that is null or gone.
    for (const Window* up = Get(w->owner); up; up = Get(up->owner))
        if (up->handle == owner) return true;
    return false;
}

// Must be called while w->rect still holds the place being left. A child's rect is already in the
// parent's client coordinates, which is what InvalidateRect is given; a top-level window only
// marks the screen, and no window is invalidated.
void InvalidateRootArea(Window* w)
{
    // What a window covered must be painted again by whatever lies under it.
    if (!w) return;
    if (IsTopLevel(w)) {
        MarkScreenDirty();
        return;
    }
    Window* p = Get(w->parent);
    if (!p) return;
    RECT r = w->rect;
    InvalidateRect(w->parent, &r, TRUE);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Object binding

void BindObject(HWND hwnd, CWnd* obj)
{
    Window* w = Get(hwnd);
    if (!w) return;
    w->object = obj;
}

void UnbindObject(HWND hwnd)
{
    if (Window* w = Get(hwnd)) w->object = nullptr;
}

CWnd* BoundObject(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w ? w->object : nullptr;
}

// Gives a CWnd for any live window: the bound object if there is one, otherwise a plain one made
// on first use. The record owns that wrapper and returns the same one each time, so it must not be
// kept beyond the window's life.
CWnd* WrapperFor(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (w->object) return w->object;
    if (!w->wrapper) {
        w->wrapper = std::make_unique<CWnd>();
        w->wrapper->m_hWnd = hwnd;
    }
    return w->wrapper.get();
}

}  // namespace platform::win

using namespace platform;
using namespace platform::win;

// -------------------------------------------------------------------------------------------------
// Classes

BOOL RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    auto& c = Classes();
    // A name already taken, in any letter case, is refused instead of replaced, because existing
    // windows point at the entry.
    if (c.count(wc->lpszClassName)) return FALSE;
    WindowClass k;
    k.name = wc->lpszClassName;
    k.style = wc->style;
    k.proc = wc->lpfnWndProc;
    k.cursor = wc->hCursor;
    k.background = wc->hbrBackground;
    c.emplace(k.name, k);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS* out)
{
    if (!name || !out) return FALSE;
    platform::win::EnsureSystemClasses();
    auto it = Classes().find(name);
    if (it == Classes().end()) return FALSE;
    *out = WNDCLASS{};
    out->style = it->second.style;
    out->lpfnWndProc = it->second.proc;
    out->hCursor = it->second.cursor;
    out->hbrBackground = it->second.background;
    // The name points into the class table, so the caller must not free or change it.
    out->lpszClassName = it->second.name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR out, int count)
{
    Window* w = Get(hwnd);
    if (!w || !out || count <= 0) return 0;
    // Cuts the name to fit and keeps room for the terminating zero. "Button" with a count of 4
    // gives "But" and returns 3.
    size_t n = std::min(w->cls->name.size(), static_cast<size_t>(count - 1));
    std::memcpy(out, w->cls->name.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

// -------------------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param)
{
    // Taken and cleared before anything can fail or send a message. Otherwise a window created
    // inside a handler, or after a failed call, would be bound to this object.
    CWnd* creating = g_creating;
    g_creating = nullptr;
    platform::win::EnsureSystemClasses();
    if (!className) return nullptr;
    auto cit = Classes().find(className);
    if (cit == Classes().end()) return nullptr;
    // A child needs a live parent. Another window may do without one, but a handle that is given
    // must be live, since it becomes the owner.
    if ((style & WS_CHILD) && !Get(parent)) return nullptr;
    if (parent && !(style & WS_CHILD) && !Get(parent)) return nullptr;

    auto& slots = Slots();
    uint32_t index;
    // Freed slots are reused before the table grows. Their generation was raised on release, so
    // the new handle differs from the old one.
    if (!FreeSlots().empty()) {
        index = FreeSlots().back();
        FreeSlots().pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        // An index beyond 20 bits would spill into the generation part of the handle.
        if (index >= (1u << kIndexBits)) return nullptr;
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    slot.w = std::make_unique<Window>();
    Window* w = slot.w.get();
    HWND hwnd = MakeHandle(index, slot.generation);
    w->handle = hwnd;
    w->cls = &cit->second;
    w->proc = cit->second.proc;
    // A window is made hidden; WS_VISIBLE is applied once it exists.
    w->style = style & ~WS_VISIBLE;
    // A window that is neither child nor popup is an overlapped one and gets a caption whether
    // asked for or not.
    if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    w->exStyle = exStyle;
    w->text = name ? name : "";
    constexpr int kDefault = static_cast<int>(0x80000000);
    // The default marker is replaced before the rectangle is worked out, as it would otherwise
    // enter the sums as a huge negative number. Position falls back to 0,0 and size to 400 by 300,
    // each value on its own.
    if (x == kDefault) x = 0;
    if (y == kDefault) y = 0;
    if (cx == kDefault) cx = 400;
    if (cy == kDefault) cy = 300;
    w->rect = RECT{x, y, x + std::max(0, cx), y + std::max(0, cy)};
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = static_cast<int>(reinterpret_cast<intptr_t>(menuOrId));
        LinkChild(hwnd, w, HWND_BOTTOM);
    } else {
        // An owner is a top-level window, so a control passed as parent stands for the window that
        // contains it.
        w->owner = parent ? RootOf(parent) : nullptr;
        TopList().insert(TopList().begin(), hwnd);
        // The insertion above may have put the window over topmost ones; this moves it to the
        // front of its proper band.
        RaiseTopLevel(hwnd);
        // Only top-level windows get a surface, and only when they have an area. Code that uses a
        // surface must expect null.
        if (cx > 0 && cy > 0) {
            w->surface = std::make_unique<GdiBitmap>();
            w->surface->Alloc(cx, cy, 32);
        }
    }
    // Bound before the first message, so that WM_NCCREATE and WM_CREATE already find the object.
    if (creating) {
        creating->AttachCreated(hwnd);
    }

    // The fields run backwards, size before position and height before width. Sizes and positions
    // are those after the defaults were filled in, while the style is the caller's, WS_VISIBLE
    // included.
    CREATESTRUCT cs{param, inst, menuOrId, parent, cy, cx, y, x, static_cast<LONG>(style), name, className, exStyle};
    // A zero answer to WM_NCCREATE, or -1 to WM_CREATE, refuses the window; it is then destroyed
    // and the caller gets null. A handler may also destroy the window itself, hence the IsWindow
    // tests.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    w = Get(hwnd);
    w->created = true;
    RECT cr;
    GetClientRect(hwnd, &cr);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    if (Window* p = Get(w->parent)) ScreenToClient(p->handle, &origin);
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    // Only now does WS_VISIBLE take effect, through ShowWindow, so the usual show message and
    // painting happen. A child is shown without being activated.
    if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL IsWindow(HWND hwnd) { return Get(hwnd) != nullptr; }

// Takes a window down with the windows it owns and its children. The order matters: handlers of
// WM_DESTROY still find the children alive, while WM_NCDESTROY comes when they have been
// destroyed. The handle stays valid until the record is released near the end.
BOOL DestroyWindow(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w || w->destroying) return FALSE;
    // Stops a second call for the same window from a handler that runs during the destruction.
    w->destroying = true;
    bool wasVisible = IsVisibleChain(w);
    if (wasVisible) InvalidateRootArea(w);

    // Owned windows go first, then the window and its children.
    std::vector<HWND> owned;
    // Collected before any is destroyed, because each destruction changes the top-level list.
    for (HWND h : TopList())
        if (Window* o = Get(h); o && o->owner == hwnd) owned.push_back(h);
    for (HWND h : owned) DestroyWindow(h);

    // Done before WM_DESTROY, while IsChild can still follow the parent links from the capturing
    // window up to this one.
    if (GetCapture() && (GetCapture() == hwnd || IsChild(hwnd, GetCapture()))) ReleaseCapture();
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    w = Get(hwnd);
    if (!w) return TRUE;
    // A copy, since each child unlinks itself from w->children as it goes.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) DestroyWindow(c);
    w = Get(hwnd);
    if (!w) return TRUE;

    platform::win::ForgetFocusAndActivation(hwnd);
    ForgetWindowTimers(hwnd);
    ForgetWindowInput(hwnd);
    ForgetSystemMenu(hwnd);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = Get(hwnd);
    if (!w) return TRUE;
    // Comes after the last message, so that what the WM_NCDESTROY handler posts to this window is
    // dropped as well.
    ForgetWindowMessages(hwnd);
    Unlink(hwnd, w);
    // Release the record; the slot's next window gets a new generation, so this handle stays stale.
    uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
    uint32_t index = static_cast<uint32_t>(v & ((1u << kIndexBits) - 1));
    // The record is moved into a local: the slot is empty and the handle dead at once, while the
    // record itself is freed on return.
    std::unique_ptr<Window> dead = std::move(Slots()[index].w);
    Slots()[index].generation++;
    FreeSlots().push_back(index);
    // The wrapper is owned by the record and is about to be destroyed with it; it must not go with
    // the handle still in it.
    if (dead->wrapper) dead->wrapper->m_hWnd = nullptr;
    MarkScreenDirty();
    return TRUE;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    Window* w = Get(hwnd);
    if (!w) return 0;
    switch (index) {
    // Passing through LONG keeps the sign, so a style with its top bit set, such as WS_POPUP,
    // comes back negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(IsTopLevel(w) ? w->owner : w->parent);
    case DWLP_MSGRESULT: return w->dlgResult;
    }
    return 0;
}

// Returns the previous value, which is 0 both for a bad handle and for a value that was 0. The
// style is stored without moving the window between lists; changing WS_CHILD needs SetParent,
// which also sees to the links and the surface.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = Get(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWL_STYLE: {
        DWORD nv = static_cast<DWORD>(value);
        // Exclusive or leaves the bits that differ, so this is true only if WS_VISIBLE itself
        // flips.
        bool visChange = ((nv ^ w->style) & WS_VISIBLE) != 0;
        const bool changed = nv != w->style;
        w->style = nv;
        if (visChange) InvalidateRootArea(w);
        // Shown or hidden, or a frame that moves the client area.
        if (changed) NoteShownChanged(w);
        break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_ID: w->id = static_cast<int>(value); break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case DWLP_MSGRESULT: w->dlgResult = value; break;
    }
    return old;
}

// Setting a name again replaces its value. The handle is only stored; releasing what it refers to
// is left to the caller, and RemoveProp hands it back for that.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value)
{
    Window* w = Get(hwnd);
    if (!w || !name) return FALSE;
    w->props[name] = value;
    return TRUE;
}

// Null means either that the name is absent or that null was stored under it.
HANDLE GetProp(HWND hwnd, LPCSTR name)
{
    Window* w = Get(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name)
{
    Window* w = Get(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    if (it == w->props.end()) return nullptr;
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}

// -------------------------------------------------------------------------------------------------
// Tree

HWND GetParent(HWND hwnd)
{
    // For a top-level window this is the owner, which may be null, so a result does not prove that
    // the window is a child.
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    return IsTopLevel(w) ? w->owner : w->parent;
}

// Moves a window under a new parent, or out to the top level when newParent is null. It returns
// the former parent, or the former owner for a window that was top-level.
HWND SetParent(HWND child, HWND newParent)
{
    Window* w = Get(child);
    if (!w) return nullptr;
    HWND old = GetParent(child);
    bool vis = IsVisibleChain(w);
    // Asks for the old place to be painted while the window is still linked there.
    if (vis) InvalidateRootArea(w);
    NoteShownChanged(w);
    if (newParent && Get(newParent)) {
        // Unlink reads WS_CHILD and the parent, so it has to precede the changes below. The
        // rectangle's numbers stay the same and are from now on read in the new parent's client
        // coordinates.
        Unlink(child, w);
        w->style |= WS_CHILD;
        w->style &= ~WS_POPUP;
        w->parent = newParent;
        w->owner = nullptr;
        // A child draws within its root, so it keeps no surface of its own.
        w->surface.reset();
        LinkChild(child, w, HWND_TOP);
    } else if (!newParent && !IsTopLevel(w)) {
        RECT r;
        // The screen rectangle depends on the old parent, so it is read before the link is cut. It
        // then becomes w->rect, which for a top-level window is in screen coordinates.
        GetWindowRect(child, &r);
        Unlink(child, w);
        w->style &= ~WS_CHILD;
        w->style |= WS_POPUP;
        w->parent = nullptr;
        w->rect = r;
        TopList().insert(TopList().begin(), child);
        if (r.right > r.left && r.bottom > r.top) {
            w->surface = std::make_unique<GdiBitmap>();
            w->surface->Alloc(r.right - r.left, r.bottom - r.top, 32);
        }
    }
    if (IsVisibleChain(w)) RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER) return IsTopLevel(w) ? w->owner : nullptr;
    // Siblings are the parent's children, or all top-level windows. First means topmost, and next
    // means the one directly below.
    const std::vector<HWND>* list = &TopList();
    if (!IsTopLevel(w)) {
        Window* p = Get(w->parent);
        if (!p) return nullptr;
        list = &p->children;
    }
    if (list->empty()) return nullptr;
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    }
    return nullptr;
}

HWND GetTopWindow(HWND hwnd)
{
    if (!hwnd) return TopList().empty() ? nullptr : TopList().front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (flags == GA_PARENT) return IsTopLevel(w) ? GetDesktopWindow() : w->parent;
    HWND root = RootOf(hwnd);
    // Goes on from the root through the owners to a window that has none: for a control in an
    // owned dialog this is the main window, where GA_ROOT stops at the dialog.
    if (flags == GA_ROOTOWNER) {
        while (Window* r = Get(root)) {
            if (!r->owner) break;
            root = r->owner;
        }
    }
    return root;
}

// True at any depth below `parent`. A window is not its own child, and an owned top-level window
// is not a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* w = Get(hwnd);
    while (w && !IsTopLevel(w)) {
        if (w->parent == parent) return TRUE;
        w = Get(w->parent);
    }
    return FALSE;
}

HWND GetDlgItem(HWND dlg, int id)
{
    Window* w = Get(dlg);
    if (!w) return nullptr;
    // Looks at direct children only. If several share an id, the topmost one is found, so the
    // answer can change with the z-order.
    for (HWND c : w->children)
        if (Window* k = Get(c); k && k->id == id) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w && !IsTopLevel(w) ? w->id : 0;
}

namespace {

bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM l)
{
    Window* w = Get(parent);
    if (!w) return true;
    // Walks depth first over a copy, because the callback may destroy or reorder windows. If it
    // destroys the window it was given, the call for that window's children finds no record and
    // the walk goes on.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        if (!IsWindow(c)) continue;
        // False travels up through the nested calls, so one refusal ends the whole walk.
        if (!proc(c, l)) return false;
        if (!EnumChildren(c, proc, l)) return false;
    }
    return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc) return FALSE;
    // Without a parent the callback gets the top-level windows only, not their children. The
    // result is TRUE even if the callback stopped the walk.
    if (!parent) {
        std::vector<HWND> tops = TopList();
        for (HWND t : tops)
            if (IsWindow(t) && !proc(t, lParam)) return TRUE;
        return TRUE;
    }
    EnumChildren(parent, proc, lParam);
    return TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    // The topmost match wins. A null argument matches anything; the class is compared without
    // regard to case, the text exactly and from the record, without sending WM_GETTEXT.
    for (HWND h : TopList()) {
        Window* w = Get(h);
        if (!w) continue;
        if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
        if (windowName && w->text != windowName) continue;
        return h;
    }
    return nullptr;
}

HWND GetDesktopWindow() { return g_desktop; }

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// -------------------------------------------------------------------------------------------------
// Visibility and geometry

BOOL ShowWindow(HWND hwnd, int cmd)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    // The window's own bit, not the chain: a child of a hidden parent counts as shown here. This
    // is also the return value, the state before the call.
    bool was = (w->style & WS_VISIBLE) != 0;
    const bool minimise = IsTopLevel(w) && (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE);
    bool show = !(cmd == SW_HIDE || cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE || minimise);
    bool activate = IsTopLevel(w) && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_RESTORE ||
                                      cmd == SW_SHOWMAXIMIZED);
    // A minimised window leaves the screen with the windows it owns, and brings them back with it.
    const bool restore = show && (w->style & WS_MINIMIZE);
    if (minimise && !(w->style & WS_MINIMIZE) && was) {
        w->style |= WS_MINIMIZE;
        // Minimising hides the owned windows at any depth, but marks only those that were visible,
        // so that restoring does not open one that was already closed. The list is copied because
        // the nested calls can change it.
        for (HWND t : std::vector<HWND>(TopList())) {
            Window* o = Get(t);
            if (!o || t == hwnd || !(o->style & WS_VISIBLE)) continue;
            if (!OwnedBy(o, hwnd)) continue;
            o->hiddenWithOwner = true;
            ShowWindow(t, SW_HIDE);
        }
        w = Get(hwnd);
        if (!w) return was;
    }
    if (restore) w->style &= ~WS_MINIMIZE;
    if (show != was) {
        // The message goes out before the style bit changes, so a handler still sees the old
        // state. It may destroy the window, hence the new look-up.
        SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        w = Get(hwnd);
        if (!w) return was;
        NoteShownChanged(w);
        if (show) {
            // The bit must be set before the redraw: for a hidden window VisibleRegion is empty.
            w->style |= WS_VISIBLE;
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
            if (IsTopLevel(w)) MarkScreenDirty();
            // A box or card opens (a dialog of its own, not the main window): the desktop is asked to
            // draw the user to it where the program's window is not the active one.
            if (IsTopLevel(w) && w->cls->name == "#32770" && !platform::win::IsMainWindow(hwnd))
                if (Presenter* p = ActivePresenter()) p->RequestAttention();
        } else {
            // The area is given back before the bit is cleared, the reverse of the order used for
            // showing.
            InvalidateRootArea(w);
            w->style &= ~WS_VISIBLE;
            platform::win::OnWindowHidden(hwnd);
        }
    }
    if (restore) {
        for (HWND t : std::vector<HWND>(TopList())) {
            Window* o = Get(t);
            if (!o || !o->hiddenWithOwner) continue;
            if (!OwnedBy(o, hwnd)) continue;
            // The mark is cleared before showing, so it serves for one restore. SW_SHOWNA leaves
            // the activation to the owner, just below.
            o->hiddenWithOwner = false;
            ShowWindow(t, SW_SHOWNA);
        }
    }
    // Runs even if the window was visible already, so a repeated SW_SHOW brings it to the front. A
    // disabled window is raised but not activated.
    if (show && activate && IsWindow(hwnd)) {
        RaiseTopLevel(hwnd);
        MarkScreenDirty();
        if (IsWindowEnabled(hwnd)) SetActiveWindow(hwnd);
    }
    // The screen goes with a main window: the system shows it minimised until the user restores it.
    if (minimise && was && IsWindow(hwnd) && !Get(hwnd)->owner)
        if (Presenter* p = ActivePresenter()) p->Minimize();
    return was;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w && IsVisibleChain(w);
}

// Returns whether the window was disabled before the call, not whether the call succeeded. A call
// that changes nothing sends no message.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
        // The active window that a box held disabled gets the keys back where they were: its
        // activation came while it could not take them.
        w = Get(hwnd);
        if (w && IsTopLevel(w) && GetActiveWindow() == hwnd) {
            const HWND f = GetFocus();
            if (!f || RootOf(f) != hwnd) FocusOnActivation(hwnd);
        }
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so that it can end a drag or a menu before input
        // is taken from it.
        SendMessage(hwnd, WM_CANCELMODE, 0, 0);
        w = Get(hwnd);
        if (!w) return FALSE;
        w->style |= WS_DISABLED;
        HWND f = GetFocus();
        // Focus may not stay in a disabled window, so it is dropped if it lies on the window or
        // anywhere inside it.
        if (f && (f == hwnd || IsChild(hwnd, f))) SetFocus(nullptr);
        SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    // Only the window's own bit counts; IsEnabledChain also asks the ancestors.
    Window* w = Get(hwnd);
    return w && !(w->style & WS_DISABLED);
}

namespace platform::win {

void RestoreMinimized()
{
    // Works on a copy, since restoring a window raises it and so reorders the list.
    for (HWND t : std::vector<HWND>(TopList()))
        if (Window* w = Get(t); w && (w->style & WS_MINIMIZE)) ShowWindow(t, SW_RESTORE);
}

}  // namespace platform::win

BOOL IsIconic(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}
BOOL IsZoomed(HWND) { return FALSE; }

// Moves, sizes, reorders and shows or hides a window, with flags switching each part off or on.
// The record is changed first and the messages come last, so the handlers of WM_MOVE and WM_SIZE
// see the final geometry.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    RECT old = w->rect;
    RECT nr = old;
    if (!(flags & SWP_NOMOVE)) {
        // The right and bottom edges come first because they need the old left and top. A window
        // from 10 to 110 moved to 50 gets the right edge 50 + 100 = 150.
        nr.right = x + (nr.right - nr.left);
        nr.bottom = y + (nr.bottom - nr.top);
        nr.left = x;
        nr.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        nr.right = nr.left + std::max(0, cx);
        nr.bottom = nr.top + std::max(0, cy);
    }
    bool moved = nr.left != old.left || nr.top != old.top;
    bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
    bool visible = IsVisibleChain(w);
    // Before w->rect changes, so that it is the old place that gets painted again.
    if ((moved || sized) && visible && !(flags & SWP_NOREDRAW)) InvalidateRootArea(w);
    w->rect = nr;
    // A child moved or resized lies elsewhere in its screen; a top-level window resized has a new one.
    if (sized || (moved && !IsTopLevel(w))) NoteShownChanged(w);
    if (IsTopLevel(w) && sized) {
        int nw = nr.right - nr.left, nh = nr.bottom - nr.top;
        if (nw > 0 && nh > 0) {
            auto s = std::make_unique<GdiBitmap>();
            s->Alloc(nw, nh, 32);
            if (w->surface) {
                // The part of the old picture that fits is carried over, at 4 bytes a pixel. Going
                // from 400x300 to 500x200 copies 200 rows of 1600 bytes.
                int cw = std::min(nw, w->surface->width), ch = std::min(nh, w->surface->height);
                for (int row = 0; row < ch; ++row) std::memcpy(s->Row(row), w->surface->Row(row), static_cast<size_t>(cw) * 4);
            }
            w->surface = std::move(s);
        } else {
            w->surface.reset();
        }
    }
    if (!(flags & SWP_NOZORDER)) {
        if (IsTopLevel(w)) {
            // The topmost bit is settled first, because RaiseTopLevel reads it to choose the band.
            if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
            if (after == HWND_BOTTOM) {
                auto& t = TopList();
                t.erase(std::remove(t.begin(), t.end(), hwnd), t.end());
                t.push_back(hwnd);
            } else {
                RaiseTopLevel(hwnd);
            }
            MarkScreenDirty();
        } else if (Window* p = Get(w->parent)) {
            // Kept for comparison: putting a child where it already is causes no repaint.
            const std::vector<HWND> before = p->children;
            LinkChild(hwnd, w, after);
            // Another window on top where they overlap: that part is painted again.
            if (p->children != before && IsVisibleChain(w) && !(flags & SWP_NOREDRAW)) InvalidateRootArea(w);
        }
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    w = Get(hwnd);
    if (!w) return TRUE;
    if ((moved || sized) && IsVisibleChain(w) && !(flags & SWP_NOREDRAW)) {
        // A top-level window that only moved keeps its surface and need not paint again; the
        // screen is marked below. A child lies elsewhere in its root's picture, so it has to.
        if (sized || !IsTopLevel(w))
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        MarkScreenDirty();
    }
    if (moved) {
        // WM_MOVE carries the corner of the client area, not of the frame: relative to the
        // parent's client area for a child, to the screen otherwise.
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        if (Window* p = Get(w->parent)) ScreenToClient(p->handle, &origin);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (sized && IsWindow(hwnd)) {
        RECT cr;
        GetClientRect(hwnd, &cr);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* out)
{
    Window* w = Get(hwnd);
    if (!w || !out) return FALSE;
    if (IsTopLevel(w)) {
        *out = w->rect;
        return TRUE;
    }
    POINT o{0, 0};
    // A child's rect is relative to its parent's client area, so adding that area's screen origin
    // gives screen coordinates.
    ClientToScreen(w->parent, &o);
    *out = w->rect;
    OffsetRect(out, o.x, o.y);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out)
{
    Window* w = Get(hwnd);
    if (!w || !out) return FALSE;
    // The client rectangle starts at 0,0, so its right and bottom are the width and height. They
    // stop at 0 when the frame is larger than the window.
    RECT in = ClientInset(w);
    int cw = (w->rect.right - w->rect.left) - in.left - in.right;
    int ch = (w->rect.bottom - w->rect.top) - in.top - in.bottom;
    *out = RECT{0, 0, std::max(0, cw), std::max(0, ch)};
    return TRUE;
}

namespace {

// The screen position of a window's client origin.
POINT ClientOrigin(Window* w)
{
    // Adds up the insets and positions through the parents. A top-level window at 100,100 with
    // insets 4 and 23 has its origin at 104,123; a frameless child at 10,20 in it has 114,143.
    RECT in = ClientInset(w);
    POINT p{w->rect.left + in.left, w->rect.top + in.top};
    if (!IsTopLevel(w)) {
        if (Window* par = Get(w->parent)) {
            POINT po = ClientOrigin(par);
            p.x += po.x;
            p.y += po.y;
        }
    }
    return p;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* p)
{
    Window* w = Get(hwnd);
    if (!w || !p) return FALSE;
    POINT o = ClientOrigin(w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p)
{
    Window* w = Get(hwnd);
    if (!w || !p) return FALSE;
    POINT o = ClientOrigin(w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    // Null or the desktop stands for the screen, whose origin is 0,0.
    if (from && from != GetDesktopWindow()) ClientToScreen(from, &a);
    if (to && to != GetDesktopWindow()) ClientToScreen(to, &b);
    // Both origins are in screen coordinates, so their difference is the shift. From origin
    // 104,123 to origin 114,143 it is -10,-20, and the point 10,20 becomes 0,0.
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG(static_cast<DWORD>(dx), static_cast<DWORD>(dy));
}

BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL, DWORD exStyle)
{
    if (!r) return FALSE;
    // A record made only to be measured; it never enters the table. With both bars off, scroll bar
    // styles add no room, as on Win32, so the caller has to allow for them.
    Window tmp;
    tmp.style = style;
    tmp.exStyle = exStyle;
    tmp.vscroll.visible = false;
    tmp.hscroll.visible = false;
    RECT in = ClientInset(&tmp);
    // The inverse of taking the insets off. A client area of 200x100 with WS_CAPTION alone has
    // insets 3 and a top of 22, which gives -3,-22,203,103.
    r->left -= in.left;
    r->top -= in.top;
    r->right += in.right;
    r->bottom += in.bottom;
    return TRUE;
}

// The frame, edge, caption and scroll bar sizes repeat the numbers in ClientInset and must match
// them, since callers use them for layout. An index without a case gives 0.
int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return platform::ScreenWidth();
    case SM_CYSCREEN: return platform::ScreenHeight();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYVTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    }
    return 0;
}

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw)
{
    Window* w = Get(hwnd);
    if (!w) return 0;
    bool vis = IsVisibleChain(w);
    // Asked for before the region changes, so that what the old shape covered is painted even
    // where the new shape leaves it bare.
    if (vis && redraw) InvalidateRootArea(w);
    NoteShownChanged(w);
    if (rgn) {
        w->region = std::make_unique<Region>(rgn->rgn);
        // The shape is copied and the handle then deleted: the call takes ownership, and the
        // caller must not use or delete the region afterwards.
        DeleteObject(rgn);
    } else {
        w->region.reset();
    }
    if (vis && redraw) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        MarkScreenDirty();
    }
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN out)
{
    Window* w = Get(hwnd);
    if (!w || !out || !w->region) return ERROR;
    out->rgn = *w->region;
    // Any region with an area is reported as complex, even one that is a plain rectangle. A window
    // without a region gives ERROR and leaves `out` alone.
    return out->rgn.IsEmpty() ? NULLREGION : COMPLEXREGION;
}

// -------------------------------------------------------------------------------------------------
// Text

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd)) return FALSE;
    // Text goes through messages rather than w->text, so that a window procedure can keep or
    // refuse it in its own way. Null is sent as an empty text.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR out, int count)
{
    if (!out || count <= 0) return 0;
    // Emptied first, so the caller has a terminated string even if the window does not exist.
    out[0] = '\0';
    if (!IsWindow(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(out)));
}

int GetWindowTextLength(HWND hwnd)
{
    if (!IsWindow(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) { return SetWindowText(GetDlgItem(dlg, id), text); }

UINT GetDlgItemText(HWND dlg, int id, LPSTR out, int count)
{
    return static_cast<UINT>(GetWindowText(GetDlgItem(dlg, id), out, count));
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned)
{
    char buf[16];
    if (isSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else
        std::snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemText(dlg, id, buf);
}

// Reads the leading number and ignores what follows it: "12 pt" gives 12. Since 0 is also a valid
// value, only `ok` tells failure; it stays FALSE for empty text, text without a number, and a
// negative number when isSigned is off. A signed -5 comes back as its unsigned bit pattern for the
// caller to cast.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned)
{
    char buf[32];
    if (ok) *ok = FALSE;
    if (!GetDlgItemText(dlg, id, buf, sizeof buf)) return 0;
    char* end = nullptr;
    long long v = std::strtoll(buf, &end, 10);
    if (end == buf) return 0;
    if (!isSigned && v < 0) return 0;
    if (ok) *ok = TRUE;
    return static_cast<UINT>(v);
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dlg, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

// -------------------------------------------------------------------------------------------------
// Window scroll bars (their state; the window that has them draws and drives them)

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL)
{
    ScrollState* s = ScrollFor(hwnd, bar);
    if (!s || !si) return 0;
    // Only the fields named in fMask are taken over. Range and page are stored before the position
    // is limited, so a new range or page can move the position even without SIF_POS.
    if (si->fMask & SIF_RANGE) {
        s->min = si->nMin;
        s->max = si->nMax;
    }
    if (si->fMask & SIF_PAGE) s->page = si->nPage;
    if (si->fMask & SIF_POS) s->pos = si->nPos;
    // The position stays inside the range less the page, as the platform keeps it.
    int top = s->max - std::max(0, static_cast<int>(s->page) - 1);
    // With a range of 0 to 99 and a page of 10 the last position is 99 - 9 = 90, where the final
    // page just fits. A page of 0 or 1 allows the full range. The lower limit is applied last, so
    // a page larger than the range leaves the position at the minimum.
    if (s->pos > top) s->pos = top;
    if (s->pos < s->min) s->pos = s->min;
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si)
{
    ScrollState* s = ScrollFor(hwnd, bar);
    if (!s || !si) return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = s->min;
        si->nMax = s->max;
    }
    if (si->fMask & SIF_PAGE) si->nPage = s->page;
    if (si->fMask & SIF_POS) si->nPos = s->pos;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->trackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    ScrollState* s = ScrollFor(hwnd, bar);
    if (!s) return 0;
    int old = s->pos;
    // Sets the position alone and returns the one before it; the new one may have been limited, so
    // a caller that needs it asks GetScrollPos.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    ScrollState* s = ScrollFor(hwnd, bar);
    return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    return ScrollFor(hwnd, bar) && SetScrollInfo(hwnd, bar, &si, redraw) >= 0;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    ScrollState* s = ScrollFor(hwnd, bar);
    if (!s) return FALSE;
    if (minPos) *minPos = s->min;
    if (maxPos) *maxPos = s->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    // Changes the flag, not the style: a bar appears only if the window also has WS_VSCROLL or
    // WS_HSCROLL.
    if (bar == SB_VERT || bar == SB_BOTH) w->vscroll.visible = show != FALSE;
    if (bar == SB_HORZ || bar == SB_BOTH) w->hscroll.visible = show != FALSE;
    RECT cr;
    GetClientRect(hwnd, &cr);
    // A bar takes 16 pixels from the client area, so the window is told its new client size before
    // it is redrawn with its frame.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    // One flag serves the whole bar, so disabling either arrow disables both.
    bool enable = arrows == 0;  // ESB_ENABLE_BOTH
    if (bar == SB_VERT || bar == SB_BOTH) w->vscroll.enabled = enable;
    if (bar == SB_HORZ || bar == SB_BOTH) w->hscroll.enabled = enable;
    return TRUE;
}
