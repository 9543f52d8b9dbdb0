#include "platform/crash/Exceptions.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "platform/crash/ProcessImage.h"
#include "platform/crash/SignalSafe.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackSize = 512 * 1024;

struct CrashState {
    EXCEPTION_RECORD record;
    CONTEXT context;
    EXCEPTION_POINTERS pointers;
    CrashSignal signal;
};

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_prepared{false};
std::atomic<uint32_t> g_handlingThread{0};
std::atomic<bool> g_uncaughtException{false};
struct sigaction g_before[NSIG];  // what each signal did before the handlers came
CrashState g_crash;
std::terminate_handler g_previousTerminate = nullptr;

// The reserve thread waits for a byte on the request pipe, runs the work and answers on the other.
int g_requestPipe[2] = {-1, -1};
int g_donePipe[2] = {-1, -1};
void (*volatile g_reserveWork)(void*) = nullptr;
void* volatile g_reserveArg = nullptr;

// The other threads of a crash: asked with a signal of their own, each copies its context into its
// slot and waits for the release.
constexpr size_t kMaxThreads = 64;
struct ThreadSlot {
    std::atomic<uint32_t> tid;
    std::atomic<int> state;  // 0 unused, 1 asked, 2 captured
    CrashThread thread;
};
ThreadSlot g_threads[kMaxThreads];
std::atomic<size_t> g_threadCount{0};
std::atomic<bool> g_capturing{false};
std::atomic<bool> g_released{false};
int g_captureSignal = 0;
std::atomic<uint32_t> g_reserveThreadId{0};

// The texts kept out of dumps, each copied once when it is registered (never in a handler).
struct Secret {
    const char* text;
    size_t length;
};
constexpr size_t kMaxSecrets = 16;
Secret g_secrets[kMaxSecrets];
std::atomic<size_t> g_secretCount{0};

// Every run of kSecretPiece bytes of the kept texts, as the 8 bytes read as one number, in a table
// of open addressing (a power of two of slots, at most half of them taken; 0, which no run of a text
// holds, marks a free slot). Made anew at each registration and published whole; a table it
// replaces stays, for a handler that may still read it.
static_assert(kSecretPiece == sizeof(uint64_t), "a piece is read as one number");
struct PieceIndex {
    const uint64_t* slots;
    size_t mask;
    size_t Find(uint64_t key) const;
};
std::atomic<const PieceIndex*> g_pieceIndex{nullptr};
const PieceIndex* g_retiredIndexes[kMaxSecrets];

size_t PieceIndex::Find(uint64_t key) const
{
    size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (slots[at] && slots[at] != key) at = (at + 1) & mask;
    return at;
}

uint64_t PieceAt(const char* bytes)
{
    uint64_t key;
    std::memcpy(&key, bytes, sizeof key);
    return key;
}

// The table of the texts kept so far; null when there is no room for it.
const PieceIndex* MakePieceIndex(size_t count)
{
    size_t pieces = 0;
    for (size_t s = 0; s < count; ++s)
        if (g_secrets[s].length >= kSecretPiece) pieces += g_secrets[s].length - kSecretPiece + 1;
    size_t size = 16;
    while (size < 2 * pieces) size *= 2;
    auto* slots = new (std::nothrow) uint64_t[size]();
    auto* index = slots ? new (std::nothrow) PieceIndex{slots, size - 1} : nullptr;
    if (!index) {
        delete[] slots;
        return nullptr;
    }
    for (size_t s = 0; s < count; ++s)
        for (size_t i = 0; i + kSecretPiece <= g_secrets[s].length; ++i) {
            const uint64_t key = PieceAt(g_secrets[s].text + i);
            slots[index->Find(key)] = key;
        }
    return index;
}

void* ReserveThreadMain(void*)
{
    g_reserveThreadId = SafeThreadId();
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) {
        char b;
        const ssize_t n = ::read(g_requestPipe[0], &b, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return nullptr;
        if (auto* work = g_reserveWork) work(g_reserveArg);
        while (::write(g_donePipe[1], &b, 1) < 0 && errno == EINTR) {
        }
    }
}

