// The lobby in the main window, used as a player uses it: room rows clicked for their details and
// double-clicked to join (a locked one asking for its password), quick start, the room creation
// dialog, the find box, the whisper window from the user list's menu, the refusal boxes, the own
// character, the room details panel, and the switch to full screen and back.
#include "tests/lobby/LobbyFixture.h"

#include <cstdlib>
#include <cstring>

#include "controls/ChatViewEdit.h"
#include "controls/CheckButton.h"
#include "core/Grade.h"
#include "game/GameDlg.h"
#include "game/GameView.h"
#include "game/Player.h"
#include "lobby/CreateRoomDlg.h"
#include "lobby/NoChat.h"
#include "lobby/WhisperDlg.h"
#include "media/Display.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/platform/controls/ControlTestSupport.h"

namespace lobbytest {
namespace {

using Step = std::function<bool()>;

using mainwnd::CentreOf;

// Clicks a control of the dialog that had the focus when it opened (the focus may have gone since, to a
// message box).
HWND g_Dialog = nullptr;
Step ClickControl(int id)
{
    return [id] {
        HWND dlg = g_Dialog;
        HWND c = dlg && IsWindow(dlg) ? GetDlgItem(dlg, id) : nullptr;
        if (!c) return false;
        const POINT p = CentreOf(c);
        platform::input::Click(p.x, p.y);
        return true;
    };
}

Step Type(std::string text, bool enter = true)
{
    return [text, enter] {
        platform::input::Text(text);
        if (enter) platform::input::Key(VK_RETURN);
        return true;
    };
}

std::string Password(const CJoinRoomPacket& p) { return std::string(p.m_Password, sizeof p.m_Password); }

// The own record scores exactly grade g (one won game, points just past the grade's threshold).
void GiveGrade(int g)
{
    UserInfo& own = g_Players[0].m_Info;
    own.wins = 1;
    own.losses = 0;
    own.draws = 0;
    own.points = g == 0 ? 0 : kGradeThreshold[g] + 1;
    ASSERT_EQ(CalcGrade(own.points, own.wins, own.losses, own.draws), g);
}

TEST_F(LobbyTest, ARowClickAsksForTheRoomAndADoubleClickJoinsIt)
{
    std::vector<Step> steps = RoadWithLists({Room(11), Room(12), Room(13)});
    Append(steps, ClickAt(RoomRow(0)));
    steps.push_back(WaitReceived(1, CL_ROOM_INFO_REQ, 1));
    // The selected room clicked again is deselected, and no request goes.
    Append(steps, ClickAt(RoomRow(0)));
    Append(steps, ClickAt(POINT{100, 92 + 320}));  // the list's name under the rows: no row at all
    steps.push_back(Do([&] {
        EXPECT_EQ(Lobby().m_RoomList.GetSelectedRoom(), -1);
        auto info = Requests<CRoomInfoReqPacket>(CL_ROOM_INFO_REQ);
        ASSERT_EQ(info.size(), 1u);
        EXPECT_EQ(info[0]->m_Value, 11);
    }));
    steps.push_back(DoubleClickAt(RoomRow(2)));
    steps.push_back(WaitReceived(1, CL_JOIN_ROOM, 1));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        auto join = Requests<CJoinRoomPacket>(CL_JOIN_ROOM);
        EXPECT_EQ(join[0]->m_RoomNo, 13);
        EXPECT_EQ(join[0]->m_Serial, 9);
        EXPECT_STREQ(join[0]->m_UserId, "tester");
        EXPECT_EQ(Password(*join[0]), std::string(5, '\0')) << "an open room's password is five zero bytes";
        EXPECT_EQ(g_RequestPending, 1);
        EXPECT_EQ(Lobby().m_RoomRequestPending, 1);
        EXPECT_TRUE(Lobby().m_MsgDlg.GetSafeHwnd()) << "the join notice shows";
        EXPECT_EQ(Lobby().m_MsgDlg.m_Kind, MSGDLG_JOINROOM);
    }));
    // While it is on its way, a second join is refused.
    steps.push_back(Advance(1000));
    steps.push_back(DoubleClickAt(RoomRow(1)));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] { EXPECT_EQ(Count(CL_JOIN_ROOM), 1); }));
    // The refusal names its reason, closes the notice and frees the lobby for the next join.
    steps.push_back(SendPacket<CJoinRoomFailPacket>(int32_t{4}));
    steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
    steps.push_back(Do([&] {
        EXPECT_TRUE(Boxed("[알림] 최대 인원이 초과되었습니다"));
        EXPECT_EQ(Lobby().m_RoomRequestPending, 0);
        EXPECT_FALSE(Lobby().m_MsgDlg.GetSafeHwnd());
    }));
    steps.push_back(Advance(1000));
    steps.push_back(DoubleClickAt(RoomRow(1)));
    steps.push_back(WaitReceived(1, CL_JOIN_ROOM, 2));
    Run(std::move(steps));
}

