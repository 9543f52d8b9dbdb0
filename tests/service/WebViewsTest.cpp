// The web views of the client without a display: the banner strip's painting and its browser
// control, the plain HTML view's navigations, and the system browser handed an address as one
// argument (a recording stand-in for the desktop's opener).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/system/Registry.h"
#include "platform/web/WebView.h"
#include "service/BannerWnd.h"
#include "service/OpenUrlInBrowser.h"
#include "service/PassgateLoader.h"
#include "service/PassgateWebCtrl.h"
#include "service/WebCtrl.h"
#include "service/WebHostsSetting.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The fixture's tests place a banner or a plain view in a top window, let the pending messages
// run, and then read pixels, window handles and page addresses back. The browser engine is
// switched off, so no real page is needed. The OpenUrlInBrowser tests use no window: they check
// the returned code and then the lines that the recording opener received. The allowed hosts are a
// process-wide setting, which the last test changes and puts back.
class WebViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This comes before any view is created, so the views work without the engine from the
        // start.
        platform::web::DisableEngineForTests(true);
        m_top = CreateWindowEx(0, "#32770", "views", WS_POPUP | WS_VISIBLE, 0, 0, 700, 300, nullptr, nullptr, nullptr, nullptr);
        platform::SetRegistryFile((std::string(LUMO_RUN_DIR) + "/Registry.reg").c_str());
    }
    void TearDown() override
    {
        // Banners and views are locals of the test bodies and are already gone here; Passgate is
        // closed before the windows are reset.
        UninitPassgate();
        platform::SetRegistryFile(nullptr);
        platform::ResetWindowsForTests();
    }
    // The coordinates are those of the top window, so a point in a child is the child's position
    // plus the offset inside it.
    COLORREF At(int x, int y)
    {
        HDC dc = GetDC(m_top);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(m_top, dc);
        return c;
    }
    HWND m_top = nullptr;
    ScratchFolder m_dir;
};

TEST_F(WebViewsTest, TheBannerPaintsItsPictureAndWhiteBesideIt)
{
    CBannerWnd banner;
    // The strip is 553 by 47, from 563 - 10 and 57 - 10.
    ASSERT_TRUE(banner.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 563, 57), CWnd::FromHandle(m_top), 1011));
    platform::RunUntilIdle();
    // (20, 20) lies inside the banner and (5, 5) on the bare parent, so equal colours mean that
    // the banner left the background alone.
    EXPECT_EQ(At(20, 20), At(5, 5)) << "a banner without a picture paints nothing";
    // The picture is smaller than the strip in both directions, which leaves room to its right and
    // below it.
    const std::string bmp = WriteBmp(m_dir, "b.bmp", 100, 20, [](int, int) { return RGB(200, 30, 30); });
    ASSERT_TRUE(banner.LoadBannerFile(bmp.c_str()));
    platform::RunUntilIdle();
    // Offset (50, 10) falls inside the 100 by 20 picture, (300, 10) to its right and (50, 30)
    // below it. The picture is therefore drawn from the top left without being stretched over the
    // strip.
    EXPECT_EQ(At(10 + 50, 10 + 10), RGB(200, 30, 30));
    EXPECT_EQ(At(10 + 300, 10 + 10), RGB(255, 255, 255));
    EXPECT_EQ(At(10 + 50, 10 + 30), RGB(255, 255, 255));
}

TEST_F(WebViewsTest, TheBannersBrowserControlKeepsItsPageForAnEmptyAddress)
{
    // The banner's browser control comes from Passgate, so Passgate is started before the banner
    // is given an address.
    ASSERT_EQ(InitPassgate(m_top, "a", "d", "c", 1), 1);
    CBannerWnd banner;
    ASSERT_TRUE(banner.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 553, 47), CWnd::FromHandle(m_top), 1011));
    EXPECT_EQ(banner.SetUrl("http://127.0.0.1:9/banner/room"), 1);
    ASSERT_NE(banner.m_pBrowser, nullptr);
    // The handle is kept because m_pBrowser is null after the control is freed, and the last check
    // still needs the window.
    HWND view = GetPassgateCtrlHandle(banner.m_pBrowser);
    EXPECT_EQ(GetDlgCtrlID(view), CBannerWnd::kBrowserId);
    RECT r;
    GetClientRect(view, &r);
    // The control fills the whole 553 by 47 client area of the banner.
    EXPECT_EQ(r.right, 553);
    EXPECT_EQ(r.bottom, 47);
    EXPECT_EQ(banner.SetUrl(""), 0);
    EXPECT_EQ(platform::web::LocationUrl(view), "http://127.0.0.1:9/banner/room");
    banner.FreeBrowserCtrl();
    // The second call finds no control left and must do no harm.
    banner.FreeBrowserCtrl();
    EXPECT_EQ(banner.m_pBrowser, nullptr);
    EXPECT_FALSE(IsWindow(view));
}

