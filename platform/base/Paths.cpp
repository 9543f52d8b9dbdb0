#include "platform/base/Paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/base/Encoding.h"

namespace platform {
namespace {

bool Exists(const std::string& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to ASCII case; empty when none.
std::string FindNoCase(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string ResolvePath(const char* programPath)
{
    if (!programPath) return {};
    std::string p;
    bool ascii = true;
    for (const char* c = programPath; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) ascii = false;
        p += *c == '\\' ? '/' : *c;
    }
    // File names on disk are UTF-8; names inside the program are code page 949.
    if (!ascii) p = Cp949ToUtf8(p);
    if (Exists(p)) return p;

    std::vector<std::string> parts;
    size_t start = 0;
    bool absolute = !p.empty() && p[0] == '/';
    while (start <= p.size()) {
        size_t e = p.find('/', start);
        if (e == std::string::npos) e = p.size();
        if (e > start) parts.push_back(p.substr(start, e - start));
        start = e + 1;
    }
    std::string cur = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = cur.empty() || cur == "/" ? cur + part : cur + "/" + part;
        if (part == "." || part == ".." || Exists(next)) {
            cur = next;
            continue;
        }
        std::string match = FindNoCase(cur.empty() ? "." : cur, part);
        cur = cur.empty() || cur == "/" ? cur + (match.empty() ? part : match) : cur + "/" + (match.empty() ? part : match);
    }
    return cur;
}

std::string ExecutableDir()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    std::string s(buf);
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : s.substr(0, slash);
}

}  // namespace platform