TEST_F(LobbyTest, ALockedRoomAsksForItsPasswordFirst)
{
    struct Case {
        const char* typed;  // nullptr: the dialog is cancelled
        std::string sent;
    } cases[] = {
        {"12345", std::string("1234") + '\0'},
        {"", std::string(5, '\0')},
        {nullptr, ""},
    };
    std::vector<Step> steps = RoadWithLists({Room(21, 0, 1)});
    int expected = 0;
    for (const Case& c : cases) {
        steps.push_back(Advance(1000));
        steps.push_back(DoubleClickAt(RoomRow(0)));
        steps.push_back(WaitFor([] { return FocusId() == 1001; }));
        if (c.typed) {
            steps.push_back(Type(c.typed));
            steps.push_back(WaitReceived(1, CL_JOIN_ROOM, ++expected));
            const int n = expected;
            steps.push_back(Do([&, c, n] {
                auto join = Requests<CJoinRoomPacket>(CL_JOIN_ROOM);
                EXPECT_EQ(Password(*join[static_cast<size_t>(n - 1)]), c.sent) << c.typed;
            }));
            steps.push_back(SendPacket<CJoinRoomFailPacket>(int32_t{6}));
            steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
        } else {
            steps.push_back(Do([] { platform::input::Key(VK_ESCAPE); }));
            steps.push_back(Settle(30));
            steps.push_back(Do([&] {
                EXPECT_EQ(Count(CL_JOIN_ROOM), expected) << "a cancelled password sends nothing";
                EXPECT_EQ(g_RequestPending, 0);
                EXPECT_EQ(Lobby().m_RoomRequestPending, 0);
            }));
        }
    }
    steps.push_back(Do([&] { EXPECT_TRUE(Boxed("[알림] 비밀번호가 틀렸습니다")); }));
    Run(std::move(steps));
}

TEST_F(LobbyTest, QuickStartJoinsTheFirstRoomTheUserMayTakeOrMakesOne)
{
    struct Case {
        const char* what;
        int grade;
        std::vector<RoomEntry> rooms;
        int filter;
        int32_t joined;  // 0: no room fits
    } cases[] = {
        {"grade 2 skips levels 1 and 2", 2, {Room(1, 1), Room(2, 2), Room(3, 3)}, 0, 3},
        {"grade 9 takes any level", 9, {Room(1, 1), Room(2, 2)}, 0, 1},
        {"grade 3 takes level 1", 3, {Room(1, 2), Room(2, 1)}, 0, 2},
        {"locked and full rooms are passed", 0, {Room(1, 0, 1), Room(2, 0, 2), Room(3, 0, 0, 2), Room(4)}, 0, 4},
        {"the waiting view never offers a playing room", 0, {Room(1, 0, 0, 1, 1), Room(2)}, 1, 2},
        {"only locked or full rooms", 9, {Room(1, 0, 1), Room(2, 3, 0, 2)}, 0, 0},
        {"no room at all", 9, {}, 0, 0},
    };
    std::vector<Step> steps = RoadWithLists({});
    int joins = 0;
    for (const Case& c : cases) {
        steps.push_back(Do([&, c] {
            GiveGrade(c.grade);
            Lobby().m_RoomList.Clear();
            for (const RoomEntry& r : c.rooms) Lobby().AddRoom(r);
            Lobby().m_RoomList.SetFilter(c.filter);
            PlainBoxes().clear();
            Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_QUICK_START, 0);
        }));
        if (c.joined) {
            steps.push_back(WaitReceived(1, CL_JOIN_ROOM, ++joins));
            const int n = joins;
            steps.push_back(Do([&, c, n] {
                auto join = Requests<CJoinRoomPacket>(CL_JOIN_ROOM);
                EXPECT_EQ(join[static_cast<size_t>(n - 1)]->m_RoomNo, c.joined) << c.what;
                Lobby().m_MsgDlg.OnCancel();
            }));
        } else {
            // The plain box says so, then the creation dialog opens; cancelled, it leaves both flags 0.
            steps.push_back(WaitFor([] { return FocusId() == CCreateRoomDlg::IDC_TITLE; }));
            steps.push_back(Do([&, c] {
                ASSERT_EQ(PlainBoxes().size(), 1u) << c.what;
                EXPECT_EQ(PlainBoxes()[0].text, "알맞는 방을 찾을수 없어서 방을 만듭니다");
                EXPECT_EQ(PlainBoxes()[0].caption, "알림");
                platform::input::Key(VK_ESCAPE);
            }));
            steps.push_back(Settle(30));
            steps.push_back(Do([&, c] {
                EXPECT_EQ(g_RequestPending, 0) << c.what;
                EXPECT_EQ(Lobby().m_RoomRequestPending, 0) << c.what;
            }));
        }
        steps.push_back(Do([] {
            g_RequestPending = 0;
            g_pLobyDlg->m_RoomRequestPending = 0;
        }));
    }
    steps.push_back(Do([&] { EXPECT_EQ(Count(CL_JOIN_ROOM), joins); }));
    Run(std::move(steps));
}

