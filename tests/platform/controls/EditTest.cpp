// The edit control through real input: Korean typing as double-byte WM_CHAR pairs, the limit,
// selection by keys and mouse, and the dialog's keys.
#include "tests/platform/controls/ControlTestSupport.h"

using namespace controls_test;

namespace {

constexpr int kEdit = 100;
constexpr DWORD kSingle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

class EditTest : public PlatformTest {
protected:
    TestDialog dlg;
    HWND edit = nullptr;
    void Open(DWORD style = kSingle, short cx = 120, short cy = 14)
    {
        ASSERT_TRUE(dlg.Open({{"Edit", "", kEdit, 10, 10, cx, cy, style},
                              {"Button", "확인", IDOK, 10, 100, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
                              {"Button", "취소", IDCANCEL, 70, 100, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP}}));
        edit = dlg.Item(kEdit);
        platform::RunUntilIdle();
        SetFocus(edit);
        platform::RunUntilIdle();
    }
};

TEST_F(EditTest, KoreanArrivesAsDoubleBytePairsAndIsEditedWholeCharacters)
{
    Open();
    Type("가나a다");
    EXPECT_EQ(Text(edit), "가나a다");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{7}, DWORD{7}));
    // Each character is one change, not one per byte.
    EXPECT_EQ(dlg.Count(kEdit, EN_CHANGE), 4u);

    Press(VK_LEFT);  // over 다: two bytes
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{5}, DWORD{5}));
    Press(VK_LEFT);
    Press(VK_LEFT);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{2}, DWORD{2}));
    Press(VK_DELETE);  // 나 goes whole
    EXPECT_EQ(Text(edit), "가a다");
    Press(VK_END);
    Press(VK_BACK);
    EXPECT_EQ(Text(edit), "가a");

    // A lead byte whose second half never comes is dropped, never stored alone.
    Type("\xB0" "1");
    EXPECT_EQ(Text(edit), "가a1");
    // The committed form of an input method arrives as one double-byte character too.
    SendMessage(edit, WM_IME_CHAR, 0xB3AA, 0);  // 나
    EXPECT_EQ(Text(edit), "가a1나");
}

TEST_F(EditTest, TheLimitCountsBytesAndNeverKeepsHalfACharacter)
{
    Open();
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    Type("ab가나");  // 나 would need bytes 5 and 6
    EXPECT_EQ(Text(edit), "ab가");
    EXPECT_GE(dlg.Count(kEdit, EN_MAXTEXT), 1u);

    // A replacement is cut to what fits, at a character boundary.
    SetWindowText(edit, "a");
    SendMessage(edit, EM_SETSEL, 1, 1);
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("가나다"));
    EXPECT_EQ(Text(edit), "a가나");
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 5);

    // The dialog's exchange sets the limit from its maximum length.
    struct Exchange : TestDialog {
        CString value;
        void DoDataExchange(CDataExchange* dx) override
        {
            DDX_Text(dx, kEdit, value);
            DDV_MaxChars(dx, value, 4);
        }
    } x;
    ASSERT_TRUE(x.Open({{"Edit", "", kEdit, 10, 10, 80, 14, kSingle}}));
    x.UpdateData(FALSE);
    EXPECT_EQ(SendMessage(x.Item(kEdit), EM_GETLIMITTEXT, 0, 0), 4);
}

