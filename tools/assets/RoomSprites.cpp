// Kind "roomspr": the sprites the game room draws (and the lobby borrows: the grade marks and the
// nickname roll-over), as 5-5-5 sprite files with the cuts, hot spots, animations and scenes the room
// reads from them.
//
//   data/GameBack.spr   roomspr  recipe=board      the board (cut 0) and the overlay of a game (cut 3)
//   data/Stone.spr      roomspr  recipe=stones     black, white, the last-move mark, the panels' marks
//   data/Title.spr      roomspr  recipe=title      the room's title, the result plaques and emblems
//   ... one recipe per file, named in the manifest.
//
// A keyed cut is painted over a matte colour close to what it will lie on (the board's wood, mostly),
// and every pixel left exactly the matte becomes the transparent key: its smoothed edges then blend
// into the matte, not into the key. A hot spot is the offset a draw with the hot-spot flag adds to
// its position.
#include <algorithm>
#include <cmath>
#include <cstdio>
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
constexpr double kPi = 3.14159265358979;

// The board's wood, and the mattes of the pictures that lie on it or on the room's panels.
constexpr Rgb kBoardLight{232, 190, 120};
constexpr Rgb kBoardDark{206, 158, 88};
constexpr Rgb kMatteWood{219, 173, 103};   // never painted as such
constexpr Rgb kMatteNight = kPanelBand;   // the panels' lower band, where the names and marks lie
constexpr Rgb kLine{72, 44, 20};
constexpr Rgb kNight{34, 30, 52};
constexpr Rgb kNightLight{64, 58, 92};
constexpr Rgb kCream{255, 250, 236};
constexpr Rgb kGoldDeep{176, 124, 36};
constexpr Rgb kRed{196, 40, 32};
constexpr Rgb kWellTop{248, 240, 222};     // the panels' picture well, top to bottom
constexpr Rgb kWellBottom{222, 206, 176};

// ---- Cuts

// The animation and scene blocks of a file: they must live until the file is built.
struct Blocks {
    xAniData anis;
    xSceneData scenes;
};

struct CutSpec {
    int hotX = 0, hotY = 0;
    const BYTE* alpha = nullptr;
};

bool AddPixels(SpriteFileWriter& w, const std::vector<WORD>& px, int width, int height, const CutSpec& spec,
               std::string& error)
{
    SprCutOptions o;
    o.hotX = spec.hotX;
    o.hotY = spec.hotY;
    if (w.AddRleCut(px.data(), width, height, kMagenta555, spec.alpha, o) < 0) {
        error = "cannot code a cut";
        return false;
    }
    return true;
}

// The canvas as a cut: pixels left exactly the matte become the key.
bool AddKeyed(SpriteFileWriter& w, const SkinCanvas& c, Rgb matte, std::string& error, const CutSpec& spec = {})
{
    std::vector<WORD> px = c.Pixels555(0, 0, c.Width(), c.Height(), kMagenta555);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const Rgb p = c.Get(x, y);
            if ((p.r == matte.r && p.g == matte.g && p.b == matte.b) || (p.r == kKey.r && p.g == kKey.g && p.b == kKey.b))
                px[static_cast<size_t>(y * c.Width() + x)] = kMagenta555;
        }
    return AddPixels(w, px, c.Width(), c.Height(), spec, error);
}

// The whole canvas, opaque.
bool AddOpaque(SpriteFileWriter& w, const SkinCanvas& c, std::string& error)
{
    return AddPixels(w, c.Pixels555(0, 0, c.Width(), c.Height(), kMagenta555), c.Width(), c.Height(), {}, error);
}

// The canvas with an alpha plane of 0..31 from a coverage canvas (white where opaque).
bool AddWithAlpha(SpriteFileWriter& w, const SkinCanvas& c, const SkinCanvas& cover, std::string& error)
{
    std::vector<BYTE> alpha(static_cast<size_t>(c.Width()) * c.Height());
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) alpha[static_cast<size_t>(y * c.Width() + x)] = static_cast<BYTE>(cover.Get(x, y).g * 31 / 255);
    CutSpec spec;
    spec.alpha = alpha.data();
    return AddPixels(w, c.Pixels555(0, 0, c.Width(), c.Height(), kMagenta555), c.Width(), c.Height(), spec, error);
}

void Centred(SkinCanvas& c, const std::string& text, RECT r, Rgb colour, int px, bool bold = true)
{
    c.Text(text, r, colour, px, bold, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Text with a ring of `ring` around it, for titles over the busy board.
void Outlined(SkinCanvas& c, const std::string& text, RECT r, Rgb colour, Rgb ring, int px, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            RECT s = r;
            OffsetRect(&s, dx, dy);
            c.Text(text, s, ring, px, true, format);
        }
    c.Text(text, r, colour, px, true, format);
}

// A framed plaque: the rounded body from top to bottom colour, a double frame and its outside keyed.
void Plaque(SkinCanvas& c, int l, int t, int r, int b, int radius, Rgb top, Rgb bottom, Rgb frame, Rgb inner)
{
    c.FillRound(l, t, r, b, radius, top, bottom);
    c.StrokeRound(l, t, r, b, radius, 3, frame);
    c.StrokeRound(l + 5, t + 5, r - 5, b - 5, std::max(0, radius - 5), 1, inner);
}

// ---- The board

void PaintBoard(SkinCanvas& c)
{
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y) c.FillRect(0, y, w, y + 1, Rgb::Mix(kBoardLight, kBoardDark, y / double(h)));
    c.Grain(0, 0, w, h, kWoodDark, 0.22, 23);
    // The playing area's grid: lines through the middles of the 27-pixel cells from (19, 19).
    constexpr int kFirst = 32, kStep = 27, kLines = 19;
    const int last = kFirst + kStep * (kLines - 1);
    for (int i = 0; i < kLines; ++i) {
        const int p = kFirst + kStep * i;
        const int weight = i == 0 || i == kLines - 1 ? 2 : 1;
        c.FillRect(p, kFirst, p + weight, last + 2, kLine);
        c.FillRect(kFirst, p, last + 2, p + weight, kLine);
    }
    for (int sy : {3, 9, 15})
        for (int sx : {3, 9, 15}) c.Disc(kFirst + kStep * sx + 0.5, kFirst + kStep * sy + 0.5, 3.4, kLine);
    // The coordinates in the margins.
    for (int i = 0; i < kLines; ++i) {
        const int p = kFirst + kStep * i;
        char label[8];
        std::snprintf(label, sizeof label, "%d", i + 1);
        Centred(c, label, RECT{p - 12, 2, p + 13, 17}, Rgb{120, 78, 38}, 10, false);
        Centred(c, label, RECT{0, p - 8, 18, p + 9}, Rgb{120, 78, 38}, 10, false);
    }
    // The name plate along the foot of the board, where the room writes its prompts and points: from
    // just above their line (y 530) to the bottom, so that they lie wholly on it.
    constexpr int kPlate = 528;
    for (int y = kPlate; y < h; ++y)
        c.FillRect(0, y, w, y + 1, Rgb::Mix(Rgb{70, 44, 24}, Rgb{44, 26, 12}, (y - kPlate) / double(h - 1 - kPlate)));
    c.HLine(0, w, kPlate - 1, kGold, 0.8);
    c.StrokeRound(0, 0, w, h, 4, 3, kFrame);
}

