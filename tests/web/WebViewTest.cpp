// The web view on the real engine: a served page drawn into the composed screen, the navigations it
// reports (and those it refuses), input reaching the page, its window.external and window.close, and
// an engine that reaches nothing but 127.0.0.1.
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/present/Input.h"
#include "platform/present/Presenter.h"
#include "platform/present/Screen.h"
#include "platform/web/WebView.h"
#include "tests/web/DisplayGrab.h"
#include "tests/web/WebTestSupport.h"
#include "tools/testserver/WebPages.h"

namespace {

using namespace webtest;
namespace web = platform::web;

constexpr RECT kViewRect{20, 30, 420, 330};

const char* const kColourPage =
    "<!DOCTYPE html><html><body style='margin:0;background:#3060c0'>"
    "<div style='position:absolute;left:50px;top:60px;width:100px;height:50px;background:#e02020'></div>"
    "</body></html>";

class WebViewEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(m_pages.Start());
        m_top = CreateWindowEx(0, "#32770", "web", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                               nullptr);
        ASSERT_TRUE(m_top);
        m_view = web::CreateWebView(WS_CHILD | WS_VISIBLE, kViewRect, m_top, 4321);
        ASSERT_TRUE(m_view);
        ASSERT_TRUE(web::UsesEngine(m_view)) << "the engine did not start on the display";
        web::WebViewCallbacks cb;
        cb.beforeNavigate = [this](const std::string& url) { m_before.push_back(url); };
        cb.documentComplete = [this](const std::string& url) { m_loaded.push_back(url); };
        cb.quit = [this] { ++m_quits; };
        cb.external = [this](const std::string& m) { m_external.push_back(m); };
        web::SetCallbacks(m_view, cb);
    }

    void TearDown() override
    {
        m_pages.Stop();
        EngineTest::TearDown();
    }

    // Loads the path and waits until the page is loaded and painted.
    void Open(const std::string& path)
    {
        const size_t before = m_loaded.size();
        ASSERT_TRUE(web::Navigate(m_view, m_pages.Url(path).c_str()));
        ASSERT_TRUE(PumpUntil([&] { return m_loaded.size() > before; })) << "the page did not load";
        PumpFor(300);
    }

    uint32_t ScreenAt(int x, int y) { return platform::ComposeScreen().GetXrgb(x, y); }

    bool WaitForScreen(int x, int y, uint32_t colour)
    {
        return PumpUntil([&] { return Near(ScreenAt(x, y), colour); });
    }

    CWebPages m_pages;
    HWND m_top = nullptr, m_view = nullptr;
    std::vector<std::string> m_before, m_loaded, m_external;
    int m_quits = 0;
};

TEST_F(WebViewEngineTest, ServedPageIsDrawnIntoTheComposedScreen)
{
    m_pages.Page("/colour", kColourPage);
    Open("/colour");
    EXPECT_TRUE(WaitForScreen(kViewRect.left + 10, kViewRect.top + 10, 0x3060C0));
    EXPECT_TRUE(Near(ScreenAt(kViewRect.left + 60, kViewRect.top + 70), 0xE02020));
    // Outside the view the parent's own painting shows.
    EXPECT_FALSE(Near(ScreenAt(kViewRect.left - 5, kViewRect.top + 10), 0x3060C0));
    EXPECT_EQ(web::LocationUrl(m_view), m_pages.Url("/colour"));
    ASSERT_FALSE(m_before.empty());
    EXPECT_EQ(m_before.back(), m_pages.Url("/colour"));
    platform::SaveScreenPng(SnapshotPath("web_view_engine"));
}

