/*
 * Runs the event pop-up in its two modes and supplies the day-silencing and page-address helpers
 * that the web notice shares. The mode given to the constructor settles everything later: the
 * background and shape, the buttons OnInitDialog lays out or hides, and whether DrawSkinContents
 * adds the counter and nickname. OnCommand turns a button into either a dialog result or a browser
 * page that leaves the dialog open. The player's data is read from g_Players[0] at each drawing,
 * so no copy is kept here.
 */
#include "service/Event_NoticeDlg.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/Config.h"
#include "core/Globals.h"
#include "game/GameView.h"
#include "game/Player.h"
#include "media/Sound.h"
#include "platform/base/Clock.h"
#include "service/FontSubstManager.h"
#include "service/OpenUrlInBrowser.h"
#include "service/WebShopStatus.h"

namespace {

constexpr int kClickSound = 16;
// Digit cell i starts at 229 + 21 * i: 229, 250, 271, 292 and 313. The step is one pixel more than
// kDigitW, which leaves a gap between digits.
constexpr int kFirstDigitX = 229, kDigitStep = 21, kDigitY = 74;
constexpr RECT kNicknameRect{131, 40, 265, 54};

void Click() { g_Sound.Play(kClickSound, 0, 100); }

}  // namespace

int TodayOfMonth()
{
    const std::time_t now = platform::WallTime();
    std::tm local{};
    // The re-entrant form fills the caller's own struct, so no shared static buffer is involved.
    localtime_r(&now, &local);
    return local.tm_mday;
}

// The default 0 is no day of a month, so a user without a saved value is not silenced. A saved 14
// matches on the 14th and stops matching on the 15th without being cleared.
bool SilencedToday(const char* key) { return ReadConfigInt(g_UserId.c_str(), key, 0) == TodayOfMonth(); }

void SilenceToday(const char* key) { WriteConfigInt(g_UserId.c_str(), key, TodayOfMonth()); }

// All trailing slashes of the host are dropped, because the paths passed in begin with their own.
// The result is empty when neither the setting nor the item shop's address gives a host, so a bare
// path is not returned.
std::string ServicePage(const char* hostKey, const char* path)
{
    std::string host = ReadConfigString("Web", hostKey, "");
    if (host.empty()) host = OriginOf(g_UrlItemShop);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host.empty() ? std::string() : host + path;
}

CEvent_NoticeDlg::CEvent_NoticeDlg(int mode, CWnd* parent)
    : CSkinnedDialog(IDD, parent,
                     mode == kEnd ? ".\\image\\Event\\Event20071002_End_bg.bmp" : ".\\image\\Event\\Event20071002_Pop_bg.bmp",
                     mode == kEnd ? Shape::None : Shape::ExactMagenta),
      m_Mode(mode)
{
}

INT_PTR CEvent_NoticeDlg::ShowIfWanted(int force)
{
    // Only kPop looks at the saved day; kEnd is shown whatever the user silenced.
    if (!force && m_Mode == kPop && SilencedToday(ConfigKey::DoNotShowWhatsNewThisDay)) return IDCANCEL;
    return DoModal();
}

std::vector<std::pair<int, int>> CEvent_NoticeDlg::CounterDigits(int64_t counter)
{
    // Five digits at most: a larger counter shows 99999, where its first five digits would show a
    // number many times too small (and a negative one shows 0).
    char text[8];
    // The clamp comes before the cast, so the value fits an int and the text is exactly five
    // digits plus the terminator. 42 becomes "00042".
    std::snprintf(text, sizeof text, "%05d", static_cast<int>(std::clamp<int64_t>(counter, 0, 99999)));
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < 5; ++i) {
        const int digit = text[i] - '0';
        // Zeros are skipped only until a first digit is stored, and the last place is exempt.
        // "00042" gives (4, 292) and (2, 313), "00105" keeps its inner zero, and "00000" gives (0,
        // 313).
        if (out.empty() && digit == 0 && i < 4) continue;
        out.emplace_back(digit, kFirstDigitX + kDigitStep * i);
    }
    return out;
}

int64_t CEvent_NoticeDlg::OwnCounter()
{
    const auto& info = g_Players[0].m_Info;
    // The first counter is widened before the addition, so the sum is made in 64 bits.
    return static_cast<int64_t>(info.eventCount[1]) + info.eventCount[2];
}

void CEvent_NoticeDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kPlayMore, m_PlayMore);
    DDX_Control(dx, kGamePage, m_GamePage);
    DDX_Control(dx, kViewEvent, m_ViewEvent);
    DDX_Control(dx, kCloseX, m_CloseX);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, kNotToday, m_NotToday);
}