TEST_F(LobbyTest, TheCreationDialogChecksItsFieldsAndTheRequestCarriesThem)
{
    std::vector<Step> steps = RoadWithLists({Room(1)});
    steps.push_back(Do([&] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CREATE_ROOM, 0); }));
    steps.push_back(WaitFor([] { return FocusId() == CCreateRoomDlg::IDC_TITLE; }));
    steps.push_back(Do([&] {
        g_Dialog = FocusDialog();
        // One of the presets, wholly selected, so typing replaces it.
        const std::string title = FocusText();
        bool preset = false;
        for (const char* p : CCreateRoomDlg::kTitlePresets) preset = preset || title == p;
        EXPECT_TRUE(preset) << title;
        DWORD from = 0, to = 0;
        SendMessage(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, title.size());
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(FocusDialog(), CCreateRoomDlg::IDC_PASSWORD))) << "open by default";
        snapshot_ = WriteSnapshot("lobby_create_room", RECT{200, 170, 600, 430});
        // Emptied, the title is refused and the dialog stays.
        SendMessage(GetFocus(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    }));
    steps.push_back(ClickControl(IDOK));
    steps.push_back(WaitFor([&] { return Boxed("제목을 입력하세요"); }));
    steps.push_back(Do([] { SetFocus(GetDlgItem(g_Dialog, CCreateRoomDlg::IDC_TITLE)); }));
    steps.push_back(Type("우리 방", false));
    // Locked without a password is refused too.
    steps.push_back(ClickControl(CCreateRoomDlg::IDC_LOCK));
    steps.push_back(Settle());
    steps.push_back(ClickControl(IDOK));
    steps.push_back(WaitFor([&] { return Boxed("비밀번호를 입력하세요"); }));
    steps.push_back(ClickControl(CCreateRoomDlg::IDC_PASSWORD));
    steps.push_back(Type("98765", false));
    steps.push_back(ClickControl(CCreateRoomDlg::IDC_LEVEL0 + 3));
    steps.push_back(Settle());
    steps.push_back(ClickControl(IDOK));
    steps.push_back(WaitReceived(1, CL_CREATE_ROOM, 1));
    steps.push_back(Do([&] {
        auto create = Requests<CCreateRoomPacket>(CL_CREATE_ROOM);
        const RoomEntry& r = create[0]->m_Room;
        EXPECT_EQ(r.roomNo, 0);
        EXPECT_EQ(FieldText(r.title), "우리 방");
        EXPECT_EQ(r.ownerSerial, 9);
        EXPECT_EQ(FieldText(r.ownerId), "tester");
        EXPECT_EQ(FieldText(r.ownerNick), "닉네임");
        EXPECT_EQ(r.players, 1);
        EXPECT_EQ(r.maxPlayers, 2);
        EXPECT_EQ(r.level, 3);
        EXPECT_EQ(r.locked, 1);
        EXPECT_EQ(std::string(r.password, 5), std::string("9876") + '\0') << "four bytes of the password";
        EXPECT_EQ(r.superRoom, 0) << "no super-master item";
        EXPECT_EQ(g_RequestPending, 1);
        EXPECT_EQ(Lobby().m_RoomRequestPending, 1);
    }));
    // A second creation while the first is on its way is refused without a dialog.
    steps.push_back(Do([&] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CREATE_ROOM, 0); }));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] { EXPECT_NE(FocusId(), CCreateRoomDlg::IDC_TITLE); }));
    // A refusal frees it; an open room with text left in its disabled password sends none.
    steps.push_back(SendPacket<CCreateRoomFailPacket>(int32_t{1}));
    steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
    steps.push_back(Do([&] {
        EXPECT_TRUE(Boxed("[서버 알림] 방을 생성할 수 없습니다"));
        g_ItemList.count = 1;
        g_ItemList.items[0] = ItemRecord{};
        g_ItemList.items[0].itemCode = 401;
        g_ItemList.items[0].days = 30;
        g_ItemList.items[0].timesUsed = 1;
        // Started on the day of the service's present time (the login's): 30 days left.
        g_ItemList.items[0].start = SYSTEMTIME{2008, 3, 0, 14, 0, 0, 0, 0};
        Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CREATE_ROOM, 0);
    }));
    steps.push_back(WaitFor([] { return FocusId() == CCreateRoomDlg::IDC_TITLE; }));
    steps.push_back(Do([] { g_Dialog = FocusDialog(); }));
    steps.push_back(ClickControl(CCreateRoomDlg::IDC_LOCK));
    steps.push_back(ClickControl(CCreateRoomDlg::IDC_PASSWORD));
    steps.push_back(Type("1111", false));
    steps.push_back(ClickControl(CCreateRoomDlg::IDC_UNLOCK));
    steps.push_back(Settle());
    steps.push_back(ClickControl(IDOK));
    steps.push_back(WaitReceived(1, CL_CREATE_ROOM, 2));
    steps.push_back(Do([&] {
        auto create = Requests<CCreateRoomPacket>(CL_CREATE_ROOM);
        const RoomEntry& r = create[1]->m_Room;
        EXPECT_EQ(r.locked, 0);
        EXPECT_EQ(std::string(r.password, 5), std::string(5, '\0'));
        EXPECT_EQ(r.level, 0);
        EXPECT_EQ(r.superRoom, 1) << "an active super-master item";
    }));
    Run(std::move(steps));
    EXPECT_FALSE(snapshot_.empty());
}

