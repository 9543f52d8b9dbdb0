// The count of what may have changed anything a window shows (user-interface thread only). The
// message loop moves it with every message it hands out (once when it is taken, again when the next
// one is asked for, after its handling), with every wait source that had something, and at the end
// of every modal loop, and when the screen is painted whole (platform/windows/WholeRepaint.h); not
// with paints, nor with the ticks of windows that keep their timers quiet, nor with the posted ticks
// named quiet (platform/windows/Queue.h). A window that draws on its ticks may skip a tick on which
// the count has not moved since it last drew and nothing of its own changed.
#pragma once

#include <cstdint>

namespace platform {

uint64_t ChangeCount();
void NoteChange();

}  // namespace platform
