/*
 * Answers debugging queries about the running process from the module table that SymInitialize
 * fills. The symbol queries refuse to work until that call has succeeded; they find the module
 * that holds an address, subtract its load bias to get the address as the ELF file knows it, and
 * add the bias back to what they return. StackWalk keeps its position in the caller's STACKFRAME,
 * so the same record must be passed to every step. DbgHelpExport hands the entry points out by
 * name.
 */
#include "platform/crash/DbgHelp.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/crash/ProcessImage.h"
#include "platform/crash/SignalSafe.h"
#include "platform/system/Errors.h"
#include "platform/system/Modules.h"

namespace {

DWORD g_options = 0;
bool g_initialised = false;

// Returns a pointer into path, not a copy: "/usr/lib/libm.so" gives "libm.so", and a path without
// a slash comes back whole.
const char* FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/') name = p + 1;
    return name;
}

DWORD FileTime(const char* path)
{
    struct stat st;
    if (!path || ::stat(path, &st) != 0) return 0;
    return static_cast<DWORD>(st.st_mtime);
}

// The frame-pointer walk: [rbp] is the caller's rbp, [rbp + 8] the return address.
bool NextByFramePointer(STACKFRAME* frame)
{
    const uint64_t fp = frame->AddrFrame.Offset;
    // Checked before the read below, since a damaged frame chain would otherwise cause a second
    // fault while a crash is being handled.
    if (!fp || (fp & 7) || !platform::IsReadable(fp, 16)) return false;
    const auto* slots = reinterpret_cast<const uint64_t*>(fp);
    // The stack grows down, so a caller's frame must lie higher; insisting on that also keeps a
    // circular chain from looping forever. A zero return address ends the walk.
    if (!slots[1] || slots[0] <= fp) return false;
    frame->AddrPC.Offset = slots[1];
    // The caller's stack pointer once the saved rbp and the return address are popped: for fp
    // 0x7000 the return address is at 0x7008 and this is 0x7010.
    frame->AddrStack.Offset = fp + 16;
    frame->AddrFrame.Offset = slots[0];
    return true;
}

}  // namespace

BOOL MiniDumpWriteDumpImpl(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE type,
                           const MINIDUMP_EXCEPTION_INFORMATION* exception,
                           const MINIDUMP_USER_STREAM_INFORMATION* userStreams);

BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE type,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception,
                       const MINIDUMP_USER_STREAM_INFORMATION* userStreams, const MINIDUMP_CALLBACK_INFORMATION*)
{
    return MiniDumpWriteDumpImpl(process, processId, file, type, exception, userStreams);
}

BOOL SymInitialize(HANDLE, const char*, BOOL)
{
    // A failed snapshot still counts as success when the module table already has entries.
    g_initialised = platform::SnapshotProcessImage() || platform::ModuleCount() > 0;
    return g_initialised ? TRUE : FALSE;
}

BOOL SymCleanup(HANDLE)
{
    g_initialised = false;
    return TRUE;
}

DWORD SymSetOptions(DWORD options)
{
    g_options = options;
    return g_options;
}

BOOL SymEnumerateModules(HANDLE process, PSYM_ENUMMODULES_CALLBACK callback, void* context)
{
    if (!g_initialised || !callback) return FALSE;
    for (size_t i = 0; i < platform::ModuleCount(); ++i) {
        const platform::MappedModule& m = platform::ModuleAt(i);
        // A callback that returns FALSE only ends the listing early; the function still reports
        // TRUE.
        if (!callback(FileNameOf(m.path), m.base, context)) break;
    }
    return TRUE;
}

BOOL SymGetModuleInfo(HANDLE, DWORD64 base, IMAGEHLP_MODULE* info)
{
    if (!g_initialised || !info) return FALSE;
    for (size_t i = 0; i < platform::ModuleCount(); ++i) {
        const platform::MappedModule& m = platform::ModuleAt(i);
        // Only the exact base matches; an address inside the module does not find it.
        if (m.base != base) continue;
        // The caller's SizeOfStruct is saved because the memset clears the whole record.
        const DWORD size = info->SizeOfStruct;
        std::memset(info, 0, sizeof *info);
        info->SizeOfStruct = size;
        info->BaseOfImage = m.base;
        info->ImageSize = static_cast<DWORD>(m.end - m.base);
        info->TimeDateStamp = FileTime(m.path);
        platform::SafeCopy(info->ModuleName, sizeof info->ModuleName, FileNameOf(m.path));
        platform::SafeCopy(info->ImageName, sizeof info->ImageName, m.path);
        platform::SafeCopy(info->LoadedImageName, sizeof info->LoadedImageName, m.path);
        return TRUE;
    }
    return FALSE;
}

