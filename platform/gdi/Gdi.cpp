/*
 * Draws with the GDI calls in software, on bitmaps held in memory. A drawing call checks its HDC
 * with ToDc, shifts logical coordinates to surface ones with DX and DY, and writes only inside the
 * rectangles of Clip(). Colours pass between bitmaps as 0x00RRGGBB through GetXrgb and SetXrgb,
 * and COLORREF values are converted where they enter or leave. Objects count how often DCs and
 * saved states hold them, which lets DeleteObject put off freeing one in use. Clip() is cached, so
 * code that changes the visible region, the clip or the surface must call InvalidateClip
 * afterwards.
 */
#include "platform/gdi/Gdi.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/base/Resources.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/text/FontInternal.h"

using platform::Region;
using platform::gdi::ColorrefToXrgb;
using platform::gdi::XrgbToColorref;

// ---------------------------------------------------------------------------------------------
// Bitmaps

bool GdiBitmap::Alloc(int w, int h, int bitsPerPixel, bool bottomUpRows)
{
    // The limit of 32768 keeps the stride sum within an int: 32768 * 32 is about a million bits. A
    // refused size or depth returns before any field is set, so the bitmap keeps what it had.
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768) return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
        bitsPerPixel != 32)
        return false;
    width = w;
    height = h;
    bpp = bitsPerPixel;
    // Rows are padded to 32 bits, as DIBs are.
    stride = ((w * bpp + 31) / 32) * 4;
    bottomUp = bottomUpRows;
    PixelStorage fresh(static_cast<size_t>(stride) * static_cast<size_t>(h));
    // The old pixels go with fresh at the end of the call, so bits has to be taken again from the
    // new storage; a pointer to the earlier bits is stale from here on.
    storage.swap(fresh);
    bits = storage.data();
    return true;
}

// Reads one pixel as 0x00RRGGBB whatever the depth. There is no range check on x and y: callers
// test Contains first or stay inside a clipped rectangle. A 1-bit pixel gives plain white or
// black, without a look at the colour table.
uint32_t GdiBitmap::GetXrgb(int x, int y) const
{
    const uint8_t* row = Row(y);
    switch (bpp) {
    case 32: {
        uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        return v & 0xFFFFFF;
    }
    case 16: {
        uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        uint32_t r, g, b;
        if (is565) {
            r = (v >> 11) & 31;
            g = (v >> 5) & 63;
            b = v & 31;
            // Each channel is widened by repeating its top bits in the low ones, so that full
            // stays full: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. A plain shift
            // would leave white at 248.
            return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
        }
        r = (v >> 10) & 31;
        g = (v >> 5) & 31;
        b = v & 31;
        return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    case 24: return (static_cast<uint32_t>(row[x * 3 + 2]) << 16) | (static_cast<uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3];
    case 8:
    case 4: {
        // At 4 bits two pixels share a byte and the even x is the high half. An index past the end
        // of the colour table reads as black.
        const uint8_t index = bpp == 8 ? row[x] : (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        return index < colors.size() ? colors[index] & 0xFFFFFF : 0;
    }
    default:
        return (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    }
}

// Stores the closest value the depth can hold, so GetXrgb may give back another colour than the
// one set. In 5-5-5 a channel of 100 is kept as 12 and reads back as 99. Like GetXrgb it trusts x
// and y to be inside the bitmap.
void GdiBitmap::SetXrgb(int x, int y, uint32_t v)
{
    uint8_t* row = Row(y);
    switch (bpp) {
    case 32: {
        v &= 0xFFFFFF;
        std::memcpy(row + x * 4, &v, 4);
        break;
    }
    case 16: {
        uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        uint16_t p = is565 ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                           : static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        std::memcpy(row + x * 2, &p, 2);
        break;
    }
    case 24:
        row[x * 3] = static_cast<uint8_t>(v);
        row[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
        break;
    case 8:
    case 4: {
        // The nearest entry of the colour table (the first of equals).
        int best = 0;
        long bestDist = -1;
        // The search stops at 1 << bpp entries, so a 4-bit index never exceeds 15 and cannot spill
        // into the neighbouring pixel's half of the byte. The distance is the sum of the squared
        // channel differences; with an empty table the index is 0.
        for (size_t i = 0; i < colors.size() && i < (1u << bpp); ++i) {
            long dr = static_cast<long>((colors[i] >> 16) & 0xFF) - static_cast<long>((v >> 16) & 0xFF);
            long dg = static_cast<long>((colors[i] >> 8) & 0xFF) - static_cast<long>((v >> 8) & 0xFF);
            long db = static_cast<long>(colors[i] & 0xFF) - static_cast<long>(v & 0xFF);
            long d = dr * dr + dg * dg + db * db;
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = static_cast<int>(i);
            }
        }
        if (bpp == 8)
            row[x] = static_cast<uint8_t>(best);
        else if (x & 1)
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | best);
        else
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | (best << 4));
        break;
    }
    default: {
        // The nearer of black and white.
        uint32_t lum = ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF);
        // The sum of the channels runs from 0 to 765, and 384 is the turning point: grey 128 gives
        // 384 and becomes white, grey 127 gives 381 and becomes black.
        if (lum >= 384 || (v & 0xFFFFFF) == 0xFFFFFF)
            row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        else
            row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
        break;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Stock objects and system colours

namespace {

// The stock mark is what makes DeleteObject refuse the object, so shared objects outlive a caller
// that tries to delete them.
template <typename T>
T* MakeStock(T* o)
{
    o->stock = true;
    return o;
}

GdiBrush* SolidBrush(COLORREF c)
{
    auto* b = new GdiBrush;
    b->color = c;
    return b;
}

// The position in the table is the COLOR_ index, and BrushColor finds the same entry from a brush
// handle of index + 1. The size 25 is also written out in GetSysColorBrush and in FillWithBrush,
// so a longer table means changing those too.
const std::array<COLORREF, 25> kSysColors = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
};

// Builds the whole set on the first call and hands out the same pointers from then on. An index
// outside the table, or one that has no object in it, gives null.
GdiObject* Stock(int i)
{
    static GdiObject* objs[DEFAULT_GUI_FONT + 1] = {};
    static bool made = false;
    if (!made) {
        made = true;
        objs[WHITE_BRUSH] = MakeStock(SolidBrush(RGB(255, 255, 255)));
        objs[LTGRAY_BRUSH] = MakeStock(SolidBrush(RGB(192, 192, 192)));
        objs[GRAY_BRUSH] = MakeStock(SolidBrush(RGB(128, 128, 128)));
        objs[DKGRAY_BRUSH] = MakeStock(SolidBrush(RGB(64, 64, 64)));
        objs[BLACK_BRUSH] = MakeStock(SolidBrush(RGB(0, 0, 0)));
        auto* nb = new GdiBrush;
        nb->kind = GdiBrush::Kind::Null;
        objs[NULL_BRUSH] = MakeStock(nb);
        auto* wp = new GdiPen;
        wp->color = RGB(255, 255, 255);
        objs[WHITE_PEN] = MakeStock(wp);
        objs[BLACK_PEN] = MakeStock(new GdiPen);
        auto* np = new GdiPen;
        np->style = PS_NULL;
        objs[NULL_PEN] = MakeStock(np);
        GdiFont* f = platform::gdi::DefaultFont();
        // All the font indices share the one default font.
        for (int k : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                      SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT})
            objs[k] = reinterpret_cast<GdiObject*>(f);
        objs[DEFAULT_PALETTE] = platform::gdi::DefaultPalette();
    }
    if (i < 0 || i > DEFAULT_GUI_FONT) return nullptr;
    return objs[i];
}

}  // namespace

HGDIOBJ GetStockObject(int i) { return Stock(i); }

COLORREF GetSysColor(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= kSysColors.size()) return 0;
    return kSysColors[static_cast<size_t>(index)];
}

// Makes each brush on first request and keeps it, marked as stock, so repeated calls return the
// same handle and the caller has nothing to delete.
HBRUSH GetSysColorBrush(int index)
{
    static std::array<GdiBrush*, 25> brushes{};
    if (index < 0 || static_cast<size_t>(index) >= brushes.size()) return nullptr;
    GdiBrush*& b = brushes[static_cast<size_t>(index)];
    if (!b) b = MakeStock(SolidBrush(kSysColors[static_cast<size_t>(index)]));
    return b;
}

// Resolves a brush handle to its colour. The small-number test must come before the handle is used
// as a pointer: (HBRUSH)(COLOR_WINDOW + 1) is the number 6, which picks entry 5 of the table. For
// a null brush the colour is 0 and isNull is set; callers that ignore isNull therefore work with
// black.
COLORREF platform::gdi::BrushColor(HBRUSH brush, bool* isNull)
{
    *isNull = false;
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    if (v > 0 && v <= kSysColors.size()) return kSysColors[v - 1];  // (HBRUSH)(COLOR_x + 1)
    if (!brush || brush->kind == GdiBrush::Kind::Null) {
        *isNull = true;
        return 0;
    }
    return brush->color;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto* p = new GdiPen;
    p->style = style;
    // Width 0 means the thinnest line, one pixel, so DrawLine can count on a width of at least 1.
    p->width = width < 1 ? 1 : width;
    p->color = color;
    return p;
}

HBRUSH CreateSolidBrush(COLORREF color) { return SolidBrush(color); }

