// The channel list's repaint, which its 50 ms timer asks for all the time the channel screen shows:
// the whole page drawn again (background, bands, icons, names, counts, buttons) and copied to the
// window, with 17 rows filled; beside it the list as it refills from a channel list.
#include <benchmark/benchmark.h>

#include <string>

#include "core/Globals.h"
#include "lobby/TitleListView.h"
#include "media/Sprite.h"
#include "platform/Platform.h"

namespace {

struct ChannelScreen {
    CWnd screen;
    CTitleListView list;
    xSprite back, buttons, states;
    bool ready = false;

    ChannelScreen()
    {
        platform::InitForTests();
        const std::string data = std::string(LUMO_RUN_DIR) + "/data/";
        ready = back.Load555((data + "TitleListBack.spr").c_str()) && buttons.Load555((data + "TitleListBackBtn.spr").c_str()) &&
                states.Load555((data + "TitleStateImg.spr").c_str());
        screen.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
        list.Create(&screen, CRect(10, 92, 319, 592), 2000, 0);
        list.SetSprites(&back, &buttons, &states);
        Fill(list, 17);
        platform::RunUntilIdle();
    }
    static void Fill(CTitleListView& l, int n)
    {
        for (int16_t i = 1; i <= n; ++i) {
            ChannelRecord r{};
            r.groupId = static_cast<int16_t>(1 + i % 4);
            r.channelNo = i;
            r.users = static_cast<int16_t>(17 * i);
            r.maxUsers = 300;
            r.closed = i == 5 ? 1 : 0;
            l.AddChannel(r, ("채널-" + std::to_string(i)).c_str());
        }
    }
};

ChannelScreen& TheScreen()
{
    static ChannelScreen s;
    return s;
}

void BM_ChannelListRepaint(benchmark::State& state)
{
    ChannelScreen& s = TheScreen();
    if (!s.ready) {
        state.SkipWithError("the list's sprites are not in the run folder");
        return;
    }
    for (auto _ : state) {
        s.list.Invalidate(FALSE);
        s.list.UpdateWindow();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChannelListRepaint)->Unit(benchmark::kMicrosecond);

void BM_ChannelListRefill(benchmark::State& state)
{
    ChannelScreen& s = TheScreen();
    for (auto _ : state) {
        s.list.Clear();
        ChannelScreen::Fill(s.list, static_cast<int>(state.range(0)));
        s.list.ScrollToCurrentChannel();
    }
}
BENCHMARK(BM_ChannelListRefill)->Arg(17)->Arg(38)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
