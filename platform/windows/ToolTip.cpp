// The tooltip control ("tooltips_class32"): a top-most pop-up that shows the text of the tool the
// mouse rests on. A tool is a window (TTF_IDISHWND) or a rectangle of its owner's client area. The
// tooltip sees the mouse messages of its TTF_SUBCLASS tools as the queue dispatches them (other tools
// are fed with TTM_RELAYEVENT); after the initial delay with the mouse on one tool the tip shows
// below the cursor, beside the tool and never over it, and it goes when the mouse leaves the tool, a
// button is pressed on it, or the pop-up time has passed. The pop-up itself never takes the mouse.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/present/Screen.h"
#include "platform/text/Text.h"
#include "platform/windows/CommCtrl.h"
#include "platform/windows/ListControls.h"

namespace platform::win {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3;
// The mouse can go to another window without a message that the tooltip sees, so its position is
// also checked at this interval.
constexpr UINT kLeavePollMs = 100;
constexpr int kMarginX = 4;
constexpr int kMarginY = 2;
constexpr int kBelowCursor = 20;

// With TTF_IDISHWND the id is the tool's window handle and the rectangle is not used for hit
// tests; otherwise the rectangle is in the owner's client coordinates. Owner and id together
// identify a tool in messages.
struct Tool {
    UINT flags = 0;
    HWND owner = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::string text;
};

struct ToolTipData : ClassData {
    ~ToolTipData() override
    {
        if (font) DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    }
    std::vector<Tool> tools;
    bool active = true;
    int delays[4] = {-1, -1, -1, -1};  // by TTDT_*; -1 the automatic value
    int hot = -1;           // the tool under the mouse, waiting for its tip or showing it
    bool shown = false;
    bool suppressed = false;  // clicked or timed out: no tip again until the mouse leaves the tool
    HFONT font = nullptr;     // made when the tooltip is created
};

// The tooltips that RelayToToolTips feeds. A window is entered at WM_NCCREATE and taken out at
// WM_NCDESTROY.
std::vector<HWND>& LiveToolTips()
{
    static std::vector<HWND> v;
    return v;
}

// Makes the data at the window's first message. Null means that the window is gone or holds data
// of another type.
ToolTipData* DataOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (!w->data) w->data = std::make_unique<ToolTipData>();
    return dynamic_cast<ToolTipData*>(w->data.get());
}

// Delays left automatic follow the initial one, which itself defaults to the double-click time.
// With 500 ms the tip stays for 5000 and reshows after 100; with an initial delay set to 200 these
// become 2000 and 40. A delay set to 0 counts as set.
int Delay(const ToolTipData& d, int which)
{
    const int initial = d.delays[TTDT_INITIAL] >= 0 ? d.delays[TTDT_INITIAL] : static_cast<int>(GetDoubleClickTime());
    if (which == TTDT_INITIAL) return initial;
    if (d.delays[which] >= 0) return d.delays[which];
    return which == TTDT_AUTOPOP ? initial * 10 : initial / 5;
}

HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.owner; }

// Whether the screen point lies on the tool.
bool OnTool(const Tool& t, POINT screen)
{
    HWND w = ToolWindow(t);
    // A destroyed or hidden tool is never under the mouse, so the leave timer also ends the tip of
    // a tool that goes away.
    if (!IsWindow(w) || !IsWindowVisible(w)) return false;
    if (t.flags & TTF_IDISHWND) {
        RECT r;
        GetWindowRect(w, &r);
        return PtInRect(&r, screen) != FALSE;
    }
    POINT c = screen;
    ScreenToClient(w, &c);
    return PtInRect(&t.rect, c) != FALSE;
}

// The first match in the order of adding wins where tools overlap. The tool's window must be the
// one that got the message, not merely lie under the point.
int FindTool(const ToolTipData& d, HWND window, POINT screen)
{
    for (int i = 0; i < static_cast<int>(d.tools.size()); ++i) {
        const Tool& t = d.tools[static_cast<size_t>(i)];
        if (ToolWindow(t) == window && OnTool(t, screen)) return i;
    }
    return -1;
}

int FindById(const ToolTipData& d, const TOOLINFO& ti)
{
    for (int i = 0; i < static_cast<int>(d.tools.size()); ++i) {
        const Tool& t = d.tools[static_cast<size_t>(i)];
        if (t.owner == ti.hwnd && t.id == ti.uId) return i;
    }
    return -1;
}

