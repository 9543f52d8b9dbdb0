// Kind "iconbmp": an icon as a 24-bit .bmp whose magenta key is the transparent part. The program's
// icon (resource 128) is a rounded tile of board wood with its grid and a row of five black stones
// across it, two white ones beside the row; look=warning is the system boxes' warning (a yellow
// triangle with its exclamation mark), look=error their error (a red disc with a white cross).
//
//   image/res/icon128.bmp  iconbmp  size=32
//   image/res/icon32515.bmp  iconbmp  size=32 look=warning
#include <string>

#include "tools/assets/Generator.h"
#include "tools/assets/SkinCanvas.h"

namespace assets {
namespace {

using namespace palette;

// A system box's sign, drawn over the boxes' face so that its smoothed edges blend into the face it is
// shown on; the face around it becomes the key.
void PaintSign(SkinCanvas& c, bool warning)
{
    const Rgb face{212, 208, 200};
    const int n = c.Width();
    const double u = n / 32.0;
    c.FillRect(0, 0, n, n, face);
    if (warning) {
        c.Triangle(16 * u, 1 * u, 31 * u, 29 * u, 1 * u, 29 * u, Rgb{96, 72, 0});
        c.Triangle(16 * u, 3.6 * u, 29 * u, 27.6 * u, 3 * u, 27.6 * u, Rgb{255, 206, 24});
        c.FillRect(static_cast<int>(14.5 * u), static_cast<int>(10 * u), static_cast<int>(17.5 * u), static_cast<int>(20 * u),
                   Rgb{0, 0, 0});
        c.Disc(16 * u, 23.5 * u, 1.8 * u, Rgb{0, 0, 0});
    } else {
        c.Disc(16 * u, 16 * u, 15 * u, Rgb{128, 0, 0});
        c.Disc(16 * u, 16 * u, 13.8 * u, Rgb{224, 32, 24}, true);
        // The cross: two bars, each two triangles.
        const double a = 9.5 * u, b = 22.5 * u, w = 1.9 * u;
        const Rgb white{255, 255, 255};
        c.Triangle(a - w, a + w, a + w, a - w, b + w, b - w, white);
        c.Triangle(a - w, a + w, b + w, b - w, b - w, b + w, white);
        c.Triangle(a - w, b - w, a + w, b + w, b + w, a + w, white);
        c.Triangle(a - w, b - w, b + w, a + w, b - w, a - w, white);
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Rgb p = c.Get(x, y);
            if (p.r == face.r && p.g == face.g && p.b == face.b) c.Set(x, y, kKey);
        }
}

bool GenerateIconBitmap(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    long size = 0;
    if (!spec.GetInt("size", 32, 16, 64, size, error)) return false;
    const int n = static_cast<int>(size);
    const std::string look = spec.Get("look", "program");
    if (look == "warning" || look == "error") {
        SkinCanvas c(n, n, kKey);
        PaintSign(c, look == "warning");
        out = c.Bmp();
        return true;
    }
    if (look != "program") {
        error = "look must be program, warning or error";
        return false;
    }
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
