// The real client, made to crash in the lobby by its test input: it writes Exception.RPT beside
// itself and a minidump, hands both to the stand-in report sender, and ends quietly; a debugger opens
// the dump and shows the crashing thread's stack, also a stack that overflowed, and the report names
// the faulting function as the debugger does (or none). No cookie reaches any of it.
#include <cxxabi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

#include "tests/e2e/VisitFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kWaitLobby = Utf8(u8"wait-caption 켈베인 루모 Ver1.66 - [자유-1]");
const std::string kRunDir = LUMO_RUN_DIR;

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The report beside the program is the run folder's: none before the test, none left after it.
struct RunFolderReport {
    fs::path path = fs::path(kRunDir) / "Exception.RPT";
    RunFolderReport() { fs::remove(path); }
    ~RunFolderReport() { fs::remove(path); }
};

using CrashTest = VisitTest;

TEST_F(CrashTest, ACrashIsReportedHandedToTheSenderAndEndsQuietly)
{
    RunFolderReport rpt;
    const std::string spool = m_dir / "spool";
    // What another user may have planted: a link at the report's name, files at the names the dump
    // may take in the temporary folder. Neither is written; the report and the dump are new files.
    const std::string victim = m_dir.Write("victim", "the player's own file");
    fs::create_symlink(victim, rpt.path);
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t <= now + 60; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char name[64];
        std::snprintf(name, sizeof name, "KelvaneLumo_%02d%02d_%02d%02d%02d.dmp", local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
        m_dir.Write(name, "planted");
    }
    Visit v = Run("master", {kWaitLobby, "crash segv"}, 0, {{"TMPDIR", m_dir.Path()}, {"LUMO_REPORT_SPOOL", spool}});

    // Quietly: the exit code of the handled fault, nobody else's report of it.
    EXPECT_FALSE(v.client.timedOut) << v.client.output;
    EXPECT_EQ(v.client.exitCode, 128 + 11) << v.client.output;
    EXPECT_TRUE(v.Said("input: crash segv")) << v.client.output;
    EXPECT_EQ(v.client.output.find("AddressSanitizer"), std::string::npos) << v.client.output;
    EXPECT_TRUE(v.Received(2, 12)) << "the crash came before the login";

    EXPECT_EQ(ReadFile(victim), "the player's own file");
    EXPECT_FALSE(fs::is_symlink(rpt.path));
    EXPECT_EQ(static_cast<unsigned>(fs::status(rpt.path).permissions()), 0600u);
    const std::string report = ReadFile(rpt.path);
    ASSERT_FALSE(report.empty()) << "no Exception.RPT beside the program\n" << v.client.output;
    for (const std::string& part :
         {kRunDir + "/lumo\r\r\n", std::string("GameName : KelvaneLumo \r\r\n"), std::string("Version : 166 \r\r\n"),
          std::string("KIND: CLIENT MODULE \r\r\n"), std::string("Exception code: 0xc0000005\tEXCEPTION_ACCESS_VIOLATION\r\r\n"),
          std::string("Fault address: 0x"), std::string("CrashOnPurpose"), std::string("\tlumo\t"),
          std::string("InitInstance"), "Crush Module: " + kRunDir + "/lumo\r\n"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;

    // The sender was given both files and kept them.
    fs::path dump, index, kept;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(spool, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().extension() == ".dmp") dump = it->path();
        if (it->path().filename() == "report.txt") index = it->path();
        if (it->path().filename() == "Exception.RPT") kept = it->path();
    }
    ASSERT_FALSE(dump.empty()) << "no dump in the spool";
    ASSERT_FALSE(index.empty());
    EXPECT_EQ(ReadFile(kept), report);
    EXPECT_EQ(dump.filename().string().rfind("KelvaneLumo_", 0), 0u) << dump;
    EXPECT_NE(dump.filename().string().find("_1.dmp"), std::string::npos) << dump << ": its own name was taken";
    const std::string sent = ReadFile(index);
    EXPECT_NE(sent.find("module=" + kRunDir + "/lumo\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("report=" + kRunDir + "/Exception.RPT\n"), std::string::npos) << sent;

    // A debugger opens the dump and shows where the client crashed.
    ASSERT_EQ(::access("/usr/bin/lldb", X_OK), 0) << "lldb is missing (scripts/setup installs it)";
    ChildResult lldb = RunChild("/usr/bin/lldb", {"--batch", "--no-lldbinit", "-c", dump.string(), "-o", "thread backtrace"},
                                {{"LC_ALL", "C"}}, {}, 120000);
    EXPECT_NE(lldb.output.find("stop reason = signal SIGSEGV"), std::string::npos) << lldb.output;
    EXPECT_NE(lldb.output.find("lumo`platform::CrashOnPurpose"), std::string::npos) << lldb.output;
    EXPECT_NE(lldb.output.find("CClientApp::InitInstance"), std::string::npos) << lldb.output;

    // No cookie anywhere: not in the report, the dump, the sender's files, what the client said or
    // what the server logged.
    std::string serverLog;
    for (const std::string& l : v.serverLog) serverLog += l + "\n";
    for (const std::string& text : {report, ReadFile(dump), sent, v.client.output, serverLog})
        for (const char* secret : {"S3CRET", kAuthCookie, kDataCookie, kCpCookie})
            EXPECT_EQ(text.find(secret), std::string::npos) << "a cookie was written";
}

// The dump the sender kept in the spool ("" when there is none).
fs::path SpooledDump(const std::string& spool)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(spool, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
        if (it->path().extension() == ".dmp") return it->path();
    return {};
}

// The function name of the report's fault address line, as the symbol table spells it, without the
// parameters a demangled C++ name has ("" when the report names none).
std::string FaultFunction(const std::string& report)
{
    const size_t at = report.find("Fault address: 0x");
    if (at == std::string::npos) return "?";
    const std::string line = report.substr(at, report.find('\n', at) - at);
    // "Fault address: 0x<ip> <section>:0x<offset> <name>() "
    size_t nameAt = line.find(' ', line.find(":0x", 17) + 1);
    const size_t end = line.rfind("() ");
    if (nameAt == std::string::npos || end == std::string::npos || end <= nameAt) return "?";
    std::string name = line.substr(nameAt + 1, end - nameAt - 1);
    int status = 0;
    if (char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status)) {
        name = plain;
        std::free(plain);
        // Without the parameter list.
        if (!name.empty() && name.back() == ')') {
            int depth = 0;
            for (size_t i = name.size(); i-- > 0;) {
                if (name[i] == ')') ++depth;
                if (name[i] == '(' && --depth == 0) {
                    name.resize(i);
                    break;
                }
            }
        }
    }
    return name;
}

TEST_F(CrashTest, TheDebuggerShowsTheOverflowedStackAndTheReportNamesOnlyWhatHoldsTheFault)
{
    ASSERT_EQ(::access("/usr/bin/lldb", X_OK), 0) << "lldb is missing (scripts/setup installs it)";
    const struct {
        const char* kind;
        const char* code;
        int exitCode;
        int recursionFrames;  // at least this many frames of the recursion in the debugger's backtrace
    } cases[] = {
        {"stack", "Exception code: 0xc00000fd\tEXCEPTION_STACK_OVERFLOW", 128 + 11, 20},
        {"abort", "Exception code: 0x40000015", 128 + 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        RunFolderReport rpt;
        const std::string spool = m_dir / (std::string("spool-") + c.kind);
        Visit v = Run("master", {kWaitLobby, std::string("crash ") + c.kind}, 0,
                      {{"TMPDIR", m_dir.Path()}, {"LUMO_REPORT_SPOOL", spool}});
        EXPECT_EQ(v.client.exitCode, c.exitCode) << v.client.output;
        const std::string report = ReadFile(rpt.path);
        ASSERT_NE(report.find(c.code), std::string::npos) << report << v.client.output;
        const fs::path dump = SpooledDump(spool);
        ASSERT_FALSE(dump.empty()) << "no dump in the spool";

        ChildResult lldb = RunChild("/usr/bin/lldb", {"--batch", "--no-lldbinit", "-c", dump.string(), "-o", "thread backtrace"},
                                    {{"LC_ALL", "C"}}, {}, 120000);
        const size_t frame0 = lldb.output.find("frame #0: ");
        ASSERT_NE(frame0, std::string::npos) << lldb.output;
        const std::string top = lldb.output.substr(frame0, lldb.output.find('\n', frame0) - frame0);
        // The stack the dump kept for the faulting thread reaches the recursion's frames.
        size_t recursion = 0;
        for (size_t at = lldb.output.find("Recurse("); at != std::string::npos; at = lldb.output.find("Recurse(", at + 1))
            ++recursion;
        EXPECT_GE(recursion, static_cast<size_t>(c.recursionFrames)) << lldb.output;
        // The report names the function the debugger names, or none where it has no symbol for it.
        const std::string name = FaultFunction(report);
        EXPECT_TRUE(name.empty() || top.find("`" + name) != std::string::npos)
            << "the report names " << name << "\n" << top << "\n" << report;
    }
}

// A cookie of a single-sign-on service can be long: a crash in the lobby of a client that was handed
// a 3,000-byte one keeps every piece of every cookie out of the report, the dump and the spool,
// whether the launcher put them in the environment or on the command line.
TEST_F(CrashTest, NoPieceOfALongCookieReachesTheReportTheDumpOrTheSpool)
{
    std::string longCookie = "auth-S3CRET-";
    for (uint32_t x = 12345; longCookie.size() < 3000;) {
        x = x * 1103515245u + 12345u;
        longCookie += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[(x >> 16) % 62];
    }
    m_cookies = {{"AuthCookie", longCookie}, {"DataCookie", kDataCookie}, {"CpCookie", kCpCookie}};
    // Every run of 8 bytes of a cookie.
    std::set<std::string, std::less<>> pieces;
    for (const auto& [name, value] : m_cookies)
        for (size_t i = 0; i + 8 <= value.size(); ++i) pieces.insert(value.substr(i, 8));

    for (const bool onCommandLine : {false, true}) {
        SCOPED_TRACE(onCommandLine ? "on the command line" : "in the environment");
        m_cookiesOnCommandLine = onCommandLine;
        RunFolderReport rpt;
        const std::string spool = m_dir / (onCommandLine ? "spool-cmdline" : "spool-env");
        Visit v = Run("master", {kWaitLobby, "crash segv"}, 0, {{"TMPDIR", m_dir.Path()}, {"LUMO_REPORT_SPOOL", spool}});
        EXPECT_EQ(v.client.exitCode, 128 + 11) << v.client.output;
        EXPECT_GE(v.IndexOf("login cookies=auth,data,cp"), 0) << "the long cookie did not reach the login";
        ASSERT_FALSE(SpooledDump(spool).empty()) << "no dump in the spool\n" << v.client.output;

        std::vector<std::pair<std::string, std::string>> written = {{"Exception.RPT", ReadFile(rpt.path)}};
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(spool, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file()) written.emplace_back(it->path().string(), ReadFile(it->path()));
        ASSERT_GE(written.size(), 4u);  // the report, and the spool's report, dump and index
        for (const auto& [file, text] : written) {
            size_t found = 0;
            for (size_t i = 0; i + 8 <= text.size() && !found; ++i)
                if (pieces.count(std::string_view(text).substr(i, 8))) found = i + 1;
            EXPECT_EQ(found, 0u) << "a piece of a cookie in " << file << " at " << found - 1 << ": "
                                 << text.substr(found ? found - 1 : 0, 16);
        }
    }
}

}  // namespace
}  // namespace e2e