// The system's own handling: the signal's disposition from before the handlers, and the signal
// again when the fault would not come back by itself.
void SystemHandling(int sig, const siginfo_t* info)
{
    struct sigaction before = g_before[sig];
    if (before.sa_handler == SIG_IGN) before.sa_handler = SIG_DFL;
    ::sigaction(sig, &before, nullptr);
    if (!info || info->si_code <= 0 || sig == SIGABRT) ::syscall(SYS_tgkill, ::getpid(), SafeThreadId(), sig);
}

DWORD CodeOf(int sig, const siginfo_t* info, const ucontext_t* uc)
{
    switch (sig) {
    case SIGSEGV: {
#if defined(__x86_64__)
        // A fault next to the stack pointer (in the frame just made, or in the pages below it) is
        // the stack running out.
        const uint64_t sp = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RSP]);
        const uint64_t at = reinterpret_cast<uint64_t>(info->si_addr);
        constexpr uint64_t kNear = 64 * 1024;
        if (at + kNear >= sp && at <= sp + kNear) return EXCEPTION_STACK_OVERFLOW;
#endif
        return EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS: return info->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
        switch (info->si_code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGILL:
        return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION
                                                                         : EXCEPTION_ILLEGAL_INSTRUCTION;
    default: return g_uncaughtException ? EXCEPTION_CPP : EXCEPTION_FATAL_APP_EXIT;
    }
}

void FillContext(const ucontext_t* uc, CONTEXT& c)
{
    std::memset(&c, 0, sizeof c);
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    c.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS;
    c.Rax = static_cast<DWORD64>(g[REG_RAX]);
    c.Rbx = static_cast<DWORD64>(g[REG_RBX]);
    c.Rcx = static_cast<DWORD64>(g[REG_RCX]);
    c.Rdx = static_cast<DWORD64>(g[REG_RDX]);
    c.Rsi = static_cast<DWORD64>(g[REG_RSI]);
    c.Rdi = static_cast<DWORD64>(g[REG_RDI]);
    c.Rbp = static_cast<DWORD64>(g[REG_RBP]);
    c.Rsp = static_cast<DWORD64>(g[REG_RSP]);
    c.R8 = static_cast<DWORD64>(g[REG_R8]);
    c.R9 = static_cast<DWORD64>(g[REG_R9]);
    c.R10 = static_cast<DWORD64>(g[REG_R10]);
    c.R11 = static_cast<DWORD64>(g[REG_R11]);
    c.R12 = static_cast<DWORD64>(g[REG_R12]);
    c.R13 = static_cast<DWORD64>(g[REG_R13]);
    c.R14 = static_cast<DWORD64>(g[REG_R14]);
    c.R15 = static_cast<DWORD64>(g[REG_R15]);
    c.Rip = static_cast<DWORD64>(g[REG_RIP]);
    c.EFlags = static_cast<DWORD>(g[REG_EFL]);
    // cs, gs, fs and ss packed in one word.
    const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    c.SegCs = static_cast<WORD>(segments);
    c.SegGs = static_cast<WORD>(segments >> 16);
    c.SegFs = static_cast<WORD>(segments >> 32);
    c.SegSs = static_cast<WORD>(segments >> 48);
    WORD ds = 0, es = 0, ss = 0;
    asm volatile("mov %%ds, %0" : "=r"(ds));
    asm volatile("mov %%es, %0" : "=r"(es));
    asm volatile("mov %%ss, %0" : "=r"(ss));
    c.SegDs = ds;
    c.SegEs = es;
    if (!c.SegSs) c.SegSs = ss;
    if (uc->uc_mcontext.fpregs) {
        static_assert(sizeof(*uc->uc_mcontext.fpregs) >= sizeof c.FltSave);
        std::memcpy(c.FltSave, uc->uc_mcontext.fpregs, sizeof c.FltSave);
        c.MxCsr = uc->uc_mcontext.fpregs->mxcsr;
        c.ContextFlags |= CONTEXT_FLOATING_POINT;
    }
#else
    (void)uc;
#endif
}

