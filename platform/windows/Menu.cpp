// Menus and the pop-up menu loop. A menu is a list of items kept by handle; TrackPopupMenu shows one
// as a top-most pop-up window of the class "#32768", captures the mouse and runs its own message loop
// (everything but the mouse and the keys goes on being dispatched, timers and sockets included).
#include "platform/windows/Menu.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/base/Resources.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/Text.h"
#include "platform/windows/Queue.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Wnd.h"

namespace {

// popup decides the kind of row: when set, the row opens another menu and id stays 0. The
// separator and pop-up flags are not kept in state; GetMenuState rebuilds them from the fields.
struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED
    bool separator = false;
    HMENU popup = nullptr;
};

struct MenuData {
    std::vector<MenuItem> items;
};

std::map<HMENU, MenuData>& Menus()
{
    // The menu tables outlive every static object, as the window tables do: windows (and with them
    // their window menus) may still be destroyed at exit.
    static auto* m = new std::map<HMENU, MenuData>;
    return *m;
}
// Handles are plain numbers, raised by 0x10 before use, so the first is 0x4D010 and null never
// names a menu. The count only goes up, so the handle of a destroyed menu is simply unknown to
// Find.
uintptr_t g_nextMenu = 0x4D000;

// Map nodes stay put when other menus are added, so the pointer holds until this menu is
// destroyed. Pointers to its items are weaker: an AppendMenu may move them.
MenuData* Find(HMENU menu)
{
    auto it = Menus().find(menu);
    return it == Menus().end() ? nullptr : &it->second;
}

HMENU NewMenu()
{
    HMENU h = reinterpret_cast<HMENU>(g_nextMenu += 0x10);
    // Indexing inserts an empty item list; without it Find would not know the handle.
    Menus()[h];
    return h;
}

// The item an id or position names (MF_BYCOMMAND searches the pop-ups too).
MenuItem* FindItem(HMENU menu, UINT item, UINT flags)
{
    // By command the search is depth first and takes the first match. Separators and pop-up rows
    // never match by id, and a pop-up that no longer exists just yields nothing, so the search
    // goes on.
    MenuData* d = Find(menu);
    if (!d) return nullptr;
    // item is unsigned, so a position of -1 becomes a huge number and fails this test.
    if (flags & MF_BYPOSITION) return item < d->items.size() ? &d->items[item] : nullptr;
    for (MenuItem& i : d->items) {
        if (!i.separator && !i.popup && i.id == item) return &i;
        if (i.popup)
            if (MenuItem* inner = FindItem(i.popup, item, flags)) return inner;
    }
    return nullptr;
}

// ---- The pop-up window

constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 7;
constexpr int kBorder = 2;
constexpr int kTextLeft = 22;
constexpr int kTextRight = 18;
constexpr int kMinWidth = 96;
constexpr char kPopupClass[] = "#32768";

// State of the one menu that can be open. A non-null hwnd means a menu is up; hover and chosen are
// item positions, with -1 for none; done asks the loop in TrackPopupMenu to end.
struct Shown {
    HWND hwnd = nullptr;
    HMENU menu = nullptr;
    int hover = -1;
    bool done = false;
    int chosen = -1;
    HFONT font = nullptr;
} g_shown;

HFONT MenuFont()
{
    // Made once and shared by PopupSize and PaintPopup; measuring and drawing must use the same
    // font or the text would not fit the window.
    static HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "굴림");
    return font;
}

// Item rectangles in the pop-up's client coordinates.
RECT ItemRect(const MenuData& d, int position, int width)
{
    // Row heights differ, so the rows above are added up. For item, separator, item at width 100,
    // position 2 starts at 2 + 20 + 7 = 29 and gives {2, 29, 98, 49}. The position must be a valid
    // one.
    int y = kBorder;
    for (int i = 0; i < position; ++i) y += d.items[static_cast<size_t>(i)].separator ? kSeparatorHeight : kItemHeight;
    const int h = d.items[static_cast<size_t>(position)].separator ? kSeparatorHeight : kItemHeight;
    return RECT{kBorder, y, width - kBorder, y + h};
}

