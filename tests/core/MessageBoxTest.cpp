#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Platform.h"
#include "core/Globals.h"
#include "tests/core/StartupFixture.h"

namespace {

using AppMessageBoxes = StartupFixture;

const HWND kMainWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10001));

TEST_F(AppMessageBoxes, RoutedByButtonSetAndOwner)
{
    struct Case {
        bool owner;
        UINT type;
        bool skinned;
        UINT passed;  // the button set given to the skinned box, or the full type to the system's
    } cases[] = {
        {true, MB_OK, true, 0},
        {true, MB_OKCANCEL | MB_ICONQUESTION, true, 1},
        {true, MB_YESNO, true, 4},
        {true, MB_YESNOCANCEL, false, MB_YESNOCANCEL | MB_ICONEXCLAMATION},
        {true, MB_ABORTRETRYIGNORE, false, MB_ABORTRETRYIGNORE},
        {true, MB_RETRYCANCEL | MB_ICONERROR, false, MB_RETRYCANCEL | MB_ICONERROR},
        {false, MB_OK, false, MB_OK | MB_ICONEXCLAMATION},
        {false, MB_YESNO | MB_ICONINFORMATION, false, MB_YESNO | MB_ICONINFORMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_host = FakeAppHost();
        m_host.owner = c.owner ? kMainWindow : nullptr;
        m_app.DoMessageBox("text", c.type, 0);
        ASSERT_EQ(m_host.boxes.size(), 1u);
        EXPECT_EQ(m_host.boxes[0].skinned, c.skinned);
        EXPECT_EQ(m_host.boxes[0].type, c.passed);
        EXPECT_EQ(m_host.boxes[0].caption, m_app.AppName());
        if (!c.skinned) {
            EXPECT_EQ(m_host.boxes[0].owner, m_host.owner);
        }
        EXPECT_EQ(m_host.calls.front(), "BeginMessageBox");
        EXPECT_EQ(m_host.calls.back(), "EndMessageBox");
    }
}

TEST_F(AppMessageBoxes, AnOpenProgressBoxIsClosedFirst)
{
    m_host.owner = kMainWindow;
    g_RequestPending = 1;  // a join request waits behind the lobby's progress box
    m_host.skinnedAnswer = IDNO;
    EXPECT_EQ(m_app.DoMessageBox("leave?", MB_YESNO, 0), IDNO);
    EXPECT_EQ(m_host.calls,
              (std::vector<std::string>{"BeginMessageBox", "CloseProgressBoxes", "SkinnedBox", "EndMessageBox"}));
    // The box answers nothing: the join request still waits (its box comes back, tests/controls).
    EXPECT_EQ(g_RequestPending, 1);

    // A system box leaves the progress boxes alone.
    m_host = FakeAppHost();
    m_host.owner = kMainWindow;
    m_host.systemAnswer = IDRETRY;
    EXPECT_EQ(m_app.DoMessageBox("again?", MB_ABORTRETRYIGNORE, 0), IDRETRY);
    EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), "CloseProgressBoxes"), 0);
}

TEST_F(AppMessageBoxes, TheFrameworkCallReachesTheApplicationObject)
{
    EXPECT_EQ(AfxGetApp(), &g_App);
    m_host.systemAnswer = IDYES;
    EXPECT_EQ(AfxMessageBox("x", MB_YESNO), IDYES);
    ASSERT_EQ(m_host.boxes.size(), 1u);
    EXPECT_EQ(m_host.boxes[0].text, "x");
    // A box by string resource goes the same way.
    m_host = FakeAppHost();
    AfxMessageBox(103);
    ASSERT_EQ(m_host.boxes.size(), 1u);
    EXPECT_EQ(m_host.boxes[0].text, "Windows 소켓 초기화에 실패하였습니다.");
}

// The program's own host: the owner of a box is the main window, or the pop-up of it that is
// active, disabled while the box is up; before there is a main window a box has no owner.
class ProgramHostBoxes : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        m_app.SetHost(nullptr);
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            shown.push_back({false, r.owner, r.text, r.caption, r.type});
            ownerEnabledDuringBox = r.owner && ::IsWindowEnabled(r.owner);
            return IDNO;
        });
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        platform::ResetWindowsForTests();
        StartupFixture::TearDown();
    }
    std::vector<RecordedBox> shown;
    bool ownerEnabledDuringBox = true;
};

TEST_F(ProgramHostBoxes, NoWindowYetMeansNoOwner)
{
    EXPECT_EQ(AfxMessageBox("alone", MB_ABORTRETRYIGNORE), IDNO);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, nullptr);
    EXPECT_EQ(shown[0].caption, "lumo");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_ABORTRETRYIGNORE));
}

TEST_F(ProgramHostBoxes, TheOwnerIsDisabledWhileTheBoxIsUp)
{
    CWnd mainWnd, popup, stranger;
    ASSERT_TRUE(mainWnd.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, mainWnd.m_hWnd, nullptr));
    ASSERT_TRUE(stranger.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    m_app.m_pMainWnd = &mainWnd;
    struct Case {
        const char* what;
        HWND active;
        UINT type;
        HWND owner;
    } cases[] = {
        {"the main window active", mainWnd.m_hWnd, MB_RETRYCANCEL, mainWnd.m_hWnd},
        {"a pop-up of it active", popup.m_hWnd, MB_YESNOCANCEL, popup.m_hWnd},
        {"a window of nobody active", stranger.m_hWnd, MB_RETRYCANCEL, mainWnd.m_hWnd},
        // OK, OK/Cancel and Yes/No go to the skinned box (tests/controls).
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        ::SetActiveWindow(c.active);
        EXPECT_EQ(AfxMessageBox("text", c.type), IDNO);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].owner, c.owner);
        EXPECT_TRUE(::IsWindowEnabled(mainWnd.m_hWnd));
        EXPECT_TRUE(::IsWindowEnabled(popup.m_hWnd));
    }
    // While the box is up its owner takes no input; a window that was disabled before stays so.
    shown.clear();
    ::SetActiveWindow(mainWnd.m_hWnd);
    AfxMessageBox("again?", MB_RETRYCANCEL);
    EXPECT_FALSE(ownerEnabledDuringBox);
    mainWnd.EnableWindow(FALSE);
    AfxMessageBox("again?", MB_RETRYCANCEL);
    EXPECT_FALSE(::IsWindowEnabled(mainWnd.m_hWnd));
}

}  // namespace
