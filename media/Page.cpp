/*
 * Makes and frees a page's pixel memory, draws lines, rectangles and page copies into it, and
 * shows it in a window or saves it as a picture. Create or Attach has to succeed first, since they
 * set the sizes, pitch, depth and m_Bits that the other methods read; a null m_Bits makes the
 * draws and presents do nothing. The rasteriser has one target for the whole process, so a draw
 * points it at this page before it calls a gfx routine. The draws here mark the whole page as
 * touched even when their checks then turn them away.
 */
#include "media/Page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/Jpeg.h"
#include "media/MediaFile.h"
#include "media/gfx/Gfx.h"
#include "media/gfx/Gfx8.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/windows/Window.h"

void xDrawnRows::Clear(int height)
{
    const size_t n = static_cast<size_t>(std::max(height, 0));
    // An empty row holds the two extremes the wrong way round, so the first span replaces them
    // without a special case: adding [5, 9) gives min(INT32_MAX, 5) = 5 and max(INT32_MIN, 9) = 9.
    left.assign(n, INT32_MAX);
    right.assign(n, INT32_MIN);
    all = false;
}

void xDrawnRows::Add(int x1, int y1, int x2, int y2)
{
    if (x1 >= x2) return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, Rows());
    for (int y = y1; y < y2; ++y) {
        // A row keeps one span, so a gap between two draws counts as drawn: [2, 4) and [10, 12)
        // become [2, 12). Columns are not limited to the page width here.
        left[static_cast<size_t>(y)] = std::min(left[static_cast<size_t>(y)], x1);
        right[static_cast<size_t>(y)] = std::max(right[static_cast<size_t>(y)], x2);
    }
}

void xDrawnRows::Add(const xDrawnRows& other)
{
    // Rows of differently sized pages cannot be matched, so anything drawn in the other turns into
    // "the whole page". An empty other leaves this one as it was.
    if (other.all || other.Rows() != Rows()) {
        all = all || other.all || other.Any();
        return;
    }
    for (size_t y = 0; y < left.size(); ++y) {
        left[y] = std::min(left[y], other.left[y]);
        right[y] = std::max(right[y], other.right[y]);
    }
}

bool xDrawnRows::Any() const
{
    if (all) return true;
    for (size_t y = 0; y < left.size(); ++y)
        if (left[y] < right[y]) return true;
    return false;
}

namespace {

// Each new pixel memory of any page gets a number of its own.
uint64_t NextPixelsMade()
{
    // The first number given out is 1, so the 0 of a page that never had pixels matches no pixel
    // memory.
    static uint64_t made = 0;
    return ++made;
}

// Pages larger than this either way cannot be made into DIB sections.
constexpr int kMaxPageSide = 32768;

void OrderCorners(int& x1, int& y1, int& x2, int& y2)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
}

// On a page without a size hi arrives as -1; the inner max turns that into 0, so the result is
// never negative.
int ClampInto(int v, int hi) { return v < 0 ? 0 : v > hi ? std::max(hi, 0) : v; }

bool WriteAll(FILE* f, const void* data, size_t size) { return std::fwrite(data, 1, size, f) == size; }

}  // namespace

// The depth starts at 8, but without m_Bits neither Is8() nor Is16() holds, so nothing is drawn
// before Create or Attach.
xPage::xPage()
    : m_Info(nullptr),
      m_LogPalette(nullptr),
      m_Palette(nullptr),
      m_Dib(nullptr),
      m_HeaderSize(0),
      m_Bits(nullptr),
      m_Pitch(0),
      m_PitchPixels(0),
      m_Width(0),
      m_Height(0),
      m_Bpp(8),
      m_BytesPerPixel(1),
      m_PaletteCount(0),
      m_ClipOn(0),
      m_ClipLeft(0),
      m_ClipTop(0),
      m_ClipRight(0),
      m_ClipBottom(0),
      m_MirrorX(0),
      m_Attached(0),
      m_ScreenX(0),
      m_ScreenY(0),
      m_Zoom(1),
      m_TransformOn(0),
      m_Transform{0, 0, 100, 100, 0.0f, 31},
      m_SceneFirst(-1),
      m_SceneLast(-1)
{
}

xPage::~xPage() { Release(); }

// ---- Life and buffer

