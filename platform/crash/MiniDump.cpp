// The minidump writer: the file is laid out first (every stream's place and size), then written
// from start to end with plain writes through a fixed buffer, where the texts kept out of dumps are
// masked in all of it. Stack memory and the threads' contexts are copied into fixed buffers first;
// in a context a register that holds a piece of a kept text is masked whole.
#include <sys/stat.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/crash/DbgHelp.h"
#include "platform/crash/ProcessImage.h"
#include "platform/crash/SignalSafe.h"
#include "platform/system/SystemInfo.h"

namespace {

constexpr uint32_t kSignature = 0x504d444d;  // "MDMP"
constexpr uint32_t kVersion = 0xa793;
constexpr uint32_t kThreadListStream = 3;
constexpr uint32_t kModuleListStream = 4;
constexpr uint32_t kMemoryListStream = 5;
constexpr uint32_t kExceptionStream = 6;
constexpr uint32_t kSystemInfoStream = 7;
constexpr uint32_t kMiscInfoStream = 15;
constexpr uint32_t kLinuxMapsStream = 0x47670009;
constexpr uint16_t kArchitectureAmd64 = 9;
constexpr uint32_t kPlatformLinux = 0x8201;
constexpr uint32_t kCvSignatureElf = 0x4c457042;  // "BpEL": the build id follows
constexpr uint64_t kRedZone = 128;
// How far below its stack's mapping the stack pointer of a thread whose stack ran out may lie (the
// same reach by which the fault is taken for a stack overflow).
constexpr uint64_t kOverflowReach = 64 * 1024;
constexpr size_t kMaxStack = 512 * 1024;
constexpr size_t kMaxUserStreams = 8;

#pragma pack(push, 4)
struct Place {
    uint32_t DataSize;
    uint32_t Rva;
};
struct MemoryDescriptor {
    uint64_t StartOfMemoryRange;
    Place Memory;
};
struct Header {
    uint32_t Signature, Version, NumberOfStreams, StreamDirectoryRva, CheckSum, TimeDateStamp;
    uint64_t Flags;
};
struct Directory {
    uint32_t StreamType;
    Place Location;
};
struct SystemInfo {
    uint16_t ProcessorArchitecture, ProcessorLevel, ProcessorRevision;
    uint8_t NumberOfProcessors, ProductType;
    uint32_t MajorVersion, MinorVersion, BuildNumber, PlatformId, CSDVersionRva;
    uint16_t SuiteMask, Reserved2;
    uint32_t VendorId[3], VersionInformation, FeatureInformation, AMDExtendedCpuFeatures;
};
struct MiscInfo {
    uint32_t SizeOfInfo, Flags1, ProcessId, ProcessCreateTime, ProcessUserTime, ProcessKernelTime;
};
struct Thread {
    uint32_t ThreadId, SuspendCount, PriorityClass, Priority;
    uint64_t Teb;
    MemoryDescriptor Stack;
    Place ThreadContext;
};
struct FixedFileInfo {
    uint32_t values[13];
};
struct Module {
    uint64_t BaseOfImage;
    uint32_t SizeOfImage, CheckSum, TimeDateStamp, ModuleNameRva;
    FixedFileInfo VersionInfo;
    Place CvRecord, MiscRecord;
    uint64_t Reserved0, Reserved1;
};
struct ExceptionStream {
    uint32_t ThreadId, Alignment;
    uint32_t ExceptionCode, ExceptionFlags;
    uint64_t ExceptionRecord, ExceptionAddress;
    uint32_t NumberParameters, UnusedAlignment;
    uint64_t ExceptionInformation[15];
    Place ThreadContext;
};
#pragma pack(pop)
static_assert(sizeof(Header) == 32 && sizeof(Directory) == 12 && sizeof(SystemInfo) == 56);
static_assert(sizeof(Thread) == 48 && sizeof(Module) == 108 && sizeof(ExceptionStream) == 168);

constexpr size_t kMaxModules = 1024;
constexpr size_t kMaxThreads = 65;
constexpr size_t kMaxOtherStack = 128 * 1024;
char g_stack[kMaxStack];
CONTEXT g_context;  // a thread's context as the dump keeps it
struct DumpThread {
    uint32_t id;
    const CONTEXT* context;
    uint64_t stackStart, stackSize, stackReadable;
    uint32_t contextRva, stackRva;
};
DumpThread g_dumpThreads[kMaxThreads];
uint8_t g_buildIds[kMaxModules][32];
uint32_t g_buildIdSizes[kMaxModules];
uint32_t g_nameRvas[kMaxModules];
uint32_t g_cvRvas[kMaxModules];

uint32_t Align4(uint64_t v) { return static_cast<uint32_t>((v + 3) & ~uint64_t{3}); }

// The next code point of UTF-8 text (a stray byte stands for itself).
uint32_t NextCodePoint(const unsigned char*& p)
{
    uint32_t cp = *p++;
    int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    if (more) cp &= 0x3Fu >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// The UTF-16 code units of UTF-8 text.
size_t Utf16Length(const char* s)
{
    size_t n = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(s); *p;) n += NextCodePoint(p) > 0xFFFF ? 2 : 1;
    return n;
}

DWORD FileTime(const char* path)
{
    struct stat st;
    return path && ::stat(path, &st) == 0 ? static_cast<DWORD>(st.st_mtime) : 0;
}

// Writes the file from start to end through a fixed buffer, where every byte the dump holds (its
// streams, the threads' stacks and contexts, the caller's streams) has the texts kept out of dumps
// masked before it goes out.
char g_out[64 * 1024];

class Writer {
public:
    explicit Writer(int fd) : m_fd(fd) {}
    bool Ok() const { return m_ok; }
    uint64_t At() const { return m_at; }
    void Bytes(const void* data, size_t size)
    {
        const char* from = static_cast<const char*>(data);
        m_at += size;
        while (m_ok && size > 0) {
            const size_t n = size < sizeof g_out - m_held ? size : sizeof g_out - m_held;
            std::memcpy(g_out + m_held, from, n);
            m_held += n;
            from += n;
            size -= n;
            if (m_held == sizeof g_out) Flush(false);
        }
    }
    // The end of the file: what is held goes out.
    bool Finish()
    {
        Flush(true);
        return m_ok;
    }
    template <class T>
    void Put(const T& value)
    {
        Bytes(&value, sizeof value);
    }
    void PadTo(uint64_t rva)
    {
        static const char zeros[16] = {};
        while (m_ok && m_at < rva) Bytes(zeros, rva - m_at < sizeof zeros ? rva - m_at : sizeof zeros);
    }
    // A minidump string: its byte length, the UTF-16 units, and a zero unit.
    void String(const char* s)
    {
        const uint32_t units = static_cast<uint32_t>(Utf16Length(s));
        Put(units * 2);
        uint16_t buf[64];
        size_t n = 0;
        for (const auto* p = reinterpret_cast<const unsigned char*>(s); *p;) {
            uint32_t cp = NextCodePoint(p);
            if (cp > 0xFFFF && cp < 0x110000) {
                cp -= 0x10000;
                buf[n++] = static_cast<uint16_t>(0xD800 + (cp >> 10));
                buf[n++] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
            } else {
                buf[n++] = static_cast<uint16_t>(cp);
            }
            if (n >= 62) {
                Bytes(buf, n * 2);
                n = 0;
            }
        }
        buf[n++] = 0;
        Bytes(buf, n * 2);
    }

private:
    void Flush(bool last)
    {
        const size_t settled = m_masker.Mask(g_out, m_held, last);
        m_ok = m_ok && platform::SafeWriteAll(m_fd, g_out, settled);
        std::memmove(g_out, g_out + settled, m_held - settled);
        m_held -= settled;
    }

