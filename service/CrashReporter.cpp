/*
 * Turns an unhandled exception into a text report and a minidump and, for the client kind, starts
 * a sender program with the paths of both. Parameters, the filter and DbgHelp's functions are set
 * up while the process is healthy, into members of one shared CCrashReporter. At a crash
 * CrashTopLevelFilter enters HandleException, which has WriteReport collect lines from the
 * exception context, write them to a file and then embed them in the dump. EndHandling finally
 * decides whether the process ends here or the exception goes on to the previous filter. The
 * wide-character entry points narrow their text and join the same path.
 */
#include "service/CrashReporter.h"

#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/crash/ProcessImage.h"
#include "platform/crash/SignalSafe.h"
#include "platform/system/Files.h"
#include "platform/system/Modules.h"
#include "platform/windows/Window.h"

extern char** environ;

namespace {

constexpr const char* kHandlerDate = "Exception Handler: 2009.08.10\r\n";
// Symbol lookups in a crashed process must not stop at a dialog or a prompt. Line loading is on
// because WriteFaultAddress asks for a source file.
constexpr DWORD kSymbolOptions = SYMOPT_CASE_INSENSITIVE | SYMOPT_LOAD_LINES | SYMOPT_OMAP_FIND_NEAREST |
                                 SYMOPT_FAIL_CRITICAL_ERRORS | SYMOPT_AUTO_PUBLICS | SYMOPT_NO_IMAGE_SEARCH |
                                 SYMOPT_NO_PROMPTS | SYMOPT_DEBUG;
// Stream types up to 0xffff are reserved by the minidump format, so this is the first value free
// for a program's own data.
constexpr ULONG kReportStreamType = 0x10000;
constexpr int kCallStackFrames = 12;

// The text carries its own tab and line end because WriteExceptionName writes the code first,
// without ending that line.
struct ExceptionName {
    DWORD code;
    const char* line;
};

const ExceptionName kExceptionNames[] = {
    {0x40010005, "\tDBG_CONTROL_C\r\n"},
    {0x40010008, "\tDBG_CONTROL_BREAK\r\n"},
    {0x80000001, "\tEXCEPTION_GUARD_PAGE\r\n"},
    {0x80000002, "\tEXCEPTION_DATATYPE_MISALIGNMENT\r\n"},
    {0x80000003, "\tEXCEPTION_BREAKPOINT\r\n"},
    {0x80000004, "\tEXCEPTION_SINGLE_STEP\r\n"},
    {0xC0000005, "\tEXCEPTION_ACCESS_VIOLATION\r\n"},
    {0xC0000006, "\tEXCEPTION_IN_PAGE_ERROR\r\n"},
    {0xC0000008, "\tEXCEPTION_INVALID_HANDLE\r\n"},
    {0xC000001D, "\tEXCEPTION_ILLEGAL_INSTRUCTION\r\n"},
    {0xC0000025, "\tEXCEPTION_NONCONTINUABLE_EXCEPTION\r\n"},
    {0xC0000026, "\tEXCEPTION_INVALID_DISPOSITION\r\n"},
    {0xC000008C, "\tEXCEPTION_ARRAY_BOUNDS_EXCEEDED\r\n"},
    {0xC000008D, "\tEXCEPTION_FLT_DENORMAL_OPERAND\r\n"},
    {0xC000008E, "\tEXCEPTION_FLT_DIVIDE_BY_ZERO\r\n"},
    {0xC000008F, "\tEXCEPTION_FLT_INEXACT_RESULT\r\n"},
    {0xC0000090, "\tEXCEPTION_FLT_INVALID_OPERATION\r\n"},
    {0xC0000091, "\tEXCEPTION_FLT_OVERFLOW\r\n"},
    {0xC0000092, "\tEXCEPTION_FLT_STACK_CHECK\r\n"},
    {0xC0000093, "\tEXCEPTION_FLT_UNDERFLOW\r\n"},
    {0xC0000094, "\tEXCEPTION_INT_DIVIDE_BY_ZERO\r\n"},
    {0xC0000095, "\tEXCEPTION_INT_OVERFLOW\r\n"},
    {0xC0000096, "\t해당 명령어를 실행 할 수 없습니다.\r\n"},
    {0xC00000FD, "\tEXCEPTION_STACK_OVERFLOW\r\n"},
    {0xC000013A, "\tCONTROL_C_EXIT\r\n"},
    {0xC0000142, "\tDLL을 초기화 할 수 없습니다.\r\n"},
    {0xE06D7363, "\tMicrosoft C++에서 오류가 발생하였습니다.\r\n"},
};

// The result points into the argument, so PreparePaths can subtract the two to get the folder's
// length. A path that ends in a separator gives an empty name.
const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

// It lives on RunSender's stack and is read by the child, which is sound because CLONE_VFORK holds
// the parent until the child has run the sender or exited.
struct SenderLaunch {
    const char* program;
    char** argv;
};

// Static, so that starting the sender needs no allocation. There is one such stack, so only one
// child at a time may be starting on it.
alignas(16) char g_senderStack[64 * 1024];

// Runs in the child: nothing of this process's but the standard streams goes to the sender.
__attribute__((no_sanitize("address"))) int StartSenderChild(void* arg)
{
    // The child runs in the parent's memory, so it keeps to bare system calls and leaves with
    // SYS_exit, which runs no exit handlers or destructors.
    const auto* launch = static_cast<const SenderLaunch*>(arg);
    // Descriptors 0 to 2 stay open. Where the kernel refuses close_range, the loop closes 3 to
    // 1023 one by one.
    if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
        for (int fd = 3; fd < 1024; ++fd) ::syscall(SYS_close, fd);
    ::syscall(SYS_execve, launch->program, launch->argv, environ);
    ::syscall(SYS_exit, 127);
    // execve returns only on failure, and 127 is the status RunSender takes to mean that the
    // sender did not start. The return itself only satisfies clone's function type.
    return 127;
}

template <class F>
void Resolve(HMODULE module, const char* name, F& fn)
{
    // A name the library does not export gives null, which HandleException tests for. The step
    // through a plain void function pointer avoids the compiler's warning about casts between
    // unlike function types.
    fn = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

// Takes milliseconds, each unit less what the larger ones have used. 3725042 gives 1 hour, 62 - 60
// = 2 minutes, 3725 - 3600 - 120 = 5 seconds and 42 ms, written as [1:2:5.42]. Nothing is padded,
// so .42 means 42 ms and not 42 hundredths.
void FormatRunningTime(DWORD elapsed, char* out, size_t size)
{
    if (elapsed == 0) {
        platform::SafeCopy(out, size, "Running time is [0:0:0.0] \r\n");
        return;
    }
    const DWORD hours = elapsed / 3600000;
    const DWORD minutes = elapsed / 60000 - 60 * hours;
    const DWORD seconds = elapsed / 1000 - 3600 * hours - 60 * minutes;
    const DWORD ms = elapsed % 1000;
    platform::SafeFormat(out, size, "Running time is [%d:%d:%d.%d] \r\n", static_cast<int>(hours),
                         static_cast<int>(minutes), static_cast<int>(seconds), static_cast<int>(ms));
}

// Null for a code outside the table; the caller then prints the bare number as unknown.
const char* CrashExceptionName(DWORD code)
{
    for (const ExceptionName& e : kExceptionNames)
        if (e.code == code) return e.line;
    return nullptr;
}

// Null for a kind without a text, in which case WriteReport leaves the line out.
const char* CrashKindLine(int kind)
{
    switch (kind) {
    case CRASH_KIND_UNKNOWN: return "KIND: UNKNOWN MODULE \r\n";
    case CRASH_KIND_CLIENT: return "KIND: CLIENT MODULE \r\n";
    case CRASH_KIND_GAME_SERVER: return "KIND: GAME SERVER MODULE \r\n";
    case CRASH_KIND_MASTER_SERVER: return "KIND: MASTER SERVER MODULE \r\n";
    default: return nullptr;
    }
}

// The name holds month, day and time but no year: 5 March, 14:07:09 gives 0305_140709.dmp, with
// the game name and an underscore in front for a client. Two crashes in one second get the same
// name here, and WriteDump settles that when it creates the file.
void FormatDumpPath(int kind, const char* exeFolder, const char* tempFolder, const char* gameName, unsigned month,
                    unsigned day, unsigned hour, unsigned minute, unsigned second, char* out, size_t size)
{
    if (kind == CRASH_KIND_CLIENT)
        platform::SafeFormat(out, size, "%s\\%s_%02u%02u_%02u%02u%02u.dmp", tempFolder, gameName, month, day, hour,
                             minute, second);
    else
        platform::SafeFormat(out, size, "%s\\%02u%02u_%02u%02u%02u.dmp", exeFolder, month, day, hour, minute, second);
}

// The fields are divided by "*|", for example "s.exe *|a.dmp*|Exception.RPT*|m.dll". RunSender
// relies on exactly one character, the space, between the sender's path and the first divider.
void FormatSenderCommandLine(const char* sender, const char* dump, const char* report, const char* module, char* out,
                             size_t size)
{
    platform::SafeFormat(out, size, "%s *|%s*|%s*|%s", sender, dump, report, module);
}

CCrashReporter& CCrashReporter::Instance()
{
    static CCrashReporter reporter;
    return reporter;
}

// The time taken here is the zero point of the report's running time, so that time counts from the
// first call of Instance().
CCrashReporter::CCrashReporter()
    : m_hProcess(GetCurrentProcess()),
      m_hThread(GetCurrentThread()),
      m_ThreadId(platform::SafeThreadId()),
      m_ProcessId(GetCurrentProcessId()),
      m_StartTime(timeGetTime()),
      m_ExeModule(GetModuleHandleA(nullptr))
{
}

CCrashReporter::~CCrashReporter()
{
    Release();
    Uninstall();
}

// May be called repeatedly. A null text, a negative version or a kind outside the client to master
// server range leaves the earlier value, while an empty text replaces it.
void CCrashReporter::SetParams(const char* senderPath, const char* gameName, int version, int kind)
{
    if (senderPath) {
        platform::SafeCopy(m_SenderPath, sizeof m_SenderPath, senderPath);
        // Resolved now, because building strings is not something to depend on in a crash.
        // RunSender executes this resolved path, while the path as given goes on the command line.
        platform::SafeCopy(m_SenderFile, sizeof m_SenderFile, platform::ResolvePath(senderPath).c_str());
    }
    if (gameName) platform::SafeCopy(m_GameName, sizeof m_GameName, gameName);
    if (version >= 0) m_Version = version;
    if (kind >= CRASH_KIND_CLIENT && kind <= CRASH_KIND_MASTER_SERVER) m_Kind = kind;
    // Comes after the kind is stored and so wins over it: version -1 makes the kind unknown
    // whatever kind was passed, and leaves the stored version as it was.
    if (version == -1) m_Kind = CRASH_KIND_UNKNOWN;

    // What the handling cannot ask for in a crash.
    char path[kPath];
    // A length equal to the buffer size means the path was cut; it is then dropped and the earlier
    // m_ExePath stays.
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n > 0 && n < sizeof path) platform::SafeCopy(m_ExePath, sizeof m_ExePath, path);
    char temp[kPath];
    // For a buffer that is too small the call returns the size needed and not a path, hence the
    // upper bound as well as the test for 0.
    const DWORD t = GetTempPathA(sizeof temp, temp);
    platform::SafeCopy(m_TempFolder, sizeof m_TempFolder, t > 0 && t < sizeof temp ? temp : "/tmp/");
}

// The flag matters when set-up runs more than once: a second registration would save this
// reporter's own filter as the previous one, and EndHandling would then call itself.
void CCrashReporter::Install()
{
    if (m_Installed) return;
    m_PreviousFilter = SetUnhandledExceptionFilter(CrashTopLevelFilter);
    m_Installed = true;
}

// Does nothing when not installed, so the destructor may call it after EndHandling already has.
void CCrashReporter::Uninstall()
{
    if (!m_Installed) return;
    SetUnhandledExceptionFilter(m_PreviousFilter);
    m_PreviousFilter = nullptr;
    m_Installed = false;
}

// Must be called before LoadDbgHelp, which shows this caption if the library cannot be loaded.
// Null counts as empty.
void CCrashReporter::SetDbgHelpFailCaption(const char* caption)
{
    platform::SafeCopy(m_DbgHelpFailCaption, sizeof m_DbgHelpFailCaption, caption ? caption : "");
}

// Tries the given folder first, then the loader's own search. If both fail, a message is shown and
// whatever an earlier call loaded stays in use.
void CCrashReporter::LoadDbgHelp(const char* folder)
{
    HMODULE module = nullptr;
    if (folder && *folder) {
        char path[kPath * 2];
        std::snprintf(path, sizeof path, "%s\\DBGHELP.DLL", folder);
        module = LoadLibraryA(path);
        if (module) platform::SafeCopy(m_DbgHelpFolder, sizeof m_DbgHelpFolder, folder);
    }
    if (!module) {
        module = LoadLibraryA("DBGHELP.DLL");
        // The folder is remembered only when the library really came from it.
        m_DbgHelpFolder[0] = '\0';
    }
    if (!module) {
        ::MessageBox(nullptr, "DBGHLP.dll load Fail", m_DbgHelpFailCaption, MB_OK);
        return;
    }
    m_DbgHelp = module;
    // HandleException needs all ten of these; with one missing it writes no report and passes the
    // exception on.
    Resolve(module, "MiniDumpWriteDump", m_MiniDumpWriteDump);
    Resolve(module, "SymGetModuleInfo", m_SymGetModuleInfo);
    Resolve(module, "SymCleanup", m_SymCleanup);
    Resolve(module, "SymSetOptions", m_SymSetOptions);
    Resolve(module, "SymInitialize", m_SymInitialize);
    Resolve(module, "GetTimestampForLoadedLibrary", m_GetTimestampForLoadedLibrary);
    Resolve(module, "SymEnumerateModules", m_SymEnumerateModules);
    Resolve(module, "SymGetLineFromAddr64", m_SymGetLineFromAddr64);
    Resolve(module, "SymFromAddr", m_SymFromAddr);
    Resolve(module, "StackWalk", m_StackWalk);
}

// Gives the reserve thread a plain function to call. The result can be dropped because
// m_ReportState tells the waiting thread how far the report is.
void CCrashReporter::ReportOnReserveThread(void* self) { static_cast<CCrashReporter*>(self)->WriteReportOnce(); }

// The exchange lets just one thread move the state from none to writing, so the faulting thread
// and the reserve thread cannot both write. False means that another thread has begun the report,
// not that it has finished.
bool CCrashReporter::WriteReportOnce()
{
    int none = kReportNone;
    if (!m_ReportState.compare_exchange_strong(none, kReportWriting)) return false;
    WriteReport();
    m_ReportState.store(kReportWritten);
    return true;
}

LONG CCrashReporter::HandleException(EXCEPTION_POINTERS* pointers)
{
    if (!m_MiniDumpWriteDump || !m_SymGetModuleInfo || !m_SymCleanup || !m_SymSetOptions || !m_SymInitialize ||
        !m_GetTimestampForLoadedLibrary || !m_SymEnumerateModules || !m_SymGetLineFromAddr64 || !m_SymFromAddr ||
        !m_StackWalk)
        return m_PreviousFilter ? m_PreviousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
    // From here on Release only forgets DbgHelp and does not unload it.
    m_Handling = true;
    m_Exception = pointers;
    // Stored because the report may be written on the reserve thread, while the call stack heading
    // and the dump must name the thread that failed.
    m_FaultThreadId = platform::SafeThreadId();
    if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        // The faulting thread's stack is spent: the report is written by another thread, while
        // this one waits on its own small stack. Without that thread, the alternate stack serves.
        m_DumpType = MiniDumpFilterMemory;
        // If the reserve thread did not do the work, this thread tries to claim the report.
        // Claiming it writes it here; failing to claim it means the other thread is still writing,
        // and only then is the wait below entered.
        if (!platform::RunOnReserveThread(ReportOnReserveThread, this, m_ReserveWaitMs) && !WriteReportOnce()) {
            // The reserve thread has begun the report and is still at it: one report has one
            // writer, and nothing that follows it (the sender, the release) may run before it ends.
            // It has as long again; a report that does not end then (a file system that hangs) is
            // given up, so the process, and the single-instance lock it holds, still end.
            const uint64_t until = platform::SafeMonotonicMs() + m_ReserveWaitMs;
            while (m_ReportState.load() != kReportWritten && platform::SafeMonotonicMs() < until)
                platform::SafeSleepMs(10);
            // Leaves without the sender and without Release, since the other thread may still be
            // using the paths, the lines and DbgHelp.
            if (m_ReportState.load() != kReportWritten) return EndHandling(pointers);
        }
    } else {
        m_DumpType = MiniDumpNormal;
        WriteReport();
    }
    if (m_Kind == CRASH_KIND_CLIENT) {
        // With no sender running, nobody would collect a client's dump from the temporary folder,
        // so it is removed. The text report stays, and for the other kinds so does the dump.
        if (!RunSender()) platform::SafeDeleteFile(m_DumpPath);
    }
    Release();
    return EndHandling(pointers);
}

