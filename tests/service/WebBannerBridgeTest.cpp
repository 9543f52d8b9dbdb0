// The web-banner bridge against the stand-in module's test doubles: the start's failures, the
// answers' mapping, and a game code or folder that would not fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/system/Modules.h"
#include "platform/system/Registry.h"
#include "service/WebBannerLoader.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Each test writes a registry text whose DefaultPath picks a folder, starts the bridge with
// InitWebBanner and then reads the code ShowWebBanner gives. The folder decides which module
// double is loaded, and an environment variable sets the answer that double returns. The bridge's
// state is global, so the fixture frees it after each test, and the second test also frees it
// between its two successful starts.
const std::string kDoubles = std::string(LUMO_RUN_DIR) + "/../testmodules";

class WebBannerBridgeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FreeWebBanner();
        // The game code is emptied apart from FreeWebBanner, so that the next test cannot find the
        // code left by this one.
        g_WebBannerLoader.m_GameCode[0] = '\0';
        platform::SetRegistryFile(nullptr);
        ::unsetenv("LUMO_TEST_BANNER_ANSWER");
    }
    // A null folder writes the key without DefaultPath. The folder goes into the registry text as
    // it stands, so a caller must already have escaped its backslashes.
    void UseInstallFolder(const std::string* folder)
    {
        std::string text = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n";
        if (folder) text += "\"DefaultPath\"=\"" + *folder + "\"\r\n";
        platform::SetRegistryFile(m_scratch.Write("Registry.reg", text).c_str());
    }
    ScratchFolder m_scratch;
};

TEST_F(WebBannerBridgeTest, TheModulesAnswersAreMapped)
{
    const std::string folder = kDoubles + "/WebBannerAnswers";
    UseInstallFolder(&folder);
    EXPECT_EQ(ShowWebBanner(0), WEBBANNER_NOT_STARTED);
    ASSERT_EQ(InitWebBanner(nullptr, "lumo", 0), WEBBANNER_OK);
    // 3001 to 3003 come back less 2000, so 3002 gives 1002; the answers 7 and 0, outside that
    // range, both give 2002.
    const struct {
        const char* answer;
        int result;
    } cases[] = {{"3001", 1001}, {"3002", 1002}, {"3003", 1003}, {"7", 2002}, {"0", 2002}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ::setenv("LUMO_TEST_BANNER_ANSWER", c.answer, 1);
        EXPECT_EQ(ShowWebBanner(0), c.result);
    }
    // A module that keeps answering "stay" keeps the answer every time.
    ::setenv("LUMO_TEST_BANNER_ANSWER", "3002", 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ShowWebBanner(0), WEBBANNER_STAY);
}

TEST_F(WebBannerBridgeTest, EveryWayTheStartCanFailHasItsCode)
{
    const std::string noOpen = kDoubles + "/WebBannerNoOpen";
    const std::string nothing = m_scratch.Path();
    const std::string answers = kDoubles + "/WebBannerAnswers";
    const std::string tooLong = std::string(1010, 'a');
    EXPECT_EQ(InitWebBanner(nullptr, "", 0), WEBBANNER_NO_CODE);
    EXPECT_EQ(InitWebBanner(nullptr, nullptr, 0), WEBBANNER_NO_CODE);
    EXPECT_EQ(InitWebBanner(nullptr, std::string(1024, 'x').c_str(), 0), WEBBANNER_NO_CODE);
    // The three refused codes, one of them 1024 characters long, leave no module loaded.
    EXPECT_EQ(g_WebBannerLoader.m_Module, nullptr);
    UseInstallFolder(nullptr);
    EXPECT_EQ(InitWebBanner(nullptr, "lumo", 0), WEBBANNER_NO_FOLDER);
    // A folder of 1010 characters gets the same code as a missing value, not the one for a failed
    // load.
    UseInstallFolder(&tooLong);
    EXPECT_EQ(InitWebBanner(nullptr, "lumo", 0), WEBBANNER_NO_FOLDER);
    // The scratch folder exists but holds no module, so the start gets past the folder and fails
    // at the load.
    UseInstallFolder(&nothing);
    EXPECT_EQ(InitWebBanner(nullptr, "lumo", 0), WEBBANNER_NOT_LOADED);
    EXPECT_EQ(ShowWebBanner(0), WEBBANNER_NOT_STARTED);
    UseInstallFolder(&noOpen);
    ASSERT_EQ(InitWebBanner(nullptr, "lumo", 0), WEBBANNER_OK);
    EXPECT_EQ(ShowWebBanner(0), WEBBANNER_NO_OPEN);
    FreeWebBanner();
    // A value ending in a backslash doubles it before Common, which the file layer takes.
    const std::string slashed = answers + "\\\\";
    // The string holds two backslashes, which the registry text's escaping turns into one.
    UseInstallFolder(&slashed);
    EXPECT_EQ(InitWebBanner(nullptr, "lumo", 0), WEBBANNER_OK);
}

}  // namespace
