// The registration with the crash reporter: what the reporter ends up with for each state of the
// registry and of the version file. Registering installs the handlers, so each case runs in a child
// process, which writes what the reporter holds into a file for the test to read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "platform/base/Allocator.h"
#include "platform/system/Modules.h"
#include "platform/system/Registry.h"
#include "service/CrashReportSetup.h"
#include "service/CrashReporter.h"
#include "tests/support/ScratchFolder.h"

namespace {

const std::string kPartialDbgHelpInstall = std::string(LUMO_RUN_DIR) + "/../testmodules/PartialDbgHelp";

std::string VersionRecord(int16_t version, int16_t kind, const std::string& name)
{
    std::string r(132, '\0');
    r[0] = static_cast<char>(version & 0xFF);
    r[1] = static_cast<char>((version >> 8) & 0xFF);
    r[2] = static_cast<char>(kind & 0xFF);
    r[3] = static_cast<char>((kind >> 8) & 0xFF);
    r.replace(4, std::min<size_t>(name.size(), 128), name.substr(0, 128));
    return r;
}

// Runs the registrations in a child and returns "sender|name|version|kind|dbghelp folder".
std::string Registered(const ScratchFolder& dir, const std::string& exeName, const std::function<void()>& calls)
{
    const std::string state = dir / "state";
    std::remove(state.c_str());
    EXPECT_EXIT(
        {
            platform::SetRegistryFile((dir / "Registry.reg").c_str());
            platform::SetExecutablePathForTests((dir / exeName).c_str());
            calls();
            CCrashReporter& r = CCrashReporter::Instance();
            std::ofstream(state) << r.SenderPath() << "|" << r.GameName() << "|" << r.Version() << "|" << r.Kind()
                                 << "|" << (r.HasDbgHelp() ? r.DbgHelpFolder() : "none");
            std::fflush(nullptr);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    return dir.Read("state");
}

TEST(CrashReportSetupDeathTest, WhatTheReporterIsGivenFollowsTheRegistryAndTheVersionFile)
{
    const std::string install = kPartialDbgHelpInstall;
    const std::string keyWithFolder = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\n\"DefaultPath\"=\"" + install + "\"\n";
    const std::string version = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane\\KelvaneLumo]\n\"Version\"=\"166 beta\"\n";
    struct Case {
        const char* what;
        std::string registry;  // empty: no registry file
        std::string versionFile;
        const char* exe;
        int kind;
        std::string expected;
    } cases[] = {
        {"the install folder and the version", keyWithFolder + version, "", "Lumo.exe", 1,
         install + "\\Common\\Faultsend.exe|KelvaneLumo|166|1|" + install + "\\Common"},
        {"no version value: an unknown module", keyWithFolder, "", "Lumo.exe", 1,
         install + "\\Common\\Faultsend.exe|KelvaneLumo|0|0|" + install + "\\Common"},
        {"no key, no version file", "", "", "Lumo.exe", 1, "|KelvaneLumo|0|0|"},
        {"no key, a version file of -1", "", VersionRecord(-1, 1, "FromFile"), "Lumo.exe", 1, "|FromFile|0|0|"},
        {"no key, a version file with a line break in it", "", VersionRecord(0x0A0D, 2, "Server"), "Lumo.exe", 1,
         "|Server|2573|2|"},
        {"no key, a short version file", "", std::string("\x07\x00", 2), "Lumo.exe", 1, "|KelvaneLumo|7|0|"},
        // The caller's kind stays for a game server, but without a version the reporter makes it unknown.
        {"no key, a game server without a version", "", "", "Lumo.exe", 2, "|KelvaneLumo|0|0|"},
        {"no extension: no version file", "", VersionRecord(9, 1, "FromFile"), "Lumo", 1, "|KelvaneLumo|0|0|"},
        {"a folder given as a number counts as missing",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\n\"DefaultPath\"=dword:00000001\n" + version, "", "Lumo.exe", 1,
         "|KelvaneLumo|0|0|"},
        {"a game server reads its version file under the install folder", keyWithFolder,
         VersionRecord(3, 3, "Master"), "Lumo.exe", 2,
         install + "\\Common\\Faultsend.exe|Master|3|3|" + install + "\\Common"},
    };
    for (const Case& c : cases) {
        ScratchFolder dir;
        if (!c.registry.empty()) dir.Write("Registry.reg", c.registry);
        if (!c.versionFile.empty()) dir.Write(std::string(c.exe).substr(0, std::string(c.exe).rfind('.')) + ".ver",
                                              c.versionFile);
        const int kind = c.kind;
        std::string got = Registered(dir, c.exe, [kind] { SetupCrashReport("KelvaneLumo", "KelvaneLumo", kind); });
        // Without a folder DbgHelp is the system's own (no folder after the last '|').
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(CrashReportSetupDeathTest, TheSecondRegistrationKeepsWhatItCannotFind)
{
    ScratchFolder dir;
    const std::string install = dir.MakeFolder("Kelvane");
    dir.Write("Registry.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\n\"DefaultPath\"=\"" + install +
                                  "\"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane\\KelvaneLumo]\n\"Version\"=\"166\"\n");
    // The early registration finds the sender; the second one, with the key gone, keeps it.
    const std::string got = Registered(dir, "Lumo.exe", [&dir] {
        SetupCrashReportEarly();
        platform::SetRegistryFile((dir / "gone.reg").c_str());
        SetupCrashReport("KelvaneLumo", "KelvaneLumo", 1);
    });
    EXPECT_EQ(got, install + "\\Common\\Faultsend.exe|KelvaneLumo|0|0|");
}

// The allocations of one marked size fail as a test scripts them, each failed attempt taking the
// time it is given; all others go through.
constexpr std::size_t kMarked = 12345;
std::atomic<int> g_failuresLeft{0};
std::atomic<int> g_attempts{0};
std::atomic<int> g_attemptMs{0};

void* ScriptedAllocation(std::size_t size, std::size_t alignment)
{
    if (size != kMarked) return platform::RawAllocate(size, alignment);
    ++g_attempts;
    if (g_failuresLeft > 0) {
        --g_failuresLeft;
        std::this_thread::sleep_for(std::chrono::milliseconds(g_attemptMs.load()));
        return nullptr;
    }
    return platform::RawAllocate(size, alignment);
}

// In the child: allocations of each form, one after another from one place, and what each got.
[[noreturn]] void AllocateInEveryForm()
{
    const struct {
        const char* form;
        int attemptMs;
        std::function<void*()> allocate;
        std::function<void(void*)> release;
    } forms[] = {
        {"new", 0, [] { return ::operator new(kMarked); }, [](void* p) { ::operator delete(p); }},
        {"slow", 60, [] { return ::operator new(kMarked); }, [](void* p) { ::operator delete(p, kMarked); }},
        {"new[]", 0, [] { return ::operator new[](kMarked); }, [](void* p) { ::operator delete[](p); }},
        {"nothrow", 0, [] { return ::operator new(kMarked, std::nothrow); }, [](void* p) { ::operator delete(p); }},
        {"aligned", 0,
         [] {
             void* p = ::operator new(kMarked, std::align_val_t{256});
             if (reinterpret_cast<uintptr_t>(p) % 256) ::_exit(3);
             return p;
         },
         [](void* p) { ::operator delete(p, std::align_val_t{256}); }},
        {"aligned-nothrow", 0, [] { return ::operator new[](kMarked, std::align_val_t{64}, std::nothrow); },
         [](void* p) { ::operator delete[](p, std::align_val_t{64}); }},
    };
    platform::SetAllocationHook(ScriptedAllocation);
    std::string got;
    for (const auto& f : forms) {
        got += std::string(f.form) + ":";
        g_attemptMs = f.attemptMs;
        // The failures before the memory comes, one allocation after another; 9 never lets it.
        for (int failures : {3, 3, 1, 2, 0, 3, 9}) {
            g_failuresLeft = failures;
            g_attempts = 0;
            void* p = nullptr;
            try {
                p = f.allocate();
            } catch (const std::bad_alloc&) {
                got += "bad_alloc";
            }
            got += std::to_string(g_attempts.load()) + (p ? "got " : "none ");
            if (p) f.release(p);
        }
        got += "\n";
    }
    platform::SetAllocationHook(nullptr);
    // Called where no allocation of the program is failing, the handler has nothing to try again.
    try {
        std::get_new_handler()();
        got += "outside:returned\n";
    } catch (const std::bad_alloc&) {
        got += "outside:bad_alloc\n";
    }
    std::fprintf(stderr, "%s", got.c_str());
    std::fflush(nullptr);
    ::_exit(0);
}

// The handler of failed allocations gives each allocation three more tries, counted by the program's
// allocator and no clock: one whose every attempt fails gets four attempts and then std::bad_alloc
// (nullptr from a nothrow form), however long its attempts take; allocations made one after another
// from one place, that each fail a few times and then get their memory, each get their own tries;
// and so in every form of operator new. Called where no allocation is failing, it fails at once.
TEST(CrashReportSetupDeathTest, EveryAllocationHasItsOwnTries)
{
    ScratchFolder dir;
    EXPECT_EXIT(
        {
            platform::SetRegistryFile((dir / "Registry.reg").c_str());
            SetupCrashReportEarly();
            AllocateInEveryForm();
        },
        ::testing::ExitedWithCode(0),
        "new:4got 4got 2got 3got 1got 4got bad_alloc4none \n"
        "slow:4got 4got 2got 3got 1got 4got bad_alloc4none \n"
        "new..:4got 4got 2got 3got 1got 4got bad_alloc4none \n"
        "nothrow:4got 4got 2got 3got 1got 4got 4none \n"
        "aligned:4got 4got 2got 3got 1got 4got bad_alloc4none \n"
        "aligned-nothrow:4got 4got 2got 3got 1got 4got 4none \n"
        "outside:bad_alloc\n");
}

TEST(CrashReportSetup, TheCarriedHelpers)
{
    ScratchFolder dir;
    platform::SetRegistryFile(dir.Write("Registry.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\n"
                                                        "\"DefaultPath\"=\"/opt/k\"\n\"OrvoGamePath\"=\"/opt/o\"\n")
                                  .c_str());
    char folder[64];
    EXPECT_EQ(GetCrashReportCommonFolder(folder, sizeof folder), 1);
    EXPECT_STREQ(folder, "/opt/k\\Common");
    SetCrashReportSiteCode("orvo");
    EXPECT_EQ(GetCrashReportCommonFolder(folder, sizeof folder), 1);
    EXPECT_STREQ(folder, "/opt/o\\Common");
    SetCrashReportSiteCode("tellica");
    EXPECT_EQ(GetCrashReportCommonFolder(folder, sizeof folder), 0);
    SetCrashReportSiteCode("");
    platform::SetRegistryFile(nullptr);

    const char16_t* text = u"루모 Lumo";
    char out[32];
    const int needed = Utf16ToCp949(text, nullptr, 0);
    EXPECT_EQ(needed, 10);  // two double-byte characters, a blank, four letters and the zero
    EXPECT_EQ(Utf16ToCp949(text, out, -1), needed);
    EXPECT_STREQ(out, "루모 Lumo");
    EXPECT_EQ(Utf16ToCp949(text, out, 4), 3);  // a cut never halves a character
    EXPECT_STREQ(out, "루");
}

}  // namespace