// A client ends here: the exception counts as handled and the earlier filter is not called. The
// other kinds let the earlier filter decide or, without one, let the search go on.
LONG CCrashReporter::EndHandling(EXCEPTION_POINTERS* pointers)
{
    if (m_Kind == CRASH_KIND_CLIENT) {
        Uninstall();
        return EXCEPTION_EXECUTE_HANDLER;
    }
    if (m_PreviousFilter) {
        LPTOP_LEVEL_EXCEPTION_FILTER previous = m_PreviousFilter;
        // Put back before it is called, so that a new exception inside it does not come back into
        // this reporter.
        SetUnhandledExceptionFilter(previous);
        return previous(pointers);
    }
    Uninstall();
    return EXCEPTION_CONTINUE_SEARCH;
}

void CCrashReporter::Release()
{
    ClearLines();
    // The cleanup function lives in the library, so it has to run before the library is freed.
    if (m_hProcess && m_SymCleanup) m_SymCleanup(m_hProcess);
    if (m_DbgHelp) {
        // Unloading a library is no work for a crashed process: while handling, it is only
        // forgotten.
        if (!m_Handling) FreeLibrary(m_DbgHelp);
        m_DbgHelp = nullptr;
    }
    m_ModuleCount = 0;
}

// False means only that the table is full, which stops the enumeration. A module whose details
// cannot be read is skipped: the count does not move and the next module reuses its slot.
bool CCrashReporter::AddModuleRecord(DWORD64 base)
{
    if (m_ModuleCount >= kMaxModules) return false;
    IMAGEHLP_MODULE& record = m_Modules[m_ModuleCount];
    std::memset(&record, 0, sizeof record);
    record.SizeOfStruct = sizeof record;
    if (m_SymGetModuleInfo && m_SymGetModuleInfo(m_hProcess, base, &record)) ++m_ModuleCount;
    return true;
}

