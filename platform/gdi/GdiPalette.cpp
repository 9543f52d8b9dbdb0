// Palettes and the colour tables of 4- and 8-bit bitmaps.
#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"

// Converts palettes and bitmap colour tables between the Windows structures and the packed
// 0xRRGGBB words that the GDI objects hold. Palettes are created, selected into a DC and read
// back, while realizing one maps nothing. The colour table calls reach their bitmap through the
// memory DC it is selected into. A stored table may be shorter than the bit depth allows: a write
// past its end extends it, a read stops there.
void platform::gdi::ReadColorTable(const BITMAPINFO* info, std::vector<uint32_t>& out)
{
    const UINT most = info->bmiHeader.biBitCount == 4 ? 16 : 256;
    // A zero biClrUsed stands for the full table. A 4-bit header with 0 gives 16 entries, an 8-bit
    // one with 300 is cut to 256.
    const UINT n = info->bmiHeader.biClrUsed ? std::min<UINT>(info->bmiHeader.biClrUsed, most) : most;
    const RGBQUAD* q = info->bmiColors;
    out.resize(n);
    for (UINT i = 0; i < n; ++i)
        out[i] = (static_cast<uint32_t>(q[i].rgbRed) << 16) | (static_cast<uint32_t>(q[i].rgbGreen) << 8) | q[i].rgbBlue;
}

GdiPalette* platform::gdi::DefaultPalette()
{
    // The twenty colours every display palette reserves.
    static GdiPalette* pal = [] {
        static const uint32_t kColors[20] = {
            0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
            0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        // Made on the first call and then kept, so each caller gets the same pointer.
        // SelectPalette relies on that when it compares against it.
        auto* p = new GdiPalette;
        p->stock = true;
        p->entries.assign(std::begin(kColors), std::end(kColors));
        return p;
    }();
    return pal;
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256 || palette->palVersion != 0x300)
        return nullptr;
    auto* p = new GdiPalette;
    p->entries.resize(palette->palNumEntries);
    const PALETTEENTRY* in = palette->palPalEntry;  // the entries run on past the one the struct declares
    for (UINT i = 0; i < palette->palNumEntries; ++i) {
        const PALETTEENTRY& e = in[i];
        // peFlags is dropped here, which is why GetPaletteEntries hands back 0 for it.
        p->entries[i] = (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
    }
    return p;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !palette || palette->type != OBJ_PAL) return nullptr;
    // A DC with a null palette has the default one. The caller gets the real object, so that it
    // can select it again later.
    GdiPalette* old = dc->st.palette ? dc->st.palette : platform::gdi::DefaultPalette();
    GdiObject* slot = dc->st.palette;
    // The default palette goes back to being null in the DC, the same state as before anything was
    // selected.
    platform::gdi::SelectInto(slot, palette == platform::gdi::DefaultPalette() ? nullptr : palette);
    dc->st.palette = static_cast<GdiPalette*>(slot);
    return old;
}

UINT RealizePalette(HDC hdc)
{
    // A true-colour device has no system palette to map entries into.
    return platform::gdi::ToDc(hdc) ? 0 : GDI_ERROR;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    if (!palette || palette->type != OBJ_PAL) return 0;
    const UINT size = static_cast<UINT>(palette->entries.size());
    // A null buffer asks for the number of entries, whatever start and count say.
    if (!entries) return size;
    if (start >= size) return 0;
    // start is below size here, so the subtraction cannot wrap. With 20 entries, start 18 and
    // count 5 give 2.
    const UINT n = std::min(count, size - start);
    for (UINT i = 0; i < n; ++i) {
        const uint32_t c = palette->entries[start + i];
        entries[i] = PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0};
    }
    return n;
}

namespace {

// The DIB section of 4 or 8 bits selected into a memory DC: the one with a colour table.
GdiBitmap* SelectedPaletteDib(HDC hdc)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !dc->memory || !dc->st.bitmap) return nullptr;
    GdiBitmap* b = dc->st.bitmap;
    return b->dib && (b->bpp == 4 || b->bpp == 8) ? b : nullptr;
}

}  // namespace

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors)
{
    GdiBitmap* b = SelectedPaletteDib(hdc);
    const UINT entries = b ? 1u << b->bpp : 0;
    if (!b || !colors || start >= entries) return 0;
    const UINT n = std::min(count, entries - start);
    // Entries skipped over become black: a table of 2 written from 5 with 3 colours grows to 8,
    // and 2 to 4 are 0.
    if (b->colors.size() < start + n) b->colors.resize(start + n, 0);
    for (UINT i = 0; i < n; ++i)
        b->colors[start + i] =
            (static_cast<uint32_t>(colors[i].rgbRed) << 16) | (static_cast<uint32_t>(colors[i].rgbGreen) << 8) | colors[i].rgbBlue;
    return n;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors)
{
    GdiBitmap* b = SelectedPaletteDib(hdc);
    // The limit is the table as stored, not the 16 or 256 entries of the bit depth.
    if (!b || !colors || start >= b->colors.size()) return 0;
    const UINT n = std::min(count, static_cast<UINT>(b->colors.size()) - start);
    for (UINT i = 0; i < n; ++i) {
        const uint32_t c = b->colors[start + i];
        // RGBQUAD begins with blue, so the low byte goes first.
        colors[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
    }
    return n;
}
