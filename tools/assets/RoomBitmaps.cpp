// Kind "roombmp": the bitmaps of the game room, as 24-bit .bmp files: its command buttons (one file per
// state, as the bitmap resources they stand for), the item shop's strip, the picture window's picture
// and the banner strip under the board.
//
//   image/res/263.bmp        roombmp  recipe=button icon=ready label=READY state=normal w=42 h=44
//   image/btn_gameitem.bmp   roombmp  recipe=itemstrip
//   image/lumo.bmp           roombmp  recipe=picture
//   image/res/319.bmp        roombmp  recipe=banner
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

constexpr double kPi = 3.14159265358979;

// The colours of one tile: its body runs from `top` to `bottom`, and `ink` draws both the icon and
// the label.
struct Face {
    Rgb top, bottom, border, ink;
};

// Disabled is decided before the look, so a strong button greys out exactly like a plain one;
// Normal takes the default branch of either switch.
Face FaceOf(ButtonState state, bool strong)
{
    if (state == ButtonState::Disabled) return {{214, 210, 202}, {190, 186, 178}, {160, 154, 144}, {140, 134, 124}};
    if (strong) {
        switch (state) {
        case ButtonState::Hover: return {{236, 90, 70}, {180, 40, 28}, {255, 214, 120}, {255, 250, 240}};
        case ButtonState::Pushed: return {{150, 30, 20}, {196, 60, 44}, {110, 20, 10}, {240, 220, 210}};
        default: return {{214, 66, 48}, {160, 30, 20}, {110, 20, 10}, {255, 246, 236}};
        }
    }
    switch (state) {
    case ButtonState::Hover: return {{196, 136, 70}, {140, 90, 40}, {236, 190, 96}, {255, 250, 236}};
    case ButtonState::Pushed: return {{96, 58, 26}, {130, 84, 42}, {60, 34, 14}, {236, 222, 196}};
    default: return {{166, 110, 56}, {112, 70, 32}, {70, 42, 18}, {255, 244, 222}};
    }
}

