// Loading a sprite file of many cuts (raw, run-length and with alpha planes), as the client does for
// its shared sprites at start-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/TempFiles.h"
#include "media/Sprite.h"
#include "media/writer/SpriteFileWriter.h"

namespace {

// Full red and blue with no green in 5-5-5. The low bit of those two channels is set, which the
// mask in Pattern relies on.
constexpr WORD kKey = 0x7C1F;

// The same seed gives the same pixels, so the file does not change from run to run. The unsigned
// arithmetic may wrap freely.
std::vector<WORD> Pattern(int w, int h, unsigned seed)
{
    std::vector<WORD> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            // A round shape on a key background, like most cuts.
            int dx = x - w / 2, dy = y - h / 2;
            // The squared radius is a fifth of the squared width: for w = 16 it is 256 / 5 = 51,
            // about 7 pixels around the centre, so the disc stays inside the cut.
            bool inside = dx * dx + dy * dy < (w * w) / 5;
            // 0x7BDE clears the lowest bit of each 5-bit channel, so a pixel inside the disc can
            // never equal kKey and turn into background.
            px[static_cast<size_t>(y) * w + x] = inside ? static_cast<WORD>((seed >> 9) & 0x7BDE) : kKey;
        }
    return px;
}

const std::string& ManyCutsFile(int cuts)
{
    static std::string path;
    static int made = 0;
    // Benchmark functions run several times, so the file is kept while the count stays the same.
    // Another count rewrites the same path.
    if (made == cuts) return path;
    SpriteFileWriter w(31);
    // Sized for the largest cut: sizes cycle through 16, 32, 48 and 64.
    std::vector<BYTE> alpha(64 * 64, 20);
    for (int i = 0; i < cuts; ++i) {
        int size = 16 + (i % 4) * 16;
        std::vector<WORD> px = Pattern(size, size, static_cast<unsigned>(i));
        switch (i % 3) {
        case 0: w.AddRawCut(px.data(), size, size, kKey); break;
        case 1: w.AddRleCut(px.data(), size, size, kKey); break;
        default: w.AddRleCut(px.data(), size, size, kKey, alpha.data()); break;
        }
    }
    path = benchfiles::TempPath("bench_many_cuts.spr");
    w.Save(path);
    made = cuts;
    return path;
}

void BM_LoadManyCuts(benchmark::State& state)
{
    const int cuts = static_cast<int>(state.range(0));
    const std::string& path = ManyCutsFile(cuts);
    for (auto _ : state) {
        // A fresh sprite each time, so its destruction is timed along with the load.
        xSprite s;
        int ok = s.Load555(path.c_str());
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * cuts);
}
BENCHMARK(BM_LoadManyCuts)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_LoadManyCutsAs565(benchmark::State& state)
{
    const std::string& path = ManyCutsFile(500);
    for (auto _ : state) {
        xSprite s;
        benchmark::DoNotOptimize(s.Load(path.c_str(), 565));
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_LoadManyCutsAs565)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
