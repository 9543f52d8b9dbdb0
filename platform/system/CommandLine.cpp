/*
 * Rebuilds the process's command line as one text from the arguments the kernel lists.
 * GetCommandLineA builds it on first use and keeps it in g_real, unless a test has set g_override,
 * which takes precedence. The lock guards both strings.
 */
#include "platform/system/CommandLine.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

namespace platform {
namespace {

std::mutex g_lock;
std::optional<std::string> g_override;
std::optional<std::string> g_real;

}  // namespace

std::vector<std::string> ProcessArguments()
{
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in) return args;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    while (pos < all.size()) {
        // Zero bytes end the arguments, so "a\0\0b\0" gives "a", "" and "b"; the last zero adds no
        // further entry.
        size_t end = all.find('\0', pos);
        if (end == std::string::npos) end = all.size();
        args.emplace_back(all, pos, end - pos);
        pos = end + 1;
    }
    return args;
}

std::string JoinCommandLine(const std::vector<std::string>& args)
{
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += ' ';
        const std::string& a = args[i];
        if (a.empty() || a.find(' ') != std::string::npos) {
            line += '"';
            line += a;
            line += '"';
        } else {
            line += a;
        }
    }
    return line;
}

void SetCommandLineForTests(const char* line)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (line)
        g_override = line;
    else
        g_override.reset();
}

}  // namespace platform

LPCSTR GetCommandLineA()
{
    using namespace platform;
    std::lock_guard<std::mutex> lock(g_lock);
    // The pointer reaches into the stored string, so it lasts only until SetCommandLineForTests
    // next changes the override.
    if (g_override) return g_override->c_str();
    if (!g_real) g_real = JoinCommandLine(ProcessArguments());
    return g_real->c_str();
}
