// The report list and its header: cells, pictures and colours as set, the rows a click or a key
// selects, what the parent hears (clicks, double clicks, column clicks, changed and deleted rows),
// sorting, scrolling, and rows left to the parent's owner drawing; with a snapshot to look at.
#include "tests/platform/controls/ControlTestSupport.h"

#include <filesystem>

using namespace controls_test;

namespace {

// Builds a dialog holding one report list, drives the list through its messages, the CListCtrl
// wrapper or synthetic mouse and key input, then checks two records. NotifyDialog keeps the list's
// notifications in arrival order, and DrawingList keeps the owner-draw requests that come back to
// it. ListViewTest ties them together: Open must run before Fill, because the list object has no
// window or columns until then. Tests clear the records just before the step they examine, so
// set-up traffic is not counted.
constexpr int kList = 1016;
constexpr DWORD kReport = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

// One notification as recorded: item is the row and sub the column, with item -1 when no row is
// concerned, as for a click that hits none.
struct Note {
    UINT code;
    int item;
    int sub;
};

// Its Count(code) hides the base class's Count(id, code), so counting WM_COMMAND notes through
// this type needs the base named explicitly.
class NotifyDialog : public TestDialog {
public:
    std::vector<Note> seen;
    // The reply to LVN_DELETEALLITEMS. FALSE asks for an LVN_DELETEITEM for each row as well, TRUE
    // declines them.
    LRESULT answerDeleteAll = FALSE;

    // Returning FALSE reports the notification as not handled. Only the delete-all case returns
    // TRUE, since its answer in *result counts only then.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom != kList) return FALSE;
        // The cast comes before the code is known, so nm may be read only under the codes listed
        // below. Their structures all begin with the header, the item and the subitem, including
        // the one that clicks carry.
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        switch (hdr->code) {
        case NM_CLICK:
        case NM_DBLCLK:
        case NM_RCLICK:
        case LVN_ITEMCHANGED:
        case LVN_DELETEITEM:
        case LVN_COLUMNCLICK: seen.push_back({hdr->code, nm->iItem, nm->iSubItem}); break;
        case LVN_DELETEALLITEMS:
            // The whole list is concerned, so there is no row to record and -1 stands in for it.
            seen.push_back({hdr->code, -1, 0});
            *result = answerDeleteAll;
            return TRUE;
        default: break;
        }
        return FALSE;
    }
    size_t Count(UINT code) const
    {
        size_t n = 0;
        for (const Note& s : seen) n += s.code == code;
        return n;
    }
};

// A list object of the program's own, which gets its owner-drawn rows back from the parent.
class DrawingList : public CListCtrl {
public:
    std::vector<DRAWITEMSTRUCT> drawn;
    // Copies the structure because the pointer is good only during the call. The copied hDC must
    // not be drawn on later.
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(*dis); }
};

class ListViewTest : public PlatformTest {
protected:
    NotifyDialog dlg;
    DrawingList list;

