// Small fixtures for the rasteriser tests: a 16-bit canvas with guard pixels around it (any write
// outside the target shows), a run-length encoder of the cut row format, and a plain per-pixel
// reference of the blend rules written from their definitions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "media/gfx/Gfx.h"

namespace gfxtest {

// A target of w x h pixels at a pitch wider than its width, with a guard row above and below and
// guard columns between rows. Pixel is WORD for 16-bit targets, BYTE for 8-bit ones.
template <class Pixel>
class BasicCanvas {
public:
    static constexpr Pixel kGuard = static_cast<Pixel>(0xA5A5);

    BasicCanvas(int w, int h, Pixel fill = 0, int extraPitch = 3)
        : w_(w), h_(h), pitch_(w + extraPitch), store_(static_cast<size_t>(h + 2) * pitch_, kGuard)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) At(x, y) = fill;
        Activate();
    }
    BasicCanvas(const BasicCanvas&) = default;
    BasicCanvas& operator=(const BasicCanvas&) = default;

    // Makes this canvas the rasteriser's target with the clip on the whole of it.
    void Activate() const { gfxSetTarget(w_, h_, pitch_, 555); }
    void Activate(int l, int t, int r, int b) const
    {
        Activate();
        gfxSetClip(l, t, r, b);
    }

    Pixel* Bits() { return store_.data() + pitch_; }
    Pixel& At(int x, int y) { return Bits()[static_cast<size_t>(y) * pitch_ + x]; }
    Pixel At(int x, int y) const { return store_[static_cast<size_t>(y + 1) * pitch_ + x]; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    int Pitch() const { return pitch_; }

    bool GuardsIntact() const
    {
        for (size_t i = 0; i < store_.size(); ++i) {
            const long long row = static_cast<long long>(i / pitch_) - 1, col = static_cast<long long>(i % pitch_);
            const bool inside = row >= 0 && row < h_ && col < w_;
            if (!inside && store_[i] != kGuard) return false;
        }
        return true;
    }
    bool operator==(const BasicCanvas& o) const { return w_ == o.w_ && h_ == o.h_ && store_ == o.store_; }

    // Rows of hex pixels, for failure messages.
    std::string Dump() const
    {
        std::string s;
        char buf[8];
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                std::snprintf(buf, sizeof buf, sizeof(Pixel) == 1 ? "%02X " : "%04X ", static_cast<unsigned>(At(x, y)));
                s += buf;
            }
            s += '\n';
        }
        return s;
    }

private:
    int w_, h_, pitch_;
    std::vector<Pixel> store_;
};

using Canvas = BasicCanvas<WORD>;
constexpr WORD kGuard = Canvas::kGuard;

// Builds the blend tables of a format afresh (the rasteriser builds them once per process).
inline void UseTables(int format)
{
    g_GfxTablesBuilt = 0;
    gfxBuildTables(format);
}

struct Run {
    int skip;
    std::vector<WORD> pixels;
};

// Run-length data from explicit runs per row, in the cut row format.
inline std::vector<BYTE> BuildRle(const std::vector<std::vector<Run>>& rows)
{
    const size_t h = rows.size();
    std::vector<WORD> body;
    std::vector<uint32_t> table(h);
    for (size_t r = 0; r < h; ++r) {
        table[r] = static_cast<uint32_t>(2 * h + body.size());
        body.push_back(static_cast<WORD>(rows[r].size()));
        for (const Run& run : rows[r]) {
            body.push_back(static_cast<WORD>(run.skip));
            body.push_back(static_cast<WORD>(run.pixels.size()));
            body.insert(body.end(), run.pixels.begin(), run.pixels.end());
        }
    }
    std::vector<BYTE> data(4 * h + 2 * body.size());
    std::memcpy(data.data(), table.data(), 4 * h);
    std::memcpy(data.data() + 4 * h, body.data(), 2 * body.size());
    return data;
}

// Encodes w x h raw pixels: per row, alternately the key pixels to leave out and the pixels that
// follow, so a row ending in key pixels ends with a run of count 0.
inline std::vector<BYTE> EncodeRle(const std::vector<WORD>& px, int w, int h, WORD key)
{
    std::vector<std::vector<Run>> rows(h);
    for (int r = 0; r < h; ++r) {
        const WORD* row = px.data() + static_cast<size_t>(r) * w;
        int i = 0;
        do {
            Run run{0, {}};
            while (i < w && row[i] == key) ++run.skip, ++i;
            while (i < w && row[i] != key) run.pixels.push_back(row[i++]);
            rows[r].push_back(run);
        } while (i < w);
    }
    return BuildRle(rows);
}

// A cut with random pixels, about a third of them the key, and a random alpha plane that also
// holds bytes above 31.
struct TestCut {
    int w, h;
    WORD key;
    std::vector<WORD> pixels;
    std::vector<BYTE> alpha;
    std::vector<BYTE> rle;
};

