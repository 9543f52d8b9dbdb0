// What changed on the screen since it was last shown: a window DC that goes away reports the part of
// the screen it drew on. And what a window shows: the count of what may have changed it.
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

void MarkScreenDirty(const Region& r)
{
    if (r.IsEmpty()) return;
    g_dirty = true;
    if (g_all) return;
    g_damage.Union(r);
    if (g_damage.Bands().size() > kMaxBands) g_damage = Region(g_damage.Bounds());
}

void MarkScreenDirty(const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top) return;
    MarkScreenDirty(Region(r));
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

void NoteDrawn(HDC hdc)
{
    GdiDc* dc = gdi::ToDc(hdc);
    if (!dc || dc->memory || !dc->hwnd || dc->touched.right <= dc->touched.left) return;
    Window* root = Get(RootOf(dc->hwnd));
    if (!root || !root->surface || dc->surface != root->surface.get()) return;
    Region drawn = dc->Clip();
    drawn.Intersect(dc->touched);
    if (drawn.IsEmpty()) return;
    // Drawn outside a paint: what it drew over no longer shows what the paints there put on it.
    if (!dc->paint) NoteShownChanged(Get(dc->hwnd), &drawn);
    if (root->style & WS_VISIBLE) {
        Region onScreen = drawn;
        onScreen.Offset(root->rect.left, root->rect.top);
        // The parts it drew, not their bounds: two small changes far apart compose as two.
        MarkScreenDirty(onScreen);
    }
}

void NoteShownChanged(Window* w, const Region* drawn)
{
    if (!w || (drawn && !drawn->IntersectsRect(WindowRectInRoot(w)))) return;
    ++w->shownCount;
    for (HWND c : w->children) NoteShownChanged(Get(c), drawn);
}

}  // namespace platform::win

uint32_t platform::ShownCount(HWND hwnd)
{
    const win::Window* w = win::Get(hwnd);
    return w ? w->shownCount : 0;
}