int xPage::Create(int width, int height, int bpp, const BYTE* paletteData, const char* paletteFile)
{
    // Attached pixels belong to the caller and must be let go first; RecreateDib refuses to work
    // while m_Attached is set.
    Detach();
    std::free(m_Info);
    m_Info = nullptr;
    if (m_Dib) DeleteObject(m_Dib);
    m_Dib = nullptr;
    m_Bits = nullptr;
    // Renumbered before the arguments are checked, because the old pixels are gone even if this
    // call fails.
    m_PixelsMade = NextPixelsMade();

    int bytes, entries;
    switch (bpp) {
    case 4: bytes = 1, entries = 16; break;
    case 8: bytes = 1, entries = 256; break;
    case 16: bytes = 2, entries = 0; break;
    case 24: bytes = 3, entries = 0; break;
    default: bytes = 0, entries = 0; break;
    }
    if (bytes == 0 || width <= 0 || height <= 0 || width > kMaxPageSide || height > kMaxPageSide) {
        // Owners read the size to fill the page: a page without pixels has none.
        m_Width = m_Height = m_Pitch = m_PitchPixels = 0;
        m_HeaderSize = 0;
        m_PaletteCount = 0;
        return 0;
    }
    m_Bpp = static_cast<WORD>(bpp);
    m_BytesPerPixel = bytes;
    m_PaletteCount = static_cast<WORD>(entries);
    m_Width = width;
    m_Height = height;
    // DIB rows start on 4-byte boundaries. At 16 bits a width of 5 takes 10 bytes, rounded up to
    // 12, which gives 6 pixels from row to row. At 24 bits the same width takes 16 bytes and
    // m_PitchPixels rounds down to 5, so step through such a page in bytes.
    m_Pitch = (width * bytes + 3) & ~3;
    m_PitchPixels = m_Pitch / bytes;
    m_HeaderSize = 40 + 4 * entries;

    // The header is followed by the colour table, 40 + 4 * 256 = 1064 bytes for 8 bits. The block
    // is never smaller than a BITMAPINFO, which has one colour entry of its own.
    const size_t infoSize = std::max(static_cast<size_t>(m_HeaderSize) + 4, sizeof(BITMAPINFO));
    m_Info = static_cast<BITMAPINFO*>(std::calloc(1, infoSize));
    if (!m_Info) return 0;
    BITMAPINFOHEADER& h = m_Info->bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    // A negative height makes the DIB top-down, so m_Bits points at the top row; row y then lies y
    // pitches further on, as the drawing and saving code expects.
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(m_Pitch) * static_cast<DWORD>(height);
    if (entries > 0) {
        // A palette that cannot be had leaves the colour table black; the page is made all the same.
        if (paletteFile)
            LoadPaletteFile(paletteFile);
        else
            SetPalette(paletteData);
    }

    RecreateDib();
    gfxSetTarget(width, height, m_PitchPixels, GFX_FORMAT_555);
    gfxBuildTables(GFX_FORMAT_555);
    return m_Bits ? 1 : 0;
}

// Makes the DIB section anew from the header and colour table in m_Info. The old pixels are not
// carried over, so the owner has to draw the page again.
int xPage::RecreateDib()
{
    if (m_Dib) DeleteObject(m_Dib);
    m_Dib = nullptr;
    // Leaves before m_Bits is cleared, so an attached page keeps pointing at its caller's memory.
    if (m_Attached) return 0;
    m_Bits = nullptr;
    m_PixelsMade = NextPixelsMade();
    if (!m_Info) return 0;
    // With no active window GetDC(null) gives the screen's DC. It is needed only for the call, as
    // DIB_RGB_COLORS takes the colours from m_Info and not from a DC palette.
    HWND active = GetActiveWindow();
    HDC dc = GetDC(active);
    void* bits = nullptr;
    m_Dib = CreateDIBSection(dc, m_Info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc) ReleaseDC(active, dc);
    // The pixels are part of the DIB section and go with DeleteObject; m_Bits must never be freed
    // by itself.
    m_Bits = m_Dib ? bits : nullptr;
    return m_Dib ? 1 : 0;
}

// Can be called repeatedly, since each handle and pointer is nulled once it is freed. The
// transform is switched off, but clip, mirror axis and screen position survive into the next
// Create.
void xPage::Release()
{
    Detach();
    std::free(m_Info);
    m_Info = nullptr;
    std::free(m_LogPalette);
    m_LogPalette = nullptr;
    if (m_Palette) DeleteObject(m_Palette);
    m_Palette = nullptr;
    if (m_Dib) DeleteObject(m_Dib);
    m_Dib = nullptr;
    m_HeaderSize = 0;
    m_PaletteCount = 0;
    m_Bits = nullptr;
    m_PixelsMade = NextPixelsMade();
    m_TransformOn = 0;
    m_Width = m_Height = m_Pitch = m_PitchPixels = 0;
}