// The callback reaches the reporter through Instance() and ignores its context argument.
BOOL CrashModuleEnumProc(const char*, DWORD64 moduleBase, void*)
{
    return CCrashReporter::Instance().AddModuleRecord(moduleBase) ? TRUE : FALSE;
}

void CCrashReporter::PreparePaths()
{
    // Without a program path there is no folder to build on, so the names and the output path stay
    // as they are.
    if (!m_ExePath[0]) return;
    const char* name = FileNamePart(m_ExePath);
    platform::SafeCopy(m_ExeName, sizeof m_ExeName, name);
    const size_t folder = static_cast<size_t>(name - m_ExePath);
    platform::SafeCopy(m_ExeFolder, folder + 1 < sizeof m_ExeFolder ? folder + 1 : sizeof m_ExeFolder, m_ExePath);
    platform::SafeFormat(m_ReportPath, sizeof m_ReportPath, "%sException.RPT", m_ExeFolder);
    SetOutputPath(m_ReportPath);
}

void CCrashReporter::WriteHeader()
{
    const CONTEXT& c = *m_Exception->ContextRecord;
    AddLine("%s%s\r\n", m_ExeFolder, m_ExeName);
    AddLine("GameName : %s \r\n", m_GameName);
    AddLine("Version : %d \r\n", m_Version);
    AddLine("RIP : %04x:0x%016llx \r\n", c.SegCs, static_cast<unsigned long long>(c.Rip));
    // Decimal here, while WriteExceptionName gives the same code in hexadecimal: 3221225477 is
    // 0xc0000005.
    AddLine("ExceptionCode : %u \r\n", m_Exception->ExceptionRecord->ExceptionCode);
    // ctime's fixed text takes 26 bytes, its newline and terminator included.
    char created[26];
    platform::SafeCtime(m_GetTimestampForLoadedLibrary(m_ExeModule), created);
    AddLine("Module Create Time : %s \r\n", created);
    AddLine("%s", kHandlerDate);
    char running[64];
    FormatRunningTime(GetTickCount() - m_StartTime, running, sizeof running);
    AddLine("%s", running);
}

