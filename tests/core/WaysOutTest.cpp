// Every box and wait of the client, met as a user meets it: Enter, Escape and Space on it, a click on
// it and beside it, the server's silence and the server taking the user elsewhere (an expulsion, a
// server move, a forced exit). Each ends in what its Part says or in a way out, and afterwards every
// request the screen offers goes out again; each wait is ended only by its own answer, refusal, time-
// out or box. And a game whose server leaves the own time-out unanswered ends the visit.
#include "tests/core/RoomWindowFixture.h"
#include "tests/controls/ControlsTestSupport.h"

#include <algorithm>
#include <memory>

#include "controls/KVMsgDlg.h"
#include "core/AboutDlg.h"
#include "controls/MsgBox.h"
#include "game/Field.h"
#include "game/GameHost.h"
#include "game/Game.h"
#include "game/Player.h"
#include "lobby/CreateRoomDlg.h"
#include "lobby/ProfileDlg.h"
#include "lobby/RoomPassDlg.h"
#include "lobby/UserListView.h"
#include "lobby/WhisperDlg.h"

namespace mainwnd {
namespace {

using lobbytest::User;

bool Offered(CMsgDlg& box)
{
    CGraphButton* close = box.GetSafeHwnd() ? box.CloseButton() : nullptr;
    return close && close->m_Visible && close->m_Enabled;
}

// A seat of the room the user joins as rival's guest, locked into a running game he plays first.
GameStartInfo LockedGame()
{
    GameStartInfo g{};
    CopyTextTrunc(g.userId[0], "rival");
    CopyTextTrunc(g.userId[1], "tester");
    g.seats[0].inGame = g.seats[1].inGame = 1;
    g.seats[1].leaveLocked = 1;
    g.firstSeat = 1;
    return g;
}

class WaysOutTest : public MainWindowRoomTest {
protected:
    struct Case {
        const char* name;
        std::function<void(std::vector<Step>&)> play;
        std::function<void()> after = nullptr;  // what the ended run must show
    };

    // Each case is a visit of its own; it must end with the run (IDCANCEL) and all its steps done.
    void RunCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            NextVisit();
            m_app.show = false;
            std::vector<Step> steps;
            c.play(steps);
            EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
            EXPECT_EQ(m_stepsDone, m_stepsTotal);
            if (c.after) c.after();
            m_services.onItemDialog = nullptr;
            m_services.itemDialog = IDCANCEL;
        }
    }


    // Waits at most `turns` turns of the loop, so that what did not happen shows in the expectation
    // after it.
    static Step Within(std::function<bool()> condition, int turns = 300)
    {
        auto left = std::make_shared<int>(turns);
        return [condition, left] { return condition() || --*left <= 0; };
    }
    Step Keys(std::vector<UINT> keys)
    {
        return Do([keys] {
            for (UINT k : keys) platform::input::Key(k);
        });
    }
    // A press on a window (at its middle, or at the point of it that `at` gives).
    std::vector<Step> ClickOn(std::function<HWND()> window)
    {
        return ClickThere([window] { return CentreOf(window()); });
    }
    // A click, and a second later (so that the next click is not a double click).
    std::vector<Step> ClickThere(std::function<POINT()> at) { return {Press(at), Settle(5), Advance(1000)}; }
    Step Press(std::function<POINT()> at)
    {
        return Do([at] {
            const POINT p = at();
            platform::input::Click(p.x, p.y);
        });
    }
    // The progress boxes and the windows are the run's own: each is looked up as its step runs.
    static std::function<POINT()> CloseOf(std::function<CMsgDlg&()> box)
    {
        return [box] {
            CMsgDlg& b = box();
            CGraphButton* close = b.CloseButton();
            POINT p{close ? close->m_X + close->m_Width / 2 : 0, close ? close->m_Y + close->m_Height / 2 : 0};
            ::ClientToScreen(b.m_hWnd, &p);
            return p;
        };
    }
    std::vector<Step> ClickClose(std::function<CMsgDlg&()> box) { return ClickThere(CloseOf(std::move(box))); }
    Step Command(std::function<CWnd&()> window, int command)
    {
        return Do([window, command] { window().PostMessage(WM_COMMAND, static_cast<WPARAM>(command), 0); });
    }
    Step LobbyCommand(int command)
    {
        return Command([this]() -> CWnd& { return Lobby(); }, command);
    }
    Step TitleCommand(int command)
    {
        return Command([this]() -> CWnd& { return m_dlg->m_TitleDlg; }, command);
    }
    Step RoomCommand(int command)
    {
        return Command([this]() -> CWnd& { return m_dlg->m_GameDlg; }, command);
    }
    Step CardCommand(int command)
    {
        return Command([this]() -> CWnd& { return Card(); }, command);
    }
    Step Expect(std::function<void()> check) { return Do(std::move(check)); }
    void End(std::vector<Step>& steps)
    {
        steps.push_back(Do([this] {
            m_dlg->m_ExitNow = 1;
            m_dlg->OnCancel();
        }));
    }

    using BoxOf = std::function<CMsgDlg&()>;
    BoxOf ConnectBox() { return [this]() -> CMsgDlg& { return m_dlg->m_ConnectDlg; }; }
    BoxOf ExitBox() { return [this]() -> CMsgDlg& { return m_dlg->m_ExitDlg; }; }
    BoxOf LobbyBox() { return [this]() -> CMsgDlg& { return Lobby().m_MsgDlg; }; }
    BoxOf TitleBox() { return [this]() -> CMsgDlg& { return m_dlg->m_TitleDlg.m_MsgDlg; }; }
    // A click on the box, then Enter and Space (and Escape on the exit box): none of them ends it.
    void KeysOnBox(std::vector<Step>& steps, BoxOf box, const char* what, std::vector<UINT> keys = {VK_RETURN, VK_SPACE})
    {
        Append(steps, ClickOn([box] { return box().m_hWnd; }));
        steps.push_back(Keys(std::move(keys)));
        steps.push_back(Settle(40));
        steps.push_back(Expect([box, what] { EXPECT_TRUE(box().GetSafeHwnd()) << "a key ended " << what; }));
    }
    // Once its time has passed the box offers its close button, which is pressed.
    void OutwaitAndClose(std::vector<Step>& steps, BoxOf box, int64_t ms)
    {
        steps.push_back(Advance(ms));
        steps.push_back(Settle(20));
        steps.push_back(Expect([box] { EXPECT_TRUE(Offered(box())) << "no way out once its time has passed"; }));
        Append(steps, ClickClose(box));
    }
    // The channel screen's list answered (with no channels), and the way back to the lobby.
    void BackFromChannels(std::vector<Step>& steps)
    {
        steps.push_back(SendPacket<CChannelListPacket>(std::vector<ChannelGroup>{}, std::vector<ChannelRecord>{}));
        steps.push_back(Within([this] { return !m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd(); }));
        steps.push_back(TitleCommand(CTitleDlg::IDC_RETURN));
        steps.push_back(Within([] { return g_ClientState == CS_LOBBY; }));
    }
    // The server seats the user for a request given up: the room is left, not shown, and the lobby's
    // requests go out again.
    void LateSeatingIsLeft(std::vector<Step>& steps, Step seating)
    {
        steps.push_back(std::move(seating));
        steps.push_back(Within([this] { return Count(CL_LEAVE_ROOM) > 0; }));
        steps.push_back(Expect([this] {
            EXPECT_EQ(Count(CL_LEAVE_ROOM), 1) << "the late seating was not undone";
            EXPECT_EQ(g_ClientState, CS_LOBBY);
        }));
        LobbyRequestsGoOut(steps);
        End(steps);
    }
    // From the channel screen back to the lobby, every one of its requests, and the end of the visit.
    void ReturnToTheLobby(std::vector<Step>& steps)
    {
        steps.push_back(TitleCommand(CTitleDlg::IDC_RETURN));
        steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
        LobbyRequestsGoOut(steps);
        End(steps);
    }
    // The lobby again with its lists, every one of its requests, and the end of the visit.
    void LobbyAgain(std::vector<Step>& steps)
    {
        SendLists(steps);
        LobbyRequestsGoOut(steps);
        End(steps);
    }