inline TestCut RandomCut(std::mt19937& rng, int maxW, int maxH)
{
    TestCut c;
    c.w = std::uniform_int_distribution<int>(1, maxW)(rng);
    c.h = std::uniform_int_distribution<int>(1, maxH)(rng);
    c.key = 0x7C1F;
    std::uniform_int_distribution<int> pix(0, 0xFFFF), alpha(0, 40), coin(0, 2);
    for (int i = 0; i < c.w * c.h; ++i) {
        WORD p = static_cast<WORD>(pix(rng) & 0x7FFF);
        if (p == c.key) p = 0;
        c.pixels.push_back(coin(rng) == 0 ? c.key : p);
        c.alpha.push_back(static_cast<BYTE>(alpha(rng)));
    }
    c.rle = EncodeRle(c.pixels, c.w, c.h, c.key);
    return c;
}

// ---- The blend rules per channel, straight from their definitions (555). ----

inline int Ch(WORD p, int i) { return (p >> (10 - 5 * i)) & 31; }
inline WORD Pack(int r, int g, int b) { return static_cast<WORD>((r << 10) | (g << 5) | b); }

inline WORD RefMix(WORD s, WORD d, int l)
{
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = Ch(s, i) * l / 32 + Ch(d, i) * (31 - l) / 32;
    return Pack(c[0], c[1], c[2]);
}
inline WORD RefHalf(WORD s, WORD d)
{
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = Ch(s, i) / 2 + Ch(d, i) / 2;
    return Pack(c[0], c[1], c[2]);
}
inline WORD RefGray(WORD s)
{
    const int v = (Ch(s, 0) + Ch(s, 1) + Ch(s, 2)) / 3;
    return Pack(v, v, v);
}
inline WORD RefScreen(WORD s, WORD d, int l)
{
    const int fr = g_GfxFadeBlack[l][Ch(s, 0)], fg = g_GfxFadeBlack[l][Ch(s, 1)], fb = g_GfxFadeBlack[l][Ch(s, 2)];
    return static_cast<WORD>(g_GfxScreenR[fr][Ch(d, 0)] | g_GfxScreenG[fg][Ch(d, 1)] | g_GfxScreenB[fb][Ch(d, 2)]);
}
inline WORD RefMultiply(WORD s, WORD d, int l)
{
    const int fr = g_GfxFadeWhite[l][Ch(s, 0)], fg = g_GfxFadeWhite[l][Ch(s, 1)], fb = g_GfxFadeWhite[l][Ch(s, 2)];
    return static_cast<WORD>(g_GfxMultiplyR[fr][Ch(d, 0)] | g_GfxMultiplyG[fg][Ch(d, 1)] |
                             g_GfxMultiplyB[fb][Ch(d, 2)]);
}
// copyAtFull: full weight copies the source (every alpha-map routine but the mirrored span, which
// mixes at 31 too).
inline WORD RefAlphaMap(WORD s, WORD d, int a, int l, bool copyAtFull = true)
{
    const int weight = g_GfxFadeBlack[l][a > 31 ? 31 : a];
    if (weight <= 0) return d;
    if (weight == 31 && copyAtFull) return s;
    return RefMix(s, d, weight);
}


// ---- A per-pixel reference of the 1:1 cut blits. ----

// AlphaMapMixed: the alpha plane as the mirrored span weighs it, full weight mixed rather than copied.
enum class Fx { Plain, Half, SoftEdge, Tint, Gray, Silhouette, Alpha, AlphaMap, Screen, Multiply, AlphaMapMixed };
enum class Orient { Upright, Mirrored, Flipped };

inline const char* Name(Fx fx)
{
    static const char* names[] = {"plain", "half", "soft edge", "tint",     "gray",           "silhouette",
                                  "alpha", "alpha map", "screen",    "multiply", "alpha map mixed"};
    return names[static_cast<int>(fx)];
}
inline const char* Name(Orient o)
{
    static const char* names[] = {"upright", "mirrored", "flipped"};
    return names[static_cast<int>(o)];
}

struct Effect {
    Fx fx;
    int level = 31;
    WORD colour = 0;
};

// Target pixel t of a stretch from s to d shows source pixel ceil((t + 1) s / d) - 1.
inline int ScaledSource(long long t, int s, int d) { return static_cast<int>(((t + 1) * s + d - 1) / d - 1); }

