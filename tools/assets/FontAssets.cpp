// Kind "fnt": the bitmap-font glyph files, rasterised one bit a pixel from the installed Korean
// fonts (found through fontconfig, hinted for monochrome).
//
//   Font/k16x16g1.fnt  fnt  set=hangul w=16 h=16 face=NanumGothic
//   Font/e8x16g2.fnt   fnt  set=ascii  w=8  h=16 face=NanumGothicCoding style=Bold
//
//   Font/e5x9g1.fnt    fnt  set=ascii  w=5  h=9  design=dots5x8
//
// A Hangul file holds the 2,350 syllables of code page 949 in code order (lead bytes 0xB0 to 0xC8,
// trail bytes 0xA1 to 0xFE); an ASCII file the 128 codes, control codes left blank. Each set is
// drawn at the largest pixel size whose glyphs all fit the cell's height, on one baseline that
// centres their common box in it, each glyph centred across the cell (a glyph too wide for it drawn
// smaller). The smallest ASCII cells take hand-set dots instead (design=, see DotGlyphs.h).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/base/Encoding.h"
#include "tools/assets/DotGlyphs.h"
#include "tools/assets/Generator.h"

namespace assets {
namespace {

// The file of a family and style, or empty.
std::string FindFace(const std::string& family, const std::string& style)
{
    std::string path;
    if (!FcInit()) return path;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty()) FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
        FcChar8* file = nullptr;
        FcChar8* got = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch && file && got &&
            family == reinterpret_cast<const char*>(got))
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // right and bottom exclusive
    bool Empty() const { return left >= right || top >= bottom; }
    void Add(int l, int t, int r, int b)
    {
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
    }
};

// One glyph rendered: its bits in rows of `pitch` bytes, and where its box lies from the pen on the
// baseline (y upwards negative).
struct Rendered {
    int left = 0, top = 0, width = 0, rows = 0, pitch = 0;
    std::vector<unsigned char> bits;
};

// threshold 0: FreeType's monochrome rendering; otherwise grey coverage cut at that level.
bool Render(FT_Face face, char32_t code, int threshold, Rendered& out)
{
    out = Rendered();
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return false;
    const FT_Int32 flags = threshold ? FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT
                                     : FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (FT_Load_Glyph(face, index, flags) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.left = face->glyph->bitmap_left;
    out.top = -face->glyph->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.pitch = (out.width + 7) / 8;
    out.bits.assign(static_cast<size_t>(out.pitch) * bm.rows, 0);
    const int srcPitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (int r = 0; r < out.rows; ++r) {
        const unsigned char* src = bm.buffer + static_cast<size_t>(r) * srcPitch;
        for (int c = 0; c < out.width; ++c) {
            const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[c / 8] & (0x80 >> (c % 8))) != 0
                                                                 : src[c] >= threshold;
            if (on) out.bits[static_cast<size_t>(r) * out.pitch + c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
        }
    }
    return true;
}

// Sets one dot of a glyph cell.
void SetDot(std::vector<uint8_t>& out, size_t glyph, int rowBytes, int h, int x, int y)
{
    out[glyph * static_cast<size_t>(rowBytes) * static_cast<size_t>(h) + static_cast<size_t>(y) * rowBytes + x / 8] |=
        static_cast<uint8_t>(0x80 >> (x % 8));
}

bool DotFont(const std::string& design, int w, int h, std::vector<uint8_t>& out, std::string& error)
{
    const int rowBytes = (w + 7) / 8;
    out.assign(128 * static_cast<size_t>(rowBytes) * static_cast<size_t>(h), 0);
    std::vector<std::string> rows;
    for (int c = 0x20; c < 0x7F; ++c) {
        if (!DotGlyphRows(design, static_cast<char>(c), rows)) {
            error = "no glyph of '" + std::string(1, static_cast<char>(c)) + "' in design " + design;
            return false;
        }
        if (static_cast<int>(rows.size()) > h || static_cast<int>(rows[0].size()) > w) {
            error = "design " + design + " does not fit " + std::to_string(w) + "x" + std::to_string(h);
            return false;
        }
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] == '#') SetDot(out, static_cast<size_t>(c), rowBytes, h, static_cast<int>(x), static_cast<int>(y));
    }
    return true;
}