BOOL CEvent_NoticeDlg::OnInitDialog()
{
    // The base goes first: in MFC it runs the data exchange that ties the button members to their
    // controls, and the calls below need those windows.
    CSkinnedDialog::OnInitDialog();
    if (m_Mode == kEnd) {
        m_DigitStrip.LoadFromFile(".\\image\\Event\\Event20071002_End_Num.bmp");
        m_ViewEvent.SetStripBitmapAt(282, 151, ".\\image\\Event\\Event20071002_End_BtnEvent.bmp", 4, nullptr);
        m_PlayMore.SetStripBitmapAt(39, 480, ".\\image\\Event\\Event20071002_End_BtnPlayMore.bmp", 4, nullptr);
        m_Cancel.SetStripBitmapAt(212, 480, ".\\image\\Event\\Event20071002_End_BtnQuit.bmp", 4, nullptr);
        for (CMyButton* b : {&m_CloseX, &m_NotToday, &m_GamePage}) b->EnableButton(0);
        // Buttons without a picture of this mode are not drawn.
        for (CMyButton* b : {&m_CloseX, &m_NotToday, &m_GamePage}) b->ShowWindow(SW_HIDE);
    } else {
        m_NotToday.SetStripBitmapAt(2, 547, ".\\image\\Event\\Event20071002_Pop_BtnToday.bmp", 4, nullptr);
        m_CloseX.SetStripBitmapAt(341, 547, ".\\image\\Event\\Event20071002_Pop_BtnClose.bmp", 4, nullptr);
        m_ViewEvent.SetStripBitmapAt(127, 214, ".\\image\\Event\\Event20071002_Pop_BtnView.bmp", 4, nullptr);
        for (CMyButton* b : {&m_Cancel, &m_PlayMore}) b->EnableButton(0);
        for (CMyButton* b : {&m_Cancel, &m_PlayMore}) b->ShowWindow(SW_HIDE);
        // The game page has no picture: it keeps its place of the template and shows its caption there.
        m_GamePage.m_PlainFace = true;
    }
    return TRUE;
}

void CEvent_NoticeDlg::DrawSkinContents(CDC& dc)
{
    if (m_Mode != kEnd) return;
    if (m_DigitStrip.IsLoaded()) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CGdiObject* old = mem.SelectObject(&m_DigitStrip);
        // The strip holds the digits side by side, so digit 7 is cut out at x = 7 * 20 = 140.
        for (const auto& [digit, x] : CounterDigits(OwnCounter()))
            dc.BitBlt(x, kDigitY, kDigitW, kDigitH, &mem, digit * kDigitW, 0, SRCCOPY);
        // The strip must leave the memory DC before that DC goes, since GDI does not let a bitmap
        // be selected into two DCs at once.
        mem.SelectObject(old);
    }
    // Declared outside the if so that the fallback font lives until the old font is selected back
    // at the end. It is created only when the game view's bold font has no handle.
    CFont own;
    CFont* font = g_pGameView ? &g_pGameView->m_BoldFont : nullptr;
    if (!font || !font->GetSafeHandle()) {
        own.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 32, "굴림");
        font = &own;
    }
    CFont* oldFont = dc.SelectObject(font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    RECT r = kNicknameRect;
    // strnlen stops at the field's size, so a nickname that fills it without a terminator is not
    // read past its end.
    const std::string nickname(g_Players[0].m_Info.nickname,
                               strnlen(g_Players[0].m_Info.nickname, sizeof g_Players[0].m_Info.nickname));
    FontSubDrawText(dc.GetSafeHdc(), nickname.c_str(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(oldFont);
}

BOOL CEvent_NoticeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kNotToday:
        SilenceToday(ConfigKey::DoNotShowWhatsNewThisDay);
        Click();
        EndDialog(IDOK);
        return TRUE;
    case kCloseX:
        Click();
        EndDialog(IDCANCEL);
        return TRUE;
    case kViewEvent:
        // The page opens and the dialog stays up, as no EndDialog follows.
        OpenUrlInBrowser(ServicePage("EventHost", "/event/2007/_10/071001_casual/").c_str());
        Click();
        return TRUE;
    case kPlayMore:
        Click();
        EndDialog(IDOK);
        return TRUE;
    case kGamePage:
        OpenUrlInBrowser(ServicePage("GameHost", "/igame/lumo").c_str());
        Click();
        return TRUE;
    default:
        return CSkinnedDialog::OnCommand(wParam, lParam);
    }
}

void CEvent_NoticeDlg::OnOK() { EndDialog(IDOK); }

// The IDCANCEL button has no case in OnCommand, so in MFC it arrives here through the base, as
// Escape does. kCloseX ends the dialog itself, which keeps the click sound to one for each press.
void CEvent_NoticeDlg::OnCancel()
{
    Click();
    EndDialog(IDCANCEL);
}
