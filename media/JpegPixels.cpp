#include <cstdlib>

#include "media/Jpeg.h"
#include "media/MediaFile.h"
#include "media/SpriteCodec.h"

BYTE* JpegRgbTo555(const BYTE* rgb, int width, int height, int dither)
{
    if (!rgb || width <= 0 || height <= 0) return nullptr;
    if (dither == 1) {
        SetDitherMasks(0x001F, 0x03E0, 0x7C00, 2);
        BYTE* out = nullptr;
        return DitherRgb24(rgb, width, height, &out) ? out : nullptr;
    }
    size_t n = static_cast<size_t>(width) * height;
    WORD* out = static_cast<WORD*>(std::malloc(n * 2));
    if (!out) return nullptr;
    for (size_t i = 0; i < n; ++i) out[i] = Rgb24To555(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return reinterpret_cast<BYTE*>(out);
}

namespace {

BYTE* Finish(BYTE* rgb, int* width, int* height, int dither)
{
    BYTE* px = rgb ? JpegRgbTo555(rgb, *width, *height, dither) : nullptr;
    std::free(rgb);
    if (!px) *width = *height = 0;
    return px;
}

}  // namespace

BYTE* JpegStreamToPixels(FILE* file, int* width, int* height, int dither)
{
    int w = 0, h = 0;
    BYTE* rgb = JpegDecodeStream(file, &w, &h);
    BYTE* px = Finish(rgb, &w, &h, dither);
    if (width) *width = w;
    if (height) *height = h;
    return px;
}

BYTE* JpegFileToPixels(const char* path, int* width, int* height, int dither)
{
    if (width) *width = 0;
    if (height) *height = 0;
    FILE* f = MediaOpenFile(path, "rb");
    if (!f) return nullptr;
    BYTE* px = JpegStreamToPixels(f, width, height, dither);
    std::fclose(f);
    return px;
}

BYTE* JpegMemoryToPixels(const BYTE* data, size_t size, int* width, int* height, int dither, int expectWidth,
                         int expectHeight, JpegStatus* status)
{
    int w = 0, h = 0;
    BYTE* rgb = JpegDecodeMemory(data, size, &w, &h, expectWidth, expectHeight, status);
    BYTE* px = Finish(rgb, &w, &h, dither);
    if (width) *width = w;
    if (height) *height = h;
    return px;
}
