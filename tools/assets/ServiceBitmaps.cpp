// Kind "servicebmp": the backgrounds of the service's windows, as 24-bit .bmp files: the item shop
// and its cash top-up (whose bodies are web pages, framed here), the event notice in its two modes
// with the digits of its point counter, the web notice shown on quitting (and its login mode), and
// the items' icons.
//
//   image/GameItem/GameItemBack.bmp          servicebmp  recipe=shop
//   image/GameItem/ChargeCashDlgBack.bmp     servicebmp  recipe=cash
//   image/Event/Event20071002_Pop_bg.bmp     servicebmp  recipe=event_pop
//   image/Event/Event20071002_End_bg.bmp     servicebmp  recipe=event_end
//   image/Event/Event20071002_End_Num.bmp    servicebmp  recipe=event_digits   (ten 20 x 25 digits)
//   image/Event/Event20071113_Bg.BMP         servicebmp  recipe=web_notice
//   image/Event/Event20071024_Login_Bg.bmp   servicebmp  recipe=login_notice
//   image/GameItem/item_jump.bmp             servicebmp  recipe=item_icon item=jump   (32 x 32)
//   image/GameItem/Btn_MyItem.bmp            servicebmp  recipe=tab label=내_아이템 w=116 h=22
//
// A tab strip holds four frames from the top: normal, hover, pushed, and selected (the frame a
// disabled tab button shows), which is the page's paper joined to the frame below it.
//
// Each leaves the places its window's buttons, pages and texts take free of drawing.
#include <string>

#include "tools/assets/Generator.h"
#include "tools/assets/SkinParts.h"