// Copies the pixels into a 32-bit bitmap of the brush's own, so the caller may change or delete
// its bitmap afterwards without touching the brush.
HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    if (!bitmap) return nullptr;
    auto* b = new GdiBrush;
    b->kind = GdiBrush::Kind::Pattern;
    b->pattern = std::make_shared<GdiBitmap>();
    b->pattern->Alloc(bitmap->width, bitmap->height, 32);
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) b->pattern->SetXrgb(x, y, bitmap->GetXrgb(x, y));
    return b;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Depths other than 1 and 16 are stored as 32 bits.
    int bpp = bitsPerPixel == 1 ? 1 : bitsPerPixel == 16 ? 16 : 32;
    auto* b = new GdiBitmap;
    if (!b->Alloc(width, height, bpp)) {
        delete b;
        return nullptr;
    }
    if (bits) {
        // The caller's rows are padded to 16 bits.
        int srcStride = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
        const uint8_t* src = static_cast<const uint8_t*>(bits);
        if (static_cast<int>(bitsPerPixel) == bpp) {
            // The two strides differ, so rows are copied one at a time and the shorter stride
            // bounds the copy. Ten 1-bit pixels take 2 bytes in the caller's rows and 4 in the
            // bitmap's.
            for (int y = 0; y < height; ++y)
                std::memcpy(b->Row(y), src + y * srcStride, static_cast<size_t>(std::min(srcStride, b->stride)));
        }
    }
    return b;
}

// Picks the depth from the DC's surface: 1 bit for the untouched memory DC, 16 for a 16-bit
// surface, 32 for the rest, also when the handle is no DC. To get a colour bitmap, pass a DC that
// already has a colour surface.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    int bpp = 32;
    // A memory DC with its default bitmap is monochrome, as on the original platform.
    if (dc && dc->memory && dc->surface == dc->defaultBitmap.get()) bpp = 1;
    else if (dc && dc->surface && dc->surface->bpp == 16) bpp = 16;
    auto* b = new GdiBitmap;
    if (!b->Alloc(width, height, bpp)) {
        delete b;
        return nullptr;
    }
    return b;
}

// Makes a bitmap whose pixels the caller may write directly through *bits. That pointer leads into
// the bitmap's own storage, so it lasts only as long as the bitmap. *bits is cleared first, which
// leaves it null on every failure.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return nullptr;
    // A 4- or 8-bit colour table may claim at most 16 or 256 entries, and a 24-bit one none,
    // before ReadColorTable is let near it.
    if ((bpp == 4 || bpp == 8 || bpp == 24) && (h.biCompression != BI_RGB || h.biClrUsed > (bpp == 24 ? 0u : 1u << bpp)))
        return nullptr;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto* b = new GdiBitmap;
    // The sign of the height gives the row order: positive is bottom-up, negative is top-down with
    // the same number of rows.
    if (!b->Alloc(h.biWidth, height, bpp, h.biHeight > 0)) {
        delete b;
        return nullptr;
    }
    b->dib = true;
    if (bpp == 4 || bpp == 8) platform::gdi::ReadColorTable(info, b->colors);
    if (bpp == 16 && h.biCompression == BI_BITFIELDS) {
        DWORD rmask;
        std::memcpy(&rmask, &info->bmiColors[0], 4);
        // Only the red mask is looked at: 0xF800 is the top five bits, which means 5-6-5; any
        // other value is treated as 5-5-5.
        b->is565 = rmask == 0xF800;
    }
    if (bits) *bits = b->bits;
    return b;
}

// Frees an object, or marks it when a DC or a saved state still holds it; Select then frees it
// when the last holder lets go. The call reports TRUE in both cases. Stock objects are refused,
// and fonts take their own path before the count is looked at.
BOOL DeleteObject(HGDIOBJ obj)
{
    if (!obj || obj->stock) return FALSE;
    if (obj->type == OBJ_FONT) return platform::gdi::DeleteFontObject(obj);
    if (obj->selected > 0) {
        obj->deletePending = true;
        return TRUE;
    }
    delete obj;
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ obj) { return obj ? obj->type : 0; }

