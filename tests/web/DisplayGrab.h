// The program's window as the X display shows it (DISPLAY names it), read back from the display's
// server. Kept apart from the tests, whose names the X headers' macros would clash with.
#pragma once

#include <cstdint>
#include <vector>

namespace webtest {

struct ShownWindow {
    int x = 0, y = 0, w = 0, h = 0;  // on the display
    std::vector<uint32_t> pixels;    // 0x00RRGGBB, rows top first
};

// The largest mapped window on the display's root; false when there is none.
bool GrabShownWindow(ShownWindow* out);

}  // namespace webtest