// The icon of a command in the box (l, t, r, b), in `ink`.
void Icon(SkinCanvas& c, const std::string& icon, double l, double t, double r, double b, Rgb ink)
{
    // `s` is half the shorter side, so the icon keeps its proportions in any box. A labelled 42 x
    // 44 button gives the box 7..35 by 5..29, so the centre is (21, 17) and s is 12. A name that
    // matches no branch draws nothing.
    const double cx = (l + r) / 2, cy = (t + b) / 2, s = std::min(r - l, b - t) / 2;
    if (icon == "ready") {
        // The tick is three triangles: the short arm, the long arm, and a sliver that widens the
        // long arm towards its tip. They share corners, so a moved point must be moved in each
        // triangle that uses it.
        c.Triangle(cx - s, cy, cx - s * 0.4, cy + s * 0.7, cx - s * 0.2, cy + s * 0.35, ink);
        c.Triangle(cx - s * 0.4, cy + s * 0.7, cx + s, cy - s * 0.8, cx - s * 0.2, cy + s * 0.35, ink);
        c.Triangle(cx - s * 0.4, cy + s * 0.7, cx + s, cy - s * 0.8, cx + s * 0.75, cy - s, ink);
    } else if (icon == "start") {
        c.Triangle(cx - s * 0.6, cy - s, cx - s * 0.6, cy + s, cx + s, cy, ink);
    } else if (icon == "forfeit") {
        c.FillRect(static_cast<int>(cx - s * 0.8), static_cast<int>(cy - s), static_cast<int>(cx - s * 0.8) + 2,
                   static_cast<int>(cy + s), ink);
        c.Triangle(cx - s * 0.6, cy - s, cx + s, cy - s * 0.45, cx - s * 0.6, cy + s * 0.1, Rgb{255, 255, 255});
    } else if (icon == "options") {
        for (int k = 0; k < 8; ++k) {
            // Eight teeth 45 degrees apart, reaching 0.8 + 0.22 = 1.02 of s from the centre. The
            // body is painted after them and covers their inner halves, and the hole comes last in
            // a fixed brown that does not follow the face's colours.
            const double a = k * kPi / 4;
            c.Disc(cx + std::cos(a) * s * 0.8, cy + std::sin(a) * s * 0.8, s * 0.22, ink);
        }
        c.Disc(cx, cy, s * 0.7, ink);
        c.Disc(cx, cy, s * 0.3, Rgb{120, 80, 40});
    } else if (icon == "invite") {
        c.FillRect(static_cast<int>(cx - s), static_cast<int>(cy - s * 0.65), static_cast<int>(cx + s),
                   static_cast<int>(cy + s * 0.65), ink);
        c.Triangle(cx - s, cy - s * 0.65, cx + s, cy - s * 0.65, cx, cy + s * 0.1, Rgb{150, 100, 50});
    } else if (icon == "fullscreen") {
        for (int k = 0; k < 4; ++k) {
            // The low bit of k picks left or right and the next one top or bottom, so k = 0 is the
            // top left and k = 3 the bottom right. Each triangle has its right angle in its own
            // corner of the box.
            const double sx = k % 2 ? 1 : -1, sy = k / 2 ? 1 : -1;
            c.Triangle(cx + sx * s, cy + sy * s, cx + sx * s * 0.2, cy + sy * s, cx + sx * s, cy + sy * s * 0.2, ink);
        }
    } else if (icon == "window") {
        // Two windows, the front one with its title bar: back to the window.
        const int l = static_cast<int>(cx - s), t = static_cast<int>(cy - s * 0.8), r = static_cast<int>(cx + s),
                  b = static_cast<int>(cy + s * 0.8), dx = static_cast<int>(s * 0.5), dy = static_cast<int>(s * 0.45);
        // A window is an ink block with its inside painted over: one pixel of ink stays at the
        // sides and the foot, three at the top as the title bar.
        auto frame = [&](int fl, int ft, int fr, int fb, Rgb inside) {
            c.FillRect(fl, ft, fr, fb, ink);
            c.FillRect(fl + 1, ft + 3, fr - 1, fb - 1, inside);
        };
        // The back window goes first so that the front one overlaps it. With s = 12 they stand 6
        // pixels apart across and 5 down.
        frame(l + dx, t, r, b - dy, Rgb{150, 100, 50});
        frame(l, t + dy, r - dx, b, Rgb{120, 80, 40});
    } else if (icon == "exit") {
        c.FillRect(static_cast<int>(cx - s * 0.9), static_cast<int>(cy - s), static_cast<int>(cx + s * 0.1),
                   static_cast<int>(cy + s), ink);
        c.FillRect(static_cast<int>(cx - s * 0.7), static_cast<int>(cy - s * 0.8), static_cast<int>(cx - s * 0.1),
                   static_cast<int>(cy + s * 0.8), Rgb{120, 80, 40});
        // The arrow comes after the door because it starts at the middle of the box, inside the
        // door's right post, and must lie over it.
        c.Triangle(cx, cy - s * 0.5, cx, cy + s * 0.5, cx + s, cy, ink);
    } else if (icon == "minimise") {
        c.FillRect(static_cast<int>(cx - s * 0.7), static_cast<int>(cy + s * 0.3), static_cast<int>(cx + s * 0.7),
                   static_cast<int>(cy + s * 0.3) + 3, ink);
    } else if (icon == "item") {
        // A gift box: its lid, its ribbon across and its bow.
        const int l = static_cast<int>(cx - s * 0.85), r = static_cast<int>(cx + s * 0.85);
        // The body is a pixel narrower than the lid on each side, and the ribbon follows both so
        // that it crosses them unbroken.
        c.FillRect(l + 1, static_cast<int>(cy - s * 0.25), r - 1, static_cast<int>(cy + s), ink);
        c.FillRect(l, static_cast<int>(cy - s * 0.55), r, static_cast<int>(cy - s * 0.2), ink);
        const Rgb ribbon{214, 44, 34};
        c.FillRect(static_cast<int>(cx) - 2, static_cast<int>(cy - s * 0.55), static_cast<int>(cx) + 2,
                   static_cast<int>(cy + s), ribbon);
        c.Triangle(cx, cy - s * 0.55, cx - s * 0.6, cy - s, cx - s * 0.5, cy - s * 0.45, ribbon);
        c.Triangle(cx, cy - s * 0.55, cx + s * 0.6, cy - s, cx + s * 0.5, cy - s * 0.45, ribbon);
    } else if (icon == "picture") {
        // The centres are 0.7 s apart and the radii add up to 1.2 s, so the white stone, painted
        // second, covers part of the black one.
        PaintStone(c, cx - s * 0.35, cy, s * 0.6, true);
        PaintStone(c, cx + s * 0.35, cy, s * 0.6, false);
    }
}

