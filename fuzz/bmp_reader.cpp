// Arbitrary bytes as a .bmp file, read as the program reads its skin bitmaps (plain and as a DIB
// section): whatever the reader accepts is a bitmap whose every pixel can be read and drawn.
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"

namespace {

volatile uint32_t g_Sink;

void Use(HBITMAP bmp)
{
    if (!bmp) return;
    BITMAP bm{};
    if (!GetObject(bmp, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) std::abort();
    if (bm.bmWidth != bmp->width || bm.bmHeight != bmp->height) std::abort();
    uint32_t sum = 0;
    for (int y = 0; y < bmp->height; ++y)
        for (int x = 0; x < bmp->width; ++x) sum += bmp->GetXrgb(x, y);
    // Drawn the way a skin is drawn: selected into a memory DC and copied onto another bitmap.
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(src, 37, 23);
    HGDIOBJ oldSrc = SelectObject(src, bmp), oldDst = SelectObject(dst, target);
    BitBlt(dst, -5, -3, 47, 29, src, 1, 2, SRCCOPY);
    sum += GetPixel(dst, 10, 10);
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(target);
    g_Sink = sum;
    DeleteObject(bmp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Use(platform::gdi::DecodeBmp(data, size, false));
    Use(platform::gdi::DecodeBmp(data, size, true));
    return 0;
}
