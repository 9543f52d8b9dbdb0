// The message loop seen from tests and from the framework classes.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/Changes.h"
#include "platform/windows/Window.h"

namespace platform {

// Dispatches one message the way every loop of the program does: PreTranslateMessage of the target
// and its parents first (the framework's hook, dialog keys among it), then TranslateMessage and
// DispatchMessage.
void PumpMessage(MSG& msg);

// Tests: dispatch everything that is ready now, without waiting or moving the clock; returns how
// many messages ran.
int RunUntilIdle(int maxMessages = 100000);
// Tests: moves the virtual clock forward by `ms`, stopping at each timer that falls due on the way
// and running the queue until idle there, so timers fire at their times and in order.
void AdvanceClock(int64_t ms);
// Tests: called when a loop (a modal box, say) would wait; returns true when it did something
// (input, a posted message, the clock). Without one, an idle loop jumps the virtual clock to the next
// timer.
void SetIdleHandler(std::function<bool()> handler);
// The timers of a window whose ticks change nothing but its own picture, and posted messages that
// are such ticks: they do not move the count of changes (platform/base/Changes.h).
void SetQuietTimers(HWND hwnd, bool quiet);
void NameQuietMessage(UINT message);
bool QuitPending();
void ClearQuit();
void ResetQueueForTests();

// Modal loops nest: each runs inside the loops below it, and whoever started it waits inside theirs.
// A loop that is told to end takes the loops nested in it along (each is ended as a cancel), and
// while one is ending no new loop starts inside it: a box asked for then is answered as cancelled at
// once. So the box that the end of the run, or the end of a box's owner, depends on is never held
// open by a box above it. A loop can also be ended alone (a question whose reason has gone): its box
// hides at once, the loops above it go on and new ones still open in them, and it returns once they
// have. Nor do loops nest without end: beyond kMaxModalDepth running loops no further one starts, and
// a box asked for there is answered as cancelled at once too. The bound lies well above what the
// program's boxes need all at once.
constexpr size_t kMaxModalDepth = 40;
// The loops running now.
size_t ModalDepth();
// Ends the loops at `depth` and above, the innermost first.
void EndModalLoopsFrom(size_t depth);
// Ends the loop at `depth` alone: the loops above it are left to their own answers.
void EndModalLoopAlone(size_t depth);
// True while a running loop has been told to end.
bool ModalLoopEnding();
// True when a new loop would not start now (one below is ending, or the loops are as deep as they go):
// a box or dialog asked for is then answered as cancelled without being shown.
bool ModalLoopRefused();
// A loop of its own (not CWnd::RunModalLoop) registers while it runs, with how it is ended as a
// cancel; Enter returns its depth, which Leave takes back. Ending marks it (ModalLoopEnded), then
// calls `end` (once, however it is ended). A loop that enters where none may start is ended as it
// enters.
size_t EnterModalLoop(std::function<void()> end);
void LeaveModalLoop(size_t depth);
bool ModalLoopEnded(size_t depth);

}  // namespace platform
