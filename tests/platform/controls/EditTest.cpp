// The edit control through real input: Korean typing as double-byte WM_CHAR pairs, the limit,
// selection by keys and mouse, the dialog's keys, the input method's composition and the clipboard.
#include "tests/platform/controls/ControlTestSupport.h"

#include <functional>
#include <set>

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

namespace {

// The screen's pixels over a window, row by row.
std::vector<uint32_t> PixelsOf(HWND h, RECT* at = nullptr)
{
    platform::RunUntilIdle();
    RECT r;
    GetWindowRect(h, &r);
    if (at) *at = r;
    const GdiBitmap& s = platform::ComposeScreen();
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(s.GetXrgb(x, y));
    return out;
}

class EditCompositionTest : public EditTest {
protected:
    void Compose(std::string_view text)
    {
        platform::input::Compose(text);
        platform::RunUntilIdle();
    }
    void Commit(std::string_view text)
    {
        platform::input::Commit(text);
        platform::RunUntilIdle();
    }
};

// What the input method composes shows inline at the caret, the text after it moved on, and marked
// (underlined) as not yet typed; it is no part of the text until it is committed, and then the box
// shows the same characters without the mark.
TEST_F(EditCompositionTest, TheCompositionShowsInlineAtTheCaretUntilItIsCommitted)
{
    Open();
    Type("가나");
    Press(VK_LEFT);
    const size_t changes = dlg.Count(kEdit, EN_CHANGE);
    Compose("한");
    EXPECT_EQ(Text(edit), "가나");
    EXPECT_EQ(dlg.Count(kEdit, EN_CHANGE), changes);
    RECT at;
    const std::vector<uint32_t> composing = PixelsOf(edit, &at);
    POINT caret{};
    GetCaretPos(&caret);

    Commit("한");
    EXPECT_EQ(Text(edit), "가한나");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{4}, DWORD{4}));
    POINT after{};
    GetCaretPos(&after);
    EXPECT_EQ(caret.x, after.x) << "the caret stood after the composition";
    const std::vector<uint32_t> typed = PixelsOf(edit);
    ASSERT_EQ(composing.size(), typed.size());
    // The same picture but for the mark under the composed character.
    const int width = at.right - at.left;
    const int from = static_cast<short>(LOWORD(SendMessage(edit, EM_POSFROMCHAR, 2, 0)));
    const int to = static_cast<short>(LOWORD(SendMessage(edit, EM_POSFROMCHAR, 4, 0)));
    POINT origin{0, 0};
    ClientToScreen(edit, &origin);
    std::set<int> rows;
    size_t differ = 0;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == composing[i]) continue;
        ++differ;
        const int x = static_cast<int>(i) % width + at.left - origin.x;
        rows.insert(static_cast<int>(i) / width);
        EXPECT_TRUE(x >= from && x < to) << "a difference outside the composition at x " << x;
    }
    EXPECT_GE(differ, static_cast<size_t>(to - from)) << "the composition is not marked";
    EXPECT_LE(rows.size(), 2u);
    // Once committed nothing stays marked: composing nothing shows the same.
    Compose({});
    EXPECT_EQ(PixelsOf(edit), typed);
}

// Only what the box can take shows, and is taken: never past its limit, never half a character,
// nothing in a box the user cannot type into; and a composition begun where no box shows it (the
// focus on a button) shows in the box the focus comes to.
TEST_F(EditCompositionTest, TheCompositionKeepsToTheBoxesLimitAndFollowsTheFocus)
{
    Open();
    SetWindowText(edit, "가나");
    SendMessage(edit, EM_SETSEL, 4, 4);
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    const std::vector<uint32_t> plain = PixelsOf(edit);
    Compose("한");  // two bytes where one is left
    EXPECT_EQ(PixelsOf(edit), plain);
    Commit("한");
    EXPECT_EQ(Text(edit), "가나");
    EXPECT_GE(dlg.Count(kEdit, EN_MAXTEXT), 1u);
    SendMessage(edit, EM_LIMITTEXT, 6, 0);
    Compose("한");
    EXPECT_NE(PixelsOf(edit), plain);
    Compose({});

    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    const std::vector<uint32_t> readOnly = PixelsOf(edit);
    Compose("한");
    EXPECT_EQ(PixelsOf(edit), readOnly);
    Compose({});
    SendMessage(edit, EM_SETREADONLY, FALSE, 0);

    SetFocus(dlg.Item(IDOK));
    const std::vector<uint32_t> unfocused = PixelsOf(edit);
    Compose("ㅎ");
    EXPECT_EQ(PixelsOf(edit), unfocused);
    SetFocus(edit);
    EXPECT_NE(PixelsOf(edit), unfocused);
    Commit("ㅎ");
    EXPECT_EQ(Text(edit), "가나ㅎ");
}

