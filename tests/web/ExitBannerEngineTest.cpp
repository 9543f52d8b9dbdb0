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

// The button pressed in the page is the answer; Escape and closing the banner keep their way out
// whatever the page does, and go on with the quit.
TEST_F(ExitBannerEngineTest, TheButtonPressedInThePageIsTheAnswer)
{
    const struct {
        const char* what;
        std::function<void(HWND banner, POINT origin)> user;
        int answer;
    } cases[] = {
        {"stay", [](HWND, POINT o) { platform::input::Click(o.x + 125, o.y + 210); }, 1002},
        {"quit", [](HWND, POINT o) { platform::input::Click(o.x + 295, o.y + 210); }, 1001},
        {"Escape", [](HWND, POINT) { platform::input::Key(VK_ESCAPE); }, 1001},
        {"closed", [](HWND banner, POINT) { PostMessage(banner, WM_SYSCOMMAND, SC_CLOSE, 0); }, 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The user, while the banner waits: once its page is drawn (the yellow of its stay button),
        // one press on the button.
        bool pressed = false;
        g_UserStep = [&] {
            if (pressed) return;
            HWND banner = GetActiveWindow();
            if (!banner || banner == m_Main.m_hWnd) return;
            POINT origin{0, 0};
            ClientToScreen(banner, &origin);
            if (!Near(platform::ComposeScreen().GetXrgb(origin.x + 60, origin.y + 200), 0xF4B400)) return;
            if (c.answer == 1002) WriteSnapshot("exit_banner", RECT{origin.x, origin.y, origin.x + 420, origin.y + 260});
            c.user(banner, origin);
            pressed = true;
        };
        m_Main.SetTimer(77, 100, OnUserTimer);
        EXPECT_EQ(ShowWebBanner(0), c.answer);
        m_Main.KillTimer(77);
        g_UserStep = nullptr;
        EXPECT_TRUE(pressed) << "the banner's page never showed";
    }
}

}  // namespace
