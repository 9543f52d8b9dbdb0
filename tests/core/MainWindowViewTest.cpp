// The screen switch with its captions and lobby lines, the item lines, the grade notice, the event
// period and URL encoding.
#include "tests/core/MainWindowFixture.h"

#include <cstdint>

#include "core/AboutDlg.h"
#include "game/Player.h"
#include "media/Display.h"
#include "platform/base/Time.h"
#include "platform/windows/Menu.h"
#include "tests/controls/ControlsTestSupport.h"

namespace mainwnd {
namespace {

TEST_F(MainWindowTest, RoomCaptionsNameTheRoom)
{
    struct Case {
        int8_t level, locked, super;
        const char* caption;
    };
    const Case cases[] = {
        {0, 0, 0, "켈베인 루모(자유-1) - [12번방] [Level: 자유] [방제목: 한 판] [방장: 돌쇠] [공개]"},
        {3, 1, 0, "켈베인 루모(자유-1) - [12번방] [Level: 고수] [방제목: 한 판] [방장: 돌쇠] [비공개]"},
        {7, 0, 1, "<슈퍼방>켈베인 루모(자유-1) - [12번방] [Level: ] [방제목: 한 판] [방장: 돌쇠] [공개]"},
    };
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        for (const Case& c : cases) {
            g_CurRoom = {};
            g_CurRoom.roomNo = 12;
            CopyTextTrunc(g_CurRoom.title, "한 판");
            CopyTextTrunc(g_CurRoom.ownerNick, "돌쇠");
            g_CurRoom.level = c.level;
            g_CurRoom.locked = c.locked;
            g_CurRoom.superRoom = c.super;
            m_dlg->ChangeView(CClientDlg::VIEW_ROOM);
            EXPECT_EQ(Caption(), c.caption);
            EXPECT_TRUE(m_dlg->m_GameDlg.IsWindowVisible());
            EXPECT_FALSE(m_dlg->m_LobyDlg.IsWindowVisible());
        }
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// The first lobby view after a channel view sets the base without lines; a return from a room tells
// what the visit and the room brought.
TEST_F(MainWindowTest, ScoreLinesAfterARoomAndNotAfterTheChannelScreen)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        EXPECT_EQ(g_PointsAtLobbyEntry, 1000);
        EXPECT_EQ(LobbyChat().find("★"), std::string::npos);
        // A room won 25, then the next one lost 40.
        m_dlg->ChangeView(CClientDlg::VIEW_ROOM);
        g_Players[0].m_Info.points = 1025;
        m_dlg->ChangeView(CClientDlg::VIEW_LOBBY);
        std::string chat = LobbyChat();
        EXPECT_EQ(chat, "★접속후 총 +25 점을 획득하셨습니다\n★방금 계셨던 방에서 +25 점을 획득하셨습니다\n") << chat;
        m_dlg->ChangeView(CClientDlg::VIEW_ROOM);
        g_Players[0].m_Info.points = 985;
        m_dlg->ChangeView(CClientDlg::VIEW_LOBBY);
        chat = LobbyChat();
        EXPECT_EQ(chat, "★접속후 총 -15 점을 잃으셨습니다\n★방금 계셨던 방에서 -40 점을 잃으셨습니다\n") << chat;
        // Results that leave the points at the ends of their range: the differences are the true
        // ones, not what an overflow would make of them.
        const struct {
            int32_t points;
            const char* chat;
        } ends[] = {
            {INT32_MIN, "★접속후 총 -2147484648 점을 잃으셨습니다\n★방금 계셨던 방에서 -2147484633 점을 잃으셨습니다\n"},
            {INT32_MAX, "★접속후 총 +2147482647 점을 획득하셨습니다\n★방금 계셨던 방에서 +4294967295 점을 획득하셨습니다\n"},
        };
        for (const auto& e : ends) {
            m_dlg->ChangeView(CClientDlg::VIEW_ROOM);
            g_Players[0].m_Info.points = e.points;
            m_dlg->ChangeView(CClientDlg::VIEW_LOBBY);
            EXPECT_EQ(LobbyChat(), e.chat);
        }
        // Through the channel screen: a new base, no lines.
        m_dlg->ChangeView(CClientDlg::VIEW_CHANNEL);
        m_dlg->ChangeView(CClientDlg::VIEW_LOBBY);
        EXPECT_EQ(LobbyChat(), "");
        EXPECT_EQ(g_PointsAtLobbyEntry, INT32_MAX);
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

TEST_F(MainWindowTest, ItemsInUseGetALineWithTheirTimeLeft)
{
    m_services.items = {{201, 2, ((2 * 24 + 3) * 60 + 15) * 60 + 40},
                        {401, 2, (23 * 60 + 59) * 60},
                        {501, 3, 5000}};
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        g_ItemList.count = 3;
        g_ItemList.items[0].itemCode = 201;
        g_ItemList.items[1].itemCode = 401;
        g_ItemList.items[2].itemCode = 501;
        m_dlg->m_LobyDlg.m_ChatView.SetWindowText("");
        m_dlg->ShowItemUsage();
        EXPECT_EQ(LobbyChat(), "◆ [item201] 사용중 (남은 시간 : 2일 3시간 15분)\n"
                               "◆ [item401] 사용중 (남은 시간 : 23시간 59분)\n");
        // A count past the list's room reads only what the list holds.
        g_ItemList.count = 1000;
        m_dlg->ShowItemUsage();
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

TEST_F(MainWindowTest, TheGradeNoticeTimerStartsOnTheFirstLobbyViewOnly)
{
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        EXPECT_EQ(g_GradeNoticeStarted, 1);
        g_GradeNoticeStarted = 0;  // as if another view had started it
        m_dlg->ChangeView(CClientDlg::VIEW_CHANNEL);
        g_GradeNoticeStarted = 1;
        m_dlg->ChangeView(CClientDlg::VIEW_LOBBY);
        EXPECT_EQ(g_GradeNoticeStarted, 1);
        // Enter never closes the main window.
        m_dlg->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(m_dlg->IsWindowVisible());
    }));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// The program's window on a desktop, as far as its drags and its caption go.
class DesktopWindow : public platform::Presenter {
public:
    bool Present() override { return m_Headless->Present(); }
    bool DragWindow() override
    {
        ++drags;
        return true;
    }
    void SetCaption(const std::string& text) override { caption = text; }
    int drags = 0;
    std::string caption;

private:
    std::unique_ptr<platform::Presenter> m_Headless = platform::MakeHeadlessPresenter();
};

// A press anywhere on a screen drags the whole window: the program's window on the desktop, which
// carries the screen's caption, while the screens stay at the window's origin. The About box comes
// through WM_SYSCOMMAND; the report cool-down runs its minute and stops.
TEST_F(MainWindowTest, SmallHandlersOfTheMainWindow)
{
    std::vector<std::string> dialogs;
    platform::SetModalDialogHook([&](CDialog& d) {
        if (dynamic_cast<CAboutDlg*>(&d)) {
            CString caption;
            d.GetWindowText(caption);
            dialogs.push_back(caption.GetString());
            d.EndDialog(IDOK);
        }
    });
    auto desktop = std::make_unique<DesktopWindow>();
    DesktopWindow& window = *desktop;
    platform::SetActivePresenter(std::move(desktop));
    CRect before;
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        EXPECT_EQ(window.caption, "켈베인 루모 Ver1.66 - [자유-1]");
        m_dlg->GetWindowRect(&before);
        platform::input::MouseDown(before.left + 300, before.top + 20);
        platform::input::MouseMove(before.left + 330, before.top + 60);
        platform::input::MouseUp(before.left + 330, before.top + 60);
    }));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        CRect after;
        m_dlg->GetWindowRect(&after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(window.drags, 1);
        m_dlg->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX | 0x3, 0);
        EXPECT_EQ(dialogs, std::vector<std::string>{"About..."});
        m_dlg->StartReportCooldown();
        EXPECT_EQ(m_dlg->m_ReportTimer, IDT_REPORT_COOLDOWN);
    }));
    steps.push_back(Advance(60000));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        EXPECT_EQ(m_dlg->m_ReportTimer, 0u);
        m_dlg->OpenItemShop();
        EXPECT_TRUE(m_services.Called("OpenItemShop 1"));
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    platform::SetActivePresenter(platform::MakeHeadlessPresenter());
    platform::SetModalDialogHook(nullptr);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// The title strip's drag: a press above y 28 asks for the caption drag, in the window only.
