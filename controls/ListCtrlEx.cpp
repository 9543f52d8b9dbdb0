/*
 * Draws a report list row by row and keeps the rows' own text and background colours in two
 * vectors indexed by row number. The insert, delete and sort methods move those entries along with
 * the rows, and DrawItem reads them through RowColours unless a highlight or a colour mode decides
 * first. Colour messages pass through WindowProc, which stores the defaults for new rows and for
 * rows without an entry. The focus and key handlers let the control act first, then repaint or
 * hide the title tip. Setup needs a window and empties both vectors, so rows are inserted and
 * coloured after it.
 */
#include "controls/ListCtrlEx.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "service/FontSubstManager.h"

namespace {

// Reaches the callback by address, so it and the vectors it points to must live until SortItems
// returns.
struct SortContext {
    int column;
    bool ascending;
    const std::vector<int>* images;
    const std::vector<std::string>* texts;
};

// The rows carry their old index while they are sorted.
int CompareRows(LPARAM a, LPARAM b, LPARAM data)
{
    const auto* ctx = reinterpret_cast<const SortContext*>(data);
    const auto i = static_cast<size_t>(a), j = static_cast<size_t>(b);
    int order = 0;
    if (ctx->column == 0) {
        const int x = (*ctx->images)[i], y = (*ctx->images)[j];
        order = x < y ? -1 : x > y ? 1 : 0;
    } else {
        // Goes by byte value: "10" comes before "9", and "B" before "a".
        order = std::strcmp((*ctx->texts)[i].c_str(), (*ctx->texts)[j].c_str());
    }
    return ctx->ascending ? order : -order;
}

}  // namespace

CListCtrlEx::CListCtrlEx()
    : m_clrText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_clrTextBk(::GetSysColor(COLOR_WINDOW)),
      m_clrBkgnd(::GetSysColor(COLOR_WINDOW)),
      m_clrRowA(::GetSysColor(COLOR_WINDOW)),
      m_clrRowB(::GetSysColor(COLOR_WINDOW)),
      m_clrHighlightText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_clrHighlight(::GetSysColor(COLOR_HIGHLIGHT))
{
    // Without a window this stores nothing.
    Setup(FALSE, FALSE, 0, 0, 0, nullptr);
}

CListCtrlEx::~CListCtrlEx() = default;

void CListCtrlEx::Setup(BOOL headerSkin, BOOL sortable, int colourMode, COLORREF colour1, COLORREF colour2, COLORREF* colour)
{
    // A call made too early is dropped, not kept for later: it has to be repeated once the list
    // has its window.
    if (!m_hWnd) return;
    m_bHeaderSkin = headerSkin;
    m_bSortable = sortable;
    m_nColorMode = colourMode;
    m_clr1 = colour1;
    m_clr2 = colour2;
    if (colourMode == 0) {
        // These calls come back to this window as list messages, so WindowProc also records the
        // colours as the defaults for new rows.
        SetBkColor(colour1);
        SetTextBkColor(colour1);
        SetTextColor(colour2);
    } else if (colourMode == 2) {
        if (!colour) {
            ::MessageBox(m_hWnd, "pColor 가 NULL 입니다. pColor 값을 설정하시구 사용하세요", "Error", MB_OK);
            return;
        }
        m_clrRowA = colour1;
        m_clrRowB = colour2;
        SetBkColor(colour1);
        SetTextBkColor(colour2);
    }
    // One object can hold only one window, so a header that is already attached is left as it is.
    if (headerSkin && !m_Header.m_hWnd)
        if (CWnd* header = GetHeaderCtrl()) m_Header.SubclassWindow(header->m_hWnd);
    // Rows already in the list lose their own colours: RowColours falls back to the defaults for a
    // row past the vectors' end, and the two row-colour setters return FALSE for it.
    m_TextColors.clear();
    m_BkColors.clear();
}

void CListCtrlEx::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    m_TitleTip.Create(this);
    // A brush object must be empty before a new brush is created in it, and the list may be
    // attached to a window more than once.
    m_TipBrush.DeleteObject();
    m_TipBrush.CreateSolidBrush(GetBkColor());
    m_TitleTip.SetBackgroundBrush(m_TipBrush);
}

