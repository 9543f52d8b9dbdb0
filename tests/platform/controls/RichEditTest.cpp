// The rich edit as the chat logs use it: coloured lines appended at the end, the oldest text cut
// off through the selection, line counts, and scrolling with its scroll bar.
#include "tests/platform/controls/ControlTestSupport.h"

#include <algorithm>
#include <string>

using namespace controls_test;

namespace {

constexpr int kLog = 1000;
constexpr DWORD kLogStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_READONLY;

class RichEditTest : public PlatformTest {
protected:
    TestDialog dlg;
    HWND log = nullptr;
    void Open(DWORD style = kLogStyle)
    {
        ASSERT_TRUE(dlg.Open({{"RICHEDIT", "", kLog, 10, 10, 120, 60, style}}));
        log = dlg.Item(kLog);
        ASSERT_TRUE(log);
        platform::RunUntilIdle();
    }
    SCROLLINFO Scroll() const
    {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(log, SB_VERT, &si);
        return si;
    }
    int Limit() const
    {
        SCROLLINFO si = Scroll();
        return si.nMax - std::max(0, static_cast<int>(si.nPage) - 1);
    }
    void Fill(int lines)
    {
        for (int i = 0; i < lines; ++i) AppendColoured(log, ("줄 " + std::to_string(i) + "\n").c_str(), RGB(0, 0, 0));
        platform::RunUntilIdle();
    }
};

TEST_F(RichEditTest, AppendedLinesKeepTheirOwnColours)
{
    Open();
    AppendColoured(log, "[알림] 첫 줄\n", RGB(200, 0, 0));
    AppendColoured(log, "둘째 줄\r\n", RGB(0, 0, 200));
    AppendColoured(log, "", RGB(0, 150, 0));  // nothing visible changes
    AppendColoured(log, "셋째\n", RGB(0, 150, 0));
    EXPECT_EQ(Text(log), "[알림] 첫 줄\n둘째 줄\r\n셋째\n");
    EXPECT_EQ(GetWindowTextLength(log), 13 + 9 + 5);
    GETTEXTLENGTHEX g{GTL_NUMBYTES, 949};
    EXPECT_EQ(SendMessage(log, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g), 0), 27);
    EXPECT_EQ(ColourAt(log, 0), RGB(200, 0, 0));
    EXPECT_EQ(ColourAt(log, 13), RGB(0, 0, 200));
    EXPECT_EQ(ColourAt(log, 22), RGB(0, 150, 0));
    EXPECT_EQ(SendMessage(log, EM_GETLINECOUNT, 0, 0), 4);  // three lines and the empty one after them

    // And they are drawn so: each line's band holds glyph pixels in exactly its colour.
    SendMessage(log, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    platform::RunUntilIdle();
    const GdiBitmap& screen = platform::ComposeScreen();
    // Glyph edges are blended with the white background, so a pixel is counted by its hue.
    int channel[3] = {0, 2, 1};  // red, blue, green
    for (int line = 0; line < 3; ++line) {
        LRESULT at = SendMessage(log, EM_POSFROMCHAR, static_cast<WPARAM>(SendMessage(log, EM_LINEINDEX, line, 0)), 0);
        POINT top = ScreenAt(log, 0, static_cast<short>(HIWORD(at)));
        RECT cr;
        GetClientRect(log, &cr);
        int found = 0, other = 0;
        for (int y = top.y; y < top.y + 12; ++y)
            for (int x = top.x; x < top.x + cr.right; ++x) {
                uint32_t px = screen.GetXrgb(x, y);
                int c[3] = {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF), static_cast<int>(px & 0xFF)};
                int own = c[channel[line]];
                bool ink = std::min({c[0], c[1], c[2]}) < 160;
                if (!ink) continue;
                bool mine = true;
                for (int k = 0; k < 3; ++k)
                    if (k != channel[line] && c[k] + 30 > own) mine = false;
                (mine ? found : other) += 1;
            }
        EXPECT_GT(found, 10) << "line " << line;
        EXPECT_GT(found, 4 * other) << "line " << line;
    }
}

