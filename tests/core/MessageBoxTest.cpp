#include <gtest/gtest.h>

#include <algorithm>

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
    EXPECT_EQ(g_RequestPending, 0);

    // A system box leaves the progress boxes alone.
    m_host = FakeAppHost();
    m_host.owner = kMainWindow;
    m_host.systemAnswer = IDRETRY;
    EXPECT_EQ(m_app.DoMessageBox("again?", MB_ABORTRETRYIGNORE, 0), IDRETRY);
    EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), "CloseProgressBoxes"), 0);
}

TEST_F(AppMessageBoxes, TheFrameworkCallReachesTheApplicationObject)
{
    g_App.SetHost(&m_host);
    m_host.systemAnswer = IDYES;
    EXPECT_EQ(AppMessageBox("x", MB_YESNO), IDYES);
    g_App.SetHost(nullptr);
    ASSERT_EQ(m_host.boxes.size(), 1u);
    EXPECT_EQ(m_host.boxes[0].text, "x");
}

}  // namespace
