// Composing the screen from its windows, beside plain copies of one 800x600 frame at 32 and at 16
// bits a pixel.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/Platform.h"

namespace {

class Filled : public CWnd {
public:
    explicit Filled(COLORREF c) : m_color(c) {}
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, m_color);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    COLORREF m_color;
};

struct Desktop {
    std::vector<std::unique_ptr<Filled>> windows;
    Desktop()
    {
        platform::InitForTests();
        struct Spec {
            int x, y, w, h;
            COLORREF c;
            bool shaped;
        };
        // The main window, a screen's dialog over it, a message box and a shaped notice.
        for (Spec s : {Spec{0, 0, 800, 600, RGB(20, 40, 80), false}, Spec{50, 60, 700, 480, RGB(200, 190, 160), false},
                       Spec{225, 218, 350, 163, RGB(250, 246, 236), false}, Spec{600, 20, 180, 120, RGB(90, 160, 90), true}}) {
            auto w = std::make_unique<Filled>(s.c);
            w->CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, s.x, s.y, s.w, s.h, nullptr, nullptr);
            if (s.shaped) w->SetWindowRgn(CreateRoundRectRgn(0, 0, s.w, s.h, 24, 24), FALSE);
            windows.push_back(std::move(w));
        }
        platform::RunUntilIdle();
    }
};

Desktop& TheDesktop()
{
    static Desktop d;
    return d;
}

void BM_ComposeFrame(benchmark::State& state)
{
    TheDesktop();
    for (auto _ : state) {
        const GdiBitmap& s = platform::ComposeScreen();
        benchmark::DoNotOptimize(s.bits);
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}
BENCHMARK(BM_ComposeFrame);

// The yardsticks of the work: the same frame copied whole, at 32 and at 16 bits a pixel.
template <class Pixel>
void BM_PlainFrameCopy(benchmark::State& state)
{
    std::vector<Pixel> src(800 * 600, static_cast<Pixel>(0x123456)), dst(800 * 600);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(Pixel));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * static_cast<int64_t>(sizeof(Pixel)));
}
BENCHMARK(BM_PlainFrameCopy<uint32_t>);
BENCHMARK(BM_PlainFrameCopy<uint16_t>);

}  // namespace

BENCHMARK_MAIN();