// One state of a command button: a tile with its icon above its label (or the label alone).
void ButtonFace(SkinCanvas& c, const std::string& icon, const std::string& label, ButtonState state, bool strong)
{
    const int w = c.Width(), h = c.Height();
    const Face f = FaceOf(state, strong);
    // Low buttons get a smaller corner: a height of 8 gives 2, and from 24 up it stays 8.
    const int r = std::min(8, h / 3);
    c.FillRound(0, 0, w, h, r, f.top, f.bottom);
    c.StrokeRound(0, 0, w, h, r, 1, f.border);
    // The light line under the top edge makes the tile look raised, so a pushed or disabled one
    // goes without; it runs from r to w - r to keep off the round corners.
    if (state != ButtonState::Pushed && state != ButtonState::Disabled) c.HLine(r, w - r, 1, Rgb{255, 240, 200}, 0.5);
    // A pushed face moves its icon and label down together by one pixel, while the tile itself
    // stays put.
    const int dy = state == ButtonState::Pushed ? 1 : 0;
    const bool withLabel = !label.empty();
    const bool withIcon = !icon.empty();
    if (withIcon) {
        // With a label the icon ends 15 pixels above the foot, just inside the label's band, which
        // starts at h - 16; alone it may reach to 4 pixels from the edge.
        const double bottom = withLabel ? h - 15 : h - 4;
        Icon(c, icon, 7, 5 + dy, w - 7, bottom + dy, f.ink);
    }
    if (withLabel) {
        const RECT tr = withIcon ? RECT{0, h - 16 + dy, w, h - 2 + dy} : RECT{0, dy, w, h + dy};
        // A long label is set smaller until it fits inside the face's border.
        int px = withIcon ? 11 : 12;
        while (px > 8 && c.TextWidth(label, px, true) > w - 4) --px;
        // The loop above stops at 8 pixels, so a label still too wide then is drawn at that size.
        c.TextShadowed(label, tr, f.ink, Rgb{40, 20, 8}, px, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// An unknown word gives false and leaves `out` unset, so the caller must not read its state then.
bool ParseState(const std::string& s, ButtonState& out)
{
    if (s == "normal") out = ButtonState::Normal;
    else if (s == "hover") out = ButtonState::Hover;
    else if (s == "pushed") out = ButtonState::Pushed;
    else if (s == "disabled") out = ButtonState::Disabled;
    else return false;
    return true;
}

// The picture of the picture window: the game's poster, with room at its foot for the OK button.
void Poster(SkinCanvas& c)
{
    const int w = c.Width(), h = c.Height();
    // One-row fills make the vertical blend; y / h stays just under 1, so the last row falls a
    // little short of the second colour.
    for (int y = 0; y < h; ++y) c.FillRect(0, y, w, y + 1, Rgb::Mix(Rgb{70, 44, 24}, Rgb{30, 18, 8}, y / double(h)));
    c.Grain(0, 0, w, h, Rgb{20, 10, 4}, 0.25, 13);
    c.StrokeRound(2, 2, w - 2, h - 2, 10, 2, kGold);
    c.TextShadowed("켈베인 루모", RECT{0, 16, w, 64}, Rgb{252, 224, 160}, Rgb{10, 4, 0}, 34, true,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text("온라인 오목 대국", RECT{0, 62, w, 84}, Rgb{220, 190, 140}, 13, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // A corner of a board with the five that won.
    const int l = 45, t = 100, cell = 30, n = 10;
    // Ten lines span 9 x 30 = 270 pixels, from 45 to 315 across and from 100 to 370 down. The wood
    // goes 15 further and ends at 385, just above the sentence at 390; the rows below 406 stay
    // free for the button.
    c.FillRound(l - 15, t - 15, l + cell * (n - 1) + 15, t + cell * (n - 1) + 15, 8, kWoodLight, kWood);
    c.Grain(l - 15, t - 15, l + cell * (n - 1) + 15, t + cell * (n - 1) + 15, kWoodDark, 0.2, 29);
    for (int i = 0; i < n; ++i) {
        // The extra pixel at the far end lets the last lines meet in the corner, as each line is
        // one pixel thick.
        c.FillRect(l + i * cell, t, l + i * cell + 1, t + cell * (n - 1) + 1, Rgb{72, 44, 20});
        c.FillRect(l, t + i * cell, l + cell * (n - 1) + 1, t + i * cell + 1, Rgb{72, 44, 20});
    }
    // Places are line numbers from 0 to 9, not pixels. The first five black stones are the winning
    // diagonal, where x + y is 8; the others are play around it, and no white five may arise when
    // they are changed.
    static const struct {
        int x, y;
        bool black;
    } kStones[] = {{2, 6, true}, {3, 5, true}, {4, 4, true}, {5, 3, true}, {6, 2, true}, {3, 6, false}, {4, 6, false},
                   {5, 4, false}, {6, 3, false}, {7, 2, false}, {2, 3, false}, {7, 6, true}, {5, 6, false}};
    // A radius of 0.44 x 30 = 13.2 leaves a gap between stones on neighbouring crossings.
    for (const auto& s : kStones) PaintStone(c, l + s.x * cell, t + s.y * cell, cell * 0.44, s.black);
    c.Text("가로, 세로, 대각선으로 다섯 알을 먼저 이으면 승리", RECT{0, 390, w, 406}, Rgb{240, 222, 190}, 12, false,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The banner strip under the board.
void Banner(SkinCanvas& c)
{
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y) c.FillRect(0, y, w, y + 1, Rgb::Mix(Rgb{74, 46, 24}, Rgb{42, 24, 10}, y / double(h)));
    c.Grain(0, 0, w, h, Rgb{20, 10, 4}, 0.2, 37);
    c.HLine(0, w, 0, kGold, 0.8);
    // Stones alternate from black, centred at x 24 to 96, 18 apart with a radius of 7.5; the last
    // ends at 103.5, clear of the title that starts at 120.
    for (int i = 0; i < 5; ++i) PaintStone(c, 24 + i * 18, h / 2.0, 7.5, i % 2 == 0);
    c.TextShadowed("켈베인 루모", RECT{120, 0, 300, h}, Rgb{252, 224, 160}, Rgb{10, 4, 0}, 20, true,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.Text("한 수 한 수에 마음을 담아  ·  즐거운 대국 되세요", RECT{260, 0, w - 12, h}, Rgb{226, 200, 150}, 12, false,
           DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

// `out` is written only when a recipe succeeds. Just the button recipe reads further parameters;
// the others have fixed sizes.
bool GenerateRoomBitmap(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    if (recipe == "button") {
        long w = 0, h = 0;
        // The second size is not read if the first fails, so `error` names the first bad one.
        if (!spec.GetInt("w", 42, 8, 200, w, error) || !spec.GetInt("h", 44, 8, 200, h, error)) return false;
        ButtonState state;
        if (!ParseState(spec.Get("state", "normal"), state)) {
            error = "state must be normal, hover, pushed or disabled";
            return false;
        }
        // The face's round corners leave the canvas colour showing, so it has to be the paper the
        // button lies on.
        SkinCanvas c(static_cast<int>(w), static_cast<int>(h), kPaper);
        ButtonFace(c, spec.Get("icon"), LabelFromManifest(spec.Get("label")), state, spec.Get("look") == "strong");
        out = c.Bmp();
        return true;
    }
    if (recipe == "itemstrip") {
        // The button stands 2 pixels higher than the row beside it: each frame's face starts 2 pixels
        // down (on the panel's paper), so that it lines up with its neighbours.
        constexpr int kW = 38, kH = 46, kFaceTop = 2;
        // The four frames are stacked into 38 x 184 pixels. Frame i starts at row 46 i and its
        // face two rows lower, so frame 2 has its face in rows 94 to 137.
        SkinCanvas c(kW, kH * 4, kPaper);
        for (int i = 0; i < 4; ++i) {
            // ButtonFace fills a whole canvas from its top left corner, so each face is painted on
            // one of its own and then copied into the strip.
            SkinCanvas f(kW, kH - kFaceTop, kPaper);
            ButtonFace(f, "item", "아이템", StateOfFrame(i), false);
            for (int y = 0; y < f.Height(); ++y)
                for (int x = 0; x < kW; ++x) c.Set(x, i * kH + kFaceTop + y, f.Get(x, y));
        }
        out = c.Bmp();
        return true;
    }
    if (recipe == "picture") {
        // Poster places its board and texts by fixed pixels, so this size cannot change without
        // them.
        SkinCanvas c(390, 447, Rgb{40, 24, 10});
        Poster(c);
        out = c.Bmp();
        return true;
    }
    if (recipe == "banner") {
        SkinCanvas c(553, 47, Rgb{40, 24, 10});
        Banner(c);
        out = c.Bmp();
        return true;
    }
    // A missing recipe ends here too, with empty quotes in the message.
    error = "unknown room bitmap recipe \"" + recipe + "\"";
    return false;
}

}  // namespace

LUMO_ASSET_KIND("roombmp", GenerateRoomBitmap);

}  // namespace assets
