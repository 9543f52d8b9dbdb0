// The platform's debugging help library, "DBGHELP.DLL": the process's modules, their symbols, a
// walk of the call stack, and minidumps in the standard minidump format (the form standard
// debuggers open, for example `lldb -c FILE`). A program loads it by its name (LoadLibraryA of
// "DBGHELP.DLL" finds the platform's own) and looks its entry points up by name.
//
// Every function here may run inside a handler of a fatal signal: they read the process's map and
// the modules' files into fixed buffers and write with plain system calls. The symbol functions work
// on one snapshot of the process, taken by SymInitialize; they are not for two threads at a time.
//
// A minidump holds: the system (x86-64 Linux), the process id, the exception and the faulting
// thread's context, the thread list with each thread's context and stack memory, the module list
// (base, size, name and build id of every mapped file), the process's memory map, and the caller's
// user streams; in all of it every piece of a text given to KeepOutOfCrashDumps is masked (see
// SecretMasker; a register that holds one is masked whole). The command line and the environment
// are not in it (the main thread's stack is kept up to where their texts begin).
#pragma once

#include "platform/crash/Exceptions.h"
#include "platform/system/SystemTypes.h"

constexpr DWORD SYMOPT_CASE_INSENSITIVE = 0x00000001;
constexpr DWORD SYMOPT_LOAD_LINES = 0x00000010;
constexpr DWORD SYMOPT_OMAP_FIND_NEAREST = 0x00000020;
constexpr DWORD SYMOPT_FAIL_CRITICAL_ERRORS = 0x00000200;
constexpr DWORD SYMOPT_AUTO_PUBLICS = 0x00010000;
constexpr DWORD SYMOPT_NO_IMAGE_SEARCH = 0x00020000;
constexpr DWORD SYMOPT_NO_PROMPTS = 0x00080000;
constexpr DWORD SYMOPT_DEBUG = 0x80000000;

enum MINIDUMP_TYPE : DWORD {
    MiniDumpNormal = 0x0,
    MiniDumpWithDataSegs = 0x1,
    MiniDumpWithFullMemory = 0x2,
    MiniDumpFilterMemory = 0x8,
};

struct MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;  // the faulting thread
    EXCEPTION_POINTERS* ExceptionPointers;
    BOOL ClientPointers;
};

struct MINIDUMP_USER_STREAM {
    ULONG Type;
    ULONG BufferSize;
    void* Buffer;
};

struct MINIDUMP_USER_STREAM_INFORMATION {
    ULONG UserStreamCount;
    MINIDUMP_USER_STREAM* UserStreamArray;
};

struct MINIDUMP_CALLBACK_INFORMATION;

struct IMAGEHLP_MODULE {
    DWORD SizeOfStruct;
    DWORD64 BaseOfImage;
    DWORD ImageSize;
    DWORD TimeDateStamp;
    DWORD CheckSum;
    DWORD NumSyms;
    DWORD SymType;
    CHAR ModuleName[32];
    CHAR ImageName[256];
    CHAR LoadedImageName[256];
};

struct SYMBOL_INFO {
    ULONG SizeOfStruct;
    ULONG TypeIndex;
    ULONGLONG Reserved[2];
    ULONG Index;
    ULONG Size;
    ULONGLONG ModBase;
    ULONG Flags;
    ULONGLONG Value;
    ULONGLONG Address;
    ULONG Register;
    ULONG Scope;
    ULONG Tag;
    ULONG NameLen;
    ULONG MaxNameLen;
    CHAR Name[1];
};
static_assert(sizeof(SYMBOL_INFO) == 88, "the platform's symbol record");

struct IMAGEHLP_LINE64 {
    DWORD SizeOfStruct;
    void* Key;
    DWORD LineNumber;
    CHAR* FileName;
    DWORD64 Address;
};

constexpr DWORD AddrModeFlat = 3;
struct ADDRESS64 {
    DWORD64 Offset;
    WORD Segment;
    DWORD Mode;
};

struct STACKFRAME {
    ADDRESS64 AddrPC;
    ADDRESS64 AddrReturn;
    ADDRESS64 AddrFrame;
    ADDRESS64 AddrStack;
    void* FuncTableEntry;
    DWORD64 Params[4];
    BOOL Far;
    BOOL Virtual;
    DWORD64 Reserved[3];  // the walk's own place
};

constexpr DWORD IMAGE_FILE_MACHINE_AMD64 = 0x8664;

using PSYM_ENUMMODULES_CALLBACK = BOOL (*)(const char* moduleName, DWORD64 baseOfDll, void* userContext);

// The entry points, with the platform's names.
BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE type,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception,
                       const MINIDUMP_USER_STREAM_INFORMATION* userStreams,
                       const MINIDUMP_CALLBACK_INFORMATION* callback);
// Fills the record of the module whose base is given (SizeOfStruct set by the caller).
BOOL SymGetModuleInfo(HANDLE process, DWORD64 base, IMAGEHLP_MODULE* info);
BOOL SymCleanup(HANDLE process);
DWORD SymSetOptions(DWORD options);
// Takes the snapshot of the process's modules.
BOOL SymInitialize(HANDLE process, const char* searchPath, BOOL invadeProcess);
// A module's time stamp: the last change of its file (seconds since 1970).
DWORD GetTimestampForLoadedLibrary(HMODULE module);
// Calls back with each module's file name and base, in the order of the process's map, until the
// callback returns FALSE.
BOOL SymEnumerateModules(HANDLE process, PSYM_ENUMMODULES_CALLBACK callback, void* context);
// The source line of an address, from the module's line table: the file (a buffer of the library's,
// valid until the next call), the line, the address where its code starts and the displacement.
BOOL SymGetLineFromAddr64(HANDLE process, DWORD64 address, DWORD* displacement, IMAGEHLP_LINE64* line);
// The function that holds the address (its name as the module spells it) and the displacement.
BOOL SymFromAddr(HANDLE process, DWORD64 address, DWORD64* displacement, SYMBOL_INFO* symbol);
// One step of a walk of the call stack from the context: the first call (AddrPC.Offset 0) gives the
// context's own frame, each further call the caller's. For the context of an exception being
// handled the steps follow the unwinder's stack of CrashSignal; for any other context the frame
// pointers. FALSE when the stack ends.
BOOL StackWalk(DWORD machineType, HANDLE process, HANDLE thread, STACKFRAME* frame, void* context,
               void* readMemory, void* functionTableAccess, void* getModuleBase, void* translateAddress);

namespace platform {

// An export of the library by name, for the module loader; null for an unknown name.
FARPROC DbgHelpExport(const char* name);
// A file descriptor as the file handle MiniDumpWriteDump takes, and back (-1 for no file).
HANDLE FileHandleOf(int fd);
int DescriptorOf(HANDLE file);

}  // namespace platform
