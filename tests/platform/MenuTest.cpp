// Pop-up menus: the program's menu resources, item states, and the pop-up's own loop as a user meets
// it (a pick posts the item's command to the owner; leaving the menu picks nothing).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/platform/WindowTestSupport.h"

namespace {

class MenuTest : public PlatformTest {
protected:
    // The centre of item `position` of the pop-up that is up.
    static POINT ItemCentre(int position)
    {
        RECT r{};
        EXPECT_TRUE(platform::GetShownMenuItemRect(position, &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Plays the steps, one each time the menu's loop waits, then tracks the pop-up at (x, y).
    BOOL Track(CMenu& popup, UINT flags, int x, int y, std::vector<std::function<void()>> steps)
    {
        size_t next = 0;
        platform::SetIdleHandler([&] {
            if (next >= steps.size()) return false;
            steps[next++]();
            return true;
        });
        const BOOL r = popup.TrackPopupMenu(flags, x, y, &m_Owner);
        platform::SetIdleHandler(nullptr);
        EXPECT_EQ(next, steps.size()) << "the menu ended before its steps were played";
        return r;
    }
    std::vector<WPARAM> Commands()
    {
        platform::RunUntilIdle();
        return m_Commands;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_Owner.CreateTop(0, 0, 400, 300));
        m_Owner.onMessage = [this](UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg == WM_COMMAND) m_Commands.push_back(w);
            return -12345;
        };
        ASSERT_TRUE(m_Menu.LoadMenu(235));
    }

    RecordingWnd m_Owner;
    CMenu m_Menu;
    std::vector<WPARAM> m_Commands;
};

TEST_F(MenuTest, AResourceMenuHasItsPopupsWithTheirItems)
{
    ASSERT_EQ(m_Menu.GetMenuItemCount(), 2u);
    CMenu* rooms = m_Menu.GetSubMenu(0);
    CMenu* users = m_Menu.GetSubMenu(1);
    ASSERT_TRUE(rooms && users);
    EXPECT_EQ(m_Menu.GetSubMenu(1), users) << "the same pop-up, the same object";
    ASSERT_EQ(rooms->GetMenuItemCount(), 3u);
    EXPECT_EQ(rooms->GetMenuItemID(0), 1036u);
    EXPECT_EQ(rooms->GetMenuItemID(2), 1031u);
    EXPECT_EQ(users->GetMenuItemID(1), 32778u);
    char text[32];
    EXPECT_GT(GetMenuString(*users, 32778, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "귓말하기");
    EXPECT_EQ(GetSubMenu(*rooms, 0), nullptr);
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(9999)), nullptr);