// A room creation waits under the join's box; unanswered, it holds the lobby's requests back no
// longer than the join's wait, and its own answer closes the box.
TEST_F(LobbyTest, AnUnansweredCreationFreesTheLobbyAfterTheWait)
{
    auto createRoom = [this](int nth) {
        return std::vector<Step>{
            Do([&] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CREATE_ROOM, 0); }),
            WaitFor([] { return FocusId() == CCreateRoomDlg::IDC_TITLE; }),
            Do([] { g_Dialog = FocusDialog(); }),
            ClickControl(IDOK),
            WaitReceived(1, CL_CREATE_ROOM, nth),
        };
    };
    std::vector<Step> steps = RoadWithLists({Room(1)});
    Append(steps, createRoom(1));
    steps.push_back(Do([&] {
        EXPECT_TRUE(Lobby().m_MsgDlg.GetSafeHwnd()) << "the creation shows that it waits";
        EXPECT_EQ(Lobby().m_MsgDlg.m_Kind, MSGDLG_JOINROOM);
        EXPECT_EQ(Lobby().m_MsgDlg.Text(), "요청한 방에 연결중입니다");
    }));
    steps.push_back(Advance(CLobyDlg::kRoomRequestWaitMs - 1));
    steps.push_back(Do([&] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_QUICK_START, 0); }));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(Count(CL_JOIN_ROOM), 0) << "still waiting: quick start is refused";
        EXPECT_EQ(Lobby().m_RoomRequestPending, 1);
    }));
    steps.push_back(Advance(1));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] {
        EXPECT_EQ(Lobby().m_RoomRequestPending, 0);
        EXPECT_EQ(g_RequestPending, 0);
        CGraphButton* close = Lobby().m_MsgDlg.CloseButton();
        ASSERT_TRUE(close);
        EXPECT_TRUE(close->m_Visible && close->m_Enabled) << "the box can be closed";
        Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_QUICK_START, 0);
    }));
    steps.push_back(WaitReceived(1, CL_JOIN_ROOM, 1));
    // Refused, that join frees the lobby again; the next creation is answered and its box goes.
    steps.push_back(SendPacket<CJoinRoomFailPacket>(int32_t{4}));
    steps.push_back(WaitFor([] { return g_RequestPending == 0 && g_pLobyDlg->m_RoomRequestPending == 0; }));
    // The creation given up is answered at last: its answer is its own, and ends nothing newer.
    Append(steps, createRoom(2));
    steps.push_back(SendPacket<CCreateRoomFailPacket>(int32_t{999}));
    steps.push_back(Settle(30));
    steps.push_back(Do([&] { EXPECT_EQ(Lobby().m_RoomRequestPending, 1) << "the late refusal ended the next creation"; }));
    steps.push_back(SendPacket<CRoomCreatedPacket>(Room(301)));
    steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
    steps.push_back(Do([&] { EXPECT_FALSE(Lobby().m_MsgDlg.GetSafeHwnd()) << "the answer closed the box"; }));
    Run(std::move(steps));
}