// The overlay of a game, drawn at (83, 79) over the board while it is played: the tab "대국 중" in the
// right of the name plate; the rest is transparent.
void PaintPlayingOverlay(SkinCanvas& c)
{
    const int l = 550 - 83 - 86, t = 552 - 79 - 20;  // in the middle of the name plate
    c.FillRound(l, t, l + 80, t + 16, 6, Rgb{150, 34, 28}, Rgb{110, 22, 18}, true);
    c.StrokeRound(l, t, l + 80, t + 16, 6, 1, kGold, true);
    Centred(c, "● 대국 중", RECT{l, t, l + 80, t + 16}, Rgb{255, 236, 200}, 11);
}

bool Board(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    SkinCanvas board(550, 552, kBoardLight);
    PaintBoard(board);
    if (!AddOpaque(w, board, error)) return false;
    // Cuts 1 and 2: small swatches of the wood and of the name plate.
    SkinCanvas wood(16, 16, kBoardLight);
    wood.Grain(0, 0, 16, 16, kWoodDark, 0.22, 23);
    SkinCanvas plate(16, 16, Rgb{58, 36, 18});
    if (!AddOpaque(w, wood, error) || !AddOpaque(w, plate, error)) return false;
    SkinCanvas overlay(550, 550, kKey);
    PaintPlayingOverlay(overlay);
    return AddKeyed(w, overlay, kKey, error);
}

// ---- Stones and marks

bool StoneCut(SpriteFileWriter& w, int size, bool black, Rgb matte, std::string& error)
{
    SkinCanvas c(size, size, matte);
    const double centre = size / 2.0, radius = size / 2.0 - 1.0;
    PaintStone(c, centre - 0.5, centre - 0.5, radius, black);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            if (dx * dx + dy * dy > (radius + 1.4) * (radius + 1.4)) c.Set(x, y, kKey);
        }
    return AddKeyed(w, c, kKey, error);
}

bool Stones(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    if (!StoneCut(w, 27, true, kMatteWood, error) || !StoneCut(w, 27, false, kMatteWood, error)) return false;
    // The last move: a small red mark in the middle of the stone.
    SkinCanvas mark(13, 13, kMatteWood);
    mark.Disc(6.0, 6.0, 4.2, Rgb{255, 244, 232});
    mark.Disc(6.0, 6.0, 3.0, Rgb{220, 30, 24});
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if ((x - 6) * (x - 6) + (y - 6) * (y - 6) > 26) mark.Set(x, y, kKey);
    if (!AddKeyed(w, mark, kMatteWood, error)) return false;
    // The panels' colour marks, on the panels' dark band.
    return StoneCut(w, 16, true, kMatteNight, error) && StoneCut(w, 16, false, kMatteNight, error);
}

// ---- The room's title and the result

// Cut 0: the room's title over the waiting board, 368 wide so that at x 91 it stands in the middle.
void PaintRoomTitle(SkinCanvas& c)
{
    const int w = c.Width(), h = c.Height();
    Plaque(c, 4, 4, w - 4, h - 4, 18, Rgb{92, 58, 30}, Rgb{58, 34, 16}, kGold, Rgb{236, 200, 130});
    c.Grain(8, 8, w - 8, h - 8, Rgb{30, 16, 6}, 0.2, 41);
    PaintStone(c, 44, 58, 18, true);
    PaintStone(c, w - 44, 58, 18, false);
    Outlined(c, "켈베인 루모", RECT{70, 16, w - 70, 96}, Rgb{252, 224, 160}, Rgb{40, 20, 8}, 40);
    c.HLine(70, w - 70, 100, kGold, 0.9);
    Centred(c, "다섯 알을 먼저 잇는 쪽이 이깁니다", RECT{20, 104, w - 20, 126}, Rgb{240, 222, 190}, 13, false);
    Centred(c, "3·3 금지  ·  한 수 35초", RECT{20, 124, w - 20, 144}, Rgb{214, 186, 140}, 12, false);
}

