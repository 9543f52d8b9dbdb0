// Kind "sharedspr": the shared sprites that the main window loads at start-up, as 5-5-5 sprite files.
// The screens that draw them give them their full sets of cuts with their own work; until then each
// file holds the few cuts that show what it is for.
//
//   data/Stone.spr   sharedspr  recipe=stones size=26
//   data/Level.spr   sharedspr  recipe=mark label=Lv w=24 h=16
#include <algorithm>
#include <string>

#include "media/writer/SpriteFileWriter.h"
#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

constexpr WORD kMagenta555 = 0x7C1F;

bool AddCut(SpriteFileWriter& w, const SkinCanvas& c, std::string& error)
{
    std::vector<WORD> px = c.Pixels555(0, 0, c.Width(), c.Height(), kMagenta555);
    // Magenta stays the key: the canvas was cleared to it, and nothing painted is magenta.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Get(x, y).r == kKey.r && c.Get(x, y).g == kKey.g && c.Get(x, y).b == kKey.b)
                px[static_cast<size_t>(y * c.Width() + x)] = kMagenta555;
    if (w.AddRleCut(px.data(), c.Width(), c.Height(), kMagenta555) < 0) {
        error = "cannot code a cut";
        return false;
    }
    return true;
}

bool GenerateSharedSprite(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    SpriteFileWriter w(31, 555);
    if (recipe == "stones") {
        long size = 0;
        if (!spec.GetInt("size", 26, 8, 64, size, error)) return false;
        const int s = static_cast<int>(size);
        for (bool black : {true, false}) {
            // Painted over the board's wood, so the smoothed rim blends into what it will lie on, then
            // everything beyond the rim keyed out.
            SkinCanvas c(s + 2, s + 2, kWood);
            const double centre = (s + 1) / 2.0 - 0.5, radius = s / 2.0 - 0.5;
            PaintStone(c, centre, centre, radius, black);
            for (int y = 0; y < c.Height(); ++y)
                for (int x = 0; x < c.Width(); ++x) {
                    const double dx = x - centre, dy = y - centre;
                    if (dx * dx + dy * dy > (radius + 1.2) * (radius + 1.2)) c.Set(x, y, kKey);
                }
            if (!AddCut(w, c, error)) return false;
        }
    } else if (recipe == "mark") {
        long width = 0, height = 0;
        if (!spec.GetInt("w", 32, 8, 400, width, error) || !spec.GetInt("h", 18, 8, 200, height, error)) return false;
        const int cw = static_cast<int>(width), ch = static_cast<int>(height);
        SkinCanvas c(cw, ch, kKey);
        c.FillRound(0, 0, cw, ch, std::min(6, ch / 3), kWoodLight, kWood, true);
        c.StrokeRound(0, 0, cw, ch, std::min(6, ch / 3), 1, kFrame, true);
        c.Text(LabelFromManifest(spec.Get("label")), RECT{0, 0, cw, ch}, kInk, std::max(9, ch * 2 / 3), true,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (!AddCut(w, c, error)) return false;
    } else {
        error = "unknown shared sprite recipe \"" + recipe + "\"";
        return false;
    }
    return FinishSprite(w, out, error);
}

}  // namespace

LUMO_ASSET_KIND("sharedspr", GenerateSharedSprite);

}  // namespace assets
