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

// The result. A won and a drawn game share cuts 1 and 3: a won game draws cut 1 at (137, 137), shaking
// by -2 to 3 pixels each way, and cut 3 at (212, 212); a drawn game draws cut 1 at (137, 137) and cut 3
// there, shaking. So cut 1 holds the two words, "무승부" and, 75 pixels right of and below it, "승 리",
// and cut 3 a ring that frames the word of the game's end and two ribbons 75 pixels before and after
// it, each over the other word's place in the game that hides it: the heading "대국 종료" over
// "무승부" in a won game, the note "수고하셨습니다" over "승 리" in a drawn one. A lost game draws its
// own cut 2 (shaking) and a cloud (cut 4) at (222, 182).
//
// The result stands over the board as it stood, so that the player sees how the game was won: the
// words have no ground and the rings are thin lines, so the stones show around them; the ribbons are
// no taller than the word they hide and lie between two rows of the board, so neither row loses more
// than half a stone; and the ribbon a game does not need lies off the board (the heading of a drawn
// game off its left edge, the note of a won game below its foot). The result lies in the board's
// lower left, the won game's word between its last two rows, the note of the next game on the name
// plate.
namespace result {
constexpr int kApart = 75;     // the two words in cut 1, and the two places of cut 3
constexpr int kFirst = 137;    // where cut 1 (and a drawn game's cut 3) is drawn
constexpr int kShakeLow = -2, kShakeHigh = 3;
constexpr int kWordW = 68, kWordH = 26;  // the box of a word
// The boxes of the words on the page with cut 1 at (137, 137): "무승부" at the board's left edge
// between rows 15 and 16 (so that a drawn game's heading, 75 pixels before it, lies wholly off the page), "승 리" 75 pixels on, between rows 19 and 20 (its foot): each 3 pixels off
// the middle between two rows, which is as close as 75 pixels (3 rows less 6 pixels) allow for both.
constexpr POINT kDrawWord{10, 414};
constexpr int kMargin = 20;  // round every canvas, for the shake and the ribbons' widths
// Cut 1's canvas starts kMargin before "무승부"; cut 3's (in a won game, at (212, 212)) at the same
// place of the page, so that its ribbon over "무승부" has the word's own coordinates.
constexpr POINT kWordsHot{kDrawWord.x - kMargin - kFirst, kDrawWord.y - kMargin - kFirst};
constexpr POINT kPlaqueHot{kWordsHot.x - kApart, kWordsHot.y - kApart};
constexpr POINT kLostHot = kWordsHot;  // cut 2, drawn at (137, 137) with its shake
constexpr Rgb kRibbonTop{96, 60, 30}, kRibbonBottom{62, 36, 16};
constexpr Rgb kNoteTop{255, 246, 226}, kNoteBottom{240, 224, 190};
constexpr Rgb kLostTop{74, 86, 120}, kLostBottom{44, 50, 76};
}  // namespace result

// A word of the result: its letters alone, ringed in cream, on the matte (which the board replaces).
void ResultWord(SkinCanvas& c, RECT box, const char* text, Rgb ink)
{
    Outlined(c, text, box, ink, Rgb{255, 248, 230}, 16);
}

// The box of what a word's letters cover on the canvas, drawn on the matte.
RECT InkedBox(const SkinCanvas& c, RECT within, Rgb matte)
{
    RECT inked{within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x) {
            const Rgb p = c.Get(x, y);
            if (p.r == matte.r && p.g == matte.g && p.b == matte.b) continue;
            inked.left = std::min<LONG>(inked.left, x);
            inked.top = std::min<LONG>(inked.top, y);
            inked.right = std::max<LONG>(inked.right, x + 1);
            inked.bottom = std::max<LONG>(inked.bottom, y + 1);
        }
    return inked;
}

// A ribbon over the inked box of a word wherever the shake takes the word against it (`wordShakes`:
// the word's cut shakes, else the ribbon's), at least `minWidth` wide, with its text.
void Ribbon(SkinCanvas& c, RECT inked, bool wordShakes, int minWidth, Rgb top, Rgb bottom, Rgb edge, const char* text, Rgb ink,
            int px)
{
    using namespace result;
    const int before = wordShakes ? -kShakeLow : kShakeHigh, after = wordShakes ? kShakeHigh : -kShakeLow;
    RECT r{inked.left - before, inked.top - before, inked.right + after, inked.bottom + after};
    const int grow = minWidth - (r.right - r.left);
    if (grow > 0) r.left -= grow / 2, r.right += grow - grow / 2;
    c.FillRound(r.left, r.top, r.right, r.bottom, 5, top, bottom, true);
    c.StrokeRound(r.left, r.top, r.right, r.bottom, 5, 1, edge, true);
    Centred(c, text, r, ink, px);
}

// The thin ring that frames the word of the game's end, with a spark at either end.
void WordRing(SkinCanvas& c, int l, int t, Rgb line)
{
    using namespace result;
    c.StrokeRound(l - 3, t - 2, l + kWordW + 3, t + kWordH + 2, 8, 2, line, true);
    c.StrokeRound(l - 1, t, l + kWordW + 1, t + kWordH, 6, 1, Rgb{255, 248, 230}, true);
    for (const double x : {l - 3.0, l + kWordW + 3.0}) {
        const double y = t + kWordH / 2.0;
        c.Triangle(x, y - 6, x - 2, y, x + 2, y, line);
        c.Triangle(x, y + 6, x - 2, y, x + 2, y, line);
    }
}