struct Unwind {
    CrashSignal* s;
    uint64_t pc;
    bool reached;
    uint32_t seen;
};

_Unwind_Reason_Code OnFrame(_Unwind_Context* ctx, void* arg)
{
    auto* u = static_cast<Unwind*>(arg);
    int before = 0;
    const uint64_t ip = _Unwind_GetIPInfo(ctx, &before);
    if (++u->seen > 256) return _URC_END_OF_STACK;
    // Frames of the handler itself come first; the interrupted code starts at the faulting
    // instruction.
    if (!u->reached) {
        if (ip != u->pc) return _URC_NO_REASON;
        u->reached = true;
    }
    CrashSignal& s = *u->s;
    if (s.frameCount >= 64) return _URC_END_OF_STACK;
    s.frames[s.frameCount] = ip;
    s.frameBases[s.frameCount] = _Unwind_GetCFA(ctx);
    ++s.frameCount;
    return _URC_NO_REASON;
}

// The call stack by the unwinder; where it cannot pass the signal frame, by the frame pointers.
void CaptureFrames(CrashSignal& s, const CONTEXT& c)
{
    s.frameCount = 0;
    Unwind u{&s, c.Rip, false, 0};
    _Unwind_Backtrace(OnFrame, &u);
    if (s.frameCount > 1) return;
    s.frameCount = 0;
    s.frames[s.frameCount] = c.Rip;
    s.frameBases[s.frameCount++] = c.Rsp;
    SnapshotProcessImage();
    uint64_t fp = c.Rbp;
    while (s.frameCount < 64 && fp && IsReadable(fp, 16)) {
        const auto* frame = reinterpret_cast<const uint64_t*>(fp);
        if (!frame[1]) break;
        s.frames[s.frameCount] = frame[1];
        s.frameBases[s.frameCount++] = fp + 16;
        if (frame[0] <= fp) break;
        fp = frame[0];
    }
}

void OnCaptureSignal(int, siginfo_t*, void* ucv)
{
    if (!g_capturing.load()) return;
    const int savedErrno = errno;
    const uint32_t self = SafeThreadId();
    const size_t count = g_threadCount.load();
    for (size_t i = 0; i < count; ++i) {
        ThreadSlot& slot = g_threads[i];
        if (slot.tid.load() != self || slot.state.load() != 1) continue;
        FillContext(static_cast<ucontext_t*>(ucv), slot.thread.context);
        slot.state = 2;
        // Held here until the report is made (the process usually ends meanwhile).
        for (int waited = 0; !g_released.load() && waited < 600; ++waited) SafeSleepMs(5);
        break;
    }
    errno = savedErrno;
}

struct LinuxDirent {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

void StopOtherThreads(uint32_t self)
{
    g_threadCount = 0;
    if (!g_captureSignal) return;
    const int fd = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    g_released = false;
    g_capturing = true;
    alignas(8) char buf[4096];
    size_t count = 0;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent*>(buf + at);
            at += d->reclen;
            uint32_t tid = 0;
            const char* c = d->name;
            for (; *c >= '0' && *c <= '9'; ++c) tid = tid * 10 + static_cast<uint32_t>(*c - '0');
            if (*c || !tid || tid == self || tid == g_reserveThreadId.load() || count >= kMaxThreads) continue;
            ThreadSlot& slot = g_threads[count];
            slot.tid = tid;
            slot.state = 1;
            slot.thread.threadId = tid;
            g_threadCount = ++count;
            if (::syscall(SYS_tgkill, ::getpid(), tid, g_captureSignal) != 0) slot.state = 0;
        }
    }
    ::close(fd);
    // Wait for the answers; who is still busy after half a second is left out.
    for (int waited = 0; waited < 100; ++waited) {
        bool all = true;
        for (size_t i = 0; i < count; ++i) all = all && g_threads[i].state.load() != 1;
        if (all) break;
        SafeSleepMs(5);
    }
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (g_threads[i].state.load() != 2) continue;
        if (kept != i) {
            g_threads[kept].tid = g_threads[i].tid.load();
            g_threads[kept].thread = g_threads[i].thread;
            g_threads[kept].state = 2;
        }
        ++kept;
    }
    for (size_t i = kept; i < count; ++i) g_threads[i].state = 0;
    g_threadCount = kept;
}

