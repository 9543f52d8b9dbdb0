#include "media/Display.h"

#include "media/Cut.h"
#include "media/Sprite.h"
#include "media/gfx/Gfx.h"
#include "platform/present/Presenter.h"
#include "platform/present/Screen.h"
#include "platform/windows/Window.h"

xDisplay::xDisplay() : m_DirectDraw(nullptr), m_Surface(nullptr), m_Window(nullptr), m_Active(0)
{
    // The presenter slot must outlive this object, whose destructor may still leave the full screen at
    // exit: asking for it here makes it exist first, so it is destroyed after us.
    (void)platform::ActivePresenter();
}

xDisplay::~xDisplay()
{
    if (m_Active) LeaveFullScreen();
}

int xDisplay::EnterFullScreen(HWND window, int width, int height, int bpp)
{
    if (m_Active == 1) LeaveFullScreen();
    m_Window = window;
    m_Active = 0;
    platform::Presenter* presenter = platform::ActivePresenter();
    if (!presenter) return 0;
    // Exclusive ownership needs a live window, and the presenter offers the one mode only.
    if (!window || !IsWindow(window)) return 0;
    if (width != platform::ScreenWidth() || height != platform::ScreenHeight() || bpp != 16) return 0;
    if (!presenter->SetFullScreen(true)) return 0;
    m_DirectDraw = presenter;
    m_Active = 1;
    return 1;
}

void xDisplay::LeaveFullScreen()
{
    m_Surface = nullptr;
    if (m_DirectDraw) {
        // Only the presenter that took the full screen gives it back; one that has since been replaced
        // took the mode with it.
        if (platform::ActivePresenter() == m_DirectDraw) m_DirectDraw->SetFullScreen(false);
        m_DirectDraw = nullptr;
    }
    m_Active = 0;
}

void* xDisplay::Lock(int* pitch)
{
    if (pitch) *pitch = 0;
    return m_Surface;
}

void xDisplay::Unlock() {}

// ---- Hit tests

namespace {

const xCut* DrawableCut(const xSprite* sprite, int index)
{
    if (!sprite || !sprite->m_Cuts || index < 0 || index >= sprite->m_Header.cutCount) return nullptr;
    const xCut* c = &sprite->m_Cuts[index];
    return c->m_Pixels && c->m_Width > 0 && c->m_Height > 0 ? c : nullptr;
}

// A point of the cut's own pixels.
int HitSource(const xCut* c, int x, int y)
{
    if (c->m_Rle) return gfxHitTestRle(c->m_Width, c->m_Height, c->m_Pixels, x, y);
    return gfxHitTestKeyed(c->m_Width, c->m_Height, reinterpret_cast<const WORD*>(c->m_Pixels), c->m_Key, x, y);
}

// The flips as the draws take them: left-right wins over upside down.
void Flip(DWORD flags, int w, int h, long long& x, long long& y)
{
    if (flags & 0x0001)
        x = w - 1 - x;
    else if (flags & 0x0002)
        y = h - 1 - y;
}

// The stretched draw's column of a target point: target t shows source ceil((t + 1) s / d) - 1.
long long SourceOf(long long t, int s, int d) { return ((t + 1) * s + d - 1) / d - 1; }

}  // namespace

int HitTestCut(const xSprite* sprite, int index, int x, int y, DWORD flags)
{
    const xCut* c = DrawableCut(sprite, index);
    if (!c) return 0;
    long long px = x, py = y;
    if (flags & 0x0400) {
        px -= c->m_HotX;
        py -= c->m_HotY;
    }
    if (px < 0 || py < 0 || px >= c->m_Width || py >= c->m_Height) return 0;
    Flip(flags, c->m_Width, c->m_Height, px, py);
    return HitSource(c, static_cast<int>(px), static_cast<int>(py));
}

int HitTestCutScaled(const xSprite* sprite, int index, int x, int y, int width, int height, DWORD flags)
{
    const xCut* c = DrawableCut(sprite, index);
    if (!c || width <= 0 || height <= 0) return 0;
    long long px = x, py = y;
    // The draw moves the image by the hotspot scaled with it, and flips the stretched picture.
    if (flags & 0x0400) {
        px -= static_cast<long long>(width) * c->m_HotX / c->m_Width;
        py -= static_cast<long long>(height) * c->m_HotY / c->m_Height;
    }
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
    Flip(flags, width, height, px, py);
    return HitSource(c, static_cast<int>(SourceOf(px, c->m_Width, width)),
                     static_cast<int>(SourceOf(py, c->m_Height, height)));
}

int HitTestCutRotated(const xSprite* sprite, int index, int x, int y, int width, int height, float angle,
                      DWORD flags)
{
    const xCut* c = DrawableCut(sprite, index);
    if (!c || width <= 0 || height <= 0) return 0;
    // The hotspot moves the corner the image turns about; the turn is undone about that corner.
    if (flags & 0x0400) {
        x = static_cast<int>(x - static_cast<long long>(width) * c->m_HotX / c->m_Width);
        y = static_cast<int>(y - static_cast<long long>(height) * c->m_HotY / c->m_Height);
        flags &= ~DWORD{0x0400};
    }
    if (angle != 0.0f) {
        int32_t px = x, py = y;
        gfxRotatePoint(px, py, -angle);
        x = px;
        y = py;
    }
    return HitTestCutScaled(sprite, index, x, y, width, height, flags);
}
