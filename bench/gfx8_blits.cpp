// The 8-bit rasteriser's cut blits beside SDL2's SDL_BlitSurface doing the same work on the same
// 8-bit 800 x 600 buffer of palette indices: a raw cut whose index 0 is transparent (SDL: colour key
// 0) and a run-length cut (SDL: colour key with SDL_RLEACCEL), each of 64 x 64 and 400 x 300
// pixels. The Page_ rows draw the same cuts through an 8-bit drawing page's cut draw; the Blend row
// is the palette blend table's blit at a level, which SDL has no 8-bit counterpart for. The Picture
// rows draw a 400 x 300 cut that is opaque but for a few scattered pixels (long runs), the Text rows
// a 400 x 96 cut of glyph strokes (runs of one to a few pixels).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "media/Page.h"
#include "media/Sprite8.h"
#include "media/gfx/Gfx8.h"

namespace {

constexpr int kPageW = 800, kPageH = 600, kX = 123, kY = 101;
constexpr BYTE kBack = 37;

// A sprite-like cut: an opaque ellipse of textured indices with a few holes, index 0 around it.
struct Cut {
    int w, h;
    std::vector<BYTE> pixels;
    std::vector<BYTE> rle;
};

enum class Shape { Sprite, Picture, Text };

Cut MakeCut(int w, int h, Shape shape = Shape::Sprite)
{
    Cut c{w, h, std::vector<BYTE>(static_cast<size_t>(w) * h), {}};
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            seed = seed * 1664525u + 1013904223u;
            const BYTE p = static_cast<BYTE>(1 + (x * 5 / w) * 40 + (y * 5 / h) * 8 + ((seed >> 29) & 7));
            bool clear = false;
            switch (shape) {
            case Shape::Sprite: clear = dx * dx + dy * dy > 1.0 || ((x / 7 + y / 5) % 9) == 0; break;
            case Shape::Picture: clear = (seed >> 20) % 160 == 0; break;
            case Shape::Text: {
                // Glyph cells of 8 x 16 pixels: a stem, a bowl or a bar, by the cell's number.
                const int cx = x % 8, cy = y % 16, glyph = (x / 8 * 7 + y / 16 * 3) % 5;
                const bool stem = cx == 1 || (glyph & 1 && cx == 5), bar = cy == 3 || (glyph > 2 && cy == 8) || cy == 12;
                clear = cy < 2 || cy > 13 || cx == 7 || !(stem || (bar && cx < 6));
                break;
            }
            }
            c.pixels[static_cast<size_t>(y) * w + x] = clear ? 0 : p;
        }
    c.rle = Spr8RleEncode(c.pixels.data(), w, h);
    return c;
}

const Cut& CutOfSize(int w)
{
    static const Cut small = MakeCut(64, 64), large = MakeCut(400, 300);
    return w == 64 ? small : large;
}

const Cut& CutOfShape(Shape shape)
{
    static const Cut picture = MakeCut(400, 300, Shape::Picture), text = MakeCut(400, 96, Shape::Text);
    return shape == Shape::Picture ? picture : text;
}

void Report(benchmark::State& state, const Cut& c)
{
    state.SetItemsProcessed(state.iterations() * c.w * c.h);
    state.counters["px"] = c.w * c.h;
}

struct Target {
    std::vector<BYTE> bits = std::vector<BYTE>(static_cast<size_t>(kPageW) * kPageH, kBack);
    Target() { gfxSetTarget(kPageW, kPageH, kPageW, 555); }
};

// ---- The rasteriser ----

