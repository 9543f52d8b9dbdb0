// The event notices: the point counter's digits, each button's answer and what the quit makes of
// it, "not today" kept per user as the day of the month, and the pages handed to the system's
// browser (a recording stand-in for the desktop's opener).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core/ClientDlgHost.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "game/Player.h"
#include "net/PacketFields.h"
#include "platform/Platform.h"
#include "platform/present/Input.h"
#include "platform/system/Modules.h"
#include "service/Event_NoticeDlg.h"
#include "service/Event_WebNoticeDlg.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/RecordingOpener.h"

namespace {

using Digits = std::vector<std::pair<int, int>>;

TEST(EventCounter, DigitsSkipLeadingZerosAndStayWithinFiveDigits)
{
    const struct {
        int64_t counter;
        Digits digits;
    } cases[] = {
        {0, {{0, 313}}},
        {7, {{7, 313}}},
        {1234, {{1, 250}, {2, 271}, {3, 292}, {4, 313}}},
        {10005, {{1, 229}, {0, 250}, {0, 271}, {0, 292}, {5, 313}}},
        {123456, {{9, 229}, {9, 250}, {9, 271}, {9, 292}, {9, 313}}},
        {-40, {{0, 313}}},
    };
    for (const auto& c : cases) EXPECT_EQ(CEvent_NoticeDlg::CounterDigits(c.counter), c.digits) << c.counter;
}

class EventNoticeTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The notices' pictures are read from the current folder, which the program's start-up makes
        // its own folder: here the run folder, wherever the test was started.
        m_Cwd = std::filesystem::current_path();
        std::filesystem::current_path(LUMO_RUN_DIR);
        platform::SetExecutablePathForTests((m_Dir / "lumo").c_str());
        g_UserId = "tester";
        g_UrlItemShop = "http://127.0.0.1:8090/shop/items";
        ASSERT_TRUE(m_Main.Create());
        platform::RunUntilIdle();
    }
    void TearDown() override
    {
        platform::SetModalDialogHook(nullptr);
        platform::SetExecutablePathForTests(nullptr);
        g_UserId.clear();
        g_UrlItemShop.clear();
        std::memset(&g_Players[0].m_Info, 0, sizeof g_Players[0].m_Info);
        std::filesystem::current_path(m_Cwd);
        ControlsTest::TearDown();
    }
    // Shows a notice through the program's host with the user pressing `ids` in turn (0: Enter);
    // the result, and whether it showed at all.
    int Show(const std::function<int()>& show, std::vector<int> ids, bool* shown = nullptr,
             const std::string& snapshot = "")
    {
        bool seen = false;
        platform::SetModalDialogHook([&](CDialog& d) {
            seen = true;
            platform::RunUntilIdle();
            if (!snapshot.empty()) {
                CRect r;
                d.GetWindowRect(&r);
                WriteSnapshot(snapshot, r);
            }
            for (int id : ids) d.SendMessage(WM_COMMAND, id ? id : IDOK, 0);
        });
        const int result = show();
        platform::SetModalDialogHook(nullptr);
        if (shown) *shown = seen;
        return result;
    }
    static int EventNotice(int mode) { return ClientDlgHost().ShowEventNotice(nullptr, mode, 0); }
    static int WebNotice() { return ClientDlgHost().ShowWebNotice(nullptr, 0, 0); }

    FeltWindow m_Main;
    std::filesystem::path m_Cwd;
};

TEST_F(EventNoticeTest, EachButtonsAnswerDecidesTheQuit)
{
    RecordingOpener opener;
    const struct {
        const char* what;
        int mode;  // 0 Pop, 1 End, 2 the web notice
        std::vector<int> ids;
        int result;
        int clicks;
    } cases[] = {
        {"end: play more", 1, {1114}, IDOK, 1},
        {"end: quit", 1, {IDCANCEL}, IDCANCEL, 1},
        {"end: Enter", 1, {0}, IDOK, 0},
        {"end: the event page, then quit", 1, {1113, IDCANCEL}, IDCANCEL, 2},
        {"pop: close", 0, {1112}, IDCANCEL, 1},
        {"web: more games", 2, {1}, IDOK, 0},
        {"web: exit", 2, {IDCANCEL}, IDCANCEL, 0},
        {"web: go keeps it open", 2, {3, IDCANCEL}, IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::sound::ClearRecordedEvents();
        bool shown = false;
        const int result = Show([&] { return c.mode == 2 ? WebNotice() : EventNotice(c.mode); }, c.ids, &shown);
        EXPECT_TRUE(shown);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Clicks(), c.clicks);
    }
    const std::string opened = opener.Wait(2);
    EXPECT_NE(opened.find("1|http://127.0.0.1:8090/event/2007/_10/071001_casual/\n"), std::string::npos) << opened;
    EXPECT_NE(opened.find("1|http://127.0.0.1:8090/igame/\n"), std::string::npos) << opened;
}