TEST_F(MainWindowTest, TheCaptionStripDragsOnlyInTheWindowAndOnlyAboveItsEdge)
{
    struct Case {
        int y;
        int32_t fullScreen;
        bool drags;
    };
    const Case cases[] = {{0, 0, true}, {27, 0, true}, {28, 0, false}, {200, 0, false}, {5, 1, false}};
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        for (const Case& c : cases) {
            g_Display.m_Active = c.fullScreen;
            m_dlg->DragByCaptionStrip(CPoint(120, c.y));
            g_Display.m_Active = 0;
            MSG m{};
            const bool posted = ::PeekMessage(&m, m_dlg->m_hWnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
            EXPECT_EQ(posted, c.drags) << c.y << " " << c.fullScreen;
            if (posted) {
                EXPECT_EQ(m.wParam, static_cast<WPARAM>(HTCAPTION));
                EXPECT_EQ(m.lParam, MAKELPARAM(120, c.y));
            }
        }
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

// The window menu (Alt+Space) ends with the About entry; the About box it opens shows the program's
// icon, name and version and closes with its OK button or Enter, as often as it is opened.
TEST_F(MainWindowTest, TheAboutBoxOpensFromTheWindowMenu)
{
    HWND about = nullptr;
    int opened = 0;
    auto aboutUp = [&] {
        about = ::FindWindow(nullptr, "About...");
        return about && ::IsWindowVisible(about);
    };
    auto centreOf = [](int item) {
        RECT r{};
        EXPECT_TRUE(platform::GetShownMenuItemRect(item, &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Do([&] {
        CMenu* menu = m_dlg->GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetMenuItemCount(), 3u);
        EXPECT_EQ(menu->GetMenuItemID(0), static_cast<UINT>(SC_CLOSE));
        EXPECT_EQ(menu->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
        EXPECT_EQ(menu->GetMenuItemID(2), IDM_ABOUTBOX);
        char text[64];
        ASSERT_GT(GetMenuString(*menu, IDM_ABOUTBOX, text, sizeof text, MF_BYCOMMAND), 0);
        EXPECT_STREQ(text, "Client 정보(&A)...");
        platform::input::Key(VK_SPACE, true);
    }));
    steps.push_back(WaitFor([] { return platform::ShownPopupMenu() != nullptr; }));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        CRect window;
        m_dlg->GetWindowRect(&window);
        RECT menu;
        ::GetWindowRect(platform::ShownPopupMenu(), &menu);
        EXPECT_EQ(menu.left, window.left) << "at the window's top-left corner";
        EXPECT_EQ(menu.top, window.top);
        WriteSnapshot("main_window_menu", RECT{window.left, window.top, window.left + 240, window.top + 120});
        const POINT p = centreOf(2);
        platform::input::MouseMove(p.x, p.y);
        platform::input::Click(p.x, p.y);
    }));
    steps.push_back(WaitFor(aboutUp));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        ++opened;
        EXPECT_EQ(platform::ShownPopupMenu(), nullptr);
        CWnd* box = CWnd::FromHandle(about);
        WriteWindowSnapshot(*box, "about_box");
        CString line;
        box->GetDlgItemText(1100, line);
        EXPECT_STREQ(line, "켈베인 루모 Ver1.66");
        EXPECT_TRUE(::IsWindowEnabled(about));
        EXPECT_FALSE(::IsWindowEnabled(m_dlg->m_hWnd)) << "modal over the main window";
        platform::input::Key(VK_RETURN);
    }));
    steps.push_back(WaitFor([&] { return !::IsWindow(about); }));
    // Again, by the keyboard alone: up from nothing chosen wraps to the last entry.
    steps.push_back(Do([] { platform::input::Key(VK_SPACE, true); }));
    steps.push_back(WaitFor([] { return platform::ShownPopupMenu() != nullptr; }));
    steps.push_back(Do([] {
        platform::input::Key(VK_UP);
        platform::input::Key(VK_RETURN);
    }));
    steps.push_back(WaitFor(aboutUp));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        ++opened;
        CWnd* box = CWnd::FromHandle(about);
        WriteWindowSnapshot(*box, "about_box_again");
        CRect ok;
        box->GetDlgItem(IDOK)->GetWindowRect(&ok);
        platform::input::Click(ok.CenterPoint().x, ok.CenterPoint().y);
    }));
    steps.push_back(WaitFor([&] { return !::IsWindow(about); }));
    // Leaving the menu picks nothing.
    steps.push_back(Do([] { platform::input::Key(VK_SPACE, true); }));
    steps.push_back(WaitFor([] { return platform::ShownPopupMenu() != nullptr; }));
    steps.push_back(Do([] { platform::input::Key(VK_ESCAPE); }));
    steps.push_back(WaitFor([] { return platform::ShownPopupMenu() == nullptr; }));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        EXPECT_EQ(::FindWindow(nullptr, "About..."), nullptr);
        EXPECT_TRUE(m_dlg->IsWindowVisible()) << "the menu's close entry was not chosen";
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
    EXPECT_EQ(opened, 2);
}

