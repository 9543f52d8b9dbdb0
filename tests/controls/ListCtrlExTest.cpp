// The owner-drawn list, its skinned header and the title tip over clipped cells; the lobby's tooltip.
#include "controls/HeaderCtrlEx.h"
#include "controls/ListCtrlEx.h"
#include "controls/TitleTip.h"
#include "controls/ZBWToolTip.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

// The parent's corner on the screen; the list stands at (10, 10) inside it.
constexpr int kLeft = 100, kTop = 100;
constexpr int kListId = 1016;
constexpr COLORREF kBack = RGB(55, 45, 33), kText = RGB(255, 235, 200);

// A list that says, when its window goes, whether its title tip had gone before it.
class WatchedList : public CListCtrlEx {
public:
    // Both flags live in the C++ object, so they can still be read after the window has gone.
    bool tipGoneFirst = false;
    bool destroyed = false;
    void OnNcDestroy() override
    {
        destroyed = true;
        // Looked at before the base class runs, so nothing the base does at this point can count
        // as the tip having gone first.
        tipGoneFirst = !m_TitleTip.m_hWnd;
        CListCtrlEx::OnNcDestroy();
    }
};

// Puts a list on a recording parent. The parent logs the code of each notification it gets, a test
// attaches or creates the list itself, and Hover and CellScreen turn cells into mouse moves.
class ListCtrlExTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_Parent.fill = RGB(70, 50, 30);
        // Set before the window is created, so no early notification is missed. Just the code is
        // kept, because the NMHDR behind the pointer belongs to the sender.
        m_Parent.onMessage = [this](UINT msg, WPARAM, LPARAM l) -> LRESULT {
            if (msg == WM_NOTIFY) m_Codes.push_back(reinterpret_cast<const NMHDR*>(l)->code);
            return -12345;
        };
        ASSERT_TRUE(m_Parent.CreateTop(kLeft, kTop, 300, 160));
        // A negative height asks for characters 12 pixels high, not cells. The control holds just
        // the handle, so the font has to live as long as the fixture.
        m_Font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "굴림");
    }
    void TearDown() override
    {
        // The list goes before the base resets the windows. The test of the handle is needed
        // because a list may already have gone with its parent.
        if (m_List.m_hWnd) m_List.DestroyWindow();
        ControlsTest::TearDown();
    }

    // The template's control, attached as the channel screen's data exchange attaches control 1016.
    void Attach(DWORD extra = 0)
    {
        // Makes the plain control first and subclasses it afterwards, so the class has to take
        // over a window it did not create.
        HWND h = CreateWindowEx(0, "SysListView32", "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | extra,
                                10, 10, 240, 120, m_Parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)),
                                nullptr, nullptr);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(h);
        // Sent before the subclassing, so the font reaches the bare control and not the class's
        // own handlers.
        SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_Font)), FALSE);
        ASSERT_TRUE(m_List.SubclassWindow(h));
    }
    void Columns()
    {
        // The columns take 40 + 100 + 60 = 200 of the control's 240 pixels, which leaves a strip
        // at the right without a column.
        m_List.InsertColumn(0, "상태", LVCFMT_LEFT, 40);
        m_List.InsertColumn(1, "채널명", LVCFMT_LEFT, 100);
        m_List.InsertColumn(2, "인원", LVCFMT_RIGHT, 60);
    }
    void Row(int i, const char* name, const char* users)
    {
        // Uses the index that InsertItem returns, in case the row did not land at i. The data
        // value is that index plus one, so no row has 0.
        const int at = m_List.InsertItem(i, "");
        m_List.SetItemText(at, 1, name);
        m_List.SetItemText(at, 2, users);
        m_List.SetItemData(at, static_cast<DWORD_PTR>(at + 1));
    }
    POINT CellScreen(int row, int sub, int dx = 0)
    {
        CRect r;
        m_List.GetSubItemRect(row, sub, LVIR_BOUNDS, r);
        // For column 0 LVIR_BOUNDS gives the whole row, so the right edge is pulled back to the
        // column's width; otherwise the middle would fall into another column.
        if (sub == 0) r.right = r.left + m_List.GetColumnWidth(0);
        POINT p{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
        m_List.ClientToScreen(&p);
        return p;
    }
    void Hover(POINT p)
    {
        platform::input::MouseMove(p.x, p.y);
        platform::RunUntilIdle();
    }
    bool TipShown() { return m_List.m_TitleTip.IsWindowVisible() != FALSE; }
    // Counts since the log was last cleared, so a test clears m_Codes before the action it
    // measures.
    size_t Seen(UINT code) const { return static_cast<size_t>(std::count(m_Codes.begin(), m_Codes.end(), code)); }

    RecordingWnd m_Parent;
    CFont m_Font;
    WatchedList m_List;
    // Members are destroyed in reverse order, so this goes before the parent whose handler writes
    // to it. Windows that can still notify have to be gone by then, which is TearDown's part.
    std::vector<UINT> m_Codes;
};