void CCrashReporter::WriteExceptionName()
{
    const DWORD code = m_Exception->ExceptionRecord->ExceptionCode;
    AddLine("Exception code: 0x%08x", code);
    if (const char* name = CrashExceptionName(code))
        AddLine("%s", name);
    else
        AddLine("\tUnknown exception raised: %08X\r\n", code);
}

void CCrashReporter::WriteRegisters()
{
    // Masking is done on a copy, since WriteCallStack still needs the real registers to walk the
    // stack.
    CONTEXT c = *m_Exception->ContextRecord;
    platform::MaskSecretsInContext(c);
    auto r = [](DWORD64 v) { return static_cast<unsigned long long>(v); };
    AddLine("********** Registers ********** \r\n");
    AddLine("RAX: 0x%016llx\r\n", r(c.Rax));
    AddLine("RBX: 0x%016llx\r\n", r(c.Rbx));
    AddLine("RCX: 0x%016llx\r\n", r(c.Rcx));
    AddLine("RDX: 0x%016llx\r\n", r(c.Rdx));
    AddLine("RSI: 0x%016llx\r\n", r(c.Rsi));
    AddLine("RDI: 0x%016llx\r\n", r(c.Rdi));
    AddLine("R8 : 0x%016llx  R9 : 0x%016llx\r\n", r(c.R8), r(c.R9));
    AddLine("R10: 0x%016llx  R11: 0x%016llx\r\n", r(c.R10), r(c.R11));
    AddLine("R12: 0x%016llx  R13: 0x%016llx\r\n", r(c.R12), r(c.R13));
    AddLine("R14: 0x%016llx  R15: 0x%016llx\r\n", r(c.R14), r(c.R15));
    AddLine("DS : %04x  ES:%04x  FS:%04x  GS:%04x\r\n", c.SegDs, c.SegEs, c.SegFs, c.SegGs);
    AddLine("\r\n");
    AddLine("CS:RIP: %04x:0x%016llx\r\n", c.SegCs, r(c.Rip));
    AddLine("SS:RSP: %04x:0x%016llx \r\n     RBP: 0x%016llx\r\n\r\n", c.SegSs, r(c.Rsp), r(c.Rbp));
}