// The title strip is the window's caption: a right click there opens the window menu where it was
// clicked, and its last entry the About box; a right click below the strip, or on a button in it,
// opens nothing.
TEST_F(MainWindowTest, ARightClickOnTheTitleStripOpensTheWindowMenu)
{
    HWND about = nullptr;
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Settle());
    steps.push_back(Do([] {
        platform::input::Click(300, 200, 1);  // the lobby, below the strip
        platform::input::Click(736, 16, 1);   // the lobby's exit button, in the strip
    }));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        EXPECT_EQ(platform::ShownPopupMenu(), nullptr);
        EXPECT_TRUE(m_dlg->IsWindowVisible());
        platform::input::Click(300, 12, 1);
    }));
    steps.push_back(WaitFor([] { return platform::ShownPopupMenu() != nullptr; }));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        RECT menu;
        ::GetWindowRect(platform::ShownPopupMenu(), &menu);
        EXPECT_EQ(menu.left, 300) << "at the click";
        EXPECT_EQ(menu.top, 12);
        WriteSnapshot("main_window_menu_right_click", RECT{280, 0, 540, 140});
        RECT last{};
        ASSERT_TRUE(platform::GetShownMenuItemRect(2, &last));
        const POINT p{(last.left + last.right) / 2, (last.top + last.bottom) / 2};
        platform::input::MouseMove(p.x, p.y);
        platform::input::Click(p.x, p.y);
    }));
    steps.push_back(WaitFor([&] {
        about = ::FindWindow(nullptr, "About...");
        return about && ::IsWindowVisible(about);
    }));
    steps.push_back(Do([] { platform::input::Key(VK_RETURN); }));
    steps.push_back(WaitFor([&] { return !::IsWindow(about); }));
    steps.push_back(Do([&] {
        EXPECT_EQ(platform::ShownPopupMenu(), nullptr);
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
}

TEST(MainWindowUtil, UrlEncodeKeepsALongerTextsSchemeAndEncodesTheRest)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"http://a b/c", "http://a%20b%2Fc"},
        {"http://", "http:%2F%2F"},
        {"HTTP://x?y=1&z", "HTTP://x%3Fy%3D1%26z"},
        {"A-z_0.9!*'(),:<>$\"+%", "A-z_0.9!*'(),:<>$\"+%"},
        {"#;@~^|\\[]{}`", "%23%3B%40%7E%5E%7C%5C%5B%5D%7B%7D%60"},
        {"자유", "%C0%DA%C0%AF"},
        {"\x01\x7F", "%01%7F"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out(std::strlen(c.in) * 3 + 1, 'x');
        CClientDlg::UrlEncode(out.data(), c.in);
        EXPECT_STREQ(out.c_str(), c.out) << c.in;
    }
}

