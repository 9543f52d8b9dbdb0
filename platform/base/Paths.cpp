#include "platform/base/Paths.h"

#include <unistd.h>

namespace platform {

std::string ExecutableDir()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    std::string s(buf);
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : s.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace platform