// The pixels a stretched draw of a w x h cut to dw x dh at (x, y) touches under the clip, as the
// stretched blits sample them: the source columns and rows in proportion to the target pixels the
// clip takes off each side (truncated) are dropped, and the rest are stretched anew over the visible
// part. A mirrored draw's walk starts at the area's right and a flipped one's at its bottom, so the
// source pixels it drops first are those of the clip on that side. fn(target x, target y, source
// column, source row) for each.
template <class Fn>
void ForEachScaledPixel(int x, int y, int w, int h, int dw, int dh, bool mirrored, bool flipped, Fn fn)
{
    const int L = g_GfxClipLeft, T = g_GfxClipTop, R = g_GfxClipRight, B = g_GfxClipBottom;
    if (dw < 1 || dh < 1 || x > R || y > B || x + dw - 1 < L || y + dh - 1 < T) return;
    const int cl = std::max(L - x, 0), cr = std::max(x + dw - 1 - R, 0);
    const int ct = std::max(T - y, 0), cb = std::max(y + dh - 1 - B, 0);
    const int firstCol = w * (mirrored ? cr : cl) / dw, lastCols = w * (mirrored ? cl : cr) / dw;
    const int firstRow = h * (flipped ? cb : ct) / dh, lastRows = h * (flipped ? ct : cb) / dh;
    const int vw = dw - cl - cr, vh = dh - ct - cb;
    const int sw = w - firstCol - lastCols, sh = h - firstRow - lastRows;
    for (int v = 0; v < vh; ++v)
        for (int u = 0; u < vw; ++u)
            fn(mirrored ? x + dw - 1 - cr - u : x + cl + u, flipped ? y + dh - 1 - cb - v : y + ct + v,
               firstCol + ScaledSource(u, sw, vw), firstRow + ScaledSource(v, sh, vh));
}

// Draws the cut onto the canvas pixel by pixel, as the blits are defined: source pixel (c, r)
// lands on (x + c, y + r), mirrored on (x + w - 1 - c, y + r), flipped on (x + c, y + h - 1 - r),
// and only inside the clip.
inline void ReferenceBlit(Canvas& canvas, const TestCut& cut, int x, int y, Orient o, Effect e)
{
    const int L = g_GfxClipLeft, T = g_GfxClipTop, R = g_GfxClipRight, B = g_GfxClipBottom;
    if (e.fx == Fx::Alpha && e.level == 0) return;
    auto target = [&](int c, int r, int& tx, int& ty) {
        tx = o == Orient::Mirrored ? x + cut.w - 1 - c : x + c;
        ty = o == Orient::Flipped ? y + cut.h - 1 - r : y + r;
        return tx >= L && tx <= R && ty >= T && ty <= B;
    };
    auto opaque = [&](int c, int r) { return c >= 0 && c < cut.w && cut.pixels[r * cut.w + c] != cut.key; };
    for (int r = 0; r < cut.h; ++r)
        for (int c = 0; c < cut.w; ++c) {
            const WORD s = cut.pixels[r * cut.w + c];
            int tx = 0, ty = 0;
            if (s == cut.key || !target(c, r, tx, ty)) continue;
            WORD& t = canvas.At(tx, ty);
            switch (e.fx) {
            case Fx::Plain: t = s; break;
            case Fx::Half: t = RefHalf(s, t); break;
            case Fx::SoftEdge: {
                // The ends of every visible piece of a run are averaged.
                int nx, ny;
                const bool leftEnd = !opaque(c - 1, r) || !target(c - 1, r, nx, ny);
                const bool rightEnd = !opaque(c + 1, r) || !target(c + 1, r, nx, ny);
                t = leftEnd || rightEnd ? RefHalf(s, t) : s;
                break;
            }
            case Fx::Tint: t = RefMix(s, e.colour, e.level); break;
            case Fx::Gray: t = RefGray(s); break;
            case Fx::Silhouette: t = e.colour; break;
            case Fx::Alpha: t = RefMix(s, t, e.level); break;
            case Fx::AlphaMap: t = RefAlphaMap(s, t, cut.alpha[r * cut.w + c], e.level); break;
            case Fx::AlphaMapMixed: t = RefAlphaMap(s, t, cut.alpha[r * cut.w + c], e.level, false); break;
            case Fx::Screen: t = RefScreen(s, t, e.level); break;
            case Fx::Multiply: t = RefMultiply(s, t, e.level); break;
            }
        }
}

// A canvas of random pixels.
inline Canvas RandomCanvas(std::mt19937& rng, int w, int h)
{
    Canvas c(w, h);
    std::uniform_int_distribution<int> pix(0, 0x7FFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.At(x, y) = static_cast<WORD>(pix(rng));
    return c;
}

// A clip somewhere inside a w x h target, sometimes the whole of it.
inline void RandomClip(std::mt19937& rng, int w, int h, int& l, int& t, int& r, int& b)
{
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
        l = 0, t = 0, r = w - 1, b = h - 1;
        return;
    }
    l = std::uniform_int_distribution<int>(0, w - 1)(rng);
    r = std::uniform_int_distribution<int>(l, w - 1)(rng);
    t = std::uniform_int_distribution<int>(0, h - 1)(rng);
    b = std::uniform_int_distribution<int>(t, h - 1)(rng);
}

}  // namespace gfxtest
