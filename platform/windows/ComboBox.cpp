// The drop-down list combo box and its list ("ComboLBox"). The list is a pop-up of the combo's
// top-level window that holds the mouse capture while it is down: moving over it lights a row,
// releasing on a row takes it, a press anywhere else closes it unchanged. The loop of the program
// goes on meanwhile, so sockets and timers keep their pace.
#include "platform/windows/ComboBox.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/text/Text.h"
#include "platform/windows/ComboBoxControl.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Wnd.h"

namespace platform::win {

namespace {

constexpr int kArrowWidth = 16;
constexpr int kListBarWidth = 12;
constexpr int kMinRows = 1;
// Used when the template's height leaves no room for even one row under the field.
constexpr int kRowsWhenUnsized = 8;

struct ComboItem {
    std::string text;
    LPARAM data = 0;
};

// The state of one combo, which its list window reads and changes too. A non-null list means the
// box is dropped down. While it is, keys and mouse move only hot; sel follows when CloseUp takes
// the row. Both are -1 for none.
struct ComboData : ClassData {
    std::vector<ComboItem> items;
    int sel = -1;
    int hot = -1;         // the lit row of the dropped list
    int top = 0;          // the list's first shown item
    int droppedHeight = 0;  // the template's height: field and list together
    HWND list = nullptr;
    bool focus = false;
    // Set while the list is being torn down, so that the capture change this causes doesn't close
    // it a second time.
    bool closing = false;
};

struct ListData : ClassData {
    HWND combo = nullptr;
};

// The data is made by whichever message comes first, so no handler depends on WM_CREATE having
// run. The result is null for a window that is gone or that holds another class's data.
ComboData* DataOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (!w->data) w->data = std::make_unique<ComboData>();
    return dynamic_cast<ComboData*>(w->data.get());
}

// A fresh ListData has no combo. DropDown fills it in once the window exists, and until then
// ListProc gives the list's messages default handling.
ListData* ListDataOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (!w->data) w->data = std::make_unique<ListData>();
    return dynamic_cast<ListData*>(w->data.get());
}

int Count(const ComboData& d) { return static_cast<int>(d.items.size()); }
bool Valid(const ComboData& d, int i) { return i >= 0 && i < Count(d); }

void Fill(HDC dc, RECT r, COLORREF c)
{
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// The bottom and right lines are drawn last, so the top right and bottom left corners take the
// second colour.
void Edge(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight)
{
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

HFONT FontOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w ? w->font : nullptr;
}

int TextHeight(HWND hwnd)
{
    // Measured in a memory DC, so it works outside painting, as when ComboProc handles WM_CREATE
    // or WM_SETFONT. The floor of 8 also keeps ItemHeight at 12 or more, so the divisions by it
    // are never by zero.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT f = FontOf(hwnd);
    HGDIOBJ old = f ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(f)) : nullptr;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return std::max(8, static_cast<int>(tm.tmHeight));
}

// A text height of 12 gives a field of 20 and rows of 16.
int FieldHeight(HWND combo) { return TextHeight(combo) + 8; }
int ItemHeight(HWND combo) { return TextHeight(combo) + 4; }

// SendMessage returns only when the parent has handled the notice, and the parent may have changed
// or destroyed the combo by then. Code that goes on using the combo's data afterwards has to check
// IsWindow first, as DropDown and CloseUp do.
void Notify(HWND combo, WORD code)
{
    HWND parent = GetParent(combo);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<DWORD>(GetDlgCtrlID(combo)), code),
                    reinterpret_cast<LPARAM>(combo));
}