// Needs the module table filled first. When no module holds the address, the program's own name
// stands in.
void CCrashReporter::FindCrashModule()
{
    const DWORD64 address = reinterpret_cast<DWORD64>(m_Exception->ExceptionRecord->ExceptionAddress);
    for (size_t i = 0; i < m_ModuleCount; ++i) {
        const IMAGEHLP_MODULE& m = m_Modules[i];
        // The end is exclusive: a module at 0x10000 of size 0x2000 holds 0x11fff but not 0x12000.
        if (m.BaseOfImage <= address && address < m.BaseOfImage + m.ImageSize) {
            platform::SafeCopy(m_CrashModule, sizeof m_CrashModule, m.ImageName);
            return;
        }
    }
    platform::SafeCopy(m_CrashModule, sizeof m_CrashModule, m_ExeName);
}

// The outputs are set on every path, so callers may print them without checking the result. False
// means that no module holds the address; true with section 0 and offset 0 means that the module
// is known but the place in it is not.
bool CCrashReporter::GetLogicalAddress(DWORD64 address, const char** module, uint32_t* section, uint64_t* offset)
{
    *module = "";
    *section = 0;
    *offset = 0;
    const platform::MappedModule* m = platform::ModuleHolding(address);
    if (!m) return false;
    *module = m->path;
    uint64_t bias = 0;
    if (!platform::ModuleLoadBias(*m, &bias)) return true;
    uint32_t index = 0;
    uint64_t in = 0;
    // Sections are looked up by the address in the file, without the load bias: 0x555555555120 in
    // a module loaded with bias 0x555555554000 is looked up as 0x1120.
    if (platform::ElfSectionOf(m->path, address - bias, &index, &in)) {
        *section = index;
        *offset = in;
    }
    return true;
}

