// Faultsend.exe, the stand-in for the service's report sender. The crash reporter starts it with
// one argument after its name, "*|<dump>*|<report>*|<crash module>" (paths as the client writes
// them, backslashes or slashes), and waits for it. A real sender hands the files on to the service;
// this one keeps them in its spool folder, as a sender does before it sends:
//
//   <spool>/<yyyymmdd>_<hhmmss>_<process>/  Exception.RPT, the dump (moved there), report.txt
//
// The report's folder is made new for it (with "_1", "_2", ... after its name when that is taken) and,
// like its files and any folder of the spool that must be made, is this user's alone. report.txt
// names the crash module and where each file came from (or that it was missing). The
// spool folder is $LUMO_REPORT_SPOOL when set (the tests give each run its own), else ReportSpool
// beside this program. Nothing is sent anywhere. Exit code 0 when the files are kept, 1 for a command
// line it does not understand, 2 when the spool cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string SystemPath(std::string path)
{
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The spool's folders, made for this user alone where they must be made.
bool MakeFolders(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// A folder made new for one report (never one that was there, nor a link): at the path, or with
// "_1", "_2", ... after it when that is taken. "" when none can be made.
std::string MakeNewFolder(const std::string& path)
{
    for (int n = 0; n < 100; ++n) {
        const std::string name = n ? path + "_" + std::to_string(n) : path;
        if (::mkdir(name.c_str(), 0700) == 0) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

// A new file of this user's alone, in the report's own folder.
bool WriteNew(const std::string& to, const std::string& data)
{
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t at = 0; ok && at < data.size();) {
        const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
        ok = n > 0 || (n < 0 && errno == EINTR);
        if (n > 0) at += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

bool Copy(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    data << in.rdbuf();
    return WriteNew(to, data.str());
}

std::string OwnFolder(const char* argv0)
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0 ? argv0 : "");
    const size_t slash = self.find_last_of('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv)
{
    // "*|dump*|report*|module"
    const std::string line = argc > 1 ? argv[1] : "";
    std::vector<std::string> parts;
    if (line.compare(0, 2, "*|") != 0) {
        std::fprintf(stderr, "Faultsend: usage: Faultsend *|<dump>*|<report>*|<crash module>\n");
        return 1;
    }
    for (size_t at = 2;;) {
        const size_t next = line.find("*|", at);
        parts.push_back(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) break;
        at = next + 2;
    }
    if (parts.size() != 3) {
        std::fprintf(stderr, "Faultsend: usage: Faultsend *|<dump>*|<report>*|<crash module>\n");
        return 1;
    }
    const std::string dump = SystemPath(parts[0]), report = SystemPath(parts[1]), module = parts[2];

    const char* env = std::getenv("LUMO_REPORT_SPOOL");
    const std::string spool = env && *env ? std::string(env) : OwnFolder(argv[0]) + "/ReportSpool";
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    const std::string wanted = spool + "/" + stamp + "_" + std::to_string(::getpid());
    const std::string folder = MakeFolders(spool) ? MakeNewFolder(wanted) : std::string();
    if (folder.empty()) {
        std::fprintf(stderr, "Faultsend: cannot make %s\n", wanted.c_str());
        return 2;
    }

    std::ostringstream index;
    index << "module=" << module << "\n";
    const bool haveReport = !report.empty() && Copy(report, folder + "/" + FileName(report));
    index << "report=" << parts[1] << (haveReport ? "" : " (missing)") << "\n";
    // The dump is the sender's now: it moves into the spool.
    const bool haveDump = !dump.empty() && Copy(dump, folder + "/" + FileName(dump));
    if (haveDump) ::unlink(dump.c_str());
    index << "dump=" << parts[0] << (haveDump ? "" : " (missing)") << "\n";
    return WriteNew(folder + "/report.txt", index.str()) ? 0 : 2;
}
