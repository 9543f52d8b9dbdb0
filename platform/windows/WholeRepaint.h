// The screen painted whole, at once: what the check of the screen against its whole repaint (the
// scripted presenter's repaint-check step) compares the screen as it stands with. Every visible
// window forgets what it shows and paints everything again, and nothing else runs in between.
//
// What a window keeps so as to draw only what changed is forgotten with it, whatever it is: a copy
// of what the window shows goes with its ShownCount, a page drawn ahead of its paint with the count
// of changes (platform/base/Changes.h), and both move here; any other page or picture a window keeps
// from one drawing to the next is drawn anew while PaintingScreenWhole() says so.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace platform {

// Every visible window forgets what it shows and is painted whole now (frames, client areas and
// children), and so is whatever those paints ask to be painted in their turn; no message, timer or
// input is handled meanwhile.
void PaintScreenWhole();

// True while PaintScreenWhole paints. A drawing then keeps nothing from its last drawing (no page
// put back only where it changed), and what it takes anew at every drawing (the time of an
// animation, a random number, the next step of a blink) it takes as it took it at its last drawing,
// and moves nothing: the screen painted whole shows the state the screen shows.
bool PaintingScreenWhole();

// What a drawing takes anew at every drawing: take(), kept in `kept`; while the screen is painted
// whole, what was kept (take is not called).
template <typename T, typename Take>
T TakeOrKept(T& kept, Take&& take)
{
    if (!PaintingScreenWhole()) kept = take();
    return kept;
}

// A part of a window (client coordinates) whose picture no state tells (it is drawn anew at random
// at every paint), left out of the check's comparison under a name the check reports, until it is
// taken back (by name) or the window goes.
void LeaveOutOfRepaintCheck(HWND hwnd, const std::string& name, const RECT& client);
void TakeBackIntoRepaintCheck(HWND hwnd, const std::string& name);

struct RepaintCheckGap {
    std::string name;
    RECT screen;  // the part as it lies on the screen now, clipped to what of its window shows
};
// The parts left out of windows that are shown.
std::vector<RepaintCheckGap> PartsLeftOutOfRepaintCheck();

}  // namespace platform