void CCrashReporter::WriteFaultAddress(DWORD64 exceptionAddress, DWORD64 ip)
{
    // With no address there is nothing to look up, so two fixed lines replace the symbol and
    // source lines.
    if (!exceptionAddress) {
        AddLine("Exception Address is NULL\r\n");
        AddLine("There was able to stack under flow. \r\n");
        return;
    }
    const char* module;
    uint32_t section;
    uint64_t offset;
    GetLogicalAddress(exceptionAddress, &module, &section, &offset);
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(m_Symbol);
    // Clearing the buffer makes a failed lookup print an empty name and not the text of an earlier
    // one.
    std::memset(m_Symbol, 0, sizeof m_Symbol);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    // Tells DbgHelp how much room for the name follows the structure, so this number and the size
    // of m_Symbol must be changed together.
    symbol->MaxNameLen = 937;
    DWORD64 displacement = 0;
    m_SymFromAddr(m_hProcess, ip, &displacement, symbol);
    AddLine("Fault address: 0x%016llx %04d:0x%08llx %s() \r\n", static_cast<unsigned long long>(ip),
            static_cast<int>(section), static_cast<unsigned long long>(offset), symbol->Name);
    std::memset(&m_Line, 0, sizeof m_Line);
    m_Line.SizeOfStruct = sizeof m_Line;
    DWORD lineDisplacement = 0;
    if (m_SymGetLineFromAddr64(m_hProcess, ip, &lineDisplacement, &m_Line)) {
        const char* file = m_Line.FileName;
        IMAGEHLP_LINE64 again = m_Line;
        // The second lookup is at the function's first byte: an ip of 0x1234 with displacement
        // 0x34 asks for 0x1200. It fills a copy, so m_Line keeps the first answer, and the file is
        // named only when both lookups succeed.
        if (m_SymGetLineFromAddr64(m_hProcess, ip - displacement, &lineDisplacement, &again) && file)
            AddLine("%s\r\n", file);
    }
}

