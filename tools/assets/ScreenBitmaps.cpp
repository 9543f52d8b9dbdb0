// Kind "screenbmp": the backgrounds of the main window's three 800 x 600 screens and the game-rating
// notice, as 24-bit .bmp files. Each background lays out the panels, wells and title bands that the
// screen's controls sit on, at the pixel places the screens put them.
//
//   image/TitleBack.bmp   screenbmp  recipe=title
//   image/Loby_back.bmp   screenbmp  recipe=lobby
//   image/GameDlg.bmp     screenbmp  recipe=room
//   image/game_grade.bmp  screenbmp  recipe=grade
//   image/baduser_checkbtn2.bmp  screenbmp  recipe=check state=on   (11 x 11; off is an empty box)
#include <algorithm>
#include <string>

#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

constexpr int kW = 800;
constexpr int kH = 600;
constexpr Rgb kTable{118, 78, 44};      // the dark wood the screens' panels rest on
constexpr Rgb kTableDark{84, 54, 30};
constexpr Rgb kBandTop{70, 44, 24};
constexpr Rgb kBandBottom{46, 28, 14};
constexpr Rgb kTitleGold{246, 214, 150};
constexpr Rgb kChatWell{237, 242, 245};  // the lobby's chat log colour
constexpr Rgb kHeaderRow{232, 214, 178};

// The table of dark wood under everything.
void Table(SkinCanvas& c)
{
    for (int y = 0; y < kH; ++y) c.FillRect(0, y, kW, y + 1, Rgb::Mix(kTable, kTableDark, y / double(kH)));
    c.Grain(0, 0, kW, kH, kTableDark, 0.22, 31);
}