int xPage::Attach(int width, int height, void* bits, int pitchBytes)
{
    // A page that already has a buffer is refused, so call Release before attaching to a page made
    // by Create.
    if (m_Info || m_Dib || m_Attached) return 0;
    // The pitch must hold a full row and be even, because rows are stepped in whole 16-bit pixels:
    // a width of 100 needs at least 200 bytes.
    if (!bits || width <= 0 || height <= 0 || pitchBytes < width * 2 || pitchBytes % 2 != 0) return 0;
    m_BytesPerPixel = 2;
    m_PaletteCount = 0;
    m_Bpp = 16;
    m_Width = width;
    m_Height = height;
    m_Pitch = pitchBytes;
    m_PitchPixels = pitchBytes / 2;
    // The memory stays the caller's and must outlive the attachment. m_Info stays null, so an
    // attached page can be drawn on and copied from, but Present, SaveBmp and SaveJpeg return 0
    // for it.
    m_Bits = bits;
    m_PixelsMade = NextPixelsMade();
    gfxSetTarget(width, height, m_PitchPixels, GFX_FORMAT_555);
    // Blends read the tables; an attached page may be the first page of the process.
    gfxBuildTables(GFX_FORMAT_555);
    m_Attached = 1;
    return 1;
}

int xPage::Detach()
{
    // Doing nothing on a page that is not attached is what lets Create and Release call this
    // unconditionally.
    if (!m_Attached) return 0;
    m_Bits = nullptr;
    m_PixelsMade = NextPixelsMade();
    m_Width = m_Height = m_Pitch = m_PitchPixels = 0;
    m_Attached = 0;
    return 1;
}

// ---- Clip, mirror, position, transform

void xPage::SetClip(int x1, int y1, int x2, int y2)
{
    OrderCorners(x1, y1, x2, y2);
    // The corners are inclusive and clamped to the page's present size, so set the clip after
    // Create. On a 100 x 80 page (120, -5) and (10, 200) become 10, 0, 99, 79. EnableClip switches
    // it on separately.
    m_ClipLeft = ClampInto(x1, m_Width - 1);
    m_ClipTop = ClampInto(y1, m_Height - 1);
    m_ClipRight = ClampInto(x2, m_Width - 1);
    m_ClipBottom = ClampInto(y2, m_Height - 1);
}

void xPage::SetScreenPos(int x, int y, int zoom)
{
    m_ScreenX = x;
    m_ScreenY = y;
    m_Zoom = zoom;
}

void xPage::WindowToPage(int x, int y, int* outX, int* outY) const
{
    // A zoom below 1 presents nothing; points map as at zoom 1 rather than dividing by zero.
    const int zoom = m_Zoom >= 1 ? m_Zoom : 1;
    // With the page at 100 and a zoom of 4, window x 109 gives (109 - 100) / 4 = 2. The result is
    // not limited to the page, so callers must check it before using it as a pixel position.
    if (outX) *outX = (x - m_ScreenX) / zoom;
    if (outY) *outY = (y - m_ScreenY) / zoom;
}

void xPage::SetTransform(const xPageTransform* transform)
{
    if (!transform) {
        m_TransformOn = 0;
        return;
    }
    // The values are copied, so later changes to the caller's struct have no effect until it is
    // set again.
    m_Transform = *transform;
    m_TransformOn = 1;
}

void xPage::SetSceneRange(int first, int last)
{
    m_SceneFirst = first;
    m_SceneLast = last;
}

// ---- Presentation

int xPage::Present(HDC hdc)
{
    if (!m_Bits || !m_Info || !SelectPaletteInto(hdc)) return 0;
    // Multiplied in 64 bits because a wide page at a large zoom can exceed an int: 32768 * 65536
    // is 2^31. The check below also turns away a zoom of zero or less.
    const long long cx = static_cast<long long>(m_Width) * m_Zoom, cy = static_cast<long long>(m_Height) * m_Zoom;
    if (cx <= 0 || cy <= 0 || cx > INT32_MAX || cy > INT32_MAX) return 0;
    return StretchDIBits(hdc, m_ScreenX, m_ScreenY, static_cast<int>(cx), static_cast<int>(cy), 0, 0, m_Width,
                         m_Height, m_Bits, m_Info, DIB_RGB_COLORS, SRCCOPY) > 0
               ? 1
               : 0;
}