// Follows one pattern for each type: a null out asks for the size needed, a buffer that is too
// small gives 0, otherwise the structure is filled in and copied. A buffer larger than needed is
// accepted.
int GetObject(HGDIOBJ obj, int size, LPVOID out)
{
    if (!obj) return 0;
    if (obj->type == OBJ_BITMAP) {
        if (!out) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        auto* b = static_cast<GdiBitmap*>(obj);
        BITMAP bm{};
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmWidthBytes = b->stride;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bpp);
        // Only DIB sections reveal their pixel memory; for other bitmaps the pointer stays null.
        bm.bmBits = b->dib ? b->bits : nullptr;
        std::memcpy(out, &bm, sizeof bm);
        return sizeof bm;
    }
    if (obj->type == OBJ_FONT) return platform::gdi::GetFontObject(obj, size, out);
    if (obj->type == OBJ_PEN) {
        if (!out) return sizeof(LOGPEN);
        if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
        auto* p = static_cast<GdiPen*>(obj);
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
        std::memcpy(out, &lp, sizeof lp);
        return sizeof lp;
    }
    if (obj->type == OBJ_BRUSH) {
        if (!out) return sizeof(LOGBRUSH);
        if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
        auto* b = static_cast<GdiBrush*>(obj);
        // These numbers are the LOGBRUSH styles: 0 is solid, 1 is null and 3 is pattern.
        LOGBRUSH lb{static_cast<UINT>(b->kind == GdiBrush::Kind::Null ? 1 : b->kind == GdiBrush::Kind::Pattern ? 3 : 0),
                    b->color, 0};
        std::memcpy(out, &lb, sizeof lb);
        return sizeof lb;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// BMP files

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The most a bitmap of this program measures on a side: its pictures are the screen's 800 x 600 and
// strips of button frames cut from a few screens' worth. Anything larger is no skin of ours, and its
// pixels are never allocated.
constexpr int32_t kMaxBmpSide = 4096;

// Where a bitmap's bytes come from: a file's bytes in memory, or the file itself, read piece by
// piece, so that only the parts the headers name are ever read (a file may be far longer than its
// bitmap, or claim a bitmap far longer than the file).
class BmpBytes {
public:
    explicit BmpBytes(uint64_t size) : m_Size(size) {}
    virtual ~BmpBytes() = default;
    uint64_t Size() const { return m_Size; }
    // The n bytes at the offset, or null when they lie beyond the end or cannot be read; valid until
    // the next call.
    virtual const uint8_t* At(uint64_t offset, size_t n) = 0;

protected:
    // Written as a subtraction so that a huge offset taken from a header cannot wrap round: offset
    // + n could overflow and look small, while m_Size - offset is sound once offset <= m_Size is
    // known.
    bool Inside(uint64_t offset, size_t n) const { return offset <= m_Size && n <= m_Size - offset; }

private:
    uint64_t m_Size;
};

class BmpMemory : public BmpBytes {
public:
    BmpMemory(const uint8_t* data, size_t size) : BmpBytes(size), m_Data(data) {}
    const uint8_t* At(uint64_t offset, size_t n) override { return Inside(offset, n) ? m_Data + offset : nullptr; }

private:
    const uint8_t* m_Data;
};

// Reads on demand into one buffer that grows and is used again, so the result of At is overwritten
// by the next call. It only refers to the stream, which must outlive it.
class BmpFile : public BmpBytes {
public:
    BmpFile(std::ifstream& in, uint64_t size) : BmpBytes(size), m_In(in) {}
    const uint8_t* At(uint64_t offset, size_t n) override
    {
        if (!Inside(offset, n)) return nullptr;
        if (n > m_Capacity) {
            // Read into memory that nothing fills first.
            m_Buffer.reset(new uint8_t[n]);
            m_Capacity = n;
        }
        // A read that failed earlier leaves the stream's error flags set, and the seek would then
        // fail as well; clearing them makes each call independent.
        m_In.clear();
        m_In.seekg(static_cast<std::streamoff>(offset));
        if (n && !m_In.read(reinterpret_cast<char*>(m_Buffer.get()), static_cast<std::streamsize>(n))) return nullptr;
        return m_Buffer.get();
    }

private:
    std::ifstream& m_In;
    std::unique_ptr<uint8_t[]> m_Buffer;
    size_t m_Capacity = 0;
};

// Reads an uncompressed BMP (1, 4, 8, 16, 24 or 32 bits) into a new bitmap; every size is checked
// against the file before a pixel is allocated or read.
GdiBitmap* ReadBmp(BmpBytes& f, bool asDib)
{
    const uint64_t fileSize = f.Size();
    uint8_t head[14 + 40];
    // The header is copied out because the pointer from At does not survive the later calls for
    // the palette, the masks and the pixels.
    if (const uint8_t* p = f.At(0, sizeof head)) std::memcpy(head, p, sizeof head);
    else return nullptr;
    if (head[0] != 'B' || head[1] != 'M') return nullptr;
    uint32_t off = Le32(&head[10]);
    const uint8_t* ih = &head[14];
    uint32_t hsize = Le32(ih);
    // The older 12-byte header is turned away here, as the fields below need at least 40 bytes.
    // The sum is made in 64 bits so that a huge header size cannot wrap past the test.
    if (hsize < 40 || 14 + static_cast<uint64_t>(hsize) > fileSize) return nullptr;
    int32_t w = static_cast<int32_t>(Le32(ih + 4));
    int32_t hRaw = static_cast<int32_t>(Le32(ih + 8));
    uint16_t bpp = Le16(ih + 14);
    uint32_t comp = Le32(ih + 16);
    uint32_t clrUsed = Le32(ih + 32);
    // INT32_MIN has no positive counterpart, so it must be refused before the sign is turned
    // below.
    if (w <= 0 || hRaw == 0 || hRaw == INT32_MIN || w > kMaxBmpSide) return nullptr;
    int h = hRaw < 0 ? -hRaw : hRaw;
    if (h > kMaxBmpSide) return nullptr;
    bool bottomUp = hRaw > 0;
    if (comp != BI_RGB && !(comp == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;

    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        // A count of 0 means the full table, 256 entries at 8 bits. The limit of 256 keeps n * 4
        // small before it is asked of the file.
        uint32_t n = clrUsed ? clrUsed : (1u << bpp);
        if (n > 256) return nullptr;
        const uint8_t* p = f.At(14 + hsize, n * 4);
        if (!p) return nullptr;
        for (uint32_t i = 0; i < n; ++i) palette.push_back((p[i * 4 + 2] << 16) | (p[i * 4 + 1] << 8) | p[i * 4]);
    }
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (comp == BI_BITFIELDS) {
        // A header of 52 bytes or more holds the three masks inside itself, 40 bytes from its
        // start; with a shorter one they follow the header. Both places are at offset 54 when the
        // header has exactly 40 bytes.
        const uint8_t* p = f.At(14 + (hsize >= 52 ? 40 : hsize), 12);
        if (!p) return nullptr;
        for (int i = 0; i < 3; ++i) masks[i] = Le32(p + static_cast<size_t>(i) * 4);
    }
    size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    // This has to be the last call to At: the loop below reads through the pointer it returns. It
    // also proves that the file really holds all the rows before the bitmap is allocated. With
    // sides of at most 4096 the request stays under 64 MB and a little.
    const uint8_t* pixels = f.At(off, stride * static_cast<size_t>(h));
    if (!pixels) return nullptr;

    auto* b = new GdiBitmap;
    // A 16-bit file stays 16-bit only as a DIB section, and 1-bit files stay 1-bit; everything
    // else becomes 32-bit, DIB section or not, so the result's depth may differ from the file's.
    int outBpp = asDib && bpp == 16 ? 16 : (bpp == 1 ? 1 : 32);
    b->Alloc(w, h, outBpp);
    b->dib = asDib;
    // A channel of a 16- or 32-bit pixel scaled to 0..255.
    struct Field {
        uint32_t mask;
        int shift;
        uint32_t max;
        explicit Field(uint32_t m) : mask(m), shift(m ? __builtin_ctz(m) : 0), max(m ? m >> __builtin_ctz(m) : 0) {}
        uint32_t Of(uint32_t v) const
        {
            if (!mask) return 0;
            const uint32_t c = (v & mask) >> shift;
            return max == 255 ? c : c * 255 / max;
        }
    };
    const Field red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pixels + stride * static_cast<size_t>(bottomUp ? h - 1 - y : y);
        // With this red mask the file's rows already have the bitmap's layout and are copied
        // whole; with another one the pixels are unpacked and packed again below.
        if (outBpp == 16 && masks[0] == 0x7C00) {
            std::memcpy(b->Row(y), row, static_cast<size_t>(w) * 2);
            continue;
        }
        if (outBpp == 1) {
            // Keep the bits; index 1 is white only when the palette says so.
            bool invert = palette.size() >= 2 && palette[0] == 0xFFFFFF && palette[1] == 0;
            for (int x = 0; x < w; ++x) {
                bool bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
                b->SetXrgb(x, y, (bit != invert) ? 0xFFFFFF : 0);
            }
            continue;
        }
        // Each source format in a loop of its own over the row.
        auto put = [&](auto colourAt) {
            if (outBpp == 32) {
                uint8_t* out = b->Row(y);
                for (int x = 0; x < w; ++x) {
                    const uint32_t c = colourAt(x) & 0xFFFFFF;
                    std::memcpy(out + static_cast<size_t>(x) * 4, &c, 4);
                }
            } else {
                for (int x = 0; x < w; ++x) b->SetXrgb(x, y, colourAt(x));
            }
        };
        // A file may list fewer colours than its depth can address; an index beyond them gives
        // black instead of a read past the palette.
        auto fromPalette = [&](unsigned idx) { return idx < palette.size() ? palette[idx] : 0u; };
        switch (bpp) {
        case 4: put([&](int x) { return fromPalette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); }); break;
        case 8: put([&](int x) { return fromPalette(row[x]); }); break;
        case 16:
            put([&](int x) {
                const uint32_t v = Le16(row + x * 2);
                return (red.Of(v) << 16) | (green.Of(v) << 8) | blue.Of(v);
            });
            break;
        case 24:
            if (outBpp == 32) {
                // Four pixels from three little-endian words at a time.
                uint8_t* out = b->Row(y);
                int x = 0;
                for (; x + 4 <= w; x += 4) {
                    const uint32_t w0 = Le32(row + x * 3), w1 = Le32(row + x * 3 + 4), w2 = Le32(row + x * 3 + 8);
                    // Twelve bytes hold B G R four times over, so pixels 1 and 2 straddle the
                    // words: pixel 1 takes its blue from the top byte of w0 and its green and red
                    // from the low half of w1, pixel 2 its red from the low byte of w2. The loop
                    // stops while four whole pixels remain, and the one to three left over go
                    // singly.
                    const uint32_t px[4] = {w0 & 0xFFFFFF, (w0 >> 24) | ((w1 & 0xFFFF) << 8), (w1 >> 16) | ((w2 & 0xFF) << 16),
                                            w2 >> 8};
                    std::memcpy(out + static_cast<size_t>(x) * 4, px, 16);
                }
                for (; x < w; ++x) {
                    const uint32_t c = static_cast<uint32_t>((row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]);
                    std::memcpy(out + static_cast<size_t>(x) * 4, &c, 4);
                }
                break;
            }
            put([&](int x) {
                return static_cast<uint32_t>((row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]);
            });
            break;
        default:
            put([&](int x) {
                const uint32_t v = Le32(row + x * 4);
                return (red.Of(v) << 16) | (green.Of(v) << 8) | blue.Of(v);
            });
            break;
        }
    }
    return b;
}

// Opens the file positioned at its end, so that tellg gives the size all the checks in ReadBmp are
// made against. Null means the file could not be opened or is not a bitmap that ReadBmp accepts.
GdiBitmap* LoadBmpFile(const char* path, bool asDib)
{
    std::ifstream in(platform::ResolvePath(path), std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    if (size < 0) return nullptr;
    BmpFile file(in, static_cast<uint64_t>(size));
    return ReadBmp(file, asDib);
}

}  // namespace

HBITMAP platform::gdi::DecodeBmp(const uint8_t* data, size_t size, bool asDib)
{
    if (!data) return nullptr;
    BmpMemory bytes(data, size);
    return ReadBmp(bytes, asDib);
}

// A small number in place of the name is a resource id and is looked up as a path; a real name is
// taken only with LR_LOADFROMFILE. The requested size is ignored. The HANDLE carries a GdiObject
// pointer, and a caller must cast back through GdiObject as LoadBitmap does.
HANDLE LoadImage(HINSTANCE, LPCSTR name, UINT type, int, int, UINT flags)
{
    if (type != IMAGE_BITMAP || !name) return nullptr;
    const char* path = name;
    if (IS_INTRESOURCE(name)) {
        path = platform::FindBitmapResource(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
        if (!path) return nullptr;
    } else if (!(flags & LR_LOADFROMFILE)) {
        return nullptr;
    }
    return static_cast<GdiObject*>(LoadBmpFile(path, (flags & LR_CREATEDIBSECTION) != 0));
}

HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name)
{
    return static_cast<HBITMAP>(static_cast<GdiObject*>(LoadImage(inst, name, IMAGE_BITMAP, 0, 0, 0)));
}

// The handle is not an object but the icon's resource number, from 1 to 0xFFFF. Pixels of pure
// magenta are skipped so what lies beneath shows through, and the rest go through SetPixel, which
// does the clipping.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    const auto id = reinterpret_cast<uintptr_t>(icon);
    if (!platform::gdi::ToDc(hdc) || id == 0 || id > 0xFFFF) return FALSE;
    // Each icon's picture is read once and kept for the run (a missing one is not looked for again).
    static std::map<uintptr_t, std::unique_ptr<GdiBitmap>> pictures;
    auto [it, fresh] = pictures.try_emplace(id);
    if (fresh)
        if (const char* path = platform::FindIconResource(static_cast<UINT>(id))) it->second.reset(LoadBmpFile(path, false));
    const GdiBitmap* picture = it->second.get();
    if (!picture) return FALSE;
    constexpr uint32_t kTransparent = 0xFF00FF;
    for (int j = 0; j < picture->height; ++j)
        for (int i = 0; i < picture->width; ++i) {
            const uint32_t c = picture->GetXrgb(i, j);
            if (c != kTransparent) SetPixel(hdc, x + i, y + j, platform::gdi::XrgbToColorref(c));
        }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Device contexts

GdiDc* platform::gdi::ToDc(HDC hdc)
{
    if (!hdc || hdc->magic != GdiDc::kMagic) return nullptr;
    return hdc;
}