// The engine's own loop is asked what it has only when it may have work (one of its descriptors is
// ready or its timeout is due): the program's loop waking for its own work leaves it alone. A call
// into the engine, which may give the loop work without waking it, has it asked again.
TEST_F(WebViewEngineTest, TheEnginesLoopIsAskedOnlyWhenItMayHaveWork)
{
    m_pages.Page("/still", kColourPage);
    Open("/still");
    PumpFor(300);
    static int asked;
    asked = 0;
    GSourceFuncs counting{};
    counting.prepare = [](GSource*, gint* timeout) -> gboolean {
        ++asked;
        *timeout = -1;
        return FALSE;
    };
    counting.check = [](GSource*) -> gboolean { return FALSE; };
    counting.dispatch = [](GSource*, GSourceFunc, gpointer) -> gboolean { return G_SOURCE_CONTINUE; };
    GSource* counter = g_source_new(&counting, sizeof(GSource));
    g_source_attach(counter, nullptr);

    web::RunScript(m_view, "void 0");
    platform::PollWaitSources(0);
    EXPECT_GE(asked, 1) << "a call into the engine did not have its loop asked";
    const int before = asked;
    for (int i = 0; i < 200; ++i) platform::PollWaitSources(0);
    EXPECT_LT(asked - before, 50) << "the engine's loop was asked on every wake";
    const int idle = asked;
    web::RunScript(m_view, "void 0");
    platform::PollWaitSources(0);
    EXPECT_GT(asked, idle) << "a call into the engine did not have its loop asked";

    g_source_destroy(counter);
    g_source_unref(counter);
}

TEST_F(WebViewEngineTest, ClickTypingAndWheelReachThePage)
{
    // The page goes to an address that carries what it saw.
    m_pages.Page("/input",
                 "<!DOCTYPE html><html><body style='margin:0;height:3000px'>"
                 "<input id='t' style='position:absolute;left:10px;top:10px;width:200px;height:24px'>"
                 "<button id='b' style='position:absolute;left:10px;top:60px;width:120px;height:40px' "
                 "onclick=\"location.href='/seen?text='+encodeURIComponent(document.getElementById('t').value)"
                 "+'&scroll='+(window.scrollY>0?1:0)\">go</button></body></html>");
    m_pages.Page("/seen", "<html><body>seen</body></html>");
    Open("/input");
    const int ox = kViewRect.left, oy = kViewRect.top;
    platform::input::Click(ox + 50, oy + 20);
    PumpFor(800);
    platform::input::Text("ab");
    // A Hangul syllable typed as its two code page 949 bytes.
    platform::input::Text("\xC7\xD1");
    PumpFor(800);
    platform::input::Click(ox + 40, oy + 80);
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::string& u : m_before)
            if (u.find("/seen?") != std::string::npos) return true;
        return false;
    })) << "the click on the page's button did not navigate";
    std::string seen;
    for (const std::string& u : m_before)
        if (u.find("/seen?") != std::string::npos) seen = u;
    EXPECT_NE(seen.find("text=ab%ED%95%9C"), std::string::npos) << seen;

    // The wheel scrolls the page, which says so.
    m_pages.Page("/long", "<!DOCTYPE html><html><body style='margin:0;height:3000px' "
                          "onscroll=\"\"><script>window.onscroll=function(){location.href='/seen?scrolled'}</script>"
                          "</body></html>");
    Open("/long");
    platform::input::Wheel(ox + 200, oy + 200, -120 * 3);
    EXPECT_TRUE(PumpUntil([&] {
        for (const std::string& u : m_before)
            if (u.find("/seen?scrolled") != std::string::npos) return true;
        return false;
    })) << "the wheel did not scroll the page";
}

TEST_F(WebViewEngineTest, ExternalMethodsAndWindowCloseReachTheOwner)
{
    m_pages.Page("/ext", "<!DOCTYPE html><html><body onload=\"window.external.ShowChargeCashDlg();"
                         "setTimeout(function(){window.close()},100)\">x</body></html>");
    Open("/ext");
    ASSERT_TRUE(PumpUntil([&] { return !m_external.empty() && m_quits > 0; }));
    EXPECT_EQ(m_external.front(), "ShowChargeCashDlg");
}

