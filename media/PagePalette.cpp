// The drawing page's palette: the colour table of its DIB, the logical palette made from it, and the
// palette handle that presenting selects into the device context.
#include <cstdlib>
#include <cstring>

#include "media/MediaFile.h"
#include "media/Page.h"
#include "platform/gdi/GdiObjects.h"

namespace {

// The LOGPALETTE block of n entries (with 4 spare bytes), zeroed.
LOGPALETTE* NewLogPalette(int n)
{
    auto* p = static_cast<LOGPALETTE*>(std::calloc(1, 4 + 4 * static_cast<size_t>(n) + 4));
    if (!p) return nullptr;
    p->palVersion = 0x300;
    p->palNumEntries = static_cast<WORD>(n);
    return p;
}

}  // namespace

int xPage::SetPalette(const BYTE* data)
{
    if (m_PaletteCount == 0) return 1;
    if (!m_Info) return 0;
    LOGPALETTE* log = NewLogPalette(m_PaletteCount);
    if (!log) return 0;
    std::free(m_LogPalette);
    m_LogPalette = log;
    // The tables run on past the one entry their structs declare.
    RGBQUAD* table = m_Info->bmiColors;
    PALETTEENTRY* entries = log->palPalEntry;
    for (int i = 0; i < m_PaletteCount; ++i) {
        BYTE r, g, b;
        if (data) {
            r = data[4 * i + 2];
            g = data[4 * i + 1];
            b = data[4 * i];
        } else {
            // The 3-3-2 ramp.
            r = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
            g = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
            b = static_cast<BYTE>((i & 3) * 255 / 3);
        }
        table[i] = RGBQUAD{b, g, r, 0};
        entries[i] = PALETTEENTRY{r, g, b, 0};
    }
    SyncDibColours();
    if (m_Palette) DeleteObject(m_Palette);
    m_Palette = CreatePalette(m_LogPalette);
    return m_Palette ? 1 : 0;
}

int xPage::LoadPaletteFile(const char* path)
{
    if (m_PaletteCount == 0 || !path) return 0;
    FILE* f = MediaOpenFile(path, "rb");
    if (!f) return 0;
    // A short file leaves the remaining entries black.
    BYTE data[1024] = {};
    const size_t got = std::fread(data, 1, 4 * static_cast<size_t>(m_PaletteCount), f);
    (void)got;
    std::fclose(f);
    return SetPalette(data);
}

int xPage::SetLogPalette(const LOGPALETTE* palette)
{
    if (m_PaletteCount == 0) return 1;
    if (!palette) return 0;
    LOGPALETTE* log = NewLogPalette(m_PaletteCount);
    if (!log) return 0;
    // Only the entries the given palette has are copied: the rest stay black.
    const int n = palette->palNumEntries < m_PaletteCount ? palette->palNumEntries : m_PaletteCount;
    std::memcpy(log->palPalEntry, palette->palPalEntry, 4 * static_cast<size_t>(n));
    std::free(m_LogPalette);
    m_LogPalette = log;
    if (m_Palette) DeleteObject(m_Palette);
    m_Palette = CreatePalette(m_LogPalette);
    return m_Palette ? 1 : 0;
}

int xPage::SetPaletteHandle(HPALETTE palette)
{
    if (!palette) return 0;
    if (m_Palette && m_Palette != palette) DeleteObject(m_Palette);
    m_Palette = palette;
    return 1;
}

void xPage::SyncDibColours()
{
    if (!m_Dib || !m_Info || m_PaletteCount == 0) return;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, m_Dib);
    SetDIBColorTable(dc, 0, m_PaletteCount, m_Info->bmiColors);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
}

bool xPage::SelectPaletteInto(HDC hdc) const
{
    if (m_PaletteCount == 0 || !m_Palette) return true;
    if (!SelectPalette(hdc, m_Palette, TRUE)) return false;
    return RealizePalette(hdc) != GDI_ERROR;
}

int xPage::FloodFillDC(HDC hdc, int x, int y, COLORREF colour) { return FloodFill(hdc, x, y, colour) ? 1 : 0; }