TEST_F(EventNoticeTest, NotTodaySilencesTheAnnouncementAndTheWebNoticeOnThatDayOfTheMonth)
{
    bool shown = false;
    EXPECT_EQ(Show([] { return EventNotice(0); }, {1110}, &shown, "event_notice_pop"), IDOK);
    EXPECT_EQ(ReadConfigInt("tester", ConfigKey::DoNotShowWhatsNewThisDay, 0), TodayOfMonth());
    EXPECT_EQ(Show([] { return EventNotice(0); }, {1112}, &shown), IDCANCEL);
    EXPECT_FALSE(shown) << "the announcement again on the same day";
    EXPECT_EQ(Show([] { return EventNotice(1); }, {1114}, &shown), IDOK);
    EXPECT_TRUE(shown) << "the end of the visit always shows";

    EXPECT_EQ(Show(WebNotice, {1110}, &shown, "event_web_notice"), IDOK);
    EXPECT_EQ(Show(WebNotice, {1}, &shown), IDCANCEL);
    EXPECT_FALSE(shown);

    // Only the day of the month is kept: the same day of the next month is silent too.
    const int day = TodayOfMonth();
    constexpr int64_t kDayMs = 24LL * 3600 * 1000;
    platform::AdvanceClockRaw(28 * kDayMs);
    while (TodayOfMonth() != day) platform::AdvanceClockRaw(kDayMs);
    EXPECT_EQ(Show([] { return EventNotice(0); }, {1112}, &shown), IDCANCEL);
    EXPECT_FALSE(shown) << "the announcement on the same day of the next month";

    // Another day of the month shows them again.
    WriteConfigInt("tester", ConfigKey::DoNotShowWhatsNewThisDay, TodayOfMonth() % 31 + 1);
    WriteConfigInt("tester", ConfigKey::DoNotShowWhatsWebNoticeNewThisDay, TodayOfMonth() % 31 + 1);
    EXPECT_EQ(Show([] { return EventNotice(0); }, {1112}, &shown), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Show(WebNotice, {1}, &shown), IDOK);
    EXPECT_TRUE(shown);
}