// Gives the drawable area in surface coordinates: the visible region cut to the surface and then
// to the clip the program selected. Because the surface's bounds are always part of it, fills and
// blits that walk its rectangles need no range checks of their own.
const Region& GdiDc::Clip() const
{
    if (!clipValid) {
        clipCache = vis;
        if (surface) clipCache.Intersect(RECT{0, 0, surface->width, surface->height});
        if (st.hasClip) clipCache.Intersect(st.clip);
        clipValid = true;
    }
    return clipCache;
}

namespace {

// Puts an object in a slot and moves the counts: the old one loses a holder and is freed if that
// was the last and its deletion was pending. The early return for the same object is needed, as
// dropping the last hold on a pending object would free it just before it was stored again.
void Select(GdiObject*& slot, GdiObject* obj)
{
    if (slot == obj) return;
    if (slot) {
        --slot->selected;
        if (slot->selected == 0 && slot->deletePending) {
            if (slot->type == OBJ_FONT)
                platform::gdi::DeleteFontObject(slot);
            else
                delete slot;
        }
    }
    slot = obj;
    if (obj) ++obj->selected;
}

template <typename T>
void SelectTyped(T*& slot, T* obj)
{
    GdiObject* s = reinterpret_cast<GdiObject*>(slot);
    Select(s, reinterpret_cast<GdiObject*>(obj));
    slot = reinterpret_cast<T*>(s);
}

// Gives a new DC its starting pen, brush and font. The bitmap slot stays null, which in a memory
// DC stands for the default bitmap.
void InitState(GdiDc* dc)
{
    SelectTyped(dc->st.pen, static_cast<GdiPen*>(Stock(BLACK_PEN)));
    SelectTyped(dc->st.brush, static_cast<GdiBrush*>(Stock(WHITE_BRUSH)));
    SelectTyped(dc->st.font, platform::gdi::DefaultFont());
}

// Selecting null in each slot drops the holds and may free objects that were waiting for it. A
// state has to be released before it is overwritten or popped, or its objects would stay counted
// for good.
void ReleaseState(GdiDc::State& s)
{
    SelectTyped(s.pen, static_cast<GdiPen*>(nullptr));
    SelectTyped(s.brush, static_cast<GdiBrush*>(nullptr));
    SelectTyped(s.font, static_cast<GdiFont*>(nullptr));
    SelectTyped(s.bitmap, static_cast<GdiBitmap*>(nullptr));
    SelectTyped(s.palette, static_cast<GdiPalette*>(nullptr));
}

// Copying a State copies bare pointers, so each copy that is kept needs its own holds;
// ReleaseState is the counterpart.
void AddRefState(GdiDc::State& s)
{
    for (GdiObject* o : {static_cast<GdiObject*>(s.pen), static_cast<GdiObject*>(s.brush),
                         reinterpret_cast<GdiObject*>(s.font), static_cast<GdiObject*>(s.bitmap),
                         static_cast<GdiObject*>(s.palette)})
        if (o) ++o->selected;
}

}  // namespace

void platform::gdi::SelectInto(GdiObject*& slot, GdiObject* obj) { Select(slot, obj); }

// The visible region is in surface coordinates, not relative to the origin, since Clip() cuts it
// directly to the surface's rectangle.
HDC platform::gdi::MakeWindowDc(HWND hwnd, GdiBitmap* surface, POINT origin, const Region& vis)
{
    auto* dc = new GdiDc;
    dc->hwnd = hwnd;
    dc->surface = surface;
    dc->dcOrg = origin;
    dc->vis = vis;
    InitState(dc);
    return dc;
}

// Starts out on a 1 x 1 monochrome bitmap of its own, so the DC has a surface before anything is
// selected. CreateCompatibleBitmap recognises exactly this bitmap when it chooses a depth of 1.
HDC CreateCompatibleDC(HDC)
{
    auto* dc = new GdiDc;
    dc->memory = true;
    dc->defaultBitmap = std::make_unique<GdiBitmap>();
    dc->defaultBitmap->Alloc(1, 1, 1);
    dc->surface = dc->defaultBitmap.get();
    dc->vis.SetRect(RECT{0, 0, 1, 1});
    InitState(dc);
    return dc;
}

BOOL DeleteDC(HDC hdc)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return FALSE;
    // The saved states hold objects too, so each is released along with the current one; otherwise
    // a bitmap saved with SaveDC and never restored would remain in use.
    for (auto& s : dc->saved) ReleaseState(s);
    ReleaseState(dc->st);
    dc->magic = 0;
    delete dc;
    return TRUE;
}

// Swaps in the object by its type and returns the one it replaces, for the caller to select again
// later. A null object or a type not handled here gives null and changes nothing.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !obj) return nullptr;
    switch (obj->type) {
    case OBJ_PEN: {
        GdiPen* old = dc->st.pen;
        SelectTyped(dc->st.pen, static_cast<GdiPen*>(obj));
        return old;
    }
    case OBJ_BRUSH: {
        GdiBrush* old = dc->st.brush;
        SelectTyped(dc->st.brush, static_cast<GdiBrush*>(obj));
        return old;
    }
    case OBJ_FONT: {
        GdiFont* old = dc->st.font;
        SelectTyped(dc->st.font, reinterpret_cast<GdiFont*>(obj));
        return reinterpret_cast<GdiObject*>(old);
    }
    case OBJ_BITMAP: {
        if (!dc->memory) return nullptr;
        auto* bmp = static_cast<GdiBitmap*>(obj);
        // A null bitmap slot stands for the default bitmap, which belongs to the DC and is never
        // counted. Returning it here lets a caller put it back, and the branch below turns it into
        // null again.
        GdiBitmap* old = dc->st.bitmap ? dc->st.bitmap : dc->defaultBitmap.get();
        if (bmp == dc->defaultBitmap.get()) {
            SelectTyped(dc->st.bitmap, static_cast<GdiBitmap*>(nullptr));
            dc->surface = dc->defaultBitmap.get();
        } else {
            SelectTyped(dc->st.bitmap, bmp);
            dc->surface = bmp;
        }
        // The visible region follows the new bitmap's size, and the cached clip must go with it,
        // or drawing would still be limited to, or run beyond, the old bitmap. A clip the program
        // selected earlier remains in force.
        dc->vis.SetRect(RECT{0, 0, dc->surface->width, dc->surface->height});
        dc->InvalidateClip();
        return old;
    }
    case OBJ_REGION:
        // For a region the result is no object but the kind of the resulting clip, a small number
        // in a handle's clothing.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(obj))));
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT kind)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return nullptr;
    switch (kind) {
    case OBJ_PEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return reinterpret_cast<GdiObject*>(dc->st.font);
    case OBJ_BITMAP: return dc->surface;
    }
    return nullptr;
}

// Returns the new depth of the stack, so the first save gives 1; that number is what RestoreDC
// takes as a level.
int SaveDC(HDC hdc)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    AddRefState(dc->saved.back());
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || dc->saved.empty()) return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // A negative number counts back from the newest save. With three saved, -1 gives 3 + -1 + 1 =
    // 3, the newest, and -3 gives 1. Zero maps to 0 and is refused.
    int target = saved < 0 ? n + saved + 1 : saved;
    if (target < 1 || target > n) return FALSE;
    while (static_cast<int>(dc->saved.size()) > target) {
        ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    ReleaseState(dc->st);
    // The saved state's holds pass to the current one along with the pointers, so there is neither
    // AddRefState nor ReleaseState for it here; popping only drops the bare copy.
    dc->st = dc->saved.back();
    dc->saved.pop_back();
    // The surface and the visible region are not part of the saved state, so a memory DC derives
    // both again from the restored bitmap slot.
    if (dc->memory) dc->surface = dc->st.bitmap ? dc->st.bitmap : dc->defaultBitmap.get();
    if (dc->memory) dc->vis.SetRect(RECT{0, 0, dc->surface->width, dc->surface->height});
    dc->InvalidateClip();
    return TRUE;
}

// Apart from the depth, which is the surface's, the answers are fixed: 96 dots per inch and a
// screen of 800 x 600, even when the handle is no DC.
int GetDeviceCaps(HDC hdc, int index)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return dc && dc->surface ? dc->surface->bpp : 32;
    case PLANES: return 1;
    case HORZRES: return 800;
    case VERTRES: return 600;
    }
    return 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF c)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF o = dc->st.bkColor;
    dc->st.bkColor = c;
    return o;
}
COLORREF GetBkColor(HDC hdc)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    return dc ? dc->st.bkColor : CLR_INVALID;
}
COLORREF SetTextColor(HDC hdc, COLORREF c)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF o = dc->st.textColor;
    dc->st.textColor = c;
    return o;
}
COLORREF GetTextColor(HDC hdc)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    return dc ? dc->st.textColor : CLR_INVALID;
}
// Only the two known modes are accepted; for anything else 0 is returned and the old mode stays.
int SetBkMode(HDC hdc, int mode)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    int o = dc->st.bkMode;
    dc->st.bkMode = mode;
    return o;
}
int GetBkMode(HDC hdc)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    return dc ? dc->st.bkMode : 0;
}
// Any value is stored; PlotPen treats the ones it does not know as a plain copy of the pen colour.
int SetROP2(HDC hdc, int mode)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return 0;
    int o = dc->st.rop2;
    dc->st.rop2 = mode;
    return o;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.viewportOrg;
    dc->st.viewportOrg = POINT{x, y};
    return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, POINT* out)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.viewportOrg;
    return TRUE;
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.viewportOrg;
    dc->st.viewportOrg.x += dx;
    dc->st.viewportOrg.y += dy;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Pixels, fills and lines

