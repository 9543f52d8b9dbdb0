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
//
// Shaped backgrounds are magenta outside their outline and nowhere inside; a marked option's picture
// covers exactly the empty box and label its background shows at the same place.
#include <algorithm>
#include <cmath>
#include <string>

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
void DialogPanel(SkinCanvas& c, const std::string& title, int flatFrom = -1, bool shaped = true)
{
    PanelSpec spec;
    spec.radius = shaped ? 12 : 2;
    spec.keyOutside = shaped;
    spec.bandHeight = kBand;
    spec.flatFrom = flatFrom;
    PaintPanel(c, spec);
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

// The empty box of a check box as the skins draw it (13 x 13 at (x, y)).
void EmptyBox(SkinCanvas& c, int x, int y)
{
    c.FillRound(x, y, x + 13, y + 13, 2, kWell, kPaperShade, true);
    c.StrokeRound(x, y, x + 13, y + 13, 2, 1, kFrame, true);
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
    EmptyBox(c, 117, 240);
    c.Text("게임 진행 방해도 함께 신고", RECT{136, 240, 290, 253}, kInk, 12, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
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
    error = "unknown social recipe \"" + recipe + "\"";
    return false;
}

}  // namespace

LUMO_ASSET_KIND("socialbmp", Generate);

}  // namespace assets