    // States by command, searched through the pop-ups; the previous state comes back.
    EXPECT_EQ(m_Menu.EnableMenuItem(1030, MF_GRAYED), static_cast<UINT>(MF_ENABLED));
    EXPECT_EQ(rooms->GetMenuState(1030, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(rooms->EnableMenuItem(1, MF_BYPOSITION | MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(m_Menu.EnableMenuItem(4242, MF_ENABLED), static_cast<UINT>(-1));

    // A detached pop-up stays its menu's: the menu still holds it.
    HMENU h = m_Menu.Detach();
    CMenu borrowed;
    borrowed.Attach(h);
    ASSERT_TRUE(borrowed.GetSubMenu(0));
    borrowed.Detach();
    EXPECT_TRUE(IsMenu(GetSubMenu(h, 0))) << "letting the bar go lets its pop-ups be";
    m_Menu.Attach(h);
}

TEST_F(MenuTest, APickPostsItsCommandToTheOwner)
{
    CMenu* rooms = m_Menu.GetSubMenu(0);
    // The right button that opened the menu comes up first: that chooses nothing.
    const BOOL r = Track(*rooms, TPM_RIGHTBUTTON, 100, 80,
                         {[] { platform::input::MouseUp(100, 80, 1); },
                          [] {
                              const POINT p = ItemCentre(1);
                              platform::input::MouseMove(p.x, p.y);
                              platform::input::MouseDown(p.x, p.y);
                              platform::input::MouseUp(p.x, p.y);
                          }});
    EXPECT_TRUE(r);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{1030});
    EXPECT_EQ(platform::ShownPopupMenu(), nullptr) << "the pop-up is gone";
}

TEST_F(MenuTest, LeavingTheMenuPicksNothing)
{
    CMenu* users = m_Menu.GetSubMenu(1);
    users->EnableMenuItem(1034, MF_GRAYED);
    struct Way {
        const char* name;
        std::function<void()> act;
    } ways[] = {
        {"escape", [] { platform::input::Key(VK_ESCAPE); }},
        {"a press outside", [] { platform::input::Click(390, 290); }},
        {"a greyed item", [] {
             const POINT p = ItemCentre(0);
             platform::input::Click(p.x, p.y);
             platform::input::Key(VK_ESCAPE);
         }},
    };
    for (const Way& w : ways) {
        m_Commands.clear();
        EXPECT_TRUE(Track(*users, TPM_RIGHTBUTTON, 50, 50, {w.act})) << w.name;
        EXPECT_TRUE(Commands().empty()) << w.name;
    }
}

TEST_F(MenuTest, KeysMoveOverTheItemsAndReturnCanGiveTheIdBack)
{
    CMenu* rooms = m_Menu.GetSubMenu(0);
    rooms->EnableMenuItem(1030, MF_GRAYED);
    // Down twice skips the greyed item.
    const BOOL id = Track(*rooms, TPM_RETURNCMD, 20, 20,
                          {[] { platform::input::Key(VK_DOWN); }, [] { platform::input::Key(VK_DOWN); },
                           [] { platform::input::Key(VK_RETURN); }});
    EXPECT_EQ(id, 1031);
    EXPECT_TRUE(Commands().empty()) << "a returned id is not posted as well";
}

TEST_F(MenuTest, KeepsToTheScreenAndDrawsItsItems)
{
    CMenu* rooms = m_Menu.GetSubMenu(0);
    RECT item{};
    COLORREF hot = 0, plain = 0;
    Track(*rooms, 0, 790, 590,
          {[&] {
               platform::GetShownMenuItemRect(0, &item);
               platform::input::MouseMove((item.left + item.right) / 2, (item.top + item.bottom) / 2);
           },
           [&] {
               platform::RunUntilIdle();
               hot = ScreenPixel(item.left + 2, item.top + 2);
               RECT second{};
               platform::GetShownMenuItemRect(2, &second);
               plain = ScreenPixel(second.left + 2, second.top + 2);
               platform::input::Key(VK_ESCAPE);
           }});
    EXPECT_LE(item.right, 800);
    EXPECT_LT(item.left, 790) << "flipped to the left of the point";
    EXPECT_LT(item.top, 590) << "flipped above the point";
    EXPECT_EQ(hot, GetSysColor(COLOR_HIGHLIGHT)) << "the item under the pointer is lit";
    EXPECT_EQ(plain, GetSysColor(COLOR_MENU));
}

// A right click on a window's caption opens its window menu where it was clicked: on a frame's caption
// bar, and on a child lying over a part that the window's own hit test calls its caption; anywhere
// else it opens nothing.
TEST_F(MenuTest, ARightClickOnTheCaptionOpensTheWindowMenuThere)
{
    RecordingWnd framed, strip, child;
    ASSERT_TRUE(framed.CreateTop(300, 300, 200, 100, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU));
    // A borderless window whose top 20 pixels are its caption, all covered by a child.
    strip.onMessage = [&](UINT msg, WPARAM, LPARAM l) -> LRESULT {
        if (msg != WM_NCHITTEST) return -12345;
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ::ScreenToClient(strip.m_hWnd, &p);
        return p.y < 20 ? HTCAPTION : HTCLIENT;
    };
    ASSERT_TRUE(strip.CreateTop(20, 20, 200, 100));
    ASSERT_TRUE(child.CreateChild(&strip, 0, 0, 200, 100, 3));
    struct Case {
        POINT at;
        HWND menuOf;  // null: no menu
    } cases[] = {
        {{350, 308}, framed.m_hWnd}, {{350, 360}, nullptr}, {{60, 30}, strip.m_hWnd}, {{60, 50}, nullptr},
    };
    for (const Case& c : cases) {
        HWND shownFor = nullptr;
        RECT shown{};
        platform::SetIdleHandler([&] {
            const HWND popup = platform::ShownPopupMenu();
            if (!popup) return false;
            shownFor = ::GetWindow(popup, GW_OWNER);
            ::GetWindowRect(popup, &shown);
            platform::input::Key(VK_ESCAPE);
            return true;
        });
        platform::input::Click(c.at.x, c.at.y, 1);
        platform::RunUntilIdle();
        platform::SetIdleHandler(nullptr);
        EXPECT_EQ(shownFor, c.menuOf) << c.at.x << "," << c.at.y;
        if (c.menuOf) {
            EXPECT_EQ(shown.left, c.at.x);
            EXPECT_EQ(shown.top, c.at.y);
        }
    }
}

// Every top-level window has a window menu with its standard close entry; Alt+Space opens it at the
// window's corner, from whichever of its windows has the focus, and a pick comes back as WM_SYSCOMMAND.
TEST_F(MenuTest, TopLevelWindowsHaveAWindowMenu)
{
    RecordingWnd top, child;
    std::vector<WPARAM> sysCommands;
    top.onMessage = [&](UINT msg, WPARAM w, LPARAM) -> LRESULT {
        if (msg == WM_SYSCOMMAND) sysCommands.push_back(w);
        return -12345;
    };
    ASSERT_TRUE(top.CreateTop(60, 40, 200, 100));
    ASSERT_TRUE(child.CreateChild(&top, 10, 10, 50, 20, 3));
    EXPECT_EQ(GetSystemMenu(child.m_hWnd, FALSE), nullptr) << "a child window has none";
    EXPECT_EQ(child.GetSystemMenu(FALSE), nullptr);

    const HMENU menu = GetSystemMenu(top.m_hWnd, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(top.GetSystemMenu(FALSE)->m_hMenu, menu) << "one menu, however it is asked for";
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(SC_CLOSE));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 0x20, "more"));
    EXPECT_EQ(GetSystemMenu(top.m_hWnd, TRUE), nullptr) << "reverting gives no menu back";
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(top.m_hWnd, FALSE)), 1) << "the standard menu again";
    AppendMenu(GetSystemMenu(top.m_hWnd, FALSE), MF_STRING, 0x20, "more");

