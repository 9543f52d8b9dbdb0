// The program itself, started as the launcher starts it: the real stand-in module reads the
// parameters from the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system/Errors.h"
#include "platform/system/NamedMutex.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestServerProcess.h"

namespace {

const std::string kLumo = std::string(LUMO_RUN_DIR) + "/lumo";
const std::string kCommon = std::string(LUMO_RUN_DIR) + "/Common";

// What the terminal shows is UTF-8.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class LumoProgram : public ::testing::Test {
protected:
    ChildResult Run(const std::vector<std::string>& args, bool withCommonPath = true)
    {
        std::vector<std::pair<std::string, std::string>> env{{"LUMO_NAMED_OBJECT_DIR", m_dir / "named"}};
        if (withCommonPath) env.emplace_back("KVENV_CommonPath", kCommon);
        // Headless wherever the test runs: nobody is there to answer a box on a screen.
        std::vector<std::string> all = args;
        all.insert(all.begin(), "--headless");
        return RunChild(kLumo, all, env, {"KVENV_CommonPath"}, 60000);
    }
    ScratchFolder m_dir;
};

// A loopback port where nothing listens: the test server's, once it has gone.
int ClosedPort()
{
    TestServerProcess gone("silent");
    return gone.Port();
}

// The launcher's parameters, pointing at a master server that cannot be reached.
std::vector<std::string> Good()
{
    static const std::string port = "ServPort=" + std::to_string(ClosedPort());
    return {"ServIP=127.0.0.1", port, "AuthCookie=auth-S3CRET", "DataCookie=data-S3CRET", "CpCookie=cp-S3CRET",
            "SpareParam=group=3|x=1"};
}

TEST_F(LumoProgram, RunsTheMainWindowWithTheLaunchersParameters)
{
    ChildResult r = Run(Good());
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The main window connects to the launcher's master server and gives up when it cannot be had.
    EXPECT_NE(r.output.find(Utf8(u8"[lumo] 메인 서버와 접속이 실패하였습니다")), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("S3CRET"), std::string::npos) << "a cookie reached the terminal";
}

TEST_F(LumoProgram, RefusesWithTheTextOfEachFailure)
{
    const std::vector<std::string> kGood = Good();
    ChildResult noEnv = Run(kGood, false);
    EXPECT_EQ(noEnv.exitCode, 1);
    EXPECT_NE(noEnv.output.find(Utf8(u8"[lumo] 프로그램에 필요한 환경을 초기화할 수 없습니다.\n\n코드 : "
                                     u8"LIB_NOTEXIST_ENVVAR_COMMONPATH")),
              std::string::npos)
        << noEnv.output;

    ChildResult missing = Run({"ServIP=127.0.0.3", "ServPort=21100", "AuthCookie=a", "DataCookie=d"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find(Utf8(u8"코드 : LIB_MISSING_PARAM")), std::string::npos) << missing.output;

    std::vector<std::string> badPort = kGood;
    badPort[1] = "ServPort=70000";
    ChildResult port = Run(badPort);
    EXPECT_EQ(port.exitCode, 1);
    EXPECT_NE(port.output.find(Utf8(u8"프로그램에 필요한 환경이 올바르지 않습니다.")), std::string::npos) << port.output;
    EXPECT_EQ(port.output.find("S3CRET"), std::string::npos);
}

TEST_F(LumoProgram, ASecondCopyIsRefused)
{
    platform::SetNamedObjectFolder((m_dir / "named").c_str());
    HANDLE running = CreateMutexA(nullptr, TRUE, "ZefantaMutex");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    ChildResult r = Run(Good());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(Utf8(u8"[lumo] 이미 다른 켈베인 프로그램이 실행중입니다")), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(Utf8(u8"메인 서버")), std::string::npos) << "the second copy went on";
    CloseHandle(running);
    platform::SetNamedObjectFolder(nullptr);

    EXPECT_EQ(Run(Good()).exitCode, 0);  // once the first copy is gone
}

// A save of the options killed on the way leaves its temporary file beside the options file; the
// next start removes those of processes that are gone, and leaves a running one's.
TEST_F(LumoProgram, TheStartRemovesWhatKilledSavesLeftBehind)
{
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::filesystem::path config = std::filesystem::path(LUMO_RUN_DIR) / "config";
    std::filesystem::create_directories(config);
    const std::filesystem::path stale = config / ("config.ini.~" + std::to_string(gone));
    const std::filesystem::path running = config / ("config.ini.~" + std::to_string(getpid()));
    for (const auto& path : {stale, running}) std::ofstream(path) << "[tester]\r\nScreenMode=1\r\n";
    ChildResult r = Run(Good());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running));
    std::filesystem::remove(running);
}

}  // namespace
