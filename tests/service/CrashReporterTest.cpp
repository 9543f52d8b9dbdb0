// The crash reporter: the report's pieces as tables, and real crashes in child processes (a crash
// ends its process, so each one runs in a child that the test waits for).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/ThreadTimer.h"
#include "platform/crash/Exceptions.h"
#include "platform/system/Modules.h"
#include "service/CrashReporter.h"
#include "tests/support/ScratchFolder.h"

// The crash tests meet the program's threads as the product has them: the sanitizer gives none of
// them an alternate signal stack of its own.
extern "C" const char* __asan_default_options() { return "use_sigaltstack=0"; }

namespace {

namespace fs = std::filesystem;

const std::string kCommonDir = std::string(LUMO_RUN_DIR) + "/Common";
const std::string kPartialDbgHelp = std::string(LUMO_RUN_DIR) + "/../testmodules/PartialDbgHelp/Common";
// A DbgHelp whose report takes as long as LUMO_TEST_DBGHELP_STALL_MS says.
const std::string kStallDbgHelp = std::string(LUMO_RUN_DIR) + "/../testmodules/StallDbgHelp/Common";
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

TEST(CrashReport, TheLogWritesItsLinesAsTextModeDoesAndFlattensThemForTheDump)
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
    // Every line feed gets its carriage return, also one that has one already.
    EXPECT_EQ(dir.Read("Exception.RPT"), "a line 1\r\r\nno break, a line feed alone\r\n" + std::string(4095, 'x'));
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
    long stallMs = 0;                                    // how long the stalling DbgHelp's report takes
};

std::string g_marker;

LONG MarkAndEnd(EXCEPTION_POINTERS* p)
{
    std::ofstream(g_marker) << std::hex << p->ExceptionRecord->ExceptionCode;
    return EXCEPTION_EXECUTE_HANDLER;
}

// The faulting thread holds pieces of the secret in a general and a vector register when it
// faults, and another thread holds some in its own while it waits.
[[noreturn]] void CrashWithTheSecretInRegisters()
{
    static std::atomic<bool> holding{false};
    std::thread([] {
        asm volatile("movq 6(%0), %%r13\n\t"
                     "movdqu (%0), %%xmm8\n\t"
                     "movb $1, (%1)\n"
                     "1:\tpause\n\t"
                     "jmp 1b"
                     :
                     : "r"(kStackSecret), "r"(&holding)
                     : "r13", "xmm8", "memory");
    }).detach();
    while (!holding) std::this_thread::yield();
    asm volatile("movq 6(%0), %%r12\n\t"
                 "movdqu (%0), %%xmm7\n\t"
                 "movq $16, %%rax\n\t"
                 "movl $1, (%%rax)"
                 :
                 : "r"(kStackSecret)
                 : "r12", "xmm7", "rax", "memory");
    std::abort();
}

// A thread of the program's own, the board view's pacing timer, whose stack runs out.
[[noreturn]] void OverflowOnThePacingThread()
{
    static CThreadTimer timer;
    timer.Start(nullptr, 1, 10, [](HWND, UINT, UINT_PTR, DWORD) { platform::CrashOnPurpose("stack"); });
    for (;;) ::pause();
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
    ::setenv("LUMO_TEST_DBGHELP_STALL_MS", std::to_string(c.stallMs).c_str(), 1);
    if (std::strcmp(c.how, "registers") == 0) CrashWithTheSecretInRegisters();
    if (std::strcmp(c.how, "stack on the pacing thread") == 0) OverflowOnThePacingThread();
    platform::CrashOnPurpose(c.how);
}

