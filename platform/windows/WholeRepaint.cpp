/*
 * Repaints the visible top-level windows in one synchronous pass and keeps a list of window parts
 * that a comparison of pictures leaves out. A flag is up during the pass, and drawing code reads
 * it through PaintingScreenWhole. The list stores client rectangles, which are turned into screen
 * rectangles only when asked for, so they follow a window that moves.
 */
#include "platform/windows/WholeRepaint.h"

#include <algorithm>

#include "platform/base/Changes.h"
#include "platform/windows/WindowManager.h"

namespace platform {
namespace {

bool g_paintingWhole = false;

struct Gap {
    HWND hwnd;
    std::string name;
    RECT client;
};
std::vector<Gap> g_gaps;

// Paints that ask for more paints without end are cut off here.
constexpr int kMaxFollowingPaints = 1000;

}  // namespace

void PaintScreenWhole()
{
    // A copy, since a paint handler may open, close or raise windows while the loops run; win::Get
    // yields null for a handle that has gone.
    const std::vector<HWND> tops = win::TopLevels();
    // What every window keeps of what it shows, and every page drawn ahead of a paint, is forgotten.
    for (HWND h : tops) win::NoteShownChanged(win::Get(h));
    NoteChange();
    g_paintingWhole = true;
    for (HWND h : tops) {
        const win::Window* w = win::Get(h);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    for (int i = 0; i < kMaxFollowingPaints; ++i) {
        HWND h = win::FindWindowToPaint();
        if (!h) break;
        UpdateWindow(h);
    }
    g_paintingWhole = false;
}

bool PaintingScreenWhole() { return g_paintingWhole; }

void LeaveOutOfRepaintCheck(HWND hwnd, const std::string& name, const RECT& client)
{
    // Taking the pair back first means a second call with the same window and name replaces the
    // rectangle.
    TakeBackIntoRepaintCheck(hwnd, name);
    g_gaps.push_back(Gap{hwnd, name, client});
}

void TakeBackIntoRepaintCheck(HWND hwnd, const std::string& name)
{
    std::erase_if(g_gaps, [&](const Gap& g) { return (g.hwnd == hwnd && g.name == name) || !win::Get(g.hwnd); });
}

std::vector<RepaintCheckGap> PartsLeftOutOfRepaintCheck()
{
    std::erase_if(g_gaps, [](const Gap& g) { return !win::Get(g.hwnd); });
    std::vector<RepaintCheckGap> out;
    for (const Gap& g : g_gaps) {
        const win::Window* w = win::Get(g.hwnd);
        const win::Window* root = win::Get(win::RootOf(g.hwnd));
        if (!root || !(root->style & WS_VISIBLE) || !win::IsVisibleChain(w)) continue;
        const RECT client = win::ClientRectInRoot(w);
        RECT part = g.client;
        ::OffsetRect(&part, client.left + root->rect.left, client.top + root->rect.top);
        if (::IntersectRect(&part, &part, &root->rect)) out.push_back(RepaintCheckGap{g.name, part});
    }
    return out;
}

}  // namespace platform
