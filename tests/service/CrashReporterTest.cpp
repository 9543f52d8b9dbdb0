// The crash reporter: the report's pieces as tables, and real crashes in child processes (a crash
// ends its process, so each one runs in a child that the test waits for).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/crash/Exceptions.h"
#include "platform/system/Modules.h"
#include "service/CrashReporter.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kCommonDir = std::string(LUMO_RUN_DIR) + "/Common";
const std::string kPartialDbgHelp = std::string(LUMO_RUN_DIR) + "/../testmodules/PartialDbgHelp/Common";
constexpr const char* kStackSecret = "stack-S3CRET-5e1f";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files in a folder, or below it.
std::vector<fs::path> Files(const fs::path& dir, bool below)
{
    std::vector<fs::path> out;
    std::error_code ec;
    auto add = [&out](const fs::directory_entry& e) {
        if (e.is_regular_file()) out.push_back(e.path());
    };
    if (below) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
            add(*it);
    } else {
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it) add(*it);
    }
    return out;
}
std::vector<fs::path> FilesUnder(const fs::path& dir) { return Files(dir, true); }
std::vector<fs::path> FilesIn(const fs::path& dir) { return Files(dir, false); }

TEST(CrashReport, RunningTimeIsHoursMinutesSecondsAndMilliseconds)
{
    struct Case {
        DWORD ms;
        const char* text;
    } cases[] = {
        {0, "Running time is [0:0:0.0] \r\n"},
        {1005, "Running time is [0:0:1.5] \r\n"},  // the milliseconds stand unpadded
        {59999, "Running time is [0:0:59.999] \r\n"},
        {3723004, "Running time is [1:2:3.4] \r\n"},
        {90000000, "Running time is [25:0:0.0] \r\n"},
    };
    for (const Case& c : cases) {
        char out[64];
        FormatRunningTime(c.ms, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.ms;
    }
}

TEST(CrashReport, ExceptionsAndKindsHaveTheirLines)
{
    EXPECT_STREQ(CrashExceptionName(0xC0000005), "\tEXCEPTION_ACCESS_VIOLATION\r\n");
    EXPECT_STREQ(CrashExceptionName(0xC00000FD), "\tEXCEPTION_STACK_OVERFLOW\r\n");
    EXPECT_STREQ(CrashExceptionName(0x40010005), "\tDBG_CONTROL_C\r\n");
    EXPECT_STREQ(CrashExceptionName(0xC0000096), "\t해당 명령어를 실행 할 수 없습니다.\r\n");
    EXPECT_EQ(CrashExceptionName(0x40000015), nullptr);
    EXPECT_EQ(CrashExceptionName(0), nullptr);
    EXPECT_STREQ(CrashKindLine(0), "KIND: UNKNOWN MODULE \r\n");
    EXPECT_STREQ(CrashKindLine(1), "KIND: CLIENT MODULE \r\n");
    EXPECT_STREQ(CrashKindLine(2), "KIND: GAME SERVER MODULE \r\n");
    EXPECT_STREQ(CrashKindLine(3), "KIND: MASTER SERVER MODULE \r\n");
    EXPECT_EQ(CrashKindLine(4), nullptr);
    EXPECT_EQ(CrashKindLine(-1), nullptr);
}

TEST(CrashReport, DumpNamesAndTheSendersCommandLine)
{
    char out[260];
    // Both folders end with their separator, so the name follows a second one.
    FormatDumpPath(0, "C:\\Games\\Lumo\\", "C:\\Temp\\", "KelvaneLumo", 5, 3, 7, 8, 9, out, sizeof out);
    EXPECT_STREQ(out, "C:\\Games\\Lumo\\\\0503_070809.dmp");
    FormatDumpPath(2, "C:\\Games\\Lumo\\", "C:\\Temp\\", "KelvaneLumo", 12, 31, 23, 59, 58, out, sizeof out);
    EXPECT_STREQ(out, "C:\\Games\\Lumo\\\\1231_235958.dmp");
    FormatDumpPath(1, "C:\\Games\\Lumo\\", "C:\\Temp\\", "KelvaneLumo", 5, 3, 7, 8, 9, out, sizeof out);
    EXPECT_STREQ(out, "C:\\Temp\\\\KelvaneLumo_0503_070809.dmp");
    char line[1024];
    FormatSenderCommandLine("C:\\K\\Common\\Faultsend.exe", "C:\\Temp\\\\d.dmp", "C:\\Games\\Exception.RPT",
                            "C:\\Games\\Lumo.exe", line, sizeof line);
    EXPECT_STREQ(line, "C:\\K\\Common\\Faultsend.exe *|C:\\Temp\\\\d.dmp*|C:\\Games\\Exception.RPT*|C:\\Games\\Lumo.exe");
}

TEST(CrashReport, ParametersChangeOnlyWhatIsGiven)
{
    CCrashReporter& r = CCrashReporter::Instance();
    ASSERT_FALSE(r.IsInstalled());
    r.SetParams("C:\\K\\Common\\Faultsend.exe", "KelvaneLumo", 166, 1);
    EXPECT_STREQ(r.SenderPath(), "C:\\K\\Common\\Faultsend.exe");
    EXPECT_EQ(r.Version(), 166);
    EXPECT_EQ(r.Kind(), 1);
    struct Step {
        const char* sender;
        const char* name;
        int version, kind;
        const char* wantSender;
        const char* wantName;
        int wantVersion, wantKind;
    } steps[] = {
        {nullptr, nullptr, -5, 7, "C:\\K\\Common\\Faultsend.exe", "KelvaneLumo", 166, 1},  // nothing changes
        {nullptr, "Other", 0, 3, "C:\\K\\Common\\Faultsend.exe", "Other", 0, 3},
        {"S", nullptr, -1, 2, "S", "Other", 0, 0},  // -1 keeps the version and makes the kind unknown
        {nullptr, nullptr, 12, 2, "S", "Other", 12, 2},
    };
    for (const Step& s : steps) {
        r.SetParams(s.sender, s.name, s.version, s.kind);
        EXPECT_STREQ(r.SenderPath(), s.wantSender);
        EXPECT_STREQ(r.GameName(), s.wantName);
        EXPECT_EQ(r.Version(), s.wantVersion);
        EXPECT_EQ(r.Kind(), s.wantKind);
    }
}

TEST(CrashReport, TheLogWritesItsLinesWithCarriageReturnsAndFlattensThemForTheDump)
{
    ScratchFolder dir;
    CCrashReportLog log;
    log.AddLine("a line %d\r\n", 1);
    log.AddLine("no break, ");
    log.AddLine("%s\n", "a line feed alone");
    log.AddLine("%s", std::string(5000, 'x').c_str());
    ASSERT_EQ(log.LineCount(), 4u);
    EXPECT_EQ(std::string(log.LineAt(3)).size(), CCrashReportLog::kMaxLine);
    log.SetOutputPath((dir / "Exception.RPT").c_str());
    ASSERT_TRUE(log.WriteFile());
    EXPECT_EQ(log.LineCount(), 0u);
    EXPECT_EQ(dir.Read("Exception.RPT"), "a line 1\r\nno break, a line feed alone\r\n" + std::string(4095, 'x'));
    // The dump's lines follow one another on their zeros.
    log.AddLine("[Version : %d]", 166);
    log.AddLine("[GameName : %s]", "KelvaneLumo");
    log.AddLine("[Kind : %d]", 1);
    log.Flatten();
    EXPECT_STREQ(log.FlatBuffer(), "[Version : 166][GameName : KelvaneLumo][Kind : 1]");
    EXPECT_EQ(log.FlatSize(), (15 + 2) + (24 + 2) + (10 + 2));
    // A file that cannot be made still empties the list.
    log.SetOutputPath((dir / "no/such/folder/Exception.RPT").c_str());
    EXPECT_FALSE(log.WriteFile());
    EXPECT_EQ(log.LineCount(), 0u);
}

// A crash in a child process, set up as the test asks. The child's executable seems to lie in the
// scratch folder, whose temporary folder and spool it uses too.
struct ChildCrash {
    std::string folder;
    int kind;
    const char* how;                                     // CrashOnPurpose's kind
    std::string dbgHelpFolder = kCommonDir;              // where DbgHelp is looked for first
    LPTOP_LEVEL_EXCEPTION_FILTER previous = nullptr;     // a filter installed before the reporter
    const char* sender = nullptr;                        // default: the run folder's stand-in
    unsigned reserveWaitMs = 0;                          // default: the reporter's own
};

std::string g_marker;

LONG MarkAndEnd(EXCEPTION_POINTERS* p)
{
    std::ofstream(g_marker) << std::hex << p->ExceptionRecord->ExceptionCode;
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void Crash(const ChildCrash& c)
{
    ::setenv("TMPDIR", c.folder.c_str(), 1);
    ::setenv("LUMO_REPORT_SPOOL", (c.folder + "/spool").c_str(), 1);
    platform::SetExecutablePathForTests((c.folder + "/Lumo.exe").c_str());
    g_marker = c.folder + "/previous-filter";
    if (c.previous) SetUnhandledExceptionFilter(c.previous);
    platform::KeepOutOfCrashDumps(kStackSecret);
    // A copy of the secret on the stack, which the dump takes.
    volatile char onTheStack[32];
    for (size_t i = 0; i <= std::strlen(kStackSecret); ++i) onTheStack[i] = kStackSecret[i];
    (void)onTheStack[0];
    const std::string sender = c.sender ? c.sender : kCommonDir + "\\Faultsend.exe";
    InstallCrashHandler(sender.c_str(), "KelvaneLumo", 166, c.kind);
    LoadCrashDbgHelp(c.dbgHelpFolder.c_str());
    if (c.reserveWaitMs) CCrashReporter::Instance().SetReserveWaitMs(c.reserveWaitMs);
    platform::CrashOnPurpose(c.how);
}

// The system's own handling of a fault: death by the signal, or the sanitizer's report.
bool DiedOfTheFault(int status)
{
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
           (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 128 + SIGSEGV);
}

TEST(CrashReportDeathTest, AClientCrashIsReportedSentAndEndsQuietly)
{
    ScratchFolder dir;
    EXPECT_EXIT(Crash({dir.Path(), 1, "segv"}), ::testing::ExitedWithCode(128 + SIGSEGV), "");

    const std::string report = dir.Read("Exception.RPT");
    ASSERT_FALSE(report.empty()) << "no report beside the executable";
    for (const std::string& part :
         {dir.Path() + "/Lumo.exe\r\n", std::string("GameName : KelvaneLumo \r\n"), std::string("Version : 166 \r\n"),
          std::string("Exception Handler: 2009.08.10\r\n"), std::string("KIND: CLIENT MODULE \r\n"),
          std::string("Exception code: 0xc0000005\tEXCEPTION_ACCESS_VIOLATION\r\n"),
          std::string("ExceptionCode : 3221225477 \r\n"), std::string("********** Registers ********** \r\n"),
          std::string("CS:RIP: 0033:0x"), std::string("CrashOnPurpose"), std::string("Call stack: "),
          std::string("Address  Frame     Logical addr\t\tModule\r\n"), std::string("service_tests\t"),
          std::string("Crush Module: ")})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    // The fault lies in the test program itself, whose path is the crash module.
    EXPECT_NE(report.find("Crush Module: /"), std::string::npos);
    EXPECT_NE(report.find("Fault address: 0x"), std::string::npos);
    // With the source file of the fault.
    EXPECT_NE(report.find("platform/crash/Exceptions.cpp\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("S3CRET"), std::string::npos);

    // The sender kept both files; the dump moved from the temporary folder into the spool.
    std::vector<fs::path> spooled = FilesUnder(dir / "spool");
    std::string index, dump;
    for (const fs::path& p : spooled) {
        if (p.filename() == "report.txt") index = ReadAll(p);
        if (p.extension() == ".dmp") dump = ReadAll(p);
        if (p.filename() == "Exception.RPT") {
            EXPECT_EQ(ReadAll(p), report);
        }
    }
    ASSERT_EQ(spooled.size(), 3u);
    EXPECT_NE(index.find("module=/"), std::string::npos) << index;
    EXPECT_NE(index.find("dump=" + dir.Path() + "/\\KelvaneLumo_"), std::string::npos) << index;
    EXPECT_EQ(index.find("missing"), std::string::npos) << index;
    ASSERT_GT(dump.size(), 1000u);
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
    EXPECT_NE(dump.find("[Version : 166][GameName : KelvaneLumo][Kind : 1]"), std::string::npos);
    EXPECT_EQ(dump.find(kStackSecret), std::string::npos) << "a secret reached the dump";
    for (const fs::path& p : FilesIn(dir.Path())) EXPECT_NE(p.extension(), ".dmp") << p << " left outside the spool";
}

TEST(CrashReportDeathTest, AStackOverflowIsReportedFromAnotherThread)
{
    ScratchFolder dir;
    EXPECT_EXIT(Crash({dir.Path(), 1, "stack"}), ::testing::ExitedWithCode(128 + SIGSEGV), "");
    const std::string report = dir.Read("Exception.RPT");
    EXPECT_NE(report.find("Exception code: 0xc00000fd\tEXCEPTION_STACK_OVERFLOW\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Recurse"), std::string::npos) << report;
    bool dumped = false;
    for (const fs::path& p : FilesUnder(dir / "spool")) dumped |= p.extension() == ".dmp" && fs::file_size(p) > 1000;
    EXPECT_TRUE(dumped);
}

TEST(CrashReportDeathTest, AStackOverflowReportThatTakesLongIsStillWrittenOnce)
{
    ScratchFolder dir;
    // The report is a pipe that nothing reads for a while: its writer on the reserve thread waits
    // there far longer than the faulting thread waits for it.
    const std::string report = dir / "Exception.RPT";
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::string written;
    std::thread reader([&] {
        ::usleep(1500 * 1000);
        const int fd = ::open(report.c_str(), O_RDONLY);  // until a writer comes
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            written.append(buffer, static_cast<size_t>(n));
        if (fd >= 0) ::close(fd);
        done = true;
    });
    ChildCrash c{dir.Path(), 0, "stack", kCommonDir, MarkAndEnd};
    c.reserveWaitMs = 200;
    EXPECT_EXIT(Crash(c), ::testing::ExitedWithCode(128 + SIGSEGV), "");
    // A child that never wrote leaves the reader waiting for a writer: one of the test's own ends it.
    while (!done) {
        if (const int fd = ::open(report.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
        ::usleep(50 * 1000);
    }
    reader.join();
    size_t reports = 0;
    for (size_t at = 0; (at = written.find("EXCEPTION_STACK_OVERFLOW", at)) != std::string::npos; ++at) ++reports;
    EXPECT_EQ(reports, 1u) << written;
    EXPECT_NE(written.find("Crush Module: "), std::string::npos) << written;
    EXPECT_EQ(dir.Read("previous-filter"), "c00000fd") << "the handling went on after the report";
    size_t dumps = 0;
    for (const fs::path& p : FilesIn(dir.Path())) dumps += p.extension() == ".dmp" && fs::file_size(p) > 1000;
    EXPECT_EQ(dumps, 1u);
}

TEST(CrashReportDeathTest, AnUnknownModuleReportsAndLeavesTheFaultToTheSystem)
{
    ScratchFolder dir;
    EXPECT_EXIT(Crash({dir.Path(), 0, "segv"}), DiedOfTheFault, "");
    const std::string report = dir.Read("Exception.RPT");
    EXPECT_NE(report.find("KIND: UNKNOWN MODULE \r\n"), std::string::npos) << report;
    // No sender for it; the dump lies beside the executable.
    EXPECT_FALSE(fs::exists(dir / "spool"));
    bool dumped = false;
    for (const fs::path& p : FilesIn(dir.Path())) dumped |= p.extension() == ".dmp";
    EXPECT_TRUE(dumped);
}

TEST(CrashReportDeathTest, EveryFaultHasItsCode)
{
    struct Case {
        const char* how;
        int signal;
        const char* line;
    } cases[] = {
        {"fpe", SIGFPE, "Exception code: 0xc0000094\tEXCEPTION_INT_DIVIDE_BY_ZERO\r\n"},
        {"ill", SIGILL, "Exception code: 0xc000001d\tEXCEPTION_ILLEGAL_INSTRUCTION\r\n"},
        {"abort", SIGABRT, "Exception code: 0x40000015\tUnknown exception raised: 40000015\r\n"},
        {"cpp", SIGABRT, "Exception code: 0xe06d7363\t"},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        // The filter that was there before decides at the end, as it does for an unknown module.
        EXPECT_EXIT(Crash({dir.Path(), 0, c.how, kCommonDir, MarkAndEnd}), ::testing::ExitedWithCode(128 + c.signal), "")
            << c.how;
        EXPECT_NE(dir.Read("Exception.RPT").find(c.line), std::string::npos) << c.how << "\n" << dir.Read("Exception.RPT");
        EXPECT_FALSE(dir.Read("previous-filter").empty()) << c.how;
    }
}

TEST(CrashReportDeathTest, WithoutEveryEntryPointNothingIsWrittenAndThePreviousFilterDecides)
{
    ScratchFolder dir;
    EXPECT_EXIT(Crash({dir.Path(), 1, "segv", kPartialDbgHelp, MarkAndEnd}), ::testing::ExitedWithCode(128 + SIGSEGV),
                "");
    EXPECT_EQ(dir.Read("previous-filter"), "c0000005");
    EXPECT_FALSE(fs::exists(dir / "Exception.RPT"));
    EXPECT_FALSE(fs::exists(dir / "spool"));
}

TEST(CrashReportDeathTest, ASenderThatCannotStartCostsTheDumpButNotTheReport)
{
    ScratchFolder dir;
    ChildCrash c{dir.Path(), 1, "segv"};
    const std::string missing = dir / "no-sender.exe";
    c.sender = missing.c_str();
    EXPECT_EXIT(Crash(c), ::testing::ExitedWithCode(128 + SIGSEGV), "");
    EXPECT_NE(dir.Read("Exception.RPT").find("KIND: CLIENT MODULE"), std::string::npos);
    for (const fs::path& p : FilesIn(dir.Path())) EXPECT_NE(p.extension(), ".dmp") << p;
}

}  // namespace
