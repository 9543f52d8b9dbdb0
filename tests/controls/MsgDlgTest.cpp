#include <set>

#include "controls/ControlsHost.h"
#include "controls/MsgDlg.h"
#include "core/ClientApp.h"
#include "core/Globals.h"
#include "core/RequestWait.h"
#include "controls/KVMsgDlg.h"
#include "media/Page.h"
#include "media/Sprite.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using platform::input::Click;
using platform::input::Key;

// What the boxes ask of the main window.
class RecordingHost : public IControlsHost {
public:
    std::vector<std::string> calls;
    void CancelClient() override { calls.push_back("CancelClient"); }
    void SetExitNow() override { calls.push_back("SetExitNow"); }
};

class MsgDlgs : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_TRUE(m_Main.Create());
        g_App.m_pMainWnd = &m_Main;
        SetControlsHost(&m_Host);
        g_RequestWait.Reset();
    }
    void TearDown() override
    {
        SetControlsHost(nullptr);
        g_App.m_pMainWnd = nullptr;
        g_RequestWait.Reset();
        ControlsTest::TearDown();
    }
    // The box's close button on the screen, and whether it shows and reacts.
    static CRect CloseRect(CMsgDlg& box)
    {
        CGraphButton* b = box.CloseButton();
        CRect r(b->m_X, b->m_Y, b->m_X + b->m_Width, b->m_Y + b->m_Height);
        box.ClientToScreen(&r);
        return r;
    }
    static bool CloseShown(CMsgDlg& box) { return box.CloseButton() && box.CloseButton()->m_Visible; }
    static bool CloseEnabled(CMsgDlg& box) { return box.CloseButton() && box.CloseButton()->m_Enabled; }
    static void ClickClose(CMsgDlg& box)
    {
        CRect r = CloseRect(box);
        Click(r.CenterPoint().x, r.CenterPoint().y);
        platform::RunUntilIdle();
    }

    FeltWindow m_Main;
    RecordingHost m_Host;
};

