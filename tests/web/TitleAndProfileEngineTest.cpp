// The channel screen's web views and the web-profile window on the real engine. The whole client
// program, with a display, against the test server: the login's reply carries the loopback addresses
// of the service's pages, the channel screen's banner shows its page in the composed screen (the
// client's own script waits for the page's colours there and snapshots it), its hidden view loads the
// start page the login built, and the exit banner's page answers the logout. The web-profile window,
// which no path of the program opens, is driven directly against the same pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "lobby/WebProfileDlg.h"
#include "platform/Platform.h"
#include "platform/present/Screen.h"
#include "platform/web/WebView.h"
#include "service/WebCtrl.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/web/EngineVisit.h"
#include "tools/testserver/WebPages.h"

namespace {

using namespace webtest;

// The channel screen's banner, 452 x 402 at (333, 97) of the screen (the main window's client corner
// is the screen's): its page's blue heading and the yellow mark of its first news line.
constexpr const char* kBannerHeading = "wait-pixel 533 112 2A7DE1 12";
constexpr const char* kBannerFirstMark = "wait-pixel 372 287 F4B400 12";

class TitleScreenEngineVisit : public EngineVisit {};

TEST_F(TitleScreenEngineVisit, TheBannerAndTheStartPageLoadTheServedPages)
{
    const std::string snapshot = FreshSnapshot("title_screen_web");
    const e2e::Visit v = RunWithDisplay(
        "channels", {kWaitLobby, e2e::kClickChangeChannel, kBannerHeading, kBannerFirstMark, "sleep 500",
                     "snapshot " + snapshot,
                     // Back by the user's own channel, and out through the exit banner's quit button.
                     "dblclick 110 142", kWaitLobby, "sleep 300", e2e::kClickLogout, kExitBannerShown,
                     kClickExitBannerQuit});
    ExpectEndedByItself(v);
    EXPECT_EQ(v.client.output.find("no browser engine"), std::string::npos) << v.client.output;
    EXPECT_TRUE(std::filesystem::exists(snapshot)) << v.client.output;
    // The pages came from the test server, through the addresses of the login's reply; the start
    // page carries the login's facts.
    EXPECT_FALSE(v.Lines("http GET /banner/title ").empty()) << v.client.output;
    const std::vector<std::string> start = v.Lines("http GET /start?user_id=");
    ASSERT_EQ(start.size(), 1u) << "the start page is loaded once a login";
    for (const char* part : {"&server=", "&code=", "&groupcode=", "&SiteCode=", "&user_cn="})
        EXPECT_NE(start[0].find(part), std::string::npos) << start[0];
    // Nothing but the service's own pages was asked for.
    for (const std::string& l : v.Lines("http "))
        EXPECT_TRUE(l.find("GET /banner/") != std::string::npos || l.find("GET /start?") != std::string::npos) << l;
}

// The web-profile window's page: its purple heading.
constexpr uint32_t kProfileBar = 0x7E57C2;

class WebProfileEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Pages.AddServicePages();
        ASSERT_TRUE(m_Pages.Start());
        ASSERT_TRUE(m_Main.Create());
        SetWebProfileUrl(m_Pages.Url("/profile?id=").c_str());
    }
    void TearDown() override
    {
        if (g_WebProfileDlg.GetSafeHwnd()) g_WebProfileDlg.DestroyWindow();
        SetWebProfileUrl(nullptr);
        m_Pages.Stop();
        EngineTest::TearDown();
    }
    bool PageShows(uint32_t colour)
    {
        return PumpUntil([&] {
            CRect r;
            g_WebProfileDlg.m_WebCtrl->GetWindowRect(&r);
            return Near(platform::ComposeScreen().GetXrgb(r.left + 200, r.top + 20), colour);
        });
    }
    int ProfileLoads(const std::string& id) const
    {
        int n = 0;
        for (const std::string& r : m_Pages.Requests()) n += r.rfind("http GET /profile?id=" + id + " ", 0) == 0;
        return n;
    }
    CWebPages m_Pages;
    FeltWindow m_Main;
};

TEST_F(WebProfileEngineTest, TheWindowShowsTheUsersPageAndTheNextUserInTheSameView)
{
    ASSERT_EQ(g_WebProfileDlg.ShowProfile("kim01"), 1);
    ASSERT_TRUE(g_WebProfileDlg.m_WebCtrl);
    EXPECT_TRUE(platform::web::UsesEngine(g_WebProfileDlg.m_WebCtrl->m_hWnd));
    ASSERT_TRUE(PageShows(kProfileBar)) << "the profile page is not on the screen";
    EXPECT_EQ(ProfileLoads("kim01"), 1);
    PumpFor(300);
    CRect whole;
    g_WebProfileDlg.GetWindowRect(&whole);
    WriteSnapshot("web_profile", whole);

    // The open window takes the next user: the same view goes to that page.
    CWebCtrl* view = g_WebProfileDlg.m_WebCtrl.get();
    ASSERT_EQ(g_WebProfileDlg.ShowProfile("lee02"), 1);
    EXPECT_EQ(g_WebProfileDlg.m_WebCtrl.get(), view);
    ASSERT_TRUE(PumpUntil([&] { return ProfileLoads("lee02") == 1 && platform::web::PageLoaded(view->m_hWnd); }));
    EXPECT_EQ(std::string(view->GetLocationURL().GetString()), m_Pages.Url("/profile?id=lee02"));
    EXPECT_TRUE(PageShows(kProfileBar));
}

}  // namespace
