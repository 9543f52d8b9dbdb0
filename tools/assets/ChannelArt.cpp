// Kind "channelart": the channel screen's list, as 5-5-5 sprite files, and its state pictures.
//
//   data/TitleListBack.spr      channelart  recipe=listback     (the list's page, the hover and picked bands)
//   data/TitleListBackBtn.spr   channelart  recipe=listbuttons  (3 frames per button index)
//   data/TitleStateImg.spr      channelart  recipe=states       (current, closed, normal, busy, full)
//   image/res/TitleState.bmp    channelart  recipe=statebmp     (the same five, 32 x 16, for the report list)
//
// The list window is 309 x 500: its header pictures fill the top 40 pixels, 17 rows of 27 follow
// (each row's band starts 3 pixels above the row), the scroll bar's groove runs down the right at
// x 287. A button index n of the button sprite is cuts 3n to 3n + 2: normal, hover, pressed.
#include <functional>
#include <string>

#include "media/writer/SpriteFileWriter.h"
#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

constexpr WORD kMagenta555 = 0x7C1F;
constexpr WORD kUnusedKey = 0x0421;
constexpr int kListW = 309, kListH = 500, kTop = 40, kRowH = 27, kRows = 17;
constexpr int kBandW = 276, kBandH = 27;
constexpr int kGrooveX = 287, kGrooveW = 21;
constexpr Rgb kRowLight{252, 247, 236};
constexpr Rgb kRowShade{246, 238, 222};
constexpr Rgb kLine{226, 212, 186};

// A cut whose magenta pixels are its transparent key.
bool AddKeyedCut(SpriteFileWriter& w, const SkinCanvas& c, std::string& error)
{
    std::vector<WORD> px = c.Pixels555(0, 0, c.Width(), c.Height(), kMagenta555);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const Rgb p = c.Get(x, y);
            if (p.r == kKey.r && p.g == kKey.g && p.b == kKey.b) px[static_cast<size_t>(y * c.Width() + x)] = kMagenta555;
        }
    if (w.AddRleCut(px.data(), c.Width(), c.Height(), kMagenta555) < 0) {
        error = "cannot code a cut";
        return false;
    }
    return true;
}

// The list's page: the paper rows under a wooden top, the groove of the scroll bar.
void ListPage(SkinCanvas& c)
{
    c.FillRect(0, 0, kListW, kListH, kRowLight);
    for (int y = 0; y < kTop; ++y) c.FillRect(0, y, kListW, y + 1, Rgb::Mix(kWoodLight, kWood, y / double(kTop - 1)));
    c.Grain(0, 0, kListW, kTop, kWoodDark, 0.14, 41);
    c.HLine(0, kListW, kTop - 4, kWoodDark);
    for (int i = 0; i < kRows; ++i) {
        const int top = kTop + kRowH * i - 3;
        c.FillRect(0, top, kGrooveX, top + kRowH, i % 2 ? kRowShade : kRowLight);
        c.HLine(6, kGrooveX - 4, top + kRowH - 1, kLine, 0.9);
    }
    // The groove, from under the up arrow to the down arrow's foot.
    c.FillRect(kGrooveX, kTop - 5, kGrooveX + kGrooveW, kTop + 455, Rgb{226, 214, 190});
    c.FillRect(kGrooveX, kTop - 5, kGrooveX + 1, kTop + 455, Rgb{196, 178, 146});
    c.FillRect(kGrooveX + kGrooveW / 2, kTop + 16, kGrooveX + kGrooveW / 2 + 1, kTop + 434, Rgb{204, 188, 158});
    c.StrokeRound(0, 0, kListW, kListH, 4, 1, kFrame, true);
}

// A row's band: the one under the mouse is light, the picked one warm.
void RowBand(SkinCanvas& c, bool picked)
{
    const Rgb top = picked ? Rgb{244, 214, 150} : Rgb{255, 250, 226};
    const Rgb bottom = picked ? Rgb{230, 188, 110} : Rgb{250, 236, 196};
    c.FillRound(0, 1, kBandW, kBandH - 1, 6, top, bottom, true);
    c.StrokeRound(0, 1, kBandW, kBandH - 1, 6, 1, picked ? kWoodDark : kGold, true);
    c.KeyOutside(0, 1, kBandW, kBandH - 1, 6, kKey);
    c.FillRect(0, 0, kBandW, 1, kKey);
    c.FillRect(0, kBandH - 1, kBandW, kBandH, kKey);
}

