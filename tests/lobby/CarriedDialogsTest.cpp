// The small dialogs the client carries (and the invitation's refusal notice and the web profile's
// frame, which are plain windows too): what each keeps, checks and shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Globals.h"
#include "game/Player.h"
#include "lobby/BadUserComplete.h"
#include "lobby/ChangeCharDlg.h"
#include "lobby/ConfigDlg.h"
#include "lobby/LoginDlg.h"
#include "lobby/NoticeDlg.h"
#include "lobby/PremServiceDlg.h"
#include "lobby/RefuseInviteDlg.h"
#include "lobby/RoomInfoDlg.h"
#include "lobby/SendInviteDlg.h"
#include "lobby/WebProfileDlg.h"
#include "media/Sprite.h"
#include "modules/FigureView/FigureParts.h"
#include "platform/system/Registry.h"
#include "platform/web/WebView.h"
#include "service/FigureViewBridge.h"
#include "service/WebCtrl.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/BoxRecorder.h"

namespace {

using controls_test::Text;

// Drives each dialog through its real window and messages. DoModal and its wrappers such as Ask
// and ShowRefusal do not return until the dialog ends, so a test first installs its checks with
// WhenUp, then opens the dialog; the checks run inside that call and finish by sending the command
// that closes it. What the dialog object keeps is read afterwards. Dialogs opened with Show or
// ShowProfile return at once and are checked directly. The globals are shared by all tests, so
// they are reset before and after each one.
class CarriedDialogs : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ResetGlobalsForTests();
        // The web views' plain frames (the engine's pages are the web tests').
        platform::web::DisableEngineForTests(true);
        ASSERT_TRUE(m_Felt.Create());
    }
    void TearDown() override
    {
        // The hook may hold references to locals of the finished test, so it is dropped before
        // anything else is torn down.
        platform::SetModalDialogHook(nullptr);
        // This dialog is a global and outlives the fixture, and its test ends with the window
        // open, so the window is destroyed here while the window system is still up.
        if (g_WebProfileDlg.GetSafeHwnd()) g_WebProfileDlg.DestroyWindow();
        ResetGlobalsForTests();
        platform::web::DisableEngineForTests(false);
        ControlsTest::TearDown();
    }
    // Runs `act` on the modal dialog of type D once it is up (then the test's code ends it).
    template <typename D>
    void WhenUp(std::function<void(D&)> act)
    {
        // `act` is captured by copy because the hook runs after this function has returned.
        platform::SetModalDialogHook([act](CDialog& d) {
            // The hook is given any modal dialog that opens; one of another type is passed over
            // and nothing here closes it.
            if (auto* dlg = dynamic_cast<D*>(&d)) act(*dlg);
        });
    }
    static void Snapshot(CWnd& w, const char* name) { WriteWindowSnapshot(w, name); }
    FeltWindow m_Felt;
    testsupport::BoxRecorder m_Boxes;
};

TEST_F(CarriedDialogs, TheNoticeKeepsFiftyLinesOfAShortText)
{
    // `longest` counts bytes, two for each Korean character: the third line of the first case is 4
    // + 1 + 8 = 13. A line end at the very end of the text starts no further line, so the second
    // case has two lines. 1023 bytes is the longest text accepted; one more is refused and leaves
    // a fresh dialog with no lines.
    struct Case {
        std::string text;
        int result;
        int lines;
        int longest;
    } cases[] = {
        {"공지\n첫 줄\n둘째 줄입니다", 1, 3, 13},
        {"윈도 줄끝\r\n다음\r\n", 1, 2, 9},  // the text after a '\r' does not show
        {std::string(1023, 'a'), 1, 1, 1023},
        {std::string(1024, 'a'), 0, 0, 0},
    };
    for (const Case& c : cases) {
        CNoticeDlg dlg;
        EXPECT_EQ(dlg.SetText(c.text.c_str()), c.result) << c.text.size();
        EXPECT_EQ(dlg.GetLineCount(), c.lines) << c.text.substr(0, 20);
        EXPECT_EQ(dlg.GetLongest(), c.longest) << c.text.substr(0, 20);
    }
    std::string many;
    // Sixty lines come to only 170 bytes, well within the text limit, so it is the line limit that
    // is reached here.
    for (int i = 0; i < 60; ++i) many += std::to_string(i) + "\n";
    CNoticeDlg dlg;
    ASSERT_EQ(dlg.SetText(many.c_str()), 1);
    EXPECT_EQ(dlg.GetLineCount(), CNoticeDlg::kMaxLines);
    // The first fifty lines are kept and the later ones dropped, while SetText still reports
    // success.
    EXPECT_EQ(dlg.Line(49), "49");
    // A null text is refused without touching the lines already held.
    EXPECT_EQ(dlg.SetText(nullptr), 0);
    EXPECT_EQ(dlg.GetLineCount(), CNoticeDlg::kMaxLines);
}