    int m_fd;
    bool m_ok = true;
    uint64_t m_at = 0;
    size_t m_held = 0;
    platform::SecretMasker m_masker;
};

uint32_t StringSize(const char* s) { return Align4(4 + 2 * (Utf16Length(s) + 1)); }

// The readable and writable mapping that begins above an address and nearest to it, not further
// than the reach; null when there is none.
const platform::MappedRegion* RegionJustAbove(uint64_t address, uint64_t reach)
{
    const platform::MappedRegion* best = nullptr;
    for (size_t i = 0; i < platform::RegionCount(); ++i) {
        const platform::MappedRegion& r = platform::RegionAt(i);
        if (r.start <= address || r.start - address > reach) continue;
        if ((r.access & (platform::kMapRead | platform::kMapWrite)) != (platform::kMapRead | platform::kMapWrite)) continue;
        if (!best || r.start < best->start) best = &r;
    }
    return best;
}

// The part of a thread's stack the dump keeps: from just below its stack pointer (the red zone)
// up to the end of the stack's mapping, at most max bytes. When the stack has run out, the stack
// pointer lies below the mapping, in its guard page or in the gap the system keeps below a stack:
// the part kept then reaches down there all the same, and its bytes below the mapping (which
// cannot be read) are zeros in the dump. `readable` is where the bytes that can be read begin.
// The main thread's stack ends in the texts of the command line and the environment, from the
// program's name (argv[0]) on: the part kept stops below them, so the launcher's parameters never
// reach a dump, whenever the crash comes.
bool StackRange(uint64_t sp, uint64_t max, uint64_t* start, uint64_t* size, uint64_t* readable)
{
    const platform::MappedRegion* r = platform::RegionHolding(sp);
    const bool overflowed = !r || !(r->access & platform::kMapRead);
    if (overflowed) r = RegionJustAbove(sp, kOverflowReach);
    if (!r) return false;
    uint64_t from = sp >= kRedZone ? sp - kRedZone : 0;
    from &= ~uint64_t{15};
    if (!overflowed && from < r->start) from = r->start;
    uint64_t to = r->end;
    const auto launchTexts = reinterpret_cast<uint64_t>(program_invocation_name);
    if (launchTexts > from && launchTexts < to) to = launchTexts;
    if (to - from > max) to = from + max;
    if (to <= r->start) return false;
    *start = from;
    *size = to - from;
    *readable = from > r->start ? from : r->start;
    return true;
}

}  // namespace

