// Fixtures for the drawing page's tests: sprites made through the sprite writer and loader (so the
// cuts are the ones the client really draws), page pixels read out into a guarded canvas, and the
// pictures the per-pixel reference of the rasteriser tests draws for the same cut.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "media/Page.h"
#include "media/Sprite.h"
#include "media/writer/SpriteFileWriter.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/media/SpriteFixtures.h"
#include "tests/media/support/GfxTestKit.h"

namespace pagetest {

using gfxtest::Canvas;
using gfxtest::TestCut;

// A cut of random pixels (a third of them the key) with an alpha plane of 0..31.
inline TestCut RandomCut(std::mt19937& rng, int w, int h)
{
    TestCut c;
    c.w = w;
    c.h = h;
    c.key = 0x7C1F;
    std::uniform_int_distribution<int> pix(0, 0x7FFF), alpha(0, 31), coin(0, 2);
    for (int i = 0; i < w * h; ++i) {
        WORD p = static_cast<WORD>(pix(rng));
        if (p == c.key) p = 0;
        c.pixels.push_back(coin(rng) == 0 ? c.key : p);
        c.alpha.push_back(static_cast<BYTE>(alpha(rng)));
    }
    c.rle = gfxtest::EncodeRle(c.pixels, w, h, c.key);
    return c;
}

struct CutSpec {
    TestCut cut;
    bool rle = false;
    bool alphaPlane = false;
    int hotX = 0, hotY = 0;
    int pivotX = INT_MIN, pivotY = INT_MIN;
};

// A version-31 sprite holding the cuts, loaded as the client loads its files.
inline std::unique_ptr<xSprite> MakeSprite(const std::vector<CutSpec>& specs)
{
    SpriteFileWriter w(31, 555);
    for (const CutSpec& s : specs) {
        SprCutOptions o;
        o.hotX = s.hotX;
        o.hotY = s.hotY;
        o.pivotX = s.pivotX;
        o.pivotY = s.pivotY;
        const BYTE* alpha = s.alphaPlane ? s.cut.alpha.data() : nullptr;
        const int r = s.rle ? w.AddRleCut(s.cut.pixels.data(), s.cut.w, s.cut.h, s.cut.key, alpha, o)
                            : w.AddRawCut(s.cut.pixels.data(), s.cut.w, s.cut.h, s.cut.key, alpha, o);
        EXPECT_GE(r, 0);
    }
    auto spr = std::make_unique<xSprite>();
    EXPECT_EQ(fixtures::LoadBytes(*spr, w.Build()), 1);
    return spr;
}

// One solid cut: every pixel the colour, none the key.
inline TestCut SolidCut(int w, int h, WORD colour)
{
    TestCut c;
    c.w = w;
    c.h = h;
    c.key = 0x7C1F;
    c.pixels.assign(static_cast<size_t>(w) * h, colour);
    c.alpha.assign(c.pixels.size(), 31);
    c.rle = gfxtest::EncodeRle(c.pixels, w, h, c.key);
    return c;
}

// A cut whose pixel (c, r) holds 1 + c + 16 r, with the key where hole(c, r) says.
template <class Hole>
inline TestCut NumberedCut(int w, int h, Hole hole)
{
    TestCut c;
    c.w = w;
    c.h = h;
    c.key = 0x7C1F;
    for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) c.pixels.push_back(hole(col, r) ? c.key : static_cast<WORD>(1 + col + 16 * r));
    c.alpha.assign(c.pixels.size(), 31);
    c.rle = gfxtest::EncodeRle(c.pixels, w, h, c.key);
    return c;
}
inline TestCut NumberedCut(int w, int h)
{
    return NumberedCut(w, h, [](int, int) { return false; });
}

// A 16-bit page of w x h pixels filled with a pattern, so that every blend shows.
inline void MakePage(xPage& page, int w, int h, unsigned seed = 7)
{
    ASSERT_EQ(page.Create(w, h, 16), 1);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pix(0, 0x7FFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) page.Pixels()[static_cast<size_t>(y) * page.m_PitchPixels + x] = static_cast<WORD>(pix(rng));
}

inline WORD PageAt(const xPage& page, int x, int y)
{
    return page.Pixels()[static_cast<size_t>(y) * page.m_PitchPixels + x];
}

// The page's pixels in a guarded canvas (whose guards stay intact, so == compares the pixels).
inline Canvas Snap(const xPage& page)
{
    Canvas c(page.m_Width, page.m_Height);
    for (int y = 0; y < page.m_Height; ++y)
        for (int x = 0; x < page.m_Width; ++x) c.At(x, y) = PageAt(page, x, y);
    return c;
}

inline void ExpectSame(const Canvas& got, const Canvas& want, const std::string& what)
{
    if (got == want) return;
    int diffs = 0, fx = -1, fy = -1;
    for (int y = 0; y < got.Height(); ++y)
        for (int x = 0; x < got.Width(); ++x)
            if (got.At(x, y) != want.At(x, y) && diffs++ == 0) fx = x, fy = y;
    ADD_FAILURE() << what << ": " << diffs << " pixels differ, the first at (" << fx << ", " << fy << "): got "
                  << std::hex << got.At(fx, fy) << ", want " << want.At(fx, fy);
}

// The stretched draws pixel by pixel from their definition: unclipped, target column t (counted
// from the image's left edge) shows source column ceil((t + 1) sw / dw) - 1, rows likewise; mirrored,
// column t shows what the upright image shows at dw - 1 - t, flipped the same by rows; a clipped draw
// samples its visible part anew (ForEachScaledPixel). Only pixels inside the clip are touched; key
// pixels (the pixels between runs, for a run-length cut) are left out.
inline void ReferenceScaled(Canvas& canvas, const TestCut& cut, int x, int y, int dw, int dh, gfxtest::Orient o,
                            gfxtest::Effect e)
{
    using gfxtest::Fx;
    if (e.fx == Fx::Alpha && e.level <= 0) return;
    gfxtest::ForEachScaledPixel(x, y, cut.w, cut.h, dw, dh, o == gfxtest::Orient::Mirrored, o == gfxtest::Orient::Flipped,
                                [&](int px, int py, int c, int r) {
                                    const size_t at = static_cast<size_t>(r) * cut.w + c;
                                    const WORD s = cut.pixels[at];
                                    if (s == cut.key) return;
                                    WORD& t = canvas.At(px, py);
                                    switch (e.fx) {
                                    case Fx::Half: t = gfxtest::RefHalf(s, t); break;
                                    case Fx::Alpha: t = gfxtest::RefMix(s, t, e.level); break;
                                    case Fx::Screen: t = gfxtest::RefScreen(s, t, e.level); break;
                                    case Fx::Multiply: t = gfxtest::RefMultiply(s, t, e.level); break;
                                    case Fx::AlphaMap: t = gfxtest::RefAlphaMap(s, t, cut.alpha[at], e.level); break;
                                    default: t = s; break;
                                    }
                                });
}

// A 32-bit memory surface to present pages into.
struct Screen32 {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp;
    HGDIOBJ old;
    Screen32(int w, int h)
    {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
    }
    ~Screen32()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    Screen32(const Screen32&) = delete;
    Screen32& operator=(const Screen32&) = delete;
};

}  // namespace pagetest
