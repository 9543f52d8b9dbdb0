// A copy of the program started beside a running one asks it to bring its main window to the front,
// through the user's named-object folder; the answers come from the running copy's message loop.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/system/NamedMutex.h"
#include "platform/windows/FrontRequests.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SocketLoop.h"

namespace {

constexpr const char* kName = "lumo";

class FrontRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetNamedObjectFolder((m_dir / "named").c_str());
        // The program's application object, where this test program has none of its own.
        if (!AfxGetApp()) m_ownApp = std::make_unique<CWinApp>("lumo");
        ASSERT_TRUE(m_main.CreateTop(100, 100, 300, 200));
        ASSERT_TRUE(m_other.CreateTop(0, 0, 50, 50));
        AfxGetApp()->m_pMainWnd = &m_main;
    }
    void TearDown() override
    {
        platform::StopAnsweringFrontRequests();
        AfxGetApp()->m_pMainWnd = nullptr;
        m_ownApp.reset();
        platform::ResetWindowsForTests();
        platform::SetNamedObjectFolder(nullptr);
    }
    // Asks as a second copy would, from another thread, while this one runs its loop; the answer.
    static bool AskWhileRunning()
    {
        std::atomic<int> answer{-1};
        std::thread asker([&] { answer = platform::AskToComeToFront(kName, 5000) ? 1 : 0; });
        sockettest::Pump([&] { return answer >= 0; }, 10000);
        asker.join();
        return answer == 1;
    }

    ScratchFolder m_dir;
    std::unique_ptr<CWinApp> m_ownApp;
    RecordingWnd m_main, m_other;
};

TEST_F(FrontRequests, AMinimisedMainWindowIsRestoredAndActivated)
{
    EXPECT_FALSE(platform::AskToComeToFront(kName, 1000)) << "nobody answers yet";
    ASSERT_TRUE(platform::AnswerFrontRequests(kName));
    m_main.ShowWindow(SW_MINIMIZE);
    m_other.SetActiveWindow();
    ASSERT_TRUE(m_main.IsIconic());

    EXPECT_TRUE(AskWhileRunning());
    EXPECT_FALSE(m_main.IsIconic());
    EXPECT_TRUE(m_main.IsWindowVisible());
    EXPECT_EQ(::GetActiveWindow(), m_main.m_hWnd);

    // A box of the main window's own keeps the input: the window is brought up, the box stays active.
    m_main.EnableWindow(FALSE);
    m_other.SetActiveWindow();
    EXPECT_TRUE(AskWhileRunning());
    EXPECT_EQ(::GetActiveWindow(), m_other.m_hWnd);

    platform::StopAnsweringFrontRequests();
    EXPECT_FALSE(platform::AskToComeToFront(kName, 1000)) << "answered after it stopped";
}

TEST_F(FrontRequests, NoMainWindowIsNoAnswerAndAnOldSocketIsTakenOver)
{
    // What a copy that ended without taking its socket away leaves: a socket file nobody listens on.
    const std::string path = platform::PrivateNamedObjectFolder() + "/lumo.front";
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(left, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(left);
    EXPECT_FALSE(platform::AskToComeToFront(kName, 1000));

    ASSERT_TRUE(platform::AnswerFrontRequests(kName));
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_FALSE(AskWhileRunning()) << "no main window to bring";
    AfxGetApp()->m_pMainWnd = &m_main;
    EXPECT_TRUE(AskWhileRunning());
    EXPECT_FALSE(platform::AskToComeToFront("other", 1000)) << "another program's name";
}

}  // namespace
