// Where the benchmarks write the files they read: the folder TMPDIR names, as programs that make
// temporary files honour it, else the system's own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchfiles {

inline std::string TempPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : P_tmpdir) + "/" + name;
}

}  // namespace benchfiles