// The result plaques. A won and a drawn game share cuts 1 and 3, at places 75 pixels apart on both
// axes: a won game draws cut 1 at (137, 137) and cut 3 at (212, 212), a drawn game both at (137, 137),
// and the cut that shakes moves by -2 to 3 pixels each way. So cut 3 is the plaque, with a window in
// it, and cut 1 the words behind the window: "무승부" and, 75 pixels right of and below it, "승리". The
// window shows the word of the game's end and the plaque covers the other one; each word's ground
// reaches past the window, and the window's ring is wide enough, for any shake. A lost game's plaque
// (cut 2) reads "패배" under its own emblem, a cloud (cut 4).
//
// The result lies over the board as it stood: a plaque is three plates down the diagonal, the heading
// above left, the word in the middle and a note below right, joined by short bars, and the board shows
// between them. The won plaque's upper plate is where a won game's cut 1 holds "무승부", its lower one
// where a drawn game's cut 1 holds "승리": each hides the word that is not the game's.
namespace result {
constexpr int kW = 304, kH = 216;          // a plaque
constexpr RECT kWindow{90, 90, 214, 126};  // in a plaque
constexpr int kApart = 75;                 // the two words in cut 1, and the two places of cut 3
constexpr int kGround = 4;                 // how far a word's ground reaches past the window
constexpr int kGroundW = kWindow.right - kWindow.left + 2 * kGround;
constexpr int kGroundH = kWindow.bottom - kWindow.top + 2 * kGround;
constexpr int kRing = 9;                   // the window's ring, outside the window
constexpr int kFirst = 137;                // where cut 1 (and a drawn game's cut 3) is drawn
// The plates: the heading above left and the note below right, each over the other word's place (a
// word's ground and any shake) with a margin; the lost game's word plate in the middle.
constexpr RECT kHead{2, 2, 154, 66};
constexpr RECT kNote{150, 150, 302, 214};
constexpr RECT kLostWord{72, 70, 232, 148};
constexpr int kPlateRadius = 10;
// The plaque of a won or lost game on the board, right of and below the middle so that a drawn game's
// (75 pixels up and left) is not far from it either, and clear of the PC-room badge below it.
constexpr POINT kWonAt{148, 146};
constexpr POINT kPlaqueHot{kWonAt.x - kFirst - kApart, kWonAt.y - kFirst - kApart};   // cut 3
constexpr POINT kWordsHot{kPlaqueHot.x + kWindow.left - kGround, kPlaqueHot.y + kWindow.top - kGround};  // cut 1
constexpr POINT kLostHot{kWonAt.x - kFirst, kWonAt.y - kFirst};                       // cut 2
// The cloud, at the top of the lost game's word plate.
constexpr int kCloudW = 84, kCloudH = 40, kCloudLeft = (kLostWord.left + kLostWord.right - kCloudW) / 2,
              kCloudTop = kLostWord.top + 4;
constexpr POINT kCloudHot{kWonAt.x + kCloudLeft - 222, kWonAt.y + kCloudTop - 182};  // cut 4, at (222, 182)
constexpr Rgb kLostTop{70, 82, 110}, kLostBottom{40, 46, 68};
}  // namespace result

// A plate of a result plaque.
void ResultPlate(SkinCanvas& c, RECT r, Rgb top, Rgb bottom, Rgb frame, Rgb inner)
{
    Plaque(c, r.left, r.top, r.right, r.bottom, result::kPlateRadius, top, bottom, frame, inner);
}

// A short bar from one plate down to the next, at x from y0 to y1.
void PlateBar(SkinCanvas& c, int x, int y0, int y1, Rgb fill, Rgb edge)
{
    c.FillRound(x - 6, y0, x + 6, y1, 3, fill, fill);
    c.StrokeRound(x - 6, y0, x + 6, y1, 3, 1, edge);
}

// What the plaques share: the heading plate above left, the bars, the note plate below right with its
// two stones.
void PlaqueParts(SkinCanvas& c, Rgb top, Rgb bottom, Rgb frame, Rgb inner, Rgb heading, Rgb headingRing, const char* note,
                 Rgb noteColour, int middleTop, int middleBottom)
{
    using namespace result;
    PlateBar(c, 110, kHead.bottom - 4, middleTop + 4, frame, inner);
    PlateBar(c, 194, middleBottom - 4, kNote.top + 4, frame, inner);
    ResultPlate(c, kHead, top, bottom, frame, inner);
    for (int i = 0; i < 5; ++i) PaintStone(c, (kHead.left + kHead.right) / 2.0 - 36 + i * 18, 19, 6.0, i % 2 == 0);
    Outlined(c, "대국 종료", RECT{kHead.left, 28, kHead.right, 58}, heading, headingRing, 20);
    ResultPlate(c, kNote, top, bottom, frame, inner);
    Centred(c, note, RECT{kNote.left, kNote.top + 8, kNote.right, kNote.top + 32}, noteColour, 12, false);
    c.HLine(kNote.left + 24, kNote.right - 24, kNote.top + 38, frame, 0.8);
    PaintStone(c, (kNote.left + kNote.right) / 2.0 - 12, kNote.top + 50, 8, true);
    PaintStone(c, (kNote.left + kNote.right) / 2.0 + 12, kNote.top + 50, 8, false);
}

// Cut 3: the plaque of a won or drawn game, its window see-through in a ring.
void PaintBrightPlaque(SkinCanvas& c)
{
    using namespace result;
    const RECT ring{kWindow.left - kRing, kWindow.top - kRing, kWindow.right + kRing, kWindow.bottom + kRing};
    PlaqueParts(c, kCream, Rgb{246, 230, 196}, kGoldDeep, kGold, Rgb{120, 70, 20}, Rgb{255, 246, 220}, "수고하셨습니다",
                Rgb{150, 110, 60}, ring.top, ring.bottom);
    c.FillRound(ring.left, ring.top, ring.right, ring.bottom, 12, kGold, kGoldDeep);
    c.StrokeRound(ring.left, ring.top, ring.right, ring.bottom, 12, 1, Rgb{120, 80, 20});
    c.StrokeRound(kWindow.left - 3, kWindow.top - 3, kWindow.right + 3, kWindow.bottom + 3, 9, 1, kCream);
    c.FillRound(kWindow.left, kWindow.top, kWindow.right, kWindow.bottom, 6, kKey, kKey, true);
}

// One word on its ground, the size of the window and its margins, at (x, y) of cut 1.
void Word(SkinCanvas& c, int x, int y, const std::string& text, Rgb top, Rgb bottom, Rgb ink, Rgb ring, int px)
{
    using namespace result;
    c.FillRound(x, y, x + kGroundW, y + kGroundH, 6, top, bottom, true);
    c.HLine(x + 6, x + kGroundW - 6, y + kGround + 1, Rgb::Mix(top, Rgb{255, 255, 255}, 0.4), 0.6);
    Outlined(c, text, RECT{x, y, x + kGroundW, y + kGroundH}, ink, ring, px);
}