// The text may be a pointer or a string resource number packed into one. No text and a missing
// resource both give an empty string, for which Show brings up no tip.
std::string TextOf(const TOOLINFO& ti)
{
    if (!ti.lpszText) return {};
    if (IS_INTRESOURCE(ti.lpszText)) {
        const char* s = LoadResourceString(static_cast<UINT>(reinterpret_cast<uintptr_t>(ti.lpszText)));
        return s ? s : "";
    }
    return ti.lpszText;
}

void NotifyOwner(HWND tip, const Tool& t, UINT code)
{
    NMHDR hdr{tip, t.id, code};
    if (IsWindow(t.owner)) SendMessage(t.owner, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&hdr));
}

// Stops a waiting tip as well as a visible one. The hot tool stays set, so further moves on it do
// not start a new tip. The shown flag is cleared before the calls that can run other code, so a
// nested Hide returns early and TTN_POP goes out once.
void Hide(HWND hwnd, ToolTipData& d)
{
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kPopTimer);
    if (!d.shown) return;
    d.shown = false;
    ShowWindow(hwnd, SW_HIDE);
    if (d.hot >= 0 && d.hot < static_cast<int>(d.tools.size())) NotifyOwner(hwnd, d.tools[static_cast<size_t>(d.hot)], TTN_POP);
}

// Forgets the tool entirely, so that coming back to it starts afresh. Hide goes first because it
// needs d.hot to tell the tool's owner.
void Leave(HWND hwnd, ToolTipData& d)
{
    Hide(hwnd, d);
    KillTimer(hwnd, kLeaveTimer);
    d.hot = -1;
    d.suppressed = false;
}

// Measures in the font that Paint draws with, so the window fits its text. The height is at least
// that of a full font line.
SIZE TextSize(HWND hwnd, const ToolTipData& d, const std::string& text)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = d.font ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(d.font)) : nullptr;
    SIZE s{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    s.cy = std::max<LONG>(s.cy, tm.tmHeight);
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return s;
}

// Sizes, places and shows the tip for the hot tool; d.hot must be a valid index. Also used to
// refresh a visible tip whose text has changed.
void Show(HWND hwnd, ToolTipData& d)
{
    const Tool& t = d.tools[static_cast<size_t>(d.hot)];
    if (t.text.empty()) return;
    SetWindowText(hwnd, t.text.c_str());
    const SIZE s = TextSize(hwnd, d, t.text);
    // Margins on both sides and a one-pixel frame all round: text of 60 by 12 gives a window of 70
    // by 18.
    const int w = s.cx + 2 * kMarginX + 2, h = s.cy + 2 * kMarginY + 2;
    // Below the cursor, and never over the tool it names: below the tool, or above it when the
    // screen has no room below.
    RECT tool{};
    if (t.flags & TTF_IDISHWND) {
        GetWindowRect(ToolWindow(t), &tool);
    } else {
        tool = t.rect;
        MapWindowPoints(t.owner, nullptr, reinterpret_cast<POINT*>(&tool), 2);
    }
    POINT at = CursorPos();
    // With the cursor at 100 and the tool from 90 to 130, the tip goes to the larger of 120 and
    // 132. If its 18 pixels do not fit there, it goes to 90 - 18 - 2 = 70.
    at.y = std::max(at.y + kBelowCursor, tool.bottom + 2);
    if (at.y + h > ScreenHeight()) at.y = std::min(CursorPos().y, tool.top) - h - 2;
    // The inner max keeps the upper bound from falling below 0 for a tip wider than the screen, as
    // std::clamp requires ordered bounds.
    at.x = std::clamp(static_cast<int>(at.x), 0, std::max(0, ScreenWidth() - w));
    at.y = std::max(0, static_cast<int>(at.y));
    SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
    d.shown = true;
    // Setting a timer that is already running restarts it, so a refreshed tip gets its full time
    // again.
    SetTimer(hwnd, kPopTimer, static_cast<UINT>(Delay(d, TTDT_AUTOPOP)), nullptr);
    SetTimer(hwnd, kLeaveTimer, kLeavePollMs, nullptr);
    NotifyOwner(hwnd, t, TTN_SHOW);
}

