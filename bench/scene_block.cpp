// Loading a sprite file whose scene block holds many elements: the load's time grows with the
// block, element by element, whatever the count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/TempFiles.h"
#include "media/SceneData.h"
#include "media/Sprite.h"
#include "media/writer/SpriteFileWriter.h"

namespace {

// One small cut, then one scene of `elements` empty elements (44 bytes each in the file).
const std::string& SceneFile(int elements)
{
    static std::map<int, std::string> made;
    auto it = made.find(elements);
    if (it != made.end()) return it->second;
    std::vector<WORD> px(16 * 16, 0x1234);
    SpriteFileWriter w(31);
    w.AddRawCut(px.data(), 16, 16, 0x7C1F);
    xSceneData scenes;
    xScene* scene = scenes.GetScene(scenes.AddScene("many"));
    for (int i = 0; i < elements; ++i) scene->AddElement();
    w.SetSceneData(&scenes);
    std::string path = benchfiles::TempPath("bench_scene_" + std::to_string(elements) + ".spr");
    w.Save(path);
    return made[elements] = path;
}

void BM_LoadSceneBlock(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    const std::string& path = SceneFile(elements);
    for (auto _ : state) {
        xSprite s;
        const int ok = s.Load555(path.c_str());
        benchmark::DoNotOptimize(ok);
        if (!ok || s.m_SceneData.m_Count != 1 || s.m_SceneData.GetScene(0)->m_Count != elements)
            state.SkipWithError("the block did not load");
    }
    state.SetItemsProcessed(state.iterations() * elements);
}
BENCHMARK(BM_LoadSceneBlock)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