void platform::gdi::FillSurfaceRect(GdiBitmap* s, const RECT& r, uint32_t xrgb)
{
    if (s->bpp == 32) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(s->Row(y));
            std::fill(row + r.left, row + r.right, xrgb & 0xFFFFFF);
        }
        return;
    }
    if (s->bpp == 16) {
        // Lets SetXrgb pack the colour once, in 5-5-5 or 5-6-5 as the surface needs, and reads the
        // raw value back to fill with. This touches the first pixel, which is why the rectangle
        // may not be empty.
        s->SetXrgb(r.left, r.top, xrgb);
        uint16_t v;
        std::memcpy(&v, s->Row(r.top) + r.left * 2, 2);
        for (int y = r.top; y < r.bottom; ++y) {
            uint16_t* row = reinterpret_cast<uint16_t*>(s->Row(y));
            std::fill(row + r.left, row + r.right, v);
        }
        return;
    }
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) s->SetXrgb(x, y, xrgb);
}

namespace {

// Fills a logical rectangle with a brush, clipped.
void FillWithBrush(GdiDc* dc, const RECT& lr, HBRUSH brush)
{
    if (!dc->surface) return;
    bool isNull;
    COLORREF c = platform::gdi::BrushColor(brush, &isNull);
    if (isNull) return;
    RECT r{dc->DX(lr.left), dc->DY(lr.top), dc->DX(lr.right), dc->DY(lr.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    dc->Touch(r);
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // A handle of 25 or less is a system colour number and not a pointer, so this test has to
    // stand before brush->kind.
    if (v > 25 && brush->kind == GdiBrush::Kind::Pattern && brush->pattern) {
        const GdiBitmap& p = *brush->pattern;
        // The pattern is anchored to the DC's origin and not to the rectangle, so neighbouring
        // fills join without a seam. Adding the width before the second remainder keeps the index
        // from going negative: 3 pixels left of the origin with a width of 8 gives -3 + 8 = 5.
        int ox = dc->dcOrg.x + dc->st.viewportOrg.x, oy = dc->dcOrg.y + dc->st.viewportOrg.y;
        dc->Clip().ForEachRectIn(r, [&](const RECT& cr) {
            for (int y = cr.top; y < cr.bottom; ++y)
                for (int x = cr.left; x < cr.right; ++x)
                    dc->surface->SetXrgb(x, y, p.GetXrgb(((x - ox) % p.width + p.width) % p.width,
                                                         ((y - oy) % p.height + p.height) % p.height));
        });
        return;
    }
    uint32_t xrgb = ColorrefToXrgb(c);
    dc->Clip().ForEachRectIn(r, [&](const RECT& cr) { platform::gdi::FillSurfaceRect(dc->surface, cr, xrgb); });
}

// Takes surface coordinates and does its own clipping, so DrawLine can run outside the surface
// freely. The drawing mode set by SetROP2 acts here and nowhere else: fills ignore it.
void PlotPen(GdiDc* dc, int dx, int dy, uint32_t xrgb)
{
    GdiBitmap* s = dc->surface;
    if (!s->Contains(dx, dy) || !dc->Clip().Contains(dx, dy)) return;
    dc->Touch(dx, dy);
    switch (dc->st.rop2) {
    case R2_XORPEN: s->SetXrgb(dx, dy, s->GetXrgb(dx, dy) ^ xrgb); break;
    case R2_NOT: s->SetXrgb(dx, dy, ~s->GetXrgb(dx, dy) & 0xFFFFFF); break;
    case R2_BLACK: s->SetXrgb(dx, dy, 0); break;
    case R2_WHITE: s->SetXrgb(dx, dy, 0xFFFFFF); break;
    default: s->SetXrgb(dx, dy, xrgb); break;
    }
}

// A line in surface coordinates from (x0, y0) towards (x1, y1), the last point excluded.
void DrawLine(GdiDc* dc, int x0, int y0, int x1, int y1)
{
    GdiPen* pen = dc->st.pen;
    if (!pen || pen->style == PS_NULL || !dc->surface) return;
    uint32_t xrgb = ColorrefToXrgb(pen->color);
    int w = pen->width;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Integer line stepping: err holds the balance between the two directions, and each turn moves
    // x, y or both. From (0, 0) to (3, 1) it starts at 3 - 1 = 2 and plots (0, 0), (1, 0) and (2,
    // 1), stopping at the end point without drawing it.
    int err = dx + dy;
    int n = 0;
    while (!(x0 == x1 && y0 == y1)) {
        // n counts steps along the line. Dots are every second pixel; the other broken styles
        // share one pattern of six on and three off.
        bool on = pen->style == PS_SOLID || (pen->style == PS_DOT ? (n % 2) == 0 : (n % 9) < 6);
        if (on) {
            if (w == 1) {
                PlotPen(dc, x0, y0, xrgb);
            } else {
                // A wide pen stamps a square around each point: width 3 covers -1 to 1, width 2
                // covers -1 to 0.
                for (int oy = -(w / 2); oy < w - w / 2; ++oy)
                    for (int ox = -(w / 2); ox < w - w / 2; ++ox) PlotPen(dc, x0 + ox, y0 + oy, xrgb);
            }
        }
        ++n;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

}  // namespace

int FillRect(HDC hdc, const RECT* r, HBRUSH brush)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !r) return 0;
    FillWithBrush(dc, *r, brush);
    return 1;
}

// Four strips one pixel thick, all inside the rectangle, drawn with the brush and not the pen. An
// empty or reversed rectangle draws nothing and gives 0.
int FrameRect(HDC hdc, const RECT* r, HBRUSH brush)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !r || r->right <= r->left || r->bottom <= r->top) return 0;
    FillWithBrush(dc, RECT{r->left, r->top, r->right, r->top + 1}, brush);
    FillWithBrush(dc, RECT{r->left, r->bottom - 1, r->right, r->bottom}, brush);
    FillWithBrush(dc, RECT{r->left, r->top, r->left + 1, r->bottom}, brush);
    FillWithBrush(dc, RECT{r->right - 1, r->top, r->right, r->bottom}, brush);
    return 1;
}

// Inverts through GetXrgb and SetXrgb, so it works at each depth; on surfaces of 16 bits and more
// a second call with the same rectangle brings the picture back.
BOOL InvertRect(HDC hdc, const RECT* lr)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !lr || !dc->surface) return FALSE;
    RECT r{dc->DX(lr->left), dc->DY(lr->top), dc->DX(lr->right), dc->DY(lr->bottom)};
    dc->Touch(r);
    dc->Clip().ForEachRectIn(r, [&](const RECT& cr) {
        for (int y = cr.top; y < cr.bottom; ++y)
            for (int x = cr.left; x < cr.right; ++x) dc->surface->SetXrgb(x, y, ~dc->surface->GetXrgb(x, y) & 0xFFFFFF);
    });
    return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return FALSE;
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    bool pen = dc->st.pen && dc->st.pen->style != PS_NULL;
    if (pen) {
        FillWithBrush(dc, RECT{l + 1, t + 1, r - 1, b - 1}, dc->st.brush);
        // The right and bottom edges are exclusive, so the outline runs along r - 1 and b - 1.
        // Each side leaves out its last point and the next one starts there, so the four together
        // close the frame, and with a thin pen each corner is drawn once, which matters when the
        // mode is XOR.
        int x0 = dc->DX(l), y0 = dc->DY(t), x1 = dc->DX(r - 1), y1 = dc->DY(b - 1);
        DrawLine(dc, x0, y0, x1, y0);
        DrawLine(dc, x1, y0, x1, y1);
        DrawLine(dc, x1, y1, x0, y1);
        DrawLine(dc, x0, y1, x0, y0);
    } else {
        // Without a pen the figure is one pixel smaller to the right and below, as GDI draws it: a
        // box from 0 to 10 fills pixels 0 to 8.
        FillWithBrush(dc, RECT{l, t, r - 1, b - 1}, dc->st.brush);
    }
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.cur;
    dc->st.cur = POINT{x, y};
    return TRUE;
}

// The end point is not drawn but becomes the current position, so a following LineTo starts by
// drawing it. The position is kept in logical coordinates, and a viewport moved between two calls
// moves the start of the next line too.
BOOL LineTo(HDC hdc, int x, int y)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return FALSE;
    DrawLine(dc, dc->DX(dc->st.cur.x), dc->DY(dc->st.cur.y), dc->DX(x), dc->DY(y));
    dc->st.cur = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* out)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->st.cur;
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !dc->surface) return CLR_INVALID;
    int dx = dc->DX(x), dy = dc->DY(y);
    if (!dc->surface->Contains(dx, dy) || !dc->Clip().Contains(dx, dy)) return CLR_INVALID;
    return XrgbToColorref(dc->surface->GetXrgb(dx, dy));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !dc->surface) return CLR_INVALID;
    int dx = dc->DX(x), dy = dc->DY(y);
    if (!dc->surface->Contains(dx, dy) || !dc->Clip().Contains(dx, dy)) return CLR_INVALID;
    dc->Touch(dx, dy);
    dc->surface->SetXrgb(dx, dy, ColorrefToXrgb(c));
    // The answer is the colour as stored, read back from the surface, so on a 16-bit surface it
    // can differ from c. CLR_INVALID is left for points outside the clip, which is what SetPixelV
    // tests for.
    return XrgbToColorref(dc->surface->GetXrgb(dx, dy));
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF c) { return SetPixel(hdc, x, y, c) != CLR_INVALID; }

