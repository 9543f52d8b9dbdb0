/*
 * Turns a player's choice, the desktop's settings and the usable area into one whole factor, with
 * 0 standing for auto throughout. FittingWindowScale caps the factor wanted and never gives less
 * than 1.
 */
#include "platform/present/WindowScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

// Past this a factor asked for is still a factor (the display's size limits it), not a number
// that overflows.
constexpr int kLargestAsked = 1000;

int g_commandLine = -1;

}  // namespace

bool ParseWindowScale(std::string_view text, int* factor)
{
    if (text == "auto") {
        *factor = 0;
        return true;
    }
    // Nine digits at most, so the sum below reaches 999999999 at the highest and fits an int.
    if (text.empty() || text.size() > 9) return false;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1) return false;
    *factor = std::min(n, kLargestAsked);
    return true;
}

std::string WindowScaleText(int factor) { return factor <= 0 ? "auto" : std::to_string(factor); }

std::string BadWindowScaleMessage(std::string_view where, std::string_view text)
{
    return "window: " + std::string(where) + ": the window scale \"" + std::string(text) +
           "\" is neither auto nor a whole number from 1; the desktop's scale is used";
}

int DesktopWindowScale(const char* gdkScale, double xftDpi)
{
    int factor = 0;
    // GDK_SCALE set to "auto" parses as 0 and falls through to the dpi.
    if (gdkScale && ParseWindowScale(gdkScale, &factor) && factor >= 1) return factor;
    // 192 dpi gives 2 and 144 gives 1 (1.5 rounded down); a NaN fails the comparison.
    if (xftDpi >= 96 && std::isfinite(xftDpi)) return static_cast<int>(std::min<double>(kLargestAsked, std::floor(xftDpi / 96)));
    return 1;
}

int FittingWindowScale(int wanted, int areaW, int areaH, int screenW, int screenH)
{
    if (screenW <= 0 || screenH <= 0) return 1;
    // The tighter side decides: 1920 x 1040 around 800 x 600 gives min(2, 1) = 1.
    const int fits = std::min(areaW / screenW, areaH / screenH);
    return std::max(1, std::min(wanted, fits));
}

int CommandLineWindowScale() { return g_commandLine; }
void SetCommandLineWindowScale(int factor) { g_commandLine = factor; }

}  // namespace platform
