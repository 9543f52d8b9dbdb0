/*
 * Turns a picture into a window region, one rectangle for each horizontal run of opaque pixels.
 * CreateRegionFromBitmap copies the picture into a 32-bit DIB to read its bytes, takes the key
 * from the top-left pixel and feeds the runs to RegionBuffer, which merges them into the result in
 * batches. The caller owns the returned region until SetWindowRgn accepts it;
 * CWindowShape::SetFromBitmap makes that handover and deletes a region that is refused.
 */
#include "controls/WindowShape.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kGrowBy = 100;       // rectangles per allocation step
constexpr DWORD kRectsPerCall = 2000;  // rectangles per region made from the buffer

// The region-data buffer of the builder: a header and room for `capacity` rectangles.
class RegionBuffer {
public:
    RegionBuffer() { Reset(); }

    void Add(const RECT& r)
    {
        // Grows only when full: the 101st rectangle raises the capacity from 100 to 200. The
        // resize may move the bytes, so the header reference below is taken after it.
        if (Header().nCount >= m_Capacity) {
            m_Capacity += kGrowBy;
            m_Bytes.resize(sizeof(RGNDATAHEADER) + sizeof(RECT) * m_Capacity);
        }
        RGNDATAHEADER& h = Header();
        std::memcpy(m_Bytes.data() + sizeof(RGNDATAHEADER) + sizeof(RECT) * h.nCount, &r, sizeof r);
        ++h.nCount;
        h.rcBound.left = std::min(h.rcBound.left, r.left);
        h.rcBound.top = std::min(h.rcBound.top, r.top);
        h.rcBound.right = std::max(h.rcBound.right, r.right);
        h.rcBound.bottom = std::max(h.rcBound.bottom, r.bottom);
    }
    DWORD Count() { return Header().nCount; }

    // Turns the rectangles gathered so far into a region combined into `result`, and empties.
    void Flush(HRGN& result)
    {
        HRGN part = ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof(RGNDATAHEADER) + sizeof(RECT) * m_Capacity),
                                    reinterpret_cast<const RGNDATA*>(m_Bytes.data()));
        if (part) {
            // The first part becomes the result itself; later parts are merged into it and
            // deleted, since CombineRgn does not take them over.
            if (!result) {
                result = part;
            } else {
                CombineRgn(result, result, part, RGN_OR);
                DeleteObject(part);
            }
        }
        // The capacity stays for the next batch. Left and top restart at the largest int and right
        // and bottom at 0, so the next Add sets all four bounds.
        RGNDATAHEADER& h = Header();
        h.nCount = 0;
        h.rcBound = RECT{INT_MAX, INT_MAX, 0, 0};
    }

private:
    RGNDATAHEADER& Header() { return *reinterpret_cast<RGNDATAHEADER*>(m_Bytes.data()); }
    void Reset()
    {
        m_Capacity = kGrowBy;
        m_Bytes.assign(sizeof(RGNDATAHEADER) + sizeof(RECT) * m_Capacity, 0);
        RGNDATAHEADER& h = Header();
        h.dwSize = sizeof(RGNDATAHEADER);
        h.iType = RDH_RECTANGLES;
        h.nCount = 0;
        h.nRgnSize = 0;
        h.rcBound = RECT{INT_MAX, INT_MAX, 0, 0};
    }

    std::vector<uint8_t> m_Bytes;
    DWORD m_Capacity = 0;
};

}  // namespace

HRGN CreateRegionFromBitmap(HBITMAP hbitmap, COLORREF, COLORREF)
{
    if (!hbitmap) return nullptr;
    BITMAP bm{};
    if (!GetObject(hbitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    const int w = bm.bmWidth, h = bm.bmHeight;

    HDC memDc = CreateCompatibleDC(nullptr);
    if (!memDc) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bitsPtr = nullptr;
    HBITMAP dib = CreateDIBSection(memDc, &bi, DIB_RGB_COLORS, &bitsPtr, nullptr, 0);
    if (!dib || !bitsPtr) {
        if (dib) DeleteObject(dib);
        DeleteDC(memDc);
        return nullptr;
    }
    HGDIOBJ oldDib = SelectObject(memDc, dib);
    HDC srcDc = CreateCompatibleDC(memDc);
    if (srcDc) {
        HGDIOBJ oldSrc = SelectObject(srcDc, hbitmap);
        BitBlt(memDc, 0, 0, w, h, srcDc, 0, 0, SRCCOPY);
        SelectObject(srcDc, oldSrc);
        DeleteDC(srcDc);
    }

    const auto* bits = static_cast<const uint8_t*>(bitsPtr);
    // At 32 bits a row is already a multiple of 4 bytes: width 5 gives 20, and the rounding keeps
    // 20.
    const size_t pitch = (static_cast<size_t>(w) * 4 + 3) & ~static_cast<size_t>(3);
    // The top row of a bottom-up DIB is the last one in memory.
    auto rowOf = [&](int y) { return bits + pitch * static_cast<size_t>(h - 1 - y); };
    const uint8_t* key = rowOf(0);
    uint8_t lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = key[i];
        // A channel of 100 takes 100 to 200, 200 takes 200 to 255, and 0 takes only 0. The
        // doubling is done in int, so it cannot wrap before the cap.
        hi[i] = static_cast<uint8_t>(std::min(255, 2 * key[i]));
    }
    auto transparent = [&](const uint8_t* p) {
        return p[0] >= lo[0] && p[0] <= hi[0] && p[1] >= lo[1] && p[1] <= hi[1] && p[2] >= lo[2] && p[2] <= hi[2];
    };

    RegionBuffer buffer;
    HRGN result = nullptr;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rowOf(y);
        for (int x = 0; x < w; ++x) {
            if (transparent(row + x * 4)) continue;
            int x0 = x;
            while (x < w && !transparent(row + x * 4)) ++x;
            // Opaque pixels 5 to 8 in row 3 give {5, 3, 9, 4}, since a RECT leaves out its right
            // and bottom edges. x has stopped on a transparent pixel or at w, so the loop's ++x
            // skips nothing opaque.
            buffer.Add(RECT{x0, y, x, y + 1});
            if (buffer.Count() == kRectsPerCall) buffer.Flush(result);
        }
    }
    // Runs gathered since the last full batch of kRectsPerCall are still in the buffer.
    buffer.Flush(result);
    // An empty region, not null, when the buffer yielded none; null is kept for the early failures
    // above.
    if (!result) result = CreateRectRgn(0, 0, 0, 0);

    SelectObject(memDc, oldDib);
    DeleteObject(dib);
    DeleteDC(memDc);
    return result;
}

int CWindowShape::SetFromBitmap(HWND hwnd, HBITMAP hbitmap, COLORREF keyColour, COLORREF tolerance)
{
    if (!hwnd) return 0;
    HRGN region = CreateRegionFromBitmap(hbitmap, keyColour, tolerance);
    // This return leaves m_Region as it was.
    if (!region) return 0;
    m_Region = region;
    int r = SetWindowRgn(hwnd, region, TRUE);
    if (!r) {
        // Refused: it never became the window's.
        DeleteObject(region);
        m_Region = nullptr;
    }
    return r;
}