// The super-room box marked by hand: the mark stays for those the super-master item, a term other
// than kind 7 or a premium account entitles; anybody else loses it and is offered the item in the
// shop (among his own items when he has one not started yet).
TEST_F(LobbyTest, TheSuperRoomMarkWithoutItsRightLeadsToTheShop)
{
    struct Case {
        const char* what;
        int32_t itemTimesUsed;  // of a 30-day item 401 (-1: no item)
        int8_t termCount;
        uint8_t premium;
        bool keeps;
        const char* shop;  // the modal opened, when the mark goes
    };
    const Case cases[] = {
        {"nothing", -1, 0, 0, false, "OpenItemDialogModal 1 0 401"},
        {"an item not started", 0, 0, 0, false, "OpenItemDialogModal 2 0 401"},
        {"an active item", 1, 0, 0, true, nullptr},
        {"a running term", -1, 1, 0, true, nullptr},
        {"a running term of kind 7", -1, 7, 0, false, "OpenItemDialogModal 1 0 401"},
        {"a premium account", -1, 0, 19, true, nullptr},
    };
    std::vector<Step> steps = RoadWithLists({});
    steps.push_back(Do([&] { Lobby().PostMessage(WM_COMMAND, CLobyDlg::IDC_CREATE_ROOM, 0); }));
    steps.push_back(WaitFor([] { return FocusId() == CCreateRoomDlg::IDC_TITLE; }));
    steps.push_back(Do([&] {
        HWND dlg = FocusDialog();
        auto* box = static_cast<CCheckButton*>(CWnd::FromHandle(GetDlgItem(dlg, CCreateRoomDlg::IDC_SUPER_ROOM)));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(IsWindowEnabled(box->m_hWnd)) << "nobody reaches it from the screen";
        UserInfo& own = g_Players[0].m_Info;
        for (const Case& c : cases) {
            g_ItemList.count = 0;
            if (c.itemTimesUsed >= 0) {
                g_ItemList.count = 1;
                g_ItemList.items[0] = ItemRecord{};
                g_ItemList.items[0].itemCode = 401;
                g_ItemList.items[0].days = 30;
                g_ItemList.items[0].timesUsed = c.itemTimesUsed;
                g_ItemList.items[0].start = SYSTEMTIME{2008, 3, 0, 14, 0, 0, 0, 0};
            }
            own.termCount = c.termCount;
            own.termEnd = SYSTEMTIME{2030, 1, 0, 1, 0, 0, 0, 0};
            own.premium = c.premium;
            m_services.calls.clear();
            box->SetCheck(1);
            SendMessage(dlg, WM_COMMAND, CCreateRoomDlg::IDC_SUPER_ROOM, 0);
            EXPECT_EQ(box->GetCheck(), c.keeps ? 1 : 0) << c.what;
            if (c.keeps) {
                EXPECT_TRUE(m_services.calls.empty()) << c.what;
            } else {
                EXPECT_EQ(m_services.calls, (std::vector<std::string>{"CloseItemDialog", c.shop})) << c.what;
            }
        }
        // An unmarked box asks nothing.
        m_services.calls.clear();
        own.termCount = 0;
        own.premium = 0;
        g_ItemList.count = 0;
        box->SetCheck(0);
        SendMessage(dlg, WM_COMMAND, CCreateRoomDlg::IDC_SUPER_ROOM, 0);
        EXPECT_TRUE(m_services.calls.empty());
        SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    }));
    steps.push_back(Settle(20));
    Run(std::move(steps));
}

TEST_F(LobbyTest, TheFindBoxSelectsTheUserAndSaysWhereHeIs)
{
    std::vector<UserEntry> users;
    for (int i = 10; i < 40; ++i) users.push_back(User(i, "user" + std::to_string(i), i % 2 ? 3 : 1, i));
    std::vector<Step> steps = RoadWithLists({}, users);
    struct Case {
        std::string typed;
        std::string box;  // "" none
        int top;
    } cases[] = {
        {"user37", "[user37]님은 37방에 있습니다", 28},
        {"user12", "[user12]님은 대기실에 있습니다", 3},
        {"User12", "현재 채널에는 존재하지 않는 사용자입니다.\r\n(서버 전체에서 검색하려면 채널 목록창에서 검색하세요)", 3},
        {"", "", 3},
    };
    for (const Case& c : cases) {
        steps.push_back(Do([&, c] {
            m_app.boxes.clear();
            Lobby().m_FindEdit.SetWindowText(c.typed.c_str());
            Lobby().m_FindEdit.SetFocus();
            platform::input::Key(VK_RETURN);
        }));
        steps.push_back(Settle(20));
        steps.push_back(Do([&, c] {
            if (c.box.empty()) {
                EXPECT_TRUE(m_app.boxes.empty()) << "an empty find only clicks";
            } else {
                ASSERT_EQ(m_app.boxes.size(), 1u) << c.typed;
                EXPECT_EQ(m_app.boxes[0], c.box);
            }
            EXPECT_EQ(Lobby().m_UserList.TopRow(), c.top) << c.typed;
        }));
    }
    steps.push_back(Do([&] { EXPECT_EQ(Lobby().m_UserList.m_SelectedId, "id12"); }));
    Run(std::move(steps));
}

