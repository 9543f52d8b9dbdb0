// The registration with the crash reporter: what the reporter ends up with for each state of the
// registry and of the version file. Registering installs the handlers, so each case runs in a child
// process, which writes what the reporter holds into a file for the test to read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>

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

// The handler of failed allocations gives each allocation three tries, counted without a clock: one
// allocation whose every attempt takes long gets no more than one that fails at once, the next
// allocation has its tries again, and so has one from another place while the first still has some.
TEST(CrashReportSetupDeathTest, EveryAllocationHasItsOwnTries)
{
    ScratchFolder dir;
    EXPECT_EXIT(
        {
            platform::SetRegistryFile((dir / "Registry.reg").c_str());
            SetupCrashReportEarly();
            const std::new_handler handler = std::get_new_handler();
            if (!handler) ::_exit(2);
            // Calls of the handler, as the allocator makes them for one allocation, until it gives up;
            // each attempt takes `attemptMs`. How many returned (the allocation tried again), at most
            // `limit`.
            const auto tries = [&](int limit, int attemptMs) {
                for (int n = 0; n < limit; ++n) {
                    if (attemptMs) std::this_thread::sleep_for(std::chrono::milliseconds(attemptMs));
                    try {
                        handler();
                    } catch (const std::bad_alloc&) {
                        return n;
                    }
                }
                return limit;
            };
            // The same from a place deeper on the stack.
            struct Deeper {
                [[gnu::noinline]] static int From(const std::function<int()>& call)
                {
                    volatile char room[512] = {};
                    const int n = call();
                    return n + room[0];
                }
            };
            const int slow = tries(10, 60);
            const int run = tries(10, 0);
            const int again = tries(10, 0);
            const int once = tries(1, 0);
            const int elsewhere = Deeper::From([&] { return tries(10, 0); });
            std::fprintf(stderr, "slow=%d run=%d again=%d once=%d elsewhere=%d\n", slow, run, again, once, elsewhere);
            std::fflush(nullptr);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "slow=3 run=3 again=3 once=1 elsewhere=3");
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