TEST_F(ListCtrlExTest, AttachingMakesTheHiddenTitleTipWithTheListsBackground)
{
    // The control's background when the channel screen attaches it.
    HWND h = CreateWindowEx(0, "SysListView32", "", WS_CHILD | LVS_REPORT, 0, 0, 50, 50, m_Parent.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
    // Given to the bare control, so the tip's brush can have this colour only if attaching reads
    // it from the control.
    SendMessage(h, LVM_SETBKCOLOR, 0, RGB(1, 2, 3));
    ASSERT_TRUE(m_List.SubclassWindow(h));
    CTitleTip& tip = m_List.m_TitleTip;
    ASSERT_TRUE(tip.m_hWnd) << "the tip's window comes at once";
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(tip.m_pParentWnd, &m_List);
    char cls[32];
    GetClassName(tip.m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "ZTitleTip");
    // Masked and compared with both bits, since a bare test of the mask would pass with one of
    // them set.
    EXPECT_EQ(tip.GetExStyle() & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    ASSERT_TRUE(tip.m_hbrBack);
    LOGBRUSH lb{};
    // Reads the brush back as a LOGBRUSH, because the handle alone does not tell its colour.
    ASSERT_TRUE(GetObject(reinterpret_cast<HGDIOBJ>(tip.m_hbrBack), sizeof lb, &lb));
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    EXPECT_EQ(tip.m_nTextOffset, 2);
    EXPECT_EQ(tip.m_crBack, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(ListCtrlExTest, ColourMessagesChangeTheControlAndTheMembers)
{
    Attach();
    // The pointer to member lets one loop check three message pairs, both in the control's answer
    // and in the class's own copy.
    struct Case {
        UINT set, get;
        COLORREF CListCtrlEx::*member;
    } cases[] = {
        {LVM_SETBKCOLOR, LVM_GETBKCOLOR, &CListCtrlEx::m_clrBkgnd},
        {LVM_SETTEXTBKCOLOR, LVM_GETTEXTBKCOLOR, &CListCtrlEx::m_clrTextBk},
        {LVM_SETTEXTCOLOR, LVM_GETTEXTCOLOR, &CListCtrlEx::m_clrText},
    };
    COLORREF c = RGB(10, 20, 30);
    for (const Case& k : cases) {
        m_List.SendMessage(k.set, 0, static_cast<LPARAM>(c));
        EXPECT_EQ(static_cast<COLORREF>(m_List.SendMessage(k.get)), c);
        EXPECT_EQ(m_List.*k.member, c);
        // The colours run (10, 20, 30), (30, 30, 35), (50, 40, 40). As they differ, a message that
        // changed the wrong member would show.
        c += RGB(20, 10, 5);
    }
}

TEST_F(ListCtrlExTest, DestroyingTheListDestroysTheTipFirst)
{
    Attach();
    HWND tip = m_List.m_TitleTip.m_hWnd;
    ASSERT_TRUE(IsWindow(tip));
    // Destroys the parent and not the list, so the list goes the way a child does when its screen
    // closes.
    m_Parent.DestroyWindow();
    EXPECT_TRUE(m_List.destroyed);
    EXPECT_TRUE(m_List.tipGoneFirst);
    EXPECT_FALSE(IsWindow(tip));
}

// Follows one tip through its life: it opens over a clipped name, passes a click on, closes on a
// key, opens again and closes when the mouse leaves. Later parts need the selection left by
// earlier ones.
TEST_F(ListCtrlExTest, TheTitleTipShowsOnlyOverAClippedCell)
{
    Attach();
    Columns();
    m_List.SetBkColor(kBack);
    m_List.SetTextBkColor(kBack);
    m_List.SetTextColor(kText);
    Row(0, "자유-1", "13/300");
    Row(1, "초보만 오세요 느긋한 채널-2", "53/300");
    m_List.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The tip opens only while a window of the program has the focus.
    m_List.SetFocus();
    platform::RunUntilIdle();

    struct Case {
        const char* what;
        int row, sub;
        bool shown;
    } cases[] = {{"a short name", 0, 1, false}, {"a short count", 1, 2, false}, {"a long name", 1, 1, true}};
    for (const Case& c : cases) {
        // (380, 250) is still inside the parent but outside the list, which ends at (350, 230), so
        // the next move enters the list afresh.
        Hover(POINT{kLeft + 280, kTop + 150});  // off the list
        // Closes a tip left from the case before, so what is seen next comes from this cell.
        m_List.m_TitleTip.Hide();
        Hover(CellScreen(c.row, c.sub));
        EXPECT_EQ(TipShown(), c.shown) << c.what;
    }
    // Laid over the cell with the whole text in the list's colours, the mouse held.
    CTitleTip& tip = m_List.m_TitleTip;
    CRect cell, shown;
    m_List.GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
    m_List.ClientToScreen(&cell);
    tip.GetWindowRect(&shown);
    // 3 pixels into the cell: the 2 taken off is the tip's own text offset, so the tip's text
    // starts 5 pixels in.
    EXPECT_EQ(shown.left, cell.left + 5 - 2);
    EXPECT_EQ(shown.top, cell.top - 1);
    EXPECT_GT(shown.right, cell.right) << "wider than the cell it stands for";
    EXPECT_EQ(::GetCapture(), tip.m_hWnd);
    EXPECT_EQ(tip.m_crBack, kBack);
    EXPECT_EQ(tip.m_crText, kText);
    // Two pixels in from the top right corner, clear of the letters, so the fill is what is read.
    EXPECT_EQ(ScreenPixel(shown.right - 2, shown.top + 2), kBack) << "the tip is filled in the row's colour";
    WriteSnapshot("listctrlex_titletip", CRect(kLeft, kTop, kLeft + 300, kTop + 160));

    // A client click on the tip is a click on the list beneath, and the tip stays.
    m_Codes.clear();
    // The tip covers this point and holds the mouse, so the click lands on the tip first and has
    // to be passed on to the list.
    const POINT p = CellScreen(1, 1);
    platform::input::Click(p.x, p.y);
    platform::RunUntilIdle();
    EXPECT_EQ(m_List.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(Seen(NM_CLICK), 1u);
    // Exactly one, so a click that is passed on is not reported a second time.
    EXPECT_EQ(Seen(CListCtrlEx::kNotifyInput), 1u) << "the list tells its parent of the click";
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(tip.m_crBack, m_List.m_clrHighlight) << "over a selected row in the highlight colours";

    // A key closes it and reaches the list.
    m_Codes.clear();
    // Row 1 is selected by the click above, so Up must move the selection to row 0; that shows the
    // key was not swallowed by closing the tip.
    platform::input::Key(VK_UP);
    platform::RunUntilIdle();
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(m_List.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(Seen(CListCtrlEx::kNotifyInput), 1u);

    // Leaving the cell closes it and the mouse goes back to the list.
    Hover(CellScreen(1, 1));
    ASSERT_TRUE(TipShown());
    // The count in this cell fits, so no new tip opens here and hides the closing of the old one.
    Hover(CellScreen(0, 2));
    EXPECT_FALSE(TipShown());
    EXPECT_NE(::GetCapture(), tip.m_hWnd);
}

TEST_F(ListCtrlExTest, AColumnClickSortsDescendingFirstAndRowsKeepTheirData)
{
    Attach();
    Columns();
    m_List.Setup(FALSE, TRUE, 1, 0, 0, nullptr);
    const char* names[] = {"나-2", "가-1", "다-3"};
    // Each row carries its own marks: "나-2" has picture 2, data 10 and red 0, "가-1" has 1, 11 and
    // 1, "다-3" has 0, 12 and 2. After a sort they tell which row is where.
    for (int i = 0; i < 3; ++i) {
        const int at = m_List.InsertItem(i, "", 2 - i);
        m_List.SetItemText(at, 1, names[i]);
        m_List.SetItemData(at, static_cast<DWORD_PTR>(10 + i));
        m_List.SetRowTextColor(at, RGB(i, 0, 0));
    }
    ASSERT_EQ(m_List.m_TextColors.size(), 3u);
    CWnd* header = m_List.GetHeaderCtrl();
    // Asks the header for the column's rectangle and clicks its centre, so the click takes the
    // mouse's real way through the header.
    auto clickColumn = [&](int c) {
        RECT r{};
        header->SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        header->ClientToScreen(&p);
        platform::input::Click(p.x, p.y);
        platform::RunUntilIdle();
    };
    // Descending gives 다, 나, 가, so the row inserted last comes first, with data 12 and red 2.
    clickColumn(1);
    EXPECT_EQ(m_List.GetItemText(0, 1), "다-3");
    EXPECT_EQ(m_List.GetItemText(2, 1), "가-1");
    EXPECT_EQ(m_List.GetItemData(0), 12u) << "the data value goes with its row";
    EXPECT_EQ(m_List.m_TextColors[0], RGB(2, 0, 0)) << "and so does its colour";
    clickColumn(1);
    EXPECT_EQ(m_List.GetItemText(0, 1), "가-1");
    EXPECT_EQ(m_List.GetItemData(0), 11u);
    // The first column sorts by picture (now descending again).
    clickColumn(0);
    LVITEM it{};
    it.mask = LVIF_IMAGE;
    it.iItem = 0;
    m_List.GetItem(&it);
    EXPECT_EQ(it.iImage, 2);
    EXPECT_EQ(m_List.GetItemText(0, 1), "나-2");
    // Not sortable: a click changes nothing.
    m_List.m_bSortable = FALSE;
    // A sort by name, descending, would bring "다-3" to the top, so "나-2" still there shows that
    // nothing moved.
    clickColumn(1);
    EXPECT_EQ(m_List.GetItemText(0, 1), "나-2");
}

TEST_F(ListCtrlExTest, OwnerDrawnRowsAlternateAndTheHighlightReachesTheEdge)
{
    // A list the program creates itself: owner-drawn rows, full-row selection.
    m_List.Create(WS_CHILD | WS_VISIBLE | LVS_SINGLESEL, CRect(10, 10, 250, 130), &m_Parent, kListId);
    ASSERT_TRUE(m_List.m_hWnd);
    // This style was not passed to Create, so the class has to add it.
    EXPECT_TRUE(m_List.GetStyle() & LVS_OWNERDRAWFIXED);
    EXPECT_TRUE(m_List.m_bFullRowSel);
    m_List.SetFont(&m_Font, FALSE);
    m_List.InsertColumn(0, "이름", LVCFMT_LEFT, 80);
    m_List.InsertColumn(1, "점수", LVCFMT_RIGHT, 60);
    m_List.Setup(TRUE, FALSE, 4, RGB(20, 20, 20), RGB(240, 240, 240), nullptr);
    // Set after Setup, so that Setup cannot replace the colours the checks below compare with.
    m_List.m_clrRowA = RGB(120, 80, 40);
    m_List.m_clrRowB = RGB(200, 220, 240);
    m_List.m_Header.SetColors(RGB(92, 60, 32), RGB(250, 232, 196));
    for (int i = 0; i < 3; ++i) {
        m_List.InsertItem(i, ("기사" + std::to_string(i + 1)).c_str());
        m_List.SetItemText(i, 1, std::to_string(1000 + 50 * i).c_str());
    }
    // Row 2 is even and would have the colour of row 0, so the highlight must win over the
    // alternation.
    m_List.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_List.SetFocus();
    platform::RunUntilIdle();
    CRect r0, r1, r2;
    m_List.GetItemRect(0, &r0, LVIR_BOUNDS);
    m_List.GetItemRect(1, &r1, LVIR_BOUNDS);
    m_List.GetItemRect(2, &r2, LVIR_BOUNDS);
    // Samples 2 pixels below the row's top, where the fill shows and not the text.
    auto at = [&](const CRect& r, int x) {
        POINT p{x, r.top + 2};
        m_List.ClientToScreen(&p);
        return ScreenPixel(p.x, p.y);
    };
    EXPECT_EQ(at(r0, 3), m_List.m_clrRowB) << "even rows";
    EXPECT_EQ(at(r1, 3), m_List.m_clrRowA) << "odd rows";
    EXPECT_EQ(at(r2, 3), m_List.m_clrHighlight);
    // The columns end at 80 + 60 = 140, so x = 230 lies well past them.
    EXPECT_EQ(at(r2, 230), m_List.m_clrHighlight) << "past the last column to the right edge";
    EXPECT_EQ(at(r1, 230), m_List.m_clrRowA);
    // The skinned header: its titles on the header's own colour.
    CWnd* header = m_List.GetHeaderCtrl();
    ASSERT_EQ(m_List.m_Header.m_hWnd, header->m_hWnd);
    // Near the top edge of the first column, above its title's letters.
    POINT h{40, 3};
    header->ClientToScreen(&h);
    EXPECT_EQ(ScreenPixel(h.x, h.y), RGB(92, 60, 32));
    WriteSnapshot("listctrlex_rows", CRect(kLeft, kTop, kLeft + 300, kTop + 160));
}

TEST_F(ListCtrlExTest, HeaderPiecesComeFromItsBitmapWithoutTheKey)
{
    Attach();
    Columns();
    m_List.Setup(TRUE, FALSE, 1, 0, 0, nullptr);
    constexpr COLORREF kKey = RGB(255, 0, 255), kInk = RGB(0, 120, 60);
    // In every 20 pixels the first 5 have the key colour and the other 15 the ink.
    const std::string file = WriteBmp(m_Dir, "header.bmp", 120, 12, [&](int x, int) { return x % 20 < 5 ? kKey : kInk; });
    CHeaderCtrlEx& head = m_List.m_Header;
    // The pairs are start and width: three pieces of 40 that cover the 120 pixels of the bitmap.
    EXPECT_TRUE(head.Init({{0, 40}, {40, 40}, {80, 40}}, kKey));
    ASSERT_TRUE(head.LoadBitmapFile(file.c_str()));
    EXPECT_EQ(head.m_nBitmapWidth, 120);
    platform::RunUntilIdle();
    RECT item{};
    head.SendMessage(HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // The picture is 12 pixels high and is expected centred in the header's height.
    const int top = (item.bottom - item.top - 12) / 2;
    // Column 1 shows the piece that starts at 40. Ten pixels in is bitmap x 50, and 50 % 20 = 10
    // is ink; two pixels in is 42, and 42 % 20 = 2 is key.
    POINT ink{item.left + 10, top + 5}, key{item.left + 2, top + 5};
    head.ClientToScreen(&ink);
    head.ClientToScreen(&key);
    EXPECT_EQ(ScreenPixel(ink.x, ink.y), kInk);
    EXPECT_EQ(ScreenPixel(key.x, key.y), head.m_clrBack) << "the key colour lets the title show through";
    // Takes 50 off each channel and stops at 0: 40 becomes 0, 120 becomes 70 and 255 becomes 205.
    EXPECT_EQ(CHeaderCtrlEx::Darken(RGB(40, 120, 255), 50), RGB(0, 70, 205));
}

// The lobby's abuse-report button and its tip.
TEST_F(ListCtrlExTest, TheReportButtonsTipShowsAfterTheDefaultDelay)
{
    HWND button = CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40, 40, 60, 24, m_Parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(1037)), nullptr, nullptr);
    CZBWToolTip tip;
    ASSERT_TRUE(tip.Create(&m_Parent, 0));
    ASSERT_TRUE(tip.AddWindowTool(CWnd::FromHandle(button), "대화내용 신고"));
    // With TTF_IDISHWND a tool is looked up by its owner window and by the button's handle as its
    // id, and cbSize must be set before the message is sent.
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_Parent.m_hWnd;
    ti.uId = reinterpret_cast<UINT_PTR>(button);
    ASSERT_TRUE(tip.SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(ti.uFlags, TTF_IDISHWND | TTF_SUBCLASS);
    // (170, 152) is the centre of the button, which covers (140, 140)-(200, 164) on the screen.
    Hover(POINT{kLeft + 70, kTop + 52});
    // A tooltip's default first delay is the double-click time. The clock stops 1 ms short of it,
    // then goes 2 ms on, so the tip must open right at that limit.
    platform::AdvanceClock(GetDoubleClickTime() - 1);
    EXPECT_FALSE(tip.IsWindowVisible());
    platform::AdvanceClock(2);
    ASSERT_TRUE(tip.IsWindowVisible());
    CString text;
    tip.GetWindowText(text);
    EXPECT_EQ(text, "대화내용 신고");
    WriteSnapshot("tooltip_report_button", CRect(kLeft, kTop, kLeft + 300, kTop + 160));
    Hover(POINT{kLeft + 200, kTop + 120});
    EXPECT_FALSE(tip.IsWindowVisible());
}

// The tip's own rule: a text that fits its cell, margins and offset counted, never opens it.
TEST_F(ListCtrlExTest, ATextThatFitsNeverOpensTheTip)
{
    Attach();
    CTitleTip& tip = m_List.m_TitleTip;
    // Without a focus window the tip would stay shut and the two cases that expect it would fail.
    m_List.SetFocus();
    CClientDC dc(&m_List);
    // Measures with the font the list was given, since the limits below are exact to one pixel.
    dc.SelectObject(&m_Font);
    const char* text = "자유-12";
    const int cx = dc.GetTextExtent(text).cx;
    // A text fits when its width plus twice the offset plus 2 is no more than the cell. At offset
    // 5 that is cx + 12, so cx + 11 opens the tip; at offset 0 the limit is cx + 2, and cx + 1
    // opens it.
    struct Case {
        int width;
        int x0;
        bool shown;
    } cases[] = {{cx + 2 * 5 + 2, 5, false}, {cx + 2 * 5 + 1, 5, true}, {cx + 2, 0, false}, {cx + 1, 0, true}};
    for (const Case& c : cases) {
        tip.Hide();
        tip.Show(CRect(10, 10, 10 + c.width, 30), text, c.x0);
        EXPECT_EQ(tip.IsWindowVisible() != FALSE, c.shown) << "width " << c.width << " offset " << c.x0;
    }
    // The last case leaves the tip open, which would spoil the check that follows.
    tip.Hide();
    // Without a focus window in the program nothing shows.
    ::SetFocus(nullptr);
    // The cell is 2 pixels wide and cannot hold the text, so the missing focus alone keeps the tip
    // shut.
    tip.Show(CRect(10, 10, 12, 30), text, 0);
    EXPECT_FALSE(tip.IsWindowVisible());
}

}  // namespace