    // Sizes are in dialog units: the list ends at 7 + cy and the dialog at cy + 20, so a taller
    // list stays inside. A failed ASSERT here returns from Open only, and the calling test carries
    // on.
    void Open(DWORD style = kReport, short cy = 80)
    {
        ASSERT_TRUE(dlg.Open({{"SysListView32", "", kList, 7, 7, 140, cy, style}}, 160, static_cast<short>(cy + 20)));
        // Has to come before the columns go in: until the object is attached to the control it has
        // no window to send to.
        ASSERT_TRUE(list.SubclassDlgItem(kList, &dlg));
        dlg.ShowWindow(SW_SHOW);
        // Widths 60, 100 and 60 put the column edges at 0, 60, 160 and 220, numbers the tests
        // below rely on.
        list.InsertColumn(0, "상태", LVCFMT_LEFT, 60);
        list.InsertColumn(1, "채널명", LVCFMT_LEFT, 100);
        list.InsertColumn(2, "인원", LVCFMT_RIGHT, 60);
    }
    // Expects an empty list, as row i is inserted at index i. Row 1 reads 행1, 자유-2, 10/300 and
    // carries data 99; data falls as the index rises, so an ascending sort by data reverses the
    // rows.
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            const int at = list.InsertItem(i, ("행" + std::to_string(i)).c_str());
            list.SetItemText(at, 1, ("자유-" + std::to_string(i + 1)).c_str());
            list.SetItemText(at, 2, (std::to_string(i * 10) + "/300").c_str());
            list.SetItemData(at, static_cast<DWORD_PTR>(100 - i));
        }
        platform::RunUntilIdle();
    }
    // The screen point of a cell's middle.
    POINT CellPoint(int row, int sub)
    {
        CRect r;
        // EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(list.GetSubItemRect(row, sub, LVIR_BOUNDS, r));
        // The bounds of subitem 0 are those of the whole row. Uncut, the middle would be 110,
        // inside column 1; cut to the column's width it is 30.
        if (sub == 0) r.right = list.GetColumnWidth(0);
        return ScreenAt(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    int Selected() const { return list.GetNextItem(-1, LVNI_SELECTED); }
};

TEST_F(ListViewTest, CellsColumnsAndColoursReadBack)
{
    Open();
    Fill(3);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 1), "자유-2");
    EXPECT_EQ(list.GetItemText(2, 2), "20/300");
    EXPECT_EQ(list.GetItemText(2, 7), "") << "a cell of no column is empty";
    EXPECT_EQ(list.GetItemData(0), 100u);
    LVCOLUMN col{};
    char title[32];
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    col.pszText = title;
    // sizeof gives the character count here only because title is an array of char.
    col.cchTextMax = sizeof title;
    ASSERT_TRUE(list.GetColumn(2, &col));
    EXPECT_STREQ(title, "인원");
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(col.cx, 60);
    // The header carries the same titles and widths, side by side.
    CWnd* header = list.GetHeaderCtrl();
    ASSERT_TRUE(header && header->m_hWnd);
    EXPECT_EQ(SendMessage(*header, HDM_GETITEMCOUNT, 0, 0), 3);
    RECT h1{};
    ASSERT_TRUE(SendMessage(*header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&h1)));
    EXPECT_EQ(h1.left, 60);
    EXPECT_EQ(h1.right, 160);
    // Rows start below the header; cells follow the columns.
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(1, 2, LVIR_BOUNDS, cell));
    EXPECT_EQ(cell.left, 160);
    EXPECT_EQ(cell.right, 220);
    CRect row0;
    ASSERT_TRUE(list.GetItemRect(0, &row0, LVIR_BOUNDS));
    // The two rectangles are in different windows' coordinates, and compare directly because the
    // header sits at the top of the list's client area.
    EXPECT_EQ(row0.top, h1.bottom);
    EXPECT_EQ(cell.top, row0.bottom);
    // Item and subitem start at -1, so the row and column checked below must have been filled in
    // by the hit test.
    LVHITTESTINFO hit{{cell.left + 3, cell.top + 2}, 0, -1, -1};
    EXPECT_EQ(list.SubItemHitTest(&hit), 1);
    EXPECT_EQ(hit.iSubItem, 2);
    // Colours are kept as given.
    list.SetBkColor(RGB(55, 45, 33));
    list.SetTextBkColor(RGB(55, 45, 33));
    list.SetTextColor(RGB(255, 235, 200));
    EXPECT_EQ(list.GetBkColor(), RGB(55, 45, 33));
    EXPECT_EQ(list.GetTextBkColor(), RGB(55, 45, 33));
    EXPECT_EQ(list.GetTextColor(), RGB(255, 235, 200));
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