    // Alt+Space from the child opens the menu; Up wraps to the last entry, Return picks it.
    child.SetFocus();
    bool played = false;
    platform::SetIdleHandler([&] {
        if (played || !platform::ShownPopupMenu()) return false;
        played = true;
        RECT r;
        ::GetWindowRect(platform::ShownPopupMenu(), &r);
        EXPECT_EQ(r.left, 60);
        EXPECT_EQ(r.top, 40);
        platform::input::Key(VK_UP);
        platform::input::Key(VK_RETURN);
        return true;
    });
    platform::input::Key(VK_SPACE, true);
    platform::RunUntilIdle();
    platform::SetIdleHandler(nullptr);
    EXPECT_EQ(sysCommands, (std::vector<WPARAM>{SC_KEYMENU, 0x20}));

    // A hidden window opens no menu; its standard entry closes the window.
    top.ShowWindow(SW_HIDE);
    ::SendMessage(top.m_hWnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    EXPECT_EQ(platform::ShownPopupMenu(), nullptr);
    top.ShowWindow(SW_SHOW);
    played = false;
    platform::SetIdleHandler([&] {
        if (played || !platform::ShownPopupMenu()) return false;
        played = true;
        const POINT p = ItemCentre(0);
        platform::input::MouseMove(p.x, p.y);
        platform::input::Click(p.x, p.y);
        return true;
    });
    ::SendMessage(top.m_hWnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    platform::RunUntilIdle();
    platform::SetIdleHandler(nullptr);
    EXPECT_FALSE(::IsWindow(top.m_hWnd)) << "closed by its window menu";
    EXPECT_EQ(sysCommands.back(), SC_CLOSE);
}

}  // namespace