TEST_F(WebViewEngineTest, TheEngineReachesNothingButTheLoopbackAddress)
{
    // Another host of this machine, which a page of 127.0.0.1 names in every way a page can.
    CWebPages other("127.0.0.2");
    ASSERT_TRUE(other.Start());
    other.Page("/trap", "<html><body>trap</body></html>");
    const std::string trap = other.Url("/trap");
    m_pages.Page("/greedy",
                 "<!DOCTYPE html><html><head><link rel='dns-prefetch' href='" + other.Url("/") +
                     "'><link rel='preconnect' href='" + other.Url("/") + "'><link rel='prefetch' href='" + trap +
                     "'><link rel='stylesheet' href='" + trap + "'></head><body>"
                     "<img src='" + trap + "'><iframe src='" + trap + "'></iframe>"
                     "<script>fetch('" + trap + "').catch(function(){});"
                     "var x=new XMLHttpRequest();try{x.open('GET','" + trap + "');x.send()}catch(e){}"
                     "navigator.sendBeacon && navigator.sendBeacon('" + trap + "');"
                     "setTimeout(function(){location.href='" + trap + "'},300)</script></body></html>");
    Open("/greedy");
    PumpFor(1500);
    EXPECT_EQ(other.RequestCount(), 0) << "the engine reached another host";
    // The page's own navigation there was reported, and refused.
    bool reported = false;
    for (const std::string& u : m_before) reported |= u == trap;
    EXPECT_TRUE(reported);
    EXPECT_EQ(web::LocationUrl(m_view), m_pages.Url("/greedy"));
    // Nor does the program hand it another address.
    EXPECT_FALSE(web::Navigate(m_view, trap.c_str()));
    PumpFor(500);
    EXPECT_EQ(other.RequestCount(), 0);
    other.Stop();
}

// As the item shop opens a tab: a blank page, then the tab's page, asked for twice before anything
// loads. Each view ends on the page, which is asked for once.
TEST_F(WebViewEngineTest, APageAskedForAgainOnItsWayIsLoadedOnce)
{
    m_pages.Page("/tab", "<html><body style='background:#e8552d'>tab</body></html>");
    const std::string tab = m_pages.Url("/tab");
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        HWND view = web::CreateWebView(WS_CHILD | WS_VISIBLE, kViewRect, m_top, 5000 + round);
        ASSERT_TRUE(view);
        std::vector<std::string> before;
        web::WebViewCallbacks cb;
        cb.beforeNavigate = [&before](const std::string& url) { before.push_back(url); };
        web::SetCallbacks(view, cb);
        const int asked = m_pages.RequestCount();
        ASSERT_TRUE(web::Navigate(view, "about:blank"));
        ASSERT_TRUE(web::Navigate(view, tab.c_str()));
        ASSERT_TRUE(web::Navigate(view, tab.c_str()));
        EXPECT_TRUE(PumpUntil([&] { return web::LocationUrl(view) == tab && web::PageLoaded(view); }))
            << "the view stayed at " << web::LocationUrl(view);
        EXPECT_EQ(std::count(before.begin(), before.end(), tab), 1);
        EXPECT_EQ(m_pages.RequestCount() - asked, 1);
        DestroyWindow(view);
    }
}

// Addresses of another host of this machine whose text begins as a page of 127.0.0.1 does: behind
// user information (also with the other host percent-encoded, and as a link without a scheme,
// which takes the page's own).
std::vector<std::string> DisguisedAddresses(const CWebPages& self, const CWebPages& other)
{
    const std::string port = std::to_string(other.Port());
    const std::string mine = "127.0.0.1:" + std::to_string(self.Port());
    return {
        "http://" + mine + "@127.0.0.2:" + port + "/trap",
        "http://127.0.0.1@127.0.0.2:" + port + "/trap",
        "http://" + mine + "@%31%32%37.0.0.2:" + port + "/trap",
        "//" + mine + "@127.0.0.2:" + port + "/trap",
    };
}