TEST_F(LobbyTest, TheWhisperWindowOpensFromTheUserMenuAndSendsWhatIsTyped)
{
    std::vector<Step> steps = RoadWithLists({}, {User(42, "친구"), User(43, "이웃")});
    steps.push_back(Do([] { g_NoChat = CNoChat(); }));
    steps.push_back(Do([] { platform::input::Click(UserRow(1).x, UserRow(1).y, 1); }));
    steps.push_back(WaitFor([] { return platform::ShownPopupMenu() != nullptr; }));
    steps.push_back(Do([] {
        RECT item{};
        platform::GetShownMenuItemRect(1, &item);
        platform::input::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    }));
    steps.push_back(WaitFor([] { return g_WhisperDlg.GetSafeHwnd() && FocusId() == CWhisperDlg::IDC_TEXT; }));
    steps.push_back(Do([&] {
        char nick[32] = {};
        GetDlgItemText(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TARGET, nick, sizeof nick);
        EXPECT_STREQ(nick, "친구");
        snapshot_ = WriteSnapshot("lobby_whisper_window", [] {
            RECT r{};
            GetWindowRect(g_WhisperDlg.m_hWnd, &r);
            return r;
        }());
    }));
    steps.push_back(Type("잘 지내지?"));
    steps.push_back(WaitReceived(1, CL_WHISPER, 1));
    steps.push_back(Settle());
    steps.push_back(Do([&] {
        auto w = Requests<CWhisperPacket>(CL_WHISPER);
        EXPECT_STREQ(w[0]->m_UserId, "tester");
        EXPECT_STREQ(w[0]->m_TargetNick, "친구");
        EXPECT_EQ(w[0]->m_Serial, 42);
        EXPECT_EQ(w[0]->m_Text, "잘 지내지?");
        EXPECT_NE(LobbyChat().find("(귓말) /w 친구 잘 지내지?\n"), std::string::npos);
        EXPECT_EQ(FocusId(), CWhisperDlg::IDC_TEXT);
        EXPECT_EQ(FocusText(), "") << "ready for the next whisper";
        // Someone not in the lobby still gets it, with serial -1; no nickname is a box.
        SetDlgItemText(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TARGET, "먼곳");
    }));
    steps.push_back(Type("여보세요"));
    steps.push_back(WaitReceived(1, CL_WHISPER, 2));
    steps.push_back(Do([&] {
        EXPECT_EQ(Requests<CWhisperPacket>(CL_WHISPER)[1]->m_Serial, -1);
        SetDlgItemText(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TARGET, "");
    }));
    steps.push_back(Type("누구?"));
    steps.push_back(WaitFor([&] { return Boxed("귓말을 보낼 넥네임을 입력하세요."); }));
    // During a game in a room, a whisper to a player of the room is refused there.
    steps.push_back(Do([&] {
        SetDlgItemText(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TARGET, "친구");
        CopyTextTrunc(g_Players[1].m_Info.nickname, "친구");
        g_CurRoom.playing = 1;
        g_ClientState = CS_ROOM;
        SetFocus(GetDlgItem(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TEXT));
    }));
    steps.push_back(Type("지금 두는 중?"));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_EQ(Count(CL_WHISPER), 2);
        EXPECT_NE(controls_test::Text(m_dlg->m_GameDlg.m_ChatView.m_hWnd)
                      .find("[알림] 게임중에는 같은방 플레이어에게 귓말을 보낼 수 없습니다.\n"),
                  std::string::npos);
        EXPECT_FALSE(Boxed("대화 도배로 인하여 채팅 금지중입니다."));
    }));
    // Refused whispers are lines typed all the same: the flood guard counts them, so that a flood of
    // them meets the chat ban, which keeps the text. The guard starts afresh, so that the ban comes
    // from these lines alone (five alike within five seconds) however slowly the earlier steps ran;
    // each is typed into an emptied box, as the refusal leaves it.
    steps.push_back(Do([] { g_NoChat = CNoChat(); }));
    for (int i = 0; i < 8; ++i) {
        steps.push_back(Do([] { SetDlgItemText(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TEXT, ""); }));
        steps.push_back(Type("지금 두는 중?"));
    }
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_TRUE(Boxed("대화 도배로 인하여 채팅 금지중입니다.")) << "refused whispers never count toward a ban";
        char kept[64] = {};
        GetDlgItemText(g_WhisperDlg.m_hWnd, CWhisperDlg::IDC_TEXT, kept, sizeof kept);
        EXPECT_STREQ(kept, "지금 두는 중?");
        EXPECT_EQ(Count(CL_WHISPER), 2);
        g_NoChat = CNoChat();
        g_CurRoom.playing = 0;
        g_ClientState = CS_LOBBY;
        g_WhisperDlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(g_WhisperDlg.m_Created, 0);
    }));
    Run(std::move(steps));
    EXPECT_FALSE(snapshot_.empty());
}