// The single test behind hover, clicks and keys. Pop-up rows fail it, so they are drawn but can be
// neither highlighted nor chosen.
bool Selectable(const MenuItem& i) { return !i.separator && !i.popup && !(i.state & (MF_GRAYED | MF_DISABLED)); }

// Greyed items and separators are found too, so callers add the Selectable test. The border gives
// -1.
int ItemAt(const MenuData& d, POINT client, int width)
{
    for (size_t i = 0; i < d.items.size(); ++i) {
        RECT r = ItemRect(d, static_cast<int>(i), width);
        if (PtInRect(&r, client)) return static_cast<int>(i);
    }
    return -1;
}

SIZE PopupSize(const MenuData& d)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    // A 60 pixel text needs 60 + 22 + 18 + 4 = 104; a 40 pixel one needs 84 and is raised to 96.
    // Two items and a separator are 4 + 20 + 7 + 20 = 51 high.
    int width = kMinWidth, height = 2 * kBorder;
    for (const MenuItem& i : d.items) {
        height += i.separator ? kSeparatorHeight : kItemHeight;
        if (i.separator) continue;
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT draws nothing and only widens r to the text.
        DrawText(dc, i.text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
        width = std::max(width, static_cast<int>(r.right) + kTextLeft + kTextRight + 2 * kBorder);
    }
    // The font outlives this DC, so it is taken out before the DC is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{width, height};
}

