// A display for the tests that need one (the browser engine, real windows): the one the environment
// names, or else a virtual X server (Xvfb) of our own on a free display number, started once for the
// test program and stopped when it ends. DISPLAY is set for this process and the programs it starts.
#pragma once

#include <string>

#include <sys/types.h>

namespace testsupport {

// Starts a virtual X server (Xvfb) on a free display number with one screen of `screen` ("800x600x24")
// and waits until it accepts clients: its name (":5") and its process, or empty (pid -1) with the
// reason on standard error.
std::string StartXvfb(const char* screen, pid_t* pid);

// The display's name (":5"); empty with the reason on standard error when none can be had.
std::string EnsureDisplay();

}  // namespace testsupport
