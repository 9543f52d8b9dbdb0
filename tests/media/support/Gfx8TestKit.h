// Fixtures for the 8-bit rasteriser's tests: a guarded canvas of palette indices, random palettes,
// cuts with their run-length form written here from explicit runs, and a per-pixel reference of the
// blends and orientations straight from their definitions (the nearest colour searched afresh, not
// looked up in the blend table).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "media/gfx/Gfx8.h"
#include "tests/media/support/GfxTestKit.h"

namespace gfx8test {

using Canvas8 = gfxtest::BasicCanvas<BYTE>;

// 256 entries of blue, green, red, reserved; a few entries repeat others, as real palettes do.
inline std::vector<BYTE> RandomPalette(std::mt19937& rng)
{
    std::vector<BYTE> p(1024, 0);
    std::uniform_int_distribution<int> ch(0, 255), pick(0, 255);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) p[4 * i + k] = static_cast<BYTE>(ch(rng));
    for (int n = 0; n < 12; ++n) {
        const int a = pick(rng), b = pick(rng);
        std::copy(p.begin() + 4 * a, p.begin() + 4 * a + 4, p.begin() + 4 * b);
    }
    return p;
}

// The lowest index in low..high at the smallest distance dR + dG + dB + max - min.
inline int RefNearest(int r, int g, int b, const std::vector<BYTE>& pal, int low, int high)
{
    int best = -1, bestDistance = 0;
    for (int i = low; i <= high; ++i) {
        const int d[3] = {std::abs(r - pal[4 * i + 2]), std::abs(g - pal[4 * i + 1]), std::abs(b - pal[4 * i])};
        const int dist = d[0] + d[1] + d[2] + *std::max_element(d, d + 3) - *std::min_element(d, d + 3);
        if (best < 0 || dist < bestDistance) best = i, bestDistance = dist;
    }
    return best;
}

// Destination dst (weight level / 8) under source src (weight (8 - level) / 8).
inline int RefBlend(int dst, int src, int level, const std::vector<BYTE>& pal, int low, int high)
{
    int c[3];
    for (int k = 0; k < 3; ++k) c[k] = (pal[4 * dst + k] * level + pal[4 * src + k] * (8 - level)) / 8;
    return RefNearest(c[2], c[1], c[0], pal, low, high);
}

// Explicit runs of one row: the transparent pixels before, then the pixels drawn.
struct Run8 {
    int skip;
    std::vector<BYTE> pixels;
};

inline std::vector<BYTE> BuildRle8(const std::vector<std::vector<Run8>>& rows)
{
    std::vector<BYTE> out(4 * rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t at = out.size();
        for (int k = 0; k < 4; ++k) out[4 * r + k] = static_cast<BYTE>(at >> (8 * k));
        out.push_back(static_cast<BYTE>(rows[r].size()));
        out.push_back(static_cast<BYTE>(rows[r].size() >> 8));
        for (const Run8& run : rows[r]) {
            out.push_back(static_cast<BYTE>(run.skip));
            out.push_back(static_cast<BYTE>(run.pixels.size()));
            out.insert(out.end(), run.pixels.begin(), run.pixels.end());
        }
    }
    return out;
}

// Runs of at most 255 either way, index 0 left out.
inline std::vector<BYTE> EncodeRle8(const std::vector<BYTE>& px, int w, int h)
{
    std::vector<std::vector<Run8>> rows(h);
    for (int r = 0; r < h; ++r) {
        const BYTE* row = px.data() + static_cast<size_t>(r) * w;
        int i = 0;
        do {
            Run8 run{0, {}};
            while (i < w && row[i] == 0 && run.skip < 255) ++run.skip, ++i;
            if (run.skip < 255)
                while (i < w && row[i] != 0 && run.pixels.size() < 255) run.pixels.push_back(row[i++]);
            rows[r].push_back(run);
        } while (i < w);
    }
    return BuildRle8(rows);
}

struct Cut8 {
    int w = 0, h = 0;
    std::vector<BYTE> pixels;  // 0 transparent
    std::vector<BYTE> rle;
};