TEST_F(WebViewEngineTest, AddressesThatOnlyBeginLikeAPageOfThisMachineReachNothing)
{
    CWebPages other("127.0.0.2");
    ASSERT_TRUE(other.Start());
    other.Page("/trap", "<html><body>trap</body></html>");
    const std::vector<std::string> disguised = DisguisedAddresses(m_pages, other);
    m_pages.Page("/done", "<html><body>done</body></html>");
    // Each address as a picture, a fetch, a link followed and the page's own navigation, one after
    // another; then the page goes on to a page of its own.
    std::string html = "<!DOCTYPE html><html><body>";
    std::string steps;
    for (size_t i = 0; i < disguised.size(); ++i) {
        const std::string& d = disguised[i];
        html += "<img src='" + d + "'><a id='a" + std::to_string(i) + "' href='" + d + "'>x</a>";
        steps += "fetch('" + d + "').catch(function(){});";
        steps += "setTimeout(function(){document.getElementById('a" + std::to_string(i) + "').click()}," +
                 std::to_string(200 + 400 * i) + ");";
        steps += "setTimeout(function(){location.href='" + d + "'}," + std::to_string(400 + 400 * i) + ");";
    }
    steps += "setTimeout(function(){location.href='/done'}," + std::to_string(400 + 400 * disguised.size()) + ");";
    m_pages.Page("/disguised", html + "<script>" + steps + "</script></body></html>");
    Open("/disguised");
    const bool wentOn = PumpUntil([&] { return web::LocationUrl(m_view) == m_pages.Url("/done"); });
    EXPECT_EQ(other.RequestCount(), 0) << "the engine reached another host";
    ASSERT_TRUE(wentOn) << "the page did not go on to its own next page; it is at " << web::LocationUrl(m_view);
    // The page's own navigations there were reported, and refused.
    int reported = 0;
    for (const std::string& u : m_before) reported += u.find("@") != std::string::npos;
    EXPECT_GE(reported, static_cast<int>(disguised.size())) << "the refused navigations were not reported";

    // Nor does the program hand the engine such an address.
    for (const std::string& d : disguised) EXPECT_FALSE(web::Navigate(m_view, d.c_str())) << d;
    EXPECT_FALSE(web::Navigate(m_view, "http://127.0.0.1.x/")) << "refused before the engine is asked";
    EXPECT_FALSE(web::LoadHtml(m_view, "<html></html>", disguised[0].c_str()));
    PumpFor(300);
    EXPECT_EQ(other.RequestCount(), 0);
    other.Stop();
}

TEST_F(WebViewEngineTest, ARedirectOfAnAllowedPageReachesNoOtherHost)
{
    CWebPages other("127.0.0.2");
    ASSERT_TRUE(other.Start());
    other.Page("/trap", "<html><body>trap</body></html>");
    const std::vector<std::string> disguised = DisguisedAddresses(m_pages, other);
    m_pages.Redirect("/hop", disguised[0]);
    m_pages.Redirect("/jump", other.Url("/trap"));
    auto asked = [&](const std::string& path) {
        int n = 0;
        for (const std::string& r : m_pages.Requests()) n += r.rfind("http GET " + path + " ", 0) == 0;
        return n;
    };
    // A picture of the page, and the page itself.
    m_pages.Page("/pictures", "<!DOCTYPE html><html><body><img src='/hop'><img src='/jump'></body></html>");
    Open("/pictures");
    for (const char* path : {"/hop", "/jump"}) {
        ASSERT_TRUE(PumpUntil([&] { return asked(path) > 0; })) << path;
        const int before = asked(path);
        ASSERT_TRUE(web::Navigate(m_view, m_pages.Url(path).c_str()));
        ASSERT_TRUE(PumpUntil([&] { return asked(path) > before && web::PageLoaded(m_view); })) << path;
    }
    PumpFor(300);
    EXPECT_EQ(other.RequestCount(), 0) << "a redirect reached another host";
    EXPECT_EQ(web::LocationUrl(m_view).find("127.0.0.2"), std::string::npos) << web::LocationUrl(m_view);
    other.Stop();
}