TEST_F(LobbyTest, TheRefusalBoxesAndTheRoomDetails)
{
    std::vector<Step> steps = RoadWithLists({Room(5), Room(6)});
    // Whisper refusal goes to the server each time it is clicked, invitation refusal never.
    steps.push_back(Do([&] {
        Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_NO_WHISPER, 0);
        Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_NO_WHISPER, 0);
        Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_NO_INVITE, 0);
    }));
    steps.push_back(WaitReceived(1, CL_NO_WHISPER, 2));
    steps.push_back(Do([&] {
        auto n = Requests<CNoWhisperPacket>(CL_NO_WHISPER);
        EXPECT_EQ(n[0]->m_Value, 1);
        EXPECT_EQ(n[1]->m_Value, 0);
        EXPECT_EQ(Lobby().m_NoInvite, 1);
        // The room information button needs a selected room.
        Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_ROOM_INFO, 0);
    }));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_EQ(Count(CL_ROOM_INFO_REQ), 0);
        // The own character beside the own record, as of the last repaint.
        EXPECT_EQ(::GetDlgItem(Lobby().m_hWnd, 2443), Lobby().m_CharView.m_hWnd);
        EXPECT_EQ(Lobby().m_CharView.m_Mode, CCharView::MODE_LOBBY);
        EXPECT_EQ(std::memcmp(Lobby().m_CharView.m_User.userId, g_Players[0].m_Info.userId, sizeof(UserInfo::userId)), 0);
        EXPECT_TRUE(Lobby().m_CharView.HasUser());
        // The screen painted whole draws no random number: the lobby's paint hands its character the
        // user again, and the character's animation goes on where it was.
        std::srand(11);
        const int next = std::rand();
        std::srand(11);
        platform::PaintScreenWhole();
        EXPECT_EQ(std::rand(), next);
    }));
    // The details of room 6 with one player: the panel shows them; its join button joins.
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        RoomDetail d{};
        d.room = Room(6);
        d.players[0].serial = 106;
        CopyTextTrunc(d.players[0].userId, "owner6");
        d.players[0].wins = 3;
        d.players[0].losses = 1;
        CRoomDetailPacket p;
        p.Build(0, d);
        s.Send(c, p);
    }));
    steps.push_back(WaitFor([&] { return Lobby().m_UserList.GetMode() == CUserListView::MODE_ROOM; }));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_FALSE(Lobby().m_RoomInfoBtn.m_Enabled) << "the room tab is the shown one";
        EXPECT_TRUE(Lobby().m_AllUsersBtn.m_Enabled);
        snapshot_ = WriteSnapshot("lobby_room_details", RECT{556, 60, 790, 434});
        // A change of the shown room shows at once.
        RoomChange full{};
        full.roomNo = 6;
        full.players = 2;
        full.maxPlayers = 2;
        full.playing = 1;
        Lobby().UpdateRoom(&full);
        EXPECT_EQ(Lobby().m_UserList.m_RoomDetail.room.players, 2);
        EXPECT_EQ(Lobby().m_UserList.m_RoomDetail.room.playing, 1);
        EXPECT_EQ(Lobby().m_UserList.m_RoomDetail.room.maxPlayers, 2);
    }));
    // Full now: the join button joins nothing.
    steps.push_back(Do([&] { Lobby().m_UserList.SendMessage(WM_COMMAND, CUserListView::IDC_JOIN, 0); }));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_EQ(Count(CL_JOIN_ROOM), 0);
        RoomChange one{};
        one.roomNo = 6;
        one.players = 1;
        one.maxPlayers = 2;
        Lobby().UpdateRoom(&one);
        Lobby().m_UserList.SendMessage(WM_COMMAND, CUserListView::IDC_JOIN, 0);
    }));
    steps.push_back(WaitReceived(1, CL_JOIN_ROOM, 1));
    // The shown room removed: back to the users, every tab pressable again.
    steps.push_back(SendPacket<CRoomRemovedPacket>(RoomChange{6, 0, {}, {}, 0, 0, 0, {}}));
    steps.push_back(WaitFor([&] { return Lobby().m_UserList.GetMode() == CUserListView::MODE_ALL; }));
    steps.push_back(Do([&] {
        EXPECT_TRUE(Lobby().m_RoomInfoBtn.m_Enabled);
        EXPECT_EQ(Lobby().m_RoomList.GetRoomCount(), 1);
    }));
    Run(std::move(steps));
    EXPECT_FALSE(snapshot_.empty());
}