void CCrashReporter::WriteCallStack()
{
    AddLine("Call stack: %08x \r\n", m_FaultThreadId);
    AddLine("Address  Frame     Logical addr\t\tModule\r\n");
    // The walk updates the context frame by frame, so it gets a copy; the dump written later needs
    // the original.
    CONTEXT context = *m_Exception->ContextRecord;
    STACKFRAME frame{};
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(m_Symbol);
    for (int i = 0; i < kCallStackFrames; ++i) {
        if (!m_StackWalk(IMAGE_FILE_MACHINE_AMD64, m_hProcess, m_hThread, &frame, &context, nullptr, nullptr, nullptr,
                         nullptr))
            break;
        const DWORD64 pc = frame.AddrPC.Offset;
        // A zero program counter marks the end of the chain, which may come well before the frame
        // limit.
        if (!pc) break;
        // A return address belongs to the call before it.
        const DWORD64 at = i == 0 ? pc : pc - 1;
        const char* module;
        uint32_t section;
        uint64_t offset;
        GetLogicalAddress(at, &module, &section, &offset);
        std::memset(m_Symbol, 0, sizeof m_Symbol);
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = 937;
        DWORD64 displacement = 0;
        if (!m_SymFromAddr(m_hProcess, at, &displacement, symbol)) displacement = 0;
        // The three calls make one row, as only the last ends the line. The first column is the
        // return address itself, while section, offset and displacement belong to the lookup
        // address, one byte lower after the first frame.
        AddLine("%016llx\t%016llx\t", static_cast<unsigned long long>(pc),
                static_cast<unsigned long long>(frame.AddrFrame.Offset));
        AddLine("%04x:0x%08llx\t%s\t", section, static_cast<unsigned long long>(offset), FileNamePart(module));
        AddLine("0x%08llx\t%s() \r\n", static_cast<unsigned long long>(displacement), symbol->Name);
    }
    AddLine("\r\n");
}

// The paths come first because the header prints them, and the options precede SymInitialize so
// that they apply to the modules it loads. The text file is written before the dump, so it exists
// even if the dump fails.
void CCrashReporter::WriteReport()
{
    PreparePaths();
    m_SymSetOptions(kSymbolOptions);
    WriteHeader();
    if (const char* kind = CrashKindLine(m_Kind)) AddLine("%s", kind);
    WriteExceptionName();
    WriteRegisters();
    if (m_SymInitialize(m_hProcess, nullptr, TRUE)) {
        // Starts the table afresh, so that a module is not searched for among records of an
        // earlier run.
        m_ModuleCount = 0;
        m_SymEnumerateModules(m_hProcess, CrashModuleEnumProc, m_hProcess);
        FindCrashModule();
        WriteFaultAddress(reinterpret_cast<DWORD64>(m_Exception->ExceptionRecord->ExceptionAddress),
                          m_Exception->ContextRecord->Rip);
        WriteCallStack();
        m_SymCleanup(m_hProcess);
    } else {
        // Without symbols the crash module stays empty, and so does the last field of the sender's
        // command line.
        m_CrashModule[0] = '\0';
    }
    AddLine("Crush Module: %s\n", m_CrashModule);
    CCrashReportLog::WriteFile();
    // Read back after writing, so that the sender is given the path the log holds at that point.
    platform::SafeCopy(m_ReportPath, sizeof m_ReportPath, OutputPath());
    // These three lines come after the text file has been written, so they are not in it;
    // WriteDump flattens the log afterwards for the dump's stream.
    AddLine("[Version : %d]", m_Version);
    AddLine("[GameName : %s]", m_GameName);
    AddLine("[Kind : %d]", m_Kind);
    WriteDump();
}

// Only forms the name from the local time; the file itself is created in WriteDump.
void CCrashReporter::CreateDumpFile()
{
    const platform::SafeTime t = platform::SafeLocalTimeNow();
    FormatDumpPath(m_Kind, m_ExeFolder, m_TempFolder, m_GameName, static_cast<unsigned>(t.month),
                   static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                   static_cast<unsigned>(t.second), m_DumpPath, sizeof m_DumpPath);
}

