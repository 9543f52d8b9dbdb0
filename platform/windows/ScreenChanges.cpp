// What changed on the screen since it was last shown, and which window's drawing shows where: a
// window DC that goes away reports the part of the screen it drew on, and that part is marked as
// that window's picture.
#include <algorithm>

#include "platform/gdi/GdiObjects.h"
#include "platform/windows/WindowManager.h"

namespace platform::win {
namespace {

bool g_dirty = true;  // something changed
bool g_all = true;    // anything may have changed
Region g_damage;      // screen coordinates, while not everything is marked

// Past this many bands a region costs more to keep than its bounds cost to compose again.
constexpr size_t kMaxBands = 48;

}  // namespace

void MarkScreenDirty()
{
    g_dirty = true;
    g_all = true;
    g_damage.SetEmpty();
}

void MarkScreenDirty(const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top) return;
    g_dirty = true;
    if (g_all) return;
    g_damage.Union(r);
    if (g_damage.Bands().size() > kMaxBands) g_damage = Region(g_damage.Bounds());
}

bool TakeScreenDirty()
{
    const bool d = g_dirty;
    g_dirty = g_all = false;
    g_damage.SetEmpty();
    return d;
}

bool TakeScreenDamage(const RECT& screen, Region& out)
{
    if (!g_dirty) {
        out.SetEmpty();
        return false;
    }
    if (g_all) {
        out = Region(screen);
    } else {
        out = g_damage;
        out.Intersect(screen);
    }
    g_dirty = g_all = false;
    g_damage.SetEmpty();
    return !out.IsEmpty();
}

namespace {

// Whether a window, or one it lies in, has a shown sibling over part of a rectangle (root
// coordinates): only there does it matter whose drawing shows last.
bool Overlapped(const Window* w, const RECT& r)
{
    for (; w && !IsTopLevel(w); w = Get(w->parent)) {
        const Window* p = Get(w->parent);
        if (!p) break;
        const RECT pc = ClientRectInRoot(p);
        for (HWND c : p->children) {
            const Window* k = Get(c);
            if (!k || k == w || !(k->style & WS_VISIBLE)) continue;
            RECT kr = k->rect, meet;
            OffsetRect(&kr, pc.left, pc.top);
            if (IntersectRect(&meet, &kr, &r)) return true;
        }
    }
    return false;
}

}  // namespace

void NoteDrawn(HDC hdc)
{
    GdiDc* dc = gdi::ToDc(hdc);
    if (!dc || dc->memory || !dc->hwnd || dc->touched.right <= dc->touched.left) return;
    Window* root = Get(RootOf(dc->hwnd));
    if (!root || !root->surface || dc->surface != root->surface.get()) return;
    Region drawn = dc->Clip();
    drawn.Intersect(dc->touched);
    if (drawn.IsEmpty()) return;
    if (root->style & WS_VISIBLE) {
        Region onScreen = drawn;
        onScreen.Offset(root->rect.left, root->rect.top);
        MarkScreenDirty(onScreen.Bounds());
    }
    if (!Overlapped(Get(dc->hwnd), drawn.Bounds())) return;
    const GdiBitmap& s = *root->surface;
    const size_t pixels = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
    if (root->drawnBy.size() != pixels) root->drawnBy.assign(pixels, nullptr);
    const HWND by = dc->hwnd;
    drawn.ForEachRectIn(RECT{0, 0, s.width, s.height}, [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            HWND* row = root->drawnBy.data() + static_cast<size_t>(y) * static_cast<size_t>(s.width);
            std::fill(row + r.left, row + r.right, by);
        }
    });
}

HWND DrawnAt(const Window* root, int x, int y)
{
    if (!root || !root->surface) return nullptr;
    const GdiBitmap& s = *root->surface;
    if (!s.Contains(x, y) || root->drawnBy.size() != static_cast<size_t>(s.width) * static_cast<size_t>(s.height))
        return nullptr;
    return root->drawnBy[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
}

}  // namespace platform::win