// The two refusal boxes where the lobby puts them, beside the find button and above the user panel's
// lower edge: each stands clear of the button, of the other box and of the edge, with its label
// beside it; checked, both show so.
TEST_F(LobbyTest, TheRefusalBoxesStandClearOfTheFindButtonAndThePanelsEdge)
{
    std::vector<Step> steps = RoadWithLists({Room(5)});
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        const auto rectOf = [](CWnd& w) {
            CRect r;
            w.GetWindowRect(&r);
            return r;
        };
        // A box shows its picture from its control's corner.
        const auto boxOf = [&](CCheckButton& box) {
            const CRect r = rectOf(box);
            return CRect(r.left, r.top, r.left + box.m_Bitmaps[1].GetWidth(), r.top + box.m_Bitmaps[1].GetHeight());
        };
        const CRect find = rectOf(Lobby().m_FindBtn), whisper = boxOf(Lobby().m_NoWhisperCheck),
                    invite = boxOf(Lobby().m_NoInviteCheck);
        constexpr int kClear = 4;
        EXPECT_GE(whisper.left - find.right, kClear) << "the whisper refusal against the find button";
        EXPECT_GE(invite.left - find.right, kClear) << "the invitation refusal against the find button";
        EXPECT_GE(invite.top - whisper.bottom, 3) << "the two boxes against each other";
        // Down from the lower box, the panel's paper until its dark rim.
        const int x = invite.CenterPoint().x;
        int paper = 0;
        for (int y = invite.bottom; y < 600; ++y) {
            const COLORREF c = ScreenPixel(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 360) break;
            ++paper;
        }
        EXPECT_GE(paper, kClear) << "the invitation refusal against the panel's lower edge";
        Lobby().m_NoWhisperCheck.SetCheck(1);
        Lobby().m_NoInviteCheck.SetCheck(1);
    }));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] { snapshot_ = WriteSnapshot("lobby_refusal_boxes", RECT{556, 380, 790, 436}); }));
    Run(std::move(steps));
    EXPECT_FALSE(snapshot_.empty());
}

TEST_F(LobbyTest, FullScreenAndBackKeepTheWindowAsItWas)
{
    std::vector<Step> steps = RoadWithLists({});
    RECT before{};
    LONG style = 0;
    // Each switch puts the room's invitation window away and gives the board view a new page.
    const auto beforeSwitch = [&] {
        m_dlg->m_GameDlg.m_InviteDlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(g_pGameView->m_Page.m_Bits);
        static_cast<WORD*>(g_pGameView->m_Page.m_Bits)[0] = 0x7FFF;
    };
    const auto expectSwitched = [&] {
        EXPECT_FALSE(m_dlg->m_GameDlg.m_InviteDlg.IsWindowVisible());
        ASSERT_TRUE(g_pGameView->m_Page.m_Bits);
        EXPECT_EQ(static_cast<const WORD*>(g_pGameView->m_Page.m_Bits)[0], 0) << "the board view's page is the old one";
    };
    steps.push_back(Do([&] {
        // Headless, the switch at the login failed: said so, the window as it was.
        EXPECT_TRUE(Boxed("화면모드 변경에 실패하였습니다.\nDirect-X가 설치되어있는지 확인하세요."));
        EXPECT_FALSE(g_Display.m_Active);
        m_dlg->GetWindowRect(&before);
        style = GetWindowLong(m_dlg->m_hWnd, GWL_STYLE);
        platform::SetActivePresenter(std::make_unique<FullScreenDisplay>());
        beforeSwitch();
        Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_FULL_SCREEN, 0);
        EXPECT_TRUE(g_Display.m_Active);
        expectSwitched();
        RECT r{};
        m_dlg->GetWindowRect(&r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, 800);
        EXPECT_EQ(GetWindowLong(m_dlg->m_hWnd, GWL_STYLE) & ~WS_VISIBLE, 0);
        beforeSwitch();
        Lobby().SendMessage(WM_COMMAND, CLobyDlg::IDC_FULL_SCREEN, 0);
        EXPECT_FALSE(g_Display.m_Active);
        expectSwitched();
        m_dlg->GetWindowRect(&r);
        EXPECT_TRUE(EqualRect(&r, &before));
        EXPECT_EQ(GetWindowLong(m_dlg->m_hWnd, GWL_STYLE), style);
        platform::SetActivePresenter(platform::MakeHeadlessPresenter());
    }));
    Run(std::move(steps));
}

}  // namespace
}  // namespace lobbytest
