// Speed of the two service modules the client calls most: masking a chat line through the bad-word
// filter bridge (every shown line), and drawing an avatar into a player panel's page (each panel
// repaints ten times a second), both through their bridges into the run folder's stand-in modules.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "media/Page.h"
#include "modules/FigureView/FigureParts.h"
#include "service/AvatarResource.h"
#include "service/FigureViewBridge.h"
#include "service/WordSieveLoader.h"

namespace {

const std::string kCommon = std::string(LUMO_RUN_DIR) + "/Common";

// A line of chat of about the given length, Korean and ASCII, with one listed word in it.
std::string ChatLine(size_t length)
{
    std::string line = "오늘 한 판 어때요? good game ";
    while (line.size() < length) line += "다음 판도 기대할게요 ";
    return line.substr(0, length / 2 * 2 - 6) + " 바보";
}

void BM_ReplaceBadWords(benchmark::State& state)
{
    CWordSieveLoader sieve;
    if (sieve.Init(kCommon.c_str()) != WORDSIEVE_OK) {
        state.SkipWithError("the filter does not start from the run folder");
        return;
    }
    const std::string line = ChatLine(static_cast<size_t>(state.range(0)));
    char out[512];
    for (auto _ : state) {
        benchmark::DoNotOptimize(sieve.Replace(line.c_str(), out, sizeof out, '*'));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ReplaceBadWords)->Arg(40)->Arg(127)->Arg(500);

// One panel's draw: the game room's 99 x 190 panel with its avatar at (13, 3). The face blinks now
// and then, so some draws lay the figure down again.
void BM_DrawAvatarIntoPanel(benchmark::State& state)
{
    if (!InitFigureViewModule(kCommon.c_str(), (kCommon + "/FigureView.dll").c_str())) {
        state.SkipWithError("the avatar module does not start from the run folder");
        return;
    }
    xPage page;
    page.Create(99, 190, 16);
    uint8_t descriptor[figure::kDescriptorSize] = {};
    std::memcpy(descriptor, figure::kCharacters[1], 6);
    CAvatarResource avatar;
    avatar.SetAvatar(descriptor);
    for (auto _ : state) {
        benchmark::DoNotOptimize(avatar.DrawAvatarToMemory(13, 3, page.m_Width, page.m_Height, page.m_Bits,
                                                           page.m_Pitch, 0, FIGUREVIEW_FORMAT_555));
        benchmark::ClobberMemory();
    }
    avatar.Destroy();
    FreeFigureView();
}
BENCHMARK(BM_DrawAvatarIntoPanel);

}  // namespace

BENCHMARK_MAIN();
