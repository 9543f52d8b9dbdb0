// The run-length row format of sprite cuts and the 16-bit pixel conversions.
//
// Run data: a row table of height u32 entries (each the position of the row's run list in 16-bit
// units from the start of the data), then per row a u16 run count and that many runs of u16 skip
// (key pixels left out), u16 count and count u16 pixels. The runs of a row cover exactly its width.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/base/Types.h"

// Pixel-format codes of the sprite header and of the conversions.
constexpr int kFormat555 = 555;
constexpr int kFormat565 = 565;
constexpr int kFormatSwapped565 = -565;
constexpr int kFormat4444 = 4444;
// A cut format, not a pixel format: 555 pixels followed by an alpha plane of one byte per pixel.
constexpr int kCutFormatAlpha = 5558;

// Codes the width x height pixels (row-major) into run data. The block is allocated with malloc and
// owned by the caller. Result: its size in bytes; 0 (and no block) when there are no pixels, a size
// is 0 or less, 65,536 or more, or memory runs out.
int SprRleEncode(const WORD* pixels, int width, int height, WORD key, BYTE** out);

// Writes width x height raw pixels into target: the key everywhere, then the pixels of every run.
// The run data is walked against its size; 0 when it is damaged (the target then holds what was
// decoded so far), else 1.
int SprRleDecode(WORD* target, int width, int height, const BYTE* data, size_t size, WORD key);

// Checks run data of a width x height cut against the size it may use: every row table entry points
// at the run list that follows the previous row, and the runs of each row cover at most the width.
// Result: the bytes the run data takes (at most size), or 0 when it is damaged.
size_t SprRleCheck(const BYTE* data, size_t size, int width, int height);

// Calls fn(WORD&) for every stored pixel of checked run data, in place.
template <class Fn>
void SprRleForEachPixel(BYTE* data, int height, Fn fn)
{
    WORD* w = reinterpret_cast<WORD*>(data);
    size_t pos = static_cast<size_t>(height) * 2;
    for (int r = 0; r < height; ++r) {
        unsigned runs = w[pos++];
        for (unsigned i = 0; i < runs; ++i) {
            unsigned count = w[pos + 1];
            pos += 2;
            for (unsigned k = 0; k < count; ++k) fn(w[pos + k]);
            pos += count;
        }
    }
}

inline WORD Pixel555To565(WORD p) { return static_cast<WORD>(((p & 0x7C00) << 1) | ((p & 0x03E0) << 1) | (p & 0x001F)); }
inline WORD Pixel565To555(WORD p) { return static_cast<WORD>(((p & 0xF800) >> 1) | ((p & 0x07C0) >> 1) | (p & 0x001F)); }
inline WORD Pixel555ToSwapped565(WORD p)
{
    return static_cast<WORD>(((p & 0x7C00) >> 10) | ((p & 0x03E0) << 1) | ((p & 0x001F) << 11));
}
inline WORD Pixel565ToSwapped565(WORD p)
{
    return static_cast<WORD>(((p & 0xF800) >> 11) | (p & 0x07E0) | ((p & 0x001F) << 11));
}

// The channels of a pixel, right-aligned, five bits each (565 green gives its top five bits).
inline void Pixel555Split(WORD p, int* r, int* g, int* b)
{
    *r = (p >> 10) & 31;
    *g = (p >> 5) & 31;
    *b = p & 31;
}
inline void Pixel565Split(WORD p, int* r, int* g, int* b)
{
    *r = (p >> 11) & 31;
    *g = (p >> 6) & 31;
    *b = p & 31;
}

inline WORD Rgb24To555(int r, int g, int b)
{
    return static_cast<WORD>((((r & 0xFF) >> 3) << 10) | (((g & 0xFF) >> 3) << 5) | ((b & 0xFF) >> 3));
}

// The conversion of one pixel between two formats, or null when there is none for the pair.
using PixelConverter = WORD (*)(WORD);
PixelConverter FindPixelConverter(int from, int to);

// JPEG cuts: the stream decoded and turned into 555 pixels (error-diffused when dither is 1, which sets
// bit 15 of every pixel; else each channel's top five bits). Result: a malloc'd block of width x height
// pixels, or null (width and height are set to 0 first).
enum class JpegStatus;
BYTE* JpegStreamToPixels(FILE* file, int* width, int* height, int dither);
BYTE* JpegFileToPixels(const char* path, int* width, int* height, int dither);
// The same from a stream held in exactly size bytes; a stream of another size than expectWidth x
// expectHeight (when given) is refused from its header.
BYTE* JpegMemoryToPixels(const BYTE* data, size_t size, int* width, int* height, int dither, int expectWidth = 0,
                         int expectHeight = 0, JpegStatus* status = nullptr);
// 24-bit RGB to 555 pixels as a JPEG cut asks for it; a malloc'd block or null.
BYTE* JpegRgbTo555(const BYTE* rgb, int width, int height, int dither);