BOOL CListCtrlEx::PreCreateWindow(CREATESTRUCT& cs)
{
    // The view type is one value, not a set of flags, so its bits are cleared first: small-icon
    // view (2) with report (1) added would give 3, the list view. Owner drawing needs report view.
    // A list taken over from a dialog template does not pass through here; for it SetFullRowSel
    // sets the flag and the style.
    cs.style = (cs.style & ~static_cast<LONG>(LVS_TYPEMASK)) | static_cast<LONG>(LVS_REPORT | LVS_OWNERDRAWFIXED);
    m_bFullRowSel = TRUE;
    return CListCtrl::PreCreateWindow(cs);
}

void CListCtrlEx::SetFullRowSel(BOOL on)
{
    if (!m_hWnd) return;
    m_bFullRowSel = on;
    SetRedraw(FALSE);
    // The owner-draw style decides whether DrawItem is called at all. ModifyStyle returns zero
    // when the style was already as asked, and then the Invalidate below is skipped.
    const BOOL changed = on ? ModifyStyle(0, LVS_OWNERDRAWFIXED) : ModifyStyle(LVS_OWNERDRAWFIXED, 0);
    SetRedraw(TRUE);
    if (changed && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT) Invalidate();
}

BOOL CListCtrlEx::SetRowTextColor(int row, COLORREF c)
{
    // Only a row with an entry can be coloured. The colour shows while the row is not highlighted
    // and the colour mode is neither 3 nor 4, as RowColours looks at those first.
    if (row < 0 || static_cast<size_t>(row) >= m_TextColors.size()) return FALSE;
    m_TextColors[static_cast<size_t>(row)] = c;
    RedrawItems(row, row);
    return TRUE;
}

BOOL CListCtrlEx::SetRowBkColor(int row, COLORREF c)
{
    if (row < 0 || static_cast<size_t>(row) >= m_BkColors.size()) return FALSE;
    m_BkColors[static_cast<size_t>(row)] = c;
    RedrawItems(row, row);
    return TRUE;
}

void CListCtrlEx::SetGridLines(BOOL on)
{
    const DWORD s = GetExtendedStyle();
    SetExtendedStyle(on ? (s | LVS_EX_GRIDLINES) : (s & ~LVS_EX_GRIDLINES));
}

void CListCtrlEx::SetFlatScrollBars(BOOL on)
{
    const DWORD s = GetExtendedStyle();
    SetExtendedStyle(on ? (s | LVS_EX_FLATSB) : (s & ~LVS_EX_FLATSB));
}

void CListCtrlEx::SetHighlightColors(COLORREF text, COLORREF back)
{
    m_clrHighlightText = text;
    m_clrHighlight = back;
    if (m_hWnd) Invalidate();
}

int CListCtrlEx::InsertItem(const LVITEM* item)
{
    // The control returns the place it really used, which can differ from the one asked for, as in
    // a list that sorts itself, so the colours go by the result.
    const int at = CListCtrl::InsertItem(item);
    if (at >= 0) {
        const auto pos = static_cast<size_t>(at);
        // The defaults are copied into the row's entry: a later SetTextColor changes m_clrText but
        // not the rows that have an entry.
        m_TextColors.insert(m_TextColors.begin() + static_cast<std::ptrdiff_t>(std::min(pos, m_TextColors.size())), m_clrText);
        m_BkColors.insert(m_BkColors.begin() + static_cast<std::ptrdiff_t>(std::min(pos, m_BkColors.size())), m_clrTextBk);
    }
    return at;
}

BOOL CListCtrlEx::DeleteItem(int i)
{
    // The control goes first, so a refused delete leaves the colours alone. After a success the
    // index is a real row and cannot be negative.
    if (!CListCtrl::DeleteItem(i)) return FALSE;
    if (static_cast<size_t>(i) < m_TextColors.size()) m_TextColors.erase(m_TextColors.begin() + i);
    if (static_cast<size_t>(i) < m_BkColors.size()) m_BkColors.erase(m_BkColors.begin() + i);
    return TRUE;
}

BOOL CListCtrlEx::DeleteAllItems()
{
    if (!CListCtrl::DeleteAllItems()) return FALSE;
    m_TextColors.clear();
    m_BkColors.clear();
    return TRUE;
}

