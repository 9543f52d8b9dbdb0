// The platform's entry point: the presenter it chooses and the command line it hands over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace {

// Refuses to start after noting what RunApplication had set up by the time InitInstance ran. The
// exit code 7 is distinct from 0, so the test can tell that it was passed through.
class StartOnlyApp : public CWinApp {
public:
    std::string cmdLine;
    bool headless = false;
    BOOL InitInstance() override
    {
        cmdLine = m_lpCmdLine;
        headless = platform::ActivePresenter() && platform::ActivePresenter()->IsHeadless();
        m_exitCode = 7;
        return FALSE;
    }
};

// Takes a variable out of the environment for the scope.
class ScopedUnset {
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a literal
    // does. The value is copied before unsetenv, which may invalidate what getenv returned.
    explicit ScopedUnset(const char* name) : m_Name(name)
    {
        if (const char* v = std::getenv(name)) m_Saved = v;
        ::unsetenv(name);
    }
    ~ScopedUnset()
    {
        // A variable that was not set before is not created; one set to an empty value is put back
        // as empty.
        if (m_Saved) ::setenv(m_Name, m_Saved->c_str(), 1);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Saved;
};

class RunApplicationTest : public ::testing::Test {
protected:
    // The active presenter is shared by the whole process, and tests here clear it or let
    // RunApplication choose one, so a headless one is put back for whatever runs next.
    void TearDown() override { platform::SetActivePresenter(platform::MakeHeadlessPresenter()); }
};

TEST_F(RunApplicationTest, HeadlessIsTheLayersOptionNotTheProgramsArgument)
{
    // With no presenter active, RunApplication has to choose one itself.
    platform::SetActivePresenter(nullptr);
    char prog[] = "lumo", opt[] = "--headless", a[] = "ServIP=127.0.0.3", b[] = "ServPort=21100";
    // The option stands between the two arguments, so the expected command line also shows that
    // removing it leaves a single space, and that the program name is left out.
    char* argv[] = {prog, a, opt, b};
    StartOnlyApp app;
    EXPECT_EQ(platform::RunApplication(app, 4, argv), 7) << "a refused start ends with the exit code";
    EXPECT_TRUE(app.headless);
    EXPECT_EQ(app.cmdLine, "ServIP=127.0.0.3 ServPort=21100");
}

TEST_F(RunApplicationTest, WithoutADisplayTheScreenIsHeadless)
{
    ScopedUnset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    platform::SetActivePresenter(nullptr);
    char prog[] = "lumo";
    char* argv[] = {prog};
    StartOnlyApp app;
    platform::RunApplication(app, 1, argv);
    EXPECT_TRUE(app.headless);
    EXPECT_EQ(app.cmdLine, "");
}

TEST_F(RunApplicationTest, APresenterChosenBeforeStays)
{
    platform::Presenter* before = platform::ActivePresenter();
    // A null here would make RunApplication choose a presenter, and the comparison below would no
    // longer test that an existing one is kept.
    ASSERT_NE(before, nullptr);
    char prog[] = "lumo";
    char* argv[] = {prog};
    StartOnlyApp app;
    platform::RunApplication(app, 1, argv);
    EXPECT_EQ(platform::ActivePresenter(), before);
}

}  // namespace