TEST_F(ListViewTest, ClicksSelectOneRowAndTellTheParent)
{
    Open();
    Fill(3);
    // Without full-row selection only the first cell takes a click.
    dlg.seen.clear();
    platform::input::Click(CellPoint(1, 1).x, CellPoint(1, 1).y);
    platform::RunUntilIdle();
    EXPECT_EQ(Selected(), -1);
    ASSERT_EQ(dlg.Count(NM_CLICK), 1u);
    // The click is still reported, but with no row: x 110 lies in the second column.
    EXPECT_EQ(dlg.seen.back().item, -1);

    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    dlg.seen.clear();
    POINT p = CellPoint(1, 2);
    platform::input::Click(p.x, p.y);
    platform::RunUntilIdle();
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(::GetFocus(), list.m_hWnd);
    ASSERT_FALSE(dlg.seen.empty());
    EXPECT_EQ(dlg.seen.front().code, LVN_ITEMCHANGED) << "the selection changes before the click is told";
    EXPECT_EQ(dlg.seen.back().code, NM_CLICK);
    EXPECT_EQ(dlg.seen.back().item, 1);
    EXPECT_EQ(dlg.seen.back().sub, 2);

    // One row at a time; a second click of the same place within the double-click time is a double click.
    platform::AdvanceClock(1000);
    // The second that has just passed on the clock keeps the earlier click from pairing with the
    // first of these two, so exactly one double click is expected.
    p = CellPoint(2, 0);
    platform::input::Click(p.x, p.y);
    platform::input::Click(p.x, p.y);
    platform::RunUntilIdle();
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), -1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    ASSERT_EQ(dlg.Count(NM_DBLCLK), 1u);
    EXPECT_EQ(dlg.seen.back().code, NM_DBLCLK);
    EXPECT_EQ(dlg.seen.back().item, 2);

    // Arrow keys move the selection within the rows.
    Press(VK_UP);
    EXPECT_EQ(Selected(), 1);
    Press(VK_HOME);
    // Already on row 0, so Up must leave the selection there and not clear or wrap it.
    Press(VK_UP);
    EXPECT_EQ(Selected(), 0);
    Press(VK_END);
    EXPECT_EQ(Selected(), 2);
}