void CListCtrlEx::SortByColumn(int column, bool ascending)
{
    const int n = GetItemCount();
    if (n <= 1) return;
    // SortItems hands the callback the rows' data values, not their positions. The real values are
    // therefore saved here and replaced by the row index during the sort. Pictures and texts are
    // copied too, so that the callback need not read a list that is being rearranged.
    std::vector<DWORD_PTR> data(static_cast<size_t>(n));
    std::vector<int> images(static_cast<size_t>(n));
    std::vector<std::string> texts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        data[k] = GetItemData(i);
        LVITEM it{};
        it.mask = LVIF_IMAGE;
        it.iItem = i;
        GetItem(&it);
        images[k] = it.iImage;
        texts[k] = GetItemText(i, column).GetString();
        SetItemData(i, static_cast<DWORD_PTR>(i));
    }
    SortContext ctx{column, ascending, &images, &texts};
    SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(&ctx));
    // Each row takes back its data value, and its colours follow it.
    const bool colours = m_TextColors.size() == static_cast<size_t>(n) && m_BkColors.size() == static_cast<size_t>(n);
    // The new order is built in copies: writing into the members directly would overwrite colours
    // that later rows still have to fetch by their old index.
    std::vector<COLORREF> text(m_TextColors), back(m_BkColors);
    for (int i = 0; i < n; ++i) {
        // With the texts "b", "a" sorted ascending, row 0 now carries 1, so it takes back data[1]
        // and the colours that stood at 1.
        const auto old = static_cast<size_t>(GetItemData(i));
        if (old >= data.size()) continue;
        SetItemData(i, data[old]);
        if (colours) {
            text[static_cast<size_t>(i)] = m_TextColors[old];
            back[static_cast<size_t>(i)] = m_BkColors[old];
        }
    }
    if (colours) {
        m_TextColors = std::move(text);
        m_BkColors = std::move(back);
    }
}

bool CListCtrlEx::ReportWithFullRow() const { return m_bFullRowSel && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT; }

// The highlight wins over the colour mode, and the mode over the row's own colours, which count
// only in the default branch.
void CListCtrlEx::RowColours(int row, const LVITEM& item, bool highlight, COLORREF& back, COLORREF& text) const
{
    if (highlight) {
        back = m_clrHighlight;
        text = m_clrHighlightText;
        return;
    }
    const auto r = static_cast<size_t>(row);
    switch (m_nColorMode) {
    case 3:
        back = item.iImage > 1 ? m_clrRowB : m_clrRowA;
        text = item.iImage > 1 ? m_clr1 : m_clr2;
        break;
    case 4:
        // Row 0 counts as even: it takes m_clrRowB with m_clr1 as text, and row 1 takes m_clrRowA
        // with m_clr2.
        back = row % 2 == 0 ? m_clrRowB : m_clrRowA;
        text = row % 2 == 0 ? m_clr1 : m_clr2;
        break;
    default:
        back = r < m_BkColors.size() ? m_BkColors[r] : m_clrTextBk;
        text = r < m_TextColors.size() ? m_TextColors[r] : m_clrText;
        break;
    }
}

