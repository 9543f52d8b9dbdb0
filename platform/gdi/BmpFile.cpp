/*
 * Turns a bitmap into the bytes of an uncompressed 24-bit .bmp file and writes them to disk.
 * EncodeBmp24 sizes one buffer, puts the header fields at fixed offsets and reads pixels through
 * GetXrgb, so the source's own depth does not matter. SaveBitmapBmp writes that buffer and takes
 * an empty one as failure.
 */
#include "platform/gdi/BmpFile.h"

#include <fstream>

#include "platform/gdi/GdiObjects.h"

namespace platform::gdi {

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(HBITMAP bitmap)
{
    std::vector<uint8_t> out;
    const GdiBitmap* b = bitmap;
    if (!b || b->width <= 0 || b->height <= 0 || !b->bits) return out;
    const size_t stride = (static_cast<size_t>(b->width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t offset = 14 + 40;
    // The zero fill counts: the header fields not set below and the padding at the end of each row
    // stay 0. A width of 5 gives 15 bytes of pixels in a stride of 16.
    out.assign(offset + stride * static_cast<size_t>(b->height), 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, static_cast<uint32_t>(offset));
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(b->width));
    Put32(out, 22, static_cast<uint32_t>(b->height));
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    Put32(out, 34, static_cast<uint32_t>(stride * static_cast<size_t>(b->height)));
    Put32(out, 38, 2835);  // 72 dots per inch
    Put32(out, 42, 2835);
    for (int y = 0; y < b->height; ++y) {
        // A positive height in the header means the bottom row comes first, so with a height of 3
        // picture row 0 lands in file row 2.
        uint8_t* row = out.data() + offset + stride * static_cast<size_t>(b->height - 1 - y);
        for (int x = 0; x < b->width; ++x) {
            uint32_t p = b->GetXrgb(x, y);
            row[x * 3] = static_cast<uint8_t>(p);
            row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
        }
    }
    return out;
}

bool SaveBitmapBmp(HBITMAP bitmap, const std::string& path)
{
    std::vector<uint8_t> bytes = EncodeBmp24(bitmap);
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace platform::gdi
