// A display for the tests that need one (the browser engine, real windows): the one the environment
// names, or else a virtual X server (Xvfb) of our own on a free display number, started once for the
// test program and stopped when it ends. DISPLAY is set for this process and the programs it starts.
#pragma once

#include <string>

namespace testsupport {

// The display's name (":5"); empty with the reason on standard error when none can be had.
std::string EnsureDisplay();

}  // namespace testsupport
