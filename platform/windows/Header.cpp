// The header control ("SysHeader32"): a row of column titles drawn as raised buttons. With
// HDS_BUTTONS a title can be pressed; a click on it tells the parent (HDN_ITEMCLICK). Its parent may
// draw any title itself through NM_CUSTOMDRAW.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "platform/windows/CommCtrl.h"
#include "platform/windows/ListControls.h"
#include "platform/windows/WindowManager.h"

namespace platform::win {

namespace {

// Keeps a row of column titles for each header window and turns window messages into changes to
// that row, repaints and notifications to the parent. HeaderWindowProc gets the window's
// HeaderData through DataOf on each message and works on it directly. Title positions are not
// stored: ItemRect adds up the widths, and painting and hit testing both go through it, so what is
// drawn and what is clicked agree. A press spans several messages: button down records the title
// and takes the capture, moves update whether the pointer is still over it, and the release
// decides whether it was a click.
struct HeaderItem {
    std::string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
};

struct HeaderData : ClassData {
    std::vector<HeaderItem> items;
    int pressed = -1;   // the title held down, -1 none
    bool inside = false;  // the mouse is over the pressed title
};

// Creates the data on first use, so no creation message has to come first. If the window already
// carries another class's data the cast gives null, and HeaderWindowProc then leaves the message
// to DefWindowProc.
HeaderData* DataOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (!w->data) w->data = std::make_unique<HeaderData>();
    return dynamic_cast<HeaderData*>(w->data.get());
}

// The index must be valid; it is not checked here. Negative widths count as 0: with widths 50, -3
// and 80, title 2 spans 50 to 130.
RECT ItemRect(const HeaderData& d, HWND hwnd, int i)
{
    RECT cr;
    GetClientRect(hwnd, &cr);
    int x = 0;
    for (int k = 0; k < i; ++k) x += std::max(0, d.items[static_cast<size_t>(k)].width);
    return RECT{x, 0, x + std::max(0, d.items[static_cast<size_t>(i)].width), cr.bottom};
}

// The right edge belongs to the next title: with widths 50 and 80, x = 49 hits title 0 and x = 50
// hits title 1. A title of zero width cannot be hit, and the blank strip after the last one gives
// -1.
int HitItem(const HeaderData& d, HWND hwnd, POINT p)
{
    RECT cr;
    GetClientRect(hwnd, &cr);
    if (p.y < 0 || p.y >= cr.bottom) return -1;
    for (int i = 0; i < static_cast<int>(d.items.size()); ++i) {
        RECT r = ItemRect(d, hwnd, i);
        if (p.x >= r.left && p.x < r.right) return i;
    }
    return -1;
}

LRESULT Notify(HWND hwnd, NMHDR& hdr, UINT code) { return NotifyParent(hwnd, hdr, code); }

// Returns the parent's CDRF_ answer, which Paint uses to decide what is left for it to draw.
LRESULT CustomDraw(HWND hwnd, DWORD stage, HDC dc, const RECT& r, int item, UINT state, LPARAM param)
{
    NMCUSTOMDRAW cd{};
    cd.dwDrawStage = stage;
    cd.hdc = dc;
    cd.rc = r;
    cd.dwItemSpec = static_cast<DWORD_PTR>(item);
    cd.uItemState = state;
    cd.lItemlParam = param;
    return Notify(hwnd, cd.hdr, NM_CUSTOMDRAW);
}

void DrawTitle(HDC dc, const HeaderItem& item, RECT r, bool down)
{
    FillClassicRect(dc, r, GetSysColor(COLOR_BTNFACE));
    if (down) {
        FrameClassicEdge(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    } else {
        FrameClassicEdge(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FillClassicRect(dc, RECT{in.left, in.bottom - 1, in.right, in.bottom}, GetSysColor(COLOR_BTNSHADOW));
        FillClassicRect(dc, RECT{in.right - 1, in.top, in.right, in.bottom}, GetSysColor(COLOR_BTNSHADOW));
    }
    if (item.text.empty()) return;
    RECT t{r.left + 6, r.top, r.right - 6, r.bottom};
    // The text moves one pixel down and right with the press, so the title seems to sink.
    if (down) OffsetRect(&t, 1, 1);
    UINT align = DT_LEFT;
    if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
    if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawText(dc, item.text.c_str(), -1, &t, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void Paint(HWND hwnd, HeaderData& d)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT cr;
    GetClientRect(hwnd, &cr);
    Window* w = Get(hwnd);
    HGDIOBJ oldFont = w && w->font ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(w->font)) : nullptr;
    // CDRF_SKIPDEFAULT here leaves everything to the parent, the blank strip included;
    // CDRF_NOTIFYITEMDRAW asks for a further notification before each title.
    const LRESULT pre = CustomDraw(hwnd, CDDS_PREPAINT, dc, cr, 0, 0, 0);
    if (!(pre & CDRF_SKIPDEFAULT)) {
        // The strip right of the last title is one blank title.
        int end = 0;
        for (const HeaderItem& it : d.items) end += std::max(0, it.width);
        // The extra 2 pixels push the strip's right-hand shadow out of view: in a client area 200
        // wide the inner shadow falls on column 200, just past the last visible one.
        if (end < cr.right) DrawTitle(dc, HeaderItem{}, RECT{end, 0, cr.right + 2, cr.bottom}, false);
        for (int i = 0; i < static_cast<int>(d.items.size()); ++i) {
            const HeaderItem& it = d.items[static_cast<size_t>(i)];
            const RECT r = ItemRect(d, hwnd, i);
            const bool down = d.pressed == i && d.inside;
            if (pre & CDRF_NOTIFYITEMDRAW) {
                // The parent may select its own font or colours while handling the notification;
                // restoring the context keeps them from reaching the following titles.
                const int saved = SaveDC(dc);
                const LRESULT item = CustomDraw(hwnd, CDDS_ITEMPREPAINT, dc, r, i, down ? CDIS_SELECTED : 0U, it.param);
                RestoreDC(dc, saved);
                if (item & CDRF_SKIPDEFAULT) continue;
            }
            DrawTitle(dc, it, r, down);
        }
    }
    if (oldFont) SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Fills just the fields the mask asks for. Text is cut to the caller's buffer and always
// terminated: a cchTextMax of 4 turns "Name" into "Nam".
void ReadItem(const HeaderItem& it, HDITEM* out)
{
    if (!out) return;
    if (out->mask & HDI_WIDTH) out->cxy = it.width;
    if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
    if (out->mask & HDI_LPARAM) out->lParam = it.param;
    if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
        const size_t n = std::min(it.text.size(), static_cast<size_t>(out->cchTextMax - 1));
        it.text.copy(out->pszText, n);
        out->pszText[n] = '\0';
    }
}

// Fields outside the mask keep their value, so an inserted title falls back on the HeaderItem
// defaults and a changed one keeps the rest. A null text pointer empties the text.
void WriteItem(HeaderItem& it, const HDITEM& in)
{
    if (in.mask & HDI_WIDTH) it.width = in.cxy;
    if (in.mask & HDI_FORMAT) it.fmt = in.fmt;
    if (in.mask & HDI_LPARAM) it.param = in.lParam;
    if (in.mask & HDI_TEXT) it.text = in.pszText ? in.pszText : "";
}

}  // namespace

// Measures in a temporary memory context; a null font measures the one that context starts with.
int FontLineHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = font ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<int>(tm.tmHeight);
}

// A line height of 12 gives 18, while 9 would give 15 and is raised to the minimum of 16.
int HeaderHeightFor(HFONT font)
{
    return std::max(16, FontLineHeight(font) + 6);
}

LRESULT HeaderWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HeaderData* d = DataOf(hwnd);
    if (!d) return DefWindowProc(hwnd, msg, wParam, lParam);
    const int count = static_cast<int>(d->items.size());
    switch (msg) {
    // Reports the background as erased, because Paint fills the area itself and erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *d); return 0;
    case WM_SETFONT:
        DefWindowProc(hwnd, msg, wParam, lParam);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case HDM_GETITEMCOUNT: return count;
    case HDM_INSERTITEM: {
        const auto* in = reinterpret_cast<const HDITEM*>(lParam);
        if (!in) return -1;
        HeaderItem it;
        WriteItem(it, *in);
        // An index past the end appends: with 3 titles, 99 inserts at 3.
        const int at = std::clamp(static_cast<int>(wParam), 0, count);
        d->items.insert(d->items.begin() + at, std::move(it));
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= count) return FALSE;
        d->items.erase(d->items.begin() + i);
        // Erasing shifts the later titles down, so a remembered index could name a different
        // title.
        d->pressed = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case HDM_GETITEM: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= count) return FALSE;
        ReadItem(d->items[static_cast<size_t>(i)], reinterpret_cast<HDITEM*>(lParam));
        return TRUE;
    }
    case HDM_SETITEM: {
        const int i = static_cast<int>(wParam);
        const auto* in = reinterpret_cast<const HDITEM*>(lParam);
        if (i < 0 || i >= count || !in) return FALSE;
        WriteItem(d->items[static_cast<size_t>(i)], *in);
        InvalidateRect(hwnd, nullptr, TRUE);
        // Sent after the new width is stored, so a parent that reads the title back while handling
        // it sees the new value.
        if (in->mask & HDI_WIDTH) {
            NMHEADER nm{};
            nm.iItem = i;
            Notify(hwnd, nm.hdr, HDN_ITEMCHANGED);
        }
        return TRUE;
    }
    case HDM_GETITEMRECT: {
        const int i = static_cast<int>(wParam);
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (i < 0 || i >= count || !out) return FALSE;
        *out = ItemRect(*d, hwnd, i);
        return TRUE;
    }
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (!layout || !layout->prc || !layout->pwpos) return FALSE;
        Window* w = Get(hwnd);
        // A hidden header takes no height, which leaves the whole rectangle to the content below.
        const int h = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE) ? HeaderHeightFor(w ? w->font : nullptr) : 0;
        *layout->pwpos = WINDOWPOS{hwnd, nullptr, layout->prc->left, layout->prc->top,
                                   layout->prc->right - layout->prc->left, h, 0};
        // Only computes the placement; moving the window is up to the caller. For a rectangle from
        // 0 to 200 and a height of 18, the header gets the top 18 pixels and the rectangle then
        // starts at 18.
        layout->prc->top += h;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* hit = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!hit) return -1;
        hit->iItem = HitItem(*d, hwnd, hit->pt);
        hit->flags = hit->iItem >= 0 ? HHT_ONHEADER : HHT_NOWHERE;
        return hit->iItem;
    }
    // A double click counts as another press, so quick repeated clicks are each reported.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & HDS_BUTTONS)) return 0;
        const int i = HitItem(*d, hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (i < 0) return 0;
        d->pressed = i;
        d->inside = true;
        // With the capture, moves and the release still arrive here when the pointer has left the
        // header.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d->pressed >= 0 && GetCapture() == hwnd) {
            const bool inside = HitItem(*d, hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == d->pressed;
            // Repaints only when the pointer crosses the title's edge, not on each move.
            if (inside != d->inside) {
                d->inside = inside;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (d->pressed < 0) return 0;
        const int i = d->pressed;
        const bool click = HitItem(*d, hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == i;
        // The press must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to
        // this window at once; that case would otherwise see a press still under way and cancel
        // it.
        d->pressed = -1;
        d->inside = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        if (click) {
            NMHEADER nm{};
            nm.iItem = i;
            nm.iButton = 0;
            // Comes last, with the index taken from a local copy: the parent may change the titles
            // while handling the click, and nothing here reads the data afterwards.
            Notify(hwnd, nm.hdr, HDN_ITEMCLICK);
        }
        return 0;
    }
    // Losing the capture ends the press without a click.
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        if (d->pressed >= 0) {
            d->pressed = -1;
            d->inside = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform::win