// A heading on the wooden top; `titles` at their x ranges of the picture.
void Heading(SkinCanvas& c, const std::vector<std::pair<RECT, std::string>>& titles, int grainSeed)
{
    for (int y = 0; y < c.Height(); ++y) c.FillRect(0, y, c.Width(), y + 1, Rgb::Mix(kWoodLight, kWood, y / double(c.Height() - 1)));
    c.Grain(0, 0, c.Width(), c.Height(), kWoodDark, 0.14, static_cast<uint32_t>(grainSeed));
    c.HLine(0, c.Width(), c.Height() - 4, kWoodDark);
    c.FillRect(0, c.Height() - 3, c.Width(), c.Height(), kRowLight);
    for (const auto& t : titles)
        c.TextShadowed(t.second, t.first, kInk, Rgb{250, 232, 196}, 13, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void Arrow(SkinCanvas& c, bool up, ButtonState state)
{
    PaintButtonFace(c, 0, 0, c.Width(), c.Height(), ButtonLook::Secondary, state, "");
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0 + (state == ButtonState::Pushed ? 1 : 0);
    const Rgb ink = state == ButtonState::Hover ? kWoodDark : kFrame;
    if (up)
        c.Triangle(cx - 5, cy + 3, cx + 5, cy + 3, cx, cy - 3.5, ink);
    else
        c.Triangle(cx - 5, cy - 3, cx + 5, cy - 3, cx, cy + 3.5, ink);
    c.KeyOutside(0, 0, c.Width(), c.Height(), 6, kKey);
}

void Thumb(SkinCanvas& c, ButtonState state)
{
    const Rgb top = state == ButtonState::Hover ? Rgb{226, 180, 116} : Rgb{196, 146, 90};
    const Rgb bottom = state == ButtonState::Pushed ? Rgb{150, 98, 50} : Rgb{128, 82, 38};
    c.FillRound(1, 0, c.Width() - 1, c.Height(), 6, top, bottom, true);
    c.StrokeRound(1, 0, c.Width() - 1, c.Height(), 6, 1, Rgb{66, 40, 18}, true);
    for (int k = -1; k <= 1; ++k) c.HLine(6, c.Width() - 6, c.Height() / 2 + 3 * k, Rgb{250, 226, 180}, 0.8);
    c.KeyOutside(1, 0, c.Width() - 1, c.Height(), 6, kKey);
}

bool AddFrames(SpriteFileWriter& w, int width, int height, const std::function<void(SkinCanvas&, ButtonState)>& paint,
               std::string& error)
{
    for (int f = 0; f < 3; ++f) {
        SkinCanvas c(width, height, kKey);
        paint(c, StateOfFrame(f));
        if (!AddKeyedCut(w, c, error)) return false;
    }
    return true;
}

// One cut, painted over the key (nothing painted: all key).
bool AddOne(SpriteFileWriter& w, int width, int height, const std::function<void(SkinCanvas&)>& paint, std::string& error)
{
    SkinCanvas c(width, height, kKey);
    if (paint) paint(c);
    return AddKeyedCut(w, c, error);
}

bool ListButtons(SpriteFileWriter& w, std::string& error)
{
    auto heading = [&](int width, std::vector<std::pair<RECT, std::string>> titles, int seed) {
        return AddFrames(w, width, kTop, [&](SkinCanvas& c, ButtonState) { Heading(c, titles, seed); }, error);
    };
    auto blank = [&] { return AddFrames(w, 2, 2, [](SkinCanvas&, ButtonState) {}, error); };
    auto enter = [&](const std::string& label, bool usable) {
        return AddFrames(w, 62, 25, [&](SkinCanvas& c, ButtonState s) {
            PaintButtonFace(c, 0, 0, 62, 25, usable ? ButtonLook::Primary : ButtonLook::Secondary,
                            usable ? s : ButtonState::Disabled, label, usable ? 12 : 11);
            c.KeyOutside(0, 0, 62, 25, 7, kKey);
        }, error);
    };
    // 0, 1, 2: the headings over the state, the name and count, and past the list's right edge (3 is
    // no button).
    return heading(48, {{RECT{0, 0, 48, kTop - 4}, "상태"}}, 43) &&
           heading(239, {{RECT{-6, 0, 114, kTop - 4}, "채널명"}, {RECT{112, 0, 171, kTop - 4}, "인원"},
                         {RECT{167, 0, 229, kTop - 4}, "입장"}},
                   44) &&
           // A row's button takes the size of cut 7 or 9 when the list gives it its look (index 7 or 9),
           // so those two cuts, unseen otherwise, are the enter button's size.
           AddOne(w, 8, kTop, [&](SkinCanvas& c) { Heading(c, {}, 45); }, error) && AddOne(w, 62, 25, nullptr, error) &&
           AddOne(w, 8, kTop, [&](SkinCanvas& c) { Heading(c, {}, 45); }, error) && AddOne(w, 62, 25, nullptr, error) &&
           AddOne(w, 2, 2, nullptr, error) && AddOne(w, 2, 2, nullptr, error) &&
           // 4, 5: the arrows; 6: the thumb.
           AddFrames(w, kGrooveW, 20, [](SkinCanvas& c, ButtonState s) { Arrow(c, true, s); }, error) &&
           AddFrames(w, kGrooveW, 20, [](SkinCanvas& c, ButtonState s) { Arrow(c, false, s); }, error) &&
           AddFrames(w, kGrooveW, 40, [](SkinCanvas& c, ButtonState s) { Thumb(c, s); }, error) &&
           // 7: a row's enter button; 9: the one of a channel that cannot be entered.
           enter("입장", true) && blank() && enter("입장불가", false);
}

// One state's icon in a square of `size`: a coloured stone, marked.
void StateIcon(SkinCanvas& c, double cx, double cy, double r, int state)
{
    static const Rgb colours[] = {{226, 184, 92}, {150, 146, 140}, {64, 160, 76}, {232, 140, 36}, {200, 52, 40}};
    c.Disc(cx + r * 0.12, cy + r * 0.16, r, Rgb{0, 0, 0}, false, 0.3);
    c.Disc(cx, cy, r, colours[state], true);
    const Rgb white{255, 255, 255};
    switch (state) {
    case 0:  // the channel the user is in: a black stone set in gold
        PaintStone(c, cx, cy, r * 0.55, true);
        break;
    case 1:  // closed: a bar across
        c.FillRect(static_cast<int>(cx - r * 0.6), static_cast<int>(cy - 1), static_cast<int>(cx + r * 0.6) + 1,
                   static_cast<int>(cy + 2), white);
        break;
    case 4:  // full: a cross
        for (double t = -0.5; t <= 0.5; t += 0.05) {
            c.Disc(cx + t * r, cy + t * r, 1.1, white);
            c.Disc(cx + t * r, cy - t * r, 1.1, white);
        }
        break;
    default:  // open, and busy: a light in the middle
        c.Disc(cx, cy, r * 0.3, Rgb{255, 250, 230});
        break;
    }
}

// Everything farther than the icon's shadow from its centre becomes the key (the smoothed rim was
// painted over the colour it will lie on).
void KeyAroundIcon(SkinCanvas& c, int x0, int w, double cx, double cy, double r)
{
    for (int y = 0; y < c.Height(); ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > (r + 1.6) * (r + 1.6)) c.Set(x, y, kKey);
        }
}

bool GenerateChannelArt(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    if (recipe == "statebmp") {
        // Over the report list's own background.
        SkinCanvas c(32 * 5, 16, Rgb{55, 45, 33});
        for (int i = 0; i < 5; ++i) {
            StateIcon(c, 32 * i + 15.5, 7.5, 6.5, i);
            KeyAroundIcon(c, 32 * i, 32, 32 * i + 15.5, 7.5, 6.5);
        }
        out = c.Bmp();
        return true;
    }
    SpriteFileWriter w(31, 555);
    if (recipe == "listback") {
        SkinCanvas page(kListW, kListH, kRowLight);
        ListPage(page);
        std::vector<WORD> px = page.Pixels555(0, 0, kListW, kListH, kUnusedKey);
        if (w.AddRawCut(px.data(), kListW, kListH, kUnusedKey) < 0) {
            error = "cannot code the list's page";
            return false;
        }
        for (bool picked : {false, true}) {
            SkinCanvas band(kBandW, kBandH, kKey);
            RowBand(band, picked);
            if (!AddKeyedCut(w, band, error)) return false;
        }
        return FinishSprite(w, out, error);
    }
    if (recipe == "listbuttons") return ListButtons(w, error) && FinishSprite(w, out, error);
    if (recipe == "states") {
        for (int i = 0; i < 5; ++i) {
            SkinCanvas c(20, 20, kRowLight);
            StateIcon(c, 9.0, 9.0, 7.5, i);
            KeyAroundIcon(c, 0, 20, 9.0, 9.0, 7.5);
            if (!AddKeyedCut(w, c, error)) return false;
        }
        return FinishSprite(w, out, error);
    }
    error = "unknown channel art recipe \"" + recipe + "\"";
    return false;
}

}  // namespace

LUMO_ASSET_KIND("channelart", GenerateChannelArt);

}  // namespace assets