BOOL DrawFocusRect(HDC hdc, const RECT* lr)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !lr || !dc->surface) return FALSE;
    // A dotted frame drawn by inverting every other pixel.
    auto inv = [&](int x, int y) {
        int dx = dc->DX(x), dy = dc->DY(y);
        if (dc->surface->Contains(dx, dy) && dc->Clip().Contains(dx, dy)) {
            dc->Touch(dx, dy);
            dc->surface->SetXrgb(dx, dy, ~dc->surface->GetXrgb(dx, dy) & 0xFFFFFF);
        }
    };
    for (int x = lr->left; x < lr->right; x += 2) {
        inv(x, lr->top);
        inv(x, lr->bottom - 1);
    }
    // Starts two below the top because the corner pixel belongs to the top row; inverting it again
    // would undo it. As everything is done by inversion, drawing the same frame a second time
    // erases it on surfaces of 16 bits and more.
    for (int y = lr->top + 2; y < lr->bottom - 1; y += 2) {
        inv(lr->left, y);
        inv(lr->right - 1, y);
    }
    return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !dc->surface) return FALSE;
    GdiBitmap* s = dc->surface;
    const platform::Region& clip = dc->Clip();
    const int sx = dc->DX(x), sy = dc->DY(y);
    if (!s->Contains(sx, sy) || !clip.Contains(sx, sy)) return FALSE;
    // The border as the surface would store it, so that it compares with the surface's own pixels.
    GdiBitmap probe;
    // The depth, the 16-bit layout and the colour table must all match the surface for the
    // comparison to hold. In 5-5-5 a border channel of 100 is stored so that it reads 99, and a
    // test against 100 would never find the border.
    probe.Alloc(1, 1, s->bpp);
    probe.is565 = s->is565;
    probe.colors = s->colors;
    probe.SetXrgb(0, 0, ColorrefToXrgb(border));
    const uint32_t edge = probe.GetXrgb(0, 0);
    if (s->GetXrgb(sx, sy) == edge) return FALSE;
    bool isNull;
    const uint32_t fill = ColorrefToXrgb(platform::gdi::BrushColor(dc->st.brush, &isNull));
    // Nothing can be painted with a null brush, yet the start point was valid, so the call still
    // succeeds.
    if (isNull) return TRUE;
    const size_t w = static_cast<size_t>(s->width);
    // Filled pixels have to be remembered, because the fill colour is usually not the border
    // colour and they would count as open again and again.
    std::vector<bool> seen(w * static_cast<size_t>(s->height), false);
    auto open = [&](int px, int py) {
        return s->Contains(px, py) && !seen[static_cast<size_t>(py) * w + static_cast<size_t>(px)] &&
               clip.Contains(px, py) && s->GetXrgb(px, py) != edge;
    };
    std::vector<POINT> stack{POINT{sx, sy}};
    while (!stack.empty()) {
        const POINT p = stack.back();
        stack.pop_back();
        if (!open(p.x, p.y)) continue;
        int l = p.x, r = p.x;
        while (open(l - 1, p.y)) --l;
        while (open(r + 1, p.y)) ++r;
        dc->Touch(RECT{l, p.y, r + 1, p.y + 1});
        for (int i = l; i <= r; ++i) {
            seen[static_cast<size_t>(p.y) * w + static_cast<size_t>(i)] = true;
            s->SetXrgb(i, p.y, fill);
        }
        for (int ny : {p.y - 1, p.y + 1})
            for (int i = l; i <= r; ++i)
                if (open(i, ny) && !open(i - 1, ny)) stack.push_back(POINT{i, ny});
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Blits

namespace {

// The source of a blit: a surface and the colours its DC gives monochrome conversions.
struct BlitSource {
    const GdiBitmap* bmp;
    COLORREF bk;  // source DC's background colour: colour-to-mono key
};

// Combines whole 0x00RRGGBB values. The inverted results have their top byte set, so the caller
// masks them. A code that is not listed acts as SRCCOPY.
uint32_t ApplyRop(DWORD rop, uint32_t s, uint32_t d, uint32_t p)
{
    switch (rop) {
    case SRCCOPY: return s;
    case SRCPAINT: return s | d;
    case SRCAND: return s & d;
    case SRCINVERT: return s ^ d;
    case SRCERASE: return s & ~d;
    case NOTSRCCOPY: return ~s;
    case NOTSRCERASE: return ~(s | d);
    case MERGEPAINT: return ~s | d;
    case PATCOPY: return p;
    case PATINVERT: return p ^ d;
    case DSTINVERT: return ~d;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFF;
    }
    return s;
}

// The third byte of the code is a truth table in which the source's value switches between entries
// two bits apart; if those pairs are equal, the source does not matter. For PATCOPY, 0xF0 against
// 0x3C differs by 0xCC, and & 0x33 leaves 0. For SRCCOPY, 0xCC against 0x33 leaves 0x33.
bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }

// A row of 5-5-5 pixels as 0x00RRGGBB, each 5-bit channel widened by repeating its top bits (the
// table holds the same values, for the pixels left over).
void Expand555Row(uint32_t* dst, const uint16_t* src, int n, const uint32_t* table)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i five = _mm_set1_epi16(0x1F);
    for (; x + 8 <= n; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i r5 = _mm_and_si128(_mm_srli_epi16(v, 10), five);
        const __m128i g5 = _mm_and_si128(_mm_srli_epi16(v, 5), five);
        const __m128i b5 = _mm_and_si128(v, five);
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g5, 3), _mm_srli_epi16(g5, 2));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
        // Green and blue share one 16-bit lane, and interleaving it with the red lane gives 32-bit
        // pixels with a zero top byte. The unused bit 15 is dropped by the mask on red here and by
        // 0x7FFF in the loop below.
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi16(gb, r8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_unpackhi_epi16(gb, r8));
    }
#endif
    for (; x < n; ++x) dst[x] = table[src[x] & 0x7FFF];
}

// Copies one clipped rectangle; (sx0, sy0) is the source pixel for the rectangle's top-left.
void BlitRect(GdiDc* dst, const RECT& r, const BlitSource* src, int sx0, int sy0, DWORD rop, uint32_t pat)
{
    GdiBitmap* d = dst->surface;
    const int w = r.right - r.left;
    // Whole bytes of equal pixels: a plain copy of each row.
    if (src && rop == SRCCOPY && src->bmp->bpp == d->bpp && d->bpp >= 8 && src->bmp->is565 == d->is565 &&
        (d->bpp != 8 || src->bmp->colors == d->colors)) {
        // At 8 bits the bytes are indices and mean the same colour only when both tables agree,
        // hence the comparison above. Below 8 bits pixels share bytes, so those bitmaps take the
        // general path.
        size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(d->bpp / 8);
        for (int y = r.top; y < r.bottom; ++y)
            std::memmove(d->Row(y) + r.left * (d->bpp / 8), src->bmp->Row(sy0 + y - r.top) + sx0 * (d->bpp / 8), bytes);
        return;
    }
    if (src && src->bmp->bpp == 16 && !src->bmp->is565 && d->bpp == 32 && (rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT)) {
        // Every 5-5-5 value expanded once: the pages of every screen go through here on every tick.
        static const std::vector<uint32_t> expanded = [] {
            std::vector<uint32_t> t(1u << 15);
            for (uint32_t v = 0; v < t.size(); ++v) {
                const uint32_t rr = (v >> 10) & 31, gg = (v >> 5) & 31, bb = v & 31;
                t[v] = (((rr << 3) | (rr >> 2)) << 16) | (((gg << 3) | (gg >> 2)) << 8) | ((bb << 3) | (bb >> 2));
            }
            return t;
        }();
        const uint32_t* table = expanded.data();
        auto expand = [table](uint16_t v) { return table[v & 0x7FFF]; };
        // One loop per operation, so that the copy, the usual case, is a plain loop.
        auto rows = [&](auto combine) {
            for (int y = r.top; y < r.bottom; ++y) {
                const uint16_t* sp = reinterpret_cast<const uint16_t*>(src->bmp->Row(sy0 + y - r.top)) + sx0;
                uint32_t* dp = reinterpret_cast<uint32_t*>(d->Row(y)) + r.left;
                for (int x = 0; x < w; ++x) dp[x] = combine(dp[x], expand(sp[x]));
            }
        };
        if (rop == SRCCOPY)
            for (int y = r.top; y < r.bottom; ++y)
                Expand555Row(reinterpret_cast<uint32_t*>(d->Row(y)) + r.left,
                             reinterpret_cast<const uint16_t*>(src->bmp->Row(sy0 + y - r.top)) + sx0, w, table);
        else if (rop == SRCAND)
            rows([](uint32_t dv, uint32_t s) { return dv & s; });
        else
            rows([](uint32_t dv, uint32_t s) { return (dv | s) & 0xFFFFFF; });
        return;
    }
    // The general path, through 0x00RRGGBB values and the monochrome conversion rules.
    uint32_t monoFg = ColorrefToXrgb(dst->st.textColor), monoBg = ColorrefToXrgb(dst->st.bkColor);
    uint32_t srcKey = src ? ColorrefToXrgb(src->bk) : 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            uint32_t s = 0;
            if (src) {
                s = src->bmp->GetXrgb(sx0 + x - r.left, sy0 + y - r.top);
                if (src->bmp->bpp == 1 && d->bpp != 1) s = s ? monoBg : monoFg;
                else if (src->bmp->bpp != 1 && d->bpp == 1) s = s == srcKey ? 0xFFFFFF : 0;
            }
            uint32_t dv = d->GetXrgb(x, y);
            d->SetXrgb(x, y, ApplyRop(rop, s, dv, pat) & 0xFFFFFF);
        }
    }
}

