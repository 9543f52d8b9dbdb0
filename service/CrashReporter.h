// The crash reporter: when the client dies of an exception that nothing handles (a fatal signal,
// see platform/crash/Exceptions.h) it writes the text report Exception.RPT beside the executable and
// a minidump, and for a client module it starts the service's report sender with both files, waits
// for it and lets the process end quietly. Both are new files of the user's alone, never written
// through a link: the report takes Exception.RPT's place once it is whole, and the dump, in the
// temporary folder that every user may write, takes another name when its own is taken. One process-wide object, reached through the plain
// functions below; the crash-report registration installs it.
//
// Everything that runs while an exception is handled works on memory the object already owns
// (the report's lines, the module records, the paths) and on the symbol library's fixed buffers, so
// a crash in any state (inside the allocator, say) is still reported. The paths and the folders the
// handling needs are taken when the parameters are set, not in the crash.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/crash/DbgHelp.h"
#include "service/CrashReportLog.h"

// Module kinds.
constexpr int CRASH_KIND_UNKNOWN = 0;
constexpr int CRASH_KIND_CLIENT = 1;
constexpr int CRASH_KIND_GAME_SERVER = 2;
constexpr int CRASH_KIND_MASTER_SERVER = 3;

// The sender is waited for this long at most, so a sender that hangs cannot keep a crashed client
// (and the single-instance lock it holds) alive.
constexpr unsigned kCrashSenderWaitMs = 30000;

class CCrashReporter : public CCrashReportLog {
public:
    static constexpr size_t kPath = 260;
    static constexpr size_t kMaxModules = 512;

    static CCrashReporter& Instance();
    ~CCrashReporter() override;

    void SetParams(const char* senderPath, const char* gameName, int version, int kind);
    void Install();
    void Uninstall();
    void LoadDbgHelp(const char* folder);
    LONG HandleException(EXCEPTION_POINTERS* pointers);
    LONG EndHandling(EXCEPTION_POINTERS* pointers);
    void Release();
    void WriteReport();
    // How long a stack overflow's report is waited for on the reserve thread before this thread
    // writes it itself, which it does only when that thread has not begun it; a report begun there
    // has as long again to end, and is given up after that (no sender is started for it). 60 s; the
    // tests shorten it.
    void SetReserveWaitMs(unsigned ms) { m_ReserveWaitMs = ms; }

    // What the tests look at.
    const char* SenderPath() const { return m_SenderPath; }
    const char* GameName() const { return m_GameName; }
    const char* DumpPath() const { return m_DumpPath; }
    const char* ReportPath() const { return m_ReportPath; }
    const char* CrashModule() const { return m_CrashModule; }
    int Version() const { return m_Version; }
    int Kind() const { return m_Kind; }
    bool IsInstalled() const { return m_Installed; }
    bool HasDbgHelp() const { return m_DbgHelp != nullptr; }
    const char* DbgHelpFolder() const { return m_DbgHelpFolder; }
    // The caption of the box that says DbgHelp cannot be loaded (a setting).
    void SetDbgHelpFailCaption(const char* caption);
    // Adds a module record (the module enumeration's callback); false when no record is left.
    bool AddModuleRecord(DWORD64 base);

private:
    CCrashReporter();

    void PreparePaths();
    void WriteHeader();
    void WriteExceptionName();
    void WriteRegisters();
    void FindCrashModule();
    void WriteFaultAddress(DWORD64 exceptionAddress, DWORD64 instructionPointer);
    void WriteCallStack();
    bool GetLogicalAddress(DWORD64 address, const char** module, uint32_t* section, uint64_t* offset);
    void WriteDump();
    void CreateDumpFile();
    bool RunSender();
    static void ReportOnReserveThread(void* self);
    // WriteReport by the first thread that comes; false for any later one.
    bool WriteReportOnce();

    // Creation: the current process and thread, the creating thread's and the process's ids.
    HANDLE m_hProcess;
    HANDLE m_hThread;
    DWORD m_ThreadId;
    DWORD m_ProcessId;
    MINIDUMP_TYPE m_DumpType = MiniDumpFilterMemory;
    LPTOP_LEVEL_EXCEPTION_FILTER m_PreviousFilter = nullptr;
    char m_SenderPath[kPath] = {};
    char m_DumpPath[kPath] = {};
    char m_GameName[kPath] = {};
    char m_ExeFolder[kPath] = {};
    char m_ExeName[kPath] = {};
    char m_CrashModule[kPath] = {};
    char m_ReportPath[kPath] = {};
    DWORD m_StartTime;
    int m_Version = 0;
    int m_Kind = 0;
    HMODULE m_DbgHelp = nullptr;
    bool m_Installed = false;
    IMAGEHLP_MODULE m_Modules[kMaxModules] = {};
    size_t m_ModuleCount = 0;
    char m_LastError[kPath] = {};