BOOL MiniDumpWriteDumpImpl(HANDLE, DWORD processId, HANDLE file, MINIDUMP_TYPE type,
                           const MINIDUMP_EXCEPTION_INFORMATION* exception,
                           const MINIDUMP_USER_STREAM_INFORMATION* userStreams)
{
    const int fd = platform::DescriptorOf(file);
    if (fd < 0) return FALSE;
    platform::SnapshotProcessImage();
    const EXCEPTION_POINTERS* ep = exception ? exception->ExceptionPointers : nullptr;
    const CONTEXT* context = ep ? ep->ContextRecord : nullptr;
    const platform::CrashSignal* crash = platform::CrashSignalOf(ep);
    if (!crash && context) crash = platform::CrashSignalOfContext(context);

    // The system.
    utsname un{};
    ::uname(&un);
    char csd[sizeof un.release + sizeof un.version + sizeof un.machine + 8];
    platform::SafeFormat(csd, sizeof csd, "%s %s %s", un.release, un.version, un.machine);
    SystemInfo sys{};
    sys.ProcessorArchitecture = kArchitectureAmd64;
    sys.NumberOfProcessors = 1;
    sys.ProductType = 1;
    sys.PlatformId = kPlatformLinux;
    {
        const char* p = un.release;
        uint32_t* parts[3] = {&sys.MajorVersion, &sys.MinorVersion, &sys.BuildNumber};
        for (uint32_t* part : parts) {
            while (*p >= '0' && *p <= '9') *part = *part * 10 + static_cast<uint32_t>(*p++ - '0');
            if (*p == '.') ++p;
        }
        uint32_t regs[4];
        if (platform::Cpuid(0, regs)) {
            sys.VendorId[0] = regs[1];
            sys.VendorId[1] = regs[3];
            sys.VendorId[2] = regs[2];
        }
        if (platform::Cpuid(1, regs)) {
            sys.VersionInformation = regs[0];
            sys.FeatureInformation = regs[3];
            sys.ProcessorLevel = static_cast<uint16_t>((regs[0] >> 8) & 0xF);
            sys.ProcessorRevision = static_cast<uint16_t>(regs[0] & 0xFF);
        }
    }

    // The threads: the faulting one first, then the others stopped for the crash; each with its
    // context and its stack.
    const bool haveThread = context != nullptr;
    size_t threadCount = 0;
    if (haveThread) {
        g_dumpThreads[threadCount++] = {exception->ThreadId, context, 0, 0, 0, 0, 0};
        const size_t others = crash ? platform::CrashThreadCount() : 0;
        for (size_t i = 0; i < others && threadCount < kMaxThreads; ++i) {
            const platform::CrashThread& t = platform::CrashThreadAt(i);
            if (t.threadId != exception->ThreadId) g_dumpThreads[threadCount++] = {t.threadId, &t.context, 0, 0, 0, 0, 0};
        }
    }
    size_t stacks = 0;
    for (size_t i = 0; i < threadCount; ++i) {
        DumpThread& t = g_dumpThreads[i];
        if (StackRange(t.context->Rsp, i == 0 ? kMaxStack : kMaxOtherStack, &t.stackStart, &t.stackSize,
                       &t.stackReadable))
            ++stacks;
    }

    const size_t moduleCount = platform::ModuleCount() < kMaxModules ? platform::ModuleCount() : kMaxModules;
    size_t mapLength = 0;
    const char* mapText = platform::ProcessMapText(&mapLength);
    const size_t users = userStreams ? (userStreams->UserStreamCount < kMaxUserStreams ? userStreams->UserStreamCount
                                                                                       : kMaxUserStreams)
                                     : 0;

    // The layout.
    const uint32_t streamCount = 6 + (haveThread ? 1 : 0) + static_cast<uint32_t>(users);
    uint64_t at = sizeof(Header);
    const uint32_t directoryRva = static_cast<uint32_t>(at);
    at += streamCount * sizeof(Directory);
    const uint32_t systemRva = Align4(at);
    const uint32_t csdRva = Align4(systemRva + sizeof(SystemInfo));
    at = csdRva + StringSize(csd);
    const uint32_t miscRva = Align4(at);
    at = miscRva + sizeof(MiscInfo);
    const uint32_t exceptionRva = Align4(at);
    at = exceptionRva + (haveThread ? sizeof(ExceptionStream) : 0);
    const uint32_t threadListRva = Align4(at);
    at = threadListRva + 4 + threadCount * sizeof(Thread);
    for (size_t i = 0; i < threadCount; ++i) {
        g_dumpThreads[i].contextRva = static_cast<uint32_t>((at + 15) & ~uint64_t{15});
        at = g_dumpThreads[i].contextRva + sizeof(CONTEXT);
    }
    const uint32_t contextRva = threadCount ? g_dumpThreads[0].contextRva : 0;
    const uint32_t moduleListRva = Align4(at);
    at = moduleListRva + 4 + moduleCount * sizeof(Module);
    for (size_t i = 0; i < moduleCount; ++i) {
        const platform::MappedModule& m = platform::ModuleAt(i);
        g_nameRvas[i] = Align4(at);
        at = g_nameRvas[i] + StringSize(m.path);
        g_buildIdSizes[i] = static_cast<uint32_t>(platform::ModuleBuildId(m, g_buildIds[i], sizeof g_buildIds[i]));
        g_cvRvas[i] = Align4(at);
        at = g_cvRvas[i] + (g_buildIdSizes[i] ? 4 + g_buildIdSizes[i] : 0);
    }
    const uint32_t memoryListRva = Align4(at);
    at = memoryListRva + 4 + stacks * sizeof(MemoryDescriptor);
    const uint32_t mapsRva = Align4(at);
    at = mapsRva + mapLength;
    uint32_t userRvas[kMaxUserStreams];
    for (size_t i = 0; i < users; ++i) {
        userRvas[i] = Align4(at);
        at = userRvas[i] + userStreams->UserStreamArray[i].BufferSize;
    }
    for (size_t i = 0; i < threadCount; ++i) {
        DumpThread& t = g_dumpThreads[i];
        if (!t.stackSize) continue;
        t.stackRva = static_cast<uint32_t>((at + 15) & ~uint64_t{15});
        at = t.stackRva + t.stackSize;
    }
    if (at > 0xFFFFFFFFu) return FALSE;

    Writer w(fd);
    // Header and directory.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    w.Put(Header{kSignature, kVersion, streamCount, directoryRva, 0, static_cast<uint32_t>(now.tv_sec), type});
    w.Put(Directory{kSystemInfoStream, {sizeof(SystemInfo), systemRva}});
    w.Put(Directory{kMiscInfoStream, {sizeof(MiscInfo), miscRva}});
    w.Put(Directory{kThreadListStream, {static_cast<uint32_t>(4 + threadCount * sizeof(Thread)), threadListRva}});
    w.Put(Directory{kModuleListStream,
                    {static_cast<uint32_t>(4 + moduleCount * sizeof(Module)), moduleListRva}});
    w.Put(Directory{kMemoryListStream,
                    {static_cast<uint32_t>(4 + stacks * sizeof(MemoryDescriptor)), memoryListRva}});
    w.Put(Directory{kLinuxMapsStream, {static_cast<uint32_t>(mapLength), mapsRva}});
    if (haveThread) w.Put(Directory{kExceptionStream, {sizeof(ExceptionStream), exceptionRva}});
    for (size_t i = 0; i < users; ++i) {
        const MINIDUMP_USER_STREAM& u = userStreams->UserStreamArray[i];
        w.Put(Directory{u.Type, {u.BufferSize, userRvas[i]}});
    }

    w.PadTo(systemRva);
    sys.CSDVersionRva = csdRva;
    w.Put(sys);
    w.PadTo(csdRva);
    w.String(csd);

    w.PadTo(miscRva);
    w.Put(MiscInfo{sizeof(MiscInfo), 1, processId, 0, 0, 0});

    if (haveThread) {
        w.PadTo(exceptionRva);
        ExceptionStream e{};
        e.ThreadId = exception->ThreadId;
        if (crash) {
            // A Linux dump names the signal, its code and the address it was about.
            e.ExceptionCode = static_cast<uint32_t>(crash->signal);
            e.ExceptionFlags = static_cast<uint32_t>(crash->code);
            e.ExceptionAddress = crash->address;
        } else if (ep->ExceptionRecord) {
            e.ExceptionCode = ep->ExceptionRecord->ExceptionCode;
            e.ExceptionFlags = ep->ExceptionRecord->ExceptionFlags;
            e.ExceptionAddress = reinterpret_cast<uint64_t>(ep->ExceptionRecord->ExceptionAddress);
        }
        e.ThreadContext = {sizeof(CONTEXT), contextRva};
        w.Put(e);
    }

    w.PadTo(threadListRva);
    w.Put(static_cast<uint32_t>(threadCount));
    for (size_t i = 0; i < threadCount; ++i) {
        const DumpThread& d = g_dumpThreads[i];
        Thread t{};
        t.ThreadId = d.id;
        t.Stack = {d.stackStart, {static_cast<uint32_t>(d.stackSize), d.stackRva}};
        t.ThreadContext = {sizeof(CONTEXT), d.contextRva};
        w.Put(t);
    }
    for (size_t i = 0; i < threadCount; ++i) {
        w.PadTo(g_dumpThreads[i].contextRva);
        g_context = *g_dumpThreads[i].context;
        platform::MaskSecretsInContext(g_context);
        w.Bytes(&g_context, sizeof(CONTEXT));
    }

    w.PadTo(moduleListRva);
    w.Put(static_cast<uint32_t>(moduleCount));
    for (size_t i = 0; i < moduleCount; ++i) {
        const platform::MappedModule& m = platform::ModuleAt(i);
        Module mod{};
        mod.BaseOfImage = m.base;
        mod.SizeOfImage = static_cast<uint32_t>(m.end - m.base);
        mod.TimeDateStamp = FileTime(m.path);
        mod.ModuleNameRva = g_nameRvas[i];
        if (g_buildIdSizes[i]) mod.CvRecord = {4 + g_buildIdSizes[i], g_cvRvas[i]};
        w.Put(mod);
    }
    for (size_t i = 0; i < moduleCount; ++i) {
        w.PadTo(g_nameRvas[i]);
        w.String(platform::ModuleAt(i).path);
        w.PadTo(g_cvRvas[i]);
        if (g_buildIdSizes[i]) {
            w.Put(kCvSignatureElf);
            w.Bytes(g_buildIds[i], g_buildIdSizes[i]);
        }
    }

    w.PadTo(memoryListRva);
    w.Put(static_cast<uint32_t>(stacks));
    for (size_t i = 0; i < threadCount; ++i) {
        const DumpThread& d = g_dumpThreads[i];
        if (d.stackSize) w.Put(MemoryDescriptor{d.stackStart, {static_cast<uint32_t>(d.stackSize), d.stackRva}});
    }

    w.PadTo(mapsRva);
    w.Bytes(mapText, mapLength);
    for (size_t i = 0; i < users; ++i) {
        w.PadTo(userRvas[i]);
        w.Bytes(userStreams->UserStreamArray[i].Buffer, userStreams->UserStreamArray[i].BufferSize);
    }

    for (size_t i = 0; i < threadCount; ++i) {
        const DumpThread& d = g_dumpThreads[i];
        if (!d.stackSize) continue;
        w.PadTo(d.stackRva);
        const size_t unreadable = static_cast<size_t>(d.stackReadable - d.stackStart);
        std::memset(g_stack, 0, unreadable);
        platform::SafeCopyMemory(g_stack + unreadable, reinterpret_cast<const void*>(d.stackReadable),
                                 d.stackSize - unreadable);
        w.Bytes(g_stack, d.stackSize);
    }
    return w.Finish() ? TRUE : FALSE;
}