void CListCtrlEx::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis) return;
    CDC& dc = *CDC::FromHandle(dis->hDC);
    const int row = static_cast<int>(dis->itemID);
    LVITEM item{};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = row;
    item.stateMask = 0xFFFF;
    if (!GetItem(&item)) return;
    const bool focusedList = ::GetFocus() == m_hWnd;
    // A drop target is lit whatever has the focus. A selected row is lit only while the list has
    // the focus or the style keeps selections visible, which is why the focus handlers repaint the
    // selected rows.
    const bool highlight = (item.state & LVIS_DROPHILITED) ||
                           ((item.state & LVIS_SELECTED) && (focusedList || (GetStyle() & LVS_SHOWSELALWAYS)));
    COLORREF back = 0, text = 0;
    RowColours(row, item, highlight, back, text);

    CRect bounds, label, icon, client;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetItemRect(row, &label, LVIR_LABEL);
    GetItemRect(row, &icon, LVIR_ICON);
    GetClientRect(&client);
    CRect fill = bounds;
    if (m_bClientWidthSel) fill.right = std::max(fill.right, client.right);
    // The background comes first, since the pictures and the text are drawn over it without one of
    // their own.
    dc.FillSolidRect(&fill, back);

    // The pictures: the state picture left of the small one, blended when the row is lit.
    int cx = 0, cy = 0;
    HIMAGELIST state = GetImageList(LVSIL_STATE);
    // Bits 12 to 15 hold the state picture counted from one: 0x2000 gives 2 and so index 1, while
    // no state picture gives -1 and is skipped below.
    const int stateImage = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12) - 1;
    if (state && stateImage >= 0 && ImageList_GetIconSize(state, &cx, &cy))
        ImageList_Draw(state, stateImage, dc, icon.left - cx, icon.top + (icon.Height() - cy) / 2, ILD_TRANSPARENT);
    HIMAGELIST small = GetImageList(LVSIL_SMALL);
    if (small && item.iImage >= 0 && ImageList_GetIconSize(small, &cx, &cy))
        ImageList_DrawEx(small, item.iImage, dc, icon.left, icon.top + (icon.Height() - cy) / 2, 0, 0, CLR_NONE,
                         m_clrHighlight, ILD_TRANSPARENT | (highlight ? ILD_BLEND50 : 0U));

    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text);
    // Two spaces wide in the current font, so the margin follows the font size.
    const int margin = dc.GetTextExtent(" ", 1).cx * 2;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    // The first column is drawn apart and left-aligned. The bounds of sub-item 0 span the whole
    // row, so its text uses the label rectangle instead.
    CString first = GetItemText(row, 0);
    CRect t(label.left + margin, label.top, label.right - margin, label.bottom);
    FontSubDrawText(dc, first.GetString(), &t, DT_LEFT | format);
    CWnd* header = GetHeaderCtrl();
    const int columns = header ? static_cast<int>(header->SendMessage(HDM_GETITEMCOUNT)) : 1;
    for (int c = 1; c < columns; ++c) {
        LVCOLUMN col{};
        col.mask = LVCF_FMT;
        if (!GetColumn(c, &col)) continue;
        CRect cell;
        GetSubItemRect(row, c, LVIR_BOUNDS, cell);
        UINT align = DT_LEFT;
        // The format holds other flags besides the alignment, so it is masked before it is
        // compared.
        if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
        if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
        CRect ct(cell.left + margin, cell.top, cell.right - margin, cell.bottom);
        CString s = GetItemText(row, c);
        FontSubDrawText(dc, s.GetString(), &ct, align | format);
    }
    // Drawn last, as the fill, the pictures and the text would otherwise cover the frame.
    if ((item.state & LVIS_FOCUSED) && focusedList && m_bFocusRect) dc.DrawFocusRect(&fill);
}

LRESULT CListCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Catches the colours whoever sends them, and still passes the message on, so that these
    // copies and the control's own colours agree.
    switch (message) {
    case LVM_SETTEXTCOLOR: m_clrText = static_cast<COLORREF>(lParam); break;
    case LVM_SETTEXTBKCOLOR: m_clrTextBk = static_cast<COLORREF>(lParam); break;
    case LVM_SETBKCOLOR: m_clrBkgnd = static_cast<COLORREF>(lParam); break;
    default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CListCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The list's own notifications are offered here before the parent handles them. TRUE ends the
    // matter, so the parent sees neither deletions nor column clicks, the latter even when sorting
    // is off.
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->code == LVN_DELETEITEM) {
            Invalidate();
            if (result) *result = 0;
            return TRUE;
        }
        if (hdr && hdr->code == LVN_COLUMNCLICK) {
            if (m_bSortable) {
                // Flipped before the sort, so from its starting value of 1 the first click sorts
                // descending. The columns share the flag: a click on another column flips it as
                // well.
                m_bSortAscending = m_bSortAscending ? 0 : 1;
                SortByColumn(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem, m_bSortAscending != 0);
            }
            if (result) *result = 0;
            return TRUE;
        }
        return FALSE;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CListCtrlEx::OnPaint()
{
    // The highlight of a lit row reaches the right edge: the strip right of the rows paints too.
    if (ReportWithFullRow() && m_bClientWidthSel && GetItemCount() > 0) {
        CRect row, client;
        GetItemRect(GetTopIndex(), &row, LVIR_BOUNDS);
        GetClientRect(&client);
        if (row.right < client.right) {
            CRect strip(row.right, client.top, client.right, client.bottom);
            // Must come before Default, so that the strip belongs to the area the control then
            // paints. With rows ending at 300 in a client area 400 wide, it covers 300 to 400 over
            // the full height.
            InvalidateRect(&strip, FALSE);
        }
    }
    Default();
}