    // The lobby with two rooms to join (the second one locked) and one more user.
    std::vector<Step> Lobby2() { return RoadWithLists({lobbytest::Room(5), lobbytest::Room(6, 0, 1)}, {User(21, "친구")}); }
    void SendLists(std::vector<Step>& steps)
    {
        steps.push_back(SendRooms({lobbytest::Room(5), lobbytest::Room(6, 0, 1)}));
        steps.push_back(SendUsers({User(9, "닉네임"), User(21, "친구")}));
        steps.push_back(Within([this] { return Lobby().m_RoomList.GetRoomCount() == 2; }));
    }

    // Every request the lobby offers goes out again, each refused by the server at once: quick start's
    // join, a room creation, a room's details, and the channel list (whose screen is left again).
    void LobbyRequestsGoOut(std::vector<Step>& steps)
    {
        auto before = std::make_shared<std::vector<int>>();
        const std::vector<int> types = {CL_JOIN_ROOM, CL_CREATE_ROOM, CL_ROOM_INFO_REQ, CL_CHANNEL_LIST_REQ};
        auto sent = [this, before, types](size_t i) { return Count(types[i]) - (*before)[i]; };
        steps.push_back(Do([this, before, types] {
            EXPECT_EQ(g_ClientState, CS_LOBBY);
            before->clear();
            for (int t : types) before->push_back(Count(t));
        }));
        steps.push_back(LobbyCommand(CLobyDlg::IDC_QUICK_START));
        steps.push_back(Within([sent] { return sent(0) > 0; }));
        steps.push_back(Expect([sent] { EXPECT_EQ(sent(0), 1) << "quick start"; }));
        steps.push_back(SendPacket<CJoinRoomFailPacket>(int32_t{2}));
        steps.push_back(Within([] { return g_RequestPending == 0; }));
        steps.push_back(LobbyCommand(CLobyDlg::IDC_CREATE_ROOM));
        steps.push_back(Within([] { return FocusId() == CCreateRoomDlg::IDC_TITLE; }));
        steps.push_back(Do([] {
            if (FocusId() == CCreateRoomDlg::IDC_TITLE) ::PostMessage(FocusDialog(), WM_COMMAND, IDOK, 0);
        }));
        steps.push_back(Within([sent] { return sent(1) > 0; }));
        steps.push_back(Expect([sent] { EXPECT_EQ(sent(1), 1) << "room creation"; }));
        steps.push_back(SendPacket<CCreateRoomFailPacket>(int32_t{1}));
        steps.push_back(Within([] { return g_RequestPending == 0; }));
        Append(steps, ClickAt(lobbytest::RoomRow(0)));
        steps.push_back(LobbyCommand(CLobyDlg::IDC_ROOM_INFO));
        steps.push_back(Within([sent] { return sent(2) >= 2; }));
        steps.push_back(Expect([sent] { EXPECT_EQ(sent(2), 2) << "a row's and the button's room details"; }));
        steps.push_back(LobbyCommand(CLobyDlg::IDC_CHANGE_CHANNEL));
        steps.push_back(Within([sent] { return sent(3) > 0; }));
        steps.push_back(Expect([sent] { EXPECT_EQ(sent(3), 1) << "the channel screen's list"; }));
        BackFromChannels(steps);
        steps.push_back(Expect([] { EXPECT_EQ(g_ClientState, CS_LOBBY) << "back to the lobby"; }));
    }

    // The channel screen with its list of two channels.
    void ChannelScreen(std::vector<Step>& steps)
    {
        steps.push_back(LobbyCommand(CLobyDlg::IDC_CHANGE_CHANNEL));
        steps.push_back(WaitReceived(Conn(1), CL_CHANNEL_LIST_REQ));
        steps.push_back(SendPacket<CChannelListPacket>(lobbytest::FreeGroup(), lobbytest::FreeChannels(2, 100)));
        steps.push_back(WaitFor([this] { return m_dlg->m_TitleDlg.m_ChannelList.Count() == 2; }));
    }
    // From the lobby, the channel screen's second channel entered with a double click on its row.
    void EnterAChannel(std::vector<Step>& steps)
    {
        Append(steps, Lobby2());
        ChannelScreen(steps);
        steps.push_back(Do([] {
            const POINT row{10 + 9 + 100, 92 + 40 + 27 + 13};
            platform::input::Click(row.x, row.y);
            platform::input::Click(row.x, row.y);
        }));
        steps.push_back(WaitReceived(Conn(1), CL_ENTER_CHANNEL));
    }
    CWnd* EnterButton() { return m_dlg->m_TitleDlg.GetDlgItem(CTitleDlg::IDC_ENTER_CHANNEL); }
    // The server answers the entry with a move to a new game server (this same port), which is the
    // game server of the steps from then on.
    void MovedToANewServer(std::vector<Step>& steps)
    {
        steps.push_back(Send(Conn(1), Packet_<CMoveServerPacket>([](auto& p) { p.Build("127.0.0.1", g_ServPort, MoveTicket{}); })));
        const int moved = Conn(2);
        steps.push_back(WaitFor([this, moved] { return m_server.Connections() > moved; }));
        ++m_firstConn;
    }
    // The new server's version, answered with the move's re-login.
    void ReloginGoesOut(std::vector<Step>& steps)
    {
        steps.push_back(Send(Conn(1), [](ScriptedServer& srv, int c) { SendVersion(srv, c, PROTOCOL_VERSION); }));
        steps.push_back(WaitReceived(Conn(1), CL_RELOGIN));
    }
    // The channel screen's box waits for a server move: the screens take no request meanwhile.
    void MoveWaits(std::vector<Step>& steps)
    {
        steps.push_back(TitleCommand(CTitleDlg::IDC_RETURN));
        steps.push_back(Settle(20));
        steps.push_back(Expect([this] {
            EXPECT_EQ(g_RequestPending, 1);
            EXPECT_TRUE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd() && m_dlg->m_TitleDlg.m_MsgDlg.WaitTicket() != 0)
                << "the move has no box that stands for it";
            EXPECT_EQ(g_ClientState, CS_CHANNEL_SELECT) << "a lobby on a server that has not taken the user in";
        }));
    }
    // Once its time has passed the box offers its close button, the last thing the run sees.
    void OutwaitAndCloseLast(std::vector<Step>& steps, BoxOf box)
    {
        steps.push_back(Advance(25000));
        steps.push_back(Settle(20));
        steps.push_back(Expect([box] { EXPECT_TRUE(Offered(box())) << "no way out once its time has passed"; }));
        steps.push_back(Press(CloseOf(std::move(box))));
    }
    // The visit ended, after the text, on no lobby: nothing went to the new server but the re-login.
    std::function<void()> EndedWith(const char* text)
    {
        return [this, text] {
            EXPECT_TRUE(Boxed(text)) << text;
            for (int type : {CL_JOIN_ROOM, CL_ROOM_LIST_REQ, CL_LOGOUT}) EXPECT_EQ(Count(type), 0) << type;
        };
    }
    // An item prompt of the kind that holds the channel entry up.
    Step ItemInfoPrompt()
    {
        return Send(Conn(1), Packet_<CItemInfoPacket>([](auto& p) {
            ItemInfoHead head{};
            head.kind = 2;
            head.listFlag = 1;
            p.Build(head, std::vector<ItemRecord>{}, "", "");
        }));
    }
    Step ItemMessagePrompt()
    {
        return Send(Conn(1), Packet_<CItemMessagePacket>([](auto& p) {
            ItemMessageHead head{};
            head.kind = 2;
            head.itemCode = 402;
            head.textLength = 4;
            p.Build(head, "item");
        }));
    }

    // In room 8 as rival's guest, locked into a game that runs.
    void LockedRoom(std::vector<Step>& steps)
    {
        steps.push_back(Joined(8, 1, 1));
        steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
        steps.push_back(Send(Conn(1), Packet_<CGameStartPacket>([](auto& p) { p.Build(LockedGame()); })));
        steps.push_back(WaitFor([] { return g_CurRoom.playing == 1; }));
        // The board's ticks run in real time: here the test gives them.
        steps.push_back(Do([this] { m_dlg->m_GameDlg.m_GameView.m_Timer.Stop(); }));
    }
    // The locked game of room 8 ends; the room's own leave (after `leavesBefore` others) has its own
    // answer, which is the way back to the lobby.
    void GameEndsAndTheRoomIsLeft(std::vector<Step>& steps, int leavesBefore)
    {
        GameEndsAndTheLobbyComesBack(steps, leavesBefore);
        LobbyRequestsGoOut(steps);
        End(steps);
    }
    // The same, up to the lobby again with its lists.
    void GameEndsAndTheLobbyComesBack(std::vector<Step>& steps, int leavesBefore = 0)
    {
        steps.push_back(Result(25));
        steps.push_back(WaitFor([] { return g_CurRoom.playing == 0; }));
        steps.push_back(RoomCommand(CGameDlg::IDC_EXIT));
        steps.push_back(WaitReceived(Conn(1), CL_LEAVE_ROOM, leavesBefore + 1));
        steps.push_back(SendPacket<CLeaveRoomOkPacket>());
        steps.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
        SendLists(steps);
    }
    Step Expel() { return Send(Conn(1), Packet_<CRoomExpelPacket>([](auto& p) { p.Build(); })); }
    Step ForceExit() { return Send(Conn(1), Packet_<CForceExitPacket>([](auto& p) { p.Build(); })); }
    // An invitation from 친구 to the room.
    Step Invite(int32_t room)
    {
        return Send(Conn(1), Packet_<CInvitePacket>([room](auto& p) {
            UserInfo inviter = Record(21, "id21", "친구");
            p.Build(0, "", room, "", inviter, "같이 해요");
        }));
    }
    CRecvInviteDlg& Card() { return m_dlg->m_GameDlg.m_RecvInviteDlg; }
    bool CardShown() { return Card().GetSafeHwnd() && Card().IsWindowVisible(); }
};

