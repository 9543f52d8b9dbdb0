// The debugging help library: its modules and symbols in this process, and a minidump of a real
// crash (in a child process), read back field by field. The system's own tools are the oracle for
// what the files say (readelf for build ids and sections).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "platform/crash/DbgHelp.h"
#include "platform/crash/ProcessImage.h"
#include "platform/crash/SignalSafe.h"
#include "platform/system/Modules.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"

extern "C" [[gnu::noinline]] int LumoDbgHelpProbe(int x)
{
    return x * 3 + 1;
}

namespace {

std::string ExePath()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string RunTool(const std::string& program, const std::vector<std::string>& args)
{
    return RunChild(program, args, {{"LC_ALL", "C"}}, {}, 30000).output;
}

// readelf's "Build ID: <hex>" of a file.
std::string BuildIdOf(const std::string& path)
{
    const std::string out = RunTool("/usr/bin/readelf", {"-n", path});
    const size_t at = out.find("Build ID: ");
    if (at == std::string::npos) return {};
    std::string id = out.substr(at + 10);
    return id.substr(0, id.find_first_of("\r\n"));
}

TEST(DbgHelp, IsThePlatformsOwnModuleFoundByName)
{
    HMODULE a = LoadLibraryA("DBGHELP.DLL");
    HMODULE b = LoadLibraryA("dbghelp.dll");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    for (const char* name : {"MiniDumpWriteDump", "SymGetModuleInfo", "SymCleanup", "SymSetOptions", "SymInitialize",
                             "GetTimestampForLoadedLibrary", "SymEnumerateModules", "SymGetLineFromAddr64",
                             "SymFromAddr", "StackWalk"})
        EXPECT_NE(GetProcAddress(a, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(a, "SymLoadModule"), nullptr);
    char path[4096];
    EXPECT_GT(GetModuleFileNameA(a, path, sizeof path), 0u);
    EXPECT_EQ(FreeLibrary(a), TRUE);
    // A path never means the platform's own.
    EXPECT_EQ(LoadLibraryA("./DBGHELP.DLL"), nullptr);
}

BOOL Collect(const char* name, DWORD64 base, void* context)
{
    (*static_cast<std::map<std::string, DWORD64>*>(context))[name] = base;
    return TRUE;
}

TEST(DbgHelp, KnowsTheModulesAndTheirSymbols)
{
    HANDLE self = GetCurrentProcess();
    ASSERT_EQ(SymInitialize(self, nullptr, TRUE), TRUE);
    std::map<std::string, DWORD64> modules;
    ASSERT_EQ(SymEnumerateModules(self, Collect, &modules), TRUE);
    const std::string exe = ExePath();
    const std::string exeName = exe.substr(exe.rfind('/') + 1);
    ASSERT_EQ(modules.count(exeName), 1u);
    EXPECT_EQ(modules.count("libc.so.6"), 1u);
    for (const auto& [name, base] : modules) EXPECT_EQ(name.find(".ttf"), std::string::npos) << "not a program file";

    IMAGEHLP_MODULE info{};
    info.SizeOfStruct = sizeof info;
    ASSERT_EQ(SymGetModuleInfo(self, modules[exeName], &info), TRUE);
    EXPECT_STREQ(info.ImageName, exe.c_str());
    EXPECT_STREQ(info.ModuleName, exeName.c_str());
    const auto probe = reinterpret_cast<DWORD64>(&LumoDbgHelpProbe);
    EXPECT_LE(info.BaseOfImage, probe);
    EXPECT_GT(info.BaseOfImage + info.ImageSize, probe);

    alignas(SYMBOL_INFO) char buf[sizeof(SYMBOL_INFO) + 256] = {};
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(buf);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    symbol->MaxNameLen = 256;
    DWORD64 displacement = 99;
    // Inside the function however short the compiler made it (five bytes when optimised).
    ASSERT_EQ(SymFromAddr(self, probe + 2, &displacement, symbol), TRUE);
    EXPECT_STREQ(symbol->Name, "LumoDbgHelpProbe");
    EXPECT_EQ(displacement, 2u);
    EXPECT_EQ(symbol->Address, probe);
    // A function of a shared library, by the library's own symbols.
    const auto fopenAt = reinterpret_cast<DWORD64>(dlsym(RTLD_DEFAULT, "fclose"));
    ASSERT_EQ(SymFromAddr(self, fopenAt, &displacement, symbol), TRUE);
    EXPECT_NE(std::string(symbol->Name).find("fclose"), std::string::npos) << symbol->Name;

    // The section that holds the function is the program's .text, as readelf numbers it.
    const platform::MappedModule* m = platform::ModuleHolding(probe);
    ASSERT_NE(m, nullptr);
    uint64_t bias = 0, offset = 0;
    uint32_t index = 0;
    ASSERT_TRUE(platform::ModuleLoadBias(*m, &bias));
    ASSERT_TRUE(platform::ElfSectionOf(exe.c_str(), probe - bias, &index, &offset));
    std::istringstream sections(RunTool("/usr/bin/readelf", {"-SW", exe}));
    std::string line, textIndex;
    while (std::getline(sections, line))
        if (line.find(" .text ") != std::string::npos) textIndex = line.substr(line.find('[') + 1, 3);
    EXPECT_EQ(std::stoi(textIndex), static_cast<int>(index));

    // Its source line, as addr2line reads the same line table.
    IMAGEHLP_LINE64 source{};
    source.SizeOfStruct = sizeof source;
    DWORD lineDisplacement = 0;
    ASSERT_EQ(SymGetLineFromAddr64(self, probe + 4, &lineDisplacement, &source), TRUE);
    char at[32];
    std::snprintf(at, sizeof at, "0x%llx", static_cast<unsigned long long>(probe + 4 - bias));
    std::string where = RunTool("/usr/bin/addr2line", {"-e", exe, at});
    where = where.substr(0, where.find_first_of(" \r\n"));
    EXPECT_EQ(std::string(source.FileName) + ":" + std::to_string(source.LineNumber), where);
    EXPECT_NE(std::string(source.FileName).find("DbgHelpTest.cpp"), std::string::npos);
    EXPECT_EQ(source.Address + lineDisplacement, probe + 4);

    EXPECT_EQ(SymCleanup(self), TRUE);
    EXPECT_EQ(SymEnumerateModules(self, Collect, &modules), FALSE);
}

// A minidump, read back.
class Dump {
public:
    explicit Dump(std::string bytes) : m_b(std::move(bytes)) {}
    template <class T>
    T At(size_t offset) const
    {
        T v{};
        if (offset + sizeof v <= m_b.size()) std::memcpy(&v, m_b.data() + offset, sizeof v);
        return v;
    }
    // The stream of a type: its place and size, or {0, 0}.
    std::pair<uint32_t, uint32_t> Stream(uint32_t type) const
    {
        const uint32_t count = At<uint32_t>(8), dir = At<uint32_t>(12);
        for (uint32_t i = 0; i < count; ++i) {
            if (At<uint32_t>(dir + 12 * i) == type)
                return {At<uint32_t>(dir + 12 * i + 8), At<uint32_t>(dir + 12 * i + 4)};
        }
        return {0, 0};
    }
    std::string String(uint32_t rva) const
    {
        const uint32_t bytes = At<uint32_t>(rva);
        std::string out;
        for (uint32_t i = 0; i < bytes; i += 2) out += static_cast<char>(At<uint16_t>(rva + 4 + i));
        return out;
    }
    std::string Bytes(uint32_t rva, uint32_t size) const { return m_b.substr(rva, size); }
    const std::string& All() const { return m_b; }

private:
    std::string m_b;
};

std::string g_dumpPath;
constexpr const char* kSecret = "dump-S3CRET-1c2d";
// A secret far longer than a short buffer would hold (a single-sign-on cookie, say).
const std::string kLongSecret = [] {
    std::string s = "long-S3CRET-";
    for (uint32_t x = 7; s.size() < 3000; x = x * 1103515245u + 12345u) s += static_cast<char>('a' + (x >> 16) % 26);
    return s;
}();

LONG WriteDumpAndEnd(EXCEPTION_POINTERS* pointers)
{
    const int fd = platform::SafeCreateNewFile(g_dumpPath.c_str(), nullptr, 0);
    MINIDUMP_EXCEPTION_INFORMATION info{platform::SafeThreadId(), pointers, FALSE};
    char note[] = "a user stream";
    MINIDUMP_USER_STREAM stream{0x10000, sizeof note, note};
    MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
    MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), platform::FileHandleOf(fd), MiniDumpNormal, &info,
                      &streams, nullptr);
    platform::SafeClose(fd);
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void CrashIntoDump()
{
    // A second thread, busy waiting for what never comes.
    std::atomic<bool> started{false};
    std::thread([&started] {
        started = true;
        for (;;) ::pause();
    }).detach();
    while (!started) std::this_thread::yield();
    platform::KeepOutOfCrashDumps(kSecret);
    platform::KeepOutOfCrashDumps(kLongSecret.c_str());
    volatile char onTheStack[32];
    for (size_t i = 0; i <= std::strlen(kSecret); ++i) onTheStack[i] = kSecret[i];
    (void)onTheStack[0];
    volatile char longOnTheStack[3200];
    for (size_t i = 0; i <= kLongSecret.size(); ++i) longOnTheStack[i] = kLongSecret[i];
    (void)longOnTheStack[0];
    SetUnhandledExceptionFilter(WriteDumpAndEnd);
    platform::CrashOnPurpose("segv");
}

TEST(DbgHelpDeathTest, AMinidumpHoldsTheSystemTheFaultTheThreadAndTheModules)
{
    ScratchFolder dir;
    g_dumpPath = dir / "crash.dmp";
    EXPECT_EXIT(CrashIntoDump(), ::testing::ExitedWithCode(128 + SIGSEGV), "");
    const Dump d(dir.Read("crash.dmp"));
    ASSERT_GT(d.All().size(), 4096u);
    EXPECT_EQ(d.At<uint32_t>(0), 0x504d444du);  // "MDMP"
    EXPECT_EQ(d.At<uint32_t>(4) & 0xFFFF, 0xa793u);

    const auto [sys, sysSize] = d.Stream(7);
    ASSERT_EQ(sysSize, 56u);
    EXPECT_EQ(d.At<uint16_t>(sys), 9u);            // x86-64
    EXPECT_EQ(d.At<uint32_t>(sys + 20), 0x8201u);  // Linux
    EXPECT_FALSE(d.String(d.At<uint32_t>(sys + 24)).empty());

    // The exception: the signal, its code and the address, on the faulting thread.
    const auto [ex, exSize] = d.Stream(6);
    ASSERT_EQ(exSize, 168u);
    EXPECT_EQ(d.At<uint32_t>(ex + 8), static_cast<uint32_t>(SIGSEGV));
    EXPECT_EQ(d.At<uint64_t>(ex + 24), 16u);
    const uint32_t thread = d.At<uint32_t>(ex);
    const uint32_t contextRva = d.At<uint32_t>(ex + 164);
    const uint64_t rip = d.At<uint64_t>(contextRva + 0xF8);
    const uint64_t rsp = d.At<uint64_t>(contextRva + 0x98);
    EXPECT_EQ(d.At<uint32_t>(contextRva + 0x30) & 0x00100007u, 0x00100007u);  // control, integer, segments

    // The faulting thread first, then the other one of the program (the crash handling's own
    // thread is not in the list).
    const auto [threads, threadsSize] = d.Stream(3);
    ASSERT_EQ(d.At<uint32_t>(threads), 2u);
    ASSERT_EQ(threadsSize, 4u + 2 * 48);
    EXPECT_EQ(d.At<uint32_t>(threads + 4), thread);
    const uint32_t other = threads + 4 + 48;
    EXPECT_NE(d.At<uint32_t>(other), thread);
    const uint32_t otherContext = d.At<uint32_t>(other + 44);
    const uint64_t otherRsp = d.At<uint64_t>(otherContext + 0x98);
    EXPECT_LE(d.At<uint64_t>(other + 24), otherRsp);
    EXPECT_GT(d.At<uint64_t>(other + 24) + d.At<uint32_t>(other + 32), otherRsp);
    const uint64_t stackStart = d.At<uint64_t>(threads + 4 + 24);
    const uint32_t stackSize = d.At<uint32_t>(threads + 4 + 32);
    EXPECT_LE(stackStart, rsp);
    EXPECT_GT(stackStart + stackSize, rsp);
    // The stack is in the memory list too, and the secrets on it are masked, whatever their length.
    const auto [memory, memorySize] = d.Stream(5);
    ASSERT_EQ(d.At<uint32_t>(memory), 2u);
    EXPECT_EQ(d.At<uint64_t>(memory + 4), stackStart);
    const std::string stack = d.Bytes(d.At<uint32_t>(memory + 16), d.At<uint32_t>(memory + 12));
    EXPECT_EQ(d.All().find(kSecret), std::string::npos);
    EXPECT_NE(stack.find(std::string(std::strlen(kSecret), '*')), std::string::npos);
    EXPECT_EQ(d.All().find(kLongSecret.substr(kLongSecret.size() - 16)), std::string::npos);
    EXPECT_NE(stack.find(std::string(kLongSecret.size(), '*')), std::string::npos);
    // The stack is kept up to where the command line's and the environment's texts begin.
    EXPECT_LE(stackStart + stackSize, reinterpret_cast<uint64_t>(program_invocation_name));

    // The modules: the program holds the faulting instruction, with the build id readelf reads.
    const auto [modules, modulesSize] = d.Stream(4);
    const uint32_t count = d.At<uint32_t>(modules);
    ASSERT_GT(count, 2u);
    ASSERT_EQ(modulesSize, 4 + 108 * count);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t m = modules + 4 + 108 * i;
        const uint64_t base = d.At<uint64_t>(m);
        const uint32_t size = d.At<uint32_t>(m + 8);
        const std::string name = d.String(d.At<uint32_t>(m + 20));
        if (name != ExePath()) continue;
        found = true;
        EXPECT_LE(base, rip);
        EXPECT_GT(base + size, rip);
        const uint32_t cvSize = d.At<uint32_t>(m + 76), cv = d.At<uint32_t>(m + 80);
        ASSERT_GT(cvSize, 4u);
        EXPECT_EQ(d.At<uint32_t>(cv), 0x4c457042u);  // "BpEL"
        std::string hex;
        for (uint32_t k = 4; k < cvSize; ++k) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", d.At<uint8_t>(cv + k));
            hex += pair;
        }
        EXPECT_EQ(hex, BuildIdOf(name));
    }
    EXPECT_TRUE(found);

    // The process's map, and the caller's stream.
    const auto [maps, mapsSize] = d.Stream(0x47670009);
    EXPECT_NE(d.Bytes(maps, mapsSize).find(ExePath()), std::string::npos);
    const auto [user, userSize] = d.Stream(0x10000);
    EXPECT_EQ(d.Bytes(user, userSize), std::string("a user stream", 14));
}

}  // namespace