void PaintPopup(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    // Looked up by handle at each paint, because the menu may be destroyed while its window is
    // still up; then only the empty frame is drawn.
    const MenuData* d = Find(g_shown.menu);
    HBRUSH face = GetSysColorBrush(COLOR_MENU);
    FillRect(dc, &r, face);
    // A raised frame: light top and left, dark bottom and right.
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT), shadow = GetSysColorBrush(COLOR_BTNSHADOW),
           dark = GetSysColorBrush(COLOR_3DDKSHADOW);
    RECT e;
    e = {r.left, r.top, r.right - 1, r.top + 1}, FillRect(dc, &e, light);
    e = {r.left, r.top, r.left + 1, r.bottom - 1}, FillRect(dc, &e, light);
    e = {r.left, r.bottom - 1, r.right, r.bottom}, FillRect(dc, &e, dark);
    e = {r.right - 1, r.top, r.right, r.bottom}, FillRect(dc, &e, dark);
    // The inner shadow line makes the frame two pixels thick at the bottom and right, which is the
    // kBorder that ItemRect leaves free.
    e = {r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, FillRect(dc, &e, shadow);
    e = {r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, FillRect(dc, &e, shadow);
    if (d) {
        HGDIOBJ oldFont = SelectObject(dc, MenuFont());
        SetBkMode(dc, TRANSPARENT);
        for (size_t i = 0; i < d->items.size(); ++i) {
            const MenuItem& item = d->items[i];
            RECT ir = ItemRect(*d, static_cast<int>(i), r.right);
            if (item.separator) {
                // An etched groove: a dark line at offset 3 of the 7 pixel row and a light one
                // right below it.
                RECT line{ir.left + 2, ir.top + 3, ir.right - 2, ir.top + 4};
                FillRect(dc, &line, shadow);
                OffsetRect(&line, 0, 1);
                FillRect(dc, &line, light);
                continue;
            }
            // Selectable is asked again here because an item can be disabled after the hover was
            // set on it.
            const bool hot = static_cast<int>(i) == g_shown.hover && Selectable(item);
            if (hot) FillRect(dc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
            const bool grey = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
            SetTextColor(dc, grey ? GetSysColor(COLOR_GRAYTEXT) : hot ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                                      : GetSysColor(COLOR_MENUTEXT));
            RECT tr{ir.left + kTextLeft, ir.top, ir.right - kTextRight, ir.bottom};
            DrawText(dc, item.text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            // Drawn into the whole row rather than tr, so the mark lands in the left margin that
            // kTextLeft keeps clear of text.
            if (item.state & MF_CHECKED)
                DrawText(dc, "\xA1\xCC", -1, &ir, DT_LEFT | DT_VCENTER | DT_SINGLELINE);  // a check mark (CP949)
        }
        SelectObject(dc, oldFont);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK_PopupMenu(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: PaintPopup(hwnd); return 0;
    // PaintPopup fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    // A click on the menu must not take activation away from the owner.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void EnsurePopupClass()
{
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = CALLBACK_PopupMenu;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    RegisterClass(&wc);
}

void SetHover(int item)
{
    // Mouse moves come in streams; only a change of row is worth a repaint.
    if (item == g_shown.hover) return;
    g_shown.hover = item;
    InvalidateRect(g_shown.hwnd, nullptr, FALSE);
}

// Moves the hover to the next selectable item up or down, wrapping.
void StepHover(const MenuData& d, int direction)
{
    // Tries each row at most once, so a menu with nothing selectable leaves the hover alone
    // instead of looping for ever.
    const int n = static_cast<int>(d.items.size());
    if (n == 0) return;
    int i = g_shown.hover;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the remainder from going negative: with 4 items, up from 0 is (0 - 1 + 4)
        // % 4 = 3. With no hover, down starts at the first row and up at the last.
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (Selectable(d.items[static_cast<size_t>(i)])) {
            SetHover(i);
            return;
        }
    }
}

}  // namespace

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL IsMenu(HMENU menu) { return Find(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu)
{
    MenuData* d = Find(menu);
    if (!d) return FALSE;
    // The handles are copied out because the erase below frees the list d points to. Erasing
    // before the recursion also means a menu that is reached again is already unknown, which ends
    // the descent.
    std::vector<HMENU> popups;
    for (const MenuItem& i : d->items)
        if (i.popup) popups.push_back(i.popup);
    Menus().erase(menu);
    for (HMENU p : popups) DestroyMenu(p);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    MenuData* d = Find(menu);
    if (!d) return FALSE;
    MenuItem item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        // The pop-up must exist before it is appended; otherwise nothing is added. From then on it
        // is destroyed along with this menu.
        if (!Find(item.popup)) return FALSE;
    } else {
        item.id = static_cast<UINT>(idOrPopup);
    }
    if (!item.separator && text) item.text = text;
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    Find(menu)->items.push_back(std::move(item));
    return TRUE;
}

HMENU LoadMenu(HINSTANCE, LPCSTR name)
{
    // Menus are found by number only; a name given as a string yields null.
    if (!IS_INTRESOURCE(name)) return nullptr;
    const platform::MenuTemplate* t =
        platform::FindMenuTemplate(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    if (!t) return nullptr;
    HMENU bar = CreateMenu();
    for (const platform::PopupTemplate& p : t->popups) {
        HMENU popup = CreatePopupMenu();
        // A template item with id 0 becomes a separator.
        for (const platform::MenuItemTemplate& i : p.items)
            AppendMenu(popup, i.id ? MF_STRING : MF_SEPARATOR, i.id, i.text);
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), p.text);
    }
    return bar;
}

int GetMenuItemCount(HMENU menu)
{
    const MenuData* d = Find(menu);
    // -1 tells an unknown menu from an empty one, which gives 0.
    return d ? static_cast<int>(d->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    const MenuData* d = Find(menu);
    if (!d || position < 0 || position >= static_cast<int>(d->items.size())) return static_cast<UINT>(-1);
    const MenuItem& i = d->items[static_cast<size_t>(position)];
    return i.popup ? static_cast<UINT>(-1) : i.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    const MenuData* d = Find(menu);
    if (!d || position < 0 || position >= static_cast<int>(d->items.size())) return nullptr;
    return d->items[static_cast<size_t>(position)].popup;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    // Since a search by command skips separators and pop-up rows, their flags can only show up in
    // a lookup by position.
    const MenuItem* i = FindItem(menu, item, flags);
    if (!i) return static_cast<UINT>(-1);
    return i->state | (i->separator ? MF_SEPARATOR : 0) | (i->popup ? MF_POPUP : 0);
}

int GetMenuString(HMENU menu, UINT item, LPSTR out, int count, UINT flags)
{
    const MenuItem* i = FindItem(menu, item, flags);
    if (!i) return 0;
    const int n = static_cast<int>(i->text.size());
    // Without a buffer the answer is the full length, not counting the terminator.
    if (!out || count <= 0) return n;
    // One byte is kept for the terminator: "Open" with a count of 4 gives "Ope" and returns 3.
    const int copied = std::min(n, count - 1);
    std::copy_n(i->text.data(), copied, out);
    out[copied] = '\0';
    return copied;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    MenuItem* i = FindItem(menu, item, enable & MF_BYPOSITION);
    if (!i) return static_cast<UINT>(-1);
    const UINT old = i->state & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared before the new ones are set, so passing neither enables the item. The
    // check mark is untouched.
    i->state = (i->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    MenuItem* i = FindItem(menu, item, check & MF_BYPOSITION);
    if (!i) return static_cast<DWORD>(-1);
    const DWORD old = i->state & MF_CHECKED;
    // Only the check bit changes; a greyed item stays grey.
    i->state = (i->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    using namespace platform::win;
    const MenuData* d = Find(menu);
    // One menu at a time. Without an owner there is no window to post WM_COMMAND to, so the caller
    // must ask for the id with TPM_RETURNCMD.
    if (!d || g_shown.hwnd || (!owner && !(flags & TPM_RETURNCMD))) return FALSE;
    EnsurePopupClass();
    const SIZE size = PopupSize(*d);
    if (flags & TPM_RIGHTALIGN) x -= size.cx;
    else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
    if (flags & TPM_BOTTOMALIGN) y -= size.cy;
    else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
    // Kept on the screen: flipped to the other side of the point where it would leave it.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On an 800 wide screen, a 100 wide menu at x = 750 would end at 850, so it moves to 650 and
    // ends at the point instead.
    if (x + size.cx > sw) x = std::max(0, static_cast<int>(x - size.cx));
    if (y + size.cy > sh) y = std::max(0, static_cast<int>(y - size.cy));

    HWND popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, x, y, size.cx, size.cy,
                                owner, nullptr, nullptr, nullptr);
    if (!popup) return FALSE;
    // Filled in before the owner hears of the menu, so that a handler of WM_INITMENUPOPUP can
    // already use EndMenu, and a second TrackPopupMenu from there is refused.
    g_shown = Shown{popup, menu, -1, false, -1, nullptr};
    if (owner) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    // The owner stays active, so the keys are not addressed to the pop-up; the loop below picks
    // them out of the queue instead.
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    SetCapture(popup);

    // A release only chooses once the pointer has been on the menu's items since it opened, or a
    // button was pressed there: the release of the press that opened it chooses nothing.
    bool armed = false;
    MSG m;
    // A menu open over a loop that is ending goes with it.
    while (!g_shown.done && IsWindow(popup) && (!owner || IsWindow(owner)) && !platform::ModalLoopEnding()) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // GetMessage has taken WM_QUIT off the queue; it is posted again so that the outer
            // loop ends as well.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // A message dispatched in the last pass may have destroyed the menu, so md is fetched anew
        // and used only until the next dispatch.
        const MenuData* md = Find(menu);
        if (!md) break;
        RECT wr;
        GetWindowRect(popup, &wr);
        // m.pt is in screen coordinates whichever window the message is for, unlike lParam. The
        // pop-up has no system frame, so its window corner is also its client corner.
        const POINT client{m.pt.x - wr.left, m.pt.y - wr.top};
        const bool inside = PtInRect(&wr, m.pt) != 0;
        const int under = inside ? ItemAt(*md, client, wr.right - wr.left) : -1;
        // In this switch continue swallows the message, while break lets it go on to be
        // dispatched.
        switch (m.message) {
        case WM_MOUSEMOVE:
            if (under >= 0) armed = true;
            SetHover(under >= 0 && Selectable(md->items[static_cast<size_t>(under)]) ? under : -1);
            continue;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
            // A press outside only closes the menu; the window under the pointer does not get it.
            if (!inside) g_shown.done = true;
            else armed = true;
            continue;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (m.message == WM_RBUTTONUP && !(flags & TPM_RIGHTBUTTON)) continue;
            // A release on a separator or a greyed item leaves the menu open.
            if (armed && under >= 0 && Selectable(md->items[static_cast<size_t>(under)])) {
                g_shown.chosen = under;
                g_shown.done = true;
            }
            continue;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // VK_MENU is the Alt key, which arrives as WM_SYSKEYDOWN.
            if (m.wParam == VK_ESCAPE || m.wParam == VK_MENU) g_shown.done = true;
            else if (m.wParam == VK_DOWN) StepHover(*md, 1);
            else if (m.wParam == VK_UP) StepHover(*md, -1);
            else if (m.wParam == VK_RETURN && g_shown.hover >= 0) {
                g_shown.chosen = g_shown.hover;
                g_shown.done = true;
            }
            continue;
        case WM_CHAR:
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_MOUSEWHEEL:
        case WM_MBUTTONUP:
            continue;
        default: break;
        }
        if (m.message == WM_CANCELMODE || m.message == WM_CAPTURECHANGED) g_shown.done = true;
        TranslateMessage(&m);
        DispatchMessage(&m);
        // Capture can be lost inside a handler without a message passing through this queue, so it
        // is checked after each dispatch. Without capture, clicks elsewhere could no longer close
        // the menu.
        if (GetCapture() != popup) g_shown.done = true;
    }

    // 0 stands for nothing chosen, both in the result and in the test before WM_COMMAND is posted.
    UINT id = 0;
    if (const MenuData* md = Find(menu); md && g_shown.chosen >= 0 && g_shown.chosen < static_cast<int>(md->items.size()))
        id = md->items[static_cast<size_t>(g_shown.chosen)].id;
    if (GetCapture() == popup) ReleaseCapture();
    // Cleared before the window is destroyed, so handlers that run during the destruction no
    // longer see an open menu.
    g_shown = Shown{};
    DestroyWindow(popup);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
    // Posted rather than sent, so the command runs after this call has returned and its handler
    // may open a menu of its own.
    if (id && owner && IsWindow(owner)) PostMessage(owner, WM_COMMAND, id, 0);
    return TRUE;
}

BOOL EndMenu()
{
    if (!g_shown.hwnd) return FALSE;
    g_shown.done = true;
    // The loop may be asleep in GetMessage; an empty message wakes it so that it sees done.
    PostMessage(g_shown.hwnd, WM_NULL, 0, 0);
    return TRUE;
}

// ---- Window menus

namespace {

std::map<HWND, std::unique_ptr<CMenu>>& SystemMenus()
{
    static auto* menus = new std::map<HWND, std::unique_ptr<CMenu>>;
    return *menus;
}

// The window's menu, made with the standard items when it has none; null for no top-level window.
CMenu* SystemMenuOf(HWND hwnd, bool revert)
{
    const platform::win::Window* w = platform::win::Get(hwnd);
    if (!w || !platform::win::IsTopLevel(w)) return nullptr;
    // The reference is to the map's own slot, so the reset and the new menu below are stored
    // directly.
    std::unique_ptr<CMenu>& menu = SystemMenus()[hwnd];
    // The menu is rebuilt at once, so a CMenu pointer handed out earlier for this window is dead
    // after a revert.
    if (revert) menu.reset();
    if (!menu) {
        menu = std::make_unique<CMenu>();
        menu->CreatePopupMenu();
        menu->AppendMenu(MF_STRING, SC_CLOSE, "닫기(&C)");
    }
    return menu.get();
}

}  // namespace

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    CMenu* menu = SystemMenuOf(hwnd, revert != FALSE);
    // A revert returns null even though a fresh menu is already in place; a further call without
    // revert fetches it.
    return menu && !revert ? menu->m_hMenu : nullptr;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const
{
    CMenu* menu = SystemMenuOf(m_hWnd, revert != FALSE);
    return revert ? nullptr : menu;
}

namespace platform::win {

void TrackSystemMenu(HWND hwnd)
{
    RECT wr;
    if (GetWindowRect(hwnd, &wr)) TrackSystemMenu(hwnd, POINT{wr.left, wr.top}, 0);
}

void TrackSystemMenu(HWND hwnd, POINT at, UINT flags)
{
    if (!IsWindowVisible(hwnd)) return;
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    // TPM_RETURNCMD brings the id back here, so that it goes out as WM_SYSCOMMAND and not as
    // WM_COMMAND. The window may be destroyed while the menu is open, hence the check that
    // follows.
    const UINT id = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | flags, at.x, at.y, 0, hwnd, nullptr));
    if (id && IsWindow(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, id, 0);
}

// Deletes the wrapper, so pointers from CWnd::GetSystemMenu end here.
void ForgetSystemMenu(HWND hwnd) { SystemMenus().erase(hwnd); }

}  // namespace platform::win

namespace platform {

HWND ShownPopupMenu() { return g_shown.hwnd; }

BOOL GetShownMenuItemRect(int position, RECT* out)
{
    // With no menu open the handle is null, which Find does not know, so the call fails.
    const MenuData* d = Find(g_shown.menu);
    if (!d || !out || position < 0 || position >= static_cast<int>(d->items.size())) return FALSE;
    RECT wr;
    GetWindowRect(g_shown.hwnd, &wr);
    *out = ItemRect(*d, position, wr.right - wr.left);
    // From the pop-up's coordinates to the screen's.
    OffsetRect(out, wr.left, wr.top);
    return TRUE;
}

}  // namespace platform

// ---- CMenu

BOOL CMenu::LoadMenu(UINT id)
{
    // A wrapper holds one menu, so the old one goes first, even if the load then fails and leaves
    // it empty.
    DestroyMenu();
    m_hMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(id));
    return m_hMenu != nullptr;
}

BOOL CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_hMenu = ::CreatePopupMenu();
    return m_hMenu != nullptr;
}

// Reaches nested levels too, since Detach calls this on each wrapper. Detaching comes before the
// clear so that the wrappers hold no handle when they are deleted.
void CMenu::DropSubMenus()
{
    // The pop-ups belong to this menu's handle: the wrappers only let them go.
    for (auto& m : m_Sub) m->Detach();
    m_Sub.clear();
}

BOOL CMenu::DestroyMenu()
{
    // Pointers from GetSubMenu are dead after this; the pop-ups themselves are destroyed with the
    // handle below.
    DropSubMenus();
    if (!m_hMenu) return FALSE;
    const BOOL ok = ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return ok;
}

BOOL CMenu::Attach(HMENU menu)
{
    // Refuses to replace a menu already held, which would otherwise lose its handle.
    if (m_hMenu || !menu) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    DropSubMenus();
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

CMenu* CMenu::GetSubMenu(int position)
{
    HMENU sub = ::GetSubMenu(m_hMenu, position);
    if (!sub) return nullptr;
    // The same pop-up gives the same wrapper each time. The wrapper belongs to this object and
    // keeps its address as m_Sub grows, because the list holds pointers.
    for (auto& m : m_Sub)
        if (m->m_hMenu == sub) return m.get();
    auto wrap = std::make_unique<CMenu>();
    wrap->m_hMenu = sub;
    m_Sub.push_back(std::move(wrap));
    return m_Sub.back().get();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