// Cut 1: the words of a drawn game and, 75 pixels on, of a won one (with a spark either side).
void PaintResultWords(SkinCanvas& c)
{
    using namespace result;
    Word(c, 0, 0, "무승부", Rgb{58, 138, 92}, Rgb{30, 92, 58}, Rgb{244, 252, 240}, Rgb{16, 56, 32}, 24);
    Word(c, kApart, kApart, "승 리", Rgb{206, 52, 42}, Rgb{146, 22, 20}, Rgb{255, 226, 130}, Rgb{90, 10, 6}, 26);
    const double y = kApart + kGroundH / 2.0;
    for (double x : {kApart + 24.0, kApart + kGroundW - 24.0}) {
        c.Triangle(x, y - 8, x - 3, y, x + 3, y, Rgb{255, 226, 130});
        c.Triangle(x, y + 8, x - 3, y, x + 3, y, Rgb{255, 226, 130});
        c.Triangle(x - 8, y, x, y - 3, x, y + 3, Rgb{255, 226, 130});
        c.Triangle(x + 8, y, x, y - 3, x, y + 3, Rgb{255, 226, 130});
    }
}

// Cut 2: the plaque of a lost game, its word on the middle plate under the cloud's place.
void PaintDarkPlaque(SkinCanvas& c)
{
    using namespace result;
    const Rgb frame{150, 164, 196}, inner{110, 124, 160};
    PlaqueParts(c, kLostTop, kLostBottom, frame, inner, Rgb{226, 232, 250}, Rgb{24, 28, 44}, "다음 대국을 기약하세요",
                Rgb{190, 200, 226}, kLostWord.top, kLostWord.bottom);
    ResultPlate(c, kLostWord, kLostTop, kLostBottom, frame, inner);
    c.FillRound(kLostWord.left + 12, kCloudTop + kCloudH - 2, kLostWord.right - 12, kLostWord.bottom - 8, 6, Rgb{26, 30, 48},
                Rgb{44, 50, 76}, true);
    Outlined(c, "패 배", RECT{kLostWord.left + 12, kCloudTop + kCloudH - 2, kLostWord.right - 12, kLostWord.bottom - 8},
             Rgb{206, 214, 240}, Rgb{14, 16, 28}, 26);
}

// Cut 4: a cloud with its rain, at the top of the lost game's word plate.
void PaintLossEmblem(SkinCanvas& c)
{
    const double cx = c.Width() / 2.0;
    const double puffs[3][3] = {{cx - 20, 17, 10}, {cx, 12, 12}, {cx + 20, 18, 9}};
    for (const auto& puff : puffs) c.Disc(puff[0], puff[1], puff[2], Rgb{176, 186, 206}, true);
    c.FillRect(static_cast<int>(cx - 28), 18, static_cast<int>(cx + 28), 27, Rgb{170, 180, 200});
    for (int i = 0; i < 5; ++i) c.Triangle(cx - 22 + i * 11, 30, cx - 25 + i * 11, 37, cx - 19 + i * 11, 37, Rgb{140, 180, 240});
}

bool Title(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    using namespace result;
    SkinCanvas title(368, 150, kMatteWood);
    PaintRoomTitle(title);
    SkinCanvas words(kApart + kGroundW, kApart + kGroundH, kKey);
    PaintResultWords(words);
    SkinCanvas bright(kW, kH, kMatteWood);
    PaintBrightPlaque(bright);
    SkinCanvas dark(kW, kH, kMatteWood);
    PaintDarkPlaque(dark);
    const Rgb cloudMatte = Rgb::Mix(kLostTop, kLostBottom, (kCloudTop + kCloudH / 2.0 - kLostWord.top) / (kLostWord.bottom - kLostWord.top));
    SkinCanvas cloud(kCloudW, kCloudH, cloudMatte);
    PaintLossEmblem(cloud);
    return AddKeyed(w, title, kMatteWood, error) && AddKeyed(w, words, kKey, error, {kWordsHot.x, kWordsHot.y}) &&
           AddKeyed(w, dark, kMatteWood, error, {kLostHot.x, kLostHot.y}) &&
           AddKeyed(w, bright, kMatteWood, error, {kPlaqueHot.x, kPlaqueHot.y}) &&
           AddKeyed(w, cloud, cloudMatte, error, {kCloudHot.x, kCloudHot.y});
}

// ---- Gauge, start, warnings

bool Gauge(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    SkinCanvas frame(24, 100, kMatteWood);
    frame.FillRound(0, 0, 24, 100, 8, Rgb{80, 50, 26}, Rgb{50, 30, 14});
    frame.StrokeRound(0, 0, 24, 100, 8, 2, kGold);
    frame.FillRound(4, 5, 20, 95, 5, Rgb{24, 16, 8}, Rgb{40, 26, 12});
    SkinCanvas fill(16, 90, kKey);
    for (int y = 0; y < 90; ++y) fill.FillRect(0, y, 16, y + 1, Rgb::Mix(Rgb{240, 80, 40}, Rgb{90, 200, 80}, y / 89.0));
    return AddKeyed(w, frame, kMatteWood, error) && AddKeyed(w, fill, kKey, error, {4, 5});
}

bool Start(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    SkinCanvas c(320, 104, kMatteWood);
    Plaque(c, 2, 2, 318, 102, 22, Rgb{170, 36, 30}, Rgb{118, 20, 16}, kGold, Rgb{250, 200, 120});
    PaintStone(c, 42, 52, 22, true);
    Outlined(c, "대국 시작!", RECT{70, 8, 312, 66}, Rgb{255, 240, 200}, Rgb{80, 10, 6}, 32);
    Centred(c, "흑돌로 먼저 두세요", RECT{70, 62, 312, 94}, Rgb{255, 222, 170}, 15);
    return AddKeyed(w, c, kMatteWood, error);
}