// One mouse message of a window, as the tooltip sees it.
void Relay(HWND hwnd, ToolTipData& d, const MSG& m, bool subclassedOnly)
{
    // The wheel message is left out: its position is in screen coordinates, while the conversion
    // below expects client ones.
    if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST || m.message == WM_MOUSEWHEEL) return;
    POINT screen{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    ClientToScreen(m.hwnd, &screen);
    int i = FindTool(d, m.hwnd, screen);
    // Messages from the queue count only for tools with TTF_SUBCLASS; the others react to
    // TTM_RELAYEVENT alone.
    if (i >= 0 && subclassedOnly && !(d.tools[static_cast<size_t>(i)].flags & TTF_SUBCLASS)) i = -1;
    if (m.message == WM_MOUSEMOVE) {
        if (i < 0) {
            if (d.hot >= 0) Leave(hwnd, d);
            return;
        }
        // Moves within the same tool leave the timers running, so the delay counts from entering
        // it, and a suppressed tip stays away.
        if (i == d.hot) return;
        // Read before Leave clears it: going straight from a tool with a visible tip to another
        // one uses the shorter reshow delay.
        const bool wasShown = d.shown;
        Leave(hwnd, d);
        d.hot = i;
        if (d.active)
            SetTimer(hwnd, kShowTimer, static_cast<UINT>(wasShown ? Delay(d, TTDT_RESHOW) : Delay(d, TTDT_INITIAL)), nullptr);
        // Runs even while the tooltip is inactive, so that the hot tool is still forgotten when
        // the mouse goes.
        SetTimer(hwnd, kLeaveTimer, kLeavePollMs, nullptr);
        return;
    }
    // A press (or release) on the tool ends its tip until the mouse comes to it again.
    if (i >= 0 && i == d.hot) {
        Hide(hwnd, d);
        d.suppressed = true;
    } else if (i < 0 && d.hot >= 0 && m.message != WM_LBUTTONUP && m.message != WM_RBUTTONUP) {
        Leave(hwnd, d);
    }
}

void Paint(HWND hwnd, const ToolTipData& d)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT cr;
    GetClientRect(hwnd, &cr);
    FillClassicRect(dc, cr, GetSysColor(COLOR_INFOBK));
    FrameClassicEdge(dc, cr, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    Window* w = Get(hwnd);
    if (w && !w->text.empty()) {
        HGDIOBJ old = d.font ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(d.font)) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        // Leaves out the frame and side margins that Show added, which gives the text its measured
        // width again. The vertical margin needs no inset, as the text is centred.
        RECT t{cr.left + 1 + kMarginX, cr.top + 1, cr.right - 1 - kMarginX, cr.bottom - 1};
        DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &t, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (old) SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

void RelayToToolTips(const MSG& msg)
{
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST || LiveToolTips().empty()) return;
    // Works on a copy, since a relayed message can notify owners, whose code may create or destroy
    // tooltips and so change the list. For the same reason each window is checked again before its
    // turn.
    const std::vector<HWND> tips = LiveToolTips();
    for (HWND t : tips)
        if (ToolTipData* d = IsWindow(t) ? DataOf(t) : nullptr) Relay(t, *d, msg, true);
}

