// The mixer behind every effect: how long a callback's worth of output takes with N voices
// sounding (16-bit mono at 22050 Hz resampled to 44100 Hz stereo), and the clock-driven advance of
// the recording device.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/sound/Mixer.h"

using platform::sound::Mixer;
using platform::sound::SampleBlock;
using platform::sound::Voice;

namespace {

std::shared_ptr<Voice> LoopingVoice(WORD bits, WORD channels, DWORD rate)
{
    auto block = std::make_shared<SampleBlock>();
    block->bytes.resize(rate * channels * (bits / 8));  // one second
    for (size_t i = 0; i < block->bytes.size(); ++i) block->bytes[i] = static_cast<BYTE>(i * 31);
    auto v = std::make_shared<Voice>();
    v->samples = block;
    v->bits = bits;
    v->channels = channels;
    v->blockAlign = channels * (bits / 8u);
    v->frames = rate;
    v->frequency = rate;
    v->volume = -300;
    v->pan = 1200;
    Mixer::UpdateGains(*v);
    v->playing = v->looping = true;
    return v;
}

void BM_RenderCallback(benchmark::State& state)
{
    Mixer m(44100);
    std::vector<std::shared_ptr<Voice>> voices;
    for (int i = 0; i < state.range(0); ++i) {
        voices.push_back(LoopingVoice(i % 3 == 2 ? 8 : 16, i % 4 == 3 ? 2 : 1, i % 2 ? 22050 : 44100));
        m.Add(voices.back());
    }
    std::vector<int16_t> out(512 * 2);
    for (auto _ : state) {
        m.Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_RenderCallback)->Arg(1)->Arg(4)->Arg(16)->Arg(44);

void BM_AdvanceRecordingDevice(benchmark::State& state)
{
    Mixer m(44100);
    std::vector<std::shared_ptr<Voice>> voices;
    for (int i = 0; i < 44; ++i) {
        voices.push_back(LoopingVoice(16, 1, 22050));
        m.Add(voices.back());
    }
    for (auto _ : state) m.Advance(441);
}
BENCHMARK(BM_AdvanceRecordingDevice);

}  // namespace

BENCHMARK_MAIN();