// The title band along the top with the game's name.
void TitleBand(SkinCanvas& c, const std::string& subtitle)
{
    for (int y = 0; y < 36; ++y) c.FillRect(0, y, kW, y + 1, Rgb::Mix(kBandTop, kBandBottom, y / 35.0));
    c.Grain(0, 0, kW, 36, Rgb{30, 18, 8}, 0.18, 5);
    c.HLine(0, kW, 36, kGold, 0.7);
    c.HLine(0, kW, 37, Rgb{30, 18, 8}, 0.8);
    PaintStone(c, 20, 18, 8, true);
    PaintStone(c, 36, 18, 8, false);
    c.TextShadowed("켈베인 루모", RECT{52, 0, 260, 36}, kTitleGold, Rgb{20, 10, 4}, 20, true,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.Text(subtitle, RECT{200, 0, 600, 36}, Rgb{214, 186, 140}, 13, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A framed paper panel with a wooden title strip; returns the top of its paper.
int Panel(SkinCanvas& c, int l, int t, int r, int b, const std::string& title)
{
    c.FillRound(l - 3, t - 3, r + 3, b + 3, 9, Rgb{52, 32, 16}, Rgb{40, 24, 12});
    c.FillRound(l, t, r, b, 7, kPaper, kPaperShade);
    int paper = t;
    if (!title.empty()) {
        paper = t + 22;
        c.FillRound(l, t, r, paper + 6, 7, kWoodLight, kWood);
        c.FillRect(l, paper, r, paper + 6, kPaper);
        c.Grain(l, t, r, paper, kWoodDark, 0.14, static_cast<uint32_t>(l * 7 + t));
        c.HLine(l + 1, r - 1, paper, kWoodDark, 0.9);
        c.TextShadowed(title, RECT{l + 10, t, r - 10, paper}, kInk, Rgb{250, 232, 196}, 13, true,
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    c.StrokeRound(l, t, r, b, 7, 1, kFrame);
    return paper;
}

// A sunken white well for a list, a log or an input line.
void Well(SkinCanvas& c, int l, int t, int r, int b, Rgb fill = kWell)
{
    c.FillRect(l - 1, t - 1, r + 1, b + 1, kWellEdge);
    c.FillRect(l, t, r, b, fill);
    c.HLine(l, r, t, Rgb{196, 180, 150}, 0.8);
}

// A list's column headings over its well, and faint row lines below them.
void ListHeading(SkinCanvas& c, int l, int t, int r, int b, const std::vector<std::pair<int, std::string>>& columns,
                 int rowHeight)
{
    c.FillRect(l, t, r, t + 20, kHeaderRow);
    c.HLine(l, r, t + 20, kWellEdge);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int x0 = l + columns[i].first;
        const int x1 = i + 1 < columns.size() ? l + columns[i + 1].first : r;
        if (i > 0) c.FillRect(x0, t + 4, x0 + 1, t + 16, kWellEdge);
        c.Text(columns[i].second, RECT{x0, t, x1, t + 20}, kInk, 12, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    for (int y = t + 20 + rowHeight; y < b; y += rowHeight) c.HLine(l + 4, r - 4, y, Rgb{236, 228, 212}, 0.9);
}

// A small caption beside a control.
void Caption(SkinCanvas& c, const std::string& text, int l, int t, int r, int b, Rgb colour = kTitleGold)
{
    c.TextShadowed(text, RECT{l, t, r, b}, colour, Rgb{20, 10, 4}, 12, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The grid of a board of n lines with cells of `cell` pixels from (x0, y0), and its star points
// (the nine of the full board, or the centre and four corners of a small one).
void BoardGrid(SkinCanvas& c, int x0, int y0, int cell, int n)
{
    const Rgb line{70, 44, 20};
    const int span = cell * (n - 1);
    for (int i = 0; i < n; ++i) {
        c.FillRect(x0 + i * cell, y0, x0 + i * cell + 1, y0 + span + 1, line);
        c.FillRect(x0, y0 + i * cell, x0 + span + 1, y0 + i * cell + 1, line);
    }
    const int edge = n >= 13 ? 3 : 2, mid = n / 2;
    for (int sy : {edge, mid, n - 1 - edge})
        for (int sx : {edge, mid, n - 1 - edge}) {
            if (n < 13 && (sx == mid) != (sy == mid)) continue;
            c.Disc(x0 + sx * cell + 0.5, y0 + sy * cell + 0.5, 3.2, line);
        }
}

// The first `moves` stones of a game on a small board whose grid starts at (x0, y0): black building
// a row up the diagonal, white answering.
void Opening(SkinCanvas& c, int x0, int y0, int cell, int moves)
{
    static const struct {
        int x, y;
        bool black;
    } kMoves[] = {{3, 4, true}, {4, 4, false}, {4, 3, true}, {5, 2, true}, {2, 5, false}, {6, 1, true}};
    const double radius = cell * 0.42;
    for (int i = 0; i < moves && i < 6; ++i)
        PaintStone(c, x0 + cell * kMoves[i].x, y0 + cell * kMoves[i].y, radius, kMoves[i].black);
}

void TitleScreen(SkinCanvas& c)
{
    Table(c);
    TitleBand(c, "채널을 골라 입장하세요");
    // The row of the return and refresh buttons.
    c.FillRound(5, 38, 246, 84, 8, Rgb{62, 40, 22}, Rgb{50, 32, 16});
    // The channel list.
    Panel(c, 8, 89, 321, 594, "");
    Well(c, 10, 92, 319, 592);
    ListHeading(c, 10, 92, 319, 592, {{0, "상태"}, {50, "채널"}, {200, "인원"}}, 26);
    // The banner of the service, where its page shows.
    Panel(c, 333, 70, 785, 499, "알림판");
    c.FillRound(340, 100, 778, 492, 6, kWoodLight, kWood);
    c.Grain(340, 100, 778, 492, kWoodDark, 0.18, 77);
    BoardGrid(c, 352, 112, 24, 9);
    Opening(c, 352, 112, 24, 6);
    c.FillRound(560, 160, 770, 300, 10, Rgb{253, 250, 242}, Rgb{243, 235, 218});
    c.StrokeRound(560, 160, 770, 300, 10, 1, kFrame);
    c.TextShadowed("다섯 알을 먼저", RECT{560, 176, 770, 206}, kInk, Rgb{255, 255, 255}, 18, true,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.TextShadowed("잇는 쪽이 이깁니다", RECT{560, 206, 770, 236}, kInk, Rgb{255, 255, 255}, 18, true,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text("33 금지 · 한 수 35초", RECT{560, 246, 770, 276}, kFrame, 13, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Finding a user (the box at (380, 540), 110 x 18), and leaving.
    Panel(c, 333, 512, 785, 592, "");
    c.Text("아이디 찾기", RECT{380, 519, 490, 537}, kInk, 12, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    Well(c, 380, 540, 490, 558);
}

void LobbyScreen(SkinCanvas& c)
{
    Table(c);
    TitleBand(c, "대기실");
    // The channel and item buttons.
    c.FillRound(5, 38, 246, 86, 8, Rgb{62, 40, 22}, Rgb{50, 32, 16});
    // The room list's frame (the list draws its own page inside).
    c.FillRound(6, 88, 555, 432, 5, Rgb{52, 32, 16}, Rgb{40, 24, 12});
    Well(c, 10, 92, 551, 428);
    // The user panel: its three tabs and its list are buttons and a window of their own.
    Panel(c, 558, 62, 788, 432, "접속자");
    Well(c, 561, 122, 784, 398);
    // The find row: a magnifier, the box and its button; the two refusals.
    c.Disc(567.5, 414.5, 4.5, kInk);
    c.Disc(567.5, 414.5, 3.0, kPaper);
    c.Triangle(570.0, 417.0, 572.5, 419.5, 571.0, 421.0, kInk);
    c.Triangle(570.0, 417.0, 571.0, 421.0, 568.5, 418.5, kInk);
    Well(c, 575, 408, 665, 423);
    // The boxes (11 x 11 at (706, 401) and (706, 415)) stand clear of the find button, of each other
    // and of the panel's lower edge; each label is centred on its box.
    c.Text("귓말 거부", RECT{721, 400, 787, 413}, kInk, 11, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.Text("초대 거부", RECT{721, 414, 787, 427}, kInk, 11, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The chat: its log, its skinned bar and its input line, the report button beside the input.
    Panel(c, 10, 434, 382, 592, "");
    Well(c, 20, 440, 345, 560, kChatWell);
    c.FillRect(346, 440, 362, 560, Rgb{226, 214, 190});
    Caption(c, "대화", 16, 566, 40, 588, kInk);
    Well(c, 40, 569, 330, 584);
    // Quick start and room making.
    Panel(c, 386, 440, 552, 592, "");
    // The own record: the character's frame and the lines beside it.
    Panel(c, 558, 438, 788, 592, "내 정보");
    c.FillRound(561, 463, 641, 583, 5, kWell, kPaperShade);
    c.StrokeRound(561, 463, 641, 583, 5, 1, kWellEdge);
    for (int i = 1; i < 5; ++i) c.HLine(648, 782, 482 + 20 * i, Rgb{232, 222, 200}, 0.8);
}

void RoomScreen(SkinCanvas& c)
{
    Table(c);
    // The board's place (the board view covers it) and the banner strip's.
    c.FillRect(0, 0, 550, 552, kTableDark);
    for (int y = 552; y < kH; ++y) c.FillRect(0, y, 553, y + 1, Rgb::Mix(kBandTop, kBandBottom, (y - 552) / 47.0));
    // The right column: the clock and the turn bar over the two player panels.
    Panel(c, 558, 6, 794, 252, "");
    c.FillRound(567, 11, 607, 40, 6, Rgb{60, 40, 22}, Rgb{40, 26, 12});
    Well(c, 572, 15, 602, 35, Rgb{255, 255, 255});
    Caption(c, "남은 시간", 616, 33, 700, 50, kInk);
    Well(c, 616, 16, 745, 31, Rgb{230, 226, 218});
    // The player panels (99 x 190 at 568 and 686, 58) draw their band out to their edges; around each
    // the background carries it on, so that the name and the record, written from the panel's left
    // edge down to its foot, lie inside the card.
    for (int x : {568, 686}) c.FillRound(x - 5, 53, x + 99 + 5, 251, 6, kPanelBand, kPanelBand);
    // The command buttons.
    Panel(c, 558, 254, 794, 374, "");
    c.HLine(566, 786, 314, kWellEdge);
    // The chat: its log, its input line and the report button.
    Panel(c, 558, 380, 794, 594, "");
    Well(c, 568, 391, 784, 546);
    Well(c, 567, 548, 745, 567);
    Caption(c, "대화창", 570, 572, 700, 590, kInk);
}

// The rating notice: a badge for ages twelve and up.
void Grade(SkinCanvas& c)
{
    c.FillRound(0, 0, c.Width(), c.Height(), 10, Rgb{255, 214, 64}, Rgb{240, 176, 20}, true);
    c.StrokeRound(0, 0, c.Width(), c.Height(), 10, 3, Rgb{40, 40, 40}, true);
    c.Text("12", RECT{0, 6, c.Width(), 40}, Rgb{20, 20, 20}, 30, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text("세 이용가", RECT{0, 40, c.Width(), 58}, Rgb{20, 20, 20}, 11, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A refusal check box of the lobby: a paper box, with a tick when on.
void Check(SkinCanvas& c, bool on)
{
    c.FillRound(0, 0, c.Width(), c.Height(), 2, kWell, kPaperShade, true);
    c.StrokeRound(0, 0, c.Width(), c.Height(), 2, 1, kFrame, true);
    if (!on) return;
    // The tick, drawn for a box of 13 and scaled to this one.
    const double k = c.Width() / 13.0;
    c.Triangle(2.5 * k, 6.5 * k, 5.5 * k, 9.5 * k, 5.5 * k, 11.5 * k, Rgb{150, 30, 20});
    c.Triangle(2.5 * k, 6.5 * k, 4.0 * k, 5.5 * k, 5.5 * k, 9.5 * k, Rgb{150, 30, 20});
    c.Triangle(5.5 * k, 9.5 * k, 10.5 * k, 2.0 * k, 5.5 * k, 11.5 * k, Rgb{150, 30, 20});
    c.Triangle(10.5 * k, 2.0 * k, 11.5 * k, 3.5 * k, 5.5 * k, 11.5 * k, Rgb{150, 30, 20});
}

bool GenerateScreenBitmap(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    if (recipe == "check") {
        const std::string state = spec.Get("state");
        if (state != "on" && state != "off") {
            error = "a check box is on or off";
            return false;
        }
        SkinCanvas c(11, 11, kWell);
        Check(c, state == "on");
        out = c.Bmp();
        return true;
    }
    if (recipe == "grade") {
        SkinCanvas c(60, 64, kWell);
        Grade(c);
        out = c.Bmp();
        return true;
    }
    SkinCanvas c(kW, kH, kTable);
    if (recipe == "title") TitleScreen(c);
    else if (recipe == "lobby") LobbyScreen(c);
    else if (recipe == "room") RoomScreen(c);
    else {
        error = "unknown screen recipe \"" + recipe + "\"";
        return false;
    }
    out = c.Bmp();
    return true;
}

}  // namespace

LUMO_ASSET_KIND("screenbmp", GenerateScreenBitmap);

}  // namespace assets
