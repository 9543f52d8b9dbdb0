// The rasteriser's cut blits beside SDL2's SDL_BlitSurface doing the same work on the same 16-bit
// 5-5-5 800 x 600 buffer: a colour-keyed raw cut, a run-length cut (SDL: colour key with
// SDL_RLEACCEL) and blended cuts (SDL: alpha modulation), each of 64 x 64 and 400 x 300 pixels. The
// Page_ rows draw the same cuts as the client does, through an 800 x 600 drawing page's cut draw
// (its checks, target, clip and routine choice included). The Page_Rotated rows turn the cuts by 30
// degrees at their own size, and Page_RotatedLargeRleShrunk turns a 4000 x 4000 run-length cut drawn
// 40 x 40 (what a large picture shown small costs). The Picture rows draw a 400 x 300 run-length cut
// that is opaque but for a few scattered pixels (long runs), the Text rows a 400 x 96 cut of glyph
// strokes (runs of one to a few pixels).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/Cut.h"
#include "media/Page.h"
#include "media/gfx/Gfx.h"

namespace {

constexpr int kPageW = 800, kPageH = 600;
constexpr WORD kKey = 0x7C1F;  // magenta
constexpr int kLevel = 16;     // of 31; SDL's alpha modulation 132 of 255 is the same weight

// A sprite-like cut: an opaque ellipse of textured pixels with a few holes, key colour around it.
struct Cut {
    int w, h;
    std::vector<WORD> pixels;
    std::vector<BYTE> rle;
};

std::vector<BYTE> Encode(const std::vector<WORD>& px, int w, int h)
{
    std::vector<WORD> body;
    std::vector<uint32_t> table(h);
    for (int r = 0; r < h; ++r) {
        table[r] = static_cast<uint32_t>(2 * h + body.size());
        const WORD* row = px.data() + static_cast<size_t>(r) * w;
        const size_t countAt = body.size();
        body.push_back(0);
        int i = 0, runs = 0;
        do {
            int skip = 0;
            while (i < w && row[i] == kKey) ++skip, ++i;
            const int start = i;
            while (i < w && row[i] != kKey) ++i;
            body.push_back(static_cast<WORD>(skip));
            body.push_back(static_cast<WORD>(i - start));
            body.insert(body.end(), row + start, row + i);
            ++runs;
        } while (i < w);
        body[countAt] = static_cast<WORD>(runs);
    }
    std::vector<BYTE> data(4 * static_cast<size_t>(h) + 2 * body.size());
    std::memcpy(data.data(), table.data(), 4 * static_cast<size_t>(h));
    std::memcpy(data.data() + 4 * static_cast<size_t>(h), body.data(), 2 * body.size());
    return data;
}

enum class Shape { Sprite, Picture, Text };

Cut MakeCut(int w, int h, Shape shape = Shape::Sprite)
{
    Cut c{w, h, std::vector<WORD>(static_cast<size_t>(w) * h), {}};
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            seed = seed * 1664525u + 1013904223u;
            WORD p = static_cast<WORD>(((x * 31 / w) << 10) | ((y * 31 / h) << 5) | ((seed >> 27) & 31));
            if (p == kKey) p = 0;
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
            c.pixels[static_cast<size_t>(y) * w + x] = clear ? kKey : p;
        }
    c.rle = Encode(c.pixels, w, h);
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

struct Page {
    std::vector<WORD> bits = std::vector<WORD>(static_cast<size_t>(kPageW) * kPageH, 0x2104);
    Page()
    {
        gfxBuildTables(555);
        gfxSetTarget(kPageW, kPageH, kPageW, 555);
    }
};

constexpr int kX = 123, kY = 101;

void Report(benchmark::State& state, const Cut& c)
{
    state.SetItemsProcessed(state.iterations() * c.w * c.h);
    state.counters["px"] = c.w * c.h;
}

// ---- The rasteriser ----

void Gfx_KeyedRaw(benchmark::State& state)
{
    const Cut& c = CutOfSize(static_cast<int>(state.range(0)));
    Page page;
    for (auto _ : state) {
        gfxBlitKeyed(kX, kY, c.w, c.h, page.bits.data(), c.pixels.data(), kKey);
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Gfx_RleOf(benchmark::State& state, const Cut& c)
{
    Page page;
    for (auto _ : state) {
        gfxBlitRle(kX, kY, c.w, c.h, page.bits.data(), c.rle.data());
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Gfx_Rle(benchmark::State& s) { Gfx_RleOf(s, CutOfSize(static_cast<int>(s.range(0)))); }
void Gfx_RlePicture(benchmark::State& s) { Gfx_RleOf(s, CutOfShape(Shape::Picture)); }
void Gfx_RleText(benchmark::State& s) { Gfx_RleOf(s, CutOfShape(Shape::Text)); }

void Gfx_KeyedRawAlpha(benchmark::State& state)
{
    const Cut& c = CutOfSize(static_cast<int>(state.range(0)));
    Page page;
    for (auto _ : state) {
        gfxBlitKeyedAlpha(kX, kY, c.w, c.h, page.bits.data(), c.pixels.data(), kKey, kLevel);
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Gfx_RleAlpha(benchmark::State& state)
{
    const Cut& c = CutOfSize(static_cast<int>(state.range(0)));
    Page page;
    for (auto _ : state) {
        gfxBlitRleAlpha(kX, kY, c.w, c.h, page.bits.data(), c.rle.data(), kLevel);
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Gfx_BlockAlpha(benchmark::State& state)
{
    const Cut& c = CutOfSize(static_cast<int>(state.range(0)));
    Page page;
    for (auto _ : state) {
        gfxBlendBlock(kX, kY, c.w, c.h, page.bits.data(), c.pixels.data(), kLevel);
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

// ---- Through a drawing page ----

xCut AsCut(const Cut& c, bool rle)
{
    xCut cut{};
    cut.m_Rle = rle ? 1 : 0;
    cut.m_Key = kKey;
    cut.m_Width = c.w;
    cut.m_Height = c.h;
    cut.m_Format = 555;
    const BYTE* data = rle ? c.rle.data() : reinterpret_cast<const BYTE*>(c.pixels.data());
    cut.m_Pixels = const_cast<BYTE*>(data);
    cut.m_DataSize = static_cast<int32_t>(rle ? c.rle.size() : c.pixels.size() * 2);
    return cut;
}

// An 800 x 600 page filled with one colour; false (the benchmark skipped) when it cannot be made.
bool MakePage(benchmark::State& state, xPage& page)
{
    if (!page.Create(kPageW, kPageH, 16)) {
        state.SkipWithError("no page");
        return false;
    }
    page.FillRect(0, 0, kPageW - 1, kPageH - 1, 0x2104);
    return true;
}

void Page_Draw(benchmark::State& state, bool rle, DWORD flags)
{
    const Cut& c = CutOfSize(static_cast<int>(state.range(0)));
    const xCut cut = AsCut(c, rle);
    xPage page;
    if (!MakePage(state, page)) return;
    for (auto _ : state) {
        page.DrawCut(kX, kY, &cut, flags, kLevel, 0);
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Page_Rotated(benchmark::State& state, const Cut& c, bool rle, int w, int h)
{
    const xCut cut = AsCut(c, rle);
    xPage page;
    if (!MakePage(state, page)) return;
    for (auto _ : state) {
        page.DrawCutRotated(kPageW / 2, kPageH / 2, &cut, w, h, 30.0f, BLIT_CENTRE, 31, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
    state.counters["px"] = w * h;
}

void Page_RotatedRaw(benchmark::State& s)
{
    const Cut& c = CutOfSize(static_cast<int>(s.range(0)));
    Page_Rotated(s, c, false, c.w, c.h);
}
void Page_RotatedRle(benchmark::State& s)
{
    const Cut& c = CutOfSize(static_cast<int>(s.range(0)));
    Page_Rotated(s, c, true, c.w, c.h);
}
void Page_RotatedLargeRleShrunk(benchmark::State& s)
{
    static const Cut huge = MakeCut(4000, 4000);
    Page_Rotated(s, huge, true, 40, 40);
}

void Page_KeyedRaw(benchmark::State& s) { Page_Draw(s, false, 0); }
void Page_Rle(benchmark::State& s) { Page_Draw(s, true, 0); }
void Page_KeyedRawAlpha(benchmark::State& s) { Page_Draw(s, false, BLIT_ALPHA); }
void Page_RleAlpha(benchmark::State& s) { Page_Draw(s, true, BLIT_ALPHA); }

// ---- SDL2 ----

struct SdlPair {
    SDL_Surface* dst = nullptr;
    SDL_Surface* src = nullptr;
    std::vector<WORD> dstPixels = std::vector<WORD>(static_cast<size_t>(kPageW) * kPageH, 0x2104);
    std::vector<WORD> srcPixels;

    SdlPair(const Cut& c, bool key, bool rle, int alphaMod) : srcPixels(c.pixels)
    {
        dst = SDL_CreateRGBSurfaceWithFormatFrom(dstPixels.data(), kPageW, kPageH, 16, kPageW * 2,
                                                 SDL_PIXELFORMAT_RGB555);
        src = SDL_CreateRGBSurfaceWithFormatFrom(srcPixels.data(), c.w, c.h, 16, c.w * 2, SDL_PIXELFORMAT_RGB555);
        if (!dst || !src) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            std::abort();
        }
        if (key) SDL_SetColorKey(src, SDL_TRUE, kKey);
        if (alphaMod < 255) {
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(src, static_cast<Uint8>(alphaMod));
        } else {
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        }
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

constexpr int kSdlAlpha = kLevel * 255 / 31 + 1;

void Sdl_Blit(benchmark::State& state, bool key, bool rle, int alphaMod, const Cut* cut = nullptr)
{
    const Cut& c = cut ? *cut : CutOfSize(static_cast<int>(state.range(0)));
    SdlPair sdl(c, key, rle, alphaMod);
    for (auto _ : state) {
        sdl.Blit();
        benchmark::ClobberMemory();
    }
    Report(state, c);
}

void Sdl_ColorKey(benchmark::State& s) { Sdl_Blit(s, true, false, 255); }
void Sdl_ColorKeyRle(benchmark::State& s) { Sdl_Blit(s, true, true, 255); }
void Sdl_ColorKeyRlePicture(benchmark::State& s) { Sdl_Blit(s, true, true, 255, &CutOfShape(Shape::Picture)); }
void Sdl_ColorKeyRleText(benchmark::State& s) { Sdl_Blit(s, true, true, 255, &CutOfShape(Shape::Text)); }
void Sdl_ColorKeyAlphaMod(benchmark::State& s) { Sdl_Blit(s, true, false, kSdlAlpha); }
void Sdl_ColorKeyRleAlphaMod(benchmark::State& s) { Sdl_Blit(s, true, true, kSdlAlpha); }
void Sdl_AlphaMod(benchmark::State& s) { Sdl_Blit(s, false, false, kSdlAlpha); }

}  // namespace

// Pairs: the rasteriser's routine, then SDL doing the same work.
BENCHMARK(Gfx_KeyedRaw)->Arg(64)->Arg(400);
BENCHMARK(Page_KeyedRaw)->Arg(64)->Arg(400);
BENCHMARK(Sdl_ColorKey)->Arg(64)->Arg(400);
BENCHMARK(Gfx_Rle)->Arg(64)->Arg(400);
BENCHMARK(Page_Rle)->Arg(64)->Arg(400);
BENCHMARK(Sdl_ColorKeyRle)->Arg(64)->Arg(400);
BENCHMARK(Gfx_RlePicture);
BENCHMARK(Sdl_ColorKeyRlePicture);
BENCHMARK(Gfx_RleText);
BENCHMARK(Sdl_ColorKeyRleText);
BENCHMARK(Gfx_KeyedRawAlpha)->Arg(64)->Arg(400);
BENCHMARK(Page_KeyedRawAlpha)->Arg(64)->Arg(400);
BENCHMARK(Sdl_ColorKeyAlphaMod)->Arg(64)->Arg(400);
BENCHMARK(Gfx_RleAlpha)->Arg(64)->Arg(400);
BENCHMARK(Page_RleAlpha)->Arg(64)->Arg(400);
BENCHMARK(Sdl_ColorKeyRleAlphaMod)->Arg(64)->Arg(400);
BENCHMARK(Gfx_BlockAlpha)->Arg(64)->Arg(400);
BENCHMARK(Sdl_AlphaMod)->Arg(64)->Arg(400);
// The turned draws (no SDL counterpart).
BENCHMARK(Page_RotatedRaw)->Arg(64)->Arg(400);
BENCHMARK(Page_RotatedRle)->Arg(64)->Arg(400);
BENCHMARK(Page_RotatedLargeRleShrunk);

BENCHMARK_MAIN();