// The buttons a notice gives no picture of its own (the announcement's game page, the web notice's
// not today) keep their places of the template and show their captions there, and a click there
// gives their commands: the game page opens and the announcement stays, not today ends the notice.
// Each stands inside its notice's shape with some paper around it.
TEST_F(EventNoticeTest, AButtonWithoutAPictureKeepsItsTemplatePlaceItsCaptionAndItsCommand)
{
    RecordingOpener opener;
    const struct {
        const char* what;
        bool web;
        int id;
        CRect templatePlace;  // dialog units
        bool endsTheNotice;
        const char* background;
    } cases[] = {
        {"the announcement's game page", false, 1115, CRect(195, 68, 195 + 50, 68 + 14), false,
         ".\\image\\Event\\Event20071002_Pop_bg.bmp"},
        {"the web notice's not today", true, CEvent_WebNoticeDlg::kNotToday, CRect(14, 96, 14 + 83, 96 + 10), true,
         ".\\image\\Event\\Event20071113_Bg.BMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRect place, templatePlace = c.templatePlace;
        bool shown = false, stayed = false;
        int ink = 0;
        platform::SetModalDialogHook([&](CDialog& d) {
            platform::RunUntilIdle();
            CWnd* button = d.GetDlgItem(c.id);
            ASSERT_NE(button, nullptr);
            shown = button->IsWindowVisible() != FALSE;
            button->GetWindowRect(&place);
            d.ScreenToClient(&place);
            d.MapDialogRect(&templatePlace);
            CRect screen, window;
            button->GetWindowRect(&screen);
            d.GetWindowRect(&window);
            screen.IntersectRect(&screen, &window);
            const GdiBitmap& composed = platform::ComposeScreen();
            for (int y = screen.top; y < screen.bottom; ++y)
                for (int x = screen.left; x < screen.right; ++x) ink += (composed.GetXrgb(x, y) & 0xFF) < 80;
            WriteSnapshot(std::string("event_plain_button_") + (c.web ? "web" : "pop"), window);
            platform::input::Click(screen.CenterPoint().x, screen.CenterPoint().y);
            platform::RunUntilIdle();
            stayed = d.ContinueModal() != FALSE;
            if (stayed) d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        const int result = c.web ? ClientDlgHost().ShowWebNotice(nullptr, 0, 1) : ClientDlgHost().ShowEventNotice(nullptr, 0, 1);
        platform::SetModalDialogHook(nullptr);
        EXPECT_TRUE(shown);
        EXPECT_EQ(place, templatePlace);
        EXPECT_GT(ink, 20) << "no caption on the button";
        EXPECT_EQ(stayed, !c.endsTheNotice);
        EXPECT_EQ(result, c.endsTheNotice ? IDOK : IDCANCEL);

        CMyBitmap background;
        ASSERT_TRUE(background.LoadFromFile(c.background));
        CDC picture;
        picture.CreateCompatibleDC(nullptr);
        CGdiObject* old = picture.SelectObject(&background);
        int outside = 0;
        for (int y = place.top - 3; y < place.bottom + 3; ++y)
            for (int x = place.left - 3; x < place.right + 3; ++x)
                outside += x < 0 || y < 0 || x >= background.GetWidth() || y >= background.GetHeight() ||
                           picture.GetPixel(x, y) == RGB(255, 0, 255);
        picture.SelectObject(old);
        EXPECT_EQ(outside, 0) << "pixels of the button or its margin outside the notice's shape";
    }
    const std::string opened = opener.Wait(1);
    EXPECT_NE(opened.find("1|http://127.0.0.1:8090/igame/lumo\n"), std::string::npos) << opened;
}

TEST_F(EventNoticeTest, TheEndOfTheVisitShowsTheNicknameAndThePoints)
{
    CopyTextTrunc(g_Players[0].m_Info.nickname, "tester");
    g_Players[0].m_Info.eventCount[0] = 900;  // not an event point
    g_Players[0].m_Info.eventCount[1] = 1000;
    g_Players[0].m_Info.eventCount[2] = 234;
    EXPECT_EQ(CEvent_NoticeDlg::OwnCounter(), 1234);
    // Light pixels in each digit's cell: the digits' ink on the counter's dark well.
    std::vector<int> light;
    platform::SetModalDialogHook([&](CDialog& d) {
        platform::RunUntilIdle();
        CRect r;
        d.GetWindowRect(&r);
        WriteSnapshot("event_notice_end", r);
        HDC dc = GetDC(d.m_hWnd);
        for (int i = 0; i < 5; ++i) {
            int n = 0;
            for (int y = 74; y < 74 + 25; ++y)
                for (int x = 229 + 21 * i; x < 229 + 21 * i + 20; ++x) n += GetRValue(GetPixel(dc, x, y)) > 180;
            light.push_back(n);
        }
        ReleaseDC(d.m_hWnd, dc);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(EventNotice(1), IDCANCEL);
    ASSERT_EQ(light.size(), 5u);
    EXPECT_EQ(light[0], 0) << "no leading zero";
    for (int i = 1; i < 5; ++i) EXPECT_GT(light[i], 8) << "digit " << i;
}

// Every notice's buttons stand inside its frame: within a few pixels of its edge the window shows its
// background's own pixels, whatever buttons it has there.
TEST_F(EventNoticeTest, TheButtonsStandInsideTheFrame)
{
    constexpr int kBand = 5;
    const struct {
        int mode;  // 0 and 1 the event's notice, 2 the web notice
        const char* background;
    } cases[] = {{0, ".\\image\\Event\\Event20071002_Pop_bg.bmp"},
                 {1, ".\\image\\Event\\Event20071002_End_bg.bmp"},
                 {2, ".\\image\\Event\\Event20071113_Bg.BMP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        CMyBitmap background;
        ASSERT_TRUE(background.LoadFromFile(c.background));
        CDC picture;
        picture.CreateCompatibleDC(nullptr);
        CGdiObject* old = picture.SelectObject(&background);
        int differ = -1;
        POINT first{};
        platform::SetModalDialogHook([&](CDialog& d) {
            platform::RunUntilIdle();
            CRect r;
            d.GetWindowRect(&r);
            EXPECT_EQ(r.Width(), background.GetWidth());
            EXPECT_EQ(r.Height(), background.GetHeight());
            const GdiBitmap& screen = platform::ComposeScreen();
            differ = 0;
            for (int y = 0; y < r.Height(); ++y)
                for (int x = 0; x < r.Width(); ++x) {
                    if (x >= kBand && x < r.Width() - kBand && y >= kBand && y < r.Height() - kBand) continue;
                    const COLORREF want = picture.GetPixel(x, y);
                    if (want == RGB(255, 0, 255)) continue;  // outside the shape
                    const uint32_t shown = screen.GetXrgb(r.left + x, r.top + y);
                    if (RGB((shown >> 16) & 0xFF, (shown >> 8) & 0xFF, shown & 0xFF) != want && differ++ == 0) first = {x, y};
                }
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        if (c.mode == 2)
            ClientDlgHost().ShowWebNotice(nullptr, 0, 1);
        else
            ClientDlgHost().ShowEventNotice(nullptr, c.mode, 1);
        platform::SetModalDialogHook(nullptr);
        picture.SelectObject(old);
        EXPECT_EQ(differ, 0) << "the first pixel that differs at " << first.x << "," << first.y;
    }
}

// The quit's two notices have no shape, so every pixel of their pictures shows: none may be the key
// colour that a shaped window cuts away.
TEST_F(EventNoticeTest, TheUnshapedNoticesShowNoKeyColour)
{
    for (int mode : {1, 2}) {
        int keyed = -1;
        platform::SetModalDialogHook([&](CDialog& d) {
            platform::RunUntilIdle();
            CRect r;
            d.GetClientRect(&r);
            HDC dc = GetDC(d.m_hWnd);
            keyed = 0;
            for (int y = 0; y < r.bottom; ++y)
                for (int x = 0; x < r.right; ++x) keyed += GetPixel(dc, x, y) == RGB(255, 0, 255);
            ReleaseDC(d.m_hWnd, dc);
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        if (mode == 1) EventNotice(1);
        else WebNotice();
        EXPECT_EQ(keyed, 0) << (mode == 1 ? "the end of the visit" : "the web notice");
    }
}

}  // namespace