// Clips the destination rectangle (surface coordinates) to the DC and, with a source, to the
// source's bounds, then blits each piece.
void Blit(GdiDc* dst, RECT dr, const BlitSource* src, int sx, int sy, DWORD rop, uint32_t pat)
{
    if (!dst->surface) return;
    if (src) {
        // Keep the source rectangle inside the source surface.
        int dxo = dr.left - sx, dyo = dr.top - sy;
        RECT sr{sx, sy, sx + (dr.right - dr.left), sy + (dr.bottom - dr.top)};
        RECT sb{0, 0, src->bmp->width, src->bmp->height};
        if (!IntersectRect(&sr, &sr, &sb)) return;
        dr = RECT{sr.left + dxo, sr.top + dyo, sr.right + dxo, sr.bottom + dyo};
        dst->Touch(dr);
        dst->Clip().ForEachRectIn(dr, [&](const RECT& cr) { BlitRect(dst, cr, src, cr.left - dxo, cr.top - dyo, rop, pat); });
    } else {
        dst->Touch(dr);
        dst->Clip().ForEachRectIn(dr, [&](const RECT& cr) { BlitRect(dst, cr, nullptr, 0, 0, rop, pat); });
    }
}

}  // namespace

BOOL BitBlt(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int sx, int sy, DWORD rop)
{
    GdiDc* dst = platform::gdi::ToDc(hdst);
    if (!dst || cx <= 0 || cy <= 0) return FALSE;
    // Only the corner is converted; the size is added in pixels.
    RECT dr{dst->DX(x), dst->DY(y), dst->DX(x) + cx, dst->DY(y) + cy};
    bool isNull;
    // Operations without a pattern simply never look at this value.
    uint32_t pat = ColorrefToXrgb(platform::gdi::BrushColor(dst->st.brush, &isNull));
    // The source DC is looked at only when the operation needs one, which is why PatBlt can pass
    // null for it.
    if (!RopUsesSource(rop)) {
        Blit(dst, dr, nullptr, 0, 0, rop, pat);
        return TRUE;
    }
    GdiDc* src = platform::gdi::ToDc(hsrc);
    if (!src || !src->surface) return FALSE;
    // Copying a surface onto itself with overlap (scrolling) must read before it writes.
    std::unique_ptr<GdiBitmap> copy;
    const GdiBitmap* sb = src->surface;
    if (src->surface == dst->surface) {
        copy = std::make_unique<GdiBitmap>(*src->surface);
        // The copied object's bits would still point at the original's pixels, so it is aimed at
        // the copy's own storage; without this the copy would protect nothing.
        copy->bits = copy->storage.data();
        sb = copy.get();
    }
    BlitSource bs{sb, src->st.bkColor};
    Blit(dst, dr, &bs, src->DX(sx), src->DY(sy), rop, pat);
    return TRUE;
}

// Equal sizes go to BitBlt, which also handles a surface copied onto itself. Here the scaled copy
// is finished before the first write, so overlap needs no further care.
BOOL StretchBlt(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int sx, int sy, int scx, int scy, DWORD rop)
{
    if (cx == scx && cy == scy) return BitBlt(hdst, x, y, cx, cy, hsrc, sx, sy, rop);
    GdiDc* dst = platform::gdi::ToDc(hdst);
    GdiDc* src = platform::gdi::ToDc(hsrc);
    if (!dst || !src || !dst->surface || !src->surface || cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return FALSE;
    // Nearest pixel, through a scaled copy of the source rectangle.
    GdiBitmap tmp;
    // Keeping the source's depth means that a monochrome source is still monochrome when BlitRect
    // applies its conversion rules.
    tmp.Alloc(cx, cy, src->surface->bpp);
    tmp.is565 = src->surface->is565;
    int bx = src->DX(sx), by = src->DY(sy);
    for (int j = 0; j < cy; ++j) {
        int syy = by + static_cast<int>(static_cast<long long>(j) * scy / cy);
        for (int i = 0; i < cx; ++i) {
            // The product is made in 64 bits so that large sizes do not overflow. Stretching 3
            // pixels to 6 takes sources 0, 0, 1, 1, 2, 2. Positions outside the source surface
            // give black.
            int sxx = bx + static_cast<int>(static_cast<long long>(i) * scx / cx);
            tmp.SetXrgb(i, j, src->surface->Contains(sxx, syy) ? src->surface->GetXrgb(sxx, syy) : 0);
        }
    }
    BlitSource bs{&tmp, src->st.bkColor};
    bool isNull;
    uint32_t pat = ColorrefToXrgb(platform::gdi::BrushColor(dst->st.brush, &isNull));
    Blit(dst, RECT{dst->DX(x), dst->DY(y), dst->DX(x) + cx, dst->DY(y) + cy}, &bs, 0, 0, rop, pat);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop)
{
    return BitBlt(hdc, x, y, cx, cy, nullptr, 0, 0, rop);
}

namespace {

// A non-owning view of DIB bits as a bitmap.
bool ViewDib(const void* bits, const BITMAPINFO* info, GdiBitmap& view)
{
    if (!bits || !info) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if ((bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) || h.biWidth <= 0 || h.biHeight == 0) return false;
    if ((bpp == 4 || bpp == 8 || bpp == 24) && (h.biCompression != BI_RGB || h.biClrUsed > (bpp == 24 ? 0u : 1u << bpp)))
        return false;
    view.width = h.biWidth;
    view.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    view.bpp = h.biBitCount;
    view.stride = ((view.width * view.bpp + 31) / 32) * 4;
    view.bottomUp = h.biHeight > 0;
    view.bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
    if (view.bpp == 16 && h.biCompression == BI_BITFIELDS) {
        DWORD rmask;
        std::memcpy(&rmask, &info->bmiColors[0], 4);
        view.is565 = rmask == 0xF800;
    }
    if (view.bpp <= 8) platform::gdi::ReadColorTable(info, view.colors);
    return true;
}

}  // namespace

int StretchDIBits(HDC hdc, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy, const void* bits,
                  const BITMAPINFO* info, UINT, DWORD rop)
{
    GdiDc* dst = platform::gdi::ToDc(hdc);
    GdiBitmap view;
    if (!dst || !ViewDib(bits, info, view) || cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return 0;
    // The source origin of a bottom-up DIB counts from its bottom row.
    int top = view.bottomUp ? view.height - sy - scy : sy;
    bool isNull;
    uint32_t pat = ColorrefToXrgb(platform::gdi::BrushColor(dst->st.brush, &isNull));
    // A DIB has no DC of its own, so the destination's background serves as the key for drawing
    // onto a monochrome surface.
    BlitSource bs{&view, dst->st.bkColor};
    RECT dr{dst->DX(x), dst->DY(y), dst->DX(x) + cx, dst->DY(y) + cy};
    if (cx == scx && cy == scy) {
        Blit(dst, dr, &bs, sx, top, rop, pat);
        return cy;
    }
    if (cx % scx == 0 && cy % scy == 0 && rop == SRCCOPY && dst->surface && dst->surface->bpp == 32) {
        // Integer zoom: each source pixel becomes a block.
        int zx = cx / scx, zy = cy / scy;
        dst->Touch(dr);
        dst->Clip().ForEachRectIn(dr, [&](const RECT& cr) {
            for (int yy = cr.top; yy < cr.bottom; ++yy) {
                // Measured from the whole destination and not from the clipped piece, so blocks
                // keep their place however the clip cuts them. At a zoom of 3, the pixel 7 from
                // the left shows source column 2. Pixels whose source lies outside the DIB are
                // left as they were.
                int syy = top + (yy - dr.top) / zy;
                if (syy < 0 || syy >= view.height) continue;
                uint32_t* dp = reinterpret_cast<uint32_t*>(dst->surface->Row(yy));
                for (int xx = cr.left; xx < cr.right; ++xx) {
                    int sxx = sx + (xx - dr.left) / zx;
                    if (sxx >= 0 && sxx < view.width) dp[xx] = view.GetXrgb(sxx, syy);
                }
            }
        });
        return cy;
    }
    GdiBitmap tmp;
    tmp.Alloc(cx, cy, 32);
    for (int j = 0; j < cy; ++j) {
        int syy = top + static_cast<int>(static_cast<long long>(j) * scy / cy);
        for (int i = 0; i < cx; ++i) {
            int sxx = sx + static_cast<int>(static_cast<long long>(i) * scx / cx);
            tmp.SetXrgb(i, j, view.Contains(sxx, syy) ? view.GetXrgb(sxx, syy) : 0);
        }
    }
    BlitSource ts{&tmp, dst->st.bkColor};
    Blit(dst, dr, &ts, 0, 0, rop, pat);
    return cy;
}

// Source and destination have the same size, so this always takes the unscaled branch of
// StretchDIBits.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD cx, DWORD cy, int sx, int sy, UINT, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage)
{
    (void)scanLines;
    return StretchDIBits(hdc, x, y, static_cast<int>(cx), static_cast<int>(cy), sx, sy, static_cast<int>(cx),
                         static_cast<int>(cy), bits, info, usage, SRCCOPY);
}

// ---------------------------------------------------------------------------------------------
// Clipping

namespace {

// A region is kept as bands of rows with spans in them; a single band with a single span is a
// plain rectangle.
int RegionKind(const Region& r)
{
    if (r.IsEmpty()) return NULLREGION;
    return r.Bands().size() == 1 && r.Bands()[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// A region in logical coordinates of the DC, made surface coordinates.
Region ToSurface(GdiDc* dc, const Region& logical)
{
    Region r = logical;
    r.Offset(dc->DX(0), dc->DY(0));
    return r;
}

}  // namespace

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return ERROR;
    // The region is in device units relative to the DC's origin (the viewport origin does not apply).
    auto dev = [&](const Region& r) {
        Region o = r;
        o.Offset(dc->dcOrg.x, dc->dcOrg.y);
        return o;
    };
    if (!rgn) {
        if (mode != RGN_COPY) return ERROR;
        // A null region with RGN_COPY removes the program's clip, which leaves the visible region
        // alone to limit drawing. With the other modes null is an error.
        dc->st.hasClip = false;
    } else {
        Region r = dev(rgn->rgn);
        // With no clip selected yet there is nothing to combine with: AND, OR and XOR take the
        // region as it is, and DIFF cuts it out of the visible region.
        if (mode == RGN_COPY || !dc->st.hasClip) {
            if (mode == RGN_COPY || mode == RGN_AND || mode == RGN_OR) {
                dc->st.clip = r;
            } else if (mode == RGN_DIFF) {
                Region all = dc->vis;
                all.Subtract(r);
                dc->st.clip = all;
            } else {
                dc->st.clip = r;
            }
        } else {
            Region::Op op = mode == RGN_AND ? Region::Op::And : mode == RGN_OR ? Region::Op::Or
                            : mode == RGN_XOR ? Region::Op::Xor : Region::Op::Diff;
            dc->st.clip = Region::Combine(dc->st.clip, r, op);
        }
        dc->st.hasClip = true;
    }
    dc->InvalidateClip();
    return RegionKind(dc->Clip());
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

// Takes logical coordinates, unlike ExtSelectClipRgn, so the viewport origin counts. The clip is
// stored in surface coordinates, and a viewport moved later does not move it.
int IntersectClipRect(HDC hdc, int l, int t, int r, int b)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return ERROR;
    Region rr = ToSurface(dc, Region(RECT{l, t, r, b}));
    if (dc->st.hasClip)
        dc->st.clip.Intersect(rr);
    else
        dc->st.clip = rr;
    dc->st.hasClip = true;
    dc->InvalidateClip();
    return RegionKind(dc->Clip());
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc) return ERROR;
    if (!dc->st.hasClip) {
        // Subtracting needs something to subtract from, so without a clip the visible part of the
        // surface becomes the starting one.
        dc->st.clip = dc->vis;
        if (dc->surface) dc->st.clip.Intersect(RECT{0, 0, dc->surface->width, dc->surface->height});
    }
    dc->st.clip.Subtract(ToSurface(dc, Region(RECT{l, t, r, b})));
    dc->st.hasClip = true;
    dc->InvalidateClip();
    return RegionKind(dc->Clip());
}

// Gives the box in logical coordinates, the surface box shifted back by the DC's origin, ready to
// be passed to the drawing calls.
int GetClipBox(HDC hdc, RECT* out)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !out) return ERROR;
    RECT b = dc->Clip().Bounds();
    OffsetRect(&b, -dc->DX(0), -dc->DY(0));
    *out = b;
    return RegionKind(dc->Clip());
}