TEST_F(EditTest, SelectionByKeysMouseAndMessagesStaysOnCharacterBoundaries)
{
    Open();
    Type("가나다라");
    Press(VK_HOME);
    PressShifted(VK_RIGHT);
    PressShifted(VK_RIGHT);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{4}));
    Type("x");  // typing replaces the selection
    EXPECT_EQ(Text(edit), "x다라");

    // A position inside a double-byte character is moved off it: the selection covers it whole.
    SendMessage(edit, EM_SETSEL, 2, 4);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{1}, DWORD{5}));
    SendMessage(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{5}));

    // Dragging the mouse from the start to the end selects everything; a click then places the
    // caret on a boundary.
    RECT cr;
    GetClientRect(edit, &cr);
    POINT a = ScreenAt(edit, 1, cr.bottom / 2), b = ScreenAt(edit, cr.right - 2, cr.bottom / 2);
    platform::input::MouseMove(a.x, a.y);
    platform::input::MouseDown(a.x, a.y);
    platform::input::MouseMove(b.x, b.y);
    platform::input::MouseUp(b.x, b.y);
    platform::RunUntilIdle();
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{5}));
    LRESULT p = SendMessage(edit, EM_POSFROMCHAR, 3, 0);
    ClickAt(edit, static_cast<short>(LOWORD(p)) + 1, cr.bottom / 2);
    auto s = Selection(edit);
    EXPECT_EQ(s.first, s.second);
    EXPECT_TRUE(s.first == 1 || s.first == 3 || s.first == 5) << s.first;
}

TEST_F(EditTest, EnterAndEscapeReachTheDialog)
{
    struct Case {
        const char* name;
        DWORD style;
        int oks, cancels;   // after Enter, then after Escape
        const char* text;   // after Enter
    } cases[] = {
        {"single line", kSingle, 1, 1, "ab"},
        {"multi-line", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, 1, 1, "ab"},
        {"multi-line want-return", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, 0, 1,
         "ab\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.oks = dlg.cancels = 0;
        Open(c.style, 120, 30);
        Type("ab");
        Press(VK_RETURN);
        EXPECT_EQ(dlg.oks, c.oks);
        EXPECT_EQ(Text(edit), c.text);
        Press(VK_ESCAPE);
        platform::RunUntilIdle();
        EXPECT_EQ(dlg.cancels, c.cancels);
        dlg.DestroyWindow();
        platform::RunUntilIdle();
    }
}

TEST_F(EditTest, FocusNotificationsCaretReadOnlyAndTabSelection)
{
    Open();
    SetWindowText(edit, "가나");
    HWND owner = nullptr;
    RECT caret;
    EXPECT_TRUE(platform::win::CaretVisibleNow(&owner, &caret));
    EXPECT_EQ(owner, edit);

    // Tabbing away and back selects the whole text, as the dialog manager does.
    Press(VK_TAB);
    EXPECT_EQ(dlg.Count(kEdit, EN_KILLFOCUS), 1u);
    EXPECT_NE(GetFocus(), edit);
    EXPECT_FALSE(platform::win::CaretVisibleNow(&owner, &caret) && owner == edit);
    PressShifted(VK_TAB);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{4}));

    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    Type("x");
    Press(VK_BACK);
    EXPECT_EQ(Text(edit), "가나");
    EXPECT_TRUE(GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY);
    // Only the text set above ever changed it.
    EXPECT_EQ(dlg.Count(kEdit, EN_CHANGE), 1u);
}

TEST_F(EditTest, MultiLineTextWrapsAtCharactersAndCountsLines)
{
    Open(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_CENTER, 60, 60);
    SetWindowText(edit, "짧은 줄\r\n가나다라마바사아자차카타파하가나다라마바사아자차카타파하");
    int lines = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
    EXPECT_GT(lines, 2);
    std::string t = Text(edit);
    for (int i = 0; i < lines; ++i) {
        LRESULT start = SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
        ASSERT_GE(start, 0);
        // Every wrapped line starts on a character: an even offset past the hard break here.
        if (i >= 1) {
            EXPECT_EQ((start - 9) % 2, 0) << "line " << i;
        }
    }
    // Centred: the short first line starts further right than the full second one.
    EXPECT_GT(static_cast<short>(LOWORD(SendMessage(edit, EM_POSFROMCHAR, 0, 0))),
              static_cast<short>(LOWORD(SendMessage(edit, EM_POSFROMCHAR, 9, 0))));
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 9, 0), 1);
}

TEST_F(EditTest, PushButtonsKeepNoCheckState)
{
    Open();
    HWND ok = dlg.Item(IDOK);
    SendMessage(ok, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(ok, BM_GETCHECK, 0, 0), 0);
}

}  // namespace
