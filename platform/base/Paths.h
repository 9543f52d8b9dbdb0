// File paths as the program writes them: see platform/system/Files.h for the resolution rule.
#pragma once

#include <string>

#include "platform/system/Files.h"

namespace platform {

// The running program's file as the system reports it (/proc/self/exe: the file itself, whatever
// name, link or folder it was started by), or what a test set; "" when the system does not say.
std::string ExecutablePath();
// The folder the executable lies in: FolderOf its path, "." for a path without a separator. Every
// user of "the program's folder" takes it from here.
std::string ExecutableDir();
// A path up to its last slash or backslash, that separator left out, except where it is the root's
// ("/lumo" gives "/", "C:\\lumo.exe" gives "C:\\"); "" for a path without a separator.
std::string FolderOf(const std::string& path);
// Tests make the program appear to run from another place (its folder then holds config\ and the
// registry file); null goes back to the real path.
void SetExecutablePathForTests(const char* path);

}  // namespace platform
