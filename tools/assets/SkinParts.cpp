/*
 * Builds button faces, panels, stones and grade marks out of SkinCanvas shapes, in fixed or
 * palette colours. The painters keep no state between calls: each draws on the caller's canvas
 * from back to front, fill first, then edges and details. StateOfFrame and ParseLook turn a
 * generator's frame numbers and words into the enums that choose a button's colours.
 */
#include "tools/assets/SkinParts.h"

#include <algorithm>

namespace assets {

using namespace palette;

// Frame 0 and any number outside 1 to 3 give Normal.
ButtonState StateOfFrame(int i)
{
    switch (i) {
    case 1: return ButtonState::Hover;
    case 2: return ButtonState::Pushed;
    case 3: return ButtonState::Disabled;
    default: return ButtonState::Normal;
    }
}

// On an unknown word `out` is left untouched, so the caller must test the result before using it.
// The match is case-sensitive.
bool ParseLook(const std::string& s, ButtonLook& out)
{
    if (s == "primary") out = ButtonLook::Primary;
    else if (s == "secondary") out = ButtonLook::Secondary;
    else return false;
    return true;
}

void PaintButtonFace(SkinCanvas& c, int l, int t, int w, int h, ButtonLook look, ButtonState state,
                     const std::string& label, int labelPixels)
{
    struct Face {
        Rgb top, bottom, border, text, shadow, shine;
    } f;
    // A height of 26 gives 7, a height of 15 gives 5. AddButtonCut keys the corners with the same
    // formula, so the two must change together or the key will not follow the border.
    const int r = std::min(7, h / 3);
    // In both looks the pushed face runs from dark to light, the reverse of the other states,
    // which makes it look sunken.
    if (look == ButtonLook::Primary) {
        switch (state) {
        case ButtonState::Normal: f = {{150, 98, 50}, {104, 64, 30}, {66, 40, 18}, {255, 244, 220}, {54, 30, 12}, {196, 146, 90}}; break;
        case ButtonState::Hover: f = {{180, 122, 62}, {128, 82, 38}, {214, 166, 72}, {255, 250, 232}, {60, 34, 14}, {226, 180, 116}}; break;
        case ButtonState::Pushed: f = {{86, 52, 22}, {118, 76, 38}, {52, 30, 12}, {240, 226, 196}, {40, 22, 8}, {86, 52, 22}}; break;
        case ButtonState::Disabled: f = {{196, 190, 180}, {172, 166, 156}, {148, 142, 132}, {118, 112, 102}, {214, 210, 202}, {210, 206, 198}}; break;
        }
    } else {
        switch (state) {
        case ButtonState::Normal: f = {{255, 252, 244}, {230, 218, 192}, {150, 110, 62}, {70, 44, 22}, {255, 255, 255}, {255, 255, 255}}; break;
        case ButtonState::Hover: f = {{255, 249, 226}, {240, 216, 160}, {206, 156, 60}, {82, 50, 20}, {255, 255, 255}, {255, 255, 246}}; break;
        case ButtonState::Pushed: f = {{214, 198, 166}, {238, 228, 206}, {128, 92, 50}, {62, 38, 18}, {238, 228, 206}, {214, 198, 166}}; break;
        case ButtonState::Disabled: f = {{236, 233, 226}, {222, 218, 210}, {178, 172, 162}, {160, 154, 144}, {246, 244, 240}, {240, 238, 232}}; break;
        }
    }
    c.FillRound(l, t, l + w, t + h, r, f.top, f.bottom);
    c.StrokeRound(l, t, l + w, t + h, r, 1, f.border);
    // A thin light line under the top edge, gone when the button is down.
    if (state != ButtonState::Pushed) c.HLine(l + r, l + w - r, t + 1, f.shine, 0.8);
    // The label moves down a pixel with the pressed face.
    const int dy = state == ButtonState::Pushed ? 1 : 0;
    RECT tr{l, t + dy, l + w, t + h + dy};
    const bool bold = state != ButtonState::Disabled;
    if (state == ButtonState::Disabled)
        c.Text(label, tr, f.text, labelPixels, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    else
        c.TextShadowed(label, tr, f.text, f.shadow, labelPixels, bold, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintPanel(SkinCanvas& c, const PanelSpec& s)
{
    const int w = c.Width(), h = c.Height(), r = s.radius;
    // The paper, darkening gently towards the bottom (flat from flatFrom down), under a wooden band.
    const int from = s.bandHeight, to = s.flatFrom > 0 ? s.flatFrom : h;
    for (int y = 0; y < h; ++y) {
        // Flat paper comes from the clamp in Mix: with a band of 30 and flatFrom 96, row 63 is 33
        // / 66 = 0.5 of the way to the shade, and rows from 96 on stay at the full shade. The max
        // calls prevent a division by zero.
        Rgb row;
        if (y < s.bandHeight)
            row = Rgb::Mix(kWoodLight, kWood, static_cast<double>(y) / std::max(1, s.bandHeight - 1));
        else
            row = Rgb::Mix(kPaper, kPaperShade, static_cast<double>(y - from) / std::max(1, to - from));
        c.FillRect(0, y, w, y + 1, row);
    }
    // The grain goes first so that the dark line on the band's last row and the light one on the
    // first paper row stay even.
    if (s.bandHeight > 0) {
        c.Grain(0, 0, w, s.bandHeight, kWoodDark, 0.16, 7);
        c.HLine(0, w, s.bandHeight - 1, kWoodDark);
        c.HLine(0, w, s.bandHeight, Rgb{255, 252, 244});
    }
    // The outer frame has hard edges, so no half-mixed pixels border the key; the light line
    // inside it touches no key and may be smooth.
    c.StrokeRound(0, 0, w, h, r, 2, kFrame, true);
    c.StrokeRound(2, 2, w - 2, h - 2, std::max(0, r - 2), 1, Rgb{255, 246, 226}, false);
    // Keying comes last and uses the frame's own radius, so it clears the corners without eating
    // into the frame.
    if (s.keyOutside) c.KeyOutside(0, 0, w, h, r, kKey);
}

void PaintStone(SkinCanvas& c, double cx, double cy, double radius, bool black)
{
    // The shadow is drawn first and shifted right and down, so only a crescent shows. It reaches
    // about 0.23 of a radius past the stone, which needs room on the canvas.
    c.Disc(cx + radius * 0.14, cy + radius * 0.18, radius, Rgb{0, 0, 0}, false, 0.3);  // a soft shadow
    c.Disc(cx, cy, radius, black ? kStoneBlack : kStoneWhite, true);
}

void PaintGradeMark(SkinCanvas& c, int x, int y, int size, int grade)
{
    static const Rgb metals[5][2] = {{{196, 150, 100}, {140, 96, 56}},
                                     {{214, 150, 90}, {160, 90, 40}},
                                     {{222, 226, 236}, {150, 156, 170}},
                                     {{255, 220, 100}, {200, 150, 30}},
                                     {{140, 230, 200}, {40, 150, 130}}};
    // The grade splits into metal and step: grade 7 takes row 7 / 3 = 2 and shows 7 % 3 + 1 = 2
    // pips. Grades outside 0 to 14 take the nearest end.
    const Rgb* m = metals[std::clamp(grade, 0, 14) / 3];
    // Pips are laid out on a 12-unit square and scale with the size; the corner radius and edge
    // width do not.
    const double unit = size / 12.0;
    c.FillRound(x, y, x + size, y + size, 3, m[0], m[1], true);
    c.StrokeRound(x, y, x + size, y + size, 3, 1, Rgb{40, 30, 20}, true);
    const int pips = std::clamp(grade, 0, 14) % 3 + 1;
    // The row of pips is centred on unit 6: one sits at 6, two at 4.4 and 7.6, three at 2.8, 6 and
    // 9.2.
    for (int p = 0; p < pips; ++p)
        c.Disc(x + (6.0 + (p - (pips - 1) / 2.0) * 3.2) * unit, y + 6.0 * unit, 1.3 * unit, Rgb{255, 255, 255});
}

}  // namespace assets
