// The process's command line as one text, the way the platform hands it to a program: the arguments
// joined by blanks, each one that is empty or holds a blank enclosed in double quotes.
#pragma once

#include <string>
#include <vector>

#include "platform/system/SystemTypes.h"

LPCSTR GetCommandLineA();

namespace platform {

// The program's arguments as the system gave them (argv, from /proc/self/cmdline).
std::vector<std::string> ProcessArguments();
// Joins arguments into one command line by the rule above.
std::string JoinCommandLine(const std::vector<std::string>& args);

// Tests replace the command line that GetCommandLineA returns; null goes back to the real one.
void SetCommandLineForTests(const char* line);

}  // namespace platform