LRESULT ToolTipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ToolTipData* dp = DataOf(hwnd);
    if (!dp) return DefWindowProc(hwnd, msg, wParam, lParam);
    ToolTipData& d = *dp;
    switch (msg) {
    case WM_NCCREATE:
        if (Window* w = Get(hwnd)) {
            // Always a top-most pop-up of its own, whatever the creator asked for.
            w->style = (w->style & ~(WS_CHILD | WS_CAPTION | WS_BORDER)) | WS_POPUP;
            w->exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        }
        d.font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "굴림");
        LiveToolTips().push_back(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY: {
        auto& live = LiveToolTips();
        live.erase(std::remove(live.begin(), live.end(), hwnd), live.end());
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // Lets the mouse through to the window beneath, so a tip does not take the mouse from its own
    // tool.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Reports the erasing as done, because Paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, d); return 0;
    case WM_SETFONT:
        if (wParam) {
            if (d.font) DeleteObject(reinterpret_cast<HGDIOBJ>(d.font));
            // The tooltip keeps a copy, so the caller may delete its font.
            LOGFONT lf{};
            GetObject(reinterpret_cast<HGDIOBJ>(wParam), sizeof lf, &lf);
            d.font = CreateFontIndirect(&lf);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d.font);
    case WM_TIMER:
        switch (wParam) {
        case kShowTimer:
            // Timers repeat until killed; this one is meant to fire once.
            KillTimer(hwnd, kShowTimer);
            // The mouse may have left, or the tool been hidden, since the timer was set, so the
            // cursor is tested again before the tip shows.
            if (d.hot >= 0 && d.hot < static_cast<int>(d.tools.size()) && !d.suppressed && d.active &&
                OnTool(d.tools[static_cast<size_t>(d.hot)], CursorPos()))
                Show(hwnd, d);
            return 0;
        case kPopTimer:
            Hide(hwnd, d);
            // The tool stays hot but suppressed, so a resting mouse does not bring the tip back
            // after its time has passed.
            d.suppressed = true;
            return 0;
        case kLeaveTimer:
            if (d.hot < 0 || d.hot >= static_cast<int>(d.tools.size()) || !OnTool(d.tools[static_cast<size_t>(d.hot)], CursorPos()))
                Leave(hwnd, d);
            return 0;
        }
        return 0;
    case TTM_ADDTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!ti || ti->cbSize < TTTOOLINFO_V1_SIZE) return FALSE;
        Tool t;
        t.flags = ti->uFlags;
        t.owner = ti->hwnd;
        t.id = ti->uId;
        t.rect = ti->rect;
        t.text = TextOf(*ti);
        d.tools.push_back(std::move(t));
        return TRUE;
    }
    case TTM_DELTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        const int i = ti ? FindById(d, *ti) : -1;
        if (i < 0) return 0;
        // Must come before the erase: Leave still needs the tool to notify its owner.
        if (i == d.hot) Leave(hwnd, d);
        d.tools.erase(d.tools.begin() + i);
        // Tools after the erased one move down by one. With tool 3 hot, deleting tool 1 makes it
        // 2.
        if (d.hot > i) --d.hot;
        return 0;
    }
    case TTM_NEWTOOLRECT: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        const int i = ti ? FindById(d, *ti) : -1;
        if (i >= 0) d.tools[static_cast<size_t>(i)].rect = ti->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXT: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        const int i = ti ? FindById(d, *ti) : -1;
        if (i < 0) return 0;
        d.tools[static_cast<size_t>(i)].text = TextOf(*ti);
        // Goes through Show again because the new text may need another size and place.
        if (i == d.hot && d.shown) Show(hwnd, d);
        return 0;
    }
    case TTM_GETTEXT: {
        auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
        const int i = ti ? FindById(d, *ti) : -1;
        // A tool that is not found gives an empty string, so the caller's buffer is filled either
        // way.
        if (!ti || !ti->lpszText) return 0;
        const std::string text = i >= 0 ? d.tools[static_cast<size_t>(i)].text : std::string();
        // The caller's buffer holds at least 80 bytes, as the platform promises.
        const size_t n = std::min<size_t>(text.size(), 79);
        std::memcpy(ti->lpszText, text.data(), n);
        ti->lpszText[n] = '\0';
        return 0;
    }
    case TTM_GETTOOLINFO: {
        auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
        const int i = ti ? FindById(d, *ti) : -1;
        if (i < 0) return FALSE;
        ti->uFlags = d.tools[static_cast<size_t>(i)].flags;
        ti->rect = d.tools[static_cast<size_t>(i)].rect;
        return TRUE;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(d.tools.size());
    case TTM_ACTIVATE:
        d.active = wParam != 0;
        // Also cancels a waiting tip. After activation a tip starts only when the mouse next
        // enters a tool.
        if (!d.active) Hide(hwnd, d);
        return 0;
    case TTM_SETDELAYTIME: {
        // Read as a signed 16-bit value, so a low word of 0xFFFF is -1 and brings back the
        // automatic delay.
        const int ms = static_cast<short>(LOWORD(lParam));
        if (wParam == TTDT_AUTOMATIC) {
            d.delays[TTDT_INITIAL] = ms;
            // Clears the other two, so that they are derived from the new initial delay again.
            d.delays[TTDT_AUTOPOP] = d.delays[TTDT_RESHOW] = -1;
        } else if (wParam <= TTDT_INITIAL) {
            d.delays[wParam] = ms;
        }
        return 0;
    }
    case TTM_GETDELAYTIME: return wParam <= TTDT_INITIAL ? Delay(d, wParam == TTDT_AUTOMATIC ? TTDT_INITIAL : static_cast<int>(wParam)) : 0;
    case TTM_RELAYEVENT:
        if (const auto* m = reinterpret_cast<const MSG*>(lParam)) Relay(hwnd, d, *m, false);
        return 0;
    case TTM_POP: Hide(hwnd, d); return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform::win