namespace assets {
namespace {

using namespace palette;

constexpr Rgb kHeadline{150, 40, 30};
constexpr Rgb kSoftInk{96, 70, 46};
constexpr Rgb kRibbon{196, 62, 44};
constexpr Rgb kRibbonDark{150, 40, 28};

void Title(SkinCanvas& c, const std::string& text, int bandHeight)
{
    PaintStone(c, 18, bandHeight / 2.0, 7, true);
    PaintStone(c, 33, bandHeight / 2.0, 7, false);
    c.TextShadowed(text, RECT{46, 0, c.Width() - 60, bandHeight}, kInk, Rgb{250, 232, 196}, 14, true,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The frame around a web page: a thin dark edge just outside the page's rectangle.
void PageFrame(SkinCanvas& c, int l, int t, int r, int b)
{
    c.FillRect(l - 2, t - 2, r + 2, b + 2, kWellEdge);
    c.FillRect(l - 1, t - 1, r + 1, b + 1, kFrame);
    c.FillRect(l, t, r, b, kWell);
}

// Rounded and keyed for a window shaped by its background; square for one that is not, which shows
// every pixel of it.
void Panel(SkinCanvas& c, int band, bool shaped = true)
{
    PanelSpec spec;
    spec.radius = shaped ? 12 : 2;
    spec.bandHeight = band;
    spec.keyOutside = shaped;
    PaintPanel(c, spec);
}

// A ribbon across the panel with a headline on it.
void Ribbon(SkinCanvas& c, int t, int b, const std::string& text, int pixels)
{
    for (int y = t; y < b; ++y) c.FillRect(14, y, c.Width() - 14, y + 1, Rgb::Mix(kRibbon, kRibbonDark, (y - t) / double(b - t)));
    c.HLine(14, c.Width() - 14, t, kGold);
    c.HLine(14, c.Width() - 14, b - 1, kGold);
    c.TextShadowed(text, RECT{14, t, c.Width() - 14, b}, Rgb{255, 244, 214}, Rgb{90, 20, 10}, pixels, true,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void Lines(SkinCanvas& c, int l, int t, int r, const std::initializer_list<const char*>& lines, int step = 22)
{
    for (const char* line : lines) {
        c.Text(line, RECT{l, t, r, t + step}, kSoftInk, 13, false, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        t += step;
    }
}

void Shop(SkinCanvas& c)
{
    Panel(c, 32);
    Title(c, "아이템 샵", 32);
    PageFrame(c, 11, 60, 476, 417);
    c.Text("구매한 아이템은 내 아이템에서 바로 사용할 수 있습니다.", RECT{16, 421, 420, 451}, kSoftInk, 12, false,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void Cash(SkinCanvas& c)
{
    Panel(c, 22);
    c.TextShadowed("캐시 충전", RECT{12, 0, 300, 22}, kInk, Rgb{250, 232, 196}, 13, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    PageFrame(c, 6, 22, 510, 592);
}

// The coin of the event: a gold disc with a stone on it.
void Coin(SkinCanvas& c, double cx, double cy, double r)
{
    c.Disc(cx + 2, cy + 3, r, Rgb{0, 0, 0}, false, 0.25);
    c.Disc(cx, cy, r, kGold, true);
    c.Disc(cx, cy, r * 0.78, Rgb{244, 212, 128}, true);
    PaintStone(c, cx, cy, r * 0.45, true);
}

// The announcement's foot, below its divider, is flat paper, the colour behind its two buttons: "not
// today" at (2, 547), whose face keeps clear of the frame by its picture's inset, and the close
// button at (341, 547), both 24 high with room below them to the bottom edge.
constexpr int kPopFoot = 535;
// The announcement's card is 400 wide. Its game page button has no picture and stands at its place of
// the window, (341, 102)-(429, 123), across the card's right edge: a tab of the card's paper stands out
// there to hold it, the ribbon above it and the headline below.
constexpr int kPopCardWidth = 400;
constexpr RECT kPopTab{380, 93, 442, 133};

void EventPopCard(SkinCanvas& c)
{
    PanelSpec spec;
    spec.bandHeight = 30;
    spec.flatFrom = kPopFoot;
    PaintPanel(c, spec);
    // The frame's inner light line stops at the foot, where the buttons stand at the edge.
    c.FillRect(2, kPopFoot, 3, c.Height() - 12, kPaperShade);
    c.FillRect(c.Width() - 3, kPopFoot, c.Width() - 2, c.Height() - 12, kPaperShade);
    Title(c, "이벤트 안내", 30);
    Ribbon(c, 40, 88, "가을맞이 승리 포인트 이벤트", 20);
    c.Text("이벤트에 대한 의견을 들려주세요", RECT{20, 101, 333, 124}, kSoftInk, 12, false,
           DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    c.Text("10월 한 달 동안 이기면 이벤트 포인트가 쌓입니다!", RECT{20, 132, 380, 156}, kHeadline, 14, true,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Coin(c, 110, 186, 22);
    Coin(c, 290, 186, 22);
    c.Text("한 판 이길 때마다 1점", RECT{140, 168, 262, 204}, kInk, 13, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The view button sits at (127, 214), 146 x 34.
    c.FillRound(20, 266, 380, 524, 8, kWell, Rgb{250, 244, 230});
    c.StrokeRound(20, 266, 380, 524, 8, 1, kWellEdge);
    c.Text("이벤트 선물", RECT{36, 274, 364, 300}, kHeadline, 14, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    Lines(c, 40, 304, 364,
          {"1등 (최다 포인트 1명): 고급 바둑판 세트", "2등 (10명): 슈퍼 방장 아이템 30일", "3등 (100명): 플러스 포인트 아이템 7일",
           "참가상: 포인트 50점 이상 모든 분께 점프 입장권", "", "기간: 10월 1일 ~ 10월 31일", "발표: 11월 7일 공지사항"});
    c.HLine(14, c.Width() - 14, kPopFoot - 1, kWellEdge);
}

void EventPop(SkinCanvas& c)
{
    SkinCanvas card(kPopCardWidth, c.Height(), kPaper);
    EventPopCard(card);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) c.Set(x, y, x < kPopCardWidth ? card.Get(x, y) : kKey);
    // The tab, drawn whole apart and set in from the card's inner edge outwards, so that the card's
    // frame opens into it and runs on around it.
    const RECT& t = kPopTab;
    SkinCanvas tab(c.Width(), c.Height(), kKey);
    tab.FillRound(t.left, t.top, t.right, t.bottom, 10, card.Get(kPopCardWidth - 20, t.top),
                  card.Get(kPopCardWidth - 20, t.bottom), true);
    tab.StrokeRound(t.left, t.top, t.right, t.bottom, 10, 2, kFrame, true);
    for (int y = t.top; y < t.bottom; ++y)
        for (int x = kPopCardWidth - 4; x < t.right; ++x) {
            const Rgb p = tab.Get(x, y);
            if (p.r != kKey.r || p.g != kKey.g || p.b != kKey.b) c.Set(x, y, p);
        }
}

void EventEnd(SkinCanvas& c)
{
    // The quit notice has no shape.
    Panel(c, 30, false);
    Title(c, "이벤트 진행 중", 30);
    // The nickname at (131, 40)-(265, 54), the counter's digits at (229 + 21 i, 74), 20 x 25 each.
    c.FillRound(124, 37, 272, 57, 6, kWell, kWell);
    c.StrokeRound(124, 37, 272, 57, 6, 1, kWellEdge);
    c.Text("님의 이벤트 포인트", RECT{40, 72, 222, 101}, kInk, 14, true, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    c.FillRound(224, 70, 340, 103, 5, Rgb{40, 30, 22}, Rgb{60, 44, 30});
    c.StrokeRound(224, 70, 340, 103, 5, 1, kGold);
    c.Text("점", RECT{344, 72, 380, 101}, kInk, 14, true, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    Ribbon(c, 112, 144, "아직 이벤트가 진행 중입니다!", 16);
    // The event button sits at (282, 151).
    c.Text("이벤트 내용을 확인해 보세요", RECT{20, 151, 276, 181}, kSoftInk, 13, false, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    Coin(c, 200, 240, 34);
    c.Text("한 판만 더 이기면 선물이 가까워집니다.", RECT{20, 286, 380, 314}, kHeadline, 14, true,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.FillRound(20, 322, 380, 466, 8, kWell, Rgb{250, 244, 230});
    c.StrokeRound(20, 322, 380, 466, 8, 1, kWellEdge);
    Lines(c, 40, 330, 364,
          {"1등: 고급 바둑판 세트", "2등: 슈퍼 방장 아이템 30일", "3등: 플러스 포인트 아이템 7일",
           "참가상: 50점 이상 점프 입장권", "기간: 10월 31일까지"});
}

// Ten digits side by side, light on the counter's dark well.
void EventDigits(SkinCanvas& c)
{
    for (int d = 0; d < 10; ++d) {
        const int l = d * 20;
        c.FillRect(l, 0, l + 20, 25, Rgb{40, 30, 22});
        c.FillRound(l + 1, 1, l + 19, 24, 3, Rgb{70, 52, 36}, Rgb{50, 38, 26});
        c.TextShadowed(std::string(1, static_cast<char>('0' + d)), RECT{l, 0, l + 20, 25}, Rgb{255, 226, 140},
                       Rgb{10, 6, 2}, 20, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// The web notice's page: no shape either; its headline, a row of stones and its lines in a well.
void NoticePage(SkinCanvas& c, const char* title, const char* ribbon, const char* headline,
                const std::initializer_list<const char*>& lines)
{
    Panel(c, 30, false);
    Title(c, title, 30);
    Ribbon(c, 46, 96, ribbon, 20);
    c.FillRound(20, 108, 380, 372, 8, kWell, Rgb{250, 244, 230});
    c.StrokeRound(20, 108, 380, 372, 8, 1, kWellEdge);
    // The stones stand right of the not-today button's place, (25, 144)-(170, 159).
    for (int i = 0; i < 5; ++i) PaintStone(c, 220 + i * 30, 150, 11, i % 2 == 0);
    c.Text(headline, RECT{30, 176, 370, 206}, kHeadline, 15, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Lines(c, 44, 214, 360, lines);
}

void WebNotice(SkinCanvas& c)
{
    NoticePage(c, "새 소식", "새 게임이 찾아왔습니다", "켈베인의 다른 게임도 즐겨 보세요!",
               {"오목을 즐기신 분께 드리는 특별 혜택", "새 게임 첫 접속 때 게임머니 두 배", "11월 한 달 동안 매일 출석 선물",
                "", "바로 가기를 누르면 새 창에서 열립니다."});
}

// The same notice in its login mode, with the login event's words.
void LoginNotice(SkinCanvas& c)
{
    NoticePage(c, "접속 이벤트", "접속만 해도 선물이 쏟아집니다", "10월 24일부터 접속 이벤트가 열립니다!",
               {"매일 처음 접속하면 게임머니 선물", "한 판을 둘 때마다 응모권 한 장", "일주일 내내 접속하면 점프 입장권",
                "", "당첨자는 공지사항에서 확인하세요."});
}

// An item's icon: a gold tile with the item's mark (jump: an arrow up; supermaster: a crown;
// pluspoint: a plus).
void ItemIcon(SkinCanvas& c, const std::string& item)
{
    const int w = c.Width(), h = c.Height();
    c.FillRound(0, 0, w, h, 6, Rgb{250, 222, 140}, Rgb{206, 150, 60});
    c.StrokeRound(0, 0, w, h, 6, 1, kFrame);
    c.HLine(5, w - 5, 1, Rgb{255, 246, 214}, 0.7);
    const double cx = w / 2.0, cy = h / 2.0, s = w * 0.32;
    const Rgb ink{150, 40, 30}, shine{255, 250, 236};
    if (item == "jump") {
        c.Triangle(cx, cy - s, cx - s, cy, cx + s, cy, ink);
        c.FillRect(static_cast<int>(cx - s * 0.4), static_cast<int>(cy), static_cast<int>(cx + s * 0.4), static_cast<int>(cy + s), ink);
    } else if (item == "supermaster") {
        const int base = static_cast<int>(cy + s * 0.6);
        c.FillRect(static_cast<int>(cx - s), static_cast<int>(cy), static_cast<int>(cx + s), base, ink);
        for (int k = -1; k <= 1; ++k) c.Triangle(cx + k * s * 0.8 - s * 0.35, cy, cx + k * s * 0.8 + s * 0.35, cy, cx + k * s * 0.8, cy - s, ink);
        c.Disc(cx, cy + s * 0.3, s * 0.18, shine);
    } else {
        const int t = static_cast<int>(s * 0.3);
        c.FillRect(static_cast<int>(cx - s), static_cast<int>(cy) - t, static_cast<int>(cx + s), static_cast<int>(cy) + t, ink);
        c.FillRect(static_cast<int>(cx) - t, static_cast<int>(cy - s), static_cast<int>(cx) + t, static_cast<int>(cy + s), ink);
    }
}

void Tab(SkinCanvas& c, int w, int h, const std::string& label)
{
    for (int i = 0; i < 3; ++i) PaintButtonFace(c, 0, h * i, w, h + 6, ButtonLook::Primary, StateOfFrame(i), label);
    // The selected tab: open at the bottom onto the page.
    const int t = h * 3;
    c.FillRect(0, t, w, t + h, Rgb{226, 188, 126});
    c.FillRound(0, t, w, t + h + 8, 6, kWell, kWell);
    c.StrokeRound(0, t, w, t + h + 8, 6, 1, kFrame);
    c.TextShadowed(label, RECT{0, t + 1, w, t + h}, kInk, kWell, 13, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

bool GenerateServiceBitmap(const AssetSpec& spec, const GenerateContext&, std::vector<uint8_t>& out, std::string& error)
{
    const std::string recipe = spec.Get("recipe");
    if (recipe == "tab") {
        long w = 0, h = 0;
        if (!spec.GetInt("w", 116, 16, 300, w, error) || !spec.GetInt("h", 22, 8, 60, h, error)) return false;
        const int fw = static_cast<int>(w), fh = static_cast<int>(h);
        // Each frame is painted taller than it is and cut by the next one, so its bottom corners are
        // square where the tab meets the page.
        SkinCanvas c(fw, fh * 4 + 8, Rgb{226, 188, 126});
        Tab(c, fw, fh, LabelFromManifest(spec.Get("label")));
        SkinCanvas strip(fw, fh * 4, Rgb{226, 188, 126});
        for (int y = 0; y < fh * 4; ++y)
            for (int x = 0; x < fw; ++x) strip.Set(x, y, c.Get(x, y));
        out = strip.Bmp();
        return true;
    }
    if (recipe == "item_icon") {
        const std::string item = spec.Get("item");
        if (item != "jump" && item != "supermaster" && item != "pluspoint") {
            error = "item must be jump, supermaster or pluspoint";
            return false;
        }
        SkinCanvas c(32, 32, kPaper);
        ItemIcon(c, item);
        out = c.Bmp();
        return true;
    }
    struct Recipe {
        const char* name;
        int w, h;
        void (*paint)(SkinCanvas&);
    };
    static const Recipe recipes[] = {
        {"shop", 487, 458, Shop},           {"cash", 516, 598, Cash},
        {"event_pop", 444, 584, EventPop},  {"event_end", 400, 528, EventEnd},
        {"event_digits", 200, 25, EventDigits}, {"web_notice", 400, 472, WebNotice},
        {"login_notice", 400, 472, LoginNotice},
    };
    for (const Recipe& r : recipes) {
        if (recipe != r.name) continue;
        SkinCanvas c(r.w, r.h, kPaper);
        r.paint(c);
        out = c.Bmp();
        return true;
    }
    error = "unknown recipe '" + recipe + "'";
    return false;
}

}  // namespace

LUMO_ASSET_KIND("servicebmp", GenerateServiceBitmap);

}  // namespace assets