// What the input method composes is typed into the box as the focus leaves it, by a key, a click
// elsewhere or a button that takes the focus, and when a button of its window is pressed that takes
// none (as the skinned ones): the button acts on the whole text. The input method is told, and hands
// nothing of it over again at the next key. A press on what is no button leaves it composing.
TEST_F(EditCompositionTest, TheCompositionIsTypedWhenTheFocusLeavesItsBoxOrAButtonIsPressed)
{
    constexpr int kSkinned = 300;
    struct Way {
        const char* name;
        std::function<void()> act;
        bool completes;
        std::string atPress;  // the box's text when the pressed button heard of the press
    } ways[] = {
        {"the focus moved on", [this] { SetFocus(dlg.Item(IDCANCEL)); }, true, ""},
        {"a button that takes the focus", [this] { ClickAt(dlg.Item(IDCANCEL), 5, 5); }, true, "가나"},
        {"a button that takes none", [this] { ClickAt(dlg.Item(kSkinned), 5, 5); }, true, "가나"},
        {"the dialog's background", [this] { ClickAt(dlg.m_hWnd, 300, 150); }, false, ""},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        RecordedDesktop desktop;
        ASSERT_TRUE(dlg.Open({{"Edit", "", kEdit, 10, 10, 120, 14, kSingle},
                              {"Button", "확인", IDOK, 10, 40, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
                              {"Button", "취소", IDCANCEL, 70, 40, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                              {"Button", "보내기", kSkinned, 130, 40, 50, 14, WS_CHILD | WS_VISIBLE}}));
        edit = dlg.Item(kEdit);
        std::string atPress;
        // The skinned button keeps every press from the system's button, which would take the focus.
        RecordingWnd skinned;
        ASSERT_TRUE(skinned.SubclassDlgItem(kSkinned, &dlg));
        skinned.onMessage = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONUP) return -12345;
            if (msg == WM_LBUTTONDOWN) atPress = Text(edit);
            return 0;
        };
        RecordingWnd cancel;
        ASSERT_TRUE(cancel.SubclassDlgItem(IDCANCEL, &dlg));
        cancel.onMessage = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_LBUTTONUP) atPress = Text(edit);
            return -12345;
        };
        SetFocus(edit);
        Type("가");
        Compose("나");
        w.act();
        EXPECT_EQ(atPress, w.atPress);
        EXPECT_EQ(Text(edit), w.completes ? "가나" : "가");
        EXPECT_EQ(desktop->taken, w.completes ? std::vector<std::string>{"나"} : std::vector<std::string>{});
        // Back in the box, the next key: what was composed is there once.
        SetFocus(edit);
        Press(VK_END);
        EXPECT_EQ(Text(edit), "가나");
        skinned.UnsubclassWindow();
        cancel.UnsubclassWindow();
        dlg.DestroyWindow();
        platform::RunUntilIdle();
    }
}

class EditClipboardTest : public EditTest {
protected:
    void SetClipboard(const char8_t* utf8) { platform::ActivePresenter()->SetClipboardText(reinterpret_cast<const char*>(utf8)); }
    std::string Clipboard() { return platform::ActivePresenter()->ClipboardText(); }
    void Chord(UINT vk, bool ctrl, bool shift)
    {
        platform::input::Chord(vk, ctrl, shift);
        platform::RunUntilIdle();
    }
};

