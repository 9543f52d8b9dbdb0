// Unhandled exceptions, as the platform's top-level exception filter sees them, made from the fatal
// signals: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT become an exception record with the platform's
// code (an access violation, a stack overflow, a division by zero, ...) and a processor context in
// the platform's x86-64 layout. The handlers run on an alternate stack of their thread's (so a
// stack overflow can be reported too): the installing thread's, and that of every thread the program
// starts (StartThread).
//
// The filter's answer decides what follows:
// - EXCEPTION_EXECUTE_HANDLER: the process ends at once and quietly (exit code 128 + the signal);
// - EXCEPTION_CONTINUE_SEARCH: the system's own handling, i.e. whatever the signal did before the
//   filter was first installed (the default action, or another handler such as a sanitizer's);
// - EXCEPTION_CONTINUE_EXECUTION: the faulting code runs again.
// A second fatal signal while one is being handled (a fault inside the filter) goes straight to the
// system's handling; another thread's fault waits for the first to end the process.
//
// Everything the handlers need is set up when the first filter is installed: the alternate stack,
// a reserve thread (for work that must not run on the faulting thread's stack) and the helpers of
// SignalSafe.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/system/SystemTypes.h"

constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
// An uncaught C++ exception, and the program's own abort.
constexpr DWORD EXCEPTION_CPP = 0xE06D7363;
constexpr DWORD EXCEPTION_FATAL_APP_EXIT = 0x40000015;

constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_CONTINUE_EXECUTION = -1;
constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;
    DWORD NumberParameters;
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

struct alignas(16) M128A {
    ULONGLONG Low;
    LONGLONG High;
};

constexpr DWORD CONTEXT_AMD64 = 0x00100000;
constexpr DWORD CONTEXT_CONTROL = CONTEXT_AMD64 | 0x1;
constexpr DWORD CONTEXT_INTEGER = CONTEXT_AMD64 | 0x2;
constexpr DWORD CONTEXT_SEGMENTS = CONTEXT_AMD64 | 0x4;
constexpr DWORD CONTEXT_FLOATING_POINT = CONTEXT_AMD64 | 0x8;

// The processor context of an x86-64 thread in the platform's layout (1,232 bytes), which is also
// the layout a minidump stores.
struct alignas(16) CONTEXT {
    DWORD64 P1Home, P2Home, P3Home, P4Home, P5Home, P6Home;
    DWORD ContextFlags;
    DWORD MxCsr;
    WORD SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
    DWORD EFlags;
    DWORD64 Dr0, Dr1, Dr2, Dr3, Dr6, Dr7;
    DWORD64 Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
    DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
    DWORD64 Rip;
    BYTE FltSave[512];  // the FXSAVE area
    M128A VectorRegister[26];
    DWORD64 VectorControl;
    DWORD64 DebugControl, LastBranchToRip, LastBranchFromRip, LastExceptionToRip, LastExceptionFromRip;
};
static_assert(sizeof(CONTEXT) == 1232, "the platform's x86-64 context");

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};
using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS*);

// Sets the process's top-level filter (null: none) and returns the one it replaces.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

// The current process and thread as pseudo handles, and the process's id.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
DWORD GetCurrentProcessId();

namespace platform {

// The signal behind an exception being handled: what the system said about it, and the call
// stack of the faulting thread as the unwinder found it from the fault (return addresses, the
// faulting instruction first).
struct CrashSignal {
    int signal;
    int code;
    uint64_t address;   // the address the fault was about
    uint32_t threadId;  // the faulting thread, as the system numbers it
    uint32_t frameCount;
    uint64_t frames[64];
    uint64_t frameBases[64];  // each frame's canonical frame address
};
// For the pointers a filter was given: the signal; null for any other pointers.
const CrashSignal* CrashSignalOf(const EXCEPTION_POINTERS* pointers);
// The same for the faulting thread's context (or a copy of it).
const CrashSignal* CrashSignalOfContext(const CONTEXT* context);

// The process's other threads, stopped while an exception is handled (each waits in a handler of
// its own until the handling ends; one that does not answer within half a second is left out):
// their ids and contexts. Empty outside the handling of an exception.
struct CrashThread {
    uint32_t threadId;
    CONTEXT context;
};
size_t CrashThreadCount();
const CrashThread& CrashThreadAt(size_t i);

// Gives the calling thread an alternate signal stack of its own, kept until the thread ends, so a
// fault that spends the thread's stack is still handled. The thread that installs the first filter
// gets one then; every other thread the program starts calls this first (StartThread does), and a
// thread of a library's that runs the program's code calls it there (the audio callback does).
void PrepareThreadForCrashes();
// A thread of the program's: prepared for crashes, then running body.
std::thread StartThread(std::function<void()> body);

// Runs fn(arg) on the reserve thread and waits for it to end, at most timeoutMs; false when there
// is no reserve thread or it did not finish in time. Safe inside a signal handler.
bool RunOnReserveThread(void (*fn)(void*), void* arg, unsigned timeoutMs);

// Texts that must never be written into a crash dump or a crash report (the launcher's cookies).
// Up to 16 texts of any length are kept, each copied when it is registered together with an index
// of its runs of kSecretPiece bytes, so the call is not for a signal handler; what masks them below
// allocates nothing and may run in one.
void KeepOutOfCrashDumps(const char* secret);

// The shortest run of a kept text that is taken for a piece of it wherever it lies: long enough
// that ordinary data does not match it by chance. A kept text shorter than this is masked where the
// whole of it lies.
constexpr size_t kSecretPiece = 8;

// Masks kept texts in memory that comes in parts, one after another (a file being written): every
// run of bytes that is a piece of a kept text becomes '*' (any kSecretPiece bytes in a row of one, a
// longer run whole, and whole copies of a shorter text), also a run that began in an earlier part.
// Each call returns how many of the part's first bytes are settled and may go out; the rest (fewer
// than kSecretPiece bytes, which may begin a piece the next part goes on with) must lead the next
// part. The last part is settled whole. Time grows with the bytes alone, not with the texts' length.
class SecretMasker {
public:
    size_t Mask(char* data, size_t size, bool last);

private:
    size_t m_pending = 0;  // how far from the part's start bytes are still to be masked
};

// Masks the kept texts in a copy of memory, as one part.
void MaskSecrets(char* data, size_t size);
// Masks, in a copy of a thread's context, every register that holds a byte of a piece of a kept
// text (found as in memory, the general registers, the floating-point and the vector registers each
// taken as one run of memory): a masked register's bytes are all '*'.
void MaskSecretsInContext(CONTEXT& context);

// For the tests of the crash handling: makes the calling thread fail the named way ("segv": an
// access violation, "fpe": an integer division by zero, "ill": an illegal instruction, "abort",
// "stack": a stack overflow, "cpp": an uncaught C++ exception). Nothing calls it but the test
// input of InputScript.h and the tests themselves.
[[noreturn]] void CrashOnPurpose(const char* kind);

}  // namespace platform
