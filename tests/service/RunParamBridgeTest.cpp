/*
 * Checks how the run-parameter module is found and loaded, and how parameter sets work through it.
 * Some tests drive the global loader directly, others go through CRunParamData, whose Load brings
 * the module in by itself. The module's place comes from KVENV_CommonPath unless a whole path was
 * preset. The loader and the environment are shared state, and a loaded module stays, so a test
 * that changes the place has to call Free first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "service/RunParamData.h"
#include "service/RunParamDllLoader.h"
#include "tests/service/RunParamTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

using RunParamBridge = RunParamBridgeFixture;

TEST_F(RunParamBridge, LoadingFailuresHaveTheirOwnCodes)
{
    ScratchFolder dir;
    dir.MakeFolder("NoModule/Module");
    // A folder with the module's file name: the path exists but is no file, which has to count as
    // a missing module.
    dir.MakeFolder("Folder/Module/KVRunParamDLL.dll");
    // The literal is split because the E would otherwise be read as another digit of the hex
    // escape. The file exists but cannot be loaded, which gives a code of its own.
    dir.Write("Junk/Module/KVRunParamDLL.dll", "\x7f" "ELF? not really");
    struct Case {
        const char* what;
        std::string commonPath;  // empty: unset
        int code;
    } cases[] = {
        {"unset", "", RunParamCode::LIB_NOTEXIST_ENVVAR_COMMONPATH},
        {"no module file", dir / "NoModule", RunParamCode::LIB_DLL_NOT_EXISTS},
        {"a folder in its place", dir / "Folder", RunParamCode::LIB_DLL_NOT_EXISTS},
        {"no shared folder at all", dir / "Missing", RunParamCode::LIB_DLL_NOT_EXISTS},
        {"not a module", dir / "Junk", RunParamCode::LIB_DLL_CANT_LOAD},
        {"the real one", kCommonDir, RunParamCode::SUCCESS},
        {"two trailing backslashes", kCommonDir + "\\\\", RunParamCode::SUCCESS},
        {"other case", std::string(LUMO_RUN_DIR) + "/COMMON", RunParamCode::SUCCESS},
    };
    for (const Case& c : cases) {
        // Without this a module loaded by an earlier case would answer SUCCESS for every later
        // one.
        g_RunParamDllLoader.Free();
        if (c.commonPath.empty())
            ::unsetenv("KVENV_CommonPath");
        else
            SetCommonPath(c.commonPath);
        EXPECT_EQ(g_RunParamDllLoader.EnsureLoaded(), c.code) << c.what;
        EXPECT_EQ(g_RunParamDllLoader.IsLoaded(), c.code == 0) << c.what;
        // Load reports the loading code itself, not "not loaded".
        g_RunParamDllLoader.Free();
        // The loader was freed again, so this Load has to go through the loading itself.
        CRunParamData data;
        EXPECT_EQ(data.Load(nullptr, 1), c.code) << c.what;
    }
    // A variable that is set but empty counts as unset.
    SetCommonPath("");
    g_RunParamDllLoader.Free();
    EXPECT_EQ(g_RunParamDllLoader.EnsureLoaded(), RunParamCode::LIB_NOTEXIST_ENVVAR_COMMONPATH);
}

TEST_F(RunParamBridge, AFailedLoadIsTriedAgainAndThenStays)
{
    // Needs the fixture to start with no module loaded and KVENV_CommonPath unset.
    EXPECT_EQ(g_RunParamDllLoader.EnsureLoaded(), RunParamCode::LIB_NOTEXIST_ENVVAR_COMMONPATH);
    SetCommonPath(kCommonDir);
    EXPECT_EQ(g_RunParamDllLoader.EnsureLoaded(), RunParamCode::SUCCESS);
    ::unsetenv("KVENV_CommonPath");
    EXPECT_EQ(g_RunParamDllLoader.EnsureLoaded(), RunParamCode::SUCCESS);  // loaded stays loaded
    // The path cannot be changed under a loaded module; Free has to come first.
    EXPECT_EQ(g_RunParamDllLoader.SetDllPath("/elsewhere.dll"), RunParamCode::LIB_DLL_ALREADY_LOADED);
}

TEST_F(RunParamBridge, APresetPathIsTheWholePath)
{
    ASSERT_EQ(g_RunParamDllLoader.SetDllPath((kCommonDir + "/Module/KVRunParamDLL.dll").c_str()), 0);
    EXPECT_EQ(g_RunParamDllLoader.EnsureLoaded(), RunParamCode::SUCCESS);  // without KVENV_CommonPath
    g_RunParamDllLoader.Free();
    // The same folder works through KVENV_CommonPath, because there the loader adds the module's
    // place below it. A preset path gets nothing added.
    ASSERT_EQ(g_RunParamDllLoader.SetDllPath(kCommonDir.c_str()), 0);  // a folder is no module
    EXPECT_EQ(g_RunParamDllLoader.EnsureLoaded(), RunParamCode::LIB_DLL_NOT_EXISTS);
}

TEST_F(RunParamBridge, ResolvingEntryPoints)
{
    void* p = nullptr;
    // Bad arguments are reported even though nothing is loaded yet, so that check comes before the
    // one for the module.
    EXPECT_EQ(g_RunParamDllLoader.GetProc(nullptr, &p), RunParamCode::LIB_INVALID_PARAM);
    EXPECT_EQ(g_RunParamDllLoader.GetProc("KVRunParamDLL_Load", nullptr), RunParamCode::LIB_INVALID_PARAM);
    EXPECT_EQ(g_RunParamDllLoader.GetProc("KVRunParamDLL_Load", &p), RunParamCode::LIB_DLL_NOT_LOADED);
    EXPECT_EQ(g_RunParamDllLoader.DeleteData(nullptr), RunParamCode::LIB_DLL_NOT_LOADED);  // it never loads
    EXPECT_FALSE(g_RunParamDllLoader.IsLoaded());

    // This double loads but lacks an entry point that Load needs.
    SetCommonPath(kTestModules + "/MissingExport");
    CRunParamData data;
    EXPECT_EQ(data.Load(nullptr, 1), RunParamCode::LIB_DLLPROC_NOT_FOUND);
    // The failed Load left the module loaded, so the entry points it does have can still be
    // resolved.
    EXPECT_EQ(g_RunParamDllLoader.GetProc("KVRunParamDLL_GetParam", &p), RunParamCode::SUCCESS);
    EXPECT_NE(p, nullptr);
}

TEST_F(RunParamBridge, CodeNames)
{
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {0, "SUCCESS"},
        {1002, "COMMON_NOT_SUPPORT"},
        {2009, "LIB_NOTEXIST_ENVVAR_COMMONPATH"},
        {2010, "LIB_MISSING_PARAM"},
        {3207, "API_CMDARG_CURPATH_CANT_CHANGE"},
        {5110, "MODULE_PARAMDATA_RUNPROGRAM_FAIL"},
        {5305, "MODULE_TDES_INVALID_DATALENGTH"},
        {2004, nullptr},
        {4000, nullptr},
        {-1, nullptr},
    };
    int named = 0;
    for (int code = -10; code < 6000; ++code) named += RunParamCodeName(code) != nullptr;
    // A code that gains or loses its name changes this count.
    EXPECT_EQ(named, 46);
    // The unloaded round has to come first, since the module stays once it is in. In that round
    // the names can only come from the program's own table.
    for (bool loaded : {false, true}) {
        if (loaded) SetCommonPath(kCommonDir);
        for (const Case& c : cases) {
            const char* got = GetRunParamErrorName(c.code);
            if (c.name)
                EXPECT_STREQ(got, c.name) << c.code;
            else
                EXPECT_EQ(got, nullptr) << c.code;  // neither the table nor the module names it
        }
        // Asking the module loads it when it can.
        EXPECT_EQ(g_RunParamDllLoader.IsLoaded(), loaded);
    }
}

TEST_F(RunParamBridge, ParameterSetsThroughTheModule)
{
    SetCommonPath(kCommonDir);
    CRunParamData a;
    CRunParamData b;
    // The quotes keep the blank inside an item, and an item is split at its first equals sign, so
    // SpareParam's value is "group=3|x=a b". The items --opt=1 and =x have no valid name and are
    // dropped, which leaves three.
    EXPECT_EQ(a.Load("ServIP=127.0.0.4 \"SpareParam=group=3|x=a b\" ServPort=21100 --opt=1 =x", 1), 0);
    EXPECT_EQ(b.Load("ServIP=127.0.0.5", 1), 0);
    EXPECT_TRUE(a.ExistsParam("ServIP"));
    EXPECT_FALSE(a.ExistsParam("AuthCookie"));
    EXPECT_FALSE(a.ExistsParam("--opt"));
    EXPECT_STREQ(a.GetParam("ServIP"), "127.0.0.4");
    EXPECT_STREQ(a.GetParam("SpareParam"), "group=3|x=a b");
    EXPECT_STREQ(b.GetParam("ServIP"), "127.0.0.5");  // each set on its own
    EXPECT_EQ(a.GetParam("Missing"), nullptr);
    EXPECT_EQ(a.GetParamCount(), 3);
    EXPECT_STREQ(a.GetParamName(2), "ServPort");
    // The index starts at 0, so 3 is one past the last of three names and gives null.
    EXPECT_EQ(a.GetParamName(3), nullptr);
    EXPECT_EQ(a.SetParam("AuthCookie", "c"), 0);
    EXPECT_TRUE(a.ExistsParam("AuthCookie"));
    EXPECT_EQ(a.RemoveParam("AuthCookie"), 0);
    // Removing a parameter that is no longer there is an error, not a silent success.
    EXPECT_EQ(a.RemoveParam("AuthCookie"), 5105);
    EXPECT_EQ(a.Save("x"), 1001);
    EXPECT_EQ(a.RunProgram("p", "", 0), 1001);
    // The test program's own command line carries no parameters.
    EXPECT_EQ(a.Load(nullptr, 1), 0);
    // Load replaces the whole set: the three earlier parameters are gone.
    EXPECT_EQ(a.GetParamCount(), 0);
    EXPECT_EQ(a.Load(nullptr, 0), 5001);
}

// What the launcher hands over in the environment is taken out of it when it is read, and stays the
// run's: a parameter given both ways takes the private value, a variable whose name is no parameter's
// goes too, and a text to load is only its own items.
TEST_F(RunParamBridge, ParametersHandedOverPrivatelyLeaveTheEnvironment)
{
    SetCommonPath(kCommonDir);
    const char* const kVariables[] = {"KVRUNPARAM_AuthCookie", "KVRUNPARAM_ServIP", "KVRUNPARAM_bad-name"};
    ::setenv(kVariables[0], "auth secret = with blanks", 1);
    ::setenv(kVariables[1], "127.0.0.6", 1);
    ::setenv(kVariables[2], "x", 1);
    CRunParamData a;
    ASSERT_EQ(a.Load(nullptr, 1), 0);
    for (const char* v : kVariables) EXPECT_EQ(std::getenv(v), nullptr) << v;
    EXPECT_STREQ(a.GetParam("AuthCookie"), "auth secret = with blanks");
    EXPECT_STREQ(a.GetParam("ServIP"), "127.0.0.6");
    // The variable with the bad name was removed from the environment, but it is not counted as a
    // parameter.
    EXPECT_EQ(a.GetParamCount(), 2);

    // The variables are gone by now, so b can only get the values from what the module kept at the
    // first load.
    CRunParamData b;
    ASSERT_EQ(b.Load(nullptr, 1), 0);  // loaded again, from what the run was handed
    EXPECT_STREQ(b.GetParam("AuthCookie"), "auth secret = with blanks");
    ASSERT_EQ(b.Load("ServIP=127.0.0.7", 1), 0);
    EXPECT_FALSE(b.ExistsParam("AuthCookie"));
    EXPECT_STREQ(b.GetParam("ServIP"), "127.0.0.7");
}

}  // namespace