    using MiniDumpWriteDumpFn = decltype(&MiniDumpWriteDump);
    using SymGetModuleInfoFn = decltype(&SymGetModuleInfo);
    using SymCleanupFn = decltype(&SymCleanup);
    using SymSetOptionsFn = decltype(&SymSetOptions);
    using SymInitializeFn = decltype(&SymInitialize);
    using GetTimestampFn = decltype(&GetTimestampForLoadedLibrary);
    using SymEnumerateModulesFn = decltype(&SymEnumerateModules);
    using SymGetLineFromAddr64Fn = decltype(&SymGetLineFromAddr64);
    using SymFromAddrFn = decltype(&SymFromAddr);
    using StackWalkFn = decltype(&StackWalk);
    MiniDumpWriteDumpFn m_MiniDumpWriteDump = nullptr;
    SymGetModuleInfoFn m_SymGetModuleInfo = nullptr;
    SymCleanupFn m_SymCleanup = nullptr;
    SymSetOptionsFn m_SymSetOptions = nullptr;
    SymInitializeFn m_SymInitialize = nullptr;
    GetTimestampFn m_GetTimestampForLoadedLibrary = nullptr;
    SymEnumerateModulesFn m_SymEnumerateModules = nullptr;
    SymGetLineFromAddr64Fn m_SymGetLineFromAddr64 = nullptr;
    SymFromAddrFn m_SymFromAddr = nullptr;
    StackWalkFn m_StackWalk = nullptr;
    EXCEPTION_POINTERS* m_Exception = nullptr;

    // Taken ahead of a crash: the executable's path, the temporary folder, the sender as the file
    // system names it; and in the crash, the faulting thread.
    char m_ExePath[kPath] = {};
    char m_TempFolder[kPath] = {};
    char m_SenderFile[kPath] = {};
    char m_DbgHelpFolder[kPath] = {};
    char m_DbgHelpFailCaption[kPath] = "Crash Report";
    HMODULE m_ExeModule = nullptr;
    DWORD m_FaultThreadId = 0;
    bool m_Handling = false;
    enum : int { kReportNone, kReportWriting, kReportWritten };
    std::atomic<int> m_ReportState{kReportNone};
    unsigned m_ReserveWaitMs = 60000;
    alignas(SYMBOL_INFO) char m_Symbol[sizeof(SYMBOL_INFO) + 937] = {};
    IMAGEHLP_LINE64 m_Line = {};
};

void InstallCrashHandler(const char* senderPath, const char* gameName, int version, int kind);
void LoadCrashDbgHelp(const char* folder);
void UninstallCrashHandler();
// The same with 16-bit text (converted to code page 949, at most 260 bytes each).
void InstallCrashHandlerW(const char16_t* senderPath, const char16_t* gameName, int version, int kind);
void LoadCrashDbgHelpW(const char16_t* folder);
LONG CrashTopLevelFilter(EXCEPTION_POINTERS* pointers);
BOOL CrashModuleEnumProc(const char* moduleName, DWORD64 moduleBase, void* context);

// The report's pieces, for the tests.
// "Running time is [h:m:s.ms] \r\n" of a number of milliseconds (the parts unpadded).
void FormatRunningTime(DWORD elapsedMs, char* out, size_t size);
// The name line of an exception code ("\t<name>\r\n"), null for a code the table does not have.
const char* CrashExceptionName(DWORD code);
// The KIND line of a kind, null for no kind.
const char* CrashKindLine(int kind);
// The dump's path for a kind at a local time (month, day, hour, minute, second).
void FormatDumpPath(int kind, const char* exeFolder, const char* tempFolder, const char* gameName, unsigned month,
                    unsigned day, unsigned hour, unsigned minute, unsigned second, char* out, size_t size);
// The sender's command line: "<sender> *|<dump>*|<report>*|<module>".
void FormatSenderCommandLine(const char* sender, const char* dump, const char* report, const char* module, char* out,
                             size_t size);