TEST_F(MsgDlgs, EachKindOpensWithItsCloseButtonAndTimeOut)
{
    struct Case {
        const char* name;
        int kind, skin;
        bool shown, enabled, timeout;
        bool text;
        CSize size;
    } cases[] = {
        {"connect, loading card", MSGDLG_CONNECT, MSGSKIN_LOADING, false, true, false, false, CSize(290, 226)},
        {"connect, plain", MSGDLG_CONNECT, MSGSKIN_NORMAL, true, false, true, true, CSize(300, 140)},
        {"join room", MSGDLG_JOINROOM, MSGSKIN_NORMAL, true, false, true, true, CSize(300, 140)},
        {"exiting", MSGDLG_EXITING, MSGSKIN_NORMAL, true, false, true, true, CSize(300, 140)},
        {"wait", MSGDLG_WAIT, MSGSKIN_NORMAL, false, false, true, true, CSize(300, 140)},
        {"teen", MSGDLG_JOINROOM, MSGSKIN_TEEN, false, false, true, false, CSize(300, 120)},
        {"teen 2", MSGDLG_JOINROOM, MSGSKIN_TEEN2, false, false, true, false, CSize(300, 113)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMsgDlg box;
        box.ShowProgress(c.kind, "요청한 방에 연결중입니다", c.skin);
        ASSERT_NE(box.m_hWnd, nullptr);
        EXPECT_TRUE(box.IsWindowVisible());
        EXPECT_EQ(CloseShown(box), c.shown);
        EXPECT_EQ(CloseEnabled(box), c.enabled && c.shown);
        EXPECT_EQ(box.TimeoutTimer() != 0, c.timeout);
        EXPECT_EQ(box.Text().IsEmpty(), !c.text);
        CRect r;
        box.GetWindowRect(&r);
        EXPECT_EQ(r.Size(), c.size);
        // Centred on the main window.
        EXPECT_EQ(r.left, 20 + (760 - c.size.cx) / 2);
    }
}

TEST_F(MsgDlgs, TheJoinRoomBoxOffersItsCloseButtonAfter25Seconds)
{
    CMsgDlg box;
    m_Host.calls.clear();
    box.ShowProgress(MSGDLG_JOINROOM, "요청한 방에 연결중입니다", MSGSKIN_NORMAL);
    box.HoldWait(g_RequestWait.Open(WAIT_JOIN));
    platform::AdvanceClock(24900);
    EXPECT_FALSE(CloseEnabled(box));
    ClickClose(box);  // disabled: nothing
    EXPECT_NE(box.m_hWnd, nullptr);
    EXPECT_EQ(g_RequestPending, 1);
    platform::AdvanceClock(200);
    EXPECT_TRUE(CloseEnabled(box));
    EXPECT_TRUE(CloseShown(box));
    EXPECT_EQ(box.TimeoutTimer(), 0u);
    platform::AdvanceClock(1000);  // the box's class would take a quick second click as a double click
    ClickClose(box);
    EXPECT_EQ(box.m_hWnd, nullptr);
    EXPECT_EQ(g_RequestPending, 0);
    EXPECT_TRUE(m_Host.calls.empty());
}

TEST_F(MsgDlgs, TheExitBoxEndsTheProgramAfterTenSeconds)
{
    CMsgDlg box;
    box.ShowProgress(MSGDLG_EXITING, "프로그램을 종료하는 중입니다.", MSGSKIN_NORMAL);
    platform::AdvanceClock(9900);
    EXPECT_TRUE(m_Host.calls.empty());
    platform::AdvanceClock(200);
    EXPECT_EQ(m_Host.calls, (std::vector<std::string>{"SetExitNow", "CancelClient"}));
    platform::AdvanceClock(20000);
    EXPECT_EQ(m_Host.calls.size(), 2u);  // once
}

TEST_F(MsgDlgs, TheLoadingCardNeverTimesOutAndItsSceneRunsAtThreeTimesSpeed)
{
    CMsgDlg box;
    CMsgDlg::s_LoadingSceneStarted = false;
    box.ShowProgress(MSGDLG_CONNECT, "메인서버에 접속중입니다", MSGSKIN_LOADING);
    platform::RunUntilIdle();
    ASSERT_TRUE(CMsgDlg::s_LoadingSceneStarted);
    const DWORD t0 = CMsgDlg::s_LoadingSceneStart;
    platform::AdvanceClock(600000);
    EXPECT_FALSE(CloseShown(box));
    EXPECT_TRUE(m_Host.calls.empty());
    EXPECT_EQ(CMsgDlg::s_LoadingSceneStart, t0);  // kept for the run

    // The groove changes as the stones drop in: at the start of the scene's cycle it is empty.
    CRect r;
    box.GetWindowRect(&r);
    auto groove = [&] {
        std::string s;
        for (int x = 20; x < 270; x += 2) s += std::to_string(ScreenPixel(r.left + x, r.top + 176)) + ",";
        return s;
    };
    std::set<std::string> looks;
    for (int i = 0; i < 24; ++i) {
        platform::AdvanceClock(100);
        looks.insert(groove());
    }
    EXPECT_GE(looks.size(), 4u);

    // Its cancel (a failed first connection) quits through the main window and keeps the box.
    box.OnCancel();
    EXPECT_EQ(m_Host.calls, std::vector<std::string>{"CancelClient"});
    EXPECT_NE(box.m_hWnd, nullptr);
}

TEST_F(MsgDlgs, AWaitBoxGetsAWayOut)
{
    CMsgDlg box;
    box.ShowProgress(MSGDLG_WAIT, "요청한 채널에 연결중입니다", MSGSKIN_NORMAL);
    box.HoldWait(g_RequestWait.Open(WAIT_CHANNEL_ENTRY));
    EXPECT_FALSE(CloseShown(box));
    platform::AdvanceClock(25100);
    EXPECT_TRUE(CloseShown(box));
    EXPECT_TRUE(CloseEnabled(box));
    ClickClose(box);
    EXPECT_EQ(box.m_hWnd, nullptr);
    EXPECT_EQ(g_RequestPending, 0);
    EXPECT_TRUE(m_Host.calls.empty());
}

TEST_F(MsgDlgs, ShowingAgainLeavesOneBoxWithTheLatestKindTextAndSkin)
{
    CMsgDlg box;
    box.ShowProgress(MSGDLG_JOINROOM, "요청한 방에 연결중입니다", MSGSKIN_NORMAL);
    HWND first = box.m_hWnd;
    platform::AdvanceClock(20000);
    box.ShowProgress(MSGDLG_EXITING, "프로그램을 종료하는 중입니다.", MSGSKIN_NORMAL);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(box.m_Kind, MSGDLG_EXITING);
    EXPECT_EQ(box.Text(), "프로그램을 종료하는 중입니다.");
    int boxes = 0;
    for (HWND t = ::GetTopWindow(nullptr); t; t = ::GetWindow(t, GW_HWNDNEXT)) {
        char cls[16];
        ::GetClassName(t, cls, sizeof cls);
        boxes += std::string(cls) == "#32770";
    }
    EXPECT_EQ(boxes, 1);
    // A fresh time-out: the old 25 seconds would have ended at 25; the new 10 end at 30.
    platform::AdvanceClock(9000);
    EXPECT_TRUE(m_Host.calls.empty());
    platform::AdvanceClock(1100);
    EXPECT_EQ(m_Host.calls.size(), 2u);
}

// Escape gives up the wait at once, by kind as the close button would: a join's box closes and the
// join is given up, the connect box asks the main window to quit (and stays until then), a wait's box
// closes; the exit box keeps its time, which ends the quit. Enter and Space end no box before its
// close button is offered, and Enter gives up once it is.
TEST_F(MsgDlgs, EscapeGivesUpTheWaitAtOnceAndTheExitBoxKeepsItsTime)
{
    CMsgDlg box;
    box.ShowProgress(MSGDLG_WAIT, "방정보와 사용자 목록을 내려받는 중입니다", MSGSKIN_NORMAL);
    box.OnOK();
    EXPECT_EQ(box.m_hWnd, nullptr);
    box.OnOK();  // no window: nothing more

    const struct {
        const char* name;
        int kind, skin;
        WaitKind wait;
        bool stays;                    // the box is still there after Escape
        std::vector<std::string> host;  // what Escape asked of the main window
    } cases[] = {
        {"join", MSGDLG_JOINROOM, MSGSKIN_NORMAL, WAIT_JOIN, false, {}},
        {"channel entry", MSGDLG_WAIT, MSGSKIN_NORMAL, WAIT_CHANNEL_ENTRY, false, {}},
        {"connect, loading card", MSGDLG_CONNECT, MSGSKIN_LOADING, WAIT_NONE, true, {"CancelClient"}},
        {"connect, plain", MSGDLG_CONNECT, MSGSKIN_NORMAL, WAIT_NONE, true, {"CancelClient"}},
        {"exiting", MSGDLG_EXITING, MSGSKIN_NORMAL, WAIT_LOGOUT, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Host.calls.clear();
        g_RequestWait.Reset();
        box.ShowProgress(c.kind, "요청한 방에 연결중입니다", c.skin);
        if (c.wait != WAIT_NONE) box.HoldWait(g_RequestWait.Open(c.wait));
        const int pending = g_RequestPending;
        const bool timed = box.TimeoutTimer() != 0;
        box.SetActiveWindow();
        Key(VK_RETURN);
        Key(VK_SPACE);
        platform::RunUntilIdle();
        EXPECT_NE(box.m_hWnd, nullptr) << "Enter or Space ended the box";
        EXPECT_EQ(box.TimeoutTimer() != 0, timed) << "its time-out was taken away";
        EXPECT_EQ(g_RequestPending, pending);
        EXPECT_TRUE(m_Host.calls.empty());

        Key(VK_ESCAPE);
        platform::RunUntilIdle();
        EXPECT_EQ(box.m_hWnd != nullptr, c.stays);
        EXPECT_EQ(m_Host.calls, c.host);
        if (c.kind == MSGDLG_EXITING) {
            EXPECT_NE(box.TimeoutTimer(), 0u) << "Escape took the exit box's time away";
            EXPECT_EQ(g_RequestPending, pending);
            platform::AdvanceClock(10100);
            EXPECT_EQ(m_Host.calls, (std::vector<std::string>{"SetExitNow", "CancelClient"}));
        } else {
            EXPECT_EQ(g_RequestPending, 0);
            EXPECT_EQ(box.WaitTicket(), 0);
            if (c.wait != WAIT_NONE) {
                EXPECT_EQ(g_RequestWait.Owed(c.wait), 1u) << "its answer is no longer owed";
            }
        }
        if (box.m_hWnd) box.DestroyWindow();
    }

    // Once the close button is offered, Enter gives up too.
    m_Host.calls.clear();
    box.ShowProgress(MSGDLG_JOINROOM, "요청한 방에 연결중입니다", MSGSKIN_NORMAL);
    box.HoldWait(g_RequestWait.Open(WAIT_JOIN));
    box.SetActiveWindow();
    platform::AdvanceClock(25100);
    Key(VK_RETURN);
    platform::RunUntilIdle();
    EXPECT_EQ(box.m_hWnd, nullptr);
    EXPECT_EQ(g_RequestPending, 0);
    EXPECT_TRUE(m_Host.calls.empty());
}

TEST_F(MsgDlgs, AMessageBoxSetsTheScreensBoxAsideWithoutEndingItsWait)
{
    CMsgDlg lobbyBox, otherBox;
    lobbyBox.SetScreenBox(true);
    lobbyBox.ShowProgress(MSGDLG_JOINROOM, "요청한 방에 연결중입니다", MSGSKIN_NORMAL);
    lobbyBox.HoldWait(g_RequestWait.Open(WAIT_JOIN));
    otherBox.ShowProgress(MSGDLG_CONNECT, "메인서버에 접속중입니다", MSGSKIN_NORMAL);  // not a screen's box
    bool hiddenDuring = false, otherShownDuring = false;
    IdleScript user({[&] {
        hiddenDuring = !lobbyBox.IsWindowVisible();
        otherShownDuring = otherBox.IsWindowVisible();
        Key(VK_RETURN);
    }});
    EXPECT_EQ(AfxMessageBox("[달빛]님의 초대를 거절했습니다.", MB_OK), IDOK);
    EXPECT_TRUE(hiddenDuring);
    EXPECT_TRUE(otherShownDuring);
    // The join request is still out: its flag stays, and its box comes back with its time-out.
    EXPECT_EQ(g_RequestPending, 1);
    EXPECT_TRUE(lobbyBox.IsWindowVisible());
    EXPECT_NE(lobbyBox.TimeoutTimer(), 0u);

    // The answer arrives while a message box is up: the box closes and does not come back.
    IdleScript answer({[&] {
                           g_RequestWait.Answered(WAIT_JOIN);
                           lobbyBox.OnOK();
                       },
                       [&] { Key(VK_RETURN); }});
    AfxMessageBox("방장이 게임을 시작했습니다.", MB_OK);
    EXPECT_EQ(lobbyBox.m_hWnd, nullptr);
    EXPECT_EQ(g_RequestPending, 0);
    lobbyBox.SetScreenBox(false);
}

// The loading card's close button shows late, when the box lets the user give up (the game server lost
// during the login): it lies on the card's bare paper, over nothing of the picture's. Written as it
// shows then, and as the card stands beside the start-up's box that no server could be reached.
TEST_F(MsgDlgs, TheLoadingCardsLateCloseButtonLiesOnItsBarePaper)
{
    CMsgDlg box;
    CMsgDlg::s_LoadingSceneStarted = false;
    box.ShowProgress(MSGDLG_CONNECT, "메인서버에 접속중입니다", MSGSKIN_LOADING);
    platform::AdvanceClock(500);
    CGraphButton* close = box.CloseButton();
    ASSERT_TRUE(close);
    ASSERT_FALSE(close->m_Visible);

    xSprite card;
    ASSERT_TRUE(card.Load(".\\data\\load\\back.spr", 555));
    const xCut* face = card.Cut(0);
    ASSERT_TRUE(face);
    xPage page;
    page.Create(face->m_Width, face->m_Height, 16);
    page.DrawSpriteCut(0, 0, &card, 0, 0, 31, 0);
    // The paper is one colour along a row; the button's place holds the paper of its rows alone.
    int drawn = 0;
    for (int y = close->m_Y; y < close->m_Y + close->m_Height && y < page.m_Height; ++y)
        for (int x = close->m_X; x < close->m_X + close->m_Width; ++x)
            drawn += page.Pixels()[y * page.m_PitchPixels + x] != page.Pixels()[y * page.m_PitchPixels + 20];
    EXPECT_EQ(drawn, 0) << "the picture lies under the close button";

    close->Enable(1);
    close->Show(1);
    box.Invalidate(FALSE);
    platform::AdvanceClock(300);
    CRect r;
    box.GetWindowRect(&r);
    r.InflateRect(16, 16);
    WriteSnapshot("msgdlg_loading_close", r);

    CKVMsgDlg failed("메인 서버와 접속이 실패하였습니다", "", 0, &m_Main);
    IdleScript user({[] { WriteSnapshot("msgdlg_loading_unreachable", RECT{0, 0, 800, 600}); },
                     [] { Key(VK_RETURN); }});
    EXPECT_EQ(failed.DoModal(), IDOK);
}

TEST_F(MsgDlgs, Snapshots)
{
    constexpr COLORREF kTextColour = RGB(10, 10, 10);
    struct Shot {
        const char* name;
        int kind, skin;
        const char* text;
        int waitMs;
        bool hoverClose;
    } shots[] = {
        {"msgdlg_joinroom", MSGDLG_JOINROOM, MSGSKIN_NORMAL, "요청한 방에 연결중입니다", 0, false},
        {"msgdlg_joinroom_timeout", MSGDLG_JOINROOM, MSGSKIN_NORMAL, "요청한 방에 연결중입니다", 25500, true},
        {"msgdlg_wait", MSGDLG_WAIT, MSGSKIN_NORMAL, "전체 채널 목록을 내려받는 중입니다", 0, false},
        {"msgdlg_exiting", MSGDLG_EXITING, MSGSKIN_NORMAL, "프로그램을 종료하는 중입니다.", 0, false},
        {"msgdlg_loading", MSGDLG_CONNECT, MSGSKIN_LOADING, "메인서버에 접속중입니다", 0, false},
        {"msgdlg_teen", MSGDLG_JOINROOM, MSGSKIN_TEEN, "", 0, false},
    };
    for (const Shot& s : shots) {
        CMsgDlg box;
        CMsgDlg::s_LoadingSceneStarted = false;
        box.ShowProgress(s.kind, s.text, s.skin);
        platform::AdvanceClock(s.waitMs ? s.waitMs : 500);  // the loading scene a stone or two in
        if (s.hoverClose) {
            CRect r = CloseRect(box);
            platform::input::MouseMove(r.CenterPoint().x, r.CenterPoint().y);
            platform::AdvanceClock(200);
        }
        CRect r;
        box.GetWindowRect(&r);
        r.InflateRect(16, 16);
        WriteSnapshot(s.name, r);
        // The text shows in the normal skin only, in its colour, centred in its band of the box.
        SCOPED_TRACE(s.name);
        CRect client;
        box.GetClientRect(&client);
        box.ClientToScreen(&client);
        const RECT band{client.left, client.top + 50, client.right, client.top + 100};
        // The box's face where no text reaches: its text field's corner.
        const COLORREF face = ScreenColour(client.left + 40, client.top + 60);
        // Below the caption strip, whose stones are of the text's colours.
        const Ink text = InkOf(RECT{client.left, client.top + 45, client.right, client.bottom}, kTextColour, face);
        if (s.skin == MSGSKIN_NORMAL) {
            EXPECT_TRUE(InkWithin(text, band));
            EXPECT_NEAR(text.box.left - band.left, band.right - text.box.right, 2) << "not centred across";
            // Text that may wrap is not centred up and down: it starts at the band's top.
            EXPECT_GE(text.box.top, band.top);
            EXPECT_LE(text.box.top, band.top + 6) << "not at the band's top";
        } else if (s.skin != MSGSKIN_LOADING) {  // the loading card's own stones lie in the band
            EXPECT_EQ(text.count, 0) << "a text where the skin shows none";
        }
        platform::input::MouseMove(790, 590);
    }
}

}  // namespace