void ReleaseOtherThreads()
{
    g_capturing = false;
    g_released = true;
    g_threadCount = 0;
}

void OnFatalSignal(int sig, siginfo_t* info, void* ucv)
{
    const int savedErrno = errno;
    const uint32_t self = SafeThreadId();
    uint32_t expected = 0;
    if (!g_handlingThread.compare_exchange_strong(expected, self)) {
        if (expected != self) {
            // Another thread is reporting; it ends the process.
            for (int i = 0; i < 600 && g_handlingThread.load() != 0; ++i) SafeSleepMs(100);
        }
        SystemHandling(sig, info);
        errno = savedErrno;
        return;
    }
    auto* uc = static_cast<ucontext_t*>(ucv);
    CrashState& c = g_crash;
    std::memset(&c.record, 0, sizeof c.record);
    FillContext(uc, c.context);
    c.record.ExceptionCode = CodeOf(sig, info, uc);
    c.record.ExceptionAddress = reinterpret_cast<void*>(c.context.Rip);
    if (sig == SIGSEGV || sig == SIGBUS) {
#if defined(__x86_64__)
        const uint64_t error = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_ERR]);
        c.record.ExceptionInformation[0] = (error & 0x10) ? 8 : (error & 2) ? 1 : 0;
#endif
        c.record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
        c.record.NumberParameters = 2;
    }
    c.pointers = {&c.record, &c.context};
    c.signal.signal = sig;
    c.signal.code = info ? info->si_code : 0;
    c.signal.address = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
    c.signal.threadId = self;
    CaptureFrames(c.signal, c.context);

    const LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    if (filter) StopOtherThreads(self);
    const LONG result = filter ? filter(&c.pointers) : EXCEPTION_CONTINUE_SEARCH;
    if (result == EXCEPTION_EXECUTE_HANDLER) ::_exit(128 + sig);
    ReleaseOtherThreads();
    if (result != EXCEPTION_CONTINUE_EXECUTION) SystemHandling(sig, info);
    g_handlingThread = 0;
    errno = savedErrno;
}

// A thread's own alternate stack: what the thread had before (a sanitizer's, say) is put back when
// the thread ends, and then the stack goes.
struct AlternateStack {
    void* memory = nullptr;
    stack_t before{};
    ~AlternateStack()
    {
        if (!memory) return;
        before.ss_flags &= SS_DISABLE;
        ::sigaltstack(&before, nullptr);
        ::munmap(memory, kAltStackSize);
    }
};
thread_local AlternateStack t_alternateStack;

// An exception that nothing catches ends in abort(); the handler tells the two apart.
void OnTerminate()
{
    g_uncaughtException = true;
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

int NoteFrame(_Unwind_Context*, void*) { return _URC_NO_REASON; }

void Prepare()
{
    if (g_prepared.exchange(true)) return;
    PrepareSignalSafeHelpers();
    // The unwinder finds its tables on first use; do that now rather than in a crash.
    _Unwind_Backtrace(reinterpret_cast<_Unwind_Trace_Fn>(NoteFrame), nullptr);

    if (::pipe2(g_requestPipe, O_CLOEXEC) == 0 && ::pipe2(g_donePipe, O_CLOEXEC) == 0) {
        pthread_t thread;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        if (pthread_create(&thread, &attr, ReserveThreadMain, nullptr) != 0) {
            ::close(g_requestPipe[0]);
            ::close(g_requestPipe[1]);
            g_requestPipe[0] = g_requestPipe[1] = -1;
        } else {
            // Known by its id before any crash can come, so a crash never waits for it.
            for (int i = 0; i < 1000 && !g_reserveThreadId.load(); ++i) SafeSleepMs(1);
        }
        pthread_attr_destroy(&attr);
    }

    PrepareThreadForCrashes();
    // The signal that stops the other threads: one of the real-time signals nobody else uses here.
    g_captureSignal = SIGRTMAX - 3;
    {
        struct sigaction sa{};
        sa.sa_sigaction = OnCaptureSignal;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        if (::sigaction(g_captureSignal, &sa, nullptr) != 0) g_captureSignal = 0;
    }
    for (int sig : kSignals) {
        struct sigaction sa{};
        sa.sa_sigaction = OnFatalSignal;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, &g_before[sig]);
    }
    g_previousTerminate = std::set_terminate(OnTerminate);
}

