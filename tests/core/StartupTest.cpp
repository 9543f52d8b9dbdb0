/*
 * Runs the application's start-up inside the test process, against a host that only records what
 * it is asked, and checks which steps were reached, what was stored in the globals and what the
 * user was told. A test puts its run parameters in the environment with Launch, and must do so
 * before InitInstance, which reads them. InitInstance returns FALSE even after a good start, so
 * ExitInstance tells the outcome: 0 for a good start, 1 for a failed one. The globals and the
 * loaded parameter module belong to the whole process; the fixture resets them around each test,
 * and the tests that loop over a table reset them again for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/Config.h"
#include "core/Globals.h"
#include "media/Jpeg.h"
#include "media/Sprite.h"
#include "media/writer/SpriteFileWriter.h"
#include "platform/system/Errors.h"
#include "platform/system/Modules.h"
#include "tests/core/StartupFixture.h"
#include "tests/support/BoxRecorder.h"

namespace {

// Only the beginning of the text: the cases below append a code's name, or E and the code in five
// digits, so that 4000 ends as E04000.
const std::string kInitFailed = "프로그램에 필요한 환경을 초기화할 수 없습니다.\r\n\r\n코드 : ";
const std::string kBadEnvironment = "프로그램에 필요한 환경이 올바르지 않습니다.";
// An empty AuthCookie has this text to itself; empty DataCookie and CpCookie values are accepted.
const std::string kNotAuthenticated = "인증이 되지 않았습니다. 로그인 하시기 바랍니다.";
const std::string kAlreadyRunning = "이미 다른 켈베인 프로그램이 실행중입니다";
const std::string kSocketsFailed = "Windows 소켓 초기화에 실패하였습니다.";

// Works on its own copy of the list, so calls can be nested to change several parameters. A null
// value removes the parameter, while an empty string keeps it with nothing after the equals sign;
// the start-up answers these two differently.
std::vector<std::string> With(std::vector<std::string> params, const std::string& name, const char* value)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        // The equals sign is part of the comparison, so a name that is merely the beginning of a
        // longer one does not match.
        if (it->compare(0, name.size() + 1, name + "=") == 0) {
            if (value)
                *it = name + "=" + value;
            else
                params.erase(it);
            // Leaving at once matters after the erase, which has made the iterator invalid.
            return params;
        }
    }
    // Reached when the name is not in the list: SpareParam, which GoodParams lacks, is added here.
    if (value) params.push_back(name + "=" + value);
    return params;
}

using Startup = StartupFixture;

TEST_F(Startup, AGoodStartRunsEveryStepInOrder)
{
    EXPECT_EQ(g_ServPort, 21100);
    // The start value 1 differs from both the 3 this launch asks for and the -1 that a launch
    // without a group leaves, so the check after the start proves that the value was set.
    EXPECT_EQ(g_LaunchGroup, 1);
    // Starts away from the program's folder, so that the last check can only pass if the start-up
    // changed the current folder itself.
    std::filesystem::current_path(m_scratch.Path());
    Launch(With(GoodParams(), "SpareParam", "group=3|x=1"));

    // The host's RunMainWindow returns at once, so the whole run is over when this call returns.
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_EQ(m_app.ExitInstance(), 0);
    // The exact list also shows that the false returned by the host's InitRichEdit does not stop
    // the start.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"SetupCrashReport KelvaneLumo KelvaneLumo 1", "InitSockets",
                                                      "InitRichEdit", "RunMainWindow"}));
    EXPECT_TRUE(m_host.boxes.empty());
    EXPECT_NE(g_SingleInstanceMutex, nullptr);
    EXPECT_EQ(g_ServIP, "127.0.0.3");
    EXPECT_EQ(g_ServPort, 21100);
    EXPECT_EQ(g_AuthCookie, "auth-secret");
    EXPECT_EQ(g_DataCookie, "data-secret");
    EXPECT_EQ(g_CpCookie, "cp-secret");
    EXPECT_EQ(g_SpareParam, "group=3|x=1");
    EXPECT_EQ(g_LaunchGroup, 3);
    // The program's folder is current before the main window runs.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(kRunDir));
}

// The JPEG library's warnings reach the user from the start on: a sprite whose JPEG cut is cut short
// still loads, and the library's first warning shows in a plain box titled "JPEG Error".
TEST_F(Startup, JpegWarningsShowTheirBox)
{
    Launch(GoodParams());
    EXPECT_FALSE(m_app.InitInstance());
    const int w = 64, h = 64;
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    // The cast keeps the low byte, giving a varied but repeatable picture: i = 191 gives 1337 + 1
    // = 1338, stored as 58.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<BYTE>(i * 7 + i / 191);
    BYTE* stream = nullptr;
    size_t size = 0;
    ASSERT_EQ(JpegEncodeMemory(rgb.data(), w, h, 1, 90, &stream, &size), 1);
    // The encoder's buffer is copied before it is freed, because the stray bytes have to be
    // inserted into a vector.
    std::vector<BYTE> cut(stream, stream + size);
    std::free(stream);
    cut.insert(cut.end() - 2, 64, 0x55);  // stray bytes before the end marker: the library warns
    SpriteFileWriter file(31);
    file.AddJpegStreamCut(cut.data(), cut.size(), w, h, false, false);
    const std::string path = m_scratch / "stray.spr";
    ASSERT_TRUE(file.Save(path));

    // Made only after the start-up, so it records just the boxes that loading the sprite brings
    // up.
    testsupport::BoxRecorder boxes;
    xSprite sprite;
    EXPECT_EQ(sprite.Load555(path.c_str()), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "JPEG Error");
    EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes.boxes[0].owner, ::GetActiveWindow());
    EXPECT_FALSE(boxes.boxes[0].text.empty());
    // The hook is global and would otherwise stay in place for the tests that follow.
    SetJpegMessageHook(nullptr);
}

TEST_F(Startup, EachFailureEndsWithItsOwnText)
{
    ScratchFolder common;
    // Two broken installations: one has the Module folder without the file, the other has a file
    // of the right name whose content is plain text. They separate a missing module from one that
    // cannot be loaded.
    common.MakeFolder("Empty/Module");
    common.Write("Junk/Module/KVRunParamDLL.dll", "not a module");
    // One character more than the longest address accepted; AcceptedEdges passes one of 16.
    const std::string longIp(17, '1');
    // The login carries its 136-byte request and the three cookies in a body of at most 24,984 bytes.
    const std::string bigAuth(20000, 'a'), bigDataByOne(4849, 'd');
    // The big cookies are one byte too long together: 136 + 20000 + 4849 = 24985 with an empty
    // CpCookie. AcceptedEdges uses 4848 and lands exactly on 24984.
    struct Case {
        const char* what;
        std::string commonPath;  // overrides the test double's folder; "-" unsets it
        std::vector<std::string> params;
        // Null leaves the result variable unset; otherwise the text is the code that the module's
        // test double is to report.
        const char* loadResult;
        std::string text;
    } cases[] = {
        {"no KVENV_CommonPath", "-", GoodParams(), nullptr, kInitFailed + "LIB_NOTEXIST_ENVVAR_COMMONPATH"},
        {"no module file", common / "Empty", GoodParams(), nullptr, kInitFailed + "LIB_DLL_NOT_EXISTS"},
        {"module does not load", common / "Junk", GoodParams(), nullptr, kInitFailed + "LIB_DLL_CANT_LOAD"},
        {"missing entry point", kTestModuleDir + "/MissingExport", GoodParams(), nullptr,
         kInitFailed + "LIB_DLLPROC_NOT_FOUND"},
        {"no CpCookie", "", With(GoodParams(), "CpCookie", nullptr), nullptr, kInitFailed + "LIB_MISSING_PARAM"},
        {"no ServIP", "", With(GoodParams(), "ServIP", nullptr), nullptr, kInitFailed + "LIB_MISSING_PARAM"},
        {"no parameters at all", "", {}, nullptr, kInitFailed + "LIB_MISSING_PARAM"},
        {"module code with a name", "", GoodParams(), "5105", kInitFailed + "MODULE_PARAMDATA_NOT_EXISTS"},
        {"code without a name", "", GoodParams(), "4000", kInitFailed + "E04000"},
        {"2004 has no name", "", GoodParams(), "2004", kInitFailed + "E02004"},
        {"server address of 17", "", With(GoodParams(), "ServIP", longIp.c_str()), nullptr, kBadEnvironment},
        {"empty server address", "", With(GoodParams(), "ServIP", ""), nullptr, kBadEnvironment},
        {"port 0", "", With(GoodParams(), "ServPort", "0"), nullptr, kBadEnvironment},
        {"port 65536", "", With(GoodParams(), "ServPort", "65536"), nullptr, kBadEnvironment},
        {"port not a number", "", With(GoodParams(), "ServPort", "abc"), nullptr, kBadEnvironment},
        {"negative port", "", With(GoodParams(), "ServPort", "-21100"), nullptr, kBadEnvironment},
        {"empty cookie", "", With(GoodParams(), "AuthCookie", ""), nullptr, kNotAuthenticated},
        {"cookies one byte past the login",
         "",
         With(With(With(GoodParams(), "AuthCookie", bigAuth.c_str()), "DataCookie", bigDataByOne.c_str()), "CpCookie", ""),
         nullptr,
         kBadEnvironment},
        {"one cookie past the login", "", With(GoodParams(), "CpCookie", std::string(30000, 'c').c_str()), nullptr,
         kBadEnvironment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGlobalsForTests();
        // A module still loaded from the case before would hide this case's folder, and the load
        // failures could not show.
        g_RunParamDllLoader.Free();
        ::unsetenv("LUMO_TEST_RUN_PARAMS_RESULT");
        // Assigned in place: m_app keeps a pointer to m_host, so the object must stay the same
        // while its records and answers start afresh.
        m_host = FakeAppHost();
        Launch(c.params, c.loadResult);
        // Has to follow Launch, which sets this variable to the test double's folder and would
        // overwrite the case's choice.
        if (c.commonPath == "-")
            ::unsetenv("KVENV_CommonPath");
        else if (!c.commonPath.empty())
            ::setenv("KVENV_CommonPath", c.commonPath.c_str(), 1);

        EXPECT_FALSE(m_app.InitInstance());
        EXPECT_EQ(m_app.ExitInstance(), 1);
        ASSERT_EQ(m_host.boxes.size(), 1u);
        const RecordedBox& box = m_host.boxes[0];
        EXPECT_EQ(box.text, c.text);
        // No window exists yet: the plain system box with the program's name as caption.
        EXPECT_FALSE(box.skinned);
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, "lumo");
        EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), "RunMainWindow"), 0);
        EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), "InitSockets"), 0);
        // Limited to the failures in getting the parameters. The cases that refuse a value end
        // with other texts, and for them nothing is claimed about g_ServIP.
        if (c.text.compare(0, kInitFailed.size(), kInitFailed) == 0) {
            EXPECT_EQ(g_ServIP, kDefaultServIP);  // nothing stored
        }
        // The failure text never carries a cookie.
        EXPECT_EQ(box.text.find("secret"), std::string::npos);
    }
}

TEST_F(Startup, AcceptedEdges)
{
    struct Case {
        const char* what;
        std::vector<std::string> params;
        // The expected g_LaunchGroup: -1 when no group is given, 0 when the key stands there with
        // nothing after it. The key's case does not matter, but the whole name must match.
        int group;
    } cases[] = {
        {"server address of exactly 16", With(GoodParams(), "ServIP", "127.000.000.0001"), -1},
        {"empty data and cp cookies", With(With(GoodParams(), "DataCookie", ""), "CpCookie", ""), -1},
        {"lowest port", With(GoodParams(), "ServPort", "1"), -1},
        {"highest port", With(GoodParams(), "ServPort", "65535"), -1},
        {"GROUP in capitals", With(GoodParams(), "SpareParam", "GROUP=3"), 3},
        {"group= with nothing", With(GoodParams(), "SpareParam", "group="), 0},
        {"xgroup is not group", With(GoodParams(), "SpareParam", "xgroup=5"), -1},
        {"cookies that just fit the login",
         With(With(With(GoodParams(), "AuthCookie", std::string(20000, 'a').c_str()), "DataCookie",
                   std::string(4848, 'd').c_str()),
              "CpCookie", ""),
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good start leaves g_SingleInstanceMutex set, so each case must begin from reset
        // globals and not from the hold of the one before.
        ResetGlobalsForTests();
        g_RunParamDllLoader.Free();
        m_host = FakeAppHost();
        Launch(c.params);
        EXPECT_FALSE(m_app.InitInstance());
        EXPECT_EQ(m_app.ExitInstance(), 0);
        EXPECT_TRUE(m_host.boxes.empty());
        EXPECT_EQ(m_host.calls.back(), "RunMainWindow");
        EXPECT_EQ(g_LaunchGroup, c.group);
    }
}

TEST_F(Startup, ASecondCopyIsRefusedAndTheFirstKeepsItsHold)
{
    // Plays the running copy. The fixture's own named-object folder keeps the name apart from a
    // real one on this machine, and ERROR_SUCCESS confirms that it was newly made here.
    HANDLE running = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    Launch(GoodParams());

    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_EQ(m_app.ExitInstance(), 1);
    // The other copy is brought to the front before the box appears. The crash report is not set
    // up either, so the check for a second copy comes ahead of it.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"Front lumo", "BeginMessageBox", "SystemBox", "EndMessageBox"}));
    ASSERT_EQ(m_host.boxes.size(), 1u);
    EXPECT_EQ(m_host.boxes[0].text, kAlreadyRunning);
    EXPECT_EQ(g_SingleInstanceMutex, nullptr);
    EXPECT_EQ(g_ServIP, kDefaultServIP);  // nothing read

    // Finding the name still taken shows that the refused start did not end the first copy's hold.
    // CreateMutexA returns a handle in this case too, so the probe needs closing as well.
    HANDLE probe = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(probe);
    CloseHandle(running);
}

TEST_F(Startup, SocketFailureEndsTheStart)
{
    // The parameters are good, so the start gets as far as the sockets and fails only there.
    m_host.socketsOk = false;
    Launch(GoodParams());
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_EQ(m_app.ExitInstance(), 1);
    ASSERT_EQ(m_host.boxes.size(), 1u);
    EXPECT_EQ(m_host.boxes[0].text, kSocketsFailed);
    EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), "RunMainWindow"), 0);
}

// An options file too large to be one is found at the start, and the user is told then, before the
// main window runs: never by a save in the middle of the run. Nothing is written to it.
TEST_F(Startup, AnOptionsFileTooLargeToSaveIsToldAtTheStart)
{
    // Moves the program's path into the scratch folder, so that the options file is looked for
    // there and the run folder's is left alone. The destructor puts the path back even when an
    // ASSERT leaves the test early.
    struct ProgramInScratch {
        explicit ProgramInScratch(const std::string& path) { platform::SetExecutablePathForTests(path.c_str()); }
        ~ProgramInScratch() { platform::SetExecutablePathForTests((kRunDir + "/lumo").c_str()); }
    } program(m_scratch / "lumo");
    const std::string config = m_scratch.Write("config/config.ini", "[tester]\r\nScreenMode=0\r\n");
    // Grows the file to 16,777,217 bytes, one more than 16 MiB; the lines already written stay at
    // its beginning.
    std::filesystem::resize_file(config, (16u << 20) + 1);
    Launch(GoodParams());
    EXPECT_FALSE(m_app.InitInstance());
    // Unlike the failures above, this box is only a notice: the start goes on and ends with 0.
    EXPECT_EQ(m_app.ExitInstance(), 0);
    ASSERT_EQ(m_host.boxes.size(), 1u);
    EXPECT_EQ(m_host.boxes[0].text,
              "설정 파일이 너무 커서 옵션을 저장할 수 없습니다.\r\n(config\\config.ini 파일을 지우면 다시 저장됩니다.)");
    // If no box had been shown, find would give the end of the list, which is not before the main
    // window's entry, and the check would fail.
    const auto box = std::find(m_host.calls.begin(), m_host.calls.end(), "SystemBox");
    EXPECT_LT(box, std::find(m_host.calls.begin(), m_host.calls.end(), "RunMainWindow"));
    // The run's saves say nothing more and leave the file alone.
    EXPECT_FALSE(WriteConfigInt("tester", "FailToFullScreen", 1));
    EXPECT_EQ(m_host.boxes.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(config), (16u << 20) + 1);
}

TEST_F(Startup, AFolderThatCannotBeMadeCurrentDoesNotStopIt)
{
    // Without a slash there is no folder to change to; the start must still reach the main window
    // and end with 0.
    platform::SetExecutablePathForTests("lumo");  // no folder in the program's path
    Launch(GoodParams());
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_EQ(m_app.ExitInstance(), 0);
    EXPECT_EQ(m_host.calls.back(), "RunMainWindow");
}

}  // namespace
