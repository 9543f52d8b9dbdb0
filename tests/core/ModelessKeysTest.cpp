// The keys of the room's invitation window as the dialog manager hands them over in the program's
// own message loop: once the user is in the window, Escape is its cancel, whatever part of it he
// clicked last (the room's 초대 itself leaves the keys with the room).
#include <functional>
#include <string>

#include "lobby/InviteDlg.h"
#include "tests/core/RoomWindowFixture.h"

namespace mainwnd {
namespace {

TEST_F(MainWindowRoomTest, EscapeClosesTheInvitationWindowWhereverItWasClicked)
{
    auto invite = [&]() -> CInviteDlg& { return m_dlg->m_GameDlg.m_InviteDlg; };
    auto item = [&](int id) { return invite().GetDlgItem(id)->m_hWnd; };
    // What the user clicks in the window before the key, in this order: a tab takes the focus the
    // window gave it and disables itself, so the next opening finds its last focus gone.
    struct Case {
        const char* name;
        std::function<HWND()> target;
    };
    const Case cases[] = {
        {"the all-users tab", [&] { return item(CInviteDlg::IDC_ALL_TAB); }},
        {"the waiting-room tab", [&] { return item(CInviteDlg::IDC_WAIT_TAB); }},
        {"the background", [&] { return invite().m_hWnd; }},
        {"the message", [&] { return item(CInviteDlg::IDC_MESSAGE); }},
        {"the waiting users", [&] { return invite().m_WaitList.m_hWnd; }},
    };
    std::vector<Step> steps = RoadToLobby();
    steps.push_back(Joined(8));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    int closed = 0;
    for (const Case& c : cases) {
        steps.push_back(Do([&] {
            const POINT p = CentreOf(m_dlg->m_GameDlg.m_InviteBtn.m_hWnd);
            platform::input::Click(p.x, p.y);
        }));
        steps.push_back(WaitFor([&] { return invite().IsWindowVisible() != FALSE; }));
        steps.push_back(Do([&] {
            RECT r;
            ::GetWindowRect(c.target(), &r);
            // Near the part's top-left corner: on the background, clear of every control.
            platform::input::Click(r.left + 6, r.top + 4);
        }));
        steps.push_back(Settle(20));
        steps.push_back(Do([&] {
            ASSERT_EQ(::GetActiveWindow(), invite().m_hWnd) << c.name;
            platform::input::Key(VK_ESCAPE);
        }));
        steps.push_back(Settle(20));
        steps.push_back(Do([&] {
            EXPECT_FALSE(invite().IsWindowVisible()) << c.name;
            EXPECT_EQ(m_server.Count(1, CL_INVITE_WINDOW), 2 * ++closed) << c.name << ": opened and closed, told each";
            EXPECT_EQ(g_ClientState, CS_ROOM);
        }));
    }
    steps.push_back(Do([&] { Quit(); }));
    Run(std::move(steps));
    EXPECT_EQ(closed, 5);
}

}  // namespace
}  // namespace mainwnd