bool GenerateFont(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    long w = 0, h = 0, threshold = 0;
    if (!spec.GetInt("w", 16, 4, 64, w, error) || !spec.GetInt("h", 16, 4, 64, h, error) ||
        !spec.GetInt("threshold", 0, 0, 255, threshold, error))
        return false;
    const std::string set = spec.Get("set"), family = spec.Get("face", "NanumGothic");
    if (set != "hangul" && set != "ascii") {
        error = "set must be hangul or ascii";
        return false;
    }
    if (const std::string design = spec.Get("design"); !design.empty()) {
        if (set != "ascii") {
            error = "hand-set designs are ASCII only";
            return false;
        }
        return DotFont(design, static_cast<int>(w), static_cast<int>(h), out, error);
    }
    std::vector<char32_t> codes;
    if (set == "hangul") {
        for (int lead = 0xB0; lead <= 0xC8; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                size_t i = 0;
                codes.push_back(platform::DecodeCp949Char(std::string_view(pair, 2), i));
            }
    } else {
        for (char32_t c = 0; c < 128; ++c) codes.push_back(c >= 0x21 && c < 0x7F ? c : 0);
    }

    const std::string file = FindFace(family, spec.Get("style"));
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (file.empty() || FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
        if (lib) FT_Done_FreeType(lib);
        error = "no font file for " + family + " (install fonts-nanum)";
        return false;
    }
    const int thresholdLevel = static_cast<int>(threshold);

    // The largest size at which every glyph of the set fits the cell's height.
    std::vector<Rendered> glyphs(codes.size());
    Box box;
    int size = static_cast<int>(h) + 2;
    for (; size >= 4; --size) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        box = Box();
        for (size_t i = 0; i < codes.size(); ++i) {
            if (!codes[i] || !Render(face, codes[i], thresholdLevel, glyphs[i]) || glyphs[i].width == 0) continue;
            const Rendered& g = glyphs[i];
            box.Add(g.left, g.top, g.left + g.width, g.top + g.rows);
        }
        if (!box.Empty() && box.bottom - box.top <= h) break;
    }
    // A glyph wider than the cell is drawn smaller, on the same baseline.
    for (size_t i = 0; size >= 4 && i < codes.size(); ++i)
        for (int smaller = size - 1; codes[i] && glyphs[i].width > w && smaller >= 4; --smaller) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(smaller));
            Render(face, codes[i], thresholdLevel, glyphs[i]);
        }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (size < 4 || box.Empty()) {
        error = "the glyphs of " + family + " do not fit " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }

    const int rowBytes = static_cast<int>((w + 7) / 8);
    const int baseline = static_cast<int>((h - (box.bottom - box.top)) / 2) - box.top;
    out.assign(codes.size() * static_cast<size_t>(rowBytes) * static_cast<size_t>(h), 0);
    for (size_t i = 0; i < codes.size(); ++i) {
        const Rendered& g = glyphs[i];
        if (!codes[i] || g.width == 0) continue;
        const int x0 = static_cast<int>((w - g.width) / 2), y0 = baseline + g.top;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c) {
                const int x = x0 + c, y = y0 + r;
                if ((g.bits[static_cast<size_t>(r) * g.pitch + c / 8] & (0x80 >> (c % 8))) && x >= 0 && x < w && y >= 0 &&
                    y < h)
                    SetDot(out, i, rowBytes, static_cast<int>(h), x, y);
            }
    }
    return true;
}

}  // namespace

LUMO_ASSET_KIND("fnt", GenerateFont);

}  // namespace assets