TEST_F(WaysOutTest, EveryBoxAndWaitKeepsItsWayOutAndGivesTheRequestsBack)
{
    const std::vector<Case> cases = {
        {"the loading screen's keys",
         [this](std::vector<Step>& s) {
             s.push_back(WaitFor([this] { return m_server.Connections() > Conn(0); }));
             s.push_back(Settle(20));
             s.push_back(Keys({VK_RETURN, VK_SPACE}));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_TRUE(PlainBoxes().empty()) << "a hidden screen took the keys before the login";
                 EXPECT_TRUE(m_app.boxes.empty());
                 EXPECT_EQ(GetActiveWindow(), m_dlg->m_hWnd);
                 EXPECT_TRUE(m_dlg->m_ConnectDlg.GetSafeHwnd());
             }));
             // Escape is the main window's cancel, which before the lobby ends the run.
             s.push_back(Keys({VK_ESCAPE}));
         }},
        {"the connect box: keys and clicks, then its time",
         [this](std::vector<Step>& s) {
             s.push_back(WaitFor([this] { return m_server.Connections() > Conn(0); }));
             KeysOnBox(s, ConnectBox(), "the connect box");
             s.push_back(Expect([this] {
                 EXPECT_EQ(m_dlg->m_ExitNow, 0);
                 EXPECT_FALSE(Offered(m_dlg->m_ConnectDlg));
             }));
             s.push_back(Advance(LOGIN_STALL_INTERVAL));
             s.push_back(Settle(20));
             s.push_back(Expect([this] { EXPECT_TRUE(Offered(m_dlg->m_ConnectDlg)) << "a silent master leaves no way out"; }));
             s.push_back(Press(CloseOf(ConnectBox())));
         }},
        {"the connect box: Enter on it, then the master's refusal",
         [this](std::vector<Step>& s) {
             s.push_back(WaitFor([this] { return m_server.Connections() > Conn(0); }));
             Append(s, ClickOn([this] { return m_dlg->m_ConnectDlg.m_hWnd; }));
             s.push_back(Keys({VK_RETURN}));
             s.push_back(Settle(20));
             s.push_back(Send(Conn(0), Packet_<CMasterRefusePacket>([](auto& p) { p.Build(1, "점검 중입니다"); })));
         }},
        {"a channel entry before the login",
         [this](std::vector<Step>& s) {
             std::vector<Step> road = RoadToLobby();
             // Ahead of the game server's version, an entry nobody asked for.
             for (size_t i = 0; i < road.size(); ++i) {
                 if (i == 3)
                     s.push_back(Send(Conn(1), Packet_<CEnterChannelResultPacket>([](auto& p) {
                         EnterChannelResult r{};
                         CopyTextTrunc(r.channelName, "고수-9");
                         p.Build(r);
                     })));
                 s.push_back(std::move(road[i]));
             }
             s.push_back(Expect([this] {
                 EXPECT_EQ(m_server.Count(Conn(1), CL_LOGIN), 1);
                 EXPECT_EQ(Caption(), "켈베인 루모 Ver1.66 - [자유-1]");
             }));
             End(s);
         }},
        {"the exit box",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             s.push_back(LobbyCommand(CLobyDlg::IDC_LOGOUT));
             s.push_back(WaitReceived(Conn(1), CL_LOGOUT));
             KeysOnBox(s, ExitBox(), "the exit box", {VK_RETURN, VK_ESCAPE, VK_SPACE});
             // The server answers the logout with a profile's card: nothing opens while the run ends.
             s.push_back(SendPacket<CProfilePacket>(Record(21, "id21", "친구")));
             s.push_back(LobbyCommand(CLobyDlg::IDC_QUICK_START));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_NE(m_dlg->m_ExitDlg.TimeoutTimer(), 0u) << "a key took its time limit away";
                 EXPECT_FALSE(Active<CProfileDlg>()) << "a card opened while the run ends";
                 EXPECT_EQ(Count(CL_JOIN_ROOM), 0);
             }));
             // The server's silence: the exit box's ten seconds end the run.
             s.push_back(Advance(10000));
         }},
        {"the lobby's download box",
         [this](std::vector<Step>& s) {
             Append(s, RoadToLobby());
             s.push_back(WaitReceived(Conn(1), CL_USER_LIST_REQ));
             KeysOnBox(s, LobbyBox(), "the download box");
             OutwaitAndClose(s, LobbyBox(), 25000);
             s.push_back(Expect([this] { EXPECT_FALSE(Lobby().m_MsgDlg.GetSafeHwnd()); }));
             LobbyAgain(s);
         }},
        {"the join box, and the answer of the join given up",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             s.push_back(LobbyCommand(CLobyDlg::IDC_QUICK_START));
             s.push_back(WaitReceived(Conn(1), CL_JOIN_ROOM));
             KeysOnBox(s, LobbyBox(), "the join box");
             // A click beside it: quick start again.
             s.push_back(LobbyCommand(CLobyDlg::IDC_QUICK_START));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_EQ(g_RequestPending, 1);
                 EXPECT_EQ(Count(CL_JOIN_ROOM), 1) << "a second join while one waits";
             }));
             OutwaitAndClose(s, LobbyBox(), CLobyDlg::kRoomRequestWaitMs);
             s.push_back(Expect([] { EXPECT_EQ(g_RequestPending, 0) << "an unanswered join holds the lobby"; }));
             // The seating of the join given up comes late.
             LateSeatingIsLeft(s, Joined(5));
         }},
        {"Escape on the connect box",
         [this](std::vector<Step>& s) {
             s.push_back(WaitFor([this] { return m_server.Connections() > Conn(0); }));
             Append(s, ClickOn([this] { return m_dlg->m_ConnectDlg.m_hWnd; }));
             // Before the lobby the box's cancel ends the run.
             s.push_back(Keys({VK_ESCAPE}));
         },
         [this] { EXPECT_EQ(Count(CL_LOGOUT), 0); }},
        {"Escape on the join box, and the answer of the join given up",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             s.push_back(LobbyCommand(CLobyDlg::IDC_QUICK_START));
             s.push_back(WaitReceived(Conn(1), CL_JOIN_ROOM));
             Append(s, ClickOn([this] { return Lobby().m_MsgDlg.m_hWnd; }));
             s.push_back(Keys({VK_ESCAPE}));
             s.push_back(Within([] { return g_RequestPending == 0; }, 40));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(Lobby().m_MsgDlg.GetSafeHwnd()) << "Escape left the join's box";
                 EXPECT_EQ(g_RequestPending, 0) << "Escape did not give the join up";
                 EXPECT_EQ(Lobby().m_RoomRequestPending, 0);
             }));
             LateSeatingIsLeft(s, Joined(5));
         }},
        {"Escape on a channel entry's box",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             Append(s, ClickOn([this] { return m_dlg->m_TitleDlg.m_MsgDlg.m_hWnd; }));
             s.push_back(Keys({VK_ESCAPE}));
             s.push_back(Within([] { return g_RequestPending == 0; }, 40));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd()) << "Escape left the entry's box";
                 EXPECT_EQ(g_RequestPending, 0) << "Escape did not give the entry up";
                 EXPECT_TRUE(EnterButton() && EnterButton()->IsWindowEnabled());
                 EXPECT_EQ(g_ClientState, CS_CHANNEL_SELECT);
             }));
             ReturnToTheLobby(s);
         }},
        {"the creation's box, and the room of the creation given up",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             s.push_back(LobbyCommand(CLobyDlg::IDC_CREATE_ROOM));
             s.push_back(WaitFor([] { return FocusId() == CCreateRoomDlg::IDC_TITLE; }));
             s.push_back(Do([] { ::PostMessage(FocusDialog(), WM_COMMAND, IDOK, 0); }));
             s.push_back(WaitReceived(Conn(1), CL_CREATE_ROOM));
             KeysOnBox(s, LobbyBox(), "the creation's box");
             s.push_back(Expect([this] { EXPECT_EQ(Lobby().m_RoomRequestPending, 1); }));
             OutwaitAndClose(s, LobbyBox(), CLobyDlg::kRoomRequestWaitMs);
             LateSeatingIsLeft(s, Created(7));
         }},
        {"an invitation's card",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             // Accepted while a join waits: no second join, and the card stays to be accepted later.
             s.push_back(LobbyCommand(CLobyDlg::IDC_QUICK_START));
             s.push_back(WaitReceived(Conn(1), CL_JOIN_ROOM));
             s.push_back(Invite(5));
             s.push_back(WaitFor([this] { return CardShown(); }));
             s.push_back(CardCommand(IDOK));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_EQ(Count(CL_JOIN_ROOM), 1) << "the card joined beside the waiting join";
                 EXPECT_TRUE(CardShown());
             }));
             s.push_back(SendPacket<CJoinRoomFailPacket>(int32_t{2}));
             s.push_back(WaitFor([] { return g_RequestPending == 0; }));
             // A profile waits: the card of a locked room asks no password and leaves that wait alone.
             s.push_back(Do([] { RequestUserProfile(21, "id21"); }));
             s.push_back(Invite(6));
             s.push_back(Within([this] { return CardShown() && Card().m_RoomNo == 6; }));
             s.push_back(CardCommand(IDOK));
             s.push_back(Settle(40));
             s.push_back(Expect([] { EXPECT_FALSE(Active<CRoomPassDlg>()) << "a join went ahead of the profile's wait"; }));
             s.push_back(Do([] {
                 if (Active<CRoomPassDlg>()) platform::input::Key(VK_ESCAPE);
             }));
             s.push_back(Settle(20));
             s.push_back(Expect([] { EXPECT_EQ(g_RequestPending, 1) << "a join that sent nothing ended the profile's wait"; }));
             s.push_back(SendPacket<CProfilePacket>(UserInfo{}));
             s.push_back(WaitFor([] { return g_RequestPending == 0; }));
             // The card goes with the lobby.
             s.push_back(Invite(5));
             s.push_back(WaitFor([this] { return CardShown(); }));
             s.push_back(LobbyCommand(CLobyDlg::IDC_CHANGE_CHANNEL));
             s.push_back(WaitReceived(Conn(1), CL_CHANNEL_LIST_REQ));
             s.push_back(Expect([this] { EXPECT_FALSE(CardShown()) << "the card stayed over the channel screen"; }));
             BackFromChannels(s);
             LobbyRequestsGoOut(s);
             End(s);
         }},
        {"a message box over the modeless windows",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             s.push_back(Invite(5));
             s.push_back(WaitFor([this] { return CardShown(); }));
             s.push_back(Do([this] {
                 g_WhisperDlg.Open("친구");
                 m_app.show = true;
                 Lobby().m_FindEdit.SetWindowText("없는사람");
             }));
             s.push_back(LobbyCommand(CLobyDlg::IDC_FIND));
             s.push_back(WaitFor([] { return Active<CKVMsgDlg>(); }));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(Card().IsWindowEnabled()) << "the card takes clicks under the box";
                 EXPECT_FALSE(g_WhisperDlg.IsWindowEnabled()) << "the whisper window takes clicks under the box";
             }));
             s.push_back(Keys({VK_RETURN}));
             s.push_back(WaitFor([] { return !Active<CKVMsgDlg>(); }));
             s.push_back(Expect([this] {
                 EXPECT_TRUE(Card().IsWindowEnabled());
                 EXPECT_TRUE(g_WhisperDlg.IsWindowEnabled());
                 m_app.show = false;
                 g_WhisperDlg.DestroyWindow();
             }));
             LobbyRequestsGoOut(s);
             End(s);
         }},
        {"the channel list's box",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             s.push_back(LobbyCommand(CLobyDlg::IDC_CHANGE_CHANNEL));
             s.push_back(WaitReceived(Conn(1), CL_CHANNEL_LIST_REQ));
             KeysOnBox(s, TitleBox(), "the list's box");
             OutwaitAndClose(s, TitleBox(), CTitleDlg::kListTimeoutMs);
             s.push_back(TitleCommand(CTitleDlg::IDC_CHANNEL_LIST));
             s.push_back(Within([this] { return Count(CL_CHANNEL_LIST_REQ) > 1; }));
             s.push_back(Expect([this] { EXPECT_EQ(Count(CL_CHANNEL_LIST_REQ), 2) << "the list's refresh stays shut"; }));
             BackFromChannels(s);
             LobbyRequestsGoOut(s);
             End(s);
         }},
        {"a channel entry's box, and an item prompt the open shop refuses",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             KeysOnBox(s, TitleBox(), "the entry's box");
             s.push_back(Expect([this] {
                 EXPECT_EQ(g_RequestPending, 1);
                 m_services.calls.clear();
                 m_services.itemDialog = -1;  // the shop is open: the prompt cannot be shown
             }));
             s.push_back(Send(Conn(1), Packet_<CItemMessagePacket>([](auto& p) {
                 ItemMessageHead head{};
                 head.kind = 2;
                 head.itemCode = 402;
                 head.textLength = 4;
                 p.Build(head, "item");
             })));
             s.push_back(Within([] { return g_RequestPending == 0; }));
             s.push_back(Expect([this] {
                 EXPECT_EQ(m_services.calls, (std::vector<std::string>{"CloseItemDialog", "OpenItemDialogModal 1 1 402"}));
                 EXPECT_EQ(g_RequestPending, 0) << "the entry the refused prompt held up still waits";
                 EXPECT_TRUE(EnterButton() && EnterButton()->IsWindowEnabled());
                 EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd());
                 m_services.itemDialog = IDCANCEL;
             }));
             ReturnToTheLobby(s);
         }},
        {"a channel entry answered by a server move",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             s.push_back(Send(Conn(1), Packet_<CMoveServerPacket>([](auto& p) {
                 MoveTicket t{};
                 p.Build("127.0.0.1", g_ServPort, t);
             })));
             const int moved = Conn(2);
             s.push_back(WaitFor([this, moved] { return m_server.Connections() > moved; }));
             // The new server is the game server of the steps from here on.
             ++m_firstConn;
             ReloginGoesOut(s);
             s.push_back(Send(Conn(1), [](ScriptedServer& srv, int c) { SendLoginOk(srv, c, "tester", "자유-2"); }));
             s.push_back(WaitReceived(Conn(1), CL_USER_LIST_REQ));
             SendLists(s);
             s.push_back(Expect([this] { EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd()); }));
             LobbyRequestsGoOut(s);
             End(s);
         }},
        {"the exit question, and an expulsion while it is asked",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             LockedRoom(s);
             s.push_back(RoomCommand(CGameDlg::IDC_EXIT));
             s.push_back(WaitFor([] { return Active<CMsgBox>(); }));
             s.push_back(Keys({VK_ESCAPE}));  // 아니오
             s.push_back(WaitFor([] { return !Active<CMsgBox>(); }));
             s.push_back(RoomCommand(CGameDlg::IDC_EXIT));
             s.push_back(WaitFor([] { return Active<CMsgBox>(); }));
             s.push_back(Expel());
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             s.push_back(Settle(20));
             s.push_back(Expect([] { EXPECT_FALSE(Active<CMsgBox>()) << "the question outlived its room"; }));
             // A user answers what is in front of him.
             s.push_back(Do([] {
                 if (Active<CMsgBox>()) platform::input::Key(VK_RETURN);
             }));
             s.push_back(Settle(20));
             s.push_back(Expect([this] {
                 EXPECT_EQ(Count(CL_LEAVE_ROOM), 0) << "a leave from the lobby";
                 EXPECT_EQ(Count(CL_EXIT_RESERVE), 0);
             }));
             LobbyAgain(s);
         }},
        {"the forfeit question, and the game's end while it is asked",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             LockedRoom(s);
             s.push_back(Do([this] {
                 m_dlg->m_GameDlg.m_MoveCount = CGameDlg::kForfeitMinMoves;
                 m_app.show = true;
             }));
             s.push_back(RoomCommand(CGameDlg::IDC_FORFEIT));
             s.push_back(WaitFor([] { return Active<CKVMsgDlg>(); }));
             s.push_back(Keys({VK_ESCAPE}));  // not given up
             s.push_back(WaitFor([] { return !Active<CKVMsgDlg>(); }));
             s.push_back(RoomCommand(CGameDlg::IDC_FORFEIT));
             s.push_back(WaitFor([] { return Active<CKVMsgDlg>(); }));
             s.push_back(Result(25));
             s.push_back(WaitFor([] { return g_CurRoom.playing == 0; }));
             s.push_back(Settle(20));
             s.push_back(Expect([] { EXPECT_FALSE(Active<CKVMsgDlg>()) << "the question outlived its game"; }));
             s.push_back(Do([] {
                 if (Active<CKVMsgDlg>()) platform::input::Key(VK_RETURN);
             }));
             s.push_back(Settle(20));
             s.push_back(Expect([this] {
                 EXPECT_EQ(Count(CL_FORFEIT), 0);
                 m_app.show = false;
             }));
             s.push_back(Expel());
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             LobbyAgain(s);
         }},
        {"the exit question, and a forced exit while it is asked",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             LockedRoom(s);
             s.push_back(RoomCommand(CGameDlg::IDC_EXIT));
             s.push_back(WaitFor([] { return Active<CMsgBox>(); }));
             s.push_back(ForceExit());
         }},
        {"a seating outside the lobby",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             LockedRoom(s);
             s.push_back(Joined(9));
             s.push_back(Within([this] { return Count(CL_LEAVE_ROOM) > 0; }));
             // Nor is a channel entered from a room.
             s.push_back(Send(Conn(1), Packet_<CEnterChannelResultPacket>([](auto& p) { p.Build(EnterChannelResult{}); })));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 auto leave = Requests<CLeaveRoomPacket>(CL_LEAVE_ROOM);
                 ASSERT_EQ(leave.size(), 1u) << "the server holds the user in a room not shown";
                 EXPECT_EQ(leave[0]->m_RoomNo, 9);
                 EXPECT_EQ(g_ClientState, CS_ROOM);
                 EXPECT_EQ(g_CurRoom.roomNo, 8);
             }));
             s.push_back(Expel());
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             LobbyAgain(s);
         }},
    };
    RunCases(cases);
}

