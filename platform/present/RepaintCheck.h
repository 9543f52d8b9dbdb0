// The check of the screen against its whole repaint: the screen as it stands is composed, every
// window is painted whole (PaintScreenWhole: nothing else runs in between), the screen is composed
// again and the two are compared pixel by pixel, outside the parts left out of the check.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace platform {

struct RepaintCheckResult {
    int differing = 0;                 // pixels
    RECT bounds{};                     // of the pixels that differ (screen coordinates)
    std::vector<std::string> leftOut;  // the names of the parts left out of the comparison
    std::string pictures;              // the pictures written: their common beginning, "" for none
};

// With a path (a PNG's name, ".png" or not), when the pictures differ: the screen as it stood
// (PATH_shown.png), painted whole (PATH_whole.png) and the difference (PATH_difference.png: the
// screen painted whole, darkened, with the pixels that differ in magenta and the parts left out in
// blue).
RepaintCheckResult CheckScreenAgainstWholeRepaint(const std::string& path = {});

// "repaint-check N" (N the pixels that differ), and after it where they lie, the pictures and the
// parts left out: the scripted presenter's report of the step.
std::string DescribeRepaintCheck(const RepaintCheckResult& result);

// The check on request from outside the program, for the tests of the program in a real window:
// each time the signal comes, the message loop runs the check as soon as it has nothing else to do
// (the one who asks has let the screen stand still) and reports it on standard error as the scripted
// presenter's step does; the pictures of a difference are PREFIX_1, PREFIX_2, ... by the check's
// number.
void CheckRepaintsOnSignal(int signal, const std::string& picturesPrefix);
// The message loop's part: runs the check asked for, if one is; true when it ran.
bool RunRequestedRepaintCheck();

}  // namespace platform