bool Warning(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    SkinCanvas panel(224, 64, kMatteWood);
    Plaque(panel, 2, 2, 222, 62, 14, Rgb{255, 246, 232}, Rgb{250, 222, 200}, kRed, Rgb{240, 140, 120});
    Centred(panel, "시간이 얼마 남지 않았습니다", RECT{0, 8, 224, 36}, Rgb{170, 24, 18}, 14);
    Centred(panel, "서둘러 다음 수를 두세요", RECT{0, 34, 224, 56}, Rgb{120, 60, 40}, 12, false);
    SkinCanvas hurry(114, 40, kMatteWood);
    Outlined(hurry, "서둘러요!", RECT{0, 0, 114, 40}, Rgb{240, 40, 30}, Rgb{255, 250, 240}, 22);
    return AddKeyed(w, panel, kMatteWood, error) && AddKeyed(w, hurry, kMatteWood, error);
}

bool Samsam(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    SkinCanvas c(224, 64, kMatteWood);
    Plaque(c, 2, 2, 222, 62, 14, Rgb{60, 20, 18}, Rgb{36, 10, 8}, kRed, Rgb{220, 110, 90});
    c.Disc(34, 32, 20, Rgb{220, 40, 30});
    c.Disc(34, 32, 15, Rgb{60, 20, 18});
    c.Triangle(20, 42, 44, 18, 48, 22, Rgb{220, 40, 30});
    c.Triangle(20, 42, 24, 46, 48, 22, Rgb{220, 40, 30});
    Outlined(c, "3·3 금지", RECT{58, 6, 220, 38}, Rgb{255, 220, 200}, Rgb{40, 6, 4}, 20);
    Centred(c, "이곳에는 둘 수 없습니다", RECT{58, 36, 220, 58}, Rgb{250, 190, 170}, 12, false);
    return AddKeyed(w, c, kMatteWood, error);
}

// ---- Particles

bool Petals(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    for (int i = 0; i < 33; ++i) {
        const int size = 12 + (i * 5) % 9;
        SkinCanvas c(size + 2, size + 2, kMatteWood);
        const double a = i * 0.61, cx = (size + 2) / 2.0, cy = (size + 2) / 2.0, r = size / 2.0;
        const double ux = std::cos(a) * r, uy = std::sin(a) * r, vx = -uy * 0.55, vy = ux * 0.55;
        const Rgb petal = Rgb::Mix(Rgb{255, 196, 214}, Rgb{246, 140, 172}, (i % 4) / 3.0);
        c.Triangle(cx - ux, cy - uy, cx + vx, cy + vy, cx + ux * 0.8, cy + uy * 0.8, petal);
        c.Triangle(cx - ux, cy - uy, cx - vx, cy - vy, cx + ux * 0.8, cy + uy * 0.8, petal);
        c.Disc(cx + ux * 0.45, cy + uy * 0.45, r * 0.45, petal);
        c.Disc(cx - ux * 0.2, cy - uy * 0.2, r * 0.22, Rgb{255, 236, 242});
        if (!AddKeyed(w, c, kMatteWood, error)) return false;
    }
    return true;
}

bool Flakes(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    for (int i = 0; i < 25; ++i) {
        const int size = 7 + (i * 3) % 8;
        SkinCanvas c(size + 2, size + 2, kMatteWood);
        const double cx = (size + 2) / 2.0, r = size / 2.0;
        for (int k = 0; k < 6; ++k) {
            const double a = k * kPi / 3 + i * 0.3;
            const double x = cx + std::cos(a) * r, y = cx + std::sin(a) * r;
            c.Triangle(cx - 0.6, cx - 0.6, x, y, cx + 0.6, cx + 0.6, Rgb{250, 252, 255});
        }
        c.Disc(cx, cx, r * 0.3, Rgb{255, 255, 255});
        if (!AddKeyed(w, c, kMatteWood, error)) return false;
    }
    return true;
}

// ---- The PC-room result and the note under a result

bool Badge(SpriteFileWriter& w, const std::string& text, Rgb top, Rgb bottom, std::string& error)
{
    SkinCanvas c(96, 28, kMatteWood);
    Plaque(c, 0, 0, 96, 28, 10, top, bottom, kGold, Rgb{255, 236, 180});
    Outlined(c, text, RECT{0, 0, 96, 28}, Rgb{255, 250, 236}, Rgb{40, 20, 8}, 13);
    return AddKeyed(w, c, kMatteWood, error, {-48, -14});
}

void Bounce(xAniData& anis, const char* name, int cut)
{
    xAnimation* a = anis.GetAnimation(anis.AddAnimation(name));
    const int lift[] = {0, -4, -7, -4};
    for (int f = 0; f < 4; ++f) {
        a->AddFrame(160);
        a->GetFrame(f)->AddPart(cut, 0, static_cast<int16_t>(lift[f]), 0, 31, 0, 0, 100, 100, 0, 1, 0);
    }
    a->AddFrame(600);
    a->GetFrame(4)->AddPart(cut, 0, 0, 0, 31, 0, 0, 100, 100, 0, 0, 0);
    a->BuildLookup();
}

bool Pc(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    // Cut 0, drawn at (634, 441) with its hot spot: the note that the room waits for the next game,
    // its right end on the board's right edge.
    SkinCanvas note(150, 26, kMatteWood);
    Plaque(note, 0, 0, 150, 26, 10, Rgb{60, 40, 22}, Rgb{40, 24, 10}, kGold, Rgb{160, 120, 60});
    Centred(note, "잠시 후 다음 대국", RECT{0, 0, 150, 26}, Rgb{252, 230, 180}, 12);
    if (!AddKeyed(w, note, kMatteWood, error, {392 - 634, 0})) return false;
    if (!Badge(w, "PC방 보너스", Rgb{40, 120, 200}, Rgb{20, 70, 140}, error) ||
        !Badge(w, "PC방 플러스", Rgb{200, 120, 30}, Rgb{150, 70, 10}, error))
        return false;
    xAniData& anis = blocks.anis;
    Bounce(anis, "plus win", 2);
    Bounce(anis, "basic win", 1);
    Bounce(anis, "plus", 2);
    Bounce(anis, "basic", 1);
    w.SetAniData(&anis);
    return true;
}