// Times blit(bits, cut) onto an 800 x 600 target.
template <class Blit>
void TimeBlit(benchmark::State& state, Blit blit, const Cut* cut = nullptr)
{
    const Cut& c = cut ? *cut : CutOfSize(static_cast<int>(state.range(0)));
    Target t;
    for (auto _ : state) {
        blit(t.bits.data(), c);
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Gfx8_Keyed(benchmark::State& s)
{
    TimeBlit(s, [](BYTE* b, const Cut& c) { gfxBlitKeyed8(kX, kY, c.w, c.h, b, c.pixels.data()); });
}
void Gfx8_Rle(benchmark::State& s)
{
    TimeBlit(s, [](BYTE* b, const Cut& c) { gfxBlitRle8(kX, kY, c.w, c.h, b, c.rle.data()); });
}
void Gfx8_RlePicture(benchmark::State& s)
{
    TimeBlit(s, [](BYTE* b, const Cut& c) { gfxBlitRle8(kX, kY, c.w, c.h, b, c.rle.data()); }, &CutOfShape(Shape::Picture));
}
void Gfx8_RleText(benchmark::State& s)
{
    TimeBlit(s, [](BYTE* b, const Cut& c) { gfxBlitRle8(kX, kY, c.w, c.h, b, c.rle.data()); }, &CutOfShape(Shape::Text));
}
void Gfx8_RleMirrored(benchmark::State& s)
{
    TimeBlit(s, [](BYTE* b, const Cut& c) { gfxBlitRleMirrored8(kX, kY, c.w, c.h, b, c.rle.data()); });
}
void Gfx8_RleBlend(benchmark::State& s)
{
    static const bool built = [] {
        std::vector<BYTE> palette(1024);
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) palette[4 * i + k] = static_cast<BYTE>((i * (k + 3) * 37) & 0xFF);
        gfxBuildBlendTable8(palette.data(), 0, 255);
        return true;
    }();
    (void)built;
    TimeBlit(s, [](BYTE* b, const Cut& c) { gfxBlitRleAlpha8(kX, kY, c.w, c.h, b, c.rle.data(), 3); });
}

// ---- Through a drawing page ----

void Page8_Draw(benchmark::State& state, bool rle)
{
    const Cut& c = CutOfSize(static_cast<int>(state.range(0)));
    xCut8 cut{};
    cut.m_Rle = rle ? 1 : 0;
    cut.m_Width = c.w;
    cut.m_Height = c.h;
    cut.m_Pixels = const_cast<BYTE*>(rle ? c.rle.data() : c.pixels.data());
    cut.m_DataSize = static_cast<int32_t>(rle ? c.rle.size() : c.pixels.size());
    xPage page;
    if (!page.Create(kPageW, kPageH, 8)) {
        state.SkipWithError("no page");
        return;
    }
    page.FillRect(0, 0, kPageW - 1, kPageH - 1, kBack);
    for (auto _ : state) {
        page.DrawCut8(kX, kY, &cut, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Page8_Keyed(benchmark::State& s) { Page8_Draw(s, false); }
void Page8_Rle(benchmark::State& s) { Page8_Draw(s, true); }

// ---- SDL2 ----

struct SdlPair {
    SDL_Surface* dst = nullptr;
    SDL_Surface* src = nullptr;
    std::vector<BYTE> dstPixels = std::vector<BYTE>(static_cast<size_t>(kPageW) * kPageH, kBack);
    std::vector<BYTE> srcPixels;

    SdlPair(const Cut& c, bool rle) : srcPixels(c.pixels)
    {
        dst = SDL_CreateRGBSurfaceWithFormatFrom(dstPixels.data(), kPageW, kPageH, 8, kPageW, SDL_PIXELFORMAT_INDEX8);
        src = SDL_CreateRGBSurfaceWithFormatFrom(srcPixels.data(), c.w, c.h, 8, c.w, SDL_PIXELFORMAT_INDEX8);
        if (!dst || !src) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            std::abort();
        }
        // One palette for both, so SDL copies indices without mapping them.
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7), 255};
        SDL_SetPaletteColors(dst->format->palette, colours, 0, 256);
        SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
        SDL_SetColorKey(src, SDL_TRUE, 0);
        if (rle) SDL_SetSurfaceRLE(src, 1);
        Blit();  // the first blit builds SDL's blitter and its run-length copy
    }
    ~SdlPair()
    {
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
    void Blit()
    {
        SDL_Rect at{kX, kY, src->w, src->h};
        SDL_BlitSurface(src, nullptr, dst, &at);
    }
};

void Sdl8_Blit(benchmark::State& state, bool rle, const Cut* cut = nullptr)
{
    const Cut& c = cut ? *cut : CutOfSize(static_cast<int>(state.range(0)));
    SdlPair sdl(c, rle);
    for (auto _ : state) {
        sdl.Blit();
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Sdl8_ColorKey(benchmark::State& s) { Sdl8_Blit(s, false); }
void Sdl8_ColorKeyRle(benchmark::State& s) { Sdl8_Blit(s, true); }
void Sdl8_ColorKeyRlePicture(benchmark::State& s) { Sdl8_Blit(s, true, &CutOfShape(Shape::Picture)); }
void Sdl8_ColorKeyRleText(benchmark::State& s) { Sdl8_Blit(s, true, &CutOfShape(Shape::Text)); }

}  // namespace

// Pairs: the rasteriser's routine, the page's draw, then SDL doing the same work.
BENCHMARK(Gfx8_Keyed)->Arg(64)->Arg(400);
BENCHMARK(Page8_Keyed)->Arg(64)->Arg(400);
BENCHMARK(Sdl8_ColorKey)->Arg(64)->Arg(400);
BENCHMARK(Gfx8_Rle)->Arg(64)->Arg(400);
BENCHMARK(Page8_Rle)->Arg(64)->Arg(400);
BENCHMARK(Sdl8_ColorKeyRle)->Arg(64)->Arg(400);
BENCHMARK(Gfx8_RlePicture);
BENCHMARK(Sdl8_ColorKeyRlePicture);
BENCHMARK(Gfx8_RleText);
BENCHMARK(Sdl8_ColorKeyRleText);
BENCHMARK(Gfx8_RleMirrored)->Arg(64)->Arg(400);
BENCHMARK(Gfx8_RleBlend)->Arg(64)->Arg(400);

BENCHMARK_MAIN();
