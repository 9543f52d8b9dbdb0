// The user panel's roll-over of a nickname that its column shortens: half a second after the pointer
// comes to rest on the row, the whole name in a box that lies wholly on the panel, over its buttons.
#include "tests/lobby/LobbyFixture.h"

#include "game/RollOverWnd.h"
#include "service/FontSubstManager.h"
#include "tests/controls/ControlsTestSupport.h"

namespace lobbytest {
namespace {

// The width of a name in the list's font.
int NameWidth(const std::string& name)
{
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 32, "굴림");
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    CRect r(0, 0, 90, 16);
    FontSubDrawText(dc.GetSafeHdc(), name.c_str(), &r, DT_CALCRECT | DT_SINGLELINE);
    dc.SelectObject(old);
    return r.Width();
}

// A name of at most 19 bytes whose width lies in (low, high].
std::string NameWider(int low, int high)
{
    for (int hangul = 0; hangul <= 9; ++hangul)
        for (int latin = 0; 2 * hangul + latin <= 19; ++latin) {
            std::string name;
            for (int i = 0; i < hangul; ++i) name += "가";
            name.append(static_cast<size_t>(latin), 'm');
            const int w = NameWidth(name);
            if (w > low && w <= high) return name;
        }
    return {};
}

class UserRollOver : public LobbyTest {
protected:
    // The pointer comes to rest at the point, and stays there past the roll-over's half second.
    std::vector<Step> RestAt(POINT at)
    {
        return {Do([at] { platform::input::MouseMove(at.x, at.y); }), Settle(5), Advance(100), Settle(10), Advance(600),
                Settle(10)};
    }
};

TEST_F(UserRollOver, ANameTheColumnShortensRollsOverWhole)
{
    const std::string fits = "짧은이름";
    const std::string justCut = NameWider(90, 100);  // shortened by the 90-pixel column, not by 100
    const std::string wide = "MWMWMWMWMWMWMWMWMWM";  // wider than the list
    ASSERT_FALSE(justCut.empty());
    // Twelve users: the scroll buttons show; the ones to hover in rows 1, 2 and the last.
    std::vector<UserEntry> users;
    for (int i = 0; i < 11; ++i) users.push_back(User(20 + i, "user" + std::to_string(i)));
    users[0] = User(20, fits);
    users[1] = User(21, justCut);
    users[7] = User(27, wide);
    std::vector<Step> steps = RoadWithLists({}, users);
    const struct {
        int row;
        int x;  // of the pointer, on the screen
        bool rolls;
        const char* snapshot;
    } cases[] = {
        {1, 600, false, nullptr},
        {2, 740, true, "lobby_user_rollover"},
        {8, 740, true, "lobby_user_rollover_wide"},
    };
    for (const auto& c : cases) {
        const POINT at{c.x, UserRow(c.row).y};
        Append(steps, RestAt(at));
        steps.push_back(Do([this, c] {
            CRollOverWnd& box = Lobby().m_UserList.m_RollOver;
            EXPECT_EQ(box.IsShown(), c.rolls) << c.row;
            if (!c.rolls) return;
            const CUserListView& list = Lobby().m_UserList;
            const UserEntry* user = list.Row(list.TopRow() + c.row);
            ASSERT_NE(user, nullptr);
            CRect r;
            box.GetWindowRect(&r);
            EXPECT_GE(r.Width(), NameWidth(lobbytext::Field(user->nickname)) + 2 * CRollOverWnd::kTextMargin - 1) << c.row;
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, 800) << c.row;
            EXPECT_EQ(::WindowFromPoint(r.CenterPoint()), box.m_hWnd) << "not on top";
            WriteSnapshot(c.snapshot, RECT{420, 110, 800, 410});
        }));
    }
    // Gone as soon as the pointer leaves the row's name, and when the lobby is hidden.
    steps.push_back(Do([] { platform::input::MouseMove(300, 300); }));
    steps.push_back(Settle(5));
    steps.push_back(Advance(100));
    steps.push_back(Settle(10));
    steps.push_back(Do([this] { EXPECT_FALSE(Lobby().m_UserList.m_RollOver.IsShown()); }));
    Append(steps, RestAt(POINT{740, UserRow(2).y}));
    steps.push_back(Do([this] {
        ASSERT_TRUE(Lobby().m_UserList.m_RollOver.IsShown());
        Lobby().ShowWindow(SW_HIDE);
    }));
    steps.push_back(Advance(100));
    steps.push_back(Settle(10));
    steps.push_back(Do([this] {
        EXPECT_FALSE(Lobby().m_UserList.m_RollOver.IsShown());
        Lobby().ShowWindow(SW_SHOW);
    }));
    Run(std::move(steps));
}

}  // namespace
}  // namespace lobbytest