void CListCtrlEx::RepaintSelection()
{
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0) RedrawItems(focused, focused);
    // With this style the selected rows look the same with and without the focus; only the focus
    // frame changes, and its row is already done.
    if (GetStyle() & LVS_SHOWSELALWAYS) return;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) RedrawItems(i, i);
}

void CListCtrlEx::OnSetFocus(CWnd* oldWnd)
{
    Default();
    // Focus coming back from a child of the list, such as its label editor, repaints nothing here.
    if (ReportWithFullRow() && !(oldWnd && IsChild(oldWnd))) RepaintSelection();
}

void CListCtrlEx::OnKillFocus(CWnd* newWnd)
{
    Default();
    m_TitleTip.Hide();
    if (ReportWithFullRow() && !(newWnd && IsChild(newWnd))) RepaintSelection();
}

void CListCtrlEx::ShowTitleTip(CPoint point)
{
    LVHITTESTINFO hit{point, 0, -1, -1};
    if (SubItemHitTest(&hit) < 0 || hit.iSubItem < 0) return;
    CRect cell;
    if (!GetSubItemRect(hit.iItem, hit.iSubItem, LVIR_BOUNDS, cell)) return;
    // For the first column the control reports the bounds of the whole row, so the right edge is
    // worked out from the column's width.
    if (hit.iSubItem == 0) {
        cell.right = cell.left + GetColumnWidth(0);
        cell.left -= 2;
    }
    cell.OffsetRect(0, -1);
    const bool selected = GetItemState(hit.iItem, LVIS_SELECTED) != 0;
    m_TitleTip.SetBkColor(selected ? m_clrHighlight : m_clrTextBk);
    m_TitleTip.SetTextColor(selected ? m_clrHighlightText : m_clrText);
    CString text = GetItemText(hit.iItem, hit.iSubItem);
    m_TitleTip.Show(cell, text.GetString(), 5);
}

void CListCtrlEx::NotifyParent()
{
    CWnd* parent = GetParent();
    if (!parent) return;
    NMHDR hdr{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), kNotifyInput};
    // The parent handles this before SendMessage returns and may do anything to the list, so the
    // callers make it their last step.
    parent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

void CListCtrlEx::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    // With a button held the user may be dragging, so no tip is brought up.
    if (!(flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ShowTitleTip(point);
}

void CListCtrlEx::OnLButtonDown(UINT flags, CPoint point)
{
    // A negative state means the key is down. Alt with a click edits the label under the pointer,
    // and the control never sees the click, so it neither selects the row nor notifies the parent.
    if (::GetKeyState(VK_MENU) < 0) {
        LVHITTESTINFO hit{point, 0, -1, -1};
        if (SubItemHitTest(&hit) >= 0) {
            SetFocus();
            // Posted, so that editing starts only after this click has been handled.
            PostMessage(LVM_EDITLABEL, static_cast<WPARAM>(hit.iItem), 0);
        }
        return;
    }
    // The control's handling can run its own message loop and send notifications, during which the
    // list may be destroyed. The handle is copied because the member could not be relied on
    // afterwards.
    const HWND self = m_hWnd;
    Default();
    if (!::IsWindow(self)) return;
    ShowTitleTip(point);
    NotifyParent();
    (void)flags;
}

void CListCtrlEx::OnKeyDown(UINT, UINT, UINT)
{
    Default();
    m_TitleTip.Hide();
    NotifyParent();
}

void CListCtrlEx::OnDestroy()
{
    if (m_TitleTip.m_hWnd) m_TitleTip.DestroyWindow();
    // The header is let go while its window still exists: child windows are destroyed after their
    // parent gets this message.
    if (m_bHeaderSkin && m_Header.m_hWnd) m_Header.UnsubclassWindow();
    CListCtrl::OnDestroy();
}
