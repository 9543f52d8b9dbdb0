// Kind "skinspr": the sprite skins of the progress and notice box, as 5-5-5 sprite files.
//
//   data/MsgDlg.spr          skinspr  recipe=msg_panel variant=normal
//   data/BTNClose_Teen.Spr   skinspr  recipe=button label=닫기 w=90 h=26
//   data/load/back.spr       skinspr  recipe=loading
//
// A background is cut 0, drawn opaque: its outside is magenta (the window's outline follows its
// top-left pixel) and its transparent key is a colour it never uses. A button is four cuts, normal,
// hover, pressed and disabled, whose corners are the key and so let the panel show through. The
// loading background also carries the animations and the scene of the stones that fill the groove.
#include <string>

#include "media/AniData.h"
#include "media/SceneData.h"
#include "media/writer/SpriteFileWriter.h"
#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

constexpr WORD kMagenta555 = 0x7C1F;
constexpr WORD kUnusedKey = 0x0421;  // (1, 1, 1) a channel: never a pixel of a background

bool AddBackground(SpriteFileWriter& w, const SkinCanvas& c, std::string& error)
{
    std::vector<WORD> px = c.Pixels555(0, 0, c.Width(), c.Height(), kUnusedKey);
    if (w.AddRawCut(px.data(), c.Width(), c.Height(), kUnusedKey) < 0) {
        error = "cannot code the background";
        return false;
    }
    return true;
}

// One state of a button on its own canvas, its corners keyed out.
bool AddButtonCut(SpriteFileWriter& w, int width, int height, ButtonLook look, ButtonState state,
                  const std::string& label, Rgb behind, std::string& error)
{
    SkinCanvas c(width, height, behind);
    PaintButtonFace(c, 0, 0, width, height, look, state, label);
    c.KeyOutside(0, 0, width, height, std::min(7, height / 3), kKey);
    std::vector<WORD> px = c.Pixels555(0, 0, width, height);
    if (w.AddRleCut(px.data(), width, height, kMagenta555) < 0) {
        error = "cannot code a button cut";
        return false;
    }
    return true;
}


