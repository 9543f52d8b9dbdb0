// The layer's GDI objects behind the handles. Shared by the drawing, text and window code.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"

struct GdiObject {
    explicit GdiObject(DWORD t) : type(t) {}
    virtual ~GdiObject() = default;
    DWORD type;
    bool stock = false;
    int selected = 0;          // DCs that have it selected
    bool deletePending = false;  // DeleteObject while selected: deleted when deselected
};

// Pixel memory, zeroed by calloc: a new bitmap costs no pass over its bytes, and the pages of a large
// one are not touched until something is drawn on them. Only a new vector of n bytes relies on that
// (its elements are left as calloc gave them); copies copy.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        void* p = std::calloc(n, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    template <class U>
    void construct(U*) noexcept
    {
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept
    {
        return true;
    }
};
using PixelStorage = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

// A bitmap: 1, 4, 8, 16, 24 or 32 bits per pixel. 32-bit pixels are 0x00RRGGBB in memory order B, G,
// R, X; 24-bit pixels the same three bytes without the fourth; 16-bit pixels are 5-5-5 (or 5-6-5 with
// those masks); 8-bit pixels, and 4-bit ones (the high half of a byte first), index the bitmap's
// colour table; 1-bit pixels are 0 black and 1 white.
struct GdiBitmap : GdiObject {
    GdiBitmap() : GdiObject(OBJ_BITMAP) {}
    int width = 0;
    int height = 0;
    int bpp = 32;
    int stride = 0;           // bytes per row
    bool bottomUp = false;    // a bottom-up DIB: the first row in memory is the bottom one
    bool dib = false;
    bool is565 = false;
    uint8_t* bits = nullptr;  // start of the pixel memory
    PixelStorage storage;
    std::vector<uint32_t> colors;  // 4 and 8 bits per pixel: the colour table, 0x00RRGGBB (an index beyond it is black)

    bool Alloc(int w, int h, int bitsPerPixel, bool bottomUpRows = false);
    uint8_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // 0x00RRGGBB of a pixel, 16-bit values expanded by the fixed rule (c << 3) | (c >> 2).
    uint32_t GetXrgb(int x, int y) const;
    void SetXrgb(int x, int y, uint32_t xrgb);
};

struct GdiPen : GdiObject {
    GdiPen() : GdiObject(OBJ_PEN) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct GdiBrush : GdiObject {
    GdiBrush() : GdiObject(OBJ_BRUSH) {}
    enum class Kind { Solid, Null, Pattern } kind = Kind::Solid;
    COLORREF color = 0;
    std::shared_ptr<GdiBitmap> pattern;
};

// A logical palette: up to 256 entries of 0x00RRGGBB.
struct GdiPalette : GdiObject {
    GdiPalette() : GdiObject(OBJ_PAL) {}
    std::vector<uint32_t> entries;
};

struct GdiRegion : GdiObject {
    GdiRegion() : GdiObject(OBJ_REGION) {}
    platform::Region rgn;
};

struct GdiFont;

struct GdiDc {
    static constexpr uint32_t kMagic = 0x44434443;
    uint32_t magic = kMagic;
    bool memory = false;
    bool paint = false;  // a window DC that BeginPaint made
    HWND hwnd = nullptr;
    GdiBitmap* surface = nullptr;  // memory DC: the selected bitmap; window DC: the window's surface
    std::unique_ptr<GdiBitmap> defaultBitmap;  // a memory DC's 1x1 monochrome bitmap
    POINT dcOrg{0, 0};            // where logical 0,0 lies on the surface before the viewport origin
    platform::Region vis;         // surface coordinates: what the DC may touch at all
    struct State {
        GdiPen* pen = nullptr;
        GdiBrush* brush = nullptr;
        GdiFont* font = nullptr;
        GdiBitmap* bitmap = nullptr;
        GdiPalette* palette = nullptr;  // null: the default palette
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        UINT textAlign = 0;
        POINT viewportOrg{0, 0};
        POINT cur{0, 0};
        bool hasClip = false;
        platform::Region clip;  // surface coordinates
    } st;
    std::vector<State> saved;

    // Logical to surface coordinates.
    int DX(int x) const { return x + dcOrg.x + st.viewportOrg.x; }
    int DY(int y) const { return y + dcOrg.y + st.viewportOrg.y; }
    // The surface region drawing may touch: the visible part, the clip region, the surface bounds.
    const platform::Region& Clip() const;
    mutable platform::Region clipCache;
    mutable bool clipValid = false;
    void InvalidateClip() { clipValid = false; }
    // The bounds of what drawing has asked to change since the DC was made (surface coordinates,
    // not yet clipped): a window DC's release turns it into the part of the screen to show again.
    RECT touched{0, 0, 0, 0};
    // The same since GetBoundsRect last started it again.
    RECT bounds{0, 0, 0, 0};
    void Touch(const RECT& r)
    {
        if (r.right <= r.left || r.bottom <= r.top) return;
        Grow(touched, r);
        Grow(bounds, r);
    }
    static void Grow(RECT& into, const RECT& r)
    {
        if (into.right <= into.left) {
            into = r;
            return;
        }
        if (r.left < into.left) into.left = r.left;
        if (r.top < into.top) into.top = r.top;
        if (r.right > into.right) into.right = r.right;
        if (r.bottom > into.bottom) into.bottom = r.bottom;
    }
    void Touch(int x, int y) { Touch(RECT{x, y, x + 1, y + 1}); }
};

namespace platform::gdi {

// Validates a DC handle (null for a bad one).
GdiDc* ToDc(HDC hdc);
// The brush of a FillRect argument, which may also be a system colour index plus one.
COLORREF BrushColor(HBRUSH brush, bool* isNull);
inline uint32_t ColorrefToXrgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF XrgbToColorref(uint32_t x) { return ((x >> 16) & 0xFF) | (x & 0xFF00) | ((x & 0xFF) << 16); }
// Fills a surface rectangle (already clipped) with an xrgb colour.
void FillSurfaceRect(GdiBitmap* s, const RECT& r, uint32_t xrgb);
// Makes a window DC (used by the window manager's GetDC and BeginPaint).
HDC MakeWindowDc(HWND hwnd, GdiBitmap* surface, POINT origin, const Region& vis);
// The default font of a new DC.
GdiFont* DefaultFont();
// The colour table of a 4- or 8-bit DIB's info block (biClrUsed entries, 16 or 256 when 0) as 0x00RRGGBB.
void ReadColorTable(const BITMAPINFO* info, std::vector<uint32_t>& out);
// The stock palette of a DC that has none selected.
GdiPalette* DefaultPalette();
// Selects an object into a slot of a DC's state, keeping the selection counts (and a pending delete).
void SelectInto(GdiObject*& slot, GdiObject* obj);

}  // namespace platform::gdi
