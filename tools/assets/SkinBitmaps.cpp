// Kind "skinbmp": the skin bitmaps of the bitmap-skinned dialogs, as 24-bit .bmp files.
//
//   image/Alert_Back.bmp  skinbmp  recipe=alert_back
//   image/Alert_OK.BMP    skinbmp  recipe=button look=primary label=확인 w=90 h=30 behind=F3EBDA
//   image/VSUpArrow.bmp   skinbmp  recipe=vs_arrow dir=up
//
// Button strips hold four frames from the top: normal, hover, pushed, disabled; with inset=N the
// face begins N pixels in, the colour behind it before (for a button placed at a window's very edge,
// whose face is to keep clear of the frame). Scroll-bar parts
// hold a normal and a pressed frame side by side. Shaped backgrounds are magenta outside their
// outline, and nothing inside is exactly magenta.
#include <cstdio>
#include <string>

#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

bool ParseColour(const std::string& hex, Rgb& out)
{
    unsigned v = 0;
    if (hex.size() != 6 || std::sscanf(hex.c_str(), "%6x", &v) != 1) return false;
    out = Rgb{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    return true;
}

// The message box: 350 x 163, its caption drawn at (20, 4)-(332, 20) on the wooden band, its text at
// (16, 44)-(332, 106) in the paper well, its buttons at y 107 to 139 on flat paper.
void AlertBack(SkinCanvas& c)
{
    PanelSpec spec;
    spec.radius = 12;
    spec.bandHeight = 26;
    spec.flatFrom = 104;
    PaintPanel(c, spec);
    // The well the text sits in.
    c.FillRound(10, 36, 340, 104, 6, kWell, Rgb{252, 248, 238});
    c.StrokeRound(10, 36, 340, 104, 6, 1, kWellEdge);
    c.HLine(11, 339, 37, Rgb{238, 228, 208}, 0.7);
    // Two stones at the right of the band: the game's mark, clear of any caption.
    PaintStone(c, 314, 13, 6.5, true);
    PaintStone(c, 329, 13, 6.5, false);
}

bool GenerateSkinBitmap(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    if (recipe == "alert_back") {
        SkinCanvas c(350, 163, kPaper);
        AlertBack(c);
        out = c.Bmp();
        return true;
    }
    if (recipe == "button") {
        long w = 0, h = 0;
        long inset = 0;
        if (!spec.GetInt("w", 90, 8, 400, w, error) || !spec.GetInt("h", 30, 8, 100, h, error) ||
            !spec.GetInt("inset", 0, 0, w - 8, inset, error))
            return false;
        ButtonLook look;
        if (!ParseLook(spec.Get("look", "primary"), look)) {
            error = "look must be primary or secondary";
            return false;
        }
        Rgb behind = kPaperShade;
        if (spec.Find("behind") && !ParseColour(spec.Get("behind"), behind)) {
            error = "behind must be a colour RRGGBB";
            return false;
        }
        const std::string label = LabelFromManifest(spec.Get("label"));
        const int fw = static_cast<int>(w), fh = static_cast<int>(h);
        SkinCanvas c(fw, fh * 4, behind);
        const int face = static_cast<int>(inset);
        for (int i = 0; i < 4; ++i) PaintButtonFace(c, face, fh * i, fw - face, fh, look, StateOfFrame(i), label);
        out = c.Bmp();
        return true;
    }
    if (recipe == "vs_arrow" || recipe == "vs_thumb") {
        // Two 12 x 26 frames side by side: normal, pressed.
        const std::string dir = spec.Get("dir", "up");
        if (recipe == "vs_arrow" && dir != "up" && dir != "down") {
            error = "dir must be up or down";
            return false;
        }
        SkinCanvas c(24, 26, Rgb{232, 222, 200});
        for (int f = 0; f < 2; ++f) {
            const int l = f * 12;
            const bool down = f == 1;
            Rgb top = down ? Rgb{150, 104, 52} : kWoodLight, bottom = down ? Rgb{186, 136, 74} : kWood;
            c.FillRound(l + 1, 1, l + 11, 25, 3, top, bottom);
            c.StrokeRound(l + 1, 1, l + 11, 25, 3, 1, kFrame);
            if (recipe == "vs_arrow") {
                // Pixel rows keep so small an arrow crisp: 6, 4 and 2 wide; a pressed one sits lower.
                const Rgb ink = down ? kPaper : kInk;
                const int top = 11 + (down ? 1 : 0);
                for (int row = 0; row < 3; ++row) {
                    const int half = dir == "up" ? row + 1 : 3 - row;
                    c.FillRect(l + 6 - half, top + row, l + 6 + half, top + row + 1, ink);
                }
            } else {
                for (int k = -1; k <= 1; ++k) {
                    c.HLine(l + 3, l + 9, 13 + 3 * k, down ? kPaper : kFrame, 0.85);
                    c.HLine(l + 3, l + 9, 14 + 3 * k, Rgb{255, 246, 220}, down ? 0.2 : 0.6);
                }
            }
        }
        out = c.Bmp();
        return true;
    }
    if (recipe == "vs_span") {
        SkinCanvas c(12, 1, Rgb{232, 222, 200});
        c.Set(0, 0, Rgb{196, 180, 150});
        c.Set(11, 0, Rgb{196, 180, 150});
        c.Set(1, 0, Rgb{222, 210, 186});
        out = c.Bmp();
        return true;
    }
    error = "unknown recipe '" + recipe + "'";
    return false;
}

}  // namespace

LUMO_ASSET_KIND("skinbmp", GenerateSkinBitmap);

}  // namespace assets