// Kept whole and under its own name (no specialised clone), so a debugger names every frame of it.
[[gnu::noipa]] int Recurse(volatile int* depth)
{
    volatile char pad[512];
    pad[0] = static_cast<char>(*depth);
    *depth = *depth + 1;
    if (*depth > (1 << 30)) return 0;  // never: the stack ends long before
    return Recurse(depth) + pad[0];
}

[[gnu::noinline]] void Throw() { throw std::runtime_error("an exception that nothing catches"); }

// The exception cannot leave, so the runtime terminates here.
[[gnu::noinline]] void ThrowWhereNothingCatches() noexcept { Throw(); }

}  // namespace

const CrashSignal* CrashSignalOf(const EXCEPTION_POINTERS* pointers)
{
    return pointers == &g_crash.pointers ? &g_crash.signal : nullptr;
}

size_t CrashThreadCount() { return g_threadCount.load(); }
const CrashThread& CrashThreadAt(size_t i) { return g_threads[i].thread; }

const CrashSignal* CrashSignalOfContext(const CONTEXT* context)
{
    const CrashSignal& s = g_crash.signal;
    if (!context || s.threadId == 0 || s.frameCount == 0) return nullptr;
    if (context->Rip != g_crash.context.Rip || context->Rsp != g_crash.context.Rsp) return nullptr;
    return &s;
}

void PrepareThreadForCrashes()
{
    AlternateStack& own = t_alternateStack;
    if (own.memory) return;
    void* stack = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return;
    stack_t alt{};
    alt.ss_sp = stack;
    alt.ss_size = kAltStackSize;
    if (::sigaltstack(&alt, &own.before) != 0) {
        ::munmap(stack, kAltStackSize);
        return;
    }
    own.memory = stack;
}

std::thread StartThread(std::function<void()> body)
{
    return std::thread([body = std::move(body)] {
        PrepareThreadForCrashes();
        body();
    });
}

