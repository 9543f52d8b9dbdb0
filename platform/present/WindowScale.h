// The window's whole scale factor k: the window is 800k x 600k, each screen pixel k x k of its
// pixels. The player chooses it ("auto" or a whole number from 1, on the command line or kept in the
// options file); without a choice it follows the desktop's convention; it never grows the window
// past the display's usable area. Full screen, headless runs and snapshots know nothing of it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A choice as the player writes it: "auto" (0, the desktop's factor) or a whole number from 1 (that
// number); false for anything else.
bool ParseWindowScale(std::string_view text, int* factor);
// The choice as it is written back ("auto", "2").
std::string WindowScaleText(int factor);
// The terminal's line for a choice that is none: the text, and that the desktop's factor is used.
std::string BadWindowScaleMessage(std::string_view where, std::string_view text);

// The desktop's factor: GDK_SCALE where it holds a whole number from 1, else the X resource Xft.dpi
// (0 where there is none) divided by 96 and rounded down, else 1.
int DesktopWindowScale(const char* gdkScale, double xftDpi);
// The largest factor up to `wanted` whose window fits an area of areaW x areaH; 1 at least.
int FittingWindowScale(int wanted, int areaW, int areaH, int screenW, int screenH);

// The command line's choice for this run (0 auto); -1 where it made none.
int CommandLineWindowScale();
void SetCommandLineWindowScale(int factor);

}  // namespace platform
