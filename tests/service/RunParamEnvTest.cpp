/*
 * Checks how a command line is split into tokens, how the program's own folder is found and made
 * current, which paths count as plain files, and what the environment routines return. The folder
 * tests put a chosen executable path and command line in place of the system's. Those overrides,
 * the current folder and KVENV_CommonPath belong to the whole process, so the fixture puts them
 * back after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/Paths.h"
#include "platform/system/CommandLine.h"
#include "service/RunParamEnv.h"
#include "tests/service/RunParamTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Token(const char* line, int n)
{
    const char* s = nullptr;
    int len = -1;
    if (!GetCommandLineToken(line, n, &s, &len)) return "<none>";
    return std::string(s, static_cast<size_t>(len));
}

TEST(CommandLineToken, QuotesAndBlanks)
{
    // The two blanks before ServIP=1 make one separator, so it is token 1; the blank inside the
    // quotes does not split the path.
    const char* quoted = "\"C:\\Program Files\\Lumo\\Lumo.exe\"  ServIP=1 \"\" last";
    EXPECT_EQ(Token(quoted, 0), "C:\\Program Files\\Lumo\\Lumo.exe");
    EXPECT_EQ(Token(quoted, 1), "ServIP=1");
    EXPECT_EQ(Token(quoted, 2), "");  // an empty quoted token
    EXPECT_EQ(Token(quoted, 3), "last");
    EXPECT_EQ(Token(quoted, 4), "<none>");
    EXPECT_EQ(Token(quoted, 400), "<none>");
    EXPECT_EQ(Token(quoted, -1), "<none>");
    EXPECT_EQ(Token("\"unterminated and more", 0), "unterminated and more");
    EXPECT_EQ(Token("\"unterminated and more", 1), "<none>");
    // A quote inside a token is an ordinary character: it opens no quoted part, so the blank after
    // b still ends the token.
    EXPECT_EQ(Token("a\"b c", 0), "a\"b");
    EXPECT_EQ(Token("a\"b c", 1), "c");
    EXPECT_EQ(Token("   ", 0), "<none>");
    EXPECT_EQ(Token("", 0), "<none>");
    EXPECT_EQ(Token(nullptr, 0), "<none>");
}

class ProgramFolder : public RunParamBridgeFixture {
protected:
    void SetUp() override
    {
        RunParamBridgeFixture::SetUp();
        m_cwd = std::filesystem::current_path();
    }
    void TearDown() override
    {
        // The saved path is absolute, so this works from whatever folder the test left current.
        std::filesystem::current_path(m_cwd);
        platform::SetExecutablePathForTests(nullptr);
        RunParamBridgeFixture::TearDown();
    }
    // Asks for argument -1, the program's folder, with the given path as the executable's. The
    // pointer and length are read only at code 0; a failure also gives "", so callers must look at
    // the code.
    static std::string Folder(const char* program, int* code)
    {
        platform::SetExecutablePathForTests(program);
        const char* s = nullptr;
        int len = 0;
        *code = GetCommandLineArg(-1, &s, &len);
        return *code ? std::string() : std::string(s, static_cast<size_t>(len));
    }
    std::filesystem::path m_cwd;
};

// The program's folder is its file's, whatever name the command line shows: started by its bare name
// from PATH, or through a link in another folder, it is still the folder the program lies in.
TEST_F(ProgramFolder, IsTheFolderOfTheProgramsOwnFileNotOfTheNameItWasStartedBy)
{
    for (const char* line : {"lumo ServIP=1", "/usr/local/bin/lumo ServIP=1", "\"C:\\Other Place\\lumo.exe\""}) {
        SCOPED_TRACE(line);
        platform::SetCommandLineForTests(line);
        int code = -1;
        EXPECT_EQ(Folder("/opt/lumo/bin/lumo", &code), "/opt/lumo/bin");
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Folder("C:\\Program Files\\Lumo\\Lumo.exe", &code), "C:\\Program Files\\Lumo");
        EXPECT_EQ(Folder("./lumo", &code), ".");
        EXPECT_EQ(Folder("/lumo", &code), "/");  // the root stays the root
        // A drive's root keeps its backslash, as C: alone would mean the current folder of that
        // drive.
        EXPECT_EQ(Folder("C:\\x.exe", &code), "C:\\");
        EXPECT_EQ(Folder("lumo", &code), "");
        EXPECT_EQ(code, RunParamCode::API_CMDARG_RUNPROGRAM_NOT_HAVE_PATH);
    }
    // The system's own word, with no test's in its place: the folder of this test program.
    platform::SetCommandLineForTests("lumo");
    platform::SetExecutablePathForTests(nullptr);
    const char* s = nullptr;
    int len = 0;
    ASSERT_EQ(GetCommandLineArg(-1, &s, &len), 0);
    char self[4096] = {};
    // readlink writes no terminating zero; the zeroed array, with its last byte held back,
    // supplies it.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(std::string(s, static_cast<size_t>(len)), std::filesystem::path(self).parent_path().string());

    platform::SetCommandLineForTests("prog one");
    EXPECT_EQ(GetCommandLineArg(1, &s, &len), 0);
    EXPECT_EQ(std::string(s, static_cast<size_t>(len)), "one");
    EXPECT_EQ(GetCommandLineArg(2, &s, &len), RunParamCode::API_CMDARG_NOT_EXISTS_PARAM);
    EXPECT_EQ(GetCommandLineArg(-2, &s, &len), RunParamCode::API_CMDARG_NOT_EXISTS_PARAM);
}

TEST_F(ProgramFolder, BecomesTheCurrentFolder)
{
    ScratchFolder dir;
    std::string run = dir.MakeFolder("with blank/run");
    const std::string before = std::filesystem::current_path().string();
    // What the command line says has no part in it.
    platform::SetCommandLineForTests("lumo ServIP=1");

    platform::SetExecutablePathForTests("lumo");
    EXPECT_EQ(SetCurrentDirToExeDir(), RunParamCode::API_CMDARG_RUNPROGRAM_NOT_HAVE_PATH);
    EXPECT_EQ(std::filesystem::current_path().string(), before);

    // This path has a folder part, but the folder does not exist, so the change itself fails and
    // has its own code.
    platform::SetExecutablePathForTests((dir.Path() + "/missing/lumo").c_str());
    EXPECT_EQ(SetCurrentDirToExeDir(), RunParamCode::API_CMDARG_CURPATH_CANT_CHANGE);
    EXPECT_EQ(std::filesystem::current_path().string(), before);

    platform::SetExecutablePathForTests((run + "/lumo").c_str());
    EXPECT_EQ(SetCurrentDirToExeDir(), 0);
    // The system reports the current folder with links resolved, so the expected path is resolved
    // too.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(run));
}

TEST(PlainFile, OnlyExistingFilesThatAreNoFolders)
{
    ScratchFolder dir;
    dir.Write("Module/Thing.dll", "x");
    // Folder and file differ in case from the names written above, and are still found.
    EXPECT_TRUE(IsPlainFile((dir / "module/thing.DLL").c_str()));
    EXPECT_FALSE(IsPlainFile((dir / "Module").c_str()));
    EXPECT_FALSE(IsPlainFile((dir / "Module/none.dll").c_str()));
    EXPECT_FALSE(IsPlainFile("/"));
    EXPECT_FALSE(IsPlainFile(""));
    EXPECT_FALSE(IsPlainFile(nullptr));
}

TEST_F(ProgramFolder, EnvironmentRoutines)
{
    EXPECT_STREQ(GetRunEnvName(0), "KVENV_SiteName");
    EXPECT_STREQ(GetRunEnvName(1), "KVENV_CommonPath");
    EXPECT_EQ(GetRunEnvName(2), nullptr);

    char buf[8];
    EXPECT_EQ(GetEnvValue(nullptr, buf, 8), RunParamCode::API_INVALID_PARAM);
    EXPECT_EQ(GetEnvValue("KVENV_CommonPath", nullptr, 8), RunParamCode::API_INVALID_PARAM);
    // The fixture removed the variable, so this check must come before it is set below.
    EXPECT_EQ(GetEnvValue("KVENV_CommonPath", buf, 8), RunParamCode::API_ENVVAR_NOTEXIST);
    EXPECT_EQ(SetEnvValue(nullptr, "x"), RunParamCode::API_INVALID_PARAM);
    EXPECT_EQ(SetEnvValue("KVENV_CommonPath", "abcde"), 0);
    // "abcde" and its zero fill 6 bytes, yet the routine asks for one more, so 6 is refused and 7
    // is enough.
    EXPECT_EQ(GetEnvValue("KVENV_CommonPath", buf, 6), RunParamCode::API_NOTENOUGHBUFFER);  // needs 6 + 1
    EXPECT_EQ(GetEnvValue("KVENV_CommonPath", buf, 7), 0);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(SetEnvValue("A=B", "x"), RunParamCode::API_ENVVAR_SET_FAIL);
}

TEST_F(ProgramFolder, CommonPathIsReadAtEachCall)
{
    EXPECT_EQ(GetCommonPathEnv(), nullptr);
    SetCommonPath("");
    EXPECT_EQ(GetCommonPathEnv(), nullptr);
    SetCommonPath("/a/rather/long/common/folder");
    EXPECT_STREQ(GetCommonPathEnv(), "/a/rather/long/common/folder");
    // A shorter value after a longer one: no tail of the old text may remain. The variable is set
    // directly in the environment, so a value kept from an earlier call would show here.
    SetCommonPath("/short");
    EXPECT_STREQ(GetCommonPathEnv(), "/short");
    ::unsetenv("KVENV_CommonPath");
    EXPECT_EQ(GetCommonPathEnv(), nullptr);
}

}  // namespace