// ---- The stone banner of the waiting board

bool WaveStones(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    // The banner waves freely over the board, off its intersections, so it is not made of stones: it
    // is a sign of small lamps that spell the word. Cut 0, an unlit place, shows nothing, so that
    // only the word stands on the wood; cut 1 is a lamp half lit, cut 2 a lit one, a warm amber bead
    // with a bright core and no white or black a stone has.
    for (int i = 0; i < 3; ++i) {
        SkinCanvas c(11, 11, kMatteWood);
        if (i > 0) {
            const bool lit = i == 2;
            c.Disc(5.0, 5.0, lit ? 4.9 : 3.6, lit ? Rgb{196, 92, 20} : Rgb{170, 110, 50});
            c.Disc(5.0, 5.0, lit ? 3.8 : 2.6, lit ? Rgb{250, 160, 40} : Rgb{206, 150, 80});
            c.Disc(4.4, 4.4, lit ? 1.9 : 1.2, lit ? Rgb{255, 226, 120} : Rgb{226, 182, 110});
        }
        if (!AddKeyed(w, c, kMatteWood, error, {-5, -5})) return false;
    }
    return true;
}

// ---- The event's coin and panel

void PaintCoin(SkinCanvas& c, double cx, double cy, double r, double turn)
{
    const double squeeze = std::max(0.12, std::fabs(std::cos(turn)));
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
            const double dx = (x + 0.5 - cx) / (r * squeeze), dy = (y + 0.5 - cy) / r;
            const double d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            const Rgb rim = d > 0.72 ? Rgb{190, 130, 20} : Rgb::Mix(Rgb{255, 226, 110}, Rgb{230, 170, 40}, (dy + 1) / 2);
            c.Set(x, y, rim);
        }
    if (squeeze > 0.5) Centred(c, "P", RECT{static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r), static_cast<int>(cy + r)}, Rgb{150, 90, 10}, static_cast<int>(r * 1.2));
}

