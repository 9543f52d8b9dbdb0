// The exit banner on the real engine: the web-banner module shows its page over the main window, and
// the button the user presses there is the answer that decides whether the client ends (1002 keeps
// it open).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Platform.h"
#include "platform/present/Input.h"
#include "platform/present/Screen.h"
#include "platform/system/Registry.h"
#include "service/WebBannerLoader.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/web/WebTestSupport.h"

namespace {

using namespace webtest;

// What the user does while the banner's loop runs, on a timer of the main window (the loop runs in
// real time, so no idle step comes).
std::function<void()> g_UserStep;
void OnUserTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_UserStep) g_UserStep();
}

class ExitBannerEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        platform::SetRegistryFile((std::string(LUMO_RUN_DIR) + "/Registry.reg").c_str());
        ASSERT_TRUE(m_Main.Create());
        ASSERT_EQ(InitWebBanner(m_Main.m_hWnd, "lumo", 0), 0);
    }
    void TearDown() override
    {
        g_UserStep = nullptr;
        FreeWebBanner();
        platform::SetRegistryFile(nullptr);
        EngineTest::TearDown();
    }
    FeltWindow m_Main;
};

// The button pressed in the page is the answer, and so is the button Enter takes: the quit button
// has the focus at first, Tab moves it to the other one and back. Escape is the question's cancel and
// keeps the user in the game; closing the banner goes on with the quit, whatever the page does.
TEST_F(ExitBannerEngineTest, TheButtonPressedInThePageIsTheAnswer)
{
    using platform::input::Key;
    const struct {
        const char* what;
        std::function<void(HWND banner, POINT origin)> user;
        bool thenEnter;        // a few turns later, Enter
        int answer;
        const char* snapshot;  // of the banner before the last key or click
    } cases[] = {
        {"stay", [](HWND, POINT o) { platform::input::Click(o.x + 125, o.y + 210); }, false, 1002, "exit_banner"},
        {"quit", [](HWND, POINT o) { platform::input::Click(o.x + 295, o.y + 210); }, false, 1001, nullptr},
        {"Escape", [](HWND, POINT) { Key(VK_ESCAPE); }, false, 1002, nullptr},
        {"Enter", [](HWND, POINT) { Key(VK_RETURN); }, false, 1001, nullptr},
        {"Tab, Enter", [](HWND, POINT) { Key(VK_TAB); }, true, 1002, "exit_banner_tab"},
        {"Tab twice, Enter", [](HWND, POINT) { Key(VK_TAB), Key(VK_TAB); }, true, 1001, nullptr},
        {"closed", [](HWND banner, POINT) { PostMessage(banner, WM_SYSCOMMAND, SC_CLOSE, 0); }, false, 1001, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The user, while the banner waits: once its page is drawn (the yellow of its stay button),
        // what the case does, and where it says so Enter half a second later.
        int step = 0;
        int64_t actedAt = 0;  // when the user's last key or click went
        g_UserStep = [&] {
            HWND banner = GetActiveWindow();
            if (!banner || banner == m_Main.m_hWnd) return;
            POINT origin{0, 0};
            ClientToScreen(banner, &origin);
            const RECT area{origin.x, origin.y, origin.x + 420, origin.y + 260};
            if (step == 0) {
                if (!Near(platform::ComposeScreen().GetXrgb(origin.x + 60, origin.y + 200), 0xF4B400)) return;
                if (c.snapshot && !c.thenEnter) WriteSnapshot(c.snapshot, area);
                c.user(banner, origin);
                actedAt = RealMs();
                step = 1;
            } else if (c.thenEnter && ++step == 6) {
                if (c.snapshot) WriteSnapshot(c.snapshot, area);
                Key(VK_RETURN);
                actedAt = RealMs();
            }
        };
        m_Main.SetTimer(77, 100, OnUserTimer);
        EXPECT_EQ(ShowWebBanner(0), c.answer);
        m_Main.KillTimer(77);
        g_UserStep = nullptr;
        EXPECT_NE(step, 0) << "the banner's page never showed";
        // The answer is the user's, not the banner's time limit running out.
        EXPECT_LT(RealMs() - actedAt, 10000) << "the banner did not answer the user";
    }
}

}  // namespace