TEST_F(ListViewTest, AColumnTitleClickIsTheParentsColumnClick)
{
    Open();
    Fill(2);
    CWnd* header = list.GetHeaderCtrl();
    RECT r{};
    SendMessage(*header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    dlg.seen.clear();
    ClickAt(*header, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_EQ(dlg.Count(LVN_COLUMNCLICK), 1u);
    EXPECT_EQ(dlg.seen.back().sub, 2);
    // A press that leaves the title before its release is no click.
    POINT down = ScreenAt(*header, (r.left + r.right) / 2, 4);
    // Pressed at x 190 in the third title and released at 110, which is still on the header but
    // over the second title. The record is not cleared, so the count stays at the one click from
    // before.
    platform::input::MouseDown(down.x, down.y);
    platform::input::MouseMove(down.x - 80, down.y);
    platform::input::MouseUp(down.x - 80, down.y);
    platform::RunUntilIdle();
    EXPECT_EQ(dlg.Count(LVN_COLUMNCLICK), 1u);
}

TEST_F(ListViewTest, DeletingRowsTellsTheParentOfEach)
{
    Open();
    Fill(4);
    dlg.seen.clear();
    ASSERT_TRUE(list.DeleteItem(1));
    ASSERT_EQ(dlg.Count(LVN_DELETEITEM), 1u);
    EXPECT_EQ(dlg.seen.back().item, 1);
    // The rows below close up: what was row 2 is now row 1.
    EXPECT_EQ(list.GetItemText(1, 1), "자유-3");
    EXPECT_FALSE(list.DeleteItem(7));

    struct Case {
        LRESULT answer;
        size_t eachRow;
    } cases[] = {{FALSE, 3}, {TRUE, 0}};
    for (const Case& c : cases) {
        if (list.GetItemCount() == 0) Fill(3);
        dlg.answerDeleteAll = c.answer;
        dlg.seen.clear();
        list.DeleteAllItems();
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(dlg.Count(LVN_DELETEALLITEMS), 1u);
        EXPECT_EQ(dlg.Count(LVN_DELETEITEM), c.eachRow) << "answer " << c.answer;
    }
}

// Receives the two rows' data, not their indexes, and the value given to SortItems as the third
// argument.
int CALLBACK_ByData(LPARAM a, LPARAM b, LPARAM ascending)
{
    // Compares instead of subtracting, because the difference of two LPARAMs may not fit the int
    // returned.
    const int order = a < b ? -1 : a > b ? 1 : 0;
    return ascending ? order : -order;
}

TEST_F(ListViewTest, SortingMovesWholeRowsByTheirData)
{
    Open();
    Fill(4);  // data 100, 99, 98, 97
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(list.SortItems(CALLBACK_ByData, 1));
    EXPECT_EQ(list.GetItemData(0), 97u);
    EXPECT_EQ(list.GetItemText(0, 1), "자유-4");
    EXPECT_EQ(list.GetItemText(3, 2), "0/300");
    EXPECT_EQ(Selected(), 3) << "the selection goes with its row";
    // Descending data is the order Fill made, so the first row is back on top.
    list.SortItems(CALLBACK_ByData, 0);
    EXPECT_EQ(list.GetItemText(0, 1), "자유-1");
}

TEST_F(ListViewTest, RowsThatDoNotFitScroll)
{
    Open(kReport, 60);
    Fill(12);
    const int page = list.GetCountPerPage();
    ASSERT_GT(page, 0);
    ASSERT_LT(page, 12);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(list, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 11);
    EXPECT_EQ(static_cast<int>(si.nPage), page);
    // The wheel moves three rows a notch, never past the last page.
    POINT p = CellPoint(0, 1);
    platform::input::Wheel(p.x, p.y, -120);
    platform::RunUntilIdle();
    // Holds only while a page shows at most 9 of the 12 rows; with a larger page the stop at 12 -
    // page would come first.
    EXPECT_EQ(list.GetTopIndex(), 3);
    // Six notches in all ask for 18 rows, more than there are, so the list must stop at the last
    // full page.
    for (int i = 0; i < 5; ++i) platform::input::Wheel(p.x, p.y, -120);
    platform::RunUntilIdle();
    EXPECT_EQ(list.GetTopIndex(), 12 - page);
    // A row selected by key is brought into view.
    list.SetFocus();
    Press(VK_HOME);
    EXPECT_EQ(list.GetTopIndex(), 0);
    Press(VK_END);
    EXPECT_EQ(Selected(), 11);
    EXPECT_EQ(list.GetTopIndex(), 12 - page);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(ListViewTest, OwnerDrawnRowsGoThroughTheParentToTheListObject)
{
    Open(kReport | LVS_OWNERDRAWFIXED);
    Fill(2);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Drops what was drawn while the list was opened and filled, leaving exactly one request per
    // row from the redraw.
    list.drawn.clear();
    list.RedrawWindow();
    ASSERT_EQ(list.drawn.size(), 2u);
    for (UINT i = 0; i < 2; ++i) {
        const DRAWITEMSTRUCT& d = list.drawn[i];
        EXPECT_EQ(d.CtlType, ODT_LISTVIEW);
        EXPECT_EQ(d.CtlID, static_cast<UINT>(kList));
        EXPECT_EQ(d.itemID, i);
        EXPECT_EQ(d.hwndItem, list.m_hWnd);
        CRect r;
        list.GetItemRect(static_cast<int>(i), &r, LVIR_BOUNDS);
        EXPECT_EQ(CRect(d.rcItem), r);
        EXPECT_EQ(d.itemData, 100u - i);
    }
    EXPECT_FALSE(list.drawn[0].itemState & ODS_SELECTED);
    EXPECT_TRUE(list.drawn[1].itemState & ODS_SELECTED);
}

// Pictures of an image list with their key colour left out.
TEST_F(ListViewTest, PicturesLeaveTheirMaskColourOut)
{
    constexpr COLORREF kKey = RGB(255, 0, 255);
    HBITMAP strip = CreateBitmap(32, 16, 1, 32, nullptr);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, strip);
        // Two 16-pixel pictures side by side, red then blue, each with its four leftmost columns
        // in the key colour.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) SetPixel(dc, x, y, (x % 16) < 4 ? kKey : (x < 16 ? RGB(200, 0, 0) : RGB(0, 0, 200)));
        // The strip must be out of this DC before it is used elsewhere, since a bitmap can be
        // selected into only one DC at a time.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1));
    CBitmap bmp;
    // bmp now owns the strip and deletes it, which is why only target is deleted by hand at the
    // end.
    bmp.Attach(strip);
    EXPECT_EQ(images.Add(&bmp, kKey), 0);
    EXPECT_EQ(images.GetImageCount(), 2);

    HBITMAP target = CreateBitmap(20, 20, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 20, 20};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    CDC* cdc = CDC::FromHandle(dc);
    images.Draw(cdc, 1, CPoint(2, 2), ILD_TRANSPARENT);
    // Drawn at (2, 2), so target pixel (3, 3) is the picture's (1, 1), in the key columns, and
    // (10, 10) is its (8, 8), in the blue.
    EXPECT_EQ(GetPixel(dc, 3, 3), GetSysColor(COLOR_WINDOW)) << "the key is left out";
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 200));
    images.Draw(cdc, 0, CPoint(2, 2), ILD_TRANSPARENT | ILD_BLEND50);
    const COLORREF blended = GetPixel(dc, 10, 10);
    EXPECT_NE(blended, RGB(200, 0, 0)) << "a selected picture is blended with the highlight";
    EXPECT_EQ(GetPixel(dc, 3, 3), GetSysColor(COLOR_WINDOW));
    EXPECT_FALSE(images.Draw(cdc, 2, CPoint(0, 0), ILD_NORMAL)) << "no such picture";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
}

