// Every box and wait of the client, met as a user meets it: Enter, Escape and Space on it, a click on
// it and beside it, the server's silence and the server taking the user elsewhere (an expulsion, a
// server move, a forced exit). Each ends in what its Part says or in a way out, and afterwards every
// request the screen offers goes out again; each wait is ended only by its own answer, refusal, time-
// out or box. And a game whose server leaves the own time-out unanswered ends the visit.
#include "tests/core/RoomWindowFixture.h"

#include <memory>

#include "controls/KVMsgDlg.h"
#include "controls/MsgBox.h"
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
    // A click on the box, then Enter, Escape and Space: none of them ends it.
    void KeysOnBox(std::vector<Step>& steps, BoxOf box, const char* what)
    {
        Append(steps, ClickOn([box] { return box().m_hWnd; }));
        steps.push_back(Keys({VK_RETURN, VK_ESCAPE, VK_SPACE}));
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
             KeysOnBox(s, ExitBox(), "the exit box");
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
             s.push_back(TitleCommand(CTitleDlg::IDC_RETURN));
             s.push_back(WaitFor([] { return g_ClientState == CS_LOBBY; }));
             LobbyRequestsGoOut(s);
             End(s);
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
             s.push_back(Send(Conn(1), [](ScriptedServer& srv, int c) { SendVersion(srv, c, PROTOCOL_VERSION); }));
             s.push_back(WaitReceived(Conn(1), CL_RELOGIN));
             s.push_back(Send(Conn(1), [](ScriptedServer& srv, int c) { SendLoginOk(srv, c, "tester", "자유-2"); }));
             s.push_back(WaitReceived(Conn(1), CL_USER_LIST_REQ));
             SendLists(s);
             s.push_back(Expect([this] { EXPECT_FALSE(m_dlg->m_TitleDlg.m_MsgDlg.GetSafeHwnd()); }));
             LobbyRequestsGoOut(s);
             End(s);
         }},
        {"a channel entry answered by a move to a server that says nothing",
         [this](std::vector<Step>& s) {
             EnterAChannel(s);
             s.push_back(Send(Conn(1), Packet_<CMoveServerPacket>([](auto& p) { p.Build("127.0.0.1", g_ServPort, MoveTicket{}); })));
             const int moved = Conn(2);
             s.push_back(WaitFor([this, moved] { return m_server.Connections() > moved; }));
             ++m_firstConn;
             OutwaitAndClose(s, TitleBox(), 25000);
             s.push_back(Expect([] { EXPECT_EQ(g_RequestPending, 0) << "a silent new server holds the channel screen"; }));
             s.push_back(TitleCommand(CTitleDlg::IDC_CHANNEL_LIST));
             s.push_back(Within([this] { return Count(CL_CHANNEL_LIST_REQ) > 0; }));
             s.push_back(Expect([this] { EXPECT_EQ(Count(CL_CHANNEL_LIST_REQ), 1); }));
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

// Both seats locked into the game and the own turn run out: the server answers no time-out report.
// A minute of that ends the visit as a lost connection does.
TEST_F(WaysOutTest, AGameServerThatLeavesTheTimeOutUnansweredEndsTheVisit)
{
    std::vector<Step> steps = Lobby2();
    LockedRoom(steps);
    auto tick = [this](int64_t ms) {
        return std::vector<Step>{Advance(ms), Do([] { g_Game.Tick(); }), Settle(5)};
    };
    Append(steps, tick(CGame::kTurnMs + 50));
    steps.push_back(WaitReceived(Conn(1), CL_TIMEOUT));
    for (int i = 0; i < 59; ++i) Append(steps, tick(1000));
    steps.push_back(Expect([this] {
        EXPECT_EQ(g_ClientState, CS_ROOM) << "the visit ended before its minute";
        EXPECT_TRUE(PlainBoxes().empty());
    }));
    steps.push_back(Advance(1000));
    steps.push_back(Do([] { g_Game.Tick(); }));
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    EXPECT_EQ(m_stepsDone, m_stepsTotal);
    EXPECT_GE(m_server.Count(1, CL_TIMEOUT), 60);
    ASSERT_EQ(PlainBoxes().size(), 1u);
    EXPECT_EQ(PlainBoxes()[0].text, "게임 서버와의 접속이 끊어졌습니다");
    EXPECT_EQ(m_server.Count(1, CL_LOGOUT), 0);
}

}  // namespace
}  // namespace mainwnd