// The notice box: 300 wide, its text drawn by the program at y 50 to 100, its close button at
// (105, 100) for the normal skin; the other skins carry their message in the picture.
void MessagePanel(SkinCanvas& c, const std::string& variant)
{
    PanelSpec spec;
    spec.radius = 14;
    spec.bandHeight = 30;
    spec.flatFrom = variant == "normal" ? 96 : -1;
    PaintPanel(c, spec);
    const std::string title = variant == "teen2" ? "안내" : "알림";
    c.TextShadowed(title, RECT{0, 0, c.Width(), 30}, kInk, Rgb{246, 222, 170}, 14, true,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // A pair of stones each side of the title.
    for (int side : {-1, 1}) {
        double cx = c.Width() / 2.0 + side * 44;
        PaintStone(c, cx - 6, 15, 5.0, side < 0);
        PaintStone(c, cx + 6, 15, 5.0, side > 0);
    }
    if (variant == "normal") {
        // The message sits on a light band; the button below it on flat paper.
        c.FillRound(14, 42, c.Width() - 14, 92, 6, kWell, Rgb{252, 248, 238});
        c.StrokeRound(14, 42, c.Width() - 14, 92, 6, 1, kWellEdge);
    } else {
        const std::string line = variant == "teen2" ? "요청을 처리하고 있습니다" : "잠시만 기다려 주십시오";
        c.Text(line, RECT{0, 44, c.Width(), 70}, kInk, 13, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// The connect box's loading card: 290 x 226, a board with the game's name, a line of the board at
// y 176 with five points where the scene sets its stones (drawn at (18, 168)). It names no state of
// the connection: it stays up beside what the start-up has to say (a server that cannot be reached
// included). Below the groove the card is bare paper: the close button the box shows when the user
// may give up (at (100, 186), 90 x 26) lies there on nothing of the picture's.
void LoadingCard(SkinCanvas& c)
{
    PanelSpec spec;
    spec.radius = 16;
    spec.bandHeight = 0;
    PaintPanel(c, spec);
    // The board.
    const int bl = 14, bt = 14, br = c.Width() - 14, bb = 150;
    c.FillRound(bl, bt, br, bb, 8, kWoodLight, kWood);
    c.Grain(bl, bt, br, bb, kWoodDark, 0.14, 23);
    c.StrokeRound(bl, bt, br, bb, 8, 1, kFrame);
    for (int x = bl + 16; x < br - 8; x += 22) {
        for (int y = bt + 6; y < bb - 6; ++y) c.Blend(x, y, kWoodDark, 0.45);
    }
    for (int y = bt + 12; y < bb - 6; y += 22) c.HLine(bl + 6, br - 6, y, kWoodDark, 0.45);
    // Stones of a game in progress around the name (columns 0 to 11, rows 0 to 5).
    const struct {
        int col, row;
        bool black;
    } stones[] = {{0, 1, true},  {0, 3, false}, {1, 0, false}, {2, 0, true},  {11, 2, true}, {11, 4, false},
                  {10, 0, true}, {10, 5, false}, {9, 5, true}, {3, 5, false}, {1, 5, true}, {6, 0, false}};
    for (const auto& s : stones) PaintStone(c, bl + 16 + s.col * 22, bt + 12 + s.row * 22, 8.5, s.black);
    // The name on a soft plate, clear of the stones.
    const int pl = 46, pr = c.Width() - 46;
    c.FillRound(pl, 46, pr, 104, 10, Rgb{255, 250, 236}, Rgb{244, 232, 204});
    c.StrokeRound(pl, 46, pr, 104, 10, 1, kWoodDark);
    c.TextShadowed("루모 오목", RECT{pl, 48, pr, 84}, kInk, Rgb{220, 196, 150}, 24, true,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text("다섯 돌을 먼저 잇는 쪽이 이깁니다", RECT{pl, 82, pr, 100}, kWoodDark, 11, false,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The groove the stones fill.
    c.FillRound(22, 166, c.Width() - 22, 186, 10, Rgb{226, 214, 190}, Rgb{240, 232, 214});
    c.StrokeRound(22, 166, c.Width() - 22, 186, 10, 1, Rgb{190, 170, 136});
    c.HLine(30, c.Width() - 30, 176, kWoodDark, 0.6);
    for (int i = 0; i < 5; ++i) c.Disc(18 + 27 + i * 50, 176, 2.0, kWoodDark);
}

// Cuts 1 and 2: a black and a white stone of 16 x 16 over the groove's colour.
bool AddStoneCuts(SpriteFileWriter& w, std::string& error)
{
    for (bool black : {true, false}) {
        SkinCanvas s(16, 16, Rgb{233, 223, 202});
        PaintStone(s, 7.6, 7.6, 7.2, black);
        s.KeyOutside(0, 0, 16, 16, 8, kKey);
        std::vector<WORD> px = s.Pixels555(0, 0, 16, 16);
        if (w.AddRleCut(px.data(), 16, 16, kMagenta555) < 0) {
            error = "cannot code a stone";
            return false;
        }
    }
    return true;
}

// Animations 0 and 1 (a black and a white stone, still), and scene 0: five stones, black and white
// by turns, dropping into the five points one after another, held, then gone together.
void LoadingScene(xAniData& anis, xSceneData& scenes)
{
    for (int cut : {1, 2}) {
        xAnimation* a = anis.GetAnimation(anis.AddAnimation(cut == 1 ? "black" : "white"));
        a->AddFrame(1000);
        a->GetFrame(0)->AddPart(cut, 0, 0, 0, 31, 0, 0, 100, 100, 0, 0, 0);
        a->BuildLookup();
    }
    xScene* s = scenes.GetScene(scenes.AddScene("loading"));
    constexpr DWORD kStep = 900, kHold = 5400;
    for (int i = 0; i < 5; ++i) {
        xSceneElement* e = s->GetElement(s->AddElement());
        e->SetType(kSceneAnim);
        e->m_Start = kStep * static_cast<DWORD>(i);
        xSceneAnimData* d = e->GetAnimData();
        d->animation = i % 2;
        d->x = 19 + 50 * i;
        d->y = 0;
        d->repeat = 1;
        d->duration = static_cast<int32_t>(kHold - e->m_Start);
        d->centreX = 8;
        d->centreY = 8;
        // It drops in from a little above, fading in.
        xSceneAnimKey from{};
        from.time = 0;
        from.x = d->x;
        from.y = -7;
        from.level = 6;
        from.scaleX = from.scaleY = 100;
        xSceneAnimKey to = from;
        to.time = 240;
        to.y = 0;
        to.level = 31;
        to.easing = 1;
        d->y = -7;
        d->level = 6;
        e->SetAnimKey(from);
        e->SetAnimKey(to);
    }
    // The rest of the cycle the groove stays empty: the scene's length is its last element's end, so
    // a stone far off the page holds the pause.
    xSceneElement* pause = s->GetElement(s->AddElement());
    pause->SetType(kSceneAnim);
    pause->m_Start = kHold;
    pause->GetAnimData()->animation = 0;
    pause->GetAnimData()->x = -1000;
    pause->GetAnimData()->repeat = 1;
    pause->GetAnimData()->duration = 900;
    s->m_Length = kHold + 900;
}

bool GenerateSkinSprite(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    SpriteFileWriter w(31, 555);
    if (recipe == "msg_panel") {
        const std::string variant = spec.Get("variant", "normal");
        if (variant != "normal" && variant != "teen" && variant != "teen2") {
            error = "variant must be normal, teen or teen2";
            return false;
        }
        const int height = variant == "normal" ? 140 : variant == "teen" ? 120 : 113;
        SkinCanvas c(300, height, kPaper);
        MessagePanel(c, variant);
        return AddBackground(w, c, error) && FinishSprite(w, out, error);
    }
    if (recipe == "button") {
        long width = 0, height = 0;
        if (!spec.GetInt("w", 90, 8, 400, width, error) || !spec.GetInt("h", 26, 8, 100, height, error)) return false;
        ButtonLook look;
        if (!ParseLook(spec.Get("look", "secondary"), look)) {
            error = "look must be primary or secondary";
            return false;
        }
        const std::string label = LabelFromManifest(spec.Get("label"));
        for (int i = 0; i < 4; ++i)
            if (!AddButtonCut(w, static_cast<int>(width), static_cast<int>(height), look, StateOfFrame(i), label,
                              kPaperShade, error))
                return false;
        return FinishSprite(w, out, error);
    }
    if (recipe == "loading") {
        SkinCanvas c(290, 226, kPaper);
        LoadingCard(c);
        xAniData anis;
        xSceneData scenes;
        LoadingScene(anis, scenes);
        w.SetAniData(&anis);
        w.SetSceneData(&scenes);
        return AddBackground(w, c, error) && AddStoneCuts(w, error) && FinishSprite(w, out, error);
    }
    error = "unknown recipe '" + recipe + "'";
    return false;
}

}  // namespace

bool FinishSprite(SpriteFileWriter& w, std::vector<uint8_t>& out, std::string& error)
{
    std::vector<BYTE> bytes = w.Build();
    if (bytes.empty()) {
        error = "cannot build the sprite file";
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

LUMO_ASSET_KIND("skinspr", GenerateSkinSprite);

}  // namespace assets