TEST_F(ListViewTest, ReportListSnapshot)
{
    Open(kReport, 90);
    HBITMAP strip = CreateBitmap(32, 16, 1, 32, nullptr);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, strip);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const int cx = x % 16 - 7, cy = y - 7;
                // A disc around (7, 7): an offset of (5, 2) gives 29 and is inside, (5, 3) gives
                // 34 and takes the key colour.
                const bool in = cx * cx + cy * cy <= 30;
                SetPixel(dc, x, y, !in ? RGB(255, 0, 255) : x < 16 ? RGB(40, 160, 60) : RGB(200, 60, 40));
            }
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    CImageList images;
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
    CBitmap bmp;
    bmp.Attach(strip);
    images.Add(&bmp, RGB(255, 0, 255));
    list.SetImageList(&images, LVSIL_SMALL);
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const char* names[] = {"자유-1", "자유-2", "초보 환영 채널-3", "고수-1", "고수-2"};
    for (int i = 0; i < 5; ++i) {
        // Only row 3 gets the second, red picture. The first column has no text, so the picture
        // stands alone in it.
        list.InsertItem(i, "", i == 3 ? 1 : 0);
        list.SetItemText(i, 1, names[i]);
        list.SetItemText(i, 2, (std::to_string(40 * i + 13) + "/300").c_str());
    }
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
    platform::RunUntilIdle();
    std::filesystem::path dir = std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots";
    std::filesystem::create_directories(dir);
    // Checks only that the picture was written; its content is compared with nothing and is left
    // to the eye.
    EXPECT_TRUE(platform::SaveScreenPng((dir / "platform_report_list.png").string()));
    // images is local while the list belongs to the fixture and outlives it, so the list has to
    // let go of it first.
    list.SetImageList(nullptr, LVSIL_SMALL);
}

}  // namespace
