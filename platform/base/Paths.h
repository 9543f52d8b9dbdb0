// File paths as the program writes them (".\\data\\Stone.spr"): backslashes are separators, each
// component is matched without regard to case, and a relative path is taken from the current folder.
#pragma once

#include <string>

namespace platform {

// The path of the file system for a path of the program (the path as given when nothing matches;
// a missing last component keeps its spelling so the file can be created).
std::string ResolvePath(const char* programPath);
// The folder the executable lies in.
std::string ExecutableDir();

}  // namespace platform
