// Decoding a JPEG cut to 555 pixels, plain and dithered, beside libjpeg decoding the same stream to RGB
// on its own: the difference is what the cut conversion costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "media/Jpeg.h"
#include "media/SpriteCodec.h"

namespace {

constexpr int kW = 320, kH = 240;

// Encodes the test picture on the first call and returns the same bytes afterwards. Each benchmark
// calls this before its timed loop, so encoding is not measured and all of them decode an
// identical stream.
const std::vector<BYTE>& Stream()
{
    static std::vector<BYTE> s = [] {
        std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                BYTE* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
                // Red and green are ramps that stay within a byte: the last column gives 319 * 255
                // / 320 = 254 and the last row 239 * 255 / 240 = 253.
                p[0] = static_cast<BYTE>(x * 255 / kW);
                p[1] = static_cast<BYTE>(y * 255 / kH);
                // Blue is a checkerboard of 8-pixel squares, so the picture has hard edges beside
                // the smooth ramps.
                p[2] = static_cast<BYTE>(((x / 8 + y / 8) & 1) ? 200 : 40);
            }
        BYTE* out = nullptr;
        size_t size = 0;
        JpegEncodeMemory(rgb.data(), kW, kH, 1, 85, &out, &size);
        std::vector<BYTE> v(out, out + size);
        // The encoder's buffer belongs to the caller; it is released once the vector holds its own
        // copy.
        std::free(out);
        return v;
    }();
    return s;
}

void BM_LibjpegToRgb(benchmark::State& state)
{
    const std::vector<BYTE>& s = Stream();
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3);
    for (auto _ : state) {
        // The decoder is created and destroyed inside the loop, so its setup counts in the time.
        // The error manager has to be attached before jpeg_create_decompress, which may already
        // report through it.
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, s.data(), s.size());
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            // jpeg_read_scanlines advances output_scanline, which both picks the next row and ends
            // the loop. The offset takes rows of kW * 3 bytes: row 2 starts at byte 1,920.
            JSAMPROW row = &rgb[static_cast<size_t>(cinfo.output_scanline) * kW * 3];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(rgb.data());
    }
    // An item is one pixel, 76,800 per iteration, the same in every benchmark here so that their
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_LibjpegToRgb)->Unit(benchmark::kMicrosecond);

void BM_JpegDecodeToRgb(benchmark::State& state)
{
    const std::vector<BYTE>& s = Stream();
    for (auto _ : state) {
        int w, h;
        BYTE* rgb = JpegDecodeMemory(s.data(), s.size(), &w, &h, kW, kH);
        benchmark::DoNotOptimize(rgb);
        // Each decode hands over a new buffer, so allocating and freeing it is part of the time,
        // whereas the libjpeg baseline reuses one.
        std::free(rgb);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_JpegDecodeToRgb)->Unit(benchmark::kMicrosecond);

void BM_JpegCutTo555(benchmark::State& state)
{
    const std::vector<BYTE>& s = Stream();
    const int dither = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int w, h;
        BYTE* px = JpegMemoryToPixels(s.data(), s.size(), &w, &h, dither, kW, kH);
        benchmark::DoNotOptimize(px);
        std::free(px);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_JpegCutTo555)->Arg(0)->Arg(1)->ArgName("dither")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
