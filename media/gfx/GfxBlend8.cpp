/*
 * Finds palette entries closest to a wanted colour and uses that to fill, save and load the table
 * that 8-bit blends look up. Single colours go through a plain scan of the search range, while a
 * whole table goes through a scan sorted by red that picks the same entries. The range globals
 * steer both and outlive the call that sets them, so later single searches follow the range of the
 * last build. The table is one shared heap block, replaced in place by a build or a load.
 */
#include "media/gfx/GfxBlend8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "media/MediaFile.h"

BYTE* g_BlendTable8 = nullptr;
int g_BlendRangeLow8 = 0;
int g_BlendRangeHigh8 = 255;

namespace {

// Exactly eleven characters with no terminator, so it is compared and copied by size and never as
// a string.
constexpr char kMagic[11] = {'A', 'l', 'p', 'h', 'a', ' ', 'T', 'a', 'b', 'l', 'e'};

// The range the search really covers.
void SearchRange(int& low, int& high)
{
    // The globals can be set from outside, so they are checked again on each use. A low of 300 and
    // a high of 20 become 255 and 20, which is inverted, and the result is 0 to 255.
    low = std::clamp(g_BlendRangeLow8, 0, 255);
    high = std::clamp(g_BlendRangeHigh8, 0, 255);
    if (low > high) low = 0, high = 255;
}

inline int Distance(int r, int g, int b, const BYTE* entry)
{
    // Palette bytes run blue, green, red. Adding the spread punishes a shift of hue: differences
    // of 30, 0, 0 cost 30 + 30 = 60, while 10, 10, 10 cost only 30. For channels within 0..255 the
    // largest cost is 765, so 1000 can stand for "nothing found yet".
    int dr = r - entry[2], dg = g - entry[1], db = b - entry[0];
    dr = dr < 0 ? -dr : dr;
    dg = dg < 0 ? -dg : dg;
    db = db < 0 ? -db : db;
    const int hi = dr > dg ? (dr > db ? dr : db) : (dg > db ? dg : db);
    const int lo = dr < dg ? (dr < db ? dr : db) : (dg < db ? dg : db);
    return dr + dg + db + hi - lo;
}

int Nearest(int r, int g, int b, const BYTE* palette, int low, int high)
{
    int best = low, bestDistance = 1000;
    for (int i = low; i <= high; ++i) {
        const int d = Distance(r, g, b, palette + 4 * i);
        // The strict comparison keeps the lowest index among equals.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The entries of the search range ordered by red, for the searches of a whole table: a distance is
// never below the red difference alone, so a search walks outward from the wanted red and stops
// where that difference passes the best distance found.
class RedOrder {
public:
    RedOrder(const BYTE* palette, int low, int high) : m_Palette(palette)
    {
        std::vector<std::pair<int, int>> order;
        // Pairs sort by red, then by index. The range must hold at least one entry, which
        // SearchRange ensures, or Nearest would have nothing to stop on.
        for (int i = low; i <= high; ++i) order.push_back({palette[4 * i + 2], i});
        std::sort(order.begin(), order.end());
        m_Count = static_cast<int>(order.size());
        for (int k = 0; k < m_Count; ++k) m_Red[k] = order[k].first, m_Index[k] = order[k].second;
        // m_Start[r]: the first entry whose red is r or more.
        for (int r = 0, k = 0; r <= 256; ++r) {
            while (k < m_Count && m_Red[k] < r) ++k;
            // k only moves forward, so one pass fills all 257 places. Reds of 10, 10 and 40 give 0
            // for r = 10, 2 for r = 11 and 3, the count, for r = 41.
            m_Start[r] = k;
        }
    }

    int Nearest(int r, int g, int b) const
    {
        int up = m_Start[r], down = up - 1;
        int best = 256, bestDistance = 1000;
        for (;;) {
            // A side that has run out reports 1000, so the other side is taken; once both have run
            // out, 1000 exceeds any real distance and the loop ends.
            const int du = up < m_Count ? m_Red[up] - r : 1000, dd = down >= 0 ? r - m_Red[down] : 1000;
            const bool goUp = du <= dd;
            if ((goUp ? du : dd) > bestDistance) break;
            const int index = goUp ? m_Index[up++] : m_Index[down--];
            const int d = Distance(r, g, b, m_Palette + 4 * index);
            // The lowest index wins among equals, whatever order they are met in.
            if (d < bestDistance || (d == bestDistance && index < best)) best = index, bestDistance = d;
        }
        return best;
    }

private:
    const BYTE* m_Palette;
    int m_Count = 0;
    int m_Red[256] = {};
    int m_Index[256] = {};
    int m_Start[257] = {};
};

}  // namespace

int gfxAllocBlendTable8()
{
    // malloc leaves the bytes undefined, and gfxBlendLevel8 hands the table out from now on, so a
    // build or a load has to follow before blending.
    if (!g_BlendTable8) g_BlendTable8 = static_cast<BYTE*>(std::malloc(kBlendTableSize8));
    return g_BlendTable8 ? 1 : 0;
}

void gfxFreeBlendTable8()
{
    std::free(g_BlendTable8);
    g_BlendTable8 = nullptr;
}

int gfxNearestColor8(int red, int green, int blue, const BYTE* palette)
{
    if (!palette) return 0;
    int low, high;
    SearchRange(low, high);
    return Nearest(red, green, blue, palette, low, high);
}

int gfxMixColors8(int first, int second, const BYTE* palette, int level)
{
    if (!palette) return 0;
    // Levels 7 and 8 are accepted here though the table stops at 6; level 8 yields the first
    // colour alone.
    level = std::clamp(level, 0, 8);
    const BYTE* a = palette + 4 * (first & 0xFF);
    const BYTE* b = palette + 4 * (second & 0xFF);
    // Division truncates: channels 200 and 100 at level 6 give (1200 + 200) / 8 = 175.
    auto mix = [&](int k) { return (a[k] * level + b[k] * (8 - level)) / 8; };
    return gfxNearestColor8(mix(2), mix(1), mix(0), palette);
}

void gfxBuildBlendTable8(const BYTE* palette, int low, int high)
{
    // The range is stored before the palette is checked, so a call with a null palette still
    // changes later searches.
    g_BlendRangeLow8 = std::clamp(low, 0, 255);
    g_BlendRangeHigh8 = std::clamp(high, 0, 255);
    if (g_BlendRangeLow8 > g_BlendRangeHigh8) g_BlendRangeLow8 = 0, g_BlendRangeHigh8 = 255;
    if (!palette || !gfxAllocBlendTable8()) return;
    int lo, hi;
    SearchRange(lo, hi);
    const RedOrder order(palette, lo, hi);
    for (int level = 0; level < kBlendLevels8; ++level)
        for (int d = 0; d < 256; ++d) {
            // Level 2, destination 3, source 5 lands at 131,072 + 768 + 5 = 131,845.
            BYTE* row = g_BlendTable8 + static_cast<size_t>(level) * 65536 + static_cast<size_t>(d) * 256;
            const BYTE* dc = palette + 4 * d;
            const int weight = 8 - level;
            const int rd = dc[2] * level, gd = dc[1] * level, bd = dc[0] * level;
            for (int s = 0; s < 256; ++s) {
                const BYTE* sc = palette + 4 * s;
                // The weights add up to 8, so each mixed channel stays within 0..255, as the index
                // into m_Start requires.
                row[s] = static_cast<BYTE>(
                    order.Nearest((rd + sc[2] * weight) / 8, (gd + sc[1] * weight) / 8, (bd + sc[0] * weight) / 8));
            }
        }
}

int gfxSaveBlendTable8(const char* path)
{
    if (!g_BlendTable8) return -2;
    FILE* f = path ? MediaOpenFile(path, "wb") : nullptr;
    if (!f) return -1;
    BlendTableFileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof h.magic);
    h.levels = kBlendLevels8;
    h.size = static_cast<uint32_t>(kBlendTableSize8);
    // A short write gives -1 and leaves the partial file in place.
    bool ok = std::fwrite(&h, sizeof h, 1, f) == 1 && std::fwrite(g_BlendTable8, 1, kBlendTableSize8, f) == kBlendTableSize8;
    // A table that did not reach the disk is not a saved table.
    if (std::fclose(f) != 0) ok = false;
    return ok ? 1 : -1;
}

int gfxLoadBlendTable8(const char* path)
{
    FILE* f = path ? MediaOpenFile(path, "rb") : nullptr;
    if (!f) return -1;
    BlendTableFileHeader h{};
    int result = 1;
    if (std::fread(&h, sizeof h, 1, f) != 1 || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        result = -2;
    } else {
        // Read aside first, so that a cut-off file cannot leave half a table behind.
        std::vector<BYTE> bytes;
        // The exception is caught here so that the file is still closed and the caller gets a
        // code.
        try {
            bytes.resize(kBlendTableSize8);
        } catch (const std::bad_alloc&) {
            result = -3;
        }
        // The table is allocated only after every byte has arrived.
        if (result == 1 && (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size() || !gfxAllocBlendTable8()))
            result = -3;
        if (result == 1) std::memcpy(g_BlendTable8, bytes.data(), bytes.size());
    }
    std::fclose(f);
    return result;
}

void gfxRgbToHsv(int red, int green, int blue, BYTE* hue, BYTE* saturation, BYTE* value)
{
    const int mx = std::max({red, green, blue}), mn = std::min({red, green, blue});
    int h = 0, s = 0;
    // Greys keep hue and saturation 0, which also avoids dividing by a zero difference.
    if (mx != mn && mx != 0) {
        // The halves round the quotients. Red 200, green 100, blue 50 gives a difference of 150,
        // saturation 15,100 / 200 = 75 and hue 16 + 875 / 150 = 21.
        const int diff = mx - mn, half = diff / 2;
        s = (diff * 100 + mx / 2) / mx;
        // A later test wins: blue over green, green over red, where two share the maximum.
        if (red == mx) h = 16 + (16 * (green - blue) + half) / diff;
        if (green == mx) h = 48 + (16 * (blue - red) + half) / diff;
        if (blue == mx) h = 80 + (16 * (red - green) + half) / diff;
    }
    // Each output may be null when the caller has no use for it.
    if (hue) *hue = static_cast<BYTE>(h);
    if (saturation) *saturation = static_cast<BYTE>(s);
    if (value) *value = static_cast<BYTE>(mx);
}