TEST(MainWindowUtil, NextTokenGivesEachPieceThenNull)
{
    struct Case {
        const char* text;
        char separator;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,bc,d", ',', {"a", "bc", "d"}},
        {",a,,b", ',', {"", "a", "", "b"}},  // empty pieces are empty texts
        {"a,", ',', {"a"}},
        {"abc", ',', {"abc"}},
        {"", ',', {}},
        // "갂" is 0x81 0x41: its second byte is an 'A' that no cut may take for the separator.
        {"갂A갂", 'A', {"갂", "갂"}},
        {"자유|고수", '|', {"자유", "고수"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const char* p = CClientDlg::NextToken(c.text, c.separator); p; p = CClientDlg::NextToken(nullptr, c.separator))
            got.push_back(p);
        EXPECT_EQ(got, c.pieces) << c.text;
        EXPECT_EQ(CClientDlg::NextToken(nullptr, c.separator), nullptr) << "the end stays the end";
    }
    // The text is copied: the caller's buffer may change, and a new text starts over.
    char text[] = "x;y";
    EXPECT_STREQ(CClientDlg::NextToken(text, ';'), "x");
    text[2] = 'z';
    EXPECT_STREQ(CClientDlg::NextToken(nullptr, ';'), "y");
    EXPECT_STREQ(CClientDlg::NextToken("p;q", ';'), "p");
    EXPECT_STREQ(CClientDlg::NextToken(nullptr, ';'), "q");
}

TEST(MainWindowUtil, TheEventPeriodExcludesBothEnds)
{
    ResetGlobalsForTests();
    CClientDlg dlg;
    const std::time_t now = platform::WallTime();
    auto at = [&](int y, int mo, int d, int h, int mi, int s) {
        // The service's present time is the local time minus the offset.
        g_ServerTimeOffset = static_cast<int64_t>(now) - static_cast<int64_t>(CTime(y, mo, d, h, mi, s).GetTime());
        return dlg.IsEventPeriod();
    };
    EXPECT_EQ(at(2007, 11, 13, 0, 0, 0), 0);
    EXPECT_EQ(at(2007, 11, 13, 0, 0, 1), 1);
    EXPECT_EQ(at(2007, 11, 27, 23, 59, 58), 1);
    EXPECT_EQ(at(2007, 11, 27, 23, 59, 59), 0);
    EXPECT_EQ(at(2008, 1, 1, 0, 0, 0), 0);
    ResetGlobalsForTests();
}

}  // namespace
}  // namespace mainwnd
