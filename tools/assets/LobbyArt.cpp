// The lobby's art: kind "lobbyspr" for the sprites of its room list and user panel, and kind
// "lobbybmp" for its bitmaps (the big buttons, the panel's tabs, the window buttons, the grade marks,
// the room creation and room password dialogs).
//
//   data/LobyListBack.spr     lobbyspr  recipe=rooms_back     the room list, its hover and selection bars
//   data/LobyListBackBtn.spr  lobbyspr  recipe=rooms_buttons  up, down, thumb and the six column heads
//   data/LobyRoomImg.spr      lobbyspr  recipe=room_icons     open, full (and both locked)
//   data/Loby_Roomtap.spr     lobbyspr  recipe=room_tabs      the waiting and the all-rooms tab
//   data/UserListBack.spr     lobbyspr  recipe=users_back     the user list, its hover and selection bars
//   data/UserListBackBtn.spr  lobbyspr  recipe=users_buttons  up, down, thumb and the three column heads
//   data/LobyRoominfoImg.spr  lobbyspr  recipe=detail_icons   playing / waiting, sex, locked / open
//   data/LobyRoominfoback.spr lobbyspr  recipe=detail_back    the room details' page
//   data/room_join.spr        lobbyspr  recipe=join           the join button
//   image/Loby_QuickStart.bmp lobbybmp  recipe=big icon=quick label=빠른 시작
//   image/Loby_AllBtn.bmp     lobbybmp  recipe=tab label=전체
//   image/Btn_Minimize.bmp    lobbybmp  recipe=window icon=minimise
//   image/res/198.bmp         lobbybmp  recipe=grades
//   image/croom_back.bmp      lobbybmp  recipe=croom_back
//   image/CreateRoom/lock.bmp lobbybmp  recipe=choice label=비공개 w=50
//   image/secret_back.BMP     lobbybmp  recipe=secret_back
//
// Sprite buttons hold three cuts per button (normal, hover, pressed); bitmap buttons four frames from
// the top (normal, hover, pushed, and disabled, which the panel's tabs show as the selected tab).
// Every keyed cut leaves magenta where the page shows through.
#include <algorithm>
#include <cmath>
#include <string>

#include "media/writer/SpriteFileWriter.h"
#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

constexpr WORD kMagenta555 = 0x7C1F;
constexpr WORD kUnusedKey = 0x0421;
constexpr Rgb kRowLine{236, 228, 212};
constexpr Rgb kGroove{232, 222, 200};
constexpr Rgb kGrooveEdge{196, 180, 150};
constexpr Rgb kHover{252, 238, 196};
constexpr Rgb kHoverEdge{232, 200, 130};
constexpr Rgb kSelected{236, 204, 136};
constexpr Rgb kSelectedEdge{170, 120, 56};
constexpr Rgb kGreen{58, 140, 70};
constexpr Rgb kGreenDark{34, 96, 44};
constexpr Rgb kFull{150, 70, 56};
constexpr Rgb kFullDark{110, 44, 34};
constexpr Rgb kGridLine{72, 44, 20};

// ---- Cuts

bool AddOpaque(SpriteFileWriter& w, const SkinCanvas& c, std::string& error)
{
    std::vector<WORD> px = c.Pixels555(0, 0, c.Width(), c.Height(), kUnusedKey);
    if (w.AddRawCut(px.data(), c.Width(), c.Height(), kUnusedKey) < 0) {
        error = "cannot code a cut";
        return false;
    }
    return true;
}

// The canvas as a cut whose exactly magenta pixels are left out.
bool AddKeyed(SpriteFileWriter& w, const SkinCanvas& c, std::string& error)
{
    std::vector<WORD> px = c.Pixels555(0, 0, c.Width(), c.Height());
    if (w.AddRleCut(px.data(), c.Width(), c.Height(), kMagenta555) < 0) {
        error = "cannot code a cut";
        return false;
    }
    return true;
}

// ---- Pieces

