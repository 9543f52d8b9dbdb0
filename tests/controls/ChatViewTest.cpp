#include <string>

#include "controls/ChatViewEdit.h"
#include "controls/GrpChatEdit.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/platform/controls/ControlTestSupport.h"

namespace {

using controls_test::ColourAt;
using controls_test::Text;

constexpr DWORD kLogStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

// The game room's log, recording the scroll requests it is sent.
class RecordingChatView : public CChatViewEdit {
public:
    std::vector<WPARAM> scrolls;
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_VSCROLL) scrolls.push_back(w);
        return CChatViewEdit::WindowProc(msg, w, l);
    }
};

// A screen with a chat log placed as the lobby places its own: (20, 440) to (345, 560).
class ChatViews : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_Screen.fill = RGB(64, 44, 28);
        m_Screen.CreateTop(0, 0, 800, 600);
        m_Font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "굴림");
    }
    HWND MakeLog(CChatViewEdit& view, DWORD style = kLogStyle)
    {
        HWND h = CreateWindowEx(0, "RICHEDIT", "", style, 20, 440, 325, 120, m_Screen.m_hWnd,
                                reinterpret_cast<HMENU>(1019), nullptr, nullptr);
        EXPECT_TRUE(view.SubclassWindow(h));
        view.SetFont(&m_Font);
        view.SetReadOnly(TRUE);
        platform::RunUntilIdle();
        return h;
    }
    RecordingWnd m_Screen;
    CFont m_Font;
};

TEST_F(ChatViews, TheOldestBytesGoOnceTheLogHoldsMoreThan1024)
{
    struct Case {
        const char* name;
        std::string before;
        std::string appended;
        std::string after;
    } cases[] = {
        {"exactly 1024: nothing goes", std::string(1024, 'a'), "xy\n", std::string(1024, 'a') + "xy\n"},
        {"1025: as many as come", "bc" + std::string(1023, 'a'), "xy\n", std::string(1022, 'a') + "xy\n"},
        // The cut would fall inside the second double-byte character: it takes that one whole.
        {"a double-byte character is never halved", "a" + [] {
             std::string s;
             for (int i = 0; i < 512; ++i) s += "가";
             return s;
         }(),
         "xyz\n", [] {
             std::string s;
             for (int i = 0; i < 510; ++i) s += "가";
             return s + "xyz\n";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChatViewEdit view;
        HWND h = MakeLog(view);
        view.SetWindowText(c.before.c_str());
        view.AddChatText(c.appended.c_str(), RGB(0, 0, 0), 0);
        EXPECT_EQ(Text(h), c.after);
        view.DestroyWindow();
    }

    // From the first cut on, the length stays where it first passed the limit.
    CChatViewEdit view;
    HWND h = MakeLog(view);
    for (int i = 0; i < 300; ++i) view.AddChatText(("line " + std::to_string(i % 10) + "\n").c_str(), RGB(0, 0, 0), 0);
    int level = view.GetWindowTextLength();
    EXPECT_GT(level, 1024);
    EXPECT_LE(level, 1024 + 7);
    for (int i = 0; i < 50; ++i) view.AddChatText("line 0\n", RGB(0, 0, 0), 0);
    EXPECT_EQ(view.GetWindowTextLength(), level);
    EXPECT_EQ(Text(h).substr(Text(h).size() - 7), "line 0\n");
}

TEST_F(ChatViews, EachLineKeepsItsOwnColourAndTheViewFollowsTheNewest)
{
    RecordingChatView view;
    HWND h = MakeLog(view);
    view.AddChatText("## <행운의돌>님 입장 ##\n", RGB(30, 150, 30), 0);
    // While the text fits the view there is nothing to scroll.
    EXPECT_TRUE(view.scrolls.empty());
    view.AddChatText(CString("[서버 알림] 점검이 있습니다.\r\n"), RGB(200, 0, 0), 0);
    view.AddChatText("", RGB(0, 0, 255), 0);
    view.AddChatText("ID : stone(돌)> 안녕\n", RGB(0, 0, 0), 0);
    EXPECT_EQ(ColourAt(h, 0), RGB(30, 150, 30));
    EXPECT_EQ(ColourAt(h, 25), RGB(200, 0, 0));
    EXPECT_EQ(ColourAt(h, static_cast<LONG>(Text(h).find("ID"))), RGB(0, 0, 0));

    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    view.SetSel(0, 1);
    view.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_UNDERLINE | CFE_AUTOCOLOR), 0u);

    // Once there is more than a view of text, every line brings the view to the bottom.
    for (int i = 0; i < 20; ++i) view.AddChatText("more\n", RGB(0, 0, 0), 0);
    ASSERT_FALSE(view.scrolls.empty());
    EXPECT_EQ(view.scrolls.back(), static_cast<WPARAM>(SB_BOTTOM));
    EXPECT_EQ(view.GetScrollPos(SB_VERT), view.GetScrollLimit(SB_VERT));
}