TEST_F(RichEditTest, TrimmingTheOldestTextNeverSplitsADoubleByteCharacter)
{
    Open();
    AppendColoured(log, "가나다\n", RGB(200, 0, 0));
    AppendColoured(log, "라마\n", RGB(0, 0, 200));
    // Three bytes end inside 나: the cut takes the whole character.
    SendMessage(log, EM_SETSEL, 0, 3);
    SendMessage(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    EXPECT_EQ(Text(log), "다\n라마\n");
    EXPECT_EQ(ColourAt(log, 0), RGB(200, 0, 0));
    EXPECT_EQ(ColourAt(log, 3), RGB(0, 0, 200));
    // Cutting through a line break's pair takes the pair.
    SetWindowText(log, "ab\r\ncd");
    SendMessage(log, EM_SETSEL, 0, 3);
    SendMessage(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    EXPECT_EQ(Text(log), "cd");
}

TEST_F(RichEditTest, LongLinesWrapOnCharactersAndCountAsLines)
{
    Open();
    std::string korean;
    for (int i = 0; i < 30; ++i) korean += "한";
    AppendColoured(log, (korean + "\n").c_str(), RGB(0, 0, 0));
    AppendColoured(log, "word word word word word word word word\n", RGB(0, 0, 0));
    int lines = static_cast<int>(SendMessage(log, EM_GETLINECOUNT, 0, 0));
    EXPECT_GT(lines, 4);
    for (int i = 0; i < lines; ++i) {
        LRESULT start = SendMessage(log, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
        if (start >= GetWindowTextLength(log)) continue;  // the empty line after the last break
        if (start < 61) {
            EXPECT_EQ(start % 2, 0) << "line " << i << " starts inside a character";
        } else {
            // English wraps between words.
            EXPECT_TRUE(start == 61 || Text(log)[static_cast<size_t>(start) - 1] == ' ') << "line " << i;
        }
    }
}

TEST_F(RichEditTest, TheScrollBarFollowsTheTextAndKeepsItsLimits)
{
    Open();
    RECT full;
    GetClientRect(log, &full);
    Fill(2);
    // While the text fits there is nothing to scroll and no bar.
    EXPECT_EQ(Scroll().nMax, 0);
    EXPECT_EQ(Limit(), 0);
    Fill(20);
    RECT narrow;
    GetClientRect(log, &narrow);
    EXPECT_LT(narrow.right, full.right);  // the bar takes its room
    SCROLLINFO si = Scroll();
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(static_cast<int>(si.nPage), narrow.bottom);
    int lines = static_cast<int>(SendMessage(log, EM_GETLINECOUNT, 0, 0));
    int lineHeight = (si.nMax + 1) / lines;
    EXPECT_EQ((si.nMax + 1) % lines, 0);

    SendMessage(log, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(GetScrollPos(log, SB_VERT), Limit());
    SendMessage(log, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(GetScrollPos(log, SB_VERT), Limit());
    SendMessage(log, WM_VSCROLL, SB_TOP, 0);
    SendMessage(log, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(GetScrollPos(log, SB_VERT), 0);
    SendMessage(log, EM_LINESCROLL, 0, 2);
    EXPECT_EQ(GetScrollPos(log, SB_VERT), 2 * lineHeight);
    EXPECT_EQ(SendMessage(log, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
    SendMessage(log, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
    EXPECT_EQ(GetScrollPos(log, SB_VERT), 5);
    LRESULT r = SendMessage(log, EM_SCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(HIWORD(r), TRUE);

    // The caret's line is brought into view.
    SendMessage(log, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    SendMessage(log, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(GetScrollPos(log, SB_VERT), Limit());

    // The mouse on the bar: a click on its down arrow scrolls one line.
    SendMessage(log, WM_VSCROLL, SB_TOP, 0);
    RECT wr;
    GetWindowRect(log, &wr);
    platform::input::Click(wr.right - 8, wr.bottom - 6);
    platform::RunUntilIdle();
    EXPECT_EQ(GetScrollPos(log, SB_VERT), lineHeight);

    // The wheel, for the window that has the focus: three lines a notch, towards the user down.
    SetFocus(log);
    platform::input::Wheel(wr.left + 5, wr.top + 5, -WHEEL_DELTA);
    platform::RunUntilIdle();
    EXPECT_EQ(GetScrollPos(log, SB_VERT), 4 * lineHeight);
}

TEST_F(RichEditTest, FlatBarsWithEveryArrowDisabledGiveTheirRoomAndStillReport)
{
    Open();
    RECT full;
    GetClientRect(log, &full);
    ASSERT_TRUE(InitializeFlatSB(log));
    FlatSB_EnableScrollBar(log, SB_BOTH, ESB_DISABLE_BOTH);
    Fill(20);
    RECT now;
    GetClientRect(log, &now);
    EXPECT_EQ(now.right, full.right);
    SendMessage(log, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_GT(GetScrollPos(log, SB_VERT), 0);
    EXPECT_EQ(GetScrollPos(log, SB_VERT), Limit());
}

TEST_F(RichEditTest, BackgroundEventMaskDefaultFormatAndReadOnly)
{
    Open();
    EXPECT_EQ(SendMessage(log, EM_SETBKGNDCOLOR, 0, RGB(237, 242, 245)), static_cast<LRESULT>(GetSysColor(COLOR_WINDOW)));
    platform::RunUntilIdle();
    RECT cr;
    GetClientRect(log, &cr);
    POINT p = ScreenAt(log, cr.right - 3, cr.bottom - 3);
    EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(237, 242, 245));

    // Change notifications only when the mask asks for them.
    AppendColoured(log, "a\n", 0);
    EXPECT_EQ(dlg.Count(kLog, EN_CHANGE), 0u);
    EXPECT_EQ(SendMessage(log, EM_SETEVENTMASK, 0, ENM_CHANGE), 0);
    AppendColoured(log, "b\n", 0);
    EXPECT_EQ(dlg.Count(kLog, EN_CHANGE), 1u);
    EXPECT_EQ(SendMessage(log, EM_GETEVENTMASK, 0, 0), static_cast<LRESULT>(ENM_CHANGE));

    // The default format gives the height in twips (a 12-pixel font is 9 points).
    HFONT f = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 6, 32, "굴림");
    SendMessage(log, WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
    DeleteObject(reinterpret_cast<HGDIOBJ>(f));
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    SendMessage(log, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    EXPECT_EQ(cf.yHeight / 20, 9);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);

    // Read-only: typing changes nothing, but the program's appends still land.
    SetFocus(log);
    Type("zz");
    EXPECT_EQ(Text(log), "a\nb\n");
}

}  // namespace