inline Cut8 RandomCut8(std::mt19937& rng, int maxW, int maxH)
{
    Cut8 c;
    c.w = std::uniform_int_distribution<int>(1, maxW)(rng);
    c.h = std::uniform_int_distribution<int>(1, maxH)(rng);
    std::uniform_int_distribution<int> pix(1, 255), coin(0, 2);
    for (int i = 0; i < c.w * c.h; ++i) c.pixels.push_back(coin(rng) == 0 ? 0 : static_cast<BYTE>(pix(rng)));
    c.rle = EncodeRle8(c.pixels, c.w, c.h);
    return c;
}

// The six orientations, as numbers of the tests' own.
enum class Turn { Upright, Mirrored, Flipped, HalfTurn, QuarterLeft, QuarterRight };

inline const char* Name(Turn t)
{
    static const char* names[] = {"upright", "mirrored", "flipped", "half turn", "quarter left", "quarter right"};
    return names[static_cast<int>(t)];
}

// Where source column c, row r of a w x h source lands from (x, y).
inline void Land(Turn t, int x, int y, int w, int h, int c, int r, int& tx, int& ty)
{
    switch (t) {
    case Turn::Upright: tx = x + c, ty = y + r; break;
    case Turn::Mirrored: tx = x + w - 1 - c, ty = y + r; break;
    case Turn::Flipped: tx = x + c, ty = y + h - 1 - r; break;
    case Turn::HalfTurn: tx = x + w - 1 - c, ty = y + h - 1 - r; break;
    case Turn::QuarterLeft: tx = x + r, ty = y + w - 1 - c; break;
    case Turn::QuarterRight: tx = x + h - 1 - r, ty = y + c; break;
    }
}

inline bool InClip(int x, int y)
{
    return x >= g_GfxClipLeft && x <= g_GfxClipRight && y >= g_GfxClipTop && y <= g_GfxClipBottom;
}

enum class Family8 { Plain, Silhouette, Alpha, SilhouetteAlpha };

inline const char* Name(Family8 f)
{
    static const char* names[] = {"plain", "silhouette", "alpha", "silhouette alpha"};
    return names[static_cast<int>(f)];
}

// What a family makes of destination d under source s.
struct Rule8 {
    Family8 family;
    BYTE colour;
    int level;
    const std::vector<BYTE>* palette;
    int low, high;
    BYTE operator()(BYTE s, BYTE d) const
    {
        switch (family) {
        case Family8::Plain: return s;
        case Family8::Silhouette: return colour;
        case Family8::Alpha: return static_cast<BYTE>(RefBlend(d, s, level, *palette, low, high));
        case Family8::SilhouetteAlpha: return static_cast<BYTE>(RefBlend(d, colour, level, *palette, low, high));
        }
        return d;
    }
};

// The cut drawn pixel by pixel: every non-zero source byte lands by the orientation, inside the clip.
inline void RefBlit8(Canvas8& canvas, const Cut8& cut, int x, int y, Turn t, const Rule8& rule)
{
    for (int r = 0; r < cut.h; ++r)
        for (int c = 0; c < cut.w; ++c) {
            const BYTE s = cut.pixels[static_cast<size_t>(r) * cut.w + c];
            int tx = 0, ty = 0;
            Land(t, x, y, cut.w, cut.h, c, r, tx, ty);
            if (s && InClip(tx, ty)) canvas.At(tx, ty) = rule(s, canvas.At(tx, ty));
        }
}

// Tests that share one random palette and a blend table built from it over the search range
// Low..High (narrow, so that the reference's searches are quick).
template <unsigned Seed, int Low, int High>
class BlendTableSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::mt19937 rng(Seed);
        Palette() = RandomPalette(rng);
        gfxBuildBlendTable8(Palette().data(), Low, High);
    }
    static void TearDownTestSuite() { gfxFreeBlendTable8(); }
    static std::vector<BYTE>& Palette()
    {
        static std::vector<BYTE> p;
        return p;
    }
    static Rule8 RuleOf(Family8 f, BYTE colour, int level) { return Rule8{f, colour, level, &Palette(), Low, High}; }
};

inline void RandomFill(Canvas8& canvas, std::mt19937& rng)
{
    std::uniform_int_distribution<int> pix(0, 255);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) canvas.At(x, y) = static_cast<BYTE>(pix(rng));
}

}  // namespace gfx8test
