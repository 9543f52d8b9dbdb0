/*
 * Exercises the platform layer's Win32-style calls for modules, environment variables and the
 * command line, and the conversion of text for the terminal, mostly by checking a return value
 * together with the last-error code. The module tests load real libraries from the run folder
 * named by LUMO_RUN_DIR, so those have to be in place before the run. The program path and command
 * line can be overridden for the whole process; a test that does so passes nullptr at its end to
 * get the real one back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/system/CommandLine.h"
#include "platform/system/Environment.h"
#include "platform/system/Errors.h"
#include "platform/system/Modules.h"
#include "platform/system/TerminalText.h"
#include "tests/support/ScratchFolder.h"

namespace {

const std::string kModule = std::string(LUMO_RUN_DIR) + "/Common/Module/KVRunParamDLL.dll";

TEST(Modules, LoadFindAndFree)
{
    // Any case of the path finds the module, as on the original platform.
    std::string upper = std::string(LUMO_RUN_DIR) + "\\COMMON\\module\\kvrunparamdll.DLL";
    HMODULE m = LoadLibraryA(upper.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_NE(GetProcAddress(m, "KVRunParamDLL_GetParam"), nullptr);
    EXPECT_EQ(GetProcAddress(m, "KVRunParamDLL_NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    char path[512];
    DWORD n = GetModuleFileNameA(m, path, sizeof path);
    // The path comes back with the slashes and letter case of kModule, not those it was loaded
    // with, and n leaves out the closing zero.
    EXPECT_EQ(std::string(path, n), kModule);
    EXPECT_TRUE(FreeLibrary(m));
}

TEST(Modules, ANameIsFoundInItsOwnModuleOnly)
{
    // Looked up again and again, across loads and frees, each module gives its own exports, and a
    // name found in one module is not found in another.
    const std::string figures = std::string(LUMO_RUN_DIR) + "/Common/FigureView.dll";
    // The second round loads both modules again after they were freed, so a lookup result kept
    // from the first round and no longer valid would show.
    for (int round = 0; round < 2; ++round) {
        HMODULE params = LoadLibraryA(kModule.c_str());
        HMODULE avatars = LoadLibraryA(figures.c_str());
        ASSERT_NE(params, nullptr);
        ASSERT_NE(avatars, nullptr);
        for (int again = 0; again < 2; ++again) {
            EXPECT_NE(GetProcAddress(params, "KVRunParamDLL_GetParam"), nullptr);
            EXPECT_EQ(GetProcAddress(avatars, "KVRunParamDLL_GetParam"), nullptr);
            EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
            EXPECT_NE(GetProcAddress(avatars, "DrawAvatarToMemory"), nullptr);
            // A lookup that succeeds also resets the last error, here from the
            // ERROR_PROC_NOT_FOUND left by the lookup before it.
            EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
            EXPECT_EQ(GetProcAddress(params, "DrawAvatarToMemory"), nullptr);
        }
        EXPECT_TRUE(FreeLibrary(params));
        EXPECT_TRUE(FreeLibrary(avatars));
    }
}

TEST(Modules, FailuresSayWhy)
{
    ScratchFolder dir;
    EXPECT_EQ(LoadLibraryA((dir / "missing.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // The file exists and even starts with "MZ", so it fails for its format and not as missing.
    EXPECT_EQ(LoadLibraryA(dir.Write("junk.dll", "MZ not a module").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(LoadLibraryA(dir.Path().c_str()), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(Modules, ProgramPathIsCutToTheBuffer)
{
    platform::SetExecutablePathForTests("/opt/lumo/lumo");
    char buf[8];
    // The path has 14 characters; 8 bytes hold 7 of them and the zero. The result is then the
    // buffer size, not 7, which is how a caller can tell that the path was cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buf, sizeof buf), 8u);
    EXPECT_STREQ(buf, "/opt/lu");
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char full[64];
    EXPECT_EQ(GetModuleFileNameA(nullptr, full, sizeof full), 14u);
    EXPECT_STREQ(full, "/opt/lumo/lumo");
    platform::SetExecutablePathForTests(nullptr);
    EXPECT_NE(platform::ExecutablePath().find("platform_tests"), std::string::npos);
}

TEST(Environment, SizesAndUnsetVariables)
{
    ASSERT_TRUE(SetEnvironmentVariableA("LUMO_TEST_VAR", "abc"));
    char buf[8];
    // "abc" needs 4 bytes with its zero. A size that is too small returns that 4, while a
    // successful read returns 3, without the zero.
    EXPECT_EQ(GetEnvironmentVariableA("LUMO_TEST_VAR", nullptr, 0), 4u);
    EXPECT_EQ(GetEnvironmentVariableA("LUMO_TEST_VAR", buf, 3), 4u);  // too small: the size needed
    EXPECT_EQ(GetEnvironmentVariableA("LUMO_TEST_VAR", buf, 4), 3u);
    EXPECT_STREQ(buf, "abc");
    // A null value removes the variable, so the next read gives 0 and an error.
    ASSERT_TRUE(SetEnvironmentVariableA("LUMO_TEST_VAR", nullptr));
    EXPECT_EQ(GetEnvironmentVariableA("LUMO_TEST_VAR", buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
}

TEST(CommandLine, JoinsArgumentsAsThePlatformDoes)
{
    // Only the empty argument and the one with a blank get quotes.
    EXPECT_EQ(platform::JoinCommandLine({"/run/lumo", "ServIP=127.0.0.4", "", "a b"}), "/run/lumo ServIP=127.0.0.4 \"\" \"a b\"");
    std::vector<std::string> args = platform::ProcessArguments();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(std::string(GetCommandLineA()), platform::JoinCommandLine(args));
    // An override is handed back exactly as given, with no quoting added.
    platform::SetCommandLineForTests("\"C:\\a b\\x.exe\" y");
    EXPECT_STREQ(GetCommandLineA(), "\"C:\\a b\\x.exe\" y");
    platform::SetCommandLineForTests(nullptr);
    EXPECT_EQ(std::string(GetCommandLineA()), platform::JoinCommandLine(args));
}

TEST(TerminalText, ConvertsCodePage949ToUtf8)
{
    // "게임" in code page 949, then in UTF-8.
    EXPECT_EQ(platform::ToTerminalText("\xB0\xD4\xC0\xD3 ok"), "\xEA\xB2\x8C\xEC\x9E\x84 ok");
    EXPECT_EQ(platform::ToTerminalText("a\xB0"), "a?");  // a cut-off character
    EXPECT_EQ(platform::ToTerminalText(nullptr), "");
}

}  // namespace
