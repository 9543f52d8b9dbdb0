// Kind "iconbmp": the program's icon (resource 128), as a 24-bit .bmp whose magenta key is the
// transparent part: a rounded tile of board wood with its grid and a row of five black stones across
// it, two white ones beside the row.
//
//   image/res/icon128.bmp  iconbmp  size=32
#include <string>

#include "tools/assets/Generator.h"
#include "tools/assets/SkinCanvas.h"

namespace assets {
namespace {

using namespace palette;

bool GenerateIconBitmap(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    long size = 0;
    if (!spec.GetInt("size", 32, 16, 64, size, error)) return false;
    const int n = static_cast<int>(size);
    // Five grid lines at sixths of the tile; the stones sit on their crossings.
    auto line = [n](int i) { return i * n / 6; };
    SkinCanvas c(n, n, kKey);
    c.FillRound(0, 0, n, n, n / 6, kWoodLight, kWood, true);
    c.StrokeRound(0, 0, n, n, n / 6, 1, kFrame, true);
    for (int i = 1; i <= 5; ++i) {
        c.FillRect(line(i), 2, line(i) + 1, n - 2, kWoodDark);
        c.FillRect(2, line(i), n - 2, line(i) + 1, kWoodDark);
    }
    const double r = n / 6.0 * 0.46;
    auto stone = [&](int i, int j, Rgb colour) { c.Disc(line(i) + 0.5, line(j) + 0.5, r, colour, true); };
    for (int i = 1; i <= 5; ++i) stone(i, 6 - i, kStoneBlack);
    stone(2, 2, kStoneWhite);
    stone(4, 4, kStoneWhite);
    out = c.Bmp();
    return true;
}

}  // namespace

LUMO_ASSET_KIND("iconbmp", GenerateIconBitmap);

}  // namespace assets