// The field takes its own height; the template's height stays the dropped one.
void FitField(HWND combo)
{
    RECT r;
    GetWindowRect(combo, &r);
    const int h = FieldHeight(combo);
    if (r.bottom - r.top != h)
        SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowSelection(HWND combo, ComboData& d)
{
    // The text goes straight to DefWindowProc. Sent to the combo as WM_SETTEXT, it would find the
    // same item in ComboProc and come back here without end.
    const std::string text = Valid(d, d.sel) ? d.items[static_cast<size_t>(d.sel)].text : std::string();
    DefWindowProc(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(combo, nullptr, FALSE);
}

int ShownRows(HWND combo, const ComboData& d)
{
    // The 2 is the list's border, one pixel above and one below. With text 12 high and a dropped
    // height of 150, (150 - 20 - 2) / 16 gives 8 rows; a dropped height of 30 gives 0 and so falls
    // back to 8. Fewer items shrink the list to their count, but an empty one still has one row.
    const int item = ItemHeight(combo);
    int fit = (d.droppedHeight - FieldHeight(combo) - 2) / item;
    if (fit < kMinRows) fit = kRowsWhenUnsized;
    return std::max(kMinRows, std::min(fit, Count(d)));
}

bool HasBar(HWND combo, const ComboData& d) { return Count(d) > ShownRows(combo, d); }

void KeepHotShown(HWND combo, ComboData& d)
{
    // Scrolls just far enough to show the lit row: with 8 rows, top 0 and hot 10, top becomes 3
    // and rows 3 to 10 show. With nothing lit only the clamp acts, which keeps the last page full.
    const int rows = ShownRows(combo, d);
    if (d.hot >= 0) {
        if (d.hot < d.top) d.top = d.hot;
        if (d.hot >= d.top + rows) d.top = d.hot - rows + 1;
    }
    d.top = std::clamp(d.top, 0, std::max(0, Count(d) - rows));
}

void DropDown(HWND combo, ComboData& d);
void CloseUp(HWND combo, ComboData& d, bool take);

// ---- The field

void PaintField(HWND combo, ComboData& d)
{
    // Covers the whole client area, as it must, since WM_ERASEBKGND is answered without erasing.
    // The layers go from the outside in: background, two sunken edges, the arrow button, then the
    // text in what is left of it.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(combo, &ps);
    RECT r;
    GetClientRect(combo, &r);
    const bool enabled = IsWindowEnabled(combo);
    Fill(dc, r, enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    Edge(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT in = r;
    InflateRect(&in, -1, -1);
    Edge(dc, in, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    InflateRect(&in, -1, -1);

    RECT arrow{in.right - kArrowWidth, in.top, in.right, in.bottom};
    Fill(dc, arrow, GetSysColor(COLOR_BTNFACE));
    if (d.list) {
        Edge(dc, arrow, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    } else {
        Edge(dc, arrow, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        RECT a2 = arrow;
        InflateRect(&a2, -1, -1);
        Edge(dc, a2, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    // While the list is down the button is drawn pressed, and its mark moves one pixel right and
    // down.
    const int cx = (arrow.left + arrow.right) / 2 + (d.list ? 1 : 0);
    const int cy = (arrow.top + arrow.bottom) / 2 - 1 + (d.list ? 1 : 0);
    const COLORREF mark = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    for (int row = 0; row < 4; ++row) Fill(dc, RECT{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, mark);

    RECT text{in.left, in.top, arrow.left, in.bottom};
    // With the list down the highlight belongs to its lit row, so the field shows none.
    const bool lit = d.focus && !d.list && enabled;
    if (lit) {
        RECT hl = text;
        InflateRect(&hl, -1, -1);
        Fill(dc, hl, GetSysColor(COLOR_HIGHLIGHT));
    }
    HFONT f = FontOf(combo);
    HGDIOBJ old = f ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(f)) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
    if (Valid(d, d.sel)) {
        RECT tr{text.left + 3, text.top, text.right - 2, text.bottom};
        // DT_NOPREFIX shows an '&' in an item as it is instead of underlining the next letter.
        DrawText(dc, d.items[static_cast<size_t>(d.sel)].text.c_str(), -1, &tr,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (old) SelectObject(dc, old);
    EndPaint(combo, &ps);
}

int Step(const ComboData& d, int from, int delta)
{
    // Moves stop at the ends and don't wrap. From -1 only the sign of delta counts: forward gives
    // the first item, backward the last. Home and End use this by passing -1 with 1 or -1. An
    // empty box gives -1, which MoveSelection ignores.
    if (d.items.empty()) return -1;
    if (from < 0) return delta > 0 ? 0 : Count(d) - 1;
    return std::clamp(from + delta, 0, Count(d) - 1);
}

// A key of the closed field: the selection moves and the parent hears of it.
void MoveSelection(HWND combo, ComboData& d, int to)
{
    // Refusing -1 here lets callers pass the result of Step or FindByLetter unchecked. An
    // unchanged selection sends no CBN_SELCHANGE.
    if (to == d.sel || !Valid(d, to)) return;
    d.sel = to;
    ShowSelection(combo, d);
    Notify(combo, CBN_SELCHANGE);
}

// The first item after the selection whose text starts with the typed letter (any case).
int FindByLetter(const ComboData& d, BYTE ch)
{
    auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    // The search wraps and tries the selected item last: with item 2 of 4 selected the order is 3,
    // 0, 1, 2. Typing a letter again thus walks through the items that begin with it. An empty box
    // never enters the loop, so the remainder is never taken by zero.
    for (int k = 1; k <= Count(d); ++k) {
        const int i = (std::max(d.sel, -1) + k) % Count(d);
        const std::string& t = d.items[static_cast<size_t>(i)].text;
        if (!t.empty() && lower(static_cast<BYTE>(t[0])) == lower(ch)) return i;
    }
    return -1;
}

LRESULT ComboProc(HWND combo, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ComboData* d = DataOf(combo);
    if (!d) return DefWindowProc(combo, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        // A scroll bar style is the list's (which draws its own), never the field's.
        const LONG_PTR style = GetWindowLongPtr(combo, GWL_STYLE);
        if (style & (WS_VSCROLL | WS_HSCROLL)) SetWindowLongPtr(combo, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL));
        RECT r;
        GetWindowRect(combo, &r);
        // Has to be read before FitField shrinks the window, as the template's height isn't kept
        // anywhere else.
        d->droppedHeight = r.bottom - r.top;
        FitField(combo);
        return 0;
    }
    case WM_SETFONT: {
        // Default handling goes first, so that FitField measures with the new font.
        LRESULT res = DefWindowProc(combo, msg, wParam, lParam);
        FitField(combo);
        InvalidateRect(combo, nullptr, FALSE);
        return res;
    }
    // While the list is down all keys are asked for, so that Enter and Escape close the list
    // instead of reaching the dialog's default and cancel buttons.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (d->list ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != combo) SetFocus(combo);
        if (d->list)
            CloseUp(combo, *d, false);
        else
            DropDown(combo, *d);
        return 0;
    case WM_KEYDOWN:
        // With the list down, the keys move the lit row only. The selection stays until Enter or
        // F4 takes the row, and Escape leaves it as it was.
        if (d->list) {
            switch (wParam) {
            case VK_UP: d->hot = Step(*d, d->hot, -1); break;
            case VK_DOWN: d->hot = Step(*d, d->hot, 1); break;
            case VK_PRIOR: d->hot = Step(*d, d->hot, -ShownRows(combo, *d)); break;
            case VK_NEXT: d->hot = Step(*d, d->hot, ShownRows(combo, *d)); break;
            case VK_HOME: d->hot = Step(*d, -1, 1); break;
            case VK_END: d->hot = Step(*d, -1, -1); break;
            case VK_RETURN:
            case VK_F4: CloseUp(combo, *d, true); return 0;
            case VK_ESCAPE: CloseUp(combo, *d, false); return 0;
            default: return 0;
            }
            KeepHotShown(combo, *d);
            InvalidateRect(d->list, nullptr, FALSE);
            return 0;
        }
        switch (wParam) {
        case VK_UP:
        case VK_LEFT: MoveSelection(combo, *d, Step(*d, d->sel, -1)); break;
        case VK_DOWN:
        case VK_RIGHT: MoveSelection(combo, *d, Step(*d, d->sel, 1)); break;
        case VK_PRIOR: MoveSelection(combo, *d, Step(*d, d->sel, -ShownRows(combo, *d))); break;
        case VK_NEXT: MoveSelection(combo, *d, Step(*d, d->sel, ShownRows(combo, *d))); break;
        case VK_HOME: MoveSelection(combo, *d, Step(*d, -1, 1)); break;
        case VK_END: MoveSelection(combo, *d, Step(*d, -1, -1)); break;
        case VK_F4: DropDown(combo, *d); break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with an arrow toggles the list. Closing it this way takes the lit row, while a click
        // on the field closes it unchanged.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            if (d->list)
                CloseUp(combo, *d, true);
            else
                DropDown(combo, *d);
            return 0;
        }
        return DefWindowProc(combo, msg, wParam, lParam);
    case WM_CHAR:
        // Control characters and the space are not searched for.
        if (!d->list && wParam > ' ') MoveSelection(combo, *d, FindByLetter(*d, static_cast<BYTE>(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel scrolls a dropped list and moves the selection of a closed box.
        if (d->list) return SendMessage(d->list, msg, wParam, lParam);
        // The high word is a signed distance; positive means the wheel turned away from the user,
        // which goes to the previous item.
        MoveSelection(combo, *d, Step(*d, d->sel, static_cast<short>(HIWORD(wParam)) > 0 ? -1 : 1));
        return 0;
    case WM_SETFOCUS:
        d->focus = true;
        InvalidateRect(combo, nullptr, FALSE);
        Notify(combo, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d->focus = false;
        // Focus lost with the list down counts as a cancel, and its notices reach the parent
        // before CBN_KILLFOCUS.
        if (d->list) CloseUp(combo, *d, false);
        InvalidateRect(combo, nullptr, FALSE);
        Notify(combo, CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        if (!wParam && d->list) CloseUp(combo, *d, false);
        InvalidateRect(combo, nullptr, FALSE);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam && d->list) CloseUp(combo, *d, false);
        return DefWindowProc(combo, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintField(combo, *d); return 0;
    case WM_DESTROY:
        if (d->list) {
            // Unlike CloseUp this sends the parent nothing, as the combo itself is going. With
            // d->list cleared first, ListProc no longer works on the combo while its window is
            // destroyed.
            d->closing = true;
            HWND list = d->list;
            d->list = nullptr;
            DestroyWindow(list);
        }
        return DefWindowProc(combo, msg, wParam, lParam);
    case WM_SETTEXT: {
        // A drop-down list shows only its items: a text selects the item that has it exactly.
        const char* text = reinterpret_cast<const char*>(lParam);
        // Of equal items the first is selected. Without a match the selection stays and the caller
        // gets CB_ERR. The parent isn't notified in either case.
        for (int i = 0; i < Count(*d); ++i)
            if (text && d->items[static_cast<size_t>(i)].text == text) {
                d->sel = i;
                ShowSelection(combo, *d);
                return TRUE;
            }
        return CB_ERR;
    }

    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        ComboItem item{text ? text : "", 0};
        int at = msg == CB_INSERTSTRING ? static_cast<int>(static_cast<INT_PTR>(wParam)) : Count(*d);
        if (msg == CB_ADDSTRING && (GetWindowLongPtr(combo, GWL_STYLE) & CBS_SORT)) {
            // The new item goes after those that compare less or equal, so equal texts keep the
            // order they were added in. The comparison is by bytes: "B" comes before "a".
            at = 0;
            while (at < Count(*d) && d->items[static_cast<size_t>(at)].text <= item.text) ++at;
        }
        // An index of -1 for CB_INSERTSTRING appends. One past the end is refused on the next
        // line, which tests wParam because at has already been brought into range here.
        if (at < 0 || at > Count(*d)) at = Count(*d);
        if (msg == CB_INSERTSTRING && static_cast<INT_PTR>(wParam) > Count(*d)) return CB_ERR;
        d->items.insert(d->items.begin() + at, item);
        // Keeps the same item selected when its index shifts: with sel 2, an insertion at 1 makes
        // it 3.
        if (d->sel >= at) ++d->sel;
        if (d->list) InvalidateRect(d->list, nullptr, FALSE);
        return at;
    }
    case CB_DELETESTRING: {
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (!Valid(*d, i)) return CB_ERR;
        d->items.erase(d->items.begin() + i);
        // Deleting the selected item leaves nothing selected; deleting one before it moves the
        // index down with its item.
        if (d->sel == i)
            d->sel = -1;
        else if (d->sel > i)
            --d->sel;
        ShowSelection(combo, *d);
        return Count(*d);
    }
    case CB_RESETCONTENT:
        // Closed while the items are still there, since CloseUp notifies the parent, which may ask
        // for them.
        if (d->list) CloseUp(combo, *d, false);
        d->items.clear();
        d->sel = -1;
        d->top = 0;
        ShowSelection(combo, *d);
        return 0;
    case CB_GETCOUNT: return Count(*d);
    case CB_GETCURSEL: return Valid(*d, d->sel) ? d->sel : CB_ERR;
    case CB_SETCURSEL: {
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        // An index out of range, -1 included, clears the selection and still answers CB_ERR. The
        // parent gets no CBN_SELCHANGE for a selection set by message.
        d->sel = Valid(*d, i) ? i : -1;
        ShowSelection(combo, *d);
        return Valid(*d, i) ? i : CB_ERR;
    }
    case CB_GETLBTEXTLEN: {
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        return Valid(*d, i) ? static_cast<LRESULT>(d->items[static_cast<size_t>(i)].text.size()) : CB_ERR;
    }
    case CB_GETLBTEXT: {
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        char* out = reinterpret_cast<char*>(lParam);
        // The caller's buffer needs one byte more than CB_GETLBTEXTLEN reports, for the
        // terminating zero; no size is passed that could be checked here.
        if (!Valid(*d, i) || !out) return CB_ERR;
        const std::string& t = d->items[static_cast<size_t>(i)].text;
        std::copy(t.begin(), t.end(), out);
        out[t.size()] = '\0';
        return static_cast<LRESULT>(t.size());
    }
    case CB_SETITEMDATA: {
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (!Valid(*d, i)) return CB_ERR;
        d->items[static_cast<size_t>(i)].data = lParam;
        return TRUE;
    }
    case CB_GETITEMDATA: {
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        return Valid(*d, i) ? d->items[static_cast<size_t>(i)].data : CB_ERR;
    }
    case CB_FINDSTRINGEXACT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (!text || d->items.empty()) return CB_ERR;
        const int after = static_cast<int>(static_cast<INT_PTR>(wParam));
        // Starts after the given item, wraps, and tries that item last: after 1 in a box of 4 the
        // order is 2, 3, 0, 1. A negative start begins at item 0.
        for (int k = 1; k <= Count(*d); ++k) {
            const int i = ((after < 0 ? -1 : after) + k) % Count(*d);
            if (d->items[static_cast<size_t>(i)].text == text) return i;
        }
        return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
        if (wParam && !d->list) DropDown(combo, *d);
        if (!wParam && d->list) CloseUp(combo, *d, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return d->list ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT* out = reinterpret_cast<RECT*>(lParam);
        if (!out) return CB_ERR;
        GetWindowRect(combo, out);
        // Field and list together, measured from the field's top, whether or not the list is down.
        // The template's height is reported, not that of the rows shown.
        out->bottom = out->top + std::max(d->droppedHeight, FieldHeight(combo));
        return TRUE;
    }
    }
    return DefWindowProc(combo, msg, wParam, lParam);
}

// ---- The dropped list

RECT ListClient(HWND list)
{
    RECT r;
    GetClientRect(list, &r);
    return r;
}

// The item under a point of the list, or -1.
int ItemAt(HWND combo, const ComboData& d, HWND list, POINT p)
{
    // The border and the scroll bar belong to no row. With rows 16 high and top 3, a point at y 40
    // lies 39 pixels below the border, so 39 / 16 = 2 and the item is 5.
    RECT r = ListClient(list);
    InflateRect(&r, -1, -1);
    if (HasBar(combo, d)) r.right -= kListBarWidth;
    if (!PtInRect(&r, p)) return -1;
    const int i = d.top + (p.y - r.top) / ItemHeight(combo);
    return Valid(d, i) ? i : -1;
}

bool InBar(HWND combo, const ComboData& d, HWND list, POINT p)
{
    if (!HasBar(combo, d)) return false;
    RECT r = ListClient(list);
    // The bar lies just inside the right border: in a list 100 wide it takes x from 87 to 98.
    return p.x >= r.right - 1 - kListBarWidth && p.x < r.right - 1 && p.y >= r.top && p.y < r.bottom;
}

RECT ThumbRect(HWND combo, const ComboData& d, RECT bar)
{
    const int rows = ShownRows(combo, d);
    const int span = bar.bottom - bar.top;
    // The thumb is to the bar as the shown rows are to all items, but at least 8 pixels high. With
    // a bar of 128, 8 rows and 16 items it is 64 high, and top 4 of a range of 8 puts it 32 pixels
    // down. At the last top it ends exactly at the bar's bottom.
    const int thumb = std::max(8, span * rows / std::max(1, Count(d)));
    const int range = std::max(1, Count(d) - rows);
    const int y = bar.top + (span - thumb) * d.top / range;
    return RECT{bar.left + 1, y, bar.right - 1, y + thumb};
}

void PaintList(HWND list)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    // The list keeps no items of its own; rows, font, scroll position and lit row all come from
    // the combo.
    ListData* ld = ListDataOf(list);
    ComboData* d = ld ? DataOf(ld->combo) : nullptr;
    RECT r = ListClient(list);
    Fill(dc, r, GetSysColor(COLOR_WINDOW));
    Edge(dc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    if (d) {
        HWND combo = ld->combo;
        RECT in = r;
        InflateRect(&in, -1, -1);
        if (HasBar(combo, *d)) {
            RECT bar{in.right - kListBarWidth, in.top, in.right, in.bottom};
            Fill(dc, bar, GetSysColor(COLOR_SCROLLBAR));
            RECT thumb = ThumbRect(combo, *d, bar);
            Fill(dc, thumb, GetSysColor(COLOR_BTNFACE));
            Edge(dc, thumb, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
            // Rows and their highlight end where the bar begins.
            in.right = bar.left;
        }
        HFONT f = FontOf(combo);
        HGDIOBJ old = f ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(f)) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        const int item = ItemHeight(combo);
        const int rows = ShownRows(combo, *d);
        for (int k = 0; k < rows; ++k) {
            const int i = d->top + k;
            // An empty box still has one row of space, which stays blank.
            if (!Valid(*d, i)) break;
            RECT row{in.left, in.top + k * item, in.right, in.top + (k + 1) * item};
            const bool lit = i == d->hot;
            if (lit) Fill(dc, row, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
            RECT tr{row.left + 3, row.top, row.right - 2, row.bottom};
            DrawText(dc, d->items[static_cast<size_t>(i)].text.c_str(), -1, &tr,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        if (old) SelectObject(dc, old);
    }
    EndPaint(list, &ps);
}

LRESULT ListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ListData* ld = ListDataOf(list);
    HWND combo = ld ? ld->combo : nullptr;
    ComboData* d = combo ? DataOf(combo) : nullptr;
    // Reached while the window is being created, before DropDown has tied it to the combo, and
    // while it is destroyed, after CloseUp has let go of it. WM_PAINT still needs BeginPaint and
    // EndPaint here, or the area would stay invalid and the message would keep coming.
    if (!d || d->list != list) {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(list, &ps);
            EndPaint(list, &ps);
            return 0;
        }
        return DefWindowProc(list, msg, wParam, lParam);
    }
    // With the capture held, points outside the list arrive too, negative ones among them, so the
    // signed macros matter. WM_MOUSEWHEEL carries screen coordinates, and its case doesn't use p.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintList(list); return 0;
    case WM_MOUSEMOVE: {
        const int i = ItemAt(combo, *d, list, p);
        // Off the rows the last lit one stays lit, so the keyboard can go on from it.
        if (i >= 0 && i != d->hot) {
            d->hot = i;
            InvalidateRect(list, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT r = ListClient(list);
        // The capture brings presses made elsewhere to this window; this one closes the list, and
        // the window under the pointer doesn't get it.
        if (!PtInRect(&r, p)) {
            CloseUp(combo, *d, false);
            return 0;
        }
        if (InBar(combo, *d, list, p)) {
            RECT bar{r.right - 1 - kListBarWidth, r.top + 1, r.right - 1, r.bottom - 1};
            const RECT thumb = ThumbRect(combo, *d, bar);
            const int rows = ShownRows(combo, *d);
            // A press above or below the thumb scrolls by one page, and one on the thumb does
            // nothing. The lit row isn't moved, so it may scroll out of sight.
            d->top += p.y < thumb.top ? -rows : p.y >= thumb.bottom ? rows : 0;
            d->top = std::clamp(d->top, 0, std::max(0, Count(*d) - rows));
            InvalidateRect(list, nullptr, FALSE);
            return 0;
        }
        const int i = ItemAt(combo, *d, list, p);
        if (i >= 0) d->hot = i;
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONUP: {
        const int i = ItemAt(combo, *d, list, p);
        // A release off the rows leaves the list open. It has to: the press that opened the list
        // was on the field, and its release comes here through the capture.
        if (i >= 0) {
            d->hot = i;
            CloseUp(combo, *d, true);
        }
        return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        RECT r = ListClient(list);
        if (!PtInRect(&r, p)) CloseUp(combo, *d, false);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        const int rows = ShownRows(combo, *d);
        // One row for each wheel message, however large its distance. The lit row stays the same
        // item.
        d->top += static_cast<short>(HIWORD(wParam)) > 0 ? -1 : 1;
        d->top = std::clamp(d->top, 0, std::max(0, Count(*d) - rows));
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    }
    // The closing test ignores the capture change that CloseUp causes itself; lParam names the
    // window gaining the capture.
    case WM_CAPTURECHANGED:
        // Anything that takes the mouse away (a box opening, say) closes the list.
        if (!d->closing && reinterpret_cast<HWND>(lParam) != list) CloseUp(combo, *d, false);
        return 0;
    }
    return DefWindowProc(list, msg, wParam, lParam);
}

void DropDown(HWND combo, ComboData& d)
{
    if (d.list || !IsWindowEnabled(combo)) return;
    Notify(combo, CBN_DROPDOWN);
    // The parent may fill the box, destroy it or open it while handling CBN_DROPDOWN. For the same
    // reason the rows are counted only after it.
    if (!IsWindow(combo) || d.list) return;
    RECT field;
    GetWindowRect(combo, &field);
    const int rows = ShownRows(combo, d);
    const int h = rows * ItemHeight(combo) + 2;
    int y = field.bottom;
    // Opens upwards only if the list would pass the screen's bottom and fits above. On a screen
    // 600 high with the field from 560 to 580 and a list 130 high, 710 is too far down, so y
    // becomes 430.
    if (y + h > GetSystemMetrics(SM_CYSCREEN) && field.top - h >= 0) y = field.top - h;
    d.hot = d.sel;
    d.top = 0;
    KeepHotShown(combo, d);
    HWND root = GetAncestor(combo, GA_ROOT);
    HWND list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ComboLBox", "", WS_POPUP, field.left, y,
                               field.right - field.left, h, root, nullptr, nullptr, nullptr);
    if (!list) return;
    // ListProc works on the combo only once both links are set, this one and d.list, so they come
    // before the list is shown and given the capture.
    if (ListData* ld = ListDataOf(list)) ld->combo = combo;
    d.list = list;
    d.closing = false;
    // Showing it without activation leaves the focus with the combo, which handles the keys;
    // WM_KILLFOCUS would close the list at once.
    ShowWindow(list, SW_SHOWNOACTIVATE);
    SetCapture(list);
    InvalidateRect(combo, nullptr, FALSE);
}

void CloseUp(HWND combo, ComboData& d, bool take)
{
    if (!d.list || d.closing) return;
    // Set before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise call CloseUp again from
    // ListProc.
    d.closing = true;
    HWND list = d.list;
    if (GetCapture() == list) ReleaseCapture();
    // Cleared before DestroyWindow, so the list's last messages get default handling and don't
    // touch the combo.
    d.list = nullptr;
    DestroyWindow(list);
    d.closing = false;
    // The selection is updated before the first notice, so a parent that asks for it in
    // CBN_CLOSEUP gets the new one.
    const bool changed = take && Valid(d, d.hot) && d.hot != d.sel;
    if (changed) {
        d.sel = d.hot;
        ShowSelection(combo, d);
    }
    InvalidateRect(combo, nullptr, FALSE);
    Notify(combo, CBN_CLOSEUP);
    // The notices go in the order CBN_CLOSEUP, CBN_SELCHANGE if the selection changed, then the
    // end notice. Any of them may lead the parent to destroy the combo, and d with it, so from
    // here on only locals are used, and the window is checked before each further step.
    if (!IsWindow(combo)) return;
    if (changed) Notify(combo, CBN_SELCHANGE);
    if (IsWindow(combo)) Notify(combo, take ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

}  // namespace

LRESULT ComboBoxWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return ComboProc(hwnd, msg, wParam, lParam); }
LRESULT ComboListWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return ListProc(hwnd, msg, wParam, lParam); }

}  // namespace platform::win

namespace platform {

HWND DroppedComboList(HWND combo)
{
    win::Window* w = win::Get(combo);
    // The data is read directly, not through DataOf, which would create a ComboData for a window
    // that has none yet. A window of another class gives null.
    auto* d = w ? dynamic_cast<win::ComboData*>(w->data.get()) : nullptr;
    return d ? d->list : nullptr;
}

BOOL GetDroppedItemRect(HWND combo, int index, RECT* out)
{
    win::Window* w = win::Get(combo);
    auto* d = w ? dynamic_cast<win::ComboData*>(w->data.get()) : nullptr;
    if (!d || !d->list || !out) return FALSE;
    const int rows = win::ShownRows(combo, *d);
    // Items scrolled out of view have no rectangle.
    if (index < d->top || index >= d->top + rows || !win::Valid(*d, index)) return FALSE;
    RECT r;
    GetWindowRect(d->list, &r);
    const int item = win::ItemHeight(combo);
    // In screen coordinates, inside the list's one pixel border. For a list at y 200 with rows 16
    // high and top 3, item 5 begins at 201 + 2 * 16 = 233.
    const int top = r.top + 1 + (index - d->top) * item;
    *out = RECT{r.left + 1, top, r.right - 1 - (win::HasBar(combo, *d) ? win::kListBarWidth : 0), top + item};
    return TRUE;
}

}  // namespace platform
