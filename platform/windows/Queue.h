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

}  // namespace platform