// Cut 1: the two words, nothing between them.
void PaintResultWords(SkinCanvas& c)
{
    using namespace result;
    ResultWord(c, RECT{kMargin, kMargin, kMargin + kWordW, kMargin + kWordH}, "무승부", Rgb{34, 120, 70});
    ResultWord(c, RECT{kMargin + kApart, kMargin + kApart, kMargin + kApart + kWordW, kMargin + kApart + kWordH}, "승 리",
               Rgb{206, 34, 26});
}

// Cut 3: the heading ribbon over "무승부" of cut 1 as a won game draws them, the ring 75 pixels on, the
// note ribbon 75 pixels further over "승 리" as a drawn game draws them.
void PaintResultFrame(SkinCanvas& c, const SkinCanvas& words)
{
    using namespace result;
    const RECT draw = InkedBox(words, RECT{0, 0, kMargin + kWordW + kMargin, kMargin + kWordH + kMargin}, kMatteWood);
    RECT won = InkedBox(words, RECT{kApart, kApart, words.Width(), words.Height()}, kMatteWood);
    OffsetRect(&won, kApart, kApart);  // in cut 3, a drawn game puts it 75 pixels further
    Ribbon(c, draw, true, 62, kRibbonTop, kRibbonBottom, kGold, "대국 종료", Rgb{255, 236, 190}, 12);
    WordRing(c, kMargin + kApart, kMargin + kApart, kGoldDeep);
    Ribbon(c, won, false, 96, kNoteTop, kNoteBottom, kGoldDeep, "수고하셨습니다", Rgb{120, 80, 36}, 12);
}

// Cut 2: a lost game's heading ribbon and its word in a ring, where a won game has them.
void PaintLostResult(SkinCanvas& c)
{
    using namespace result;
    // No word to hide here, and the cut shakes: a ribbon as low as its letters allow.
    const RECT head{kMargin + 4, kMargin + 8, kMargin + kWordW - 4, kMargin + 18};
    Ribbon(c, head, true, 62, kLostTop, kLostBottom, Rgb{150, 164, 196}, "대국 종료", Rgb{226, 232, 250}, 12);
    WordRing(c, kMargin + kApart, kMargin + kApart, Rgb{110, 124, 160});
    ResultWord(c, RECT{kMargin + kApart, kMargin + kApart, kMargin + kApart + kWordW, kMargin + kWordH + kApart}, "패 배",
               Rgb{54, 64, 116});
}

// Cut 4: a small cloud with its rain, on the name plate left of the points.
void PaintLossEmblem(SkinCanvas& c)
{
    const double cx = c.Width() / 2.0;
    const double puffs[3][3] = {{cx - 9, 8, 5}, {cx, 6, 6}, {cx + 9, 8.5, 4.5}};
    for (const auto& puff : puffs) c.Disc(puff[0], puff[1], puff[2], Rgb{196, 204, 222}, true);
    c.FillRect(static_cast<int>(cx - 13), 8, static_cast<int>(cx + 13), 13, Rgb{190, 198, 216});
    for (int i = 0; i < 4; ++i) c.Triangle(cx - 9 + i * 6, 15, cx - 11 + i * 6, 19, cx - 7 + i * 6, 19, Rgb{140, 180, 240});
}

bool Title(SpriteFileWriter& w, Blocks& blocks, std::string& error)
{
    using namespace result;
    SkinCanvas title(368, 150, kMatteWood);
    PaintRoomTitle(title);
    const int side = kMargin + kApart + kWordW + kMargin;
    SkinCanvas words(side, kMargin + kApart + kWordH + kMargin, kMatteWood);
    PaintResultWords(words);
    SkinCanvas frame(side + kApart, kMargin + 2 * kApart + kWordH + kMargin, kMatteWood);
    PaintResultFrame(frame, words);
    SkinCanvas lost(side, kMargin + kApart + kWordH + kMargin, kMatteWood);
    PaintLostResult(lost);
    const Rgb plate{52, 32, 14};  // the name plate under the cloud
    SkinCanvas cloud(36, 20, plate);
    PaintLossEmblem(cloud);
    // The cloud at (222, 182) stands on the name plate, its right end 8 pixels before the points.
    const POINT cloudHot{337 - 8 - 36 - 222, 531 - 182};
    return AddKeyed(w, title, kMatteWood, error) && AddKeyed(w, words, kMatteWood, error, {kWordsHot.x, kWordsHot.y}) &&
           AddKeyed(w, lost, kMatteWood, error, {kLostHot.x, kLostHot.y}) &&
           AddKeyed(w, frame, kMatteWood, error, {kPlaqueHot.x, kPlaqueHot.y}) &&
           AddKeyed(w, cloud, plate, error, {cloudHot.x, cloudHot.y});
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
    // Cut 0, drawn at (634, 441) with its hot spot: the note that the room waits for the next game.
    SkinCanvas note(110, 20, kMatteWood);
    Plaque(note, 0, 0, 110, 20, 8, Rgb{80, 52, 28}, Rgb{60, 38, 18}, kGold, Rgb{160, 120, 60});
    Centred(note, "잠시 후 다음 대국", RECT{0, 0, 110, 20}, Rgb{252, 230, 180}, 12);
    // On the name plate, right of the points, where no stone lies.
    if (!AddKeyed(w, note, kMatteWood, error, {436 - 634, 530 - 441})) return false;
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
