// Kind "socialbmp": the art of what players do with each other beyond a game: the invitation dialog
// and its card, the refusal of an invitation, the profile card, the abuse report, the options dialog,
// and the small dialogs the client carries (character choice, room card, notices).
//
//   image/baduser_back.bmp    socialbmp  recipe=report_back    the abuse report
//   image/profile_back.bmp    socialbmp  recipe=profile_back   the profile card
//   image/option_back.bmp     socialbmp  recipe=option_back    the options dialog
//   image/Option/Invite.bmp   socialbmp  recipe=option_mark item=invite
//   image/InviteDlg/inviteback.bmp  socialbmp  recipe=invite_back
//   image/Recv_Invite.bmp     socialbmp  recipe=card_back      the received invitation
//   image/InviteWait.bmp      socialbmp  recipe=room_picture state=wait
//   image/res/268.bmp         socialbmp  recipe=mute_icons     chat heard / ignored, 15 x 15 each
//   image/res/198.bmp         socialbmp  recipe=grade_icons    the profile card's grades, 15 x 15 each
//   image/res/184.bmp         socialbmp  recipe=state_button label=이전 w=48 h=24 state=normal
//   data/InviteUserListBack.spr     socialspr  recipe=invite_lists   the 5-row and the 10-row list
//   data/InviteUserListBackBtn.spr  socialspr  recipe=invite_buttons scroll up, down, thumb; tick boxes
//
// Shaped backgrounds are magenta outside their outline and nowhere inside; a marked option's picture
// covers exactly the empty box and label its background shows at the same place.
#include <algorithm>
#include <cmath>
#include <string>

#include "media/writer/SpriteFileWriter.h"
#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

constexpr Rgb kLabel{96, 62, 32};
constexpr Rgb kHint{128, 104, 80};
constexpr Rgb kRed{176, 40, 28};
constexpr Rgb kBlue{40, 86, 170};
constexpr int kBand = 34;

// ---- Pieces

