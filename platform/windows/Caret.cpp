// The caret. It is never drawn into a window behind the window's back: every change invalidates the
// caret's rectangle, the owner repaints it, and the caret is inverted over that fresh painting. So
// the pixels under the caret are always the window's own, whatever order painting happens in.
#include "platform/windows/WindowManager.h"

using namespace platform;
using namespace platform::win;

namespace {

struct CaretState {
    HWND owner = nullptr;
    POINT pos{0, 0};
    int width = 1, height = 1;
    int hideCount = 1;  // shown at 0
    bool on = false;    // blink phase
    UINT_PTR timer = 0;
    UINT blink = 530;
};

CaretState g_caret;

RECT CaretRect() { return RECT{g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + g_caret.width, g_caret.pos.y + g_caret.height}; }

bool Drawn() { return g_caret.owner && IsWindow(g_caret.owner) && g_caret.hideCount == 0 && g_caret.on; }

void InvalidateCaret()
{
    if (!g_caret.owner || !IsWindow(g_caret.owner)) return;
    RECT r = CaretRect();
    InvalidateRect(g_caret.owner, &r, FALSE);
}

void StopBlink()
{
    if (g_caret.timer) KillTimer(nullptr, g_caret.timer);
    g_caret.timer = 0;
}

void BlinkTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_caret.owner || !IsWindow(g_caret.owner)) {
        StopBlink();
        return;
    }
    if (g_caret.hideCount != 0) return;
    g_caret.on = !g_caret.on;
    InvalidateCaret();
}

// Shows the caret solid at once and starts the blink over, as typing or moving it does.
void RestartBlink()
{
    StopBlink();
    g_caret.on = true;
    if (g_caret.owner && g_caret.hideCount == 0) g_caret.timer = SetTimer(nullptr, 0, g_caret.blink, BlinkTick);
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!IsWindow(hwnd)) return FALSE;
    DestroyCaret();
    g_caret.owner = hwnd;
    g_caret.width = width > 0 ? width : 1;
    g_caret.height = height > 0 ? height : 1;
    g_caret.pos = POINT{0, 0};
    g_caret.hideCount = 1;
    g_caret.on = false;
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!g_caret.owner) return FALSE;
    if (Drawn()) InvalidateCaret();
    StopBlink();
    g_caret.owner = nullptr;
    g_caret.hideCount = 1;
    g_caret.on = false;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
    if (g_caret.hideCount == 0) return TRUE;
    if (--g_caret.hideCount == 0) {
        RestartBlink();
        InvalidateCaret();
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
    if (Drawn()) InvalidateCaret();
    if (g_caret.hideCount++ == 0) StopBlink();
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!g_caret.owner) return FALSE;
    if (g_caret.pos.x == x && g_caret.pos.y == y) return TRUE;
    if (Drawn()) InvalidateCaret();
    g_caret.pos = POINT{x, y};
    if (g_caret.hideCount == 0) {
        RestartBlink();
        InvalidateCaret();
    }
    return TRUE;
}

BOOL GetCaretPos(POINT* out)
{
    if (!out) return FALSE;
    *out = g_caret.pos;
    return g_caret.owner != nullptr;
}

UINT GetCaretBlinkTime() { return g_caret.blink; }

BOOL SetCaretBlinkTime(UINT ms)
{
    g_caret.blink = ms ? ms : 530;
    if (g_caret.timer) RestartBlink();
    return TRUE;
}

namespace platform::win {

bool CaretTouchedByPaint(HWND hwnd)
{
    if (hwnd != g_caret.owner || !Drawn()) return false;
    Window* w = Get(hwnd);
    if (!w) return false;
    RECT r = CaretRect();
    Region part = w->update;
    part.Intersect(r);
    if (part.IsEmpty()) return false;
    // Partly covered: repaint all of it, so the inversion never meets a stale half.
    RECT cr;
    GetClientRect(hwnd, &cr);
    Region whole(r);
    whole.Intersect(cr);
    w->update.Union(whole);
    return true;
}

void DrawCaretAfterPaint(HWND hwnd)
{
    if (hwnd != g_caret.owner || !Drawn()) return;
    HDC dc = GetDC(hwnd);
    RECT r = CaretRect();
    InvertRect(dc, &r);
    ReleaseDC(hwnd, dc);
}

void ForgetCaret(HWND hwnd)
{
    if (g_caret.owner != hwnd) return;
    StopBlink();
    g_caret = CaretState{nullptr, POINT{0, 0}, 1, 1, 1, false, 0, g_caret.blink};
}

bool CaretVisibleNow(HWND* owner, RECT* rect)
{
    if (owner) *owner = g_caret.owner;
    if (rect) *rect = CaretRect();
    return Drawn();
}

}  // namespace platform::win
