// The screen as the full screen draws it on displays of other sizes: a one-pixel stroke keeps its
// weight on every row and column, a whole-number scale copies pixels, and a rectangle drawn again
// after a change of the screen gives what drawing the whole picture gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/present/PictureScale.h"

namespace {

using platform::PictureScale;

constexpr int kW = 800, kH = 600;

GdiBitmap Bitmap(int w, int h)
{
    GdiBitmap b;
    EXPECT_TRUE(b.Alloc(w, h, 32));
    return b;
}
uint32_t& At(GdiBitmap& b, int x, int y) { return reinterpret_cast<uint32_t*>(b.Row(y))[x]; }

// How dark a pixel is, 0 (white) to 1 (black).
double Ink(uint32_t p) { return (255 - static_cast<int>(p & 0xFF)) / 255.0; }

struct Size {
    int w, h;
};

TEST(PictureScale, AOnePixelStrokeKeepsItsWeightOnEveryRowAndColumn)
{
    // Black strokes one pixel wide on white, four pixels apart: rows in one screen, columns in the other.
    GdiBitmap rows = Bitmap(kW, kH), columns = Bitmap(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            At(rows, x, y) = y % 4 == 1 ? 0 : 0xFFFFFF;
            At(columns, x, y) = x % 4 == 1 ? 0 : 0xFFFFFF;
        }
    // The full screen's pictures on 1024x768, 1920x1080 and 1280x1024 displays, and a display smaller
    // than the screen.
    for (const Size s : {Size{1024, 768}, Size{1440, 1080}, Size{1280, 960}, Size{640, 480}}) {
        const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
        PictureScale scale;
        scale.Fit(kW, kH, s.w, s.h);
        GdiBitmap picture = Bitmap(s.w, s.h);
        const double weight = static_cast<double>(s.h) / kH;
        for (int pass = 0; pass < 2; ++pass) {
            scale.Draw(pass == 0 ? rows : columns, RECT{0, 0, s.w, s.h}, picture, 0, 0);
            // Each stroke's ink, summed across the picture rows (columns) between the strokes beside it.
            const int length = pass == 0 ? s.h : s.w, screenLength = pass == 0 ? kH : kW;
            double lightest = 1e9, darkest = 0;
            for (int stroke = 1; stroke < screenLength; stroke += 4) {
                const int from = (stroke - 1) * length / screenLength, to = (stroke + 3) * length / screenLength;
                double ink = 0;
                for (int i = from; i < std::min(to, length); ++i) ink += Ink(pass == 0 ? At(picture, s.w / 2, i) : At(picture, i, s.h / 2));
                lightest = std::min(lightest, ink);
                darkest = std::max(darkest, ink);
            }
            EXPECT_NEAR(lightest, weight, 0.02) << at << (pass == 0 ? " rows" : " columns");
            EXPECT_NEAR(darkest, weight, 0.02) << at << (pass == 0 ? " rows" : " columns");
        }
    }
}

TEST(PictureScale, AWholeNumberScaleCopiesEachPixelAndARectangleDrawnAgainMatchesTheWholePicture)
{
    GdiBitmap screen = Bitmap(kW, kH);
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) At(screen, x, y) = next();

    PictureScale twice;
    twice.Fit(kW, kH, 2 * kW, 2 * kH);
    GdiBitmap big = Bitmap(2 * kW, 2 * kH);
    twice.Draw(screen, RECT{0, 0, 2 * kW, 2 * kH}, big, 0, 0);
    size_t differ = 0;
    for (int y = 0; y < 2 * kH; ++y)
        for (int x = 0; x < 2 * kW; ++x) differ += At(big, x, y) != At(screen, x / 2, y / 2);
    EXPECT_EQ(differ, 0u);

    // A picture placed inside a larger window; a rectangle of the screen changes and only what shows
    // it is drawn again.
    for (const Size s : {Size{1024, 768}, Size{1440, 1080}, Size{640, 480}}) {
        PictureScale scale;
        scale.Fit(kW, kH, s.w, s.h);
        GdiBitmap incremental = Bitmap(s.w + 20, s.h + 10), whole = Bitmap(s.w + 20, s.h + 10);
        scale.Draw(screen, RECT{0, 0, s.w, s.h}, incremental, 20, 10);
        for (const RECT changed : {RECT{101, 37, 163, 38}, RECT{0, 0, 1, 600}, RECT{799, 599, 800, 600}, RECT{333, 250, 334, 251}}) {
            for (int y = changed.top; y < changed.bottom; ++y)
                for (int x = changed.left; x < changed.right; ++x) At(screen, x, y) = next();
            const RECT area = scale.Covering(changed);
            scale.Draw(screen, area, incremental, 20, 10);
        }
        scale.Draw(screen, RECT{0, 0, s.w, s.h}, whole, 20, 10);
        differ = 0;
        for (int y = 10; y < s.h + 10; ++y)
            for (int x = 20; x < s.w + 20; ++x) differ += At(incremental, x, y) != At(whole, x, y);
        EXPECT_EQ(differ, 0u) << s.w << "x" << s.h;
    }
}

}  // namespace