int xPage::PresentAt(HDC hdc, int x, int y, int zoom)
{
    SetScreenPos(x, y, zoom);
    return Present(hdc);
}

int xPage::PresentToWindow(HWND hwnd)
{
    if (!m_Bits) return 0;
    HDC dc = GetDC(hwnd);
    if (!dc) return 0;
    const int r = Present(dc);
    ReleaseDC(hwnd, dc);
    return r;
}

int xPage::PresentToWindowAt(HWND hwnd, int x, int y, int zoom)
{
    SetScreenPos(x, y, zoom);
    return PresentToWindow(hwnd);
}

int xPage::PresentRect(HWND hwnd, const RECT* windowRect, const RECT* pageRect)
{
    if (!m_Bits || !m_Info) return 0;
    RECT dst;
    if (windowRect) {
        dst = *windowRect;
    } else {
        RECT client;
        if (!GetClientRect(hwnd, &client)) return 0;
        // GetClientRect gives an exclusive right and bottom, while rectangles here include their
        // last pixel. A client 800 wide becomes 0..799, and the + 1 in the stretch below brings
        // back 800.
        dst = {client.left, client.top, client.right - 1, client.bottom - 1};
    }
    const RECT src = pageRect ? *pageRect : RECT{0, 0, m_Width - 1, m_Height - 1};
    HDC dc = GetDC(hwnd);
    if (!dc) return 0;
    if (!SelectPaletteInto(dc)) {
        ReleaseDC(hwnd, dc);
        return 0;
    }
    // Page rectangles are top-down, as the page's rows are; the DIB is top-down too, so the source
    // top is the page row itself.
    const int r = StretchDIBits(dc, dst.left, dst.top, dst.right - dst.left + 1, dst.bottom - dst.top + 1, src.left,
                                src.top, src.right - src.left + 1, src.bottom - src.top + 1, m_Bits, m_Info,
                                DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(hwnd, dc);
    return r > 0 ? 1 : 0;
}

// ---- Primitives

void xPage::Target() const { gfxSetTarget(m_Width, m_Height, m_PitchPixels, GFX_FORMAT_555); }

// A horizontal or vertical run: an 8-bit page draws it in the colour whatever the mode; a 16-bit
// page draws it in mode 0 and inverts it in mode 1.
struct xPage::RunRoutines {
    void (*draw8)(int, int, int, BYTE*, BYTE);
    void (*draw)(int, int, int, WORD*, WORD);
    void (*invert)(int, int, int, WORD*);
};

void xPage::DrawRun(const RunRoutines& run, int x, int y, int length, WORD colour, int mode)
{
    NoteAll();
    // An 8-bit page takes the low byte of the colour as its palette index. On a 16-bit page a mode
    // other than 0 or 1 draws nothing.
    if (Is8()) {
        Target();
        run.draw8(x, y, length, Pixels8(), static_cast<BYTE>(colour));
        return;
    }
    if (!Is16()) return;
    Target();
    if (mode == 0)
        run.draw(x, y, length, Pixels(), colour);
    else if (mode == 1)
        run.invert(x, y, length, Pixels());
}

void xPage::DrawHLine(int x, int y, int length, WORD colour, int mode)
{
    static constexpr RunRoutines kRow{gfxDrawHLine8, gfxDrawHLine, gfxInvertHLine};
    DrawRun(kRow, x, y, length, colour, mode);
}

void xPage::DrawVLine(int x, int y, int length, WORD colour, int mode)
{
    static constexpr RunRoutines kColumn{gfxDrawVLine8, gfxDrawVLine, gfxInvertVLine};
    DrawRun(kColumn, x, y, length, colour, mode);
}

void xPage::DrawLine(int x1, int y1, int x2, int y2, WORD colour)
{
    NoteAll();
    if (!Is16()) return;
    Target();
    gfxDrawLine(x1, y1, x2, y2, Pixels(), colour);
}

void xPage::DrawLineInverted(int x1, int y1, int x2, int y2)
{
    NoteAll();
    if (!Is16()) return;
    Target();
    gfxInvertLine(x1, y1, x2, y2, Pixels());
}

void xPage::DrawLineBlended(int x1, int y1, int x2, int y2, WORD colour, int level)
{
    NoteAll();
    if (!Is16()) return;
    Target();
    gfxBlendLine(x1, y1, x2, y2, Pixels(), colour, level);
}

void xPage::DrawFrame(int x1, int y1, int x2, int y2, WORD colour, int mode)
{
    NoteAll();
    if (!Is16() && !Is8()) return;
    Target();
    // The corners may come in any order; they are sorted before either depth draws.
    OrderCorners(x1, y1, x2, y2);
    if (Is8()) {
        gfxFrameRect8(x1, y1, x2, y2, Pixels8(), static_cast<BYTE>(colour));
        return;
    }
    if (mode == 0)
        gfxFrameRect(x1, y1, x2, y2, Pixels(), colour);
    else if (mode == 1)
        gfxInvertFrameRect(x1, y1, x2, y2, Pixels());
}

void xPage::FillRect(int x1, int y1, int x2, int y2, WORD colour)
{
    NoteAll();
    if (!Is16() && !Is8()) return;
    Target();
    OrderCorners(x1, y1, x2, y2);
    if (Is8())
        gfxFillRect8(x1, y1, x2, y2, Pixels8(), static_cast<BYTE>(colour));
    else
        gfxFillRect(x1, y1, x2, y2, Pixels(), colour);
}

void xPage::BlendRect(int x1, int y1, int x2, int y2, WORD colour, int level)
{
    NoteAll();
    if (!Is16() && !Is8()) return;
    Target();
    OrderCorners(x1, y1, x2, y2);
    if (Is8())
        gfxBlendRect8(x1, y1, x2, y2, Pixels8(), static_cast<BYTE>(colour), level);
    else
        gfxBlendRect(x1, y1, x2, y2, Pixels(), colour, level);
}

void xPage::DrawCornerMarks(int x1, int y1, int x2, int y2, WORD colour, int inverted)
{
    NoteAll();
    if (!Is16()) return;
    Target();
    OrderCorners(x1, y1, x2, y2);
    if (inverted == 0)
        gfxDrawCornerMarks(x1, y1, x2, y2, Pixels(), colour);
    else
        gfxInvertCornerMarks(x1, y1, x2, y2, Pixels());
}

void xPage::DrawRotatedFrame(int x1, int y1, int x2, int y2, float angle, WORD colour)
{
    NoteAll();
    if (!Is16()) return;
    // The corners go round from (x1, y1), which is the pivot and stays put. They are not sorted,
    // since that could move the pivot to another corner.
    POINT p[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    // Each step turns corner k and then draws the edge from corner k - 1, turned a step earlier.
    // At k = 4 nothing is left to turn, and k % 4 = 0 closes the outline.
    for (int k = 1; k <= 4; ++k) {
        if (k < 4 && angle != 0.0f) {
            int32_t px = p[k].x, py = p[k].y;
            gfxRotatePointAround(px, py, angle, x1, y1);
            p[k] = {px, py};
        }
        DrawLine(p[k - 1].x, p[k - 1].y, p[k % 4].x, p[k % 4].y, colour);
    }
    // The diagonals wait for the loop to end, when all the corners have been turned.
    DrawLine(p[0].x, p[0].y, p[2].x, p[2].y, colour);
    DrawLine(p[1].x, p[1].y, p[3].x, p[3].y, colour);
}

// ---- Copies

namespace {

// Calls blit(rowPointer, rows, firstRow) over the source page: once when its rows are packed, else row
// by row at its pitch. A page copied onto itself is read from a copy.
template <class Blit>
int ForSourceRows(const xPage* self, const xPage* src, Blit blit)
{
    const WORD* bits = src->Pixels();
    std::vector<WORD> copy;
    if (src == self) {
        // Copies the padding at the row ends too, so the pitch steps below fit the copy as well as
        // the original.
        copy.assign(bits, bits + static_cast<size_t>(src->m_PitchPixels) * static_cast<size_t>(src->m_Height));
        bits = copy.data();
    }
    // The block routines get a width but no source pitch. With a width of 5 and a pitch of 6
    // pixels, a single block would read the padding pixel as the start of the second row, so such
    // rows go one at a time.
    if (src->m_PitchPixels == src->m_Width) {
        blit(bits, src->m_Height, 0);
    } else {
        for (int r = 0; r < src->m_Height; ++r) blit(bits + static_cast<size_t>(r) * src->m_PitchPixels, 1, r);
    }
    return 1;
}

}  // namespace

int xPage::BlitPage(int x, int y, const xPage* source, int level)
{
    NoteAll();
    if (!Is16() || !source || !source->Is16() || source->m_Width <= 0 || source->m_Height <= 0) return 0;
    Target();
    const int w = source->m_Width;
    return ForSourceRows(this, source, [&](const WORD* rows, int n, int r) {
        // Level 31 is full strength and takes the plain copy. r is the row a run starts at, 0 for
        // a whole block, so y + r puts single rows one below the other.
        if (level > 30)
            gfxPutBlock(x, y + r, w, n, Pixels(), rows);
        else
            gfxBlendBlock(x, y + r, w, n, Pixels(), rows, level);
    });
}

int xPage::BlitPageKeyed(int x, int y, const xPage* source, WORD key, int level)
{
    NoteAll();
    if (!Is16() || !source || !source->Is16() || source->m_Width <= 0 || source->m_Height <= 0) return 0;
    Target();
    const int w = source->m_Width;
    return ForSourceRows(this, source, [&](const WORD* rows, int n, int r) {
        if (level > 30)
            gfxBlitKeyed(x, y + r, w, n, Pixels(), rows, key);
        else
            gfxBlitKeyedAlpha(x, y + r, w, n, Pixels(), rows, key, level);
    });
}

int xPage::SaveBmp(const char* path) const
{
    if (!path || !Is16() || !m_Info || m_HeaderSize == 0) return 0;
    FILE* f = MediaOpenFile(path, "wb");
    if (!f) return 0;
    // BMP rows are also padded to 4 bytes: 5 pixels take 15 bytes and are stored as 16.
    const size_t rowBytes = (static_cast<size_t>(m_Width) * 3 + 3) & ~size_t{3};
    const size_t imageBytes = rowBytes * static_cast<size_t>(m_Height);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;  // "BM"
    fh.bfSize = static_cast<DWORD>(imageBytes + 54);
    fh.bfOffBits = 54;
    BITMAPINFOHEADER ih = m_Info->bmiHeader;
    ih.biBitCount = 24;
    // A positive height declares the file bottom-up, which is why the loop below writes the last
    // page row first.
    ih.biHeight = m_Height;
    ih.biSizeImage = static_cast<DWORD>(imageBytes);
    static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40);
    bool ok = WriteAll(f, &fh, sizeof fh) && WriteAll(f, &ih, sizeof ih);
    // The padding bytes stay zero for every row, as the pixel loop writes only the first 3 *
    // m_Width bytes.
    std::vector<BYTE> row(rowBytes, 0);
    for (int y = m_Height - 1; ok && y >= 0; --y) {
        const WORD* src = Pixels() + static_cast<size_t>(y) * m_PitchPixels;
        for (int x = 0; x < m_Width; ++x) {
            const WORD p = src[x];
            // BMP stores blue, green, red. Each 5-bit part is multiplied by 8, so a full 31 is
            // saved as 248, not 255.
            row[3 * static_cast<size_t>(x)] = static_cast<BYTE>((p & 0x1F) * 8);
            row[3 * static_cast<size_t>(x) + 1] = static_cast<BYTE>(((p >> 5) & 0x1F) * 8);
            row[3 * static_cast<size_t>(x) + 2] = static_cast<BYTE>(((p >> 10) & 0x1F) * 8);
        }
        // A failed write ends the loop, but the file is still closed below; what was written so
        // far stays on disk.
        ok = WriteAll(f, row.data(), rowBytes);
    }
    // A write that did not reach the disk is a failed save, not a saved file.
    if (std::fclose(f) != 0) ok = false;
    return ok ? 1 : 0;
}

int xPage::SaveJpeg(const char* path, int quality) const
{
    if (!path || !Is16() || !m_Info || m_HeaderSize == 0) return 0;
    std::vector<BYTE> rgb;
    try {
        // The whole picture is held in memory at 3 bytes a pixel; if that cannot be had, the save
        // fails with 0 before the JPEG writer is called.
        rgb.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 3);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    BYTE* out = rgb.data();
    for (int y = 0; y < m_Height; ++y) {
        const WORD* src = Pixels() + static_cast<size_t>(y) * m_PitchPixels;
        // out runs on across the rows without padding, while src starts afresh at each pitch. The
        // order is red, green, blue, the reverse of SaveBmp, and the top row comes first.
        for (int x = 0; x < m_Width; ++x, out += 3) {
            const WORD p = src[x];
            out[0] = static_cast<BYTE>(((p & 0x7C00) >> 10) * 8);
            out[1] = static_cast<BYTE>(((p & 0x03E0) >> 5) * 8);
            out[2] = static_cast<BYTE>((p & 0x1F) * 8);
        }
    }
    return JpegSaveFile(path, rgb.data(), m_Width, m_Height, 1, quality);
}