// The answers in the order the server gives them, each to its own request: a leave's answer is that
// leave's, a refusal is the oldest join's still owed one, a server move has a box and ends on a server
// that took the user in or ends the visit, a given-up entry gives its button back, one item prompt at
// a time, and what a screen waits for goes with the screen.
TEST_F(WaysOutTest, EveryAnswerIsOwedToItsOwnRequest)
{
    auto prompts = std::make_shared<int>(0);
    // The shop as a modal window that takes no second prompt while it is up (the shop is one window).
    auto modalShop = [this, prompts] {
        m_services.onItemDialog = [this, prompts] {
            if (*prompts > 0) {
                m_services.itemDialog = -1;
                return;
            }
            ++*prompts;
            CAboutDlg shop;
            shop.DoModal();
            --*prompts;
            m_services.itemDialog = IDCANCEL;
        };
    };
    // Two item prompts, the second while the first is up: the first keeps its window and its step.
    auto overlapping = [this, modalShop](bool itemInfoFirst) {
        return [=, this](std::vector<Step>& s) {
            const Step first = itemInfoFirst ? ItemInfoPrompt() : ItemMessagePrompt();
            const Step second = itemInfoFirst ? ItemMessagePrompt() : ItemInfoPrompt();
            EnterAChannel(s);
            s.push_back(Do([this, modalShop] {
                modalShop();
                m_services.calls.clear();
            }));
            s.push_back(first);
            s.push_back(WaitFor([] { return Active<CAboutDlg>(); }));
            s.push_back(second);
            s.push_back(Settle(40));
            s.push_back(Expect([this] {
                EXPECT_TRUE(Active<CAboutDlg>()) << "the second prompt took the first one's window";
                EXPECT_EQ(std::count(m_services.calls.begin(), m_services.calls.end(), "CloseItemDialog"), 1);
                EXPECT_EQ(g_RequestPending, 1) << "the second prompt gave up the first one's entry";
                EXPECT_EQ(g_ItemPromptPending, 1);
            }));
            // The first closed unanswered: its entry is given up, and the screen takes requests again.
            s.push_back(Keys({VK_ESCAPE}));
            s.push_back(WaitFor([] { return g_RequestPending == 0; }));
            s.push_back(Expect([this] {
                EXPECT_TRUE(EnterButton() && EnterButton()->IsWindowEnabled());
                EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd());
            }));
            ReturnToTheLobby(s);
        };
    };
    auto leavesOfRoomsNeverShown = [this](int seatings) {
        return [this, seatings](std::vector<Step>& s) {
            Append(s, Lobby2());
            LockedRoom(s);
            for (int i = 0; i < seatings; ++i) s.push_back(Joined(100 + i));
            s.push_back(WaitReceived(Conn(1), CL_LEAVE_ROOM, seatings));
            for (int i = 0; i < seatings; ++i) s.push_back(SendPacket<CLeaveRoomOkPacket>());
            s.push_back(Settle(40));
            s.push_back(Expect([] {
                EXPECT_EQ(g_ClientState, CS_ROOM) << "a leave's answer took the user out of room 8";
                EXPECT_EQ(g_CurRoom.roomNo, 8);
                EXPECT_EQ(g_CurRoom.playing, 1);
            }));
            GameEndsAndTheRoomIsLeft(s, seatings);
        };
    };
    const std::vector<Case> cases = {
        // However late an answer comes, it is its own request's: never the answer of a newer one.
        {"a join's refusal and seating, a profile and a leave's answer, each more than a minute late",
         [this](std::vector<Step>& s) {
             Append(s, RoadWithLists({lobbytest::Room(5), lobbytest::Room(6), lobbytest::Room(7)}, {User(21, "친구")}));
             for (int32_t room : {5, 6}) {
                 s.push_back(Do([this, room] { Lobby().JoinRoom(room); }));
                 s.push_back(WaitFor([] { return g_RequestPending == 1; }));
                 OutwaitAndClose(s, LobbyBox(), CLobyDlg::kRoomRequestWaitMs);
             }
             s.push_back(Do([] { RequestUserProfile(21, "id21"); }));
             s.push_back(WaitReceived(Conn(1), CL_PROFILE_REQ));
             s.push_back(Advance(PROFILE_WAIT_MS));
             s.push_back(WaitFor([] { return g_RequestPending == 0; }));
             s.push_back(Advance(61000));
             s.push_back(Do([this] { Lobby().JoinRoom(7); }));
             s.push_back(WaitReceived(Conn(1), CL_JOIN_ROOM, 3));
             // Room 5's refusal, room 6's seating and the profile's card: the given-up requests' answers.
             s.push_back(SendPacket<CJoinRoomFailPacket>(int32_t{4}));
             s.push_back(Joined(6));
             s.push_back(SendPacket<CProfilePacket>(Record(21, "id21", "친구")));
             s.push_back(WaitReceived(Conn(1), CL_LEAVE_ROOM));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(Boxed("[알림] 최대 인원이 초과되었습니다")) << "a late refusal spoke for the open join";
                 EXPECT_FALSE(Active<CProfileDlg>()) << "a card a minute late opened";
                 EXPECT_EQ(g_RequestPending, 1) << "a late answer ended the open join";
                 EXPECT_EQ(g_ClientState, CS_LOBBY) << "seated in the room given up";
             }));
             s.push_back(SendPacket<CLeaveRoomOkPacket>());
             s.push_back(Joined(7));
             s.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
             s.push_back(Expect([] { EXPECT_EQ(g_CurRoom.roomNo, 7); }));
             // In room 7 the server seats the user in room 9 too: its leave is answered 80 s later.
             s.push_back(Joined(9));
             s.push_back(WaitReceived(Conn(1), CL_LEAVE_ROOM, 2));
             s.push_back(Advance(80000));
             s.push_back(SendPacket<CLeaveRoomOkPacket>());
             s.push_back(Settle(40));
             s.push_back(Expect([] {
                 EXPECT_EQ(g_ClientState, CS_ROOM) << "the leave of room 9 took the user out of room 7";
                 EXPECT_EQ(g_CurRoom.roomNo, 7);
             }));
             s.push_back(RoomCommand(CGameDlg::IDC_EXIT));
             s.push_back(WaitReceived(Conn(1), CL_LEAVE_ROOM, 3));
             s.push_back(SendPacket<CLeaveRoomOkPacket>());
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             LobbyAgain(s);
         }},
        // The server seats the user in other rooms while a game runs: each seating is answered with its
        // leave, whose answer takes the user out of nothing, however many there are.
        {"the answer of a leave for a room never shown, a game running", leavesOfRoomsNeverShown(1)},
        {"more leaves owed than the waits hold records, a game running",
         leavesOfRoomsNeverShown(static_cast<int>(CRequestWait::kMostHeld) + 1)},
        // A leave's answer that no leave is owed is the server's own word: the user is out of his room,
        // a locked game running there too. A leave given up still has its own answer, which acts on
        // nothing wherever it finds the user.
        {"a leave given up, its answer in the next room, then the server's own in a locked game",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             s.push_back(Joined(8));
             s.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
             s.push_back(RoomCommand(CGameDlg::IDC_EXIT));
             s.push_back(WaitReceived(Conn(1), CL_LEAVE_ROOM));
             s.push_back(Advance(CGameDlg::kLeaveWaitMs));
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             LockedRoom(s);
             s.push_back(SendPacket<CLeaveRoomOkPacket>());
             s.push_back(Settle(40));
             s.push_back(Expect([] {
                 EXPECT_EQ(g_ClientState, CS_ROOM) << "the answer of the leave given up took the user out";
                 EXPECT_EQ(g_CurRoom.playing, 1);
             }));
             s.push_back(SendPacket<CLeaveRoomOkPacket>());
             s.push_back(Within([] { return g_ClientState == CS_LOBBY; }));
             s.push_back(Expect([this] {
                 EXPECT_EQ(g_ClientState, CS_LOBBY) << "held in a room the server has left the user";
                 EXPECT_EQ(g_CurRoom.roomNo, 0);
                 EXPECT_EQ(g_Game.m_Running, 0);
                 EXPECT_EQ(Count(CL_LEAVE_ROOM), 1);
             }));
             LobbyAgain(s);
         }},
        {"a channel entry's refusal and a find's answer, more than a minute late",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             OutwaitAndClose(s, TitleBox(), 25000);
             auto find = [this] {
                 m_dlg->m_TitleDlg.GetDlgItem(CTitleDlg::IDC_FIND_TEXT)->SetWindowText("바둑왕");
                 m_dlg->m_TitleDlg.PostMessage(WM_COMMAND, CTitleDlg::IDC_FIND_USER, 0);
             };
             s.push_back(Do(find));
             s.push_back(WaitReceived(Conn(1), CL_FIND_USER));
             s.push_back(Advance(CTitleDlg::kFindTimeoutMs));
             s.push_back(Advance(61000));
             s.push_back(Send(Conn(1), Packet_<CEnterChannelResultPacket>([](auto& p) {
                 EnterChannelResult r{};
                 r.result = -1;
                 p.Build(r);
             })));
             s.push_back(SendPacket<CFindUserResultPacket>(FindUserResult{}));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(Boxed("요청한 채널은 최대 수용인원을 초과하였습니다.")) << "the late refusal spoke";
                 EXPECT_FALSE(Boxed("현재 서버에 접속하지 않았거나 존재하지 않는 사용자입니다.")) << "the late find spoke";
                 EXPECT_TRUE(EnterButton() && EnterButton()->IsWindowEnabled());
             }));
             // A find of now has its answer shown.
             s.push_back(Do(find));
             s.push_back(WaitReceived(Conn(1), CL_FIND_USER, 2));
             s.push_back(SendPacket<CFindUserResultPacket>(FindUserResult{}));
             s.push_back(Within([this] { return Boxed("현재 서버에 접속하지 않았거나 존재하지 않는 사용자입니다."); }));
             s.push_back(Expect([this] { EXPECT_TRUE(Boxed("현재 서버에 접속하지 않았거나 존재하지 않는 사용자입니다.")); }));
             ReturnToTheLobby(s);
         }},
        // After the login its refusal only shows its text, and a second acceptance only brings the
        // window up with the record in seat 0: neither takes the user out of his game.
        {"the login's refusal and a second acceptance, a game running",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             LockedRoom(s);
             s.push_back(Send(Conn(1), Packet_<CLoginFailPacket>([](auto& p) { p.Build(1, "다른 곳에서 접속하였습니다"); })));
             s.push_back(Send(Conn(1), Packet_<CLoginFailPacket>([](auto& p) { p.Build(1, "두 번째 거절"); })));
             s.push_back(Within([this] { return Boxed("다른 곳에서 접속하였습니다"); }));
             s.push_back(Send(Conn(1), [](ScriptedServer& srv, int c) {
                 LoginAccepted ok = MakeLoginOk("tester", "고수-9");
                 ok.info.wins = 77;
                 CLoginOkPacket p;
                 p.Build(ok);
                 srv.Send(c, p);
             }));
             s.push_back(Within([] { return g_Players[0].m_Info.wins == 77; }));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_TRUE(Boxed("다른 곳에서 접속하였습니다"));
                 EXPECT_EQ(g_Players[0].m_Info.wins, 77) << "the record did not reach seat 0";
                 EXPECT_EQ(g_ClientState, CS_ROOM);
                 EXPECT_EQ(g_CurRoom.roomNo, 8);
                 EXPECT_EQ(g_CurRoom.playing, 1);
                 EXPECT_EQ(g_Players[0].m_LeaveLocked, 1) << "the acceptance unlocked the game";
                 EXPECT_EQ(g_Players[0].m_InGame, 1);
                 EXPECT_NE(g_ChannelName, "고수-9") << "a lobby entered from the room";
                 EXPECT_TRUE(m_dlg->IsWindowVisible());
                 EXPECT_EQ(Count(CL_LOGOUT), 0);
             }));
             GameEndsAndTheRoomIsLeft(s, 0);
         }},
        {"refusals in order: each is the oldest join's",
         [this](std::vector<Step>& s) {
             Append(s, RoadWithLists({lobbytest::Room(5), lobbytest::Room(6), lobbytest::Room(7)}));
             for (int32_t room : {5, 6}) {
                 s.push_back(Do([this, room] { Lobby().JoinRoom(room); }));
                 s.push_back(WaitFor([] { return g_RequestPending == 1; }));
                 OutwaitAndClose(s, LobbyBox(), CLobyDlg::kRoomRequestWaitMs);
             }
             s.push_back(Do([this] { Lobby().JoinRoom(7); }));
             s.push_back(WaitReceived(Conn(1), CL_JOIN_ROOM, 3));
             // Room 5's refusal, then room 6's seating: both late, the join of room 7 still waits.
             s.push_back(SendPacket<CJoinRoomFailPacket>(int32_t{4}));
             s.push_back(Joined(6));
             s.push_back(WaitReceived(Conn(1), CL_LEAVE_ROOM));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(Boxed("[알림] 최대 인원이 초과되었습니다")) << "a late refusal spoke for the open join";
                 EXPECT_EQ(g_RequestPending, 1) << "a late answer ended the open join";
                 EXPECT_EQ(g_ClientState, CS_LOBBY);
             }));
             s.push_back(Joined(7));
             s.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
             s.push_back(Expect([this] {
                 EXPECT_EQ(g_CurRoom.roomNo, 7) << "seated in a room the user did not last ask for";
                 EXPECT_EQ(Count(CL_LEAVE_ROOM), 1);
             }));
             s.push_back(Expel());
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             LobbyAgain(s);
         }},
        {"a channel entry given up, and its late refusal",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             OutwaitAndClose(s, TitleBox(), 25000);
             s.push_back(Expect([this] {
                 EXPECT_EQ(g_RequestPending, 0);
                 EXPECT_TRUE(EnterButton() && EnterButton()->IsWindowEnabled()) << "the entry button stays shut";
             }));
             s.push_back(Send(Conn(1), Packet_<CEnterChannelResultPacket>([](auto& p) {
                 EnterChannelResult r{};
                 r.result = -1;
                 p.Build(r);
             })));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(Boxed("요청한 채널은 최대 수용인원을 초과하였습니다.")) << "the late refusal spoke";
                 EXPECT_TRUE(EnterButton() && EnterButton()->IsWindowEnabled());
             }));
             ReturnToTheLobby(s);
         }},
        {"a server move after its entry was given up: a box of its own, and the new server's lobby",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             OutwaitAndClose(s, TitleBox(), 25000);
             MovedToANewServer(s);
             MoveWaits(s);
             s.push_back(Do([] { WriteSnapshot("ways_out_server_move_box", RECT{0, 0, 800, 600}); }));
             ReloginGoesOut(s);
             MoveWaits(s);
             s.push_back(Send(Conn(1), [](ScriptedServer& srv, int c) { SendLoginOk(srv, c, "tester", "자유-2"); }));
             s.push_back(WaitReceived(Conn(1), CL_USER_LIST_REQ));
             s.push_back(Expect([this] { EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd()); }));
             SendLists(s);
             LobbyRequestsGoOut(s);
             End(s);
         }},
        {"a server move given up ends the visit",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             MovedToANewServer(s);
             ReloginGoesOut(s);
             OutwaitAndCloseLast(s, TitleBox());
         },
         EndedWith("채널 이동에 실패하였습니다")},
        {"a server move after an item prompt closed unanswered, given up",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             s.push_back(ItemInfoPrompt());
             s.push_back(WaitFor([] { return g_RequestPending == 0; }));
             MovedToANewServer(s);
             MoveWaits(s);
             OutwaitAndCloseLast(s, TitleBox());
         },
         EndedWith("채널 이동에 실패하였습니다")},
        {"a server move whose new server refuses the re-login",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             MovedToANewServer(s);
             ReloginGoesOut(s);
             s.push_back(Send(Conn(1), Packet_<CLoginFailPacket>([](auto& p) { p.Build(1, "인증에 실패하였습니다"); })));
         },
         EndedWith("인증에 실패하였습니다")},
        {"a server move whose new server refuses the channel",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             MovedToANewServer(s);
             ReloginGoesOut(s);
             s.push_back(Send(Conn(1), Packet_<CEnterChannelResultPacket>([](auto& p) {
                 EnterChannelResult r{};
                 r.result = -1;
                 p.Build(r);
             })));
         },
         EndedWith("요청한 채널은 최대 수용인원을 초과하였습니다.")},
        {"a server move to a server of another version",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             MovedToANewServer(s);
             s.push_back(Send(Conn(1), [](ScriptedServer& srv, int c) { SendVersion(srv, c, PROTOCOL_VERSION - 1); }));
         },
         EndedWith("프로그램의 버전이 일치하지 않습니다. 최신 버전을 다운받으세요")},
        {"an item message's prompt while an item prompt is up", overlapping(true)},
        {"an item prompt while an item message's prompt is up", overlapping(false)},
        {"a find answered after the channel screen was left",
         [this](std::vector<Step>& s) {
             Append(s, Lobby2());
             ChannelScreen(s);
             s.push_back(Do([this] {
                 m_dlg->m_TitleDlg.GetDlgItem(CTitleDlg::IDC_FIND_TEXT)->SetWindowText("바둑왕");
                 m_dlg->m_TitleDlg.PostMessage(WM_COMMAND, CTitleDlg::IDC_FIND_USER, 0);
             }));
             s.push_back(WaitReceived(Conn(1), CL_FIND_USER));
             s.push_back(TitleCommand(CTitleDlg::IDC_RETURN));
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             s.push_back(SendPacket<CFindUserResultPacket>(FindUserResult{}));
             s.push_back(Settle(40));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(Boxed("현재 서버에 접속하지 않았거나 존재하지 않는 사용자입니다."))
                     << "the answer of the channel screen's find spoke over the lobby";
                 EXPECT_EQ(::GetFocus(), Lobby().m_ChatInput.m_hWnd) << "the hidden find box took the keys";
             }));
             s.push_back(Do([] {
                 platform::input::Text("안녕");
                 platform::input::Key(VK_RETURN);
             }));
             s.push_back(Within([this] { return Count(CL_LOBBY_CHAT) > 0; }));
             s.push_back(Expect([this] { EXPECT_EQ(Count(CL_LOBBY_CHAT), 1) << "the chat line was lost"; }));
             LobbyRequestsGoOut(s);
             End(s);
         }},
        {"the progress boxes of a screen left",
         [this](std::vector<Step>& s) {
             Append(s, RoadToLobby());
             s.push_back(WaitReceived(Conn(1), CL_USER_LIST_REQ));
             s.push_back(LobbyCommand(CLobyDlg::IDC_CHANGE_CHANNEL));
             s.push_back(WaitReceived(Conn(1), CL_CHANNEL_LIST_REQ));
             s.push_back(Settle(20));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(Lobby().m_MsgDlg.GetSafeHwnd()) << "the lobby's download box stayed over the channel screen";
                 EXPECT_TRUE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd());
                 WriteSnapshot("ways_out_channel_screen_left_lobby", RECT{0, 0, 800, 600});
             }));
             s.push_back(TitleCommand(CTitleDlg::IDC_RETURN));
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             s.push_back(Settle(20));
             s.push_back(Expect([this] {
                 EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd()) << "the channel list's box stayed over the lobby";
                 WriteSnapshot("ways_out_lobby_left_channel_screen", RECT{0, 0, 800, 600});
             }));
             // The answers come late, to the screens they were asked for.
             s.push_back(SendPacket<CChannelListPacket>(lobbytest::FreeGroup(), lobbytest::FreeChannels(2, 100)));
             LobbyAgain(s);
         }},
    };
    RunCases(cases);
}