TEST_F(CarriedDialogs, TheNoticeIsSizedToItsTextWithItsButtonUnderIt)
{
    CNoticeDlg dlg(&m_Felt);
    ASSERT_EQ(dlg.SetText("[알림] 서버 점검 안내\n오늘 새벽 4시부터 6시까지 서버를 점검합니다.\n이용에 참고해 주세요."), 1);
    WhenUp<CNoticeDlg>([](CNoticeDlg& d) {
        CRect r;
        d.GetClientRect(&r);
        EXPECT_EQ(r.Width(), d.GetLongest() * CNoticeDlg::kCharWidth + 20);
        EXPECT_EQ(r.Height(), 3 * CNoticeDlg::kLineHeight + 50);
        CRect b;
        d.m_OkBtn.GetWindowRect(&b);
        d.ScreenToClient(&b);
        // Halving odd widths can round the two centres apart by one pixel.
        EXPECT_NEAR((b.left + b.right) / 2, r.Width() / 2, 1);
        EXPECT_GT(b.top, 33 + 2 * CNoticeDlg::kLineHeight);
        Snapshot(d, "social_notice");
        // The button has an id of its own, yet DoModal must still report IDOK.
        d.SendMessage(WM_COMMAND, CNoticeDlg::IDC_OK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(CarriedDialogs, TheLoginFormChecksItsFieldsOnlyAtTheMasterPhase)
{
    g_UserId = "tester";
    g_ServIP = "127.0.0.1";
    g_ServPort = 21100;
    g_LaunchGroup = 3;
    // Starting in another state shows that opening the form is what moves the client to CS_MASTER.
    g_ClientState = CS_LOBBY;
    struct Case {
        const char* id;
        const char* password;
        // The message boxes expected, in order; an accepted form shows none.
        std::vector<std::string> boxes;
        INT_PTR result;
    } cases[] = {
        {"", "pw", {"아이디를 입력하세요"}, IDCANCEL},
        {"someone", "", {"비밀번호를 입력하세요"}, IDCANCEL},
        {"someone", "secret", {}, IDOK},
    };
    for (const Case& c : cases) {
        // The recorder gathers boxes across the whole test, so each case starts it empty.
        m_Boxes.boxes.clear();
        CLoginDlg dlg(&m_Felt);
        WhenUp<CLoginDlg>([&](CLoginDlg& d) {
            EXPECT_EQ(g_ClientState, CS_MASTER);
            EXPECT_EQ(Text(d.GetDlgItem(CLoginDlg::IDC_SERVER)->m_hWnd), "127.0.0.1");
            EXPECT_EQ(Text(d.GetDlgItem(CLoginDlg::IDC_PORT)->m_hWnd), "21100");
            EXPECT_TRUE(d.GetDlgItem(CLoginDlg::IDC_PASSWORD)->GetStyle() & ES_PASSWORD);
            d.SetDlgItemText(CLoginDlg::IDC_USER_ID, c.id);
            d.SetDlgItemText(CLoginDlg::IDC_PASSWORD, c.password);
            d.SendMessage(WM_COMMAND, IDOK, 0);
            // A refused OK leaves the form open; the user gives up.
            if (c.result == IDCANCEL) d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.id;
        std::vector<std::string> boxes;
        for (const auto& b : m_Boxes.boxes) boxes.push_back(b.text);
        EXPECT_EQ(boxes, c.boxes);
    }
    // The accepted case is the last one, so its id has replaced "tester" in the globals.
    EXPECT_EQ(g_UserId, "someone");
    EXPECT_EQ(g_UserPassword, "secret");
    // Outside the master phase OK does nothing.
    CLoginDlg dlg(&m_Felt);
    WhenUp<CLoginDlg>([](CLoginDlg& d) {
        // The state has to be changed while the form is up, because opening it sets CS_MASTER and
        // would undo a change made earlier.
        g_ClientState = CS_LOBBY;
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(d.IsWindowVisible());
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CarriedDialogs, TheStartQuestionStartsInAWindow)
{
    CConfigDlg dlg(&m_Felt);
    WhenUp<CConfigDlg>([](CConfigDlg& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CConfigDlg::IDC_WINDOW), BST_CHECKED);
        EXPECT_EQ(d.m_FullScreen, 0);
        // A real click is used rather than setting the check, so that m_FullScreen and the other
        // button have to follow from the dialog's own handling.
        controls_test::ClickAt(d.GetDlgItem(CConfigDlg::IDC_FULL_SCREEN)->m_hWnd, 4, 4);
        EXPECT_EQ(d.m_FullScreen, 1);
        EXPECT_EQ(d.IsDlgButtonChecked(CConfigDlg::IDC_WINDOW), BST_UNCHECKED);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The choice stays in the dialog object after its window is gone, which is where a caller
    // reads it.
    EXPECT_EQ(dlg.m_FullScreen, 1);
}

TEST_F(CarriedDialogs, TheInvitationMessageQuestionNamesTheUser)
{
    CSendInviteDlg dlg(&m_Felt);
    WhenUp<CSendInviteDlg>([](CSendInviteDlg& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(std::string(caption.GetString()), "[바둑왕]님을 초대합니다");
        HWND edit = d.GetDlgItem(CSendInviteDlg::IDC_MESSAGE)->m_hWnd;
        ::SetFocus(edit);
        // The typed keys go to whichever window has the focus, so the edit must be given it first.
        // Of the 60 characters the edit takes 50, and the rest are lost.
        controls_test::Type(std::string(60, 'x'));
        EXPECT_EQ(Text(edit).size(), 50u);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.Ask(12, "바둑왕"), IDOK);
    EXPECT_EQ(dlg.m_Number, 12);
    EXPECT_EQ(std::string(dlg.m_Message.GetString()), std::string(50, 'x'));
}

TEST_F(CarriedDialogs, ThePremiumNoticeOpensOnceOnTopAndClosesItself)
{
    SetForcedCommonFolder(LUMO_RUN_DIR "/Common");
    CPremServiceDlg dlg;
    // A kind the notice does not know opens nothing and returns 0. The same 0 comes back below for
    // a valid kind while the notice is already open.
    EXPECT_EQ(dlg.Show(&m_Felt, 7), 0);
    ASSERT_EQ(dlg.Show(&m_Felt, CPremServiceDlg::kPlus), 1);
    EXPECT_EQ(dlg.Show(&m_Felt, CPremServiceDlg::kBasic), 0);
    EXPECT_TRUE(dlg.GetExStyle() & WS_EX_TOPMOST);
    CRect r;
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 370);
    Snapshot(dlg, "social_premium");
    // The clock stops 10 ms short of the closing time, then moves 20 ms to pass it by 10.
    // RunUntilIdle is needed after each step so that a due timer is actually handled.
    platform::AdvanceClockRaw(CPremServiceDlg::kCloseMs - 10);
    platform::RunUntilIdle();
    EXPECT_TRUE(dlg.GetSafeHwnd());
    platform::AdvanceClockRaw(20);
    platform::RunUntilIdle();
    EXPECT_FALSE(dlg.GetSafeHwnd());
    // Made anew for the next one.
    EXPECT_EQ(dlg.Show(&m_Felt, CPremServiceDlg::kBasic), 1);
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(dlg.GetSafeHwnd());
    SetForcedCommonFolder(nullptr);
}

TEST_F(CarriedDialogs, TheReportReceiptsSecondButtonCloses)
{
    CBadUserComplete dlg(&m_Felt);
    WhenUp<CBadUserComplete>([](CBadUserComplete& d) {
        CRect r;
        d.GetWindowRect(&r);
        EXPECT_EQ(r.Width(), 360);
        Snapshot(d, "social_report_receipt");
        // This button ends the dialog with IDCANCEL, so a caller cannot tell it from a plain
        // cancel.
        d.SendMessage(WM_COMMAND, CBadUserComplete::IDC_QUICK_LINK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CarriedDialogs, TheRefusalNoticeNamesWhoRefusedAndWhatHeSent)
{
    CRefuseInviteDlg dlg(&m_Felt);
    WhenUp<CRefuseInviteDlg>([](CRefuseInviteDlg& d) {
        EXPECT_EQ(Text(d.GetDlgItem(CRefuseInviteDlg::IDC_WHO)->m_hWnd), "흑돌님이 초대를 거절하였습니다");
        EXPECT_EQ(Text(d.GetDlgItem(CRefuseInviteDlg::IDC_TEXT)->m_hWnd), "[흑돌]님은 <초대 거부>중입니다.");
        Snapshot(d, "social_refusal");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.ShowRefusal("흑돌", "[흑돌]님은 <초대 거부>중입니다."), IDOK);
}

TEST_F(CarriedDialogs, TheWebProfileOpensAtThePrefixAndTheEncodedId)
{
    // Looks the view up on every call, because closing the dialog drops its view and the next
    // profile makes another.
    auto Location = [] { return std::string(g_WebProfileDlg.m_WebCtrl->GetLocationURL().GetString()); };
    // Without a prefix ShowProfile returns 0 and makes no window.
    EXPECT_EQ(g_WebProfileDlg.ShowProfile("kim01"), 0) << "no prefix yet";
    EXPECT_FALSE(g_WebProfileDlg.GetSafeHwnd());
    SetWebProfileUrl("http://127.0.0.1/profile?id=");
    ASSERT_EQ(g_WebProfileDlg.ShowProfile("kim01"), 1);
    ASSERT_TRUE(g_WebProfileDlg.GetSafeHwnd());
    CString caption;
    g_WebProfileDlg.GetWindowText(caption);
    EXPECT_EQ(std::string(caption.GetString()), "kim01님의 상세 정보");
    EXPECT_EQ(std::string(g_WebProfileDlg.m_Url.GetString()), "http://127.0.0.1/profile?id=kim01");
    // The window's one web view, over its whole client area, at the page.
    CWebCtrl* view = g_WebProfileDlg.m_WebCtrl.get();
    ASSERT_TRUE(view && platform::web::IsWebView(view->m_hWnd));
    EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(CWebProfileDlg::kWebCtrlId));
    CRect client, inView;
    g_WebProfileDlg.GetClientRect(&client);
    view->GetClientRect(&inView);
    // Only sizes are compared, since each client rectangle is measured from its own window's
    // corner.
    EXPECT_EQ(inView.Size(), client.Size());
    EXPECT_EQ(Location(), "http://127.0.0.1/profile?id=kim01");
    Snapshot(g_WebProfileDlg, "web_profile_frame");
    CRect r;
    g_WebProfileDlg.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), CWebProfileDlg::kWidth);
    EXPECT_EQ(r.Height(), CWebProfileDlg::kHeight);
    // An id cannot add to the address.
    EXPECT_EQ(g_WebProfileDlg.ShowProfile("x&admin=1 #"), 1);
    EXPECT_EQ(std::string(g_WebProfileDlg.m_Url.GetString()), "http://127.0.0.1/profile?id=x%26admin%3D1%20%23");
    EXPECT_EQ(Location(), g_WebProfileDlg.m_Url.GetString());
    // Enter leaves it open; Escape closes it, and the next profile makes it anew.
    g_WebProfileDlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(g_WebProfileDlg.GetSafeHwnd());
    g_WebProfileDlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(g_WebProfileDlg.GetSafeHwnd());
    // The view goes with the window, so the `view` pointer taken above must not be used from here
    // on.
    EXPECT_FALSE(g_WebProfileDlg.m_WebCtrl);
    EXPECT_EQ(g_WebProfileDlg.ShowProfile("lee02"), 1);
    EXPECT_EQ(Location(), "http://127.0.0.1/profile?id=lee02");
}

// The panels' backgrounds, as the main window loads them.
void LoadPanelBacks()
{
    // The static makes the load happen once per run; later calls only check its result.
    // ASSERT_TRUE leaves just this function, so a failed load is reported but the calling test
    // goes on.
    static const bool loaded = g_SprCharBack.Load(".\\data\\CharBack.spr", 555);
    ASSERT_TRUE(loaded);
}

TEST_F(CarriedDialogs, TheCharacterChoiceTurnsItsPagesAndMarksOnePanel)
{
    LoadPanelBacks();
    struct Case {
        // The sex decides how many pages there are: the last index is 7 for 0 and 9 for 1.
        int sex;
        int lastPage;
    } cases[] = {{0, 7}, {1, 9}};
    for (const Case& c : cases) {
        g_Players[0].m_Info.sex = static_cast<int8_t>(c.sex);
        g_Players[0].m_Info.character = 12;
        CChangeCharDlg dlg(&m_Felt);
        WhenUp<CChangeCharDlg>([&](CChangeCharDlg& d) {
            EXPECT_EQ(d.m_Chosen, 12);
            d.OnPrevPage();
            EXPECT_EQ(d.m_Page, 0);
            // Twelve turns are more than either set has. Turning past the end stays on the last
            // page; wrapping round would give page 4 or 2 instead.
            for (int i = 0; i < 12; ++i) d.OnNextPage();
            EXPECT_EQ(d.m_Page, c.lastPage);
            d.m_Panels[0].SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
            d.m_Panels[1].SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
            EXPECT_EQ(d.m_Panels[0].m_Selected, 0);
            EXPECT_EQ(d.m_Panels[1].m_Selected, 1);
            // Taken for one sex only, as both cases would write the same snapshot name.
            if (c.sex) Snapshot(d, "social_change_char");
            // The dialog is already on its last page, so the page number cannot rise, yet the mark
            // is cleared all the same.
            d.OnNextPage();
            EXPECT_EQ(d.m_Panels[1].m_Selected, 0) << "a page turn clears the mark";
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(CarriedDialogs, TheRoomCardShowsTheTitleAndEachSeatedPlayer)
{
    LoadPanelBacks();
    // Zeroed so that every seat not filled in below has an empty user id and counts as vacant.
    RoomDetail detail{};
    CopyTextIfShorter(detail.room.title, "초보만 오세요~");
    CopyTextIfShorter(detail.players[0].userId, "kim01");
    CopyTextIfShorter(detail.players[0].nickname, "김초보");
    detail.players[0].wins = 3;
    detail.players[0].losses = 1;
    detail.players[0].points = 130;
    std::memcpy(detail.players[0].avatar, figure::kCharacters[3], 6);
    platform::SetRegistryFile((std::string(LUMO_RUN_DIR) + "/Registry.reg").c_str());
    LoadFigureView();
    EXPECT_EQ(std::string(CRoomInfoDlg::RecordLine(detail.players[0]).GetString()), "전적: 3승 1패 ");
    // The rate is wins over games played, 3 / (3 + 1) = 75.0%, with the points in brackets.
    EXPECT_EQ(std::string(CRoomInfoDlg::RateLine(detail.players[0]).GetString()), "승률: 75.0% (130)");
    CRoomInfoDlg dlg(&m_Felt);
    WhenUp<CRoomInfoDlg>([](CRoomInfoDlg& d) {
        EXPECT_TRUE(d.m_Panels[0].HasUser());
        EXPECT_FALSE(d.m_Panels[1].HasUser()) << "an empty seat shows no one";
        Snapshot(d, "social_room_card");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // The figure view stays loaded until the card has closed, and is freed only after this
    // returns.
    EXPECT_EQ(dlg.ShowRoom(detail), IDOK);
    FreeFigureView();
    platform::SetRegistryFile(nullptr);
}

}  // namespace
