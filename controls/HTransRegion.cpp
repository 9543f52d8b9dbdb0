/*
 * Gives a window a region made either from a picture or from a rounded rectangle. For a picture,
 * SetWindowRegion reads the size from the bitmap object and BuildAndSet scans the pixels into
 * rectangles one row high, which become a single region. Once SetWindowRgn accepts a region the
 * system owns it, so the code deletes a region only when the call fails.
 */
#include "controls/HTransRegion.h"

#include <cstring>
#include <vector>

int CHTransRegion::SetWindowRegion(HBITMAP hbitmap, CWnd* wnd, COLORREF keyColour, CBitmap* bitmapObject)
{
    if (!hbitmap || !bitmapObject) return 0;
    BITMAP bm{};
    if (!bitmapObject->GetBitmap(&bm)) return 0;
    // The last column's index is passed, not the width: a bitmap 350 wide is scanned from 0 to
    // 349.
    return BuildAndSet(hbitmap, wnd, bm.bmHeight, bm.bmWidth - 1, keyColour);
}

int CHTransRegion::BuildAndSet(HBITMAP hbitmap, CWnd* wnd, int height, int lastColumn, COLORREF keyColour)
{
    if (!wnd || !wnd->m_hWnd || height <= 0 || lastColumn <= 0 || !hbitmap) return 0;
    m_Bitmap = hbitmap;
    HDC windowDc = ::GetDC(wnd->m_hWnd);
    HDC memDc = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(memDc, hbitmap);

    // Runs of pixels that differ from the key, row by row, made into one region at the end.
    std::vector<RECT> runs;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        // In a row of six pixels with the key at 0, 1 and 4, this yields the runs 2 to 4 and 5 to
        // 6, the right edge being exclusive as in any RECT.
        while (x <= lastColumn) {
            while (x <= lastColumn && GetPixel(memDc, x, y) == keyColour) ++x;
            int x0 = x;
            while (x <= lastColumn && GetPixel(memDc, x, y) != keyColour) ++x;
            if (x > x0) runs.push_back(RECT{x0, y, x, y + 1});
        }
    }
    // The rectangles must follow the header without a gap: three runs take 32 + 3 x 16 = 80 bytes.
    std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(runs.size()), 0, RECT{0, 0, 0, 0}};
    std::memcpy(data.data(), &header, sizeof header);
    if (!runs.empty()) std::memcpy(data.data() + sizeof header, runs.data(), runs.size() * sizeof(RECT));
    HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));

    if (region && !wnd->SetWindowRgn(region, TRUE)) DeleteObject(region);
    SelectObject(memDc, old);
    DeleteDC(memDc);
    ::ReleaseDC(wnd->m_hWnd, windowDc);
    return 1;
}

int CHTransRegion::SetRoundRegion(CWnd* wnd, int w, int h)
{
    if (!wnd || !wnd->m_hWnd) return 0;
    HRGN region = CreateRoundRectRgn(0, 0, w + 1, h + 1, 16, 16);
    if (!region) return 0;
    if (!wnd->SetWindowRgn(region, TRUE)) {
        DeleteObject(region);
        return 0;
    }
    return 1;
}