TEST_F(WebViewsTest, ThePlainViewReportsItsNavigationsAndDrawsItsAddress)
{
    // The first event stores the bare address and the second puts "done " before it, so a
    // navigation that is not completed leaves a single entry. The cancel flag is not touched, so
    // the recorder itself stops nothing.
    struct Recorder : CWebCtrl {
        std::vector<std::string> seen;
        void OnBeforeNavigate2(LPCSTR url, DWORD, LPCSTR, const void*, LPCSTR, BOOL*) override { seen.push_back(url); }
        void OnDocumentComplete(LPCSTR url) override { seen.push_back(std::string("done ") + url); }
    } view;
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 20, 420, 220), CWnd::FromHandle(m_top), 1322));
    view.Navigate2("http://127.0.0.1:9/start?user_id=tester");
    // The file address reaches the first event but never completes, and the view's location stays
    // at the page before it.
    view.Navigate2("file:///etc/passwd");
    platform::RunUntilIdle();
    EXPECT_EQ(view.seen, (std::vector<std::string>{"http://127.0.0.1:9/start?user_id=tester",
                                                   "done http://127.0.0.1:9/start?user_id=tester", "file:///etc/passwd"}));
    EXPECT_STREQ(view.GetLocationURL(), "http://127.0.0.1:9/start?user_id=tester");
    // The plain frame: its address strip over a white page, with the address's text in it.
    EXPECT_EQ(At(20 + 200, 20 + 150), RGB(255, 255, 255));
    int dark = 0;
    // The scan covers the address strip from a few pixels inside the view's corner at (20, 20),
    // counting pixels whose red part is under 128. Only a minimum is asked for, so the exact shape
    // of the letters does not matter.
    for (int x = 26; x < 200; ++x)
        for (int y = 22; y < 38; ++y) dark += GetRValue(At(x, y)) < 128;
    EXPECT_GT(dark, 20) << "no address drawn";
    EXPECT_TRUE(platform::SaveScreenPng(std::string(LUMO_RUN_DIR) + "/../snapshots/web_view_plain_frame.png"));
}

TEST(OpenUrlInBrowser, TheAddressIsOneArgumentAndOnlyAPageOfThisMachineIsHandedOver)
{
    RecordingOpener opener;
    // A shell would split this at the semicolon, the ampersand and the bar, and expand the dollar
    // parts. Finding it unchanged in the opener's record shows that no shell took it apart.
    const std::string tricky = "http://127.0.0.1/event?a=1;touch${IFS}/tmp/x&b=$(id)|c";
    const struct {
        std::string url;
        int result;
    } cases[] = {{"http://127.0.0.1/igame/lumo", 1}, {"HTTPS://127.0.0.1/e", 1}, {tricky, 1},
                 {"javascript:alert(1)", 0}, {"file:///etc/passwd", 0}, {"http://", 0},
                 {"http://127.0.0.1/a b", 0}, {"-h", 0}, {"", 0},
                 // Only pages of this machine, judged as the web views judge them.
                 {"http://127.0.0.1:1@127.0.0.2/e", 0}, {"http://127.0.0.2/e", 0}, {"http://127.0.0.1.x/e", 0},
                 {"//127.0.0.1/e", 0}};
    for (const auto& c : cases) EXPECT_EQ(OpenUrlInBrowser(c.url.c_str()), c.result) << c.url;
    EXPECT_EQ(OpenUrlInBrowser(nullptr), 0);
    const std::string text = opener.Wait(3);
    EXPECT_NE(text.find("1|http://127.0.0.1/igame/lumo\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1|HTTPS://127.0.0.1/e\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1|" + tricky + "\n"), std::string::npos) << text;
    // Three rows have the result 1, so exactly three lines show that the refused addresses never
    // reached the opener.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
}

// The hosts whose pages the client shows come from the registry's setting: the run folder's names
// this machine; another setting moves the pages elsewhere (here, to another loopback address), and a
// registry without the value leaves the setting as it was.
TEST(OpenUrlInBrowser, ThePagesHandedOverAreThoseOfTheHostsTheSettingNames)
{
    ScratchFolder dir;
    RecordingOpener opener;
    const std::string runFolders = std::string(LUMO_RUN_DIR) + "/Registry.reg";
    const std::string other =
        dir.Write("other.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n\"WebHosts\"=\"127.0.0.5; 127.0.0.6\"\r\n");
    const std::string without = dir.Write("none.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\r\n");
    const struct {
        // The references point to the strings declared above, which outlive the table.
        const std::string& registry;
        bool loaded;
        const char* url;
        int result;
    } cases[] = {
        {runFolders, true, "http://127.0.0.1/a", 1},
        {other, true, "http://127.0.0.1/c", 0},
        {other, true, "http://127.0.0.6/b", 1},
        {without, false, "http://127.0.0.5/d", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.registry);
        platform::SetRegistryFile(c.registry.c_str());
        EXPECT_EQ(LoadWebHostsSetting(), c.loaded);
        EXPECT_EQ(OpenUrlInBrowser(c.url), c.result) << c.url;
    }
    platform::SetRegistryFile(nullptr);
    // The hosts stay set for the whole process, so they are put back for the tests that run later.
    platform::web::SetWebHosts("127.0.0.1");
    EXPECT_EQ(opener.WaitSorted(3),
              (std::vector<std::string>{"1|http://127.0.0.1/a", "1|http://127.0.0.5/d", "1|http://127.0.0.6/b"}));
}

}  // namespace