bool RunOnReserveThread(void (*fn)(void*), void* arg, unsigned timeoutMs)
{
    if (g_requestPipe[1] < 0 || !fn) return false;
    g_reserveWork = fn;
    g_reserveArg = arg;
    const char b = 1;
    if (::write(g_requestPipe[1], &b, 1) != 1) return false;
    const uint64_t until = SafeMonotonicMs() + timeoutMs;
    for (;;) {
        const uint64_t now = SafeMonotonicMs();
        if (now >= until) return false;
        pollfd p{g_donePipe[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(until - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char r;
        return ::read(g_donePipe[0], &r, 1) == 1;
    }
}

void KeepOutOfCrashDumps(const char* secret)
{
    const size_t n = SafeStrLen(secret);
    if (n == 0) return;
    const size_t count = g_secretCount.load();
    for (size_t i = 0; i < count; ++i)
        if (g_secrets[i].length == n && std::memcmp(g_secrets[i].text, secret, n) == 0) return;
    if (count >= kMaxSecrets) return;
    char* copy = new (std::nothrow) char[n];
    if (!copy) return;
    std::memcpy(copy, secret, n);
    g_secrets[count] = {copy, n};
    // A text of a piece or more is found by the index, a shorter one whole.
    if (n >= kSecretPiece) {
        const PieceIndex* index = MakePieceIndex(count + 1);
        if (!index) {
            explicit_bzero(copy, n);
            delete[] copy;
            return;
        }
        g_retiredIndexes[count] = g_pieceIndex.exchange(index);
    }
    // Published once whole: a handler may read them at any time.
    g_secretCount = count + 1;
}

size_t SecretMasker::Mask(char* data, size_t size, bool last)
{
    // The bytes kept back may begin a piece, or a short text, that goes on in the next part.
    const size_t settled = last ? size : size >= kSecretPiece ? size - (kSecretPiece - 1) : 0;
    const PieceIndex* index = g_pieceIndex.load();
    const size_t count = g_secretCount.load();
    Secret shortOnes[kMaxSecrets];
    size_t shortCount = 0;
    for (size_t s = 0; s < count; ++s)
        if (g_secrets[s].length < kSecretPiece) shortOnes[shortCount++] = g_secrets[s];
    size_t pending = m_pending;
    for (size_t i = 0; i < settled; ++i) {
        // The piece that starts here, then this byte masked: every piece that holds it starts here
        // or before.
        if (index && i + kSecretPiece <= size) {
            const uint64_t key = PieceAt(data + i);
            if (key && index->slots[index->Find(key)] == key && i + kSecretPiece > pending) pending = i + kSecretPiece;
        }
        for (size_t s = 0; s < shortCount; ++s) {
            const Secret& t = shortOnes[s];
            if (i + t.length <= size && data[i] == t.text[0] && std::memcmp(data + i, t.text, t.length) == 0 &&
                i + t.length > pending)
                pending = i + t.length;
        }
        if (i < pending) data[i] = '*';
    }
    m_pending = pending > settled ? pending - settled : 0;
    return settled;
}

void MaskSecrets(char* data, size_t size) { SecretMasker().Mask(data, size, true); }

void MaskSecretsInContext(CONTEXT& c)
{
    if (g_secretCount.load() == 0) return;
    // Each file of registers as one run of memory (a copy may have gone through several in a row),
    // then a register with any byte masked masked whole.
    struct File {
        char* first;
        size_t registers, width;
    };
    const File files[] = {
        {reinterpret_cast<char*>(&c.Rax), 16, sizeof c.Rax},
        // The save area's eight x87/MMX registers and sixteen vector registers, 16 bytes apart.
        {reinterpret_cast<char*>(c.FltSave) + 32, 8 + 16, 16},
        {reinterpret_cast<char*>(c.VectorRegister), 26, sizeof(M128A)},
    };
    for (const File& f : files) {
        char copy[26 * 16];
        const size_t size = f.registers * f.width;
        std::memcpy(copy, f.first, size);
        MaskSecrets(copy, size);
        for (size_t r = 0; r < f.registers; ++r)
            if (std::memcmp(copy + r * f.width, f.first + r * f.width, f.width) != 0)
                std::memset(f.first + r * f.width, '*', f.width);
    }
}

[[noreturn]] void CrashOnPurpose(const char* kind)
{
    const char* k = kind ? kind : "";
    if (std::strcmp(k, "fpe") == 0) {
#if defined(__x86_64__)
        asm volatile("xor %%ecx, %%ecx\n\tmov $1, %%eax\n\txor %%edx, %%edx\n\tdiv %%ecx" ::: "eax", "ecx", "edx");
#endif
    } else if (std::strcmp(k, "ill") == 0) {
        __builtin_trap();
    } else if (std::strcmp(k, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(k, "stack") == 0) {
        volatile int depth = 0;
        Recurse(&depth);
    } else if (std::strcmp(k, "cpp") == 0) {
        ThrowWhereNothingCatches();
    }
    // An address no mapping holds (not null, which the sanitizers would catch first).
    volatile uintptr_t nowhere = 16;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
    std::abort();
}

}  // namespace platform

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    if (filter) platform::Prepare();
    return platform::g_filter.exchange(filter);
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