// A dialog of paper (shaped, or a plain rectangle) under a wooden band whose title sits beside two stones.
void DialogPanel(SkinCanvas& c, const std::string& title, int flatFrom = -1, bool shaped = true, bool stones = true)
{
    PanelSpec spec;
    spec.radius = shaped ? 12 : 2;
    spec.keyOutside = shaped;
    spec.bandHeight = kBand;
    spec.flatFrom = flatFrom;
    PaintPanel(c, spec);
    if (!stones) return;
    PaintStone(c, 20, kBand / 2, 7, true);
    PaintStone(c, 35, kBand / 2, 7, false);
    if (!title.empty())
        c.TextShadowed(title, RECT{48, 0, c.Width() - 16, kBand}, kInk, Rgb{250, 230, 190}, 14, true,
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// A white well with a soft edge, behind an edit, a list or a text the dialog draws.
void Well(SkinCanvas& c, int l, int t, int r, int b, int radius = 4)
{
    c.FillRound(l, t, r, b, radius, kWell, Rgb{252, 248, 238});
    c.StrokeRound(l, t, r, b, radius, 1, kWellEdge);
    c.HLine(l + radius, r - radius, t + 1, Rgb{238, 228, 208}, 0.7);
}

// A small bold label, left-aligned and vertically centred on a row.
void Label(SkinCanvas& c, const std::string& text, int l, int t, int r, int b, Rgb colour = kLabel, int px = 12,
           bool bold = true)
{
    c.Text(text, RECT{l, t, r, b}, colour, px, bold, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// A thin rule with a gold dot, under a section's heading.
void Rule(SkinCanvas& c, int l, int r, int y)
{
    c.HLine(l, r, y, kWellEdge);
    c.HLine(l, r, y + 1, Rgb{255, 253, 248});
    c.Disc(l + 2, y + 0.5, 2.0, kGold);
}

// The empty box of a check box as the skins draw it (13 x 13 at (x, y), or of the size given).
void EmptyBox(SkinCanvas& c, int x, int y, int size = 13)
{
    c.FillRound(x, y, x + size, y + size, 2, kWell, kPaperShade, true);
    c.StrokeRound(x, y, x + size, y + size, 2, 1, kFrame, true);
}

// A tick inside a 13 x 13 box at (x, y).
void Tick(SkinCanvas& c, int x, int y, Rgb colour)
{
    const double ox = x, oy = y;
    c.Triangle(ox + 2.5, oy + 6.5, ox + 5.5, oy + 9.5, ox + 5.5, oy + 11.5, colour);
    c.Triangle(ox + 2.5, oy + 6.5, ox + 4.0, oy + 5.5, ox + 5.5, oy + 9.5, colour);
    c.Triangle(ox + 5.5, oy + 9.5, ox + 10.5, oy + 2.0, ox + 5.5, oy + 11.5, colour);
    c.Triangle(ox + 10.5, oy + 2.0, ox + 11.5, oy + 3.5, ox + 5.5, oy + 11.5, colour);
}

// A round radio mark of 13 x 13 at (x, y), filled when chosen.
void RadioMark(SkinCanvas& c, int x, int y, bool chosen)
{
    c.Disc(x + 6.5, y + 6.5, 6.5, kFrame);
    c.Disc(x + 6.5, y + 6.5, 5.5, kWell);
    if (chosen) c.Disc(x + 6.5, y + 6.5, 3.5, kRed, true);
}

// ---- Backgrounds

// The abuse report, 300 x 325: the reporter at y 147 (his nickname drawn at x 135), the candidate box
// at (135, 171), the reason at (135, 201)-(275, 233), the check box at (117, 240), the buttons at
// y 280.
void ReportBack(SkinCanvas& c)
{
    DialogPanel(c, "대화내용 신고", 272);
    Well(c, 16, 44, 284, 128, 6);
    c.Text("욕설, 비방, 도배 등 불쾌한 대화를 한", RECT{26, 50, 276, 66}, kInk, 12, false, DT_LEFT | DT_SINGLELINE);
    c.Text("사용자를 신고해 주세요.", RECT{26, 66, 276, 82}, kInk, 12, false, DT_LEFT | DT_SINGLELINE);
    c.Text("최근 대화 내용이 신고와 함께 운영자에게 전달됩니다.", RECT{26, 84, 276, 104}, kHint, 11, false,
           DT_LEFT | DT_WORDBREAK);
    c.Text("허위 신고는 불이익을 받을 수 있습니다.", RECT{26, 104, 276, 122}, kRed, 11, true,
           DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    Rule(c, 20, 280, 137);
    Label(c, "신고자", 40, 143, 130, 161);
    Well(c, 131, 143, 277, 163);
    Label(c, "신고 대상", 40, 171, 130, 193);
    Label(c, "신고 사유", 40, 201, 130, 219);
    Well(c, 131, 198, 277, 236);
    // Under the shared refusal box of the lobby's pictures, 11 x 11.
    EmptyBox(c, 117, 240, 11);
    c.Text("게임 진행 방해도 함께 신고", RECT{133, 239, 290, 252}, kInk, 12, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.Text("(4자 이상)", RECT{40, 219, 130, 233}, kHint, 11, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The options, 290 x 326: four sections of two choices each (the pictures at x 35 and 170), the
// room's mute list in (30, 215)-(260, 280), the buttons at y 284.
constexpr int kOptionW = 290, kOptionH = 326;
constexpr int kOptionMarkW = 118, kOptionMarkH = 17;
struct OptionItem {
    const char* name;
    int x, y;
    const char* label;
    bool radio;
};
constexpr OptionItem kOptionItems[] = {
    {"effects", 35, 65, "효과음 끄기", false},   {"music", 170, 65, "배경음악 끄기", false},
    {"window", 35, 115, "창 모드", true},        {"full", 170, 115, "전체 화면", true},
    {"invite", 35, 165, "초대 거부", false},     {"whisper", 170, 165, "귓말 거부", false},
};

// One choice: its box or radio mark and its label, on or off.
void PaintOptionItem(SkinCanvas& c, const OptionItem& item, bool on)
{
    const int y = item.y + 2;
    if (item.radio)
        RadioMark(c, item.x, y, on);
    else if (on) {
        EmptyBox(c, item.x, y);
        Tick(c, item.x, y, kRed);
    } else {
        EmptyBox(c, item.x, y);
    }
    c.Text(item.label, RECT{item.x + 18, item.y, item.x + kOptionMarkW, item.y + kOptionMarkH}, on ? kRed : kInk, 12, on,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void OptionBack(SkinCanvas& c)
{
    DialogPanel(c, "옵션", 276);
    struct Section {
        const char* title;
        int y;
    } sections[] = {{"소리", 42}, {"화면", 92}, {"거부 설정", 142}, {"대화 무시 (게임방 상대)", 192}};
    for (const Section& s : sections) {
        Label(c, s.title, 24, s.y, 270, s.y + 16, kLabel, 12);
        Rule(c, 22, 268, s.y + 17);
    }
    for (const OptionItem& item : kOptionItems) PaintOptionItem(c, item, false);
    Well(c, 28, 213, 262, 282, 3);
}

// A choice's picture when it is on: the background's own pixels under it, so it covers exactly the
// empty mark and label that show while it is off.
bool OptionMark(const std::string& name, std::vector<uint8_t>& out, std::string& error)
{
    for (const OptionItem& item : kOptionItems) {
        if (name != item.name) continue;
        SkinCanvas back(kOptionW, kOptionH, kPaper);
        OptionBack(back);
        PaintOptionItem(back, item, true);
        SkinCanvas mark(kOptionMarkW, kOptionMarkH, kPaper);
        for (int y = 0; y < kOptionMarkH; ++y)
            for (int x = 0; x < kOptionMarkW; ++x) mark.Set(x, y, back.Get(item.x + x, item.y + y));
        out = mark.Bmp();
        return true;
    }
    error = "unknown option \"" + name + "\"";
    return false;
}

// The notice's paper (stretched to the text) and its title strip.
void NoticeBack(SkinCanvas& c)
{
    for (int y = 0; y < c.Height(); ++y) c.FillRect(0, y, c.Width(), y + 1, Rgb::Mix(kPaper, kPaperShade, y / double(c.Height())));
    c.StrokeRound(0, 0, c.Width(), c.Height(), 3, 2, kFrame, true);
}
void NoticeTitle(SkinCanvas& c)
{
    for (int y = 0; y < c.Height(); ++y) c.FillRect(0, y, c.Width(), y + 1, Rgb::Mix(kWoodLight, kWood, y / double(c.Height() - 1)));
    c.Grain(0, 0, c.Width(), c.Height(), kWoodDark, 0.16, 11);
    c.HLine(0, c.Width(), c.Height() - 1, kWoodDark);
}

// The premium notice, 370 x 250, its close button at (341, 7).
void PremiumBack(SkinCanvas& c, bool plus)
{
    DialogPanel(c, plus ? "PC방 플러스 프리미엄" : "PC방 베이직 프리미엄", -1, false);
    const Rgb badge = plus ? Rgb{150, 60, 160} : kBlue;
    c.FillRound(30, 56, 340, 150, 10, Rgb::Mix(badge, kPaper, 0.75), Rgb::Mix(badge, kPaper, 0.55));
    c.StrokeRound(30, 56, 340, 150, 10, 2, badge);
    c.TextShadowed(plus ? "PLUS" : "BASIC", RECT{30, 62, 340, 104}, kPaper, badge, 30, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text("프리미엄 PC방에서 접속하셨습니다", RECT{30, 104, 340, 126}, kInk, 13, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text(plus ? "승점 보너스와 전용 아이템이 함께합니다" : "승점 보너스가 함께합니다", RECT{30, 124, 340, 146}, kHint, 12,
           false, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    for (int i = 0; i < 5; ++i) PaintStone(c, 105 + 40 * i, 190, 12, i % 2 == 0);
    c.Text("즐거운 대국 되세요!", RECT{30, 212, 340, 238}, kLabel, 13, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The report's receipt, 360 x 310: a shaped card, its text at (20, 65)-(110, 77), a link button at
// (86, 120), OK at (135, 266).
void ReportDone(SkinCanvas& c)
{
    DialogPanel(c, "신고 접수", 258);
    Well(c, 14, 48, 346, 108, 6);
    c.Text("신고가 접수되었습니다.", RECT{120, 54, 340, 78}, kInk, 13, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.Text("운영자가 대화 내용을 확인한 뒤 처리합니다.", RECT{120, 78, 340, 100}, kHint, 12, false,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    Well(c, 14, 160, 346, 250, 6);
    c.Text("신고 처리 결과는 고객센터에서 확인하실 수 있습니다.", RECT{24, 168, 336, 190}, kInk, 12, false,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.Text("허위 신고는 이용 제한의 대상이 됩니다.", RECT{24, 192, 336, 214}, kRed, 12, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    PaintStone(c, 320, 228, 9, true);
    PaintStone(c, 300, 228, 9, false);
}

// A frame around a player panel, which sits inside it at (l, t)-(r, b).
void PanelFrame(SkinCanvas& c, int l, int t, int r, int b)
{
    c.FillRound(l - 3, t - 3, r + 3, b + 3, 5, kWoodLight, kWood);
    c.StrokeRound(l - 3, t - 3, r + 3, b + 3, 5, 1, kFrame);
    c.FillRect(l, t, r, b, kWell);
}

// The profile card, 296 x 262: the grade icon (12, 10) and the nickname (30, 12) on the band, the
// character panel in (11, 42)-(86, 162), sex and region at x 140, the record under "내정보" at
// (115, 86), the greeting in (51, 179)-(283, 215), Close at (103, 225).
void ProfileBack(SkinCanvas& c)
{
    DialogPanel(c, "", 220, true, false);
    c.Text("프로필", RECT{200, 0, 282, kBand}, kLabel, 12, true, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    PanelFrame(c, 11, 42, 86, 162);
    Label(c, "성별", 96, 42, 138, 58, kLabel, 12);
    Label(c, "지역", 96, 65, 138, 81, kLabel, 12);
    Rule(c, 96, 284, 104);
    Well(c, 94, 107, 286, 168, 5);
    // The greeting in a speech balloon.
    Well(c, 46, 174, 288, 219, 8);
    c.FillRound(14, 182, 40, 204, 8, kGold, kWood, true);
    c.Triangle(30, 203, 38, 203, 42, 210, kWood);
    c.Text("말", RECT{14, 182, 40, 204}, kPaper, 12, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The invitation dialog, 405 x 311: its tabs at (247, 8) and (312, 8) on the band; the names of the
// ticked users in (15, 61)-(368, 83) and the message at (15, 115) over the waiting list at (10, 139);
// the all-users list covers (10, 40)-(395, 260); the buttons at y 271.
void InviteBack(SkinCanvas& c)
{
    DialogPanel(c, "게임 초대", 262);
    Label(c, "초대할 사용자", 16, 41, 200, 58);
    Well(c, 11, 58, 372, 87, 4);
    Label(c, "초대 메세지", 16, 92, 200, 110);
    c.Text("(40자까지)", RECT{96, 92, 380, 110}, kHint, 11, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    Well(c, 11, 111, 389, 132, 4);
    c.FillRound(8, 137, 397, 262, 4, kWellEdge, kWellEdge);
}

// The 50 x 50 room picture of the invitation card: a corner of a board with stones on it when the
// room plays, an empty one waiting for players.
void RoomPicture(SkinCanvas& c, bool playing)
{
    c.FillRound(0, 0, 50, 50, 6, kWoodLight, kWood, true);
    c.StrokeRound(0, 0, 50, 50, 6, 1, kFrame, true);
    for (int k = 0; k < 4; ++k) {
        c.FillRect(8 + 11 * k, 6, 9 + 11 * k, 40, kInk);
        c.FillRect(8, 6 + 11 * k, 42, 7 + 11 * k, kInk);
    }
    if (playing) {
        PaintStone(c, 19, 17, 5, true);
        PaintStone(c, 30, 17, 5, false);
        PaintStone(c, 19, 28, 5, false);
        PaintStone(c, 30, 28, 5, true);
    }
    c.FillRound(2, 39, 48, 49, 3, playing ? kRed : kBlue, playing ? Rgb{130, 30, 20} : Rgb{30, 60, 130}, true);
    c.Text(playing ? "게임중" : "대기중", RECT{2, 38, 48, 50}, kPaper, 10, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The received invitation, 370 x 345: the sentence on the band, the inviter's panel at (21, 48), the
// room's picture at (116, 65) with its number at (224, 75), title at (171, 99) and lock at (325, 65);
// the inviter's nickname and record at (119, 205) and (119, 226); the message in
// (119, 276)-(353, 290); accept and refuse at (90, 305) and (188, 305).
void CardBack(SkinCanvas& c)
{
    DialogPanel(c, "", 298);
    PanelFrame(c, 21, 48, 96, 173);
    Well(c, 108, 56, 358, 124, 6);
    Label(c, "방 번호", 171, 75, 222, 91, kLabel, 12);
    Rule(c, 108, 358, 188);
    Well(c, 108, 196, 358, 246, 6);
    Label(c, "초대 메세지", 116, 252, 300, 268, kLabel, 12);
    Well(c, 108, 269, 362, 296, 4);
    c.Text("초대를 수락하면 바로 그 방으로 입장합니다.", RECT{108, 128, 358, 146}, kHint, 11, false,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    c.Text("초대한 사람", RECT{14, 178, 104, 196}, kLabel, 12, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    for (int k = 0; k < 5; ++k) PaintStone(c, 34 + 12 * k, 214, 5, k % 2 == 0);
}

// The character choice, 380 x 232: three panels at (23, 52), (140, 52) and (257, 52), 100 x 129.
void ChangeCharBack(SkinCanvas& c)
{
    DialogPanel(c, "캐릭터 변경", 186);
    for (int x : {23, 140, 257}) PanelFrame(c, x, 52, x + 100, 52 + 129);
    c.Text("원하는 캐릭터를 눌러 고르세요.", RECT{20, 36, 360, 50}, kHint, 11, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The room card, 380 x 300: its title in (65, 45)-(360, 57), the players' panels at (30, 75) and
// (190, 75), 118 x 125, each player's grade, nickname and record below from y 204; OK at (150, 262).
void RoomCardBack(SkinCanvas& c)
{
    DialogPanel(c, "방 정보", 254);
    Label(c, "방 제목", 18, 42, 62, 60, kLabel, 12);
    Well(c, 62, 41, 364, 61, 4);
    for (int x : {30, 190}) {
        PanelFrame(c, x, 75, x + 118, 200);
        Well(c, x - 4, 202, x + 152, 250, 4);
    }
    c.Text("VS", RECT{148, 118, 190, 150}, kRed, 18, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Two 15 x 15 icons on white (the mask colour): chat heard, and chat ignored (crossed out).
void MuteIcons(SkinCanvas& c)
{
    c.FillRect(0, 0, 30, 15, Rgb{255, 255, 255});
    for (int k = 0; k < 2; ++k) {
        const int x = 15 * k;
        c.FillRound(x + 1, 2, x + 14, 11, 4, k ? Rgb{170, 160, 150} : Rgb{90, 150, 90}, k ? Rgb{140, 130, 120} : Rgb{50, 110, 50}, true);
        c.Triangle(x + 4, 10, x + 8, 10, x + 3, 14, k ? Rgb{140, 130, 120} : Rgb{50, 110, 50});
        for (int d = 0; d < 3; ++d) c.Disc(x + 4.5 + 3 * d, 6.5, 1.0, Rgb{250, 250, 250});
        if (k) {
            for (int i = 0; i < 13; ++i) {
                c.Set(x + 1 + i, 1 + i, kRed);
                c.Set(x + 2 + i, 1 + i, kRed);
            }
        }
    }
}

// One state of a button drawn from three separate bitmap resources.
bool StateButton(const AssetSpec& spec, std::vector<uint8_t>& out, std::string& error)
{
    long w = 0, h = 0;
    if (!spec.GetInt("w", 60, 8, 300, w, error) || !spec.GetInt("h", 24, 8, 100, h, error)) return false;
    ButtonLook look;
    if (!ParseLook(spec.Get("look", "primary"), look)) {
        error = "a button looks primary or secondary";
        return false;
    }
    const std::string state = spec.Get("state", "normal");
    const ButtonState st = state == "hover" ? ButtonState::Hover : state == "pushed" ? ButtonState::Pushed
                                                                                     : ButtonState::Normal;
    SkinCanvas c(static_cast<int>(w), static_cast<int>(h), kPaperShade);
    PaintButtonFace(c, 0, 0, static_cast<int>(w), static_cast<int>(h), look, st, LabelFromManifest(spec.Get("label")), 12);
    out = c.Bmp();
    return true;
}

bool Generate(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    if (recipe == "report_back") {
        SkinCanvas c(300, 325, kPaper);
        ReportBack(c);
        out = c.Bmp();
        return true;
    }
    if (recipe == "option_back") {
        SkinCanvas c(kOptionW, kOptionH, kPaper);
        OptionBack(c);
        out = c.Bmp();
        return true;
    }
    if (recipe == "option_mark") return OptionMark(spec.Get("item"), out, error);
    if (recipe == "notice_back" || recipe == "notice_title") {
        SkinCanvas c(373, recipe == "notice_back" ? 293 : 30, kPaper);
        if (recipe == "notice_back") NoticeBack(c);
        else NoticeTitle(c);
        out = c.Bmp();
        return true;
    }
    if (recipe == "premium_back") {
        SkinCanvas c(370, 250, kPaper);
        PremiumBack(c, spec.Get("variant") == "plus");
        out = c.Bmp();
        return true;
    }
    if (recipe == "report_done") {
        SkinCanvas c(360, 310, kPaper);
        ReportDone(c);
        out = c.Bmp();
        return true;
    }
    struct Plain {
        const char* recipe;
        int w, h;
        void (*paint)(SkinCanvas&);
    } plains[] = {
        {"profile_back", 296, 262, ProfileBack},   {"invite_back", 405, 311, InviteBack},
        {"card_back", 370, 345, CardBack},         {"change_char_back", 380, 232, ChangeCharBack},
        {"room_card_back", 380, 300, RoomCardBack}, {"mute_icons", 30, 15, MuteIcons},
    };
    for (const Plain& p : plains) {
        if (recipe != p.recipe) continue;
        SkinCanvas c(p.w, p.h, kPaper);
        p.paint(c);
        out = c.Bmp();
        return true;
    }
    if (recipe == "room_picture") {
        SkinCanvas c(50, 50, kKey);
        RoomPicture(c, spec.Get("state") == "play");
        out = c.Bmp();
        return true;
    }
    if (recipe == "badge") {
        // The room marks of the card: a padlock, or the super room's star; magenta around them.
        SkinCanvas c(20, 20, kKey);
        if (spec.Get("mark") == "lock") {
            c.StrokeRound(5, 1, 15, 11, 5, 2, kGold, true);
            c.FillRound(3, 8, 17, 19, 3, Rgb{250, 214, 110}, kGold, true);
            c.FillRect(9, 11, 11, 16, kInk);
        } else {
            c.Disc(10, 10, 9.5, kRed, true);
            c.Text("S", RECT{0, 0, 20, 20}, kPaper, 13, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        out = c.Bmp();
        return true;
    }
    if (recipe == "grade_icons") {
        // The profile card's grade marks, 15 x 15 each, on magenta.
        SkinCanvas c(225, 15, kKey);
        for (int g = 0; g < 15; ++g) PaintGradeMark(c, 15 * g + 1, 1, 13, g);
        out = c.Bmp();
        return true;
    }
    if (recipe == "state_button") return StateButton(spec, out, error);
    error = "unknown social recipe \"" + recipe + "\"";
    return false;
}

// ---- Sprites

constexpr WORD kMagenta555 = 0x7C1F;
constexpr WORD kUnusedKey = 0x0421;

bool AddCut(SpriteFileWriter& w, const SkinCanvas& c, bool keyed, std::string& error)
{
    std::vector<WORD> px = c.Pixels555(0, 0, c.Width(), c.Height(), keyed ? -1 : kUnusedKey);
    const int at = keyed ? w.AddRleCut(px.data(), c.Width(), c.Height(), kMagenta555)
                         : w.AddRawCut(px.data(), c.Width(), c.Height(), kUnusedKey);
    if (at < 0) error = "cannot code a cut";
    return at >= 0;
}

// An invitation list of `rows` rows of 18 pixels from y 30, its head band with the column titles and
// the scroll groove at x 362. The titles stand over what the rows draw: the tick box at x 9, the
// nickname from x 23 (left-aligned, so its title is too), the sex icon at x 150, the record or place
// on the right; a divider parts the tick box's title from the nickname's.
void InviteList(SkinCanvas& c, int rows, bool allUsers)
{
    const int w = c.Width(), h = c.Height();
    c.FillRect(0, 0, w, h, kWell);
    for (int y = 0; y < 27; ++y) c.FillRect(0, y, 360, y + 1, Rgb::Mix(kWoodLight, kWood, y / 26.0));
    c.HLine(0, 360, 27, kWoodDark);
    auto head = [&](const char* t, int l, int r, int size = 12, UINT align = DT_CENTER) {
        c.TextShadowed(t, RECT{l, 0, r, 27}, kInk, Rgb{250, 232, 196}, size, true, align | DT_VCENTER | DT_SINGLELINE);
    };
    head("선택", 1, 21, 10);
    c.FillRect(21, 6, 22, 21, kWoodDark);
    c.FillRect(22, 6, 23, 21, Rgb{250, 232, 196});
    head("닉네임", 26, 115, 12, DT_LEFT);
    head("성별", 130, 172);
    if (allUsers)
        head("위치", 303, 358);
    else
        head("전적", 171, 245);
    for (int i = 0; i < rows; ++i) {
        const int y = 30 + 18 * i;
        if (i % 2) c.FillRect(9, y, 360, y + 16, Rgb{250, 246, 236});
        c.HLine(9, 360, y + 16, Rgb{236, 228, 212});
    }
    c.FillRect(362, 0, 383, h, Rgb{232, 222, 200});
    c.FillRect(362, 0, 363, h, Rgb{196, 180, 150});
    c.FillRect(382, 0, 383, h, Rgb{196, 180, 150});
    c.StrokeRound(0, 0, w, h, 3, 1, kFrame, true);
}

// A scroll part of 21 pixels wide in one of its three states: 0 up, 1 down, 2 the thumb.
void ListScrollPart(SkinCanvas& c, int kind, int state)
{
    const int w = c.Width(), h = c.Height();
    c.FillRect(0, 0, w, h, Rgb{232, 222, 200});
    const Rgb top = state == 2 ? kWoodDark : state == 1 ? Rgb{246, 218, 160} : kWoodLight;
    const Rgb bottom = state == 2 ? Rgb{186, 136, 74} : state == 1 ? Rgb{226, 184, 112} : kWood;
    c.FillRound(2, 1, w - 2, h - 1, 4, top, bottom);
    c.StrokeRound(2, 1, w - 2, h - 1, 4, 1, kFrame);
    const Rgb ink = state == 2 ? kPaper : kInk;
    if (kind == 2) {
        for (int k = -1; k <= 1; ++k) c.HLine(6, w - 6, h / 2 + 3 * k, ink, 0.8);
        return;
    }
    const int cx = w / 2, cy = h / 2 + (state == 2 ? 1 : 0);
    for (int row = 0; row < 4; ++row) {
        const int half = kind == 0 ? row + 1 : 4 - row;
        c.FillRect(cx - half, cy - 2 + row, cx + half, cy - 1 + row, ink);
    }
}

bool GenerateSprite(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    SpriteFileWriter w;
    if (recipe == "invite_lists") {
        SkinCanvas waiting(385, 121, kWell);
        InviteList(waiting, 5, false);
        SkinCanvas all(385, 220, kWell);
        InviteList(all, 10, true);
        if (!AddCut(w, waiting, false, error) || !AddCut(w, all, false, error)) return false;
        return FinishSprite(w, out, error);
    }
    if (recipe == "invite_buttons") {
        for (int kind = 0; kind < 3; ++kind)
            for (int state = 0; state < 3; ++state) {
                SkinCanvas c(21, kind == 2 ? 18 : 21, kWell);
                ListScrollPart(c, kind, state);
                if (!AddCut(w, c, false, error)) return false;
            }
        for (bool ticked : {false, true}) {
            SkinCanvas c(11, 11, kKey);
            c.FillRound(0, 0, 11, 11, 2, kWell, kPaperShade, true);
            c.StrokeRound(0, 0, 11, 11, 2, 1, kFrame, true);
            if (ticked) {
                c.Triangle(1.5, 5.5, 4.5, 8.5, 4.5, 10.0, kRed);
                c.Triangle(1.5, 5.5, 3.0, 4.5, 4.5, 8.5, kRed);
                c.Triangle(4.5, 8.5, 9.0, 1.5, 4.5, 10.0, kRed);
                c.Triangle(9.0, 1.5, 10.0, 3.0, 4.5, 10.0, kRed);
            }
            if (!AddCut(w, c, true, error)) return false;
        }
        return FinishSprite(w, out, error);
    }
    error = "unknown social sprite recipe \"" + recipe + "\"";
    return false;
}

}  // namespace

LUMO_ASSET_KIND("socialbmp", Generate);
LUMO_ASSET_KIND("socialspr", GenerateSprite);

}  // namespace assets