DWORD GetTimestampForLoadedLibrary(HMODULE module)
{
    char path[4096];
    // Null and the main program's own handle both mean the executable, whose path comes from
    // /proc.
    if (!module || module == GetModuleHandleA(nullptr)) {
        // readlink adds no terminator, so one byte is held back for it.
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0) return 0;
        path[n] = '\0';
        return FileTime(path);
    }
    link_map* map = nullptr;
    if (::dlinfo(reinterpret_cast<void*>(module), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return 0;
    return FileTime(map->l_name);
}

BOOL SymGetLineFromAddr64(HANDLE, DWORD64 address, DWORD* displacement, IMAGEHLP_LINE64* line)
{
    static char file[1024];
    if (!g_initialised || !line) return FALSE;
    const platform::MappedModule* m = platform::ModuleHolding(address);
    uint64_t bias = 0, start = 0;
    uint32_t number = 0;
    // With a bias of 0x555555554000, address 0x555555555139 is looked up in the file as 0x1139.
    if (!m || !platform::ModuleLoadBias(*m, &bias) ||
        !platform::ElfLineOf(m->path, address - bias, file, sizeof file, &number, &start))
        return FALSE;
    line->FileName = file;
    line->LineNumber = number;
    line->Address = start + bias;
    if (displacement) *displacement = static_cast<DWORD>(address - line->Address);
    return TRUE;
}

BOOL SymFromAddr(HANDLE, DWORD64 address, DWORD64* displacement, SYMBOL_INFO* symbol)
{
    if (!g_initialised || !symbol) return FALSE;
    const platform::MappedModule* m = platform::ModuleHolding(address);
    uint64_t bias = 0;
    if (!m || !platform::ModuleLoadBias(*m, &bias)) return FALSE;
    uint64_t start = 0, size = 0;
    // Name is declared with one byte and the caller allocates the rest behind the record, so
    // MaxNameLen is the only bound on the write; 0 is taken as the one declared byte.
    const size_t capacity = symbol->MaxNameLen ? symbol->MaxNameLen : 1;
    if (!platform::ElfSymbolOf(m->path, address - bias, symbol->Name, capacity, &start, &size)) return FALSE;
    symbol->NameLen = static_cast<ULONG>(platform::SafeStrLen(symbol->Name));
    symbol->Address = start + bias;
    symbol->Size = static_cast<ULONG>(size);
    symbol->ModBase = m->base;
    if (displacement) *displacement = address - symbol->Address;
    return TRUE;
}

BOOL StackWalk(DWORD, HANDLE, HANDLE, STACKFRAME* frame, void* context, void*, void*, void*, void*)
{
    if (!frame || !context) return FALSE;
    const auto* c = static_cast<const CONTEXT*>(context);
    // Reserved[0]: how many frames were given so far.
    const uint64_t step = frame->AddrPC.Offset == 0 ? 0 : frame->Reserved[0];
    // The first call clears the record, so the caller only has to set AddrPC.Offset to 0 to start
    // or restart a walk.
    if (step == 0) {
        std::memset(frame, 0, sizeof *frame);
        frame->AddrPC = {c->Rip, 0, AddrModeFlat};
        frame->AddrFrame = {c->Rbp, 0, AddrModeFlat};
        frame->AddrStack = {c->Rsp, 0, AddrModeFlat};
        frame->Reserved[0] = 1;
        return c->Rip ? TRUE : FALSE;
    }
    if (const platform::CrashSignal* crash = platform::CrashSignalOfContext(c)) {
        // Frame 0 was given by the first call, so a stack of 3 frames yields frames[1] and
        // frames[2] here and then FALSE.
        if (step >= crash->frameCount) return FALSE;
        frame->AddrPC.Offset = crash->frames[step];
        // The callee's frame base is the caller's stack pointer after the return, hence the index
        // one lower.
        frame->AddrStack.Offset = crash->frameBases[step - 1];
        frame->AddrFrame.Offset = crash->frameBases[step];
        frame->Reserved[0] = step + 1;
        return TRUE;
    }
    // A walk may start without SymInitialize, and the readability check needs the process's map.
    // g_initialised stays false, so the symbol functions remain closed.
    if (!g_initialised) platform::SnapshotProcessImage();
    if (!NextByFramePointer(frame)) return FALSE;
    frame->Reserved[0] = step + 1;
    return TRUE;
}

namespace platform {

namespace {

// A function as a module's export (the caller casts it back to its own type).
template <class F>
FARPROC AsExport(F* fn)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fn));
}

}  // namespace

// The match is exact and case-sensitive, and a null name finds nothing. The caller must cast the
// result back to the function's real type before calling it.
FARPROC DbgHelpExport(const char* name)
{
    struct Entry {
        const char* name;
        FARPROC fn;
    };
    static const Entry kEntries[] = {
        {"MiniDumpWriteDump", AsExport(&MiniDumpWriteDump)},
        {"SymGetModuleInfo", AsExport(&SymGetModuleInfo)},
        {"SymCleanup", AsExport(&SymCleanup)},
        {"SymSetOptions", AsExport(&SymSetOptions)},
        {"SymInitialize", AsExport(&SymInitialize)},
        {"GetTimestampForLoadedLibrary", AsExport(&GetTimestampForLoadedLibrary)},
        {"SymEnumerateModules", AsExport(&SymEnumerateModules)},
        {"SymGetLineFromAddr64", AsExport(&SymGetLineFromAddr64)},
        {"SymFromAddr", AsExport(&SymFromAddr)},
        {"StackWalk", AsExport(&StackWalk)},
    };
    for (const Entry& e : kEntries)
        if (name && std::strcmp(name, e.name) == 0) return e.fn;
    return nullptr;
}

// Shifted by one so that descriptor 0 does not become a null handle: 0 maps to 1, and -1 maps to
// null, which DescriptorOf turns back into -1.
HANDLE FileHandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }
int DescriptorOf(HANDLE file) { return static_cast<int>(reinterpret_cast<intptr_t>(file) - 1); }

}  // namespace platform