void CCrashReporter::WriteDump()
{
    CreateDumpFile();
    // The temporary folder is everyone's: the dump is a new file of this user's alone, under another
    // name when its own is taken.
    char made[kPath];
    const int fd = platform::SafeCreateNewFile(m_DumpPath, made, sizeof made);
    // No dump is named then: nothing of another's at its name is handed on or deleted.
    platform::SafeCopy(m_DumpPath, sizeof m_DumpPath, fd >= 0 ? made : "");
    if (fd < 0) return;
    // Must come before the stream is described, since the size and buffer below are those of the
    // flattened text.
    Flatten();
    // FALSE says that the exception pointers are addresses in this process.
    MINIDUMP_EXCEPTION_INFORMATION info{m_FaultThreadId, m_Exception, FALSE};
    MINIDUMP_USER_STREAM stream{kReportStreamType, static_cast<ULONG>(FlatSize()),
                                const_cast<char*>(FlatBuffer())};
    MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
    m_MiniDumpWriteDump(m_hProcess, m_ProcessId, platform::FileHandleOf(fd), m_DumpType, &info, &streams, nullptr);
    platform::SafeClose(fd);
}

// True when the sender ran or is still running; false when it could not be started or waited for,
// which makes HandleException delete the dump.
bool CCrashReporter::RunSender()
{
    char commandLine[1024];
    FormatSenderCommandLine(m_SenderPath, m_DumpPath, m_ReportPath, m_CrashModule, commandLine, sizeof commandLine);
    if (!m_SenderFile[0]) return false;
    // The program by its path, never by a search; what follows its name is its one argument.
    char program[kPath];
    platform::SafeSystemPath(m_SenderFile, program, sizeof program);
    const size_t nameLength = platform::SafeStrLen(m_SenderPath);
    // For the path s.exe the length is 5, index 5 is the space, and the argument starts at index 6
    // with the first divider.
    char* argv[] = {m_SenderPath, commandLine + (nameLength + 1 < sizeof commandLine ? nameLength + 1 : 0), nullptr};
    // The child shares this process's memory until it runs the sender (this thread waits for that),
    // on a stack of its own, since this thread may be on its alternate stack or a spent one.
    SenderLaunch launch{program, argv};
    // The stack grows downwards, so clone gets the end of the array. SIGCHLD as the exit signal
    // lets the plain waitpid below collect the child.
    const pid_t pid = ::clone(StartSenderChild, g_senderStack + sizeof g_senderStack, CLONE_VM | CLONE_VFORK | SIGCHLD,
                              &launch);
    if (pid < 0) return false;
    const uint64_t until = platform::SafeMonotonicMs() + kCrashSenderWaitMs;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // Only exit status 127 counts as not started; a sender that ended with another status or
        // by a signal did run.
        if (r == pid) return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
        if (r < 0 && errno != EINTR) return false;
        // A sender that takes longer is left to go on by itself.
        if (platform::SafeMonotonicMs() >= until) return true;
        platform::SafeSleepMs(20);
    }
}

// The parameters go in before the filter, so that a crash right after installation finds them set.
void InstallCrashHandler(const char* senderPath, const char* gameName, int version, int kind)
{
    CCrashReporter& r = CCrashReporter::Instance();
    r.SetParams(senderPath, gameName, version, kind);
    r.Install();
}

void LoadCrashDbgHelp(const char* folder) { CCrashReporter::Instance().LoadDbgHelp(folder); }

void UninstallCrashHandler() { CCrashReporter::Instance().Uninstall(); }

namespace {

// 16-bit text in code page 949, cut to 259 bytes; null stays null.
const char* NarrowText(const char16_t* text, std::string& out)
{
    // Null has to survive the conversion because SetParams reads it as "keep the earlier value".
    if (!text) return nullptr;
    out = platform::Utf16ToCp949(text);
    // Characters in this code page take one or two bytes, so the place to cut is asked for and not
    // simply taken at the limit. The pointer returned belongs to out and lasts only as long as
    // that string is left alone.
    out.resize(platform::Cp949SafeCut(out, std::min<size_t>(out.size(), CCrashReporter::kPath - 1)));
    return out.c_str();
}

}  // namespace

void InstallCrashHandlerW(const char16_t* senderPath, const char16_t* gameName, int version, int kind)
{
    // Two strings, because both converted texts must stay alive until the call returns.
    std::string sender, name;
    InstallCrashHandler(NarrowText(senderPath, sender), NarrowText(gameName, name), version, kind);
}

void LoadCrashDbgHelpW(const char16_t* folder)
{
    std::string text;
    LoadCrashDbgHelp(NarrowText(folder, text));
}

// The system accepts only a plain function as filter, so the reporter is reached through its
// single instance.
LONG CrashTopLevelFilter(EXCEPTION_POINTERS* pointers)
{
    return CCrashReporter::Instance().HandleException(pointers);
}
