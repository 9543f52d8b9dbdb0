// File paths as the program writes them: see platform/system/Files.h for the resolution rule.
#pragma once

#include <string>

#include "platform/system/Files.h"

namespace platform {

// The folder the executable lies in.
std::string ExecutableDir();

}  // namespace platform