// A window at scale 2 on a desktop that asks for it (GDK_SCALE=2): the page shows in the window as
// the screen shows it, every screen pixel of it 2 x 2 pixels of the window, so that the view covers
// its rectangle scaled by 2 and the page inside it is laid out as at scale 1 (its CSS pixel one
// pixel of the screen, whatever scale the desktop gives the engine's own windows).
class WebViewAtAWindowScale : public WebViewEngineTest {
protected:
    void SetUp() override
    {
        // A display of its own with room for the window at scale 2, named before the engine starts.
        m_Display = testsupport::StartXvfb("1700x1300x24", &m_Xvfb);
        ASSERT_FALSE(m_Display.empty());
        ::setenv("DISPLAY", m_Display.c_str(), 1);
        ::setenv("GDK_SCALE", "2", 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        WebViewEngineTest::SetUp();
        std::string error;
        std::unique_ptr<platform::Presenter> presenter = platform::MakeSdlPresenter(&error);
        ASSERT_TRUE(presenter) << error;
        m_Presenter = presenter.get();
        platform::SetActivePresenter(std::move(presenter));
    }
    void TearDown() override
    {
        WebViewEngineTest::TearDown();
        platform::SetActivePresenter(platform::MakeHeadlessPresenter());
        ::unsetenv("GDK_SCALE");
        ::unsetenv("SDL_VIDEODRIVER");
        if (m_Xvfb > 0) {
            ::kill(m_Xvfb, SIGTERM);
            int status = 0;
            ::waitpid(m_Xvfb, &status, 0);
        }
    }

    // Shows the screen and reads the window back from the display until every window pixel of the
    // top window's part (600 x 400 of the screen; the desktop shows around it) is the screen pixel
    // under it, or the time runs out; how many differed at the last look.
    long ShowUntilEqual(webtest::ShownWindow* shown)
    {
        long differ = -1;
        PumpUntil(
            [&] {
                m_Presenter->Pump();
                m_Presenter->Present();
                if (!webtest::GrabShownWindow(shown) || shown->w != 1600 || shown->h != 1200) return false;
                const GdiBitmap& screen = platform::ComposeScreen();
                differ = 0;
                for (int y = 0; y < 800; ++y)
                    for (int x = 0; x < 1200; ++x)
                        differ += shown->pixels[static_cast<size_t>(y) * 1600 + static_cast<size_t>(x)] != screen.GetXrgb(x / 2, y / 2);
                return differ == 0;
            },
            20000);
        return differ;
    }

    pid_t m_Xvfb = -1;
    std::string m_Display;
    platform::Presenter* m_Presenter = nullptr;
};

TEST_F(WebViewAtAWindowScale, TheViewCoversItsRectangleScaledByTwoAndThePageIsLaidOutAsOnTheScreen)
{
    EXPECT_EQ(m_Presenter->WindowScale(), 2);
    m_pages.Page("/colour", kColourPage);
    Open("/colour");
    ASSERT_TRUE(WaitForScreen(kViewRect.left + 10, kViewRect.top + 10, 0x3060C0));
    webtest::ShownWindow shown;
    const long differ = ShowUntilEqual(&shown);
    ASSERT_EQ(shown.w, 1600) << "the window is not at scale 2";
    ASSERT_EQ(shown.h, 1200);
    EXPECT_EQ(differ, 0) << "the window does not show each screen pixel as 2 x 2 of its own";
    // The page's blue and its red block (50, 60, 100 x 50 in the view) where the screen has them,
    // doubled: the view from (40, 60) to (840, 660) of the window, the block from (140, 180) to
    // (340, 280).
    auto at = [&](int x, int y) { return shown.pixels[static_cast<size_t>(y) * 1600 + static_cast<size_t>(x)]; };
    struct Probe {
        int x, y;
        uint32_t colour;
        bool is;
    };
    for (const Probe& p : {Probe{40, 60, 0x3060C0, true}, Probe{839, 659, 0x3060C0, true}, Probe{39, 70, 0x3060C0, false},
                           Probe{50, 59, 0x3060C0, false}, Probe{840, 600, 0x3060C0, false}, Probe{800, 660, 0x3060C0, false},
                           Probe{140, 180, 0xE02020, true}, Probe{339, 279, 0xE02020, true}, Probe{139, 200, 0x3060C0, true},
                           Probe{200, 179, 0x3060C0, true}, Probe{340, 200, 0x3060C0, true}, Probe{200, 280, 0x3060C0, true}})
        EXPECT_EQ(Near(at(p.x, p.y), p.colour), p.is) << "window pixel (" << p.x << ", " << p.y << ") is " << std::hex << at(p.x, p.y);
    platform::SaveScreenPng(SnapshotPath("web_view_window_scale_screen"));
}

}  // namespace