UINT GetBoundsRect(HDC hdc, RECT* out, UINT flags)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !out) return 0;
    RECT b{0, 0, 0, 0};
    // The bounds are kept in surface coordinates and not clipped, so they are cut to the present
    // clip here. The reset comes after they have been read, which lets one call fetch and clear
    // them.
    const RECT clip = dc->Clip().Bounds();
    if (!IntersectRect(&b, &dc->bounds, &clip)) b = RECT{0, 0, 0, 0};
    if (flags & DCB_RESET) dc->bounds = RECT{0, 0, 0, 0};
    const bool any = b.right > b.left && b.bottom > b.top;
    if (any) OffsetRect(&b, -dc->DX(0), -dc->DY(0));
    *out = b;
    return any ? DCB_SET : DCB_RESET;
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    return dc && dc->Clip().Contains(dc->DX(x), dc->DY(y));
}

// ---------------------------------------------------------------------------------------------
// Regions

HRGN CreateRectRgn(int l, int t, int r, int b)
{
    auto* g = new GdiRegion;
    // Corners may come in any order and are sorted here; SetRectRgn passes them on as they are.
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    g->rgn.SetRect(RECT{l, t, r, b});
    return g;
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data)
{
    if (xform || !data || size < sizeof(RGNDATAHEADER)) return nullptr;
    const RGNDATAHEADER& h = data->rdh;
    // The header's own size has to be checked first: the next line subtracts it from size, and an
    // unsigned result would wrap if it were larger. There the count is compared by division, as
    // nCount * sizeof(RECT) could overflow.
    if (h.iType != RDH_RECTANGLES || h.dwSize < sizeof(RGNDATAHEADER) || h.dwSize > size) return nullptr;
    if (h.nCount > (size - h.dwSize) / sizeof(RECT)) return nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data) + h.dwSize;
    std::vector<RECT> rects(h.nCount);
    if (h.nCount) std::memcpy(rects.data(), bytes, h.nCount * sizeof(RECT));
    auto* g = new GdiRegion;
    g->rgn = platform::Region::FromRects(std::move(rects));
    return g;
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

// Builds the shape one row at a time, measuring at the middle of each row. In a 4 x 4 box, row 0
// has dy -0.75 and half 1.32, which gives columns 1 to 3, the end excluded; row 1 gives the full 0
// to 4. A box without area yields an empty region, not null.
HRGN CreateEllipticRgn(int l, int t, int r, int b)
{
    auto* g = new GdiRegion;
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    if (rx <= 0 || ry <= 0) return g;
    for (int y = t; y < b; ++y) {
        double dy = (y + 0.5 - cy) / ry;
        if (dy * dy > 1) continue;
        double half = rx * std::sqrt(1 - dy * dy);
        int x1 = static_cast<int>(std::lround(cx - half)), x2 = static_cast<int>(std::lround(cx + half));
        if (x2 > x1) g->rgn.Union(RECT{x1, y, x2, y + 1});
    }
    return g;
}

// w and h are the full size of the corner ellipse, so each corner takes half of them. Rows nearer
// than ry to the top or bottom are drawn in on both sides: with 4 x 4 corners the first row has d
// 0.5 and an inset of 0.68, rounded to 1, and the second rounds to 0.
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
{
    auto* g = new GdiRegion;
    double rx = w / 2.0, ry = h / 2.0;
    for (int y = t; y < b; ++y) {
        double inset = 0;
        double fromTop = y + 0.5 - t, fromBottom = b - (y + 0.5);
        double d = std::min(fromTop, fromBottom);
        if (ry > 0 && d < ry) {
            double dy = (ry - d) / ry;
            inset = rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy));
        }
        int x1 = l + static_cast<int>(std::lround(inset)), x2 = r - static_cast<int>(std::lround(inset));
        if (x2 > x1) g->rgn.Union(RECT{x1, y, x2, y + 1});
    }
    return g;
}

// The destination must be an existing region, whose contents are replaced. RGN_COPY needs only the
// first source; a mode other than COPY, AND, OR and XOR is taken as a difference, a minus b.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    if (!dst || !a) return ERROR;
    if (mode == RGN_COPY) {
        dst->rgn = a->rgn;
    } else {
        if (!b) return ERROR;
        Region::Op op = mode == RGN_AND ? Region::Op::And : mode == RGN_OR ? Region::Op::Or
                        : mode == RGN_XOR ? Region::Op::Xor : Region::Op::Diff;
        dst->rgn = Region::Combine(a->rgn, b->rgn, op);
    }
    return RegionKind(dst->rgn);
}

int OffsetRgn(HRGN rgn, int dx, int dy)
{
    if (!rgn) return ERROR;
    rgn->rgn.Offset(dx, dy);
    return RegionKind(rgn->rgn);
}

BOOL PtInRegion(HRGN rgn, int x, int y) { return rgn && rgn->rgn.Contains(x, y); }
BOOL RectInRegion(HRGN rgn, const RECT* r) { return rgn && r && rgn->rgn.IntersectsRect(*r); }

int GetRgnBox(HRGN rgn, RECT* out)
{
    if (!rgn || !out) return ERROR;
    *out = rgn->rgn.Bounds();
    return RegionKind(rgn->rgn);
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b)
{
    if (!rgn) return FALSE;
    rgn->rgn.SetRect(RECT{l, t, r, b});
    return TRUE;
}

// Null never equals anything, not even another null.
BOOL EqualRgn(HRGN a, HRGN b) { return a && b && a->rgn == b->rgn; }

// The region is read in logical coordinates, since FillWithBrush shifts each rectangle by the DC's
// origin and viewport; a region used as a clip ignores the viewport.
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush)
{
    GdiDc* dc = platform::gdi::ToDc(hdc);
    if (!dc || !rgn) return FALSE;
    for (const RECT& r : rgn->rgn.Rects()) FillWithBrush(dc, r, brush);
    return TRUE;
}
