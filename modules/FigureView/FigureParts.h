// The avatar module's data: the avatar block that selects a figure's parts, and the part sheets the
// parts are drawn from. tools/assets writes the sheets into the shared folder (FigureView\*.fvp);
// the module reads them at its initialisation.
//
// A figure is kFigureWidth x kFigureHeight pixels, drawn in layers from back to front:
//   hair cut 0 (the hair behind the head), body, bottom (trousers, skirt), top (shirt, jacket,
//   dress), face (cut 0 eyes open, cut 1 eyes closed), hair cut 1 (the hair over the forehead),
//   accessory (variant 0 is none).
//
// Avatar block (the 52 bytes at offset 88 of a user record):
//   byte 0 body (skin), 1 face, 2 hair, 3 top, 4 bottom, 5 accessory; bytes 6..51 are not read.
//   A number beyond its sheet's variants counts as variant 0, so an all-zero block is a figure too.
//
// Part sheet (little-endian):
//   offset  size  field
//   0       8     magic "FIGPART\n"
//   8       2     version, 1
//   10      2     layer (Layer below)
//   12      2     figure width, kFigureWidth
//   14      2     figure height, kFigureHeight
//   16      2     variant count, 1..kMaxVariants
//   18      2     cuts per variant, 1..kMaxCuts
//   20      4     CRC-32 of every byte from offset 24 to the end
//   24      ...   for each variant, for each cut: i16 x, i16 y, u16 w, u16 h (a rectangle inside the
//                 figure; w or h 0 for an empty cut), then w * h pixels of 4 bytes (red, green, blue,
//                 alpha 0..255, not premultiplied), row by row from the top
// The sheet ends with the last cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modules/ModuleSupport.h"

namespace figure {

inline constexpr int kFigureWidth = 72;
inline constexpr int kFigureHeight = 120;
inline constexpr int kDescriptorSize = 52;
inline constexpr int kMaxVariants = 32;
inline constexpr int kMaxCuts = 2;
inline constexpr char kMagic[8] = {'F', 'I', 'G', 'P', 'A', 'R', 'T', '\n'};
inline constexpr uint16_t kVersion = 1;
inline constexpr int kHeaderSize = 24;

enum Layer : int { kBody, kFace, kHair, kTop, kBottom, kAccessory, kLayerCount };

// The sheet file of each layer, inside the shared folder.
inline const char* SheetName(int layer)
{
    static const char* const names[kLayerCount] = {"Body.fvp", "Face.fvp", "Hair.fvp", "Top.fvp", "Bottom.fvp",
                                                   "Accessory.fvp"};
    return (layer >= 0 && layer < kLayerCount) ? names[layer] : "";
}
// Cuts per variant of each layer: the face blinks, the hair has a back and a front.
inline int CutsOf(int layer) { return (layer == kFace || layer == kHair) ? 2 : 1; }

struct Cut {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> rgba;  // w * h * 4
};

struct Sheet {
    int layer = 0;
    int cutsPerVariant = 1;
    std::vector<std::vector<Cut>> variants;  // [variant][cut]
};

// The characters the service's sample accounts wear: one avatar block prefix (body, face, hair, top,
// bottom, accessory) each.
inline constexpr uint8_t kCharacters[][6] = {
    {0, 0, 0, 0, 0, 0},  // short black hair, blue tee, jeans
    {0, 1, 1, 2, 1, 3},  // long brown hair, sailor blouse, pleated skirt, ribbon
    {1, 2, 5, 3, 3, 2},  // cropped hair, red jacket, black trousers, cap
    {0, 3, 3, 4, 1, 4},  // pink twin tails, yellow dress, headphones
    {2, 0, 4, 1, 2, 1},  // ponytail, green hoodie, shorts, glasses
    {1, 1, 2, 5, 1, 5},  // golden bob, hanbok jacket, skirt, knitted hat
};
inline constexpr int kCharacterCount = static_cast<int>(sizeof kCharacters / sizeof kCharacters[0]);

inline std::string WriteSheet(const Sheet& s)
{
    std::string body;
    for (const auto& v : s.variants)
        for (const Cut& c : v) {
            kvmodule::Put16(body, static_cast<uint16_t>(c.x));
            kvmodule::Put16(body, static_cast<uint16_t>(c.y));
            kvmodule::Put16(body, static_cast<uint16_t>(c.w));
            kvmodule::Put16(body, static_cast<uint16_t>(c.h));
            body.append(reinterpret_cast<const char*>(c.rgba.data()), c.rgba.size());
        }
    std::string out(kMagic, sizeof kMagic);
    kvmodule::Put16(out, kVersion);
    kvmodule::Put16(out, static_cast<uint16_t>(s.layer));
    kvmodule::Put16(out, kFigureWidth);
    kvmodule::Put16(out, kFigureHeight);
    kvmodule::Put16(out, static_cast<uint16_t>(s.variants.size()));
    kvmodule::Put16(out, static_cast<uint16_t>(s.cutsPerVariant));
    kvmodule::Put32(out, kvmodule::Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    return out + body;
}

// The sheet of the layer, or false when the file is no such sheet (magic, version, layer, sizes,
// counts, a cut outside the figure, a damaged body, bytes left over).
inline bool ReadSheet(const std::string& file, int layer, Sheet& out)
{
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    const size_t n = file.size();
    if (n < kHeaderSize || file.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) return false;
    if (kvmodule::Get16(p + 8) != kVersion || kvmodule::Get16(p + 10) != layer) return false;
    if (kvmodule::Get16(p + 12) != kFigureWidth || kvmodule::Get16(p + 14) != kFigureHeight) return false;
    const int variants = kvmodule::Get16(p + 16), cuts = kvmodule::Get16(p + 18);
    if (variants < 1 || variants > kMaxVariants || cuts != CutsOf(layer)) return false;
    if (kvmodule::Get32(p + 20) != kvmodule::Crc32(p + kHeaderSize, n - kHeaderSize)) return false;
    Sheet s;
    s.layer = layer;
    s.cutsPerVariant = cuts;
    size_t at = kHeaderSize;
    for (int v = 0; v < variants; ++v) {
        std::vector<Cut> list;
        for (int k = 0; k < cuts; ++k) {
            if (at + 8 > n) return false;
            Cut c;
            c.x = static_cast<int16_t>(kvmodule::Get16(p + at));
            c.y = static_cast<int16_t>(kvmodule::Get16(p + at + 2));
            c.w = kvmodule::Get16(p + at + 4);
            c.h = kvmodule::Get16(p + at + 6);
            at += 8;
            if (c.x < 0 || c.y < 0 || c.x + c.w > kFigureWidth || c.y + c.h > kFigureHeight) return false;
            const size_t bytes = static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4;
            if (bytes > n - at) return false;
            c.rgba.assign(p + at, p + at + bytes);
            at += bytes;
            list.push_back(std::move(c));
        }
        s.variants.push_back(std::move(list));
    }
    if (at != n) return false;
    out = std::move(s);
    return true;
}

}  // namespace figure