TEST_F(ChatViews, AFocusedReaderScrolledUpKeepsHisPlace)
{
    RecordingChatView view;
    MakeLog(view);
    for (int i = 0; i < 30; ++i) view.AddChatText("line\n", RGB(0, 0, 0), 0);
    // The view keeps the focus only when nothing else had it.
    ::SetFocus(nullptr);
    view.SetFocus();
    ASSERT_EQ(::GetFocus(), view.m_hWnd);
    view.SendMessage(WM_VSCROLL, SB_TOP, 0);
    view.scrolls.clear();
    view.AddChatText("new\n", RGB(0, 0, 0), 0);
    ASSERT_EQ(view.scrolls.size(), 1u);
    EXPECT_EQ(LOWORD(view.scrolls[0]), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(view.scrolls[0]), 0);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 0);

    // Within two units of the bottom the reader counts as at the bottom.
    view.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    int limit = view.GetScrollLimit(SB_VERT);
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<DWORD>(limit - 2)), 0);
    view.scrolls.clear();
    view.AddChatText("newer\n", RGB(0, 0, 0), 0);
    ASSERT_EQ(view.scrolls.size(), 1u);
    EXPECT_EQ(view.scrolls[0], static_cast<WPARAM>(SB_BOTTOM));
}

TEST_F(ChatViews, TheFocusGoesBackWhereItCameFrom)
{
    CChatViewEdit view;
    MakeLog(view);
    HWND input = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 565, 300, 20, m_Screen.m_hWnd,
                                reinterpret_cast<HMENU>(1020), nullptr, nullptr);
    ::SetFocus(input);
    platform::input::Click(100, 480);  // a click into the log
    platform::RunUntilIdle();
    EXPECT_EQ(::GetFocus(), input);
    view.SetFocus();
    EXPECT_EQ(::GetFocus(), input);
}

TEST_F(ChatViews, TheLobbyLogPutsTheSkinnedBarBesideItAndItFollowsTheLog)
{
    CGrpChatEdit view;
    HWND h = MakeLog(view, kLogStyle | ES_READONLY);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_SIZE;
    cf.yHeight = 180;  // 9 points
    view.SetDefaultCharFormat(cf);
    view.Init(0, 0);
    ASSERT_NE(view.m_ScrollBar.m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(view.m_ScrollBar.m_hWnd), m_Screen.m_hWnd);
    EXPECT_EQ(view.m_ScrollBar.GetDlgCtrlID(), 0xFFFF);
    CRect bar;
    view.m_ScrollBar.GetWindowRect(&bar);
    EXPECT_EQ(bar, CRect(345, 440, 357, 560));
    EXPECT_EQ(view.m_ScrollBar.m_LineHeight, 12);  // MulDiv(9, 96, 72)
    // The log's own bar is gone: its whole width is text.
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 325);
    view.MoveWindow(20, 440, 325, 120);
    view.m_ScrollBar.GetWindowRect(&bar);
    EXPECT_EQ(bar.Width(), view.m_ScrollBar.m_ThumbWidth);

    for (int i = 0; i < 40; ++i) view.AddChatText(("줄 " + std::to_string(i) + "\n").c_str(), RGB(0, 0, 0), 0);
    platform::RunUntilIdle();
    int bottomThumb = view.m_ScrollBar.m_ThumbTop;
    EXPECT_EQ(bottomThumb, 120 - 26 - 26);

    // The wheel: one line against it through the bar, then the view's own three lines with it, so a
    // turn scrolls two lines (three at the top, where the line against it has nowhere to go); less
    // than a notch only takes the line down. The thumb follows.
    view.SendMessage(WM_VSCROLL, SB_TOP, 0);
    platform::RunUntilIdle();
    EXPECT_EQ(view.m_ScrollBar.m_ThumbTop, 26);
    view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    const int lineHeight = view.GetScrollPos(SB_VERT) / 3;
    ASSERT_GT(lineHeight, 0);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 3 * lineHeight);
    EXPECT_GT(view.m_ScrollBar.m_ThumbTop, 26);
    const struct {
        short delta;
        int lines;  // where the log then stands
    } turns[] = {{-WHEEL_DELTA, 5}, {WHEEL_DELTA, 3}, {WHEEL_DELTA, 1}, {WHEEL_DELTA, 0}, {WHEEL_DELTA / 2, 1}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.delta);
        view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(t.delta)), 0);
        EXPECT_EQ(view.GetScrollPos(SB_VERT), t.lines * lineHeight);
    }
    view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), 0);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(view.m_ScrollBar.m_ThumbTop, 26);
    (void)h;
}