// Runs the crash in a child and waits for it to end, at most the time given: its status, or false
// (and the child killed) when it did not end.
bool EndsWithin(const ChildCrash& c, int ms, int* status)
{
    const pid_t pid = ::fork();
    if (pid == 0) Crash(c);
    if (pid < 0) return false;
    for (int waited = 0; waited < ms; waited += 20) {
        if (::waitpid(pid, status, WNOHANG) == pid) return true;
        ::usleep(20 * 1000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, status, 0);
    return false;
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
         {dir.Path() + "/Lumo.exe\r\r\n", std::string("GameName : KelvaneLumo \r\r\n"), std::string("Version : 166 \r\r\n"),
          std::string("Exception Handler: 2009.08.10\r\r\n"), std::string("KIND: CLIENT MODULE \r\r\n"),
          std::string("Exception code: 0xc0000005\tEXCEPTION_ACCESS_VIOLATION\r\r\n"),
          std::string("ExceptionCode : 3221225477 \r\r\n"), std::string("********** Registers ********** \r\r\n"),
          std::string("CS:RIP: 0033:0x"), std::string("CrashOnPurpose"), std::string("Call stack: "),
          std::string("Address  Frame     Logical addr\t\tModule\r\r\n"), std::string("service_tests\t"),
          std::string("Crush Module: ")})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    // The fault lies in the test program itself, whose path is the crash module.
    EXPECT_NE(report.find("Crush Module: /"), std::string::npos);
    EXPECT_NE(report.find("Fault address: 0x"), std::string::npos);
    // With the source file of the fault.
    EXPECT_NE(report.find("platform/crash/Exceptions.cpp\r\r\n"), std::string::npos) << report;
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

// A stack overflow is reported from another thread, whether it comes on the thread that installed
// the handler or on another thread the program started.
TEST(CrashReportDeathTest, AStackOverflowIsReportedFromAnotherThread)
{
    for (const char* how : {"stack", "stack on the pacing thread"}) {
        SCOPED_TRACE(how);
        ScratchFolder dir;
        EXPECT_EXIT(Crash({dir.Path(), 1, how}), ::testing::ExitedWithCode(128 + SIGSEGV), "");
        const std::string report = dir.Read("Exception.RPT");
        EXPECT_NE(report.find("Exception code: 0xc00000fd\tEXCEPTION_STACK_OVERFLOW\r\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Recurse"), std::string::npos) << report;
        bool dumped = false;
        for (const fs::path& p : FilesUnder(dir / "spool")) dumped |= p.extension() == ".dmp" && fs::file_size(p) > 1000;
        EXPECT_TRUE(dumped);
    }
}

TEST(CrashReportDeathTest, AStackOverflowReportThatTakesLongIsStillWrittenOnce)
{
    ScratchFolder dir;
    // The report's first step on the reserve thread takes longer than the faulting thread waits for
    // the report to be written there.
    ChildCrash c{dir.Path(), 0, "stack", kStallDbgHelp, MarkAndEnd};
    c.reserveWaitMs = 1000;
    c.stallMs = 1500;
    EXPECT_EXIT(Crash(c), ::testing::ExitedWithCode(128 + SIGSEGV), "");
    const std::string written = dir.Read("Exception.RPT");
    size_t reports = 0;
    for (size_t at = 0; (at = written.find("EXCEPTION_STACK_OVERFLOW", at)) != std::string::npos; ++at) ++reports;
    EXPECT_EQ(reports, 1u) << written;
    EXPECT_NE(written.find("Crush Module: "), std::string::npos) << written;
    EXPECT_EQ(dir.Read("previous-filter"), "c00000fd") << "the handling went on after the report";
    size_t dumps = 0;
    for (const fs::path& p : FilesIn(dir.Path())) dumps += p.extension() == ".dmp" && fs::file_size(p) > 1000;
    EXPECT_EQ(dumps, 1u);
}

// A report that never ends on the reserve thread (a file system that hangs, say) is waited for as
// long again and then given up: the process ends, and with it the single-instance lock it holds; the
// sender is not started for files that are not whole.
TEST(CrashReportDeathTest, AStackOverflowReportThatNeverEndsIsGivenUp)
{
    ScratchFolder dir;
    ChildCrash c{dir.Path(), 1, "stack", kStallDbgHelp};
    c.reserveWaitMs = 300;
    c.stallMs = 600000;
    int status = 0;
    ASSERT_TRUE(EndsWithin(c, 20000, &status)) << "the crashed process did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGSEGV) << status;
    EXPECT_FALSE(fs::exists(dir / "spool")) << "the sender was started";
}

// The temporary folder is everyone's. Whatever another user planted at the names the dump may take
// (links to a file of the player's, or files of his own) stays as it was, and the dump is a new file
// of the player's alone under another name; a link at the report's name beside the program is
// replaced by the report, not followed.
TEST(CrashReportDeathTest, ADumpIsANewFileOfItsOwnWhateverWasPlantedAtItsName)
{
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "links planted" : "files planted");
        ScratchFolder dir;
        const std::string mine = "the player's own file";
        const std::string victim = dir.Write("victim.txt", mine);
        std::vector<std::string> planted;
        const std::time_t now = std::time(nullptr);
        for (std::time_t t = now - 1; t <= now + 30; ++t) {
            std::tm local{};
            localtime_r(&t, &local);
            char name[64];
            std::snprintf(name, sizeof name, "KelvaneLumo_%02d%02d_%02d%02d%02d.dmp", local.tm_mon + 1, local.tm_mday,
                          local.tm_hour, local.tm_min, local.tm_sec);
            planted.push_back(dir / name);
            if (links) {
                fs::create_symlink(victim, planted.back());
            } else {
                dir.Write(name, "planted");
                fs::permissions(planted.back(), fs::perms(0644));
            }
        }
        if (links) fs::create_symlink(victim, dir / "Exception.RPT");
        ChildCrash c{dir.Path(), 1, "segv"};
        c.sender = "/bin/true";  // a sender that leaves the dump where it was made
        EXPECT_EXIT(Crash(c), ::testing::ExitedWithCode(128 + SIGSEGV), "");

        EXPECT_TRUE(dir.Read("victim.txt") == mine) << "the player's own file was written";
        for (const std::string& p : planted) {
            if (links) {
                EXPECT_TRUE(fs::is_symlink(p)) << p;
            } else {
                EXPECT_TRUE(ReadAll(p) == "planted") << p << " was written";
                EXPECT_EQ(static_cast<unsigned>(fs::status(p).permissions()), 0644u) << p;
            }
        }
        std::vector<fs::path> dumps;
        for (const fs::path& p : FilesIn(dir.Path()))
            if (p.extension() == ".dmp" && !fs::is_symlink(p) && ReadAll(p) != "planted") dumps.push_back(p);
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_NE(dumps[0].filename().string().find("_1.dmp"), std::string::npos) << dumps[0];
        EXPECT_GT(fs::file_size(dumps[0]), 1000u);
        EXPECT_EQ(static_cast<unsigned>(fs::status(dumps[0]).permissions()), 0600u) << dumps[0];
        const fs::path report = dir / "Exception.RPT";
        EXPECT_FALSE(fs::is_symlink(report));
        EXPECT_EQ(static_cast<unsigned>(fs::status(report).permissions()), 0600u);
        EXPECT_NE(ReadAll(report).find("KIND: CLIENT MODULE"), std::string::npos);
    }
}