// Each of the desktop's keys for copy, cut and paste, and the messages the keys stand for: the
// clipboard holds UTF-8, the box code page 949.
TEST_F(EditClipboardTest, CopyCutAndPasteByEveryKeyAndMessage)
{
    struct Way {
        const char* name;
        std::function<void(HWND)> copy, cut, paste;
    } ways[] = {
        {"Ctrl+C, Ctrl+X, Ctrl+V", [this](HWND) { Chord('C', true, false); }, [this](HWND) { Chord('X', true, false); },
         [this](HWND) { Chord('V', true, false); }},
        {"Ctrl+Insert, Shift+Delete, Shift+Insert", [this](HWND) { Chord(VK_INSERT, true, false); },
         [this](HWND) { Chord(VK_DELETE, false, true); }, [this](HWND) { Chord(VK_INSERT, false, true); }},
        {"WM_COPY, WM_CUT, WM_PASTE", [](HWND h) { SendMessage(h, WM_COPY, 0, 0); }, [](HWND h) { SendMessage(h, WM_CUT, 0, 0); },
         [](HWND h) { SendMessage(h, WM_PASTE, 0, 0); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        Open();
        SetClipboard(u8"");
        SetWindowText(edit, "가나다");
        SendMessage(edit, EM_SETSEL, 2, 6);
        w.copy(edit);
        EXPECT_EQ(Clipboard(), reinterpret_cast<const char*>(u8"나다"));
        EXPECT_EQ(Text(edit), "가나다");
        SendMessage(edit, EM_SETSEL, 0, 2);
        w.cut(edit);
        EXPECT_EQ(Clipboard(), reinterpret_cast<const char*>(u8"가"));
        EXPECT_EQ(Text(edit), "나다");
        SendMessage(edit, EM_SETSEL, 4, 4);
        w.paste(edit);
        EXPECT_EQ(Text(edit), "나다가");
        EXPECT_EQ(Selection(edit), std::make_pair(DWORD{6}, DWORD{6}));
        dlg.DestroyWindow();
        platform::RunUntilIdle();
    }
}

// What a paste brings in: the first line in a one-line box, every line (with the box's own line
// breaks) in one that has lines, as much as the limit takes (whole characters), with characters code
// page 949 lacks as '?' and the control characters typing could not give left out. A password is
// never copied; a read-only box copies but takes nothing.
TEST_F(EditClipboardTest, APasteFitsTheBoxAndPasswordsAndReadOnlyBoxesKeepTheirText)
{
    constexpr DWORD kMulti = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    struct Case {
        const char* name;
        DWORD style;
        UINT limit;
        const char8_t* clipboard;
        std::string pasted;
    } cases[] = {
        {"first line", kSingle, 0, u8"첫 줄 \U0001F600\r\n둘째 줄", "첫 줄 ?"},
        {"lines", kMulti, 0, u8"첫 줄\n둘째\a 줄\r\n", "첫 줄\r\n둘째 줄\r\n"},
        {"limit", kSingle, 5, u8"ab가나다", "ab가"},
        {"nothing but a break", kSingle, 0, u8"\n둘째 줄", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.style, 120, 40);
        if (c.limit) SendMessage(edit, EM_LIMITTEXT, c.limit, 0);
        SetClipboard(c.clipboard);
        Chord('V', true, false);
        EXPECT_EQ(Text(edit), c.pasted);
        dlg.DestroyWindow();
        platform::RunUntilIdle();
    }
    EXPECT_GE(dlg.Count(kEdit, EN_MAXTEXT), 1u);

    // Copied out of a box with lines, the text has the desktop's line breaks.
    Open(kMulti, 120, 40);
    SetWindowText(edit, "하나\r\n둘");
    SendMessage(edit, EM_SETSEL, 0, -1);
    Chord('C', true, false);
    EXPECT_EQ(Clipboard(), reinterpret_cast<const char*>(u8"하나\n둘"));
    dlg.DestroyWindow();

    Open(kSingle | ES_PASSWORD);
    SetClipboard(u8"붙여넣기");
    SetWindowText(edit, "1234");
    SendMessage(edit, EM_SETSEL, 0, -1);
    Chord('C', true, false);
    Chord('X', true, false);
    EXPECT_EQ(Clipboard(), reinterpret_cast<const char*>(u8"붙여넣기"));
    EXPECT_EQ(Text(edit), "1234");
    Chord('V', true, false);
    EXPECT_EQ(Text(edit), "붙여넣기");
    dlg.DestroyWindow();

    Open(kSingle | ES_READONLY);
    SetWindowText(edit, "읽기만");
    SendMessage(edit, EM_SETSEL, 0, -1);
    Chord('X', true, false);
    EXPECT_EQ(Clipboard(), reinterpret_cast<const char*>(u8"붙여넣기"));
    Chord('C', true, false);
    EXPECT_EQ(Clipboard(), reinterpret_cast<const char*>(u8"읽기만"));
    SendMessage(edit, EM_SETSEL, 0, 0);
    Chord('V', true, false);
    EXPECT_EQ(Text(edit), "읽기만");
}

// What the user selects, by the mouse or the keys, is offered as the desktop's primary selection (a
// password never, a selection the program makes not); the middle button pastes the primary selection
// where it is pressed, one line in a one-line box, focusing the box, and nothing into a read-only one.
TEST_F(EditClipboardTest, WhatIsSelectedIsThePrimarySelectionAndTheMiddleButtonPastesIt)
{
    auto primary = [] { return platform::ActivePresenter()->PrimarySelectionText(); };
    auto offer = [](const char8_t* utf8) { platform::ActivePresenter()->SetPrimarySelectionText(reinterpret_cast<const char*>(utf8)); };
    auto at = [](HWND h, size_t pos) {
        const LRESULT p = SendMessage(h, EM_POSFROMCHAR, pos, 0);
        return std::make_pair(static_cast<int>(static_cast<short>(LOWORD(p))), static_cast<int>(static_cast<short>(HIWORD(p))) + 5);
    };
    struct Selecting {
        const char* name;
        std::function<void(HWND)> select;
        const char8_t* offered;
    } selections[] = {
        {"Shift+Left", [](HWND) {
             PressShifted(VK_LEFT);
             PressShifted(VK_LEFT);
         }, u8" 줄"},
        {"Ctrl+A", [this](HWND) { Chord('A', true, false); }, u8"고른 한 줄"},
        {"a drag", [&](HWND h) {
             const auto [x0, y] = at(h, 0);
             const POINT a = ScreenAt(h, x0, y), b = ScreenAt(h, at(h, 4).first, y);
             platform::input::MouseMove(a.x, a.y);
             platform::input::MouseDown(a.x, a.y);
             platform::input::MouseMove(b.x, b.y);
             platform::input::MouseUp(b.x, b.y);
             platform::RunUntilIdle();
         }, u8"고른"},
        {"a double click", [&](HWND h) {
             const auto [x, y] = at(h, 5);
             ClickAt(h, x + 2, y);
             ClickAt(h, x + 2, y);
         }, u8"한"},
        {"the program", [](HWND h) { SendMessage(h, EM_SETSEL, 0, -1); }, u8"앞의 것"},
    };
    for (const Selecting& sel : selections) {
        SCOPED_TRACE(sel.name);
        Open();
        offer(u8"앞의 것");
        SetWindowText(edit, "고른 한 줄");
        SendMessage(edit, EM_SETSEL, 11, 11);
        sel.select(edit);
        EXPECT_EQ(primary(), reinterpret_cast<const char*>(sel.offered));
        dlg.DestroyWindow();
        platform::RunUntilIdle();
    }
    Open(kSingle | ES_PASSWORD);
    offer(u8"앞의 것");
    SetWindowText(edit, "1234");
    Chord('A', true, false);
    PressShifted(VK_LEFT);
    EXPECT_EQ(primary(), reinterpret_cast<const char*>(u8"앞의 것"));
    dlg.DestroyWindow();

    // The middle button, in a box without the focus: its first line goes in where it is pressed.
    Open();
    SetWindowText(edit, "가나");
    SetFocus(dlg.Item(IDOK));
    offer(u8"붙임\n둘째 줄");
    const auto [x, y] = at(edit, 2);
    const POINT p = ScreenAt(edit, x, y);
    platform::input::Click(p.x, p.y, 2);
    platform::RunUntilIdle();
    EXPECT_EQ(Text(edit), "가붙임나");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{6}, DWORD{6}));
    EXPECT_EQ(GetFocus(), edit);
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    platform::input::Click(p.x, p.y, 2);
    platform::RunUntilIdle();
    EXPECT_EQ(Text(edit), "가붙임나");
}

}  // namespace