TEST_F(ChatViews, SnapshotOfTheLobbyLogWithColouredLines)
{
    CGrpChatEdit view;
    MakeLog(view, kLogStyle | ES_READONLY);
    view.Init(0, 0);
    view.SetBackgroundColor(FALSE, RGB(250, 246, 236));
    struct Line {
        const char* text;
        COLORREF colour;
    } lines[] = {
        {"[서버 알림] 오늘 밤 12시부터 30분간 정기 점검이 있습니다.\n", RGB(200, 40, 30)},
        {"## <행운의돌>님 입장 ##\n", RGB(30, 150, 30)},
        {"ID : blackstone(흑돌마스터)> 안녕하세요~ 한 판 두실 분?\n", RGB(40, 40, 40)},
        {"ID : whitecrane(백학)> 저요! 3번 방으로 오세요\n", RGB(40, 40, 40)},
        {"귓말: ID : moonlight(달빛)> 아까 대국 잘 봤어요 ㅎㅎ\n", RGB(150, 60, 170)},
        {"[행운의돌]님 나가기 예약\n", RGB(150, 150, 0)},
        {"ID : blackstone(흑돌마스터)> 삼삼은 금지인 거 아시죠?\n", RGB(40, 40, 40)},
        {"## 당신은 방장입니다 ##\n", RGB(30, 150, 30)},
        {"[이벤트] 주말 동안 승리 시 포인트 2배!\n", RGB(20, 90, 190)},
    };
    for (const Line& l : lines) view.AddChatText(l.text, l.colour, 0);
    platform::RunUntilIdle();
    WriteSnapshot("chatview_lobby", CRect(10, 430, 367, 570));

    // The newest lines in sight, each on its own line in its own colour, in the order they came; the
    // oldest ones (the notice in red and the first green line) have scrolled away.
    const RECT log{20, 440, 345, 560};
    const auto ink = [&](COLORREF c) { return InkOf(log, c, RGB(250, 246, 236)); };
    EXPECT_EQ(ink(RGB(200, 40, 30)).count, 0) << "the oldest line still in sight";
    const COLORREF inOrder[] = {RGB(150, 60, 170), RGB(150, 150, 0), RGB(30, 150, 30), RGB(20, 90, 190)};
    LONG above = log.top;
    for (COLORREF c : inOrder) {
        const Ink line = ink(c);
        SCOPED_TRACE(testing::Message() << "the line in RGB(" << int(GetRValue(c)) << ", " << int(GetGValue(c)) << ", "
                                        << int(GetBValue(c)) << ")");
        ASSERT_TRUE(InkWithin(line, log));
        EXPECT_LT(line.box.bottom - line.box.top, 16) << "more than one line";
        EXPECT_GT(line.box.top, above) << "out of order";
        EXPECT_LE(line.box.left, log.left + 8) << "not from the line's start";
        above = line.box.top;
    }
    EXPECT_GE(ink(RGB(20, 90, 190)).box.bottom, log.bottom - 20) << "the newest line is not at the bottom";
}

}  // namespace