// Both seats locked into a running game, and the game server moves the game on no more from one of its
// states: a minute after the game last moved the visit ends as a lost connection does, whatever the
// state, and not a moment before. The time-out reports of the own turn and a quit meanwhile change
// nothing, and neither does a server that keeps talking of everything but the game (users arriving in
// the lobby, the opponent's chat, notices, a type the client does not know, turns and stones after a
// five on the board, the turn of the player who has it given again).
TEST_F(WaysOutTest, AGameThatDoesNotMoveForAMinuteEndsTheVisitInEveryStateOfTheGame)
{
    struct State {
        const char* name;
        std::function<void(std::vector<Step>&)> reach;  // ends with the server's last message that moves the game
        std::function<Step(int)> talk = nullptr;        // what the server says every ten seconds after it
    };
    auto turnOf = [this](const char* id) {
        return Send(Conn(1), Packet_<CTurnPacket>([id](auto& p) {
            TurnInfo t{};
            CopyTextTrunc(t.userId, id);
            p.Build(t);
        }));
    };
    // The board past its intro, and a click on the cell (10, 10): the own move goes out.
    auto ownMove = [this](std::vector<Step>& s) {
        s.push_back(Do([] {
            for (int i = 0; i < 100 && g_Field.m_State != game::FIELD_PLAYING; ++i) g_Game.Tick();
            const int at = CField::kCellOrigin + CField::kCellSize * 9 + CField::kCellSize / 2;
            g_Game.OnLButtonDown(at, at);
        }));
        s.push_back(WaitReceived(Conn(1), CL_MOVE));
    };
    auto talk = [this](int k) -> Step {
        switch (k % 5) {
        case 0: return Send(Conn(1), Packet_<CUserAddedPacket>([k](auto& p) { p.Build(User(40 + k, "손님")); }));
        case 1: return Chat(8, "rival", "빨리 두세요");
        case 2: return Send(Conn(1), Packet_<CNoticePacket>([](auto& p) { p.Build(0, "서버 점검 안내"); }));
        case 3: return Send(Conn(1), [](ScriptedServer& srv, int c) { srv.SendRaw(c, 4999, {1, 2, 3, 4}); });
        default: return Send(Conn(1), Packet_<CRoomAddedPacket>([k](auto& p) { p.Build(Room(30 + k, "친구", "친구", 1)); }));
        }
    };
    const State states[] = {
        {"the own turn", [&](std::vector<Step>& s) { s.push_back(turnOf("tester")); }},
        {"the opponent's turn, the quit pressed",
         [&](std::vector<Step>& s) {
             s.push_back(turnOf("rival"));
             s.push_back(Command([this]() -> CWnd& { return *m_dlg; }, IDCANCEL));
             s.push_back(WaitFor([] { return Active<CMsgBox>(); }));
         }},
        {"the own move sent and never echoed",
         [&](std::vector<Step>& s) {
             s.push_back(turnOf("tester"));
             ownMove(s);
         }},
        {"the own winning move echoed and no result",
         [&](std::vector<Step>& s) {
             s.push_back(turnOf("tester"));
             ownMove(s);
             s.push_back(Move("tester", 10, 10, CBoard::kBlack, 1));
             s.push_back(WaitFor([] { return g_Game.m_Board.Cell(10, 10) == CBoard::kBlack; }));
         }},
        {"the opponent's turn, the server talking of all else",
         [&](std::vector<Step>& s) { s.push_back(turnOf("rival")); }, talk},
        {"the opponent's five echoed without its flag, turns and a stone after it",
         [&](std::vector<Step>& s) {
             for (int i = 0; i < 4; ++i) {
                 s.push_back(Move("tester", 3 + i, 3, CBoard::kBlack));
                 s.push_back(Move("rival", 6 + i, 10, CBoard::kWhite));
             }
             s.push_back(Move("rival", 10, 10, CBoard::kWhite));
             s.push_back(WaitFor([] { return g_Game.m_Board.Cell(10, 10) == CBoard::kWhite; }));
         },
         [&](int k) -> Step {
             if (k % 2 == 0) return turnOf("tester");
             return k == 1 ? Move("rival", 12, 12, CBoard::kWhite) : talk(k);
         }},
        {"the opponent's turn, given to the opponent again and again",
         [&](std::vector<Step>& s) { s.push_back(turnOf("rival")); }, [&](int) { return turnOf("rival"); }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        NextVisit();
        std::vector<Step> steps = Lobby2();
        LockedRoom(steps);
        state.reach(steps);
        auto heardAt = std::make_shared<DWORD>(0);
        steps.push_back(Settle(20));
        steps.push_back(Do([heardAt] { *heardAt = GetTickCount(); }));
        // The board's ticks go on, a second apart: on the own turn they report the time-out.
        for (int i = 0; i < 59; ++i) {
            Append(steps, {Advance(1000), Do([] { g_Game.Tick(); }), Settle(5)});
            if (state.talk && i % 10 == 4) Append(steps, {state.talk(i / 10), Settle(5)});
        }
        steps.push_back(Advance(999));
        steps.push_back(Settle(20));
        const bool afterFive = state.name == states[5].name;
        steps.push_back(Expect([this, heardAt, afterFive] {
            EXPECT_EQ(GetTickCount() - *heardAt, GAME_SILENCE_MS - 1);
            EXPECT_EQ(g_ClientState, CS_ROOM) << "the visit ended before its minute";
            EXPECT_TRUE(PlainBoxes().empty());
            if (afterFive) {
                EXPECT_EQ(g_Game.m_MyTurn, 0) << "a turn after the five was taken";
                EXPECT_EQ(g_Game.m_Board.Cell(12, 12), CBoard::kEmpty) << "a stone after the five was taken";
            }
        }));
        steps.push_back(Advance(1));
        EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
        EXPECT_EQ(m_stepsDone, m_stepsTotal);
        EXPECT_EQ(PlainBoxes().size(), 1u);
        for (const auto& box : PlainBoxes()) EXPECT_EQ(box.text, "게임 서버와의 접속이 끊어졌습니다");
        EXPECT_EQ(m_server.Count(Conn(1), CL_LOGOUT), 0);
        if (state.name == states[0].name) {
            EXPECT_GE(m_server.Count(Conn(1), CL_TIMEOUT), 20) << "the reports of the own time-out";
        }
        if (state.name == states[5].name) {
            EXPECT_EQ(m_server.Count(Conn(1), CL_TIMEOUT), 0) << "a turn after the five was taken";
        }
    }
}

// A room whose record says its game runs, come into without a start the client saw: for the client the
// game moved when it came in, so the minute counts from then, however long ago an earlier game moved
// (or never did), and it ends the visit only once it has passed without a move.
TEST_F(WaysOutTest, ARoomComeIntoWhileItsGameRunsHasItsMinuteFromTheComingIn)
{
    auto playing = [](RoomEntry r) {
        r.playing = 1;
        return r;
    };
    auto joined = [this, playing](int32_t room) {
        return Send(Conn(1), Packet_<CJoinRoomReplyPacket>([=](auto& p) {
            JoinRoomReply r{};
            r.detail.room = playing(Room(room, "rival", "맞수", 2));
            r.detail.players[0] = Record(2, "rival", "맞수");
            r.detail.players[1] = Record(9, "tester", "닉네임");
            r.seats[0].inGame = 1;
            p.Build(r);
        }));
    };
    struct Way {
        const char* name;
        std::function<void(std::vector<Step>&)> comeIn;
    };
    const Way ways[] = {
        {"joined", [&](std::vector<Step>& s) { s.push_back(joined(8)); }},
        {"created", [&](std::vector<Step>& s) {
             s.push_back(Send(Conn(1), Packet_<CRoomCreatedPacket>([=](auto& p) { p.Build(playing(Room(7, "tester", "닉네임", 1))); })));
         }},
        {"joined two minutes after a game of another room last moved", [&](std::vector<Step>& s) {
             LockedRoom(s);
             GameEndsAndTheLobbyComesBack(s);
             s.push_back(Advance(120000));
             s.push_back(Settle(20));
             s.push_back(joined(9));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        NextVisit();
        std::vector<Step> steps = Lobby2();
        way.comeIn(steps);
        steps.push_back(WaitFor([] { return g_ClientState == CS_ROOM; }));
        auto cameAt = std::make_shared<DWORD>(0);
        steps.push_back(Do([cameAt] { *cameAt = GetTickCount(); }));
        steps.push_back(Settle(20));
        steps.push_back(Expect([this] {
            EXPECT_EQ(g_ClientState, CS_ROOM) << "the room's game was lost as it was come into";
            EXPECT_EQ(g_CurRoom.playing, 1);
            EXPECT_TRUE(PlainBoxes().empty());
        }));
        for (int i = 0; i < 59; ++i) Append(steps, {Advance(1000), Settle(5)});
        steps.push_back(Advance(999));
        steps.push_back(Settle(20));
        steps.push_back(Expect([this, cameAt] {
            EXPECT_EQ(GetTickCount() - *cameAt, GAME_SILENCE_MS - 1);
            EXPECT_EQ(g_ClientState, CS_ROOM) << "the visit ended before its minute";
            EXPECT_TRUE(PlainBoxes().empty());
        }));
        steps.push_back(Advance(1));
        EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
        EXPECT_EQ(m_stepsDone, m_stepsTotal);
        ASSERT_EQ(PlainBoxes().size(), 1u);
        EXPECT_EQ(PlainBoxes()[0].text, "게임 서버와의 접속이 끊어졌습니다");
    }
}

}  // namespace
}  // namespace mainwnd