// A secret's bytes in a register are masked wherever the registers are written: in the report's
// register lines and in the dump's thread contexts, the faulting thread's and another one's.
TEST(CrashReportDeathTest, ARegisterHoldingASecretIsMaskedInTheReportAndTheDump)
{
    ScratchFolder dir;
    EXPECT_EXIT(Crash({dir.Path(), 1, "registers"}), ::testing::ExitedWithCode(128 + SIGSEGV), "");
    const std::string report = dir.Read("Exception.RPT");
    ASSERT_NE(report.find("KIND: CLIENT MODULE"), std::string::npos) << report;
    EXPECT_NE(report.find("R12: 0x2a2a2a2a2a2a2a2a  R13: "), std::string::npos) << report;
    uint64_t piece = 0;
    std::memcpy(&piece, kStackSecret + 6, sizeof piece);
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(piece));
    EXPECT_EQ(report.find(hex), std::string::npos) << report;
    std::string dump;
    for (const fs::path& p : FilesUnder(dir / "spool"))
        if (p.extension() == ".dmp") dump = ReadAll(p);
    ASSERT_GT(dump.size(), 1000u);
    EXPECT_EQ(dump.find("S3CRET"), std::string::npos) << "a piece of the secret in the dump at " << dump.find("S3CRET");
}

TEST(CrashReportDeathTest, AnUnknownModuleReportsAndLeavesTheFaultToTheSystem)
{
    ScratchFolder dir;
    EXPECT_EXIT(Crash({dir.Path(), 0, "segv"}), DiedOfTheFault, "");
    const std::string report = dir.Read("Exception.RPT");
    EXPECT_NE(report.find("KIND: UNKNOWN MODULE \r\r\n"), std::string::npos) << report;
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
        {"fpe", SIGFPE, "Exception code: 0xc0000094\tEXCEPTION_INT_DIVIDE_BY_ZERO\r\r\n"},
        {"ill", SIGILL, "Exception code: 0xc000001d\tEXCEPTION_ILLEGAL_INSTRUCTION\r\r\n"},
        {"abort", SIGABRT, "Exception code: 0x40000015\tUnknown exception raised: 40000015\r\r\n"},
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