bool EventCoin(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    // Cuts 0 to 41: the coin turning, in three sizes, and its sparkles.
    for (int size : {24, 18, 12})
        for (int f = 0; f < 12; ++f) {
            SkinCanvas c(size, size, kMatteWood);
            PaintCoin(c, size / 2.0, size / 2.0, size / 2.0 - 1, f * kPi / 12);
            if (!AddKeyed(w, c, kMatteWood, error, {-size / 2, -size / 2})) return false;
        }
    for (int s = 0; s < 6; ++s) {
        const int size = 6 + s * 2;
        SkinCanvas c(size, size, kMatteWood);
        const double m = size / 2.0;
        c.Triangle(m, 0, m - 1, m, m + 1, m, Rgb{255, 250, 200});
        c.Triangle(m, size, m - 1, m, m + 1, m, Rgb{255, 250, 200});
        c.Triangle(0, m, m, m - 1, m, m + 1, Rgb{255, 250, 200});
        c.Triangle(size, m, m, m - 1, m, m + 1, Rgb{255, 250, 200});
        if (!AddKeyed(w, c, kMatteWood, error, {-size / 2, -size / 2})) return false;
    }
    // Cut 42: the panel at the foot of the board, half see-through.
    SkinCanvas panel(200, 34, Rgb{0, 0, 0}), cover(200, 34, Rgb{0, 0, 0});
    panel.FillRound(0, 0, 200, 34, 10, Rgb{40, 24, 60}, Rgb{24, 12, 40});
    panel.StrokeRound(0, 0, 200, 34, 10, 1, kGold);
    PaintCoin(panel, 18, 17, 11, 0);
    panel.Text("이벤트", RECT{34, 0, 92, 34}, Rgb{255, 230, 160}, 12, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    cover.FillRound(0, 0, 200, 34, 10, Rgb{220, 220, 220}, Rgb{220, 220, 220});
    cover.StrokeRound(0, 0, 200, 34, 10, 1, Rgb{255, 255, 255});
    for (int y = 4; y < 30; ++y)
        for (int x = 4; x < 90; ++x)
            if (panel.Get(x, y).r > 120) cover.Set(x, y, Rgb{255, 255, 255});
    if (!AddWithAlpha(w, panel, cover, error)) return false;
    // Cut 43: the counter's bar; cut 44 the big coin of a won game.
    SkinCanvas bar(90, 4, kKey);
    for (int x = 0; x < 90; ++x) bar.FillRect(x, 0, x + 1, 4, Rgb::Mix(Rgb{255, 220, 90}, Rgb{250, 140, 40}, x / 89.0));
    if (!AddKeyed(w, bar, kKey, error)) return false;
    SkinCanvas coin(48, 48, Rgb{0, 0, 0}), coinCover(48, 48, Rgb{0, 0, 0});
    PaintCoin(coin, 24, 24, 22, 0);
    coinCover.Disc(24, 24, 22, Rgb{255, 255, 255});
    if (!AddWithAlpha(w, coin, coinCover, error)) return false;
    // Cuts 45 to 54: the digits; cut 55 the unit.
    for (int d = 0; d <= 10; ++d) {
        SkinCanvas c(d < 10 ? 8 : 14, 12, kMatteNight);
        const std::string text = d < 10 ? std::string(1, static_cast<char>('0' + d)) : std::string("점");
        Centred(c, text, RECT{0, 0, c.Width(), 12}, Rgb{255, 244, 210}, d < 10 ? 11 : 10);
        if (!AddKeyed(w, c, kMatteNight, error)) return false;
    }
    // Animation 0 the coin turning; scene 0 a sparkle, scene 1 a coin that rises from the panel and fades.
    xAniData& anis = blocks.anis;
    xAnimation* spin = anis.GetAnimation(anis.AddAnimation("coin"));
    for (int f = 0; f < 12; ++f) {
        spin->AddFrame(60);
        spin->GetFrame(f)->AddPart(static_cast<int16_t>(f), 0, 0, 0, 31, 0, 0, 100, 100, 0, 0, 0);
    }
    spin->BuildLookup();
    xAnimation* spark = anis.GetAnimation(anis.AddAnimation("sparkle"));
    for (int f = 0; f < 6; ++f) {
        spark->AddFrame(80);
        spark->GetFrame(f)->AddPart(static_cast<int16_t>(36 + f), 0, 0, 0, 31, 0, 0, 100, 100, 0, 0, 0);
    }
    spark->BuildLookup();
    xSceneData& scenes = blocks.scenes;
    for (int s = 0; s < 2; ++s) {
        xScene* scene = scenes.GetScene(scenes.AddScene(s == 0 ? "sparkle" : "coin up"));
        xSceneElement* e = scene->GetElement(scene->AddElement());
        e->SetType(kSceneAnim);
        xSceneAnimData* d = e->GetAnimData();
        const int32_t duration = s == 0 ? 480 : 1400;
        d->animation = s == 0 ? 1 : 0;
        d->repeat = 1;
        d->duration = duration;
        d->x = 45;
        d->y = 30;
        d->level = 31;
        d->scaleX = d->scaleY = 100;
        xSceneAnimKey from{};
        from.x = 45;
        from.y = 30;
        from.level = 31;
        from.scaleX = from.scaleY = 100;
        xSceneAnimKey to = from;
        to.time = static_cast<uint32_t>(duration);
        if (s == 1) {
            to.y = -6;
            to.level = 4;
        }
        // Adding keys moves the element's data: d is not read after them.
        e->SetAnimKey(from);
        e->SetAnimKey(to);
        scene->m_Length = static_cast<DWORD>(duration);
    }
    w.SetAniData(&anis);
    w.SetSceneData(&scenes);
    return true;
}

bool PeakTime(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    for (int lit = 1; lit >= 0; --lit) {
        SkinCanvas c(76, 22, kMatteNight);
        Plaque(c, 0, 0, 76, 22, 8, lit ? Rgb{240, 70, 60} : Rgb{150, 40, 36}, lit ? Rgb{190, 30, 24} : Rgb{110, 24, 20},
               kGold, Rgb{255, 200, 160});
        Centred(c, "피크 타임", RECT{0, 0, 76, 22}, lit ? Rgb{255, 250, 230} : Rgb{230, 190, 170}, 11);
        if (!AddKeyed(w, c, kMatteNight, error)) return false;
    }
    xAniData& anis = blocks.anis;
    xAnimation* a = anis.GetAnimation(anis.AddAnimation("blink"));
    a->AddFrame(500);
    a->GetFrame(0)->AddPart(0, 0, 0, 0, 31, 0, 0, 100, 100, 0, 0, 0);
    a->AddFrame(300);
    a->GetFrame(1)->AddPart(1, 0, 0, 0, 31, 0, 0, 100, 100, 0, 0, 0);
    a->BuildLookup();
    xSceneData& scenes = blocks.scenes;
    xScene* scene = scenes.GetScene(scenes.AddScene("peak"));
    xSceneElement* e = scene->GetElement(scene->AddElement());
    e->SetType(kSceneAnim);
    xSceneAnimData* d = e->GetAnimData();
    d->animation = 0;
    d->repeat = 1;
    d->duration = 800;
    d->level = 31;
    d->scaleX = d->scaleY = 100;
    scene->m_Length = 800;
    w.SetAniData(&anis);
    w.SetSceneData(&scenes);
    return true;
}

// ---- The player panels

// The seat's emblem: a black and a white stone on a pale disc.
void PaintSeatStones(SkinCanvas& c, double cx, double cy)
{
    c.Disc(cx, cy, 34, Rgb{236, 222, 196});
    PaintStone(c, cx - 9, cy, 16, true);
    PaintStone(c, cx + 9, cy, 16, false);
}

// The tab "차례" in the top right corner of the panel of the player to move.
void PaintTurnTab(SkinCanvas& c)
{
    const int w = c.Width();
    c.FillRound(w - 34, 0, w, 15, 5, Rgb{255, 214, 90}, Rgb{230, 160, 40}, true);
    Centred(c, "차례", RECT{w - 34, 0, w, 15}, Rgb{80, 40, 0}, 10);
}

// The card of the other layouts, lit for the chosen character.
void PaintCard(SkinCanvas& c, bool lit)
{
    const int w = c.Width(), h = c.Height();
    c.FillRound(0, 0, w, h, 8, kNightLight, kNight, true);
    // The picture's frame above, the dark band of the name and the record below.
    c.FillRound(6, 4, w - 6, 134, 6, kWellTop, kWellBottom);
    c.Grain(6, 4, w - 6, 134, kWoodDark, 0.12, 61);
    PaintSeatStones(c, w / 2.0, 64);
    c.FillRect(0, 138, w, h - 6, kMatteNight);
    c.HLine(4, w - 4, 137, lit ? kGold : Rgb{110, 100, 140}, 0.9);
    if (lit) c.StrokeRound(0, 0, w, h, 8, 3, Rgb{255, 204, 80}, true);
    else c.StrokeRound(0, 0, w, h, 8, 1, Rgb{120, 110, 150}, true);
}

// The game room's panel (cuts 7 and 8): the picture's well above, the band of the name and the record
// below. The band runs out to the page's edges, and the room's background carries it on around the
// panel: the record, written from the panel's left edge down to its foot, lies well inside the card.
// The player to move has a lit frame around the picture and the tab; an empty seat shows the card
// alone, its well bare.
void PaintRoomPanel(SkinCanvas& c, bool toMove)
{
    const int w = c.Width(), h = c.Height();
    c.FillRect(0, 0, w, h, kPanelBand);
    c.FillRound(6, 3, w - 6, 131, 7, kWellTop, kWellBottom);
    c.Grain(6, 3, w - 6, 131, kWoodDark, 0.12, 61);
    if (toMove) {
        c.StrokeRound(4, 1, w - 4, 133, 9, 2, Rgb{255, 204, 80});
        PaintTurnTab(c);
    } else {
        c.StrokeRound(5, 2, w - 5, 132, 8, 1, Rgb{120, 110, 150});
    }
    c.HLine(4, w - 4, 137, toMove ? kGold : Rgb{96, 88, 130}, 0.9);
}

// The room card's panel, 118 x 125: the picture's frame alone.
void PaintRoomCardPanel(SkinCanvas& c)
{
    const int w = c.Width(), h = c.Height();
    c.FillRound(0, 0, w, h, 8, kNightLight, kNight, true);
    c.FillRound(5, 4, w - 5, h - 4, 6, kWellTop, kWellBottom);
    c.Grain(5, 4, w - 5, h - 4, kWoodDark, 0.12, 61);
    PaintSeatStones(c, w / 2.0, h / 2.0);
    c.StrokeRound(0, 0, w, h, 8, 1, Rgb{120, 110, 150}, true);
}

bool CharBack(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    // Cuts 0 and 1: the character choice, unselected and selected; 2 to 6 the same for the other
    // layouts; 7 the game room's panel of the player to move, 8 of the one who waits; 9 the room card;
    // 10 the plain panel.
    for (int i = 0; i <= 10; ++i) {
        SkinCanvas c(i == 9 ? 118 : 99, i == 9 ? 125 : 190, kKey);
        if (i == 9) PaintRoomCardPanel(c);
        else if (i == 7 || i == 8) PaintRoomPanel(c, i == 7);
        else PaintCard(c, i == 1);
        if (!AddKeyed(w, c, kKey, error)) return false;
    }
    return true;
}

bool Levels(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    for (int g = 0; g < 15; ++g) {
        SkinCanvas c(12, 12, kMatteNight);
        PaintGradeMark(c, 0, 0, 12, g);
        if (!AddKeyed(w, c, kMatteNight, error)) return false;
    }
    return true;
}

bool Etc(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    SkinCanvas ready(30, 16, kKey);
    ready.FillRound(0, 0, 30, 16, 6, Rgb{90, 180, 90}, Rgb{40, 120, 40}, true);
    Centred(ready, "준비", RECT{0, 0, 30, 16}, Rgb{255, 255, 240}, 10);
    SkinCanvas master(34, 16, kKey);
    master.FillRound(0, 0, 34, 16, 6, Rgb{255, 214, 90}, Rgb{220, 150, 30}, true);
    master.StrokeRound(0, 0, 34, 16, 6, 1, Rgb{120, 70, 10}, true);
    Centred(master, "방장", RECT{0, 0, 34, 16}, Rgb{90, 40, 0}, 10);
    return AddKeyed(w, ready, kKey, error) && AddKeyed(w, master, kKey, error);
}

// The nickname's roll-over, drawn half-transparent over the light lists and the dark panels alike: a
// dark box, so that the name's white over its grey shadow reads on either.
bool RollOver(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    SkinCanvas c(140, 28, kKey);
    c.FillRound(0, 0, 140, 28, 8, Rgb{58, 50, 92}, Rgb{26, 22, 44}, true);
    c.StrokeRound(0, 0, 140, 28, 8, 1, kGold, true);
    return AddKeyed(w, c, kKey, error);
}

// ---- The clock's digits: seven segments on the clock's white.

void Segments(SkinCanvas& c, int digit)
{
    // a b c d e f g, as the usual seven segments.
    static const int kOn[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const Rgb on{180, 30, 30}, off{244, 232, 232};
    const int bits = kOn[digit];
    auto h = [&](int y, bool lit) { c.FillRound(3, y, 12, y + 3, 1, lit ? on : off, lit ? on : off); };
    auto v = [&](int x, int y, bool lit) { c.FillRound(x, y, x + 3, y + 7, 1, lit ? on : off, lit ? on : off); };
    h(1, bits & 0x01);
    v(11, 3, bits & 0x02);
    v(11, 10, bits & 0x04);
    h(16, bits & 0x08);
    v(1, 10, bits & 0x10);
    v(1, 3, bits & 0x20);
    h(8, bits & 0x40);
}

bool Digits(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    for (int d = 0; d < 10; ++d) {
        SkinCanvas c(15, 20, Rgb{255, 255, 255});
        Segments(c, d);
        if (!AddOpaque(w, c, error)) return false;
    }
    SkinCanvas colon(6, 20, Rgb{255, 255, 255});
    colon.Disc(3, 6, 1.6, Rgb{180, 30, 30});
    colon.Disc(3, 14, 1.6, Rgb{180, 30, 30});
    return AddOpaque(w, colon, error);
}

bool GenerateRoomSprite(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    using Recipe = bool (*)(SpriteFileWriter&, Blocks&, std::string&);
    static const struct {
        const char* name;
        Recipe make;
    } kRecipes[] = {
        {"board", Board},     {"stones", Stones},    {"title", Title},         {"gauge", Gauge},
        {"start", Start},     {"warning", Warning},  {"samsam", Samsam},       {"petals", Petals},
        {"snow", Flakes},     {"pc", Pc},            {"wavestone", WaveStones}, {"eventcoin", EventCoin},
        {"peaktime", PeakTime}, {"charback", CharBack}, {"level", Levels},      {"etc", Etc},
        {"rollover", RollOver}, {"digits", Digits},
    };
    const std::string recipe = spec.Get("recipe");
    for (const auto& r : kRecipes) {
        if (recipe != r.name) continue;
        SpriteFileWriter w(31, 555);
        Blocks blocks;
        return r.make(w, blocks, error) && FinishSprite(w, out, error);
    }
    error = "unknown room sprite recipe \"" + recipe + "\"";
    return false;
}

}  // namespace

LUMO_ASSET_KIND("roomspr", GenerateRoomSprite);

}  // namespace assets
