// The list view ("SysListView32") in report view: a header child with the column titles, rows of
// cells below it (the first with a picture of the small image list), single or multiple selection
// by click and arrow keys, a window scroll bar when the rows do not fit, and the notifications a
// parent expects (clicks, double clicks, changed and deleted items, column clicks). An owner-drawn
// list (LVS_OWNERDRAWFIXED) leaves each row to its parent's WM_DRAWITEM. The other views are not
// drawn. The image lists stay their owner's: the list never destroys them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "platform/windows/CommCtrl.h"
#include "platform/windows/ListControls.h"
#include "platform/windows/Wnd.h"

namespace platform::win {

// Empty or inverted rectangles draw nothing, so callers may pass the cell of a zero-width column
// unchecked. The brush lives only for this call.
void FillClassicRect(HDC dc, RECT r, COLORREF c)
{
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// Four filled strips make the frame. The bottom and right strips span the full sides and are drawn
// last, so the top-right and bottom-left corner pixels end up in `bottomRight`.
void FrameClassicEdge(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight)
{
    FillClassicRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    FillClassicRect(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    FillClassicRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillClassicRect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// The head may be the first member of a larger structure (NMLISTVIEW, NMITEMACTIVATE), which the
// parent reaches through the same pointer. SendMessage returns only after the parent's handler has
// run, so the handler may already have changed the list when this comes back. Without a parent the
// answer is 0.
LRESULT NotifyParent(HWND control, NMHDR& hdr, UINT code)
{
    hdr.hwndFrom = control;
    hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    hdr.code = code;
    HWND parent = GetParent(control);
    return parent ? SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

namespace {

struct ListColumn {
    std::string text;
    int width = 0;
    int fmt = LVCFMT_LEFT;
};

struct ListRow {
    // May hold fewer entries than there are columns; readers take a missing cell as empty text,
    // and WriteItem grows the vector when a later cell is set.
    std::vector<std::string> texts;  // by column
    // Index into the small image list; -1 means no picture.
    int image = -1;
    // LVIS_* bits. Selection and focus live here and nowhere else, so they move with the row when
    // rows are sorted, inserted or deleted.
    UINT state = 0;
    // The caller's own value: handed back in notifications, in owner drawing and to the sort
    // callback.
    LPARAM param = 0;
};

// The control's whole state, kept in the window's `data`. Row and column indexes are plain
// positions in the two vectors, so each insert or delete shifts the ones behind it.
struct ListViewData : ClassData {
    std::vector<ListColumn> columns;
    std::vector<ListRow> rows;
    // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE (0 to 2). Only the small and the state
    // list affect row height and drawing.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    COLORREF bk = GetSysColor(COLOR_WINDOW);
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF textBk = GetSysColor(COLOR_WINDOW);
    DWORD exStyle = 0;
    // Index of the first row shown. ScrollTo keeps it between 0 and the row count less one page.
    int top = 0;
    HWND header = nullptr;
    bool focused = false;
    int anchor = -1;  // where a shifted range would start
    // Set while UpdateScrollBar works. Showing or hiding the bar can change the client area and
    // bring a WM_SIZE, whose Layout calls UpdateScrollBar again; the flag ends that recursion.
    bool layingOut = false;
};

// Creates the state at the first message that needs it, so WM_NCCREATE already finds it. Null when
// there is no window or its data is of another class; the window procedure then leaves the message
// to DefWindowProc.
ListViewData* DataOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (!w->data) w->data = std::make_unique<ListViewData>();
    return dynamic_cast<ListViewData*>(w->data.get());
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool IsReport(HWND hwnd) { return (Style(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }
int Count(const ListViewData& d) { return static_cast<int>(d.rows.size()); }
bool ValidRow(const ListViewData& d, int i) { return i >= 0 && i < Count(d); }

HFONT FontOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w ? w->font : nullptr;
}

// The strip at the top that rows must leave free: 0 without a header or with a hidden one. Row
// positions, hit tests and the page size all start from this value.
int HeaderHeight(HWND hwnd, const ListViewData& d)
{
    if (!d.header || !IsWindowVisible(d.header)) return 0;
    RECT r;
    GetWindowRect(d.header, &r);
    return r.bottom - r.top;
}

// The tallest of the text line plus 2 and each picture plus 1. With a 13-pixel line and 16-pixel
// small icons: max(15, 17) = 17. It is at least 1, because PerPage and HitTest divide by it.
int RowHeight(HWND hwnd, const ListViewData& d)
{
    int h = FontLineHeight(FontOf(hwnd)) + 2;
    int cx = 0, cy = 0;
    if (d.images[LVSIL_SMALL] && ImageList_GetIconSize(d.images[LVSIL_SMALL], &cx, &cy)) h = std::max(h, cy + 1);
    if (d.images[LVSIL_STATE] && ImageList_GetIconSize(d.images[LVSIL_STATE], &cx, &cy)) h = std::max(h, cy + 1);
    return std::max(1, h);
}

// Counts whole rows only: a client height of 200 with a 20-pixel header and 17-pixel rows gives
// 180 / 17 = 10. A header taller than the client area gives 0, so callers that need a step or a
// divisor raise it to 1.
int PerPage(HWND hwnd, const ListViewData& d)
{
    RECT cr;
    GetClientRect(hwnd, &cr);
    return std::max(0, (cr.bottom - HeaderHeight(hwnd, d)) / RowHeight(hwnd, d));
}

// Sums the widths before column c. With widths 100, 60 and 40, column 2 starts at 160; an index at
// or past the end gives the full width, 200, which TotalWidth relies on.
int ColumnLeft(const ListViewData& d, int c)
{
    int x = 0;
    for (int k = 0; k < c && k < static_cast<int>(d.columns.size()); ++k) x += std::max(0, d.columns[static_cast<size_t>(k)].width);
    return x;
}

int TotalWidth(const ListViewData& d) { return ColumnLeft(d, static_cast<int>(d.columns.size())); }

// In client coordinates, and also valid for rows outside the view. With a 20-pixel header,
// 17-pixel rows and top 5, row 7 covers y 54 to 71, while row 4 lies above the first visible row.
RECT RowBounds(HWND hwnd, const ListViewData& d, int i)
{
    const int h = RowHeight(hwnd, d);
    const int y = HeaderHeight(hwnd, d) + (i - d.top) * h;
    return RECT{0, y, TotalWidth(d), y + h};
}

// Widths of the pictures before the first cell's text.
int StateImageWidth(const ListViewData& d)
{
    int cx = 0, cy = 0;
    return d.images[LVSIL_STATE] && ImageList_GetIconSize(d.images[LVSIL_STATE], &cx, &cy) ? cx : 0;
}
int SmallImageWidth(const ListViewData& d)
{
    int cx = 0, cy = 0;
    return d.images[LVSIL_SMALL] && ImageList_GetIconSize(d.images[LVSIL_SMALL], &cx, &cy) ? cx : 0;
}

// The rectangle of a part of a row (LVIR_*), or of one of its cells.
RECT CellRect(HWND hwnd, const ListViewData& d, int i, int sub, int code)
{
    RECT row = RowBounds(hwnd, d, i);
    // Cells after the first have no pictures, so the part code makes no difference to them.
    if (sub > 0) {
        const int x = ColumnLeft(d, sub);
        const int w = sub < static_cast<int>(d.columns.size()) ? d.columns[static_cast<size_t>(sub)].width : 0;
        return RECT{x, row.top, x + std::max(0, w), row.bottom};
    }
    // The first cell is laid out as state picture, small picture, label. With both pictures 16
    // wide and a column of 100, the icon starts at 18 and the label at 18 + 16 + 2 = 36. Limiting
    // each edge to the column width makes the parts of a narrow column shrink to nothing instead
    // of spilling into the next one.
    const int first = d.columns.empty() ? 0 : std::max(0, d.columns[0].width);
    const int iconLeft = StateImageWidth(d) + 2;
    const int labelLeft = std::min(first, iconLeft + SmallImageWidth(d) + (SmallImageWidth(d) ? 2 : 0));
    switch (code) {
    case LVIR_ICON: return RECT{std::min(first, iconLeft), row.top, labelLeft, row.bottom};
    case LVIR_LABEL: return RECT{labelLeft, row.top, first, row.bottom};
    // Reaches to the end of the last column, not of the first: this is what full-row selection and
    // its focus frame cover.
    case LVIR_SELECTBOUNDS: return RECT{std::min(first, iconLeft), row.top, row.right, row.bottom};
    default: return row;
    }
}

LRESULT Notify(HWND hwnd, NMHDR& hdr, UINT code) { return NotifyParent(hwnd, hdr, code); }

// Fields a caller leaves out go to the parent as 0, and the parent's answer is dropped. A
// notification whose answer matters, such as LVN_DELETEALLITEMS, calls Notify directly.
void NotifyItem(HWND hwnd, UINT code, int item, int sub = 0, LPARAM param = 0, UINT newState = 0, UINT oldState = 0,
                UINT changed = 0)
{
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = param;
    Notify(hwnd, nm.hdr, code);
}

void NotifyActivate(HWND hwnd, UINT code, int item, int sub, POINT p, UINT keys)
{
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.ptAction = p;
    nm.uKeyFlags = keys;
    Notify(hwnd, nm.hdr, code);
}

// Changes a row's state bits; the parent hears of each change.
void SetState(HWND hwnd, ListViewData& d, int i, UINT state, UINT mask)
{
    // Only the bits in `mask` change: a row that is selected and focused, given state 0 and mask
    // LVIS_SELECTED, stays focused. When nothing changes there is neither a repaint nor a
    // notification, so callers may loop over all rows freely.
    if (!ValidRow(d, i)) return;
    ListRow& row = d.rows[static_cast<size_t>(i)];
    const UINT old = row.state;
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old) return;
    row.state = now;
    RECT r = RowBounds(hwnd, d, i);
    RECT cr;
    GetClientRect(hwnd, &cr);
    // The repaint reaches the right edge of the client area even when the columns end before it.
    r.right = std::max(r.right, cr.right);
    InvalidateRect(hwnd, &r, TRUE);
    // Comes last because the parent may insert or delete rows in its handler, after which `row`
    // could refer to freed memory. Loops that call SetState read the row count again at each step
    // for the same reason.
    NotifyItem(hwnd, LVN_ITEMCHANGED, i, 0, row.param, now, old, LVIF_STATE);
}

void UpdateScrollBar(HWND hwnd, ListViewData& d)
{
    Window* w = Get(hwnd);
    // Lists created with LVS_NOSCROLL do not get WS_VSCROLL from WM_NCCREATE and normally stop
    // here.
    if (!w || !(w->style & WS_VSCROLL) || d.layingOut) return;
    d.layingOut = true;
    // The bar is needed when the whole rows of a page cannot hold the list. A window too low for
    // even one row gets none.
    const bool need = Count(d) > PerPage(hwnd, d) && PerPage(hwnd, d) > 0;
    if (w->vscroll.visible != need) ShowScrollBar(hwnd, SB_VERT, need);
    // With a page set, a scroll bar stops at maximum - page + 1. For 50 rows and a page of 10 that
    // is 49 - 10 + 1 = 40, the same limit as in ScrollTo.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(d) - 1),
                  static_cast<UINT>(std::max(1, PerPage(hwnd, d))), d.top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    d.layingOut = false;
}

// Every change of the view's position by wheel, scroll bar or keys goes through here; the clamp
// lets callers pass values out of range. When `top` stays the same it returns early and does not
// refresh the scroll bar, so code that changed the row count must call UpdateScrollBar itself.
void ScrollTo(HWND hwnd, ListViewData& d, int top)
{
    const int most = std::max(0, Count(d) - std::max(1, PerPage(hwnd, d)));
    top = std::clamp(top, 0, most);
    if (top == d.top) return;
    d.top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBar(hwnd, d);
}

// Scrolls by the least amount. With top 5 and a page of 10, row 17 gives top 8 and becomes the
// last whole row; a row above the view becomes the first.
void EnsureVisible(HWND hwnd, ListViewData& d, int i)
{
    if (!ValidRow(d, i)) return;
    const int page = std::max(1, PerPage(hwnd, d));
    if (i < d.top) ScrollTo(hwnd, d, i);
    else if (i >= d.top + page) ScrollTo(hwnd, d, i - page + 1);
}

// The order matters: the header is placed first because its height decides the page size, then the
// scroll bar is set from that page. The last call clamps `top` again, since a taller window may
// show more rows than remain below it.
void Layout(HWND hwnd, ListViewData& d)
{
    RECT cr;
    GetClientRect(hwnd, &cr);
    if (d.header) {
        RECT area = cr;
        WINDOWPOS pos{};
        HDLAYOUT layout{&area, &pos};
        if (SendMessage(d.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)))
            SetWindowPos(d.header, nullptr, pos.x, pos.y, pos.cx, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UpdateScrollBar(hwnd, d);
    ScrollTo(hwnd, d, d.top);
}

// Copies one column's title, width and alignment to the header. The column must already hold the
// new values: if the header reports the change, the WM_NOTIFY handler compares widths, finds them
// equal and does nothing more.
void SyncHeader(const ListViewData& d, int c)
{
    if (!d.header || c < 0 || c >= static_cast<int>(d.columns.size())) return;
    const ListColumn& col = d.columns[static_cast<size_t>(c)];
    HDITEM it{};
    it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    it.cxy = col.width;
    it.pszText = const_cast<LPSTR>(col.text.c_str());
    it.fmt = (col.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    SendMessage(d.header, HDM_SETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&it));
}

// The row and cell under a client point; -1 for none.
void HitTest(HWND hwnd, const ListViewData& d, POINT p, int& item, int& sub, UINT& flags)
{
    item = -1;
    sub = -1;
    flags = LVHT_NOWHERE;
    const int head = HeaderHeight(hwnd, d);
    if (p.y < head) {
        flags = LVHT_ABOVE;
        return;
    }
    // With a 20-pixel header, 17-pixel rows and top 5, y = 60 gives 5 + 40 / 17 = row 7.
    const int i = d.top + (p.y - head) / RowHeight(hwnd, d);
    if (!ValidRow(d, i)) {
        flags = LVHT_BELOW;
        return;
    }
    for (int c = 0; c < static_cast<int>(d.columns.size()); ++c) {
        const int x = ColumnLeft(d, c);
        if (p.x >= x && p.x < x + d.columns[static_cast<size_t>(c)].width) {
            item = i;
            sub = c;
            break;
        }
    }
    // Right of the last column no cell matches: item and sub stay -1 and the flag stays
    // LVHT_NOWHERE, although the point is level with a row.
    if (item < 0) return;
    // In the first cell the parts follow from left to right: what lies before the icon counts as
    // the state picture, then the icon, then the label. Other cells count as label throughout.
    const RECT icon = CellRect(hwnd, d, item, 0, LVIR_ICON);
    if (sub == 0 && p.x < icon.left) flags = LVHT_ONITEMSTATEICON;
    else if (sub == 0 && p.x < icon.right) flags = LVHT_ONITEMICON;
    else flags = LVHT_ONITEMLABEL;
}

// The row a click at p takes: with full-row selection any cell of it, else its first cell.
int ClickedRow(HWND hwnd, const ListViewData& d, POINT p, int& sub)
{
    // `sub` is filled in even when the answer is -1, for example for a click in the third cell
    // without full-row selection; use it only with a valid row.
    int item = -1;
    UINT flags = 0;
    HitTest(hwnd, d, p, item, sub, flags);
    if (item < 0) return -1;
    if (!(d.exStyle & LVS_EX_FULLROWSELECT) && sub != 0) return -1;
    return item;
}

// Selects one row (the others lose their selection) and gives it the focus.
void SelectOnly(HWND hwnd, ListViewData& d, int i)
{
    // The others are cleared before the new row is set, so the parent does not see two selected
    // rows on the way. An index outside the list just clears everything.
    for (int k = 0; k < Count(d); ++k)
        if (k != i) SetState(hwnd, d, k, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (ValidRow(d, i)) {
        SetState(hwnd, d, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        d.anchor = i;
        EnsureVisible(hwnd, d, i);
    }
}

int FocusedRow(const ListViewData& d)
{
    for (int k = 0; k < Count(d); ++k)
        if (d.rows[static_cast<size_t>(k)].state & LVIS_FOCUSED) return k;
    return -1;
}

void DrawRow(HWND hwnd, const ListViewData& d, HDC dc, int i)
{
    const ListRow& row = d.rows[static_cast<size_t>(i)];
    const RECT bounds = RowBounds(hwnd, d, i);
    // Without the keyboard focus a selection is hidden unless the list has LVS_SHOWSELALWAYS, and
    // is then drawn in the button colours instead of the highlight.
    const bool selected = (row.state & LVIS_SELECTED) && (d.focused || (Style(hwnd) & LVS_SHOWSELALWAYS));
    const COLORREF selBack = d.focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    const COLORREF selText = d.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT);
    const bool fullRow = (d.exStyle & LVS_EX_FULLROWSELECT) != 0;
    SetBkMode(dc, TRANSPARENT);
    for (int c = 0; c < static_cast<int>(d.columns.size()); ++c) {
        const ListColumn& col = d.columns[static_cast<size_t>(c)];
        const RECT cell = CellRect(hwnd, d, i, c, LVIR_BOUNDS);
        // For column 0 CellRect's LVIR_BOUNDS is the whole row, so the cell's own background
        // rectangle is built here.
        RECT full = c == 0 ? RECT{0, bounds.top, std::max(0, col.width), bounds.bottom} : cell;
        if (d.textBk != CLR_NONE) FillClassicRect(dc, full, d.textBk);
        RECT label = c == 0 ? CellRect(hwnd, d, i, 0, LVIR_LABEL) : cell;
        const bool lit = selected && (fullRow || c == 0);
        // With full-row selection the first cell's fill runs across the whole row. The later cells
        // then paint their own background over it and, being lit too, the selection colour again.
        if (lit) FillClassicRect(dc, fullRow && c == 0 ? CellRect(hwnd, d, i, 0, LVIR_SELECTBOUNDS) : label, selBack);
        if (c == 0) {
            // Bits 12 to 15 hold the state picture counted from 1: 0x2000 gives 2 - 1 = 1, the
            // second picture, and 0 gives -1, none.
            const int stateImage = static_cast<int>((row.state & LVIS_STATEIMAGEMASK) >> 12) - 1;
            int cx = 0, cy = 0;
            if (stateImage >= 0 && ImageList_GetIconSize(d.images[LVSIL_STATE], &cx, &cy))
                ImageList_Draw(d.images[LVSIL_STATE], stateImage, dc, 2, bounds.top + (bounds.bottom - bounds.top - cy) / 2,
                               ILD_TRANSPARENT);
            if (row.image >= 0 && ImageList_GetIconSize(d.images[LVSIL_SMALL], &cx, &cy)) {
                const RECT icon = CellRect(hwnd, d, i, 0, LVIR_ICON);
                ImageList_Draw(d.images[LVSIL_SMALL], row.image, dc, icon.left,
                               bounds.top + (bounds.bottom - bounds.top - cy) / 2,
                               ILD_TRANSPARENT | (lit && d.focused ? ILD_BLEND50 : 0U));
            }
        }
        // A row may have fewer texts than there are columns; the missing cell counts as empty and
        // only its background is drawn.
        const std::string& text = c < static_cast<int>(row.texts.size()) ? row.texts[static_cast<size_t>(c)] : std::string();
        if (text.empty()) continue;
        RECT t = c == 0 ? RECT{label.left + 2, label.top, label.right - 2, label.bottom}
                        : RECT{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
        // The first column is drawn left-aligned whatever its format says; alignment applies from
        // the second column on.
        UINT align = DT_LEFT;
        if (c > 0 && (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
        if (c > 0 && (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
        SetTextColor(dc, lit ? selText : d.text);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t,
                 align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // Drawn after all cells, since their backgrounds would otherwise cover the frame.
    if ((row.state & LVIS_FOCUSED) && d.focused) {
        RECT f = fullRow ? CellRect(hwnd, d, i, 0, LVIR_SELECTBOUNDS) : CellRect(hwnd, d, i, 0, LVIR_LABEL);
        DrawFocusRect(dc, &f);
    }
}

void OwnerDrawRow(HWND hwnd, const ListViewData& d, HDC dc, int i)
{
    const ListRow& row = d.rows[static_cast<size_t>(i)];
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    // Unlike DrawRow, this reports the selection even when the list lacks the keyboard focus; how
    // to show it is up to the parent. The focus state is reported only while the list has the
    // focus.
    dis.itemState = ((row.state & LVIS_SELECTED) ? ODS_SELECTED : 0U) | ((row.state & LVIS_FOCUSED) && d.focused ? ODS_FOCUS : 0U);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = RowBounds(hwnd, d, i);
    dis.itemData = static_cast<ULONG_PTR>(row.param);
    // The parent may select fonts, colours or clipping into the DC; restoring it keeps them from
    // reaching the next row.
    const int saved = SaveDC(dc);
    if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
}

void Paint(HWND hwnd, ListViewData& d)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT cr;
    GetClientRect(hwnd, &cr);
    const int head = HeaderHeight(hwnd, d);
    // The header paints itself: the list stays out of its strip.
    IntersectClipRect(dc, 0, head, cr.right, cr.bottom);
    HFONT f = FontOf(hwnd);
    HGDIOBJ oldFont = f ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(f)) : nullptr;
    // WM_ERASEBKGND paints nothing, so this fill is what clears the area under and beside the
    // rows.
    FillClassicRect(dc, RECT{0, head, cr.right, cr.bottom}, d.bk);
    const int h = RowHeight(hwnd, d);
    const bool ownerDraw = (Style(hwnd) & LVS_OWNERDRAWFIXED) != 0;
    if (IsReport(hwnd)) {
        // A row is drawn as soon as its top edge is inside the client area, so a partly visible
        // last row appears too: with a height of 200, a 20-pixel header and 17-pixel rows, 11 rows
        // are drawn while PerPage is 10.
        for (int i = d.top; i < Count(d) && head + (i - d.top) * h < cr.bottom; ++i) {
            if (ownerDraw) OwnerDrawRow(hwnd, d, dc, i);
            else DrawRow(hwnd, d, dc, i);
        }
        // Drawn over the finished rows, on the last pixel line of each row and the last pixel
        // column of each column. The lines go on below the last row to the bottom of the window.
        if (d.exStyle & LVS_EX_GRIDLINES) {
            const COLORREF grid = GetSysColor(COLOR_BTNFACE);
            for (int y = head + h - 1; y < cr.bottom; y += h) FillClassicRect(dc, RECT{0, y, cr.right, y + 1}, grid);
            for (int c = 1; c <= static_cast<int>(d.columns.size()); ++c) {
                const int x = ColumnLeft(d, c) - 1;
                FillClassicRect(dc, RECT{x, head, x + 1, cr.bottom}, grid);
            }
        }
    }
    // The window's font must leave the DC before EndPaint gives the DC back.
    if (oldFont) SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// The caller must pass a valid index when `notify` is set. The parent hears of the row while it
// still exists, so it can read it or release what `param` refers to. `top` and the scroll bar are
// left to the caller.
void DeleteRow(HWND hwnd, ListViewData& d, int i, bool notify)
{
    if (notify) NotifyItem(hwnd, LVN_DELETEITEM, i, 0, d.rows[static_cast<size_t>(i)].param);
    // The parent's handler may have changed the list.
    if (!ValidRow(d, i)) return;
    d.rows.erase(d.rows.begin() + i);
    if (d.anchor >= Count(d)) d.anchor = Count(d) - 1;
}

// The caller has checked iItem. Picture, param and state come from the row whatever iSubItem says;
// only the text depends on the cell.
void ReadItem(const ListViewData& d, LVITEM* it)
{
    const ListRow& row = d.rows[static_cast<size_t>(it->iItem)];
    if (it->mask & LVIF_IMAGE) it->iImage = row.image;
    if (it->mask & LVIF_PARAM) it->lParam = row.param;
    if (it->mask & LVIF_STATE) it->state = row.state & it->stateMask;
    if ((it->mask & LVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
        const std::string empty;
        const std::string& t = it->iSubItem >= 0 && it->iSubItem < static_cast<int>(row.texts.size())
                                   ? row.texts[static_cast<size_t>(it->iSubItem)]
                                   : empty;
        // The text is cut to leave room for the ending zero: a buffer of 5 takes "Window" as
        // "Wind".
        const size_t n = std::min(t.size(), static_cast<size_t>(it->cchTextMax - 1));
        t.copy(it->pszText, n);
        it->pszText[n] = '\0';
    }
}

BOOL WriteItem(HWND hwnd, ListViewData& d, const LVITEM& it)
{
    if (!ValidRow(d, it.iItem) || it.iSubItem < 0) return FALSE;
    ListRow& row = d.rows[static_cast<size_t>(it.iItem)];
    if (it.mask & LVIF_TEXT) {
        // Setting cell 3 of a row that has one text grows it to four, with empty cells between.
        if (static_cast<size_t>(it.iSubItem) >= row.texts.size()) row.texts.resize(static_cast<size_t>(it.iSubItem) + 1);
        row.texts[static_cast<size_t>(it.iSubItem)] = it.pszText ? it.pszText : "";
    }
    // Picture, param and state belong to the row as a whole, so they are accepted only through
    // cell 0.
    if (it.iSubItem == 0) {
        if (it.mask & LVIF_IMAGE) row.image = it.iImage;
        if (it.mask & LVIF_PARAM) row.param = it.lParam;
    }
    RECT r = RowBounds(hwnd, d, it.iItem);
    InvalidateRect(hwnd, &r, TRUE);
    // State goes last because SetState notifies the parent, whose handler may change the rows;
    // `row` is not used after it.
    if (it.iSubItem == 0 && (it.mask & LVIF_STATE)) SetState(hwnd, d, it.iItem, it.state, it.stateMask);
    return TRUE;
}

void MoveFocus(HWND hwnd, ListViewData& d, UINT vk)
{
    if (Count(d) == 0) return;
    const int page = std::max(1, PerPage(hwnd, d));
    // -1 when no row has the focus. Up and Down then go to row 0, and Page Down with a page of 10
    // goes to -1 + 10 = row 9.
    const int at = FocusedRow(d);
    int next = at;
    switch (vk) {
    case VK_UP: next = at < 0 ? 0 : at - 1; break;
    case VK_DOWN: next = at < 0 ? 0 : at + 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = Count(d) - 1; break;
    case VK_PRIOR: next = at - page; break;
    case VK_NEXT: next = at + page; break;
    // Other keys must return here: falling through would reselect the current row and drop a
    // multiple selection.
    default: return;
    }
    // The clamp stops movement at both ends; Page Up from row 3 with a page of 10 lands on row 0.
    SelectOnly(hwnd, d, std::clamp(next, 0, Count(d) - 1));
}

void OnButtonDown(HWND hwnd, ListViewData& d, UINT msg, WPARAM keys, POINT p)
{
    if (GetFocus() != hwnd) SetFocus(hwnd);
    int sub = -1;
    const int i = ClickedRow(hwnd, d, p, sub);
    const bool multi = !(Style(hwnd) & LVS_SINGLESEL);
    // Ctrl with a plain left click toggles this row alone; focus and anchor stay where they were.
    // Double clicks and right clicks on a row select only that row.
    if (i >= 0 && multi && (keys & MK_CONTROL) && msg == WM_LBUTTONDOWN) {
        const UINT now = d.rows[static_cast<size_t>(i)].state;
        SetState(hwnd, d, i, (now & LVIS_SELECTED) ? 0U : LVIS_SELECTED, LVIS_SELECTED);
    } else if (i >= 0) {
        SelectOnly(hwnd, d, i);
    } else if (msg != WM_RBUTTONDOWN) {
        // A left click or double click that takes no row clears the selection but keeps the
        // focused row, so the arrow keys continue from it. A right click there leaves the
        // selection alone.
        for (int k = 0; k < Count(d); ++k) SetState(hwnd, d, k, 0, LVIS_SELECTED);
    }
    // The notifications sent above run the parent's code, which may have destroyed this window;
    // its state must not be used then.
    if (!IsWindow(hwnd)) return;
    UINT flags = 0;
    int item = -1;
    HitTest(hwnd, d, p, item, sub, flags);
    const UINT code = msg == WM_LBUTTONDOWN ? NM_CLICK : msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RCLICK;
    // The row reported is the one found before the selection changed, because selecting may have
    // scrolled another row under the point.
    NotifyActivate(hwnd, code, i, i >= 0 ? sub : -1, p, static_cast<UINT>(keys));
}

}  // namespace

LRESULT ListViewWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ListViewData* dp = DataOf(hwnd);
    if (!dp) return DefWindowProc(hwnd, msg, wParam, lParam);
    ListViewData& d = *dp;
    switch (msg) {
    case WM_NCCREATE:
        // The style is added but the bar starts hidden: UpdateScrollBar works only on windows with
        // WS_VSCROLL and shows the bar once the rows no longer fit.
        if (Window* w = Get(hwnd); w && !(w->style & LVS_NOSCROLL)) {
            w->style |= WS_VSCROLL;
            w->vscroll.visible = false;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
        // The header is created only here, from the styles the window has at creation. Its first
        // size is provisional; Layout places it on WM_SIZE.
        if (IsReport(hwnd) && !(Style(hwnd) & LVS_NOCOLUMNHEADER)) {
            const DWORD style = WS_CHILD | WS_VISIBLE | ((Style(hwnd) & LVS_NOSORTHEADER) ? 0U : HDS_BUTTONS);
            RECT cr;
            GetClientRect(hwnd, &cr);
            d.header = CreateWindowEx(0, WC_HEADER, "", style, 0, 0, cr.right, HeaderHeightFor(FontOf(hwnd)), hwnd,
                                      nullptr, nullptr, nullptr);
        }
        return 0;
    }
    case WM_SIZE: Layout(hwnd, d); return 0;
    case WM_SETFONT:
        // Default handling and the header get the font before Layout, which measures the header
        // and the rows.
        DefWindowProc(hwnd, msg, wParam, lParam);
        if (d.header) SendMessage(d.header, WM_SETFONT, wParam, lParam);
        Layout(hwnd, d);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    // Claims the erase as done, because Paint fills the area itself; erasing as well would make
    // the list flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, d); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        d.focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        NMHDR hdr{};
        Notify(hwnd, hdr, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    // Keeps a dialog from using the arrow keys to move between its controls, so that they reach
    // MoveFocus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        OnButtonDown(hwnd, d, msg, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN: {
        NMLVKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(wParam);
        nm.flags = static_cast<UINT>(HIWORD(lParam));
        Notify(hwnd, nm.hdr, LVN_KEYDOWN);
        // The parent heard of the key before the row moves, and its handler may have closed the
        // window.
        if (IsWindow(hwnd)) MoveFocus(hwnd, d, static_cast<UINT>(wParam));
        if (wParam == VK_RETURN && IsWindow(hwnd)) {
            NMHDR hdr{};
            Notify(hwnd, hdr, NM_RETURN);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One wheel notch (120) moves three rows: 3 * 120 / 120 = 3 up, and -240 gives 6 down. The
        // high word must be read as signed, or turning down would scroll up.
        ScrollTo(hwnd, d, d.top - 3 * static_cast<short>(HIWORD(wParam)) / 120);
        return 0;
    case WM_VSCROLL: {
        const int page = std::max(1, PerPage(hwnd, d));
        switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(hwnd, d, d.top - 1); break;
        case SB_LINEDOWN: ScrollTo(hwnd, d, d.top + 1); break;
        case SB_PAGEUP: ScrollTo(hwnd, d, d.top - page); break;
        case SB_PAGEDOWN: ScrollTo(hwnd, d, d.top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(hwnd, d, static_cast<int>(HIWORD(wParam))); break;
        case SB_TOP: ScrollTo(hwnd, d, 0); break;
        // One past the last row; ScrollTo brings it back to the last full page.
        case SB_BOTTOM: ScrollTo(hwnd, d, Count(d)); break;
        default: break;
        }
        return 0;
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->hwndFrom != d.header) return 0;
        if (hdr->code == HDN_ITEMCLICK) {
            const auto* nm = reinterpret_cast<const NMHEADER*>(lParam);
            // The column travels in iSubItem; iItem is -1 because no row is meant.
            NotifyItem(hwnd, LVN_COLUMNCLICK, -1, nm->iItem);
        } else if (hdr->code == HDN_ITEMCHANGED) {
            // A title's width set on the header itself: the column follows.
            const auto* nm = reinterpret_cast<const NMHEADER*>(lParam);
            HDITEM it{};
            it.mask = HDI_WIDTH;
            // Acts only when the width really differs, so changes that came from the list through
            // SyncHeader end here.
            if (nm->iItem >= 0 && nm->iItem < static_cast<int>(d.columns.size()) &&
                SendMessage(d.header, HDM_GETITEM, static_cast<WPARAM>(nm->iItem), reinterpret_cast<LPARAM>(&it)) &&
                it.cxy != d.columns[static_cast<size_t>(nm->iItem)].width) {
                d.columns[static_cast<size_t>(nm->iItem)].width = it.cxy;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;
    }

    case LVM_GETBKCOLOR: return static_cast<LRESULT>(d.bk);
    case LVM_SETBKCOLOR: d.bk = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(d.text);
    case LVM_SETTEXTCOLOR: d.text = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(d.textBk);
    case LVM_SETTEXTBKCOLOR: d.textBk = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETIMAGELIST: return wParam < 3 ? reinterpret_cast<LRESULT>(d.images[wParam]) : 0;
    case LVM_SETIMAGELIST: {
        if (wParam >= 3) return 0;
        HIMAGELIST old = d.images[wParam];
        d.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        // A new list can change the row height, and with it the page size and the scroll range.
        Layout(hwnd, d);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(d.exStyle);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = d.exStyle;
        // A mask of 0 stands for all bits, so the new value replaces the whole style; otherwise
        // only the masked bits change.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        d.exStyle = (d.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return Count(d);
    case LVM_INSERTITEM: {
        const auto* it = reinterpret_cast<const LVITEM*>(lParam);
        if (!it || it->iSubItem != 0) return -1;
        ListRow row;
        // At least one text, so that texts[0] exists even before the first column is inserted.
        row.texts.resize(std::max<size_t>(1, d.columns.size()));
        if ((it->mask & LVIF_TEXT) && it->pszText) row.texts[0] = it->pszText;
        if (it->mask & LVIF_IMAGE) row.image = it->iImage;
        if (it->mask & LVIF_PARAM) row.param = it->lParam;
        if (it->mask & LVIF_STATE) row.state = it->state & it->stateMask;
        // An index past the end appends, so callers may pass a very large number to add at the
        // bottom.
        const int at = std::clamp(it->iItem, 0, Count(d));
        // In a single-selection list the older selection gives way. The bits are cleared directly,
        // so no LVN_ITEMCHANGED is sent for those rows.
        if (Style(hwnd) & LVS_SINGLESEL && (row.state & LVIS_SELECTED))
            for (ListRow& r : d.rows) r.state &= ~LVIS_SELECTED;
        d.rows.insert(d.rows.begin() + at, std::move(row));
        UpdateScrollBar(hwnd, d);
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyItem(hwnd, LVN_INSERTITEM, at, 0, d.rows[static_cast<size_t>(at)].param);
        return at;
    }
    case LVM_SETITEM: {
        const auto* it = reinterpret_cast<const LVITEM*>(lParam);
        return it ? WriteItem(hwnd, d, *it) : FALSE;
    }
    case LVM_GETITEM: {
        auto* it = reinterpret_cast<LVITEM*>(lParam);
        if (!it || !ValidRow(d, it->iItem)) return FALSE;
        ReadItem(d, it);
        return TRUE;
    }
    case LVM_SETITEMTEXT: {
        auto* in = reinterpret_cast<const LVITEM*>(lParam);
        if (!in) return FALSE;
        // Works on a copy, so the caller's structure stays as it was, and the mask lets through
        // nothing but the text.
        LVITEM it = *in;
        it.iItem = static_cast<int>(wParam);
        it.mask = LVIF_TEXT;
        return WriteItem(hwnd, d, it);
    }
    case LVM_GETITEMTEXT: {
        auto* it = reinterpret_cast<LVITEM*>(lParam);
        if (!it || !ValidRow(d, static_cast<int>(wParam))) return 0;
        it->iItem = static_cast<int>(wParam);
        it->mask = LVIF_TEXT;
        ReadItem(d, it);
        // The length of the text as copied, after any cut to the buffer size.
        return it->pszText ? static_cast<LRESULT>(std::strlen(it->pszText)) : 0;
    }
    case LVM_SETITEMSTATE: {
        const auto* it = reinterpret_cast<const LVITEM*>(lParam);
        if (!it) return FALSE;
        const int i = static_cast<int>(wParam);
        if (i == -1) {
            for (int k = 0; k < Count(d); ++k) SetState(hwnd, d, k, it->state, it->stateMask);
            return TRUE;
        }
        if (!ValidRow(d, i)) return FALSE;
        // Only when the selected bit is being set, not cleared. The other rows lose it first,
        // which keeps at most one row selected; the focus below is handled likewise in every list.
        if ((Style(hwnd) & LVS_SINGLESEL) && (it->stateMask & it->state & LVIS_SELECTED))
            for (int k = 0; k < Count(d); ++k)
                if (k != i) SetState(hwnd, d, k, 0, LVIS_SELECTED);
        if (it->stateMask & it->state & LVIS_FOCUSED)
            for (int k = 0; k < Count(d); ++k)
                if (k != i) SetState(hwnd, d, k, 0, LVIS_FOCUSED);
        SetState(hwnd, d, i, it->state, it->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE: {
        const int i = static_cast<int>(wParam);
        return ValidRow(d, i) ? static_cast<LRESULT>(d.rows[static_cast<size_t>(i)].state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_GETNEXTITEM: {
        const UINT flags = static_cast<UINT>(LOWORD(lParam));
        // The search starts after the given row, so -1 begins at row 0 and passing back each
        // answer walks the whole list. With both flags a row must match both; with neither, the
        // next row is returned.
        for (int k = static_cast<int>(wParam) + 1; k < Count(d); ++k) {
            const UINT s = d.rows[static_cast<size_t>(k)].state;
            if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
            if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
            return k;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (const ListRow& r : d.rows) n += (r.state & LVIS_SELECTED) ? 1 : 0;
        return n;
    }
    case LVM_DELETEITEM: {
        const int i = static_cast<int>(wParam);
        if (!ValidRow(d, i)) return FALSE;
        DeleteRow(hwnd, d, i, true);
        // Clamps `top` to the shorter list. The scroll bar is updated separately because ScrollTo
        // skips it when `top` does not move.
        ScrollTo(hwnd, d, d.top);
        UpdateScrollBar(hwnd, d);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        // -1 says that no single row is meant. The rows are then removed from the last to the
        // first, so the indexes of those still present stay right in each notice.
        nm.iItem = -1;
        // A parent that answers TRUE wants no notice of each row.
        const bool each = !Notify(hwnd, nm.hdr, LVN_DELETEALLITEMS);
        while (!d.rows.empty()) DeleteRow(hwnd, d, Count(d) - 1, each);
        d.top = 0;
        d.anchor = -1;
        UpdateScrollBar(hwnd, d);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_INSERTCOLUMN: {
        const auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (!col) return -1;
        ListColumn c;
        if (col->mask & LVCF_TEXT) c.text = col->pszText ? col->pszText : "";
        if (col->mask & LVCF_WIDTH) c.width = std::max(0, col->cx);
        if (col->mask & LVCF_FMT) c.fmt = col->fmt;
        const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(d.columns.size()));
        d.columns.insert(d.columns.begin() + at, c);
        // Each row gets an empty cell at the same place, so texts stay under their titles. A row
        // too short to reach the place needs none.
        for (ListRow& r : d.rows)
            if (static_cast<size_t>(at) <= r.texts.size()) r.texts.insert(r.texts.begin() + at, std::string());
        if (d.header) {
            HDITEM it{};
            it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
            it.cxy = c.width;
            it.pszText = const_cast<LPSTR>(d.columns[static_cast<size_t>(at)].text.c_str());
            it.fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
            SendMessage(d.header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&it));
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LVM_DELETECOLUMN: {
        const int c = static_cast<int>(wParam);
        if (c < 0 || c >= static_cast<int>(d.columns.size())) return FALSE;
        d.columns.erase(d.columns.begin() + c);
        // The cell goes with its column, or the later texts would slide under the wrong titles.
        for (ListRow& r : d.rows)
            if (static_cast<size_t>(c) < r.texts.size()) r.texts.erase(r.texts.begin() + c);
        if (d.header) SendMessage(d.header, HDM_DELETEITEM, static_cast<WPARAM>(c), 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMN: {
        auto* col = reinterpret_cast<LVCOLUMN*>(lParam);
        const int c = static_cast<int>(wParam);
        if (!col || c < 0 || c >= static_cast<int>(d.columns.size())) return FALSE;
        const ListColumn& src = d.columns[static_cast<size_t>(c)];
        if (col->mask & LVCF_FMT) col->fmt = src.fmt;
        if (col->mask & LVCF_WIDTH) col->cx = src.width;
        // The list keeps no separate subitem number: a column's cell index is its position.
        if (col->mask & LVCF_SUBITEM) col->iSubItem = c;
        if ((col->mask & LVCF_TEXT) && col->pszText && col->cchTextMax > 0) {
            const size_t n = std::min(src.text.size(), static_cast<size_t>(col->cchTextMax - 1));
            src.text.copy(col->pszText, n);
            col->pszText[n] = '\0';
        }
        return TRUE;
    }
    case LVM_SETCOLUMN: {
        const auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
        const int c = static_cast<int>(wParam);
        if (!col || c < 0 || c >= static_cast<int>(d.columns.size())) return FALSE;
        ListColumn& dst = d.columns[static_cast<size_t>(c)];
        if (col->mask & LVCF_FMT) dst.fmt = col->fmt;
        if (col->mask & LVCF_WIDTH) dst.width = std::max(0, col->cx);
        if (col->mask & LVCF_TEXT) dst.text = col->pszText ? col->pszText : "";
        SyncHeader(d, c);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const int c = static_cast<int>(wParam);
        return c >= 0 && c < static_cast<int>(d.columns.size()) ? d.columns[static_cast<size_t>(c)].width : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const int c = static_cast<int>(wParam);
        if (c < 0 || c >= static_cast<int>(d.columns.size())) return FALSE;
        // The low word is read as signed, and a negative width becomes 0.
        d.columns[static_cast<size_t>(c)].width = std::max(0, static_cast<int>(static_cast<short>(LOWORD(lParam))));
        SyncHeader(d, c);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(d.header);
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        const int i = static_cast<int>(wParam);
        // The caller puts the part code (LVIR_*) into r->left; it is read before the rectangle
        // overwrites it.
        if (!r || !ValidRow(d, i)) return FALSE;
        *r = CellRect(hwnd, d, i, 0, r->left);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        const int i = static_cast<int>(wParam);
        // On entry r->top is the cell index and r->left the part code. Cell 0 is accepted even in
        // a list without columns.
        if (!r || !ValidRow(d, i) || r->top < 0 || r->top >= std::max<int>(1, static_cast<int>(d.columns.size())))
            return FALSE;
        *r = CellRect(hwnd, d, i, r->top, r->left);
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!hit) return -1;
        int item = -1, sub = -1;
        HitTest(hwnd, d, hit->pt, item, sub, hit->flags);
        hit->iItem = item;
        if (msg == LVM_SUBITEMHITTEST) hit->iSubItem = sub;
        return item;
    }
    case LVM_GETTOPINDEX: return d.top;
    case LVM_GETCOUNTPERPAGE: return PerPage(hwnd, d);
    case LVM_ENSUREVISIBLE: EnsureVisible(hwnd, d, static_cast<int>(wParam)); return TRUE;
    case LVM_REDRAWITEMS: InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_EDITLABEL: return 0;  // labels are not edited here
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare) return FALSE;
        const auto sortData = static_cast<LPARAM>(wParam);
        // The callback gets the rows' params, not their indexes. Rows it calls equal keep their
        // order, so sorting by one column and then by another leaves the first order inside equal
        // groups. `top` stays, so other rows may appear in view.
        std::stable_sort(d.rows.begin(), d.rows.end(),
                         [&](const ListRow& a, const ListRow& b) { return compare(a.param, b.param, sortData) < 0; });
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    }
    // Reached by messages without a case above; each handled one returns by itself.
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform::win