void Centred(SkinCanvas& c, const std::string& text, RECT r, Rgb colour, int px, bool bold = true)
{
    c.Text(text, r, colour, px, bold, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A column head in one of its three states: the wooden band of the list's head with its label.
void ColumnHead(SkinCanvas& c, int state, const std::string& label, bool lastColumn)
{
    const int w = c.Width(), h = c.Height();
    const Rgb top = state == 1 ? Rgb{246, 218, 160} : state == 2 ? Rgb{176, 128, 66} : kWoodLight;
    const Rgb bottom = state == 1 ? Rgb{226, 184, 112} : state == 2 ? Rgb{206, 160, 94} : kWood;
    for (int y = 0; y < h; ++y) c.FillRect(0, y, w, y + 1, Rgb::Mix(top, bottom, y / double(std::max(1, h - 1))));
    c.Grain(0, 0, w, h, kWoodDark, 0.1, static_cast<uint32_t>(w * 13 + state));
    c.HLine(0, w, h - 1, kWoodDark);
    if (!lastColumn) c.FillRect(w - 1, 4, w, h - 4, kWoodDark);
    c.FillRect(0, 4, 1, h - 4, Rgb{250, 232, 196});
    const int dy = state == 2 ? 1 : 0;
    c.TextShadowed(label, RECT{0, dy, w, h + dy}, state == 2 ? kPaper : kInk, state == 2 ? kInk : Rgb{250, 232, 196}, 12,
                   true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A scroll arrow or the thumb (21 wide) in one of its three states.
void ScrollPart(SkinCanvas& c, int state, int kind)  // kind 0 up, 1 down, 2 thumb
{
    const int w = c.Width(), h = c.Height();
    c.FillRect(0, 0, w, h, kGroove);
    const Rgb top = state == 2 ? Rgb{150, 104, 52} : state == 1 ? Rgb{246, 218, 160} : kWoodLight;
    const Rgb bottom = state == 2 ? Rgb{186, 136, 74} : state == 1 ? Rgb{226, 184, 112} : kWood;
    c.FillRound(2, 1, w - 2, h - 1, 4, top, bottom);
    c.StrokeRound(2, 1, w - 2, h - 1, 4, 1, kFrame);
    const Rgb ink = state == 2 ? kPaper : kInk;
    if (kind == 2) {
        for (int k = -1; k <= 1; ++k) {
            c.HLine(6, w - 6, h / 2 + 3 * k, ink, 0.8);
            c.HLine(6, w - 6, h / 2 + 3 * k + 1, Rgb{255, 246, 220}, 0.5);
        }
        return;
    }
    const int cx = w / 2, cy = h / 2 + (state == 2 ? 1 : 0);
    for (int row = 0; row < 4; ++row) {
        const int half = kind == 0 ? row + 1 : 4 - row;
        c.FillRect(cx - half, cy - 2 + row, cx + half, cy - 1 + row, ink);
    }
}

// A bar behind a row (hover or selection), its corners keyed out.
void RowBar(SkinCanvas& c, bool selected)
{
    const int w = c.Width(), h = c.Height();
    c.FillRect(0, 0, w, h, kKey);
    c.FillRound(0, 0, w, h, 5, selected ? kSelected : kHover, selected ? Rgb{226, 188, 116} : Rgb{246, 226, 176}, true);
    c.StrokeRound(0, 0, w, h, 5, 1, selected ? kSelectedEdge : kHoverEdge, true);
}

// A pill with a word, or a padlock, in it.
void Pill(SkinCanvas& c, Rgb top, Rgb bottom, const std::string& word, bool locked)
{
    const int w = c.Width(), h = c.Height();
    c.FillRect(0, 0, w, h, kKey);
    c.FillRound(0, 0, w, h, h / 2, top, bottom, true);
    if (!locked) {
        Centred(c, word, RECT{0, 0, w, h}, kPaper, 11);
        return;
    }
    // A padlock: its shackle and its body.
    const int cx = w / 2;
    c.StrokeRound(cx - 4, 2, cx + 4, 10, 4, 2, kGold, true);
    c.FillRound(cx - 6, 7, cx + 6, h - 2, 2, Rgb{250, 214, 110}, kGold, true);
    c.FillRect(cx - 1, 9, cx + 1, 12, kInk);
}

// A padlock in the 20 x 20 square at (l, t), shut or open.
void Padlock(SkinCanvas& c, int l, int t, bool open)
{
    const int h = t + 20;
    const int cx = l + 10;
    const Rgb metal = open ? Rgb{170, 170, 160} : kGold;
    if (open) c.StrokeRound(cx - 1, t + 1, cx + 9, t + 11, 5, 2, metal, true);
    else c.StrokeRound(cx - 5, t + 1, cx + 5, t + 11, 5, 2, metal, true);
    c.FillRound(cx - 7, t + 8, cx + 7, h - 1, 3, open ? Rgb{220, 220, 212} : Rgb{250, 214, 110}, metal, true);
    c.FillRect(cx - 1, t + 11, cx + 1, t + 15, kInk);
}

// A framed list page: paper well, a wooden head band, row lines and column lines, the scroll groove.
void ListPage(SkinCanvas& c, int headHeight, int rowTop, int rowLeft, int rowRight, int rows, int rowHeight,
              const std::vector<int>& columns, int scrollX, int scrollTop, int scrollBottom)
{
    const int w = c.Width(), h = c.Height();
    c.FillRect(0, 0, w, h, kWell);
    for (int y = 0; y < headHeight; ++y)
        c.FillRect(0, y, w, y + 1, Rgb::Mix(kWoodLight, kWood, y / double(std::max(1, headHeight - 1))));
    c.HLine(0, w, headHeight - 1, kWoodDark);
    for (int i = 1; i <= rows; ++i) c.HLine(rowLeft + 4, rowRight - 4, rowTop + rowHeight * i - 1, kRowLine);
    for (int x : columns) c.FillRect(x, rowTop + 4, x + 1, rowTop + rowHeight * rows - 4, Rgb{242, 236, 222});
    c.FillRect(scrollX, scrollTop, scrollX + 21, scrollBottom, kGroove);
    c.FillRect(scrollX, scrollTop, scrollX + 1, scrollBottom, kGrooveEdge);
    c.FillRect(scrollX + 20, scrollTop, scrollX + 21, scrollBottom, kGrooveEdge);
    c.StrokeRound(0, 0, w, h, 3, 1, kFrame, true);
}

// ---- Sprites

bool RoomsBack(SpriteFileWriter& w, std::string& error)
{
    SkinCanvas c(541, 336, kWell);
    ListPage(c, 34, 36, 13, 519, 10, 27, {42, 80, 116, 323, 402}, 518, 34, 300);
    // The tab bar under the rows, and the list's name at its left.
    c.FillRect(1, 306, 540, 335, kPaperShade);
    c.HLine(1, 540, 306, kWellEdge);
    PaintStone(c, 22, 320, 6.5, true);
    PaintStone(c, 36, 320, 6.5, false);
    c.Text("방 목록", RECT{48, 307, 240, 334}, kInk, 13, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.StrokeRound(0, 0, 541, 336, 3, 1, kFrame, true);
    if (!AddOpaque(w, c, error)) return false;
    for (bool selected : {false, true}) {
        SkinCanvas bar(506, 26, kKey);
        RowBar(bar, selected);
        if (!AddKeyed(w, bar, error)) return false;
    }
    return true;
}

bool ScrollButtons(SpriteFileWriter& w, std::string& error)
{
    for (int kind = 0; kind < 3; ++kind)
        for (int state = 0; state < 3; ++state) {
            SkinCanvas c(21, kind == 2 ? 30 : 19, kGroove);
            ScrollPart(c, state, kind);
            if (!AddOpaque(w, c, error)) return false;
        }
    return true;
}

bool Heads(SpriteFileWriter& w, const std::vector<std::pair<int, const char*>>& heads, int height, std::string& error)
{
    for (size_t i = 0; i < heads.size(); ++i)
        for (int state = 0; state < 3; ++state) {
            SkinCanvas c(heads[i].first, height, kWood);
            ColumnHead(c, state, heads[i].second, i + 1 == heads.size());
            if (!AddOpaque(w, c, error)) return false;
        }
    return true;
}

bool RoomsButtons(SpriteFileWriter& w, std::string& error)
{
    return ScrollButtons(w, error) &&
           Heads(w, {{42, "번호"}, {38, "레벨"}, {36, "상태"}, {207, "방 제목"}, {79, "방장"}, {116, "인원"}}, 34, error);
}

bool RoomIcons(SpriteFileWriter& w, std::string& error)
{
    // 0 open, 1 full, 2 and 3 as 0 and 1, 4 open and locked, 5 full and locked.
    for (int i = 0; i < 6; ++i) {
        SkinCanvas c(30, 16, kKey);
        const bool full = i % 2 == 1;
        Pill(c, full ? kFull : kGreen, full ? kFullDark : kGreenDark, full ? "만원" : "대기", i >= 4);
        if (!AddKeyed(w, c, error)) return false;
    }
    return true;
}

bool RoomTabs(SpriteFileWriter& w, std::string& error)
{
    for (const char* label : {"대기방 보기", "전체방 보기"})
        for (int state = 0; state < 3; ++state) {
            SkinCanvas c(124, 26, kPaperShade);
            c.FillRect(0, 0, 124, 26, kKey);
            const ButtonState s = state == 0 ? ButtonState::Normal : state == 1 ? ButtonState::Hover : ButtonState::Pushed;
            PaintButtonFace(c, 0, 0, 124, 26, state == 2 ? ButtonLook::Primary : ButtonLook::Secondary,
                            state == 2 ? ButtonState::Normal : s, label, 12);
            c.KeyOutside(0, 0, 124, 26, 7, kKey);
            if (!AddKeyed(w, c, error)) return false;
        }
    return true;
}

bool UsersBack(SpriteFileWriter& w, std::string& error)
{
    SkinCanvas c(223, 276, kWell);
    ListPage(c, 30, 35, 9, 199, 9, 27, {113, 153}, 201, 7, 271);
    if (!AddOpaque(w, c, error)) return false;
    // Cut 1 is the hover bar too; 2 the hover bar, 3 the selection.
    for (bool selected : {false, false, true}) {
        SkinCanvas bar(190, 26, kKey);
        RowBar(bar, selected);
        if (!AddKeyed(w, bar, error)) return false;
    }
    return true;
}

bool UsersButtons(SpriteFileWriter& w, std::string& error)
{
    return ScrollButtons(w, error) && Heads(w, {{104, "닉네임"}, {40, "등급"}, {48, "위치"}}, 24, error);
}

bool DetailIcons(SpriteFileWriter& w, std::string& error)
{
    auto badge = [&](Rgb top, Rgb bottom, const char* word) {
        SkinCanvas c(70, 20, kKey);
        c.FillRect(0, 0, 70, 20, kKey);
        c.FillRound(0, 0, 70, 20, 10, top, bottom, true);
        c.StrokeRound(0, 0, 70, 20, 10, 1, kInk, true);
        Centred(c, word, RECT{0, 0, 70, 20}, kPaper, 12);
        return AddKeyed(w, c, error);
    };
    auto sex = [&](const char* mark, Rgb colour) {
        SkinCanvas c(14, 14, kKey);
        c.FillRect(0, 0, 14, 14, kKey);
        c.Disc(6.5, 6.5, 6.5, colour, false);
        Centred(c, mark, RECT{0, 0, 14, 14}, kPaper, 11);
        return AddKeyed(w, c, error);
    };
    auto lock = [&](bool open) {
        SkinCanvas c(20, 20, kKey);
        c.FillRect(0, 0, 20, 20, kKey);
        Padlock(c, 0, 0, open);
        return AddKeyed(w, c, error);
    };
    return badge(Rgb{200, 70, 50}, Rgb{150, 40, 28}, "게임중") && badge(kGreen, kGreenDark, "대기중") &&
           sex("♀", Rgb{214, 90, 130}) && sex("♂", Rgb{70, 110, 190}) && sex("♀", Rgb{214, 90, 130}) &&
           sex("♂", Rgb{70, 110, 190}) && lock(false) && lock(true);
}

bool DetailBack(SpriteFileWriter& w, std::string& error)
{
    SkinCanvas c(223, 276, kWell);
    c.FillRect(0, 0, 223, 276, kPaper);
    // The head: the room's number on its plate between the state badge and the lock.
    for (int y = 0; y < 38; ++y) c.FillRect(0, y, 223, y + 1, Rgb::Mix(kWoodLight, kWood, y / 37.0));
    c.Grain(0, 0, 223, 38, kWoodDark, 0.12, 41);
    c.HLine(0, 223, 37, kWoodDark);
    c.FillRound(88, 10, 176, 32, 6, kWell, kPaperShade);
    c.StrokeRound(88, 10, 176, 32, 6, 1, kFrame);
    // The title on its ribbon.
    c.Text("방 제목", RECT{0, 42, 223, 60}, kWoodDark, 11, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.FillRound(6, 60, 217, 84, 8, kWell, Rgb{250, 244, 230});
    c.StrokeRound(6, 60, 217, 84, 8, 1, kWellEdge);
    // The two players' cards, each with the frame its avatar is drawn in.
    for (int k = 0; k < 2; ++k) {
        const int top = 87 + 73 * k;
        c.FillRound(2, top, 220, top + 70, 6, kWell, kPaperShade);
        c.StrokeRound(2, top, 220, top + 70, 6, 1, kWellEdge);
        c.FillRound(4, top + 2, 70, top + 64, 4, Rgb{246, 240, 226}, Rgb{236, 226, 204});
        c.FillRect(78, top + 30, 214, top + 31, kRowLine);
        PaintStone(c, 206, top + 58, 5, k == 0);
    }
    c.StrokeRound(0, 0, 223, 276, 3, 1, kFrame, true);
    return AddOpaque(w, c, error);
}

bool Join(SpriteFileWriter& w, std::string& error)
{
    for (int state = 0; state < 3; ++state) {
        SkinCanvas c(166, 30, kPaper);
        c.FillRect(0, 0, 166, 30, kKey);
        PaintButtonFace(c, 0, 0, 166, 30, ButtonLook::Primary, StateOfFrame(state), "입장하기", 14);
        c.KeyOutside(0, 0, 166, 30, 7, kKey);
        if (!AddKeyed(w, c, error)) return false;
    }
    return true;
}

bool GenerateLobbySprite(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    struct Recipe {
        const char* name;
        bool (*make)(SpriteFileWriter&, std::string&);
    };
    static const Recipe kRecipes[] = {
        {"rooms_back", RoomsBack},       {"rooms_buttons", RoomsButtons}, {"room_icons", RoomIcons},
        {"room_tabs", RoomTabs},         {"users_back", UsersBack},       {"users_buttons", UsersButtons},
        {"detail_icons", DetailIcons},   {"detail_back", DetailBack},     {"join", Join},
    };
    for (const Recipe& r : kRecipes) {
        if (recipe != r.name) continue;
        SpriteFileWriter writer;
        return r.make(writer, error) && FinishSprite(writer, out, error);
    }
    error = "unknown lobby sprite recipe '" + recipe + "'";
    return false;
}

// ---- Bitmaps

// The quick start and room creation buttons: wood with a pair of stones (quick start) or a board's
// corner with a stone being set (room creation) beside the label.
void BigButton(SkinCanvas& c, int t, int w, int h, ButtonState state, const std::string& icon, const std::string& label)
{
    PaintButtonFace(c, 0, t, w, h, ButtonLook::Primary, state, "", 13);
    const int dy = state == ButtonState::Pushed ? 1 : 0;
    const bool dim = state == ButtonState::Disabled;
    const int cx = 30, cy = t + h / 2 + dy;
    if (icon == "quick") {
        PaintStone(c, cx - 6, cy, 11, true);
        PaintStone(c, cx + 8, cy + 2, 11, false);
    } else {
        c.FillRound(cx - 16, cy - 14, cx + 16, cy + 14, 3, kWoodLight, kWood);
        for (int i = 0; i < 4; ++i) {
            c.FillRect(cx - 12 + 8 * i, cy - 12, cx - 11 + 8 * i, cy + 13, kGridLine);
            c.FillRect(cx - 12, cy - 12 + 8 * i, cx + 13, cy - 11 + 8 * i, kGridLine);
        }
        PaintStone(c, cx - 4, cy - 4, 5, true);
        PaintStone(c, cx + 4, cy + 4, 5, false);
    }
    RECT tr{56, t + dy, w - 6, t + h + dy};
    c.TextShadowed(label, tr, dim ? Rgb{118, 112, 102} : Rgb{255, 244, 220}, dim ? Rgb{214, 210, 202} : Rgb{54, 30, 12},
                   18, !dim, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A tab of the user panel; its fourth frame is the tab that is shown (dark wood, light label).
void Tab(SkinCanvas& c, int t, int w, int h, int frame, const std::string& label)
{
    if (frame == 3) {
        PaintButtonFace(c, 0, t, w, h, ButtonLook::Primary, ButtonState::Pushed, label, 12);
        c.HLine(6, w - 6, t + h - 3, kGold, 0.9);
        return;
    }
    PaintButtonFace(c, 0, t, w, h, ButtonLook::Secondary, StateOfFrame(frame), label, 12);
}

// A window button with its mark: minimise, full screen, back to the window.
void WindowButton(SkinCanvas& c, int t, int w, int h, ButtonState state, const std::string& icon)
{
    PaintButtonFace(c, 0, t, w, h, ButtonLook::Secondary, state, "", 12);
    const Rgb ink = state == ButtonState::Disabled ? Rgb{160, 154, 144} : kInk;
    const int d = state == ButtonState::Pushed ? 1 : 0;
    const int l = 6 + d, r = w - 6 + d, top = t + 6 + d, bottom = t + h - 6 + d;
    if (icon == "minimise") {
        c.FillRect(l, bottom - 2, r, bottom, ink);
    } else if (icon == "fullscreen") {
        c.FillRect(l, top, r, top + 2, ink);
        c.FillRect(l, bottom - 1, r, bottom, ink);
        c.FillRect(l, top, l + 1, bottom, ink);
        c.FillRect(r - 1, top, r, bottom, ink);
    } else {
        // Two overlapping windows.
        c.FillRect(l + 3, top, r, top + 2, ink);
        c.FillRect(r - 1, top, r, bottom - 3, ink);
        c.FillRect(l, top + 3, r - 3, top + 5, ink);
        c.FillRect(l, bottom - 1, r - 3, bottom, ink);
        c.FillRect(l, top + 3, l + 1, bottom, ink);
        c.FillRect(r - 4, top + 3, r - 3, bottom, ink);
    }
}

// The fifteen grade marks, 15 x 15 each on magenta: stones of the three tiers (green, blue, gold),
// each with its number.
void GradeMarks(SkinCanvas& c)
{
    c.FillRect(0, 0, c.Width(), c.Height(), kKey);
    const Rgb tiers[3][2] = {{{120, 196, 110}, {40, 120, 50}}, {{110, 160, 230}, {36, 78, 160}}, {{250, 214, 110}, {176, 124, 36}}};
    for (int g = 0; g < 15; ++g) {
        const int l = g * 15;
        const Rgb(&t)[2] = tiers[g / 5];
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const double dx = x - 7.0, dy = y - 7.0;
                if (dx * dx + dy * dy <= 7.0 * 7.0) c.Set(l + x, y, Rgb::Mix(t[0], t[1], (x + y) / 28.0));
            }
        c.Text(std::to_string(g + 1), RECT{l, 0, l + 15, 15}, Rgb{255, 255, 255}, g + 1 >= 10 ? 9 : 11, true,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// A choice of the room creation dialog as the background shows it (an empty ring) or as its picture
// shows it chosen (a filled ring), with its word.
void Choice(SkinCanvas& c, int l, int t, int w, const std::string& label, bool chosen, bool square = false)
{
    const Rgb ring = chosen ? kWoodDark : Rgb{170, 150, 120};
    if (square) {
        c.FillRound(l + 1, t + 1, l + 12, t + 12, 2, kWell, kWell);
        c.StrokeRound(l + 1, t + 1, l + 12, t + 12, 2, 1, ring);
        if (chosen) c.FillRound(l + 4, t + 4, l + 9, t + 9, 1, kFrame, kFrame);
    } else {
        c.Disc(l + 6.5, t + 7, 5.5, ring, false);
        c.Disc(l + 6.5, t + 7, 4.3, kWell, false);
        if (chosen) c.Disc(l + 6.5, t + 7, 2.8, Rgb{176, 70, 40}, false);
    }
    c.Text(label, RECT{l + 15, t, l + w, t + 14}, chosen ? kInk : Rgb{110, 90, 70}, 12, chosen, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void Label(SkinCanvas& c, const std::string& text, int l, int t, int r, int b)
{
    c.Text(text, RECT{l, t, r, b}, kInk, 12, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void EditWell(SkinCanvas& c, int l, int t, int r, int b)
{
    c.FillRect(l - 2, t - 2, r + 2, b + 2, kWellEdge);
    c.FillRect(l - 1, t - 1, r + 1, b + 1, Rgb{255, 255, 255});
}

void DialogPanel(SkinCanvas& c, const std::string& title)
{
    PanelSpec spec;
    spec.radius = 12;
    spec.bandHeight = 30;
    spec.flatFrom = 168;
    PaintPanel(c, spec);
    c.TextShadowed(title, RECT{0, 0, c.Width(), 30}, kInk, Rgb{246, 222, 170}, 14, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    PaintStone(c, c.Width() - 36, 15, 6, true);
    PaintStone(c, c.Width() - 22, 15, 6, false);
}

// The room creation dialog, 350 x 220: title, lock and its password, level, super room; the buttons
// at y 177.
void CreateRoomBack(SkinCanvas& c)
{
    DialogPanel(c, "방 만들기");
    Label(c, "방 제목", 24, 52, 84, 66);
    EditWell(c, 85, 52, 320, 66);
    Label(c, "공개 설정", 24, 82, 84, 96);
    Choice(c, 86, 82, 40, "공개", false);
    Choice(c, 130, 82, 50, "비공개", false);
    Label(c, "비밀번호", 196, 82, 252, 96);
    EditWell(c, 254, 82, 320, 96);
    Label(c, "방 등급", 24, 116, 100, 130);
    const char* const levels[] = {"자유", "초보", "중수", "고수"};
    for (int i = 0; i < 4; ++i) Choice(c, 108 + 55 * i, 116, 50, levels[i], false);
    c.HLine(20, 330, 140, kWellEdge);
    Choice(c, 27, 149, 90, "슈퍼방", false, true);
    c.Text("(슈퍼 방장 아이템 사용 시)", RECT{122, 149, 330, 163}, Rgb{150, 130, 100}, 11, false,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The password of a locked room, 260 x 170: its question, the well of the edit, the buttons at y 126.
void SecretBack(SkinCanvas& c)
{
    DialogPanel(c, "비밀방");
    c.Text("비밀번호를 입력하세요", RECT{0, 44, c.Width(), 64}, kInk, 13, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text("(숫자 또는 영문 4자)", RECT{0, 64, c.Width(), 82}, Rgb{150, 130, 100}, 11, false,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Padlock(c, 24, 46, false);
}

bool GenerateLobbyBitmap(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    const std::string label = LabelFromManifest(spec.Get("label"));
    const std::string icon = spec.Get("icon");
    long w = 0, h = 0;
    if (recipe == "big" || recipe == "tab" || recipe == "window") {
        const long dw = recipe == "big" ? 154 : recipe == "tab" ? 72 : 22, dh = recipe == "big" ? 62 : recipe == "tab" ? 26 : 22;
        if (!spec.GetInt("w", dw, 8, 400, w, error) || !spec.GetInt("h", dh, 8, 200, h, error)) return false;
        const int fw = static_cast<int>(w), fh = static_cast<int>(h);
        SkinCanvas c(fw, fh * 4, Rgb{62, 40, 22});
        for (int i = 0; i < 4; ++i) {
            if (recipe == "big") BigButton(c, fh * i, fw, fh, StateOfFrame(i), icon, label);
            else if (recipe == "tab") Tab(c, fh * i, fw, fh, i, label);
            else WindowButton(c, fh * i, fw, fh, StateOfFrame(i), icon);
        }
        out = c.Bmp();
        return true;
    }
    if (recipe == "grades") {
        SkinCanvas c(225, 15, kKey);
        GradeMarks(c);
        out = c.Bmp();
        return true;
    }
    if (recipe == "choice") {
        // Cut out of the dialog's background with the choice drawn chosen, so it lies on the same paper.
        long x = 0, y = 0;
        if (!spec.GetInt("w", 50, 20, 200, w, error) || !spec.GetInt("x", 0, 0, 300, x, error) ||
            !spec.GetInt("y", 0, 0, 200, y, error))
            return false;
        SkinCanvas back(350, 220, kPaper);
        CreateRoomBack(back);
        Choice(back, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), label, true, spec.Get("look") == "square");
        SkinCanvas c(static_cast<int>(w), 14, kPaper);
        for (int py = 0; py < 14; ++py)
            for (int px = 0; px < w; ++px) c.Set(px, py, back.Get(static_cast<int>(x) + px, static_cast<int>(y) + py));
        out = c.Bmp();
        return true;
    }
    if (recipe == "croom_back" || recipe == "secret_back") {
        const bool create = recipe == "croom_back";
        SkinCanvas c(create ? 350 : 260, create ? 220 : 170, kPaper);
        if (create) CreateRoomBack(c);
        else SecretBack(c);
        out = c.Bmp();
        return true;
    }
    error = "unknown lobby bitmap recipe '" + recipe + "'";
    return false;
}

}  // namespace

LUMO_ASSET_KIND("lobbyspr", GenerateLobbySprite);
LUMO_ASSET_KIND("lobbybmp", GenerateLobbyBitmap);

}  // namespace assets
