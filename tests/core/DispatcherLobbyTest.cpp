// The dispatcher's lobby messages: the lists with their changes and their damaged forms, the answers
// to a find, the character change, the refusals of room creation and joining, invitations refused
// for the user or shown on their card, refusals and profiles on theirs, the game room's invitation
// lists kept with the lobby's users, the server's notices, lobby chat and whispers.
#include "tests/lobby/LobbyFixture.h"

#include "game/GameDlg.h"
#include "game/Player.h"
#include "lobby/ProfileDlg.h"
#include "lobby/RefuseInviteDlg.h"
#include "tests/controls/ControlsTestSupport.h"

namespace lobbytest {
namespace {

using Step = std::function<bool()>;
using DispatcherLobby = LobbyTest;

TEST_F(DispatcherLobby, ListsComeFromTheGameServerWhole)
{
    // The steps are only collected here and do their work inside Run at the end. Locals that they
    // capture by reference must therefore live until Run returns.
    std::vector<Step> steps = RoadWithLists({Room(1), Room(2)}, {User(20, "하나"), User(21, "둘")});
    // A user list whose body does not hold its count empties the panel and fills nothing.
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        CUserListPacket p;
        p.Build({User(30, "셋")});
        // The byte is changed after Build, so the packet keeps the length of one entry and only
        // its count is false.
        p.m_Buffer[16] = 2;  // the count says two entries, the body holds one
        s.Send(c, p);
    }));
    // The lists sent on the way in had filled the panel, so a count of zero shows that the old
    // users went and that not even the one whole entry was taken.
    steps.push_back(WaitFor([&] { return Lobby().m_UserList.GetUserCount() == 0; }));
    // An empty room list empties the list and closes the download notice.
    steps.push_back(Do([&] { Lobby().m_MsgDlg.ShowProgress(MSGDLG_WAIT, "wait", MSGSKIN_NORMAL); }));
    steps.push_back(SendRooms({}));
    steps.push_back(WaitFor([&] { return Lobby().m_RoomList.GetRoomCount() == 0; }));
    steps.push_back(Do([&] { EXPECT_FALSE(Lobby().m_MsgDlg.GetSafeHwnd()); }));
    // Additions, changes and removals.
    steps.push_back(SendPacket<CRoomAddedPacket>(Room(7)));
    // A second addition with a number already listed neither adds a row nor overwrites the first:
    // the count below stays 1 and the level 0.
    steps.push_back(SendPacket<CRoomAddedPacket>(Room(7, 3)));
    steps.push_back(SendPacket<CUserAddedPacket>(User(40, "넷")));
    steps.push_back(SendPacket<CUserChangedPacket>(User(40, "넷째", 3, 7)));
    // The user's change is the last of the four messages and they are handled in the order sent,
    // so once it shows, the earlier ones are done too. The lookup gives null until the user has
    // been added.
    steps.push_back(WaitFor([&] {
        const UserEntry* u = Lobby().m_UserList.FindUserById("id40");
        return u && u->place == 3;
    }));
    steps.push_back(Do([&] {
        EXPECT_EQ(Lobby().m_RoomList.GetRoomCount(), 1);
        EXPECT_EQ(Lobby().m_RoomList.FindRoom(7)->level, 0) << "the first copy stays";
        EXPECT_EQ(FieldText(Lobby().m_UserList.FindUserById("id40")->nickname), "넷째");
    }));
    // The nickname is empty here, so the entry has to be found by its id and not by its name.
    steps.push_back(SendPacket<CUserRemovedPacket>(User(40, "")));
    steps.push_back(SendPacket<CRoomRemovedPacket>(RoomChange{7, 0, {}, {}, 0, 0, 0, {}}));
    steps.push_back(WaitFor([&] { return Lobby().m_RoomList.GetRoomCount() == 0 && Lobby().m_UserList.GetUserCount() == 0; }));
    // The master has no say in the lobby.
    steps.push_back(Send(0, [](ScriptedServer& s, int c) {
        CRoomAddedPacket p;
        p.Build(Room(99));
        s.Send(c, p);
    }));
    // A packet that is ignored leaves nothing to wait for. The pause gives it time to arrive;
    // without it the check below could pass before the room was even received.
    steps.push_back(Settle(40));
    steps.push_back(Do([&] { EXPECT_EQ(Lobby().m_RoomList.FindRoom(99), nullptr); }));
    Run(std::move(steps));
}

// Each refusal runs the same round: open a request, send the refusal, wait until the request ends,
// then compare the box. A code without a text, such as 999 for a creation, shows no box but must
// still free the request, or the user could not ask again.
TEST_F(DispatcherLobby, RefusalsNameTheirReasonAndFreeTheRoomRequests)
{
    struct Refusal {
        int type;
        int32_t code;
        const char* text;  // nullptr: no box
    } refusals[] = {
        {SV_CREATE_ROOM_FAIL, 0, "[서버 알림] 개설 가능한 수를 초과하였습니다"},
        {SV_CREATE_ROOM_FAIL, 2, "[서버 알림] 레벨이 낮습니다. 배팅액을 줄이세요."},
        {SV_CREATE_ROOM_FAIL, 7, "[서버 알림] 방을 생성할 수 없습니다"},
        {SV_CREATE_ROOM_FAIL, 999, nullptr},
        {SV_JOIN_ROOM_FAIL, 1, "[알림] 방 정보가 잘못되어 입장할 수 없습니다"},
        {SV_JOIN_ROOM_FAIL, 3, "[알림] 이미 게임이 진행중입니다"},
        {SV_JOIN_ROOM_FAIL, 5, "[알림] 이미 입장되어 있는 아이디입니다"},
        {SV_JOIN_ROOM_FAIL, 7, "[알림] 요청인이 잘못된 아이디입니다. 재접속 바랍니다"},
        {SV_JOIN_ROOM_FAIL, 8, "[알림] 방장이 존재하지 않습니다"},
        {SV_JOIN_ROOM_FAIL, 10, "[알림] 강제 추방된 방에는 다시 입장할 수 없습니다"},
        {SV_JOIN_ROOM_FAIL, 11, "[알림] 레벨이 낮아서 요청하신 방에 입장하실 수 없습니다."},
        {SV_JOIN_ROOM_FAIL, 16, "[알림] 중복된 PC가 존재하여 입장할 수 없습니다."},
        {SV_JOIN_ROOM_FAIL, 12, "[알림] 요청하신 방에 입장할 수 없습니다"},
    };
    std::vector<Step> steps = RoadWithLists({});
    for (const Refusal& r : refusals) {
        // The refusal is captured by value because the step runs inside Run, when this loop and
        // its variable are gone.
        steps.push_back(Do([&, r] {
            m_app.boxes.clear();
            // Opening either kind of wait also raises the lobby's own flag for room requests. Both
            // have to be seen down again after the answer.
            g_RequestWait.Open(r.type == SV_JOIN_ROOM_FAIL ? WAIT_JOIN : WAIT_CREATE);
            EXPECT_EQ(Lobby().m_RoomRequestPending, 1);
        }));
        steps.push_back(Send(1, [r](ScriptedServer& s, int c) {
            // The message type is a template argument fixed at compile time, so the type from the
            // table has to choose between two packet objects.
            CIntPacket<SV_JOIN_ROOM_FAIL> j;
            CIntPacket<SV_CREATE_ROOM_FAIL> f;
            if (r.type == SV_JOIN_ROOM_FAIL) {
                j.Build(r.code);
                s.Send(c, j);
            } else {
                f.Build(r.code);
                s.Send(c, f);
            }
        }));
        steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
        steps.push_back(Do([&, r] {
            EXPECT_EQ(Lobby().m_RoomRequestPending, 0) << r.code;
            if (r.text) {
                // This one is an ASSERT because the next line reads the first box, which must
                // exist.
                ASSERT_EQ(m_app.boxes.size(), 1u) << r.code;
                EXPECT_EQ(m_app.boxes[0], r.text);
            } else {
                EXPECT_TRUE(m_app.boxes.empty()) << r.code;
            }
        }));
    }
    Run(std::move(steps));
}

// The table's rows pin the order in which an answer is judged. An empty nickname means not found.
// Channel -1 or place 0 means still choosing a channel, so channel 2 with place 0 gives that text
// as well. After that the place decides: 1 is the waiting room, 2 the shop and 3 a room with its
// number, as in 17, while an unlisted place such as 9 names the channel alone.
TEST_F(DispatcherLobby, FindAnswersCharacterChangesAndProfilesEndOnlyTheirOwnRequests)
{
    struct Found {
        const char* nick;
        int16_t channel, place, room;
        const char* text;
    } found[] = {
        {"", 0, 1, 0, "현재 서버에 접속하지 않았거나 존재하지 않는 사용자입니다."},
        {"길동", -1, 1, 0, "[길동]님은 서버에 접속하였으며 채널 선택중입니다."},
        {"길동", 2, 0, 0, "[길동]님은 서버에 접속하였으며 채널 선택중입니다."},
        {"길동", 2, 1, 0, "[길동]님은 [자유-2]의 대기실에 있습니다."},
        {"길동", 2, 2, 0, "[길동]님은 [자유-2]의 상점에 있습니다."},
        {"길동", 2, 3, 17, "[길동]님은 [자유-2]의 [17번방]에 있습니다."},
        {"길동", 2, 9, 0, "[길동]님은 [자유-2]에 있습니다."},
    };
    std::vector<Step> steps = RoadWithLists({});
    for (const Found& f : found) {
        steps.push_back(Do([&] { m_app.boxes.clear(); }));
        steps.push_back(Send(1, [f](ScriptedServer& s, int c) {
            FindUserResult r{};
            CopyTextTrunc(r.nickname, f.nick);
            r.channelIndex = f.channel;
            // The name goes along in every row, even where the channel is -1, and the expected
            // texts show it only once a channel and a place are known.
            CopyTextTrunc(r.channelName, "자유-2");
            r.place = f.place;
            r.roomNo = f.room;
            CFindUserResultPacket p;
            p.Build(r);
            s.Send(c, p);
        }));
        steps.push_back(WaitFor([&] { return !m_app.boxes.empty(); }));
        steps.push_back(Do([&, f] { EXPECT_EQ(m_app.boxes[0], f.text); }));
    }
    // A character outside 0..72 changes nothing. Neither a character change nor a user's details
    // answers a profile request: its wait stays until its own answer.
    steps.push_back(Do([&] {
        m_app.boxes.clear();
        g_RequestWait.Open(WAIT_PROFILE);
        // The start value 4 differs from both values sent below, so a change that is wrongly taken
        // and one that is wrongly dropped would each show. 73 is the first value past the range
        // and 72 the last one inside it.
        g_Players[0].m_Info.character = 4;
    }));
    steps.push_back(SendPacket<CCharChangedPacket>(int32_t{73}));
    steps.push_back(Settle(40));
    steps.push_back(Do([&] { EXPECT_EQ(g_Players[0].m_Info.character, 4); }));
    steps.push_back(SendPacket<CCharChangedPacket>(int32_t{72}));
    steps.push_back(WaitFor([] { return g_Players[0].m_Info.character == 72; }));
    steps.push_back(SendPacket<CUserDetailPacket>());
    steps.push_back(Settle(40));
    steps.push_back(Do([&] {
        EXPECT_TRUE(Boxed("캐릭터가 변경되었습니다"));
        EXPECT_EQ(g_RequestPending, 1) << "another answer ended the profile's wait";
    }));
    // Even a record without a user id counts as the answer and ends the wait.
    steps.push_back(SendPacket<CProfilePacket>(UserInfo{}));
    steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
    Run(std::move(steps));
}

// The same invitation is sent three times and only the client's state differs: taking invitations,
// refusing them, and sitting in a room. The count of refusals sent runs through the whole test, so
// it goes 0, 1 and stays 1.
TEST_F(DispatcherLobby, AnInvitationWhileInvitationsAreRefusedIsRefusedForTheUser)
{
    std::vector<Step> steps = RoadWithLists({});
    auto invite = [](ScriptedServer& s, int c) {
        UserInfo inviter{};
        inviter.serial = 77;
        CopyTextTrunc(inviter.userId, "host77");
        CInvitePacket p;
        p.Build(0, "", 12, "", inviter, "같이 해요");
        s.Send(c, p);
    };
    // Accepted invitations go to their card; nothing is sent.
    steps.push_back(Send(1, invite));
    steps.push_back(Settle(40));
    steps.push_back(Do([&] {
        EXPECT_EQ(Count(CL_INVITE_REFUSE), 0);
        Lobby().m_NoInvite = 1;
    }));
    steps.push_back(Send(1, invite));
    steps.push_back(WaitReceived(1, CL_INVITE_REFUSE, 1));
    steps.push_back(Do([&] {
        // Reading the first element is sound because the step before waited until one refusal had
        // arrived. It is addressed with the serial and id taken from the invitation.
        auto r = Requests<CInviteRefusePacket>(CL_INVITE_REFUSE);
        EXPECT_EQ(r[0]->m_InviterSerial, 77);
        EXPECT_STREQ(r[0]->m_InviterId, "host77");
        EXPECT_STREQ(r[0]->m_Name, "tester");
        EXPECT_EQ(r[0]->m_Text, "[닉네임]님은 <초대 거부>중입니다.");
        // In a room an invitation is not taken at all.
        g_ClientState = CS_ROOM;
    }));
    steps.push_back(Send(1, invite));
    steps.push_back(Settle(40));
    steps.push_back(Do([&] {
        EXPECT_EQ(Count(CL_INVITE_REFUSE), 1);
        // The test changed the state by hand, so it also puts it back for the steps that follow.
        g_ClientState = CS_LOBBY;
    }));
    Run(std::move(steps));
}

TEST_F(DispatcherLobby, InvitationsRefusalsAndProfilesReachTheirCards)
{
    // Who opens: each modal card as it comes up, then closed.
    std::vector<std::string> opened;
    // The hook closes these two kinds of dialog with OK as they come up, so none stays open
    // waiting for a user. Other dialogs are left alone. It writes to a local of this test, so it
    // has to be removed before the test ends.
    platform::SetModalDialogHook([&](CDialog& d) {
        if (auto* card = dynamic_cast<CProfileDlg*>(&d)) {
            opened.push_back("profile " + std::string(FieldText(card->m_Info.userId)));
        } else if (auto* notice = dynamic_cast<CRefuseInviteDlg*>(&d)) {
            opened.push_back("refusal " + std::string(notice->m_Nickname) + " " + std::string(notice->m_Text));
        } else {
            return;
        }
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    std::vector<Step> steps = RoadWithLists({Room(12)}, {User(20, "하나"), User(21, "둘", 3, 12)});
    // The game room's invitation lists: every user, and the waiting room's alone.
    steps.push_back(Do([&] {
        // The count is read from the panel instead of being assumed, since it may hold more than
        // the two users sent. The waiting list must be exactly one shorter, for the user whose
        // place is 3.
        const int users = Lobby().m_UserList.GetUserCount();
        EXPECT_GE(users, 2);
        EXPECT_EQ(g_pGameDlg->m_InviteDlg.m_AllList.GetCount(), users);
        EXPECT_EQ(g_pGameDlg->m_InviteDlg.m_WaitList.GetCount(), users - 1) << "둘 is in room 12";
    }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        UserInfo inviter{};
        inviter.serial = 21;
        CopyTextTrunc(inviter.userId, "host21");
        CopyTextTrunc(inviter.nickname, "둘");
        CInvitePacket p;
        p.Build(0, "", 12, "", inviter, "같이 해요");
        s.Send(c, p);
    }));
    // The pointer is filled in by the wait below and used by the step after it, so it has to live
    // outside both.
    CRecvInviteDlg* card = nullptr;
    steps.push_back(WaitFor([&] {
        card = &g_pGameDlg->m_RecvInviteDlg;
        // The window may not exist yet on the first tries, so its handle is tested before its
        // style.
        return card->GetSafeHwnd() && (card->GetStyle() & WS_VISIBLE);
    }));
    steps.push_back(Do([&] {
        EXPECT_EQ(card->m_InviterSerial, 21);
        EXPECT_EQ(std::string(card->m_InviterId), "host21");
        EXPECT_EQ(card->m_RoomNo, 12);
        EXPECT_EQ(std::string(card->m_Message), "같이 해요");
        EXPECT_TRUE(card->m_RoomKnown) << "the room is looked up in the lobby's list";
        // Hiding takes the card off the screen without answering it, so the invitation is neither
        // accepted nor refused here.
        card->ShowWindow(SW_HIDE);
    }));
    // A refusal names a lobby user by nickname; an unknown name shows nothing, the next one still does.
    // Its text is the refusing client's own, masked as another user's chat is.
    for (const char* name : {"없는이", "하나"}) {
        // The unknown name goes first, so by the time the second refusal has opened its notice the
        // first has had its chance too. In the text, the four letters of "darn" come out as four
        // stars.
        steps.push_back(Send(1, [name](ScriptedServer& s, int c) {
            CInviteRefusePacket p;
            p.Build(0, "", name, "darn, 지금은 바빠요");
            s.Send(c, p);
        }));
        steps.push_back(Settle(40));
    }
    // A profile opens its card; one with an empty id only ends the request.
    steps.push_back(Do([] { g_RequestWait.Open(WAIT_PROFILE); }));
    steps.push_back(SendPacket<CProfilePacket>(UserInfo{}));
    steps.push_back(WaitFor([] { return g_RequestPending == 0; }));
    // The request has ended by now, so this profile arrives without one, and its card opens all
    // the same.
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        UserInfo u{};
        CopyTextTrunc(u.userId, "host21");
        CProfilePacket p;
        p.Build(u);
        s.Send(c, p);
    }));
    steps.push_back(WaitFor([&] { return opened.size() >= 2; }));
    // Two cards are enough to end the wait. The pause lets an unwanted third one turn up, and the
    // comparison of the whole list would then fail.
    steps.push_back(Settle(40));
    steps.push_back(Do([&] {
        EXPECT_EQ(opened, (std::vector<std::string>{"refusal 하나 ****, 지금은 바빠요", "profile host21"}));
        platform::SetModalDialogHook(nullptr);
    }));
    Run(std::move(steps));
}

// An invitation's card that opens while a refusal notice is waited on goes beneath the notice: the
// notice stays on top and keeps the keys, and once it is answered the card is there to be answered.
TEST_F(DispatcherLobby, ACardThatOpensUnderAWaitedBoxStaysBeneathIt)
{
    HWND notice = nullptr;
    // This hook only notes the notice's window and leaves it open, so the invitation can arrive
    // while the notice is still waiting for its answer.
    platform::SetModalDialogHook([&](CDialog& d) {
        if (dynamic_cast<CRefuseInviteDlg*>(&d)) notice = d.m_hWnd;
    });
    std::vector<Step> steps = RoadWithLists({Room(12)}, {User(20, "하나")});
    steps.push_back(SendPacket<CInviteRefusePacket>(0, "", "하나", "지금은 바빠요"));
    // The hook may run before the window is shown, so both the handle and its visibility are asked
    // for.
    steps.push_back(WaitFor([&] { return notice && IsWindowVisible(notice); }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        UserInfo inviter{};
        inviter.serial = 21;
        CopyTextTrunc(inviter.userId, "host21");
        CopyTextTrunc(inviter.nickname, "둘");
        CInvitePacket p;
        p.Build(0, "", 12, "", inviter, "같이 해요");
        s.Send(c, p);
    }));
    // The game dialog is looked up whenever a step runs, not while the steps are being collected.
    auto card = []() -> CRecvInviteDlg& { return g_pGameDlg->m_RecvInviteDlg; };
    steps.push_back(WaitFor([&] { return card().GetSafeHwnd() && card().IsWindowVisible(); }));
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        EXPECT_EQ(GetActiveWindow(), notice) << "the notice keeps the keys";
        // The walk goes from the topmost window downwards, so a smaller number lies higher: the
        // notice at 0 and the card at 1 would pass. A window not found keeps -1, which would count
        // as the highest, so both are checked before they are compared.
        int noticeAt = -1, cardAt = -1, at = 0;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT), ++at) {
            if (h == notice) noticeAt = at;
            if (h == card().m_hWnd) cardAt = at;
        }
        ASSERT_GE(noticeAt, 0);
        ASSERT_GE(cardAt, 0);
        EXPECT_LT(noticeAt, cardAt) << "the notice is above the card";
        snapshot_ = WriteSnapshot("lobby_card_under_notice", RECT{0, 0, 800, 600});
        // Its OK button, where the two overlap, is the notice's.
        const HWND ok = GetDlgItem(notice, IDOK);
        RECT r{};
        GetWindowRect(ok, &r);
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(WindowFromPoint(centre), ok);
        // The click goes in by screen position and not straight to the button, so the stacking
        // order decides who gets it. If the card lay on top, the notice would stay open and the
        // next wait would not end.
        platform::input::Click(centre.x, centre.y);
    }));
    steps.push_back(WaitFor([&] { return !IsWindow(notice); }));
    steps.push_back(Do([&] {
        EXPECT_TRUE(card().IsWindowVisible()) << "the card waits for its answer";
        platform::SetModalDialogHook(nullptr);
        // Cancelling the card is an answer too: it sends the refusal that the next step waits for.
        card().SendMessage(WM_COMMAND, IDCANCEL, 0);
    }));
    steps.push_back(WaitReceived(1, CL_INVITE_REFUSE, 1));
    Run(std::move(steps));
    // The picture is taken within a step, so its path is known only after Run.
    EXPECT_FALSE(snapshot_.empty());
}

TEST_F(DispatcherLobby, NoticesChatAndWhispersGoWhereThePhaseSays)
{
    std::vector<Step> steps = RoadWithLists({}, {User(30, "친구")});
    // The three helpers return a sender that holds its arguments by value, because it is called
    // later from Run. The texts passed in are literals, so the pointers stay valid.
    auto notice = [](int32_t kind, const char* text) {
        return [kind, text](ScriptedServer& s, int c) {
            CNoticePacket p;
            p.Build(kind, text);
            s.Send(c, p);
        };
    };
    auto chat = [](const char* id, const char* text) {
        return [id, text](ScriptedServer& s, int c) {
            CLobbyChatPacket p;
            p.BuildRelay(id, text);
            s.Send(c, p);
        };
    };
    auto whisper = [](const char* text) {
        return [text](ScriptedServer& s, int c) {
            CWhisperPacket p;
            p.BuildRelay("id30", "친구", 0, "닉네임", text);
            s.Send(c, p);
        };
    };
    // The kind decides where a notice goes: 0 becomes a line in the chat, 10 a message box, and 5
    // shows no line.
    steps.push_back(Send(1, notice(0, "점검 안내")));
    steps.push_back(Send(1, notice(5, "보이지 않는 알림")));
    steps.push_back(Send(1, notice(10, "상자 알림")));
    steps.push_back(Send(1, chat("id30", "a\tb\n")));
    steps.push_back(Send(1, chat("nobody", "누구세요")));
    steps.push_back(Send(1, whisper("몰래 한마디")));
    // The whisper is sent last, so its line in the chat tells that the five messages before it
    // have been handled.
    steps.push_back(WaitFor([&] { return LobbyChat().find("[귓말:친구]") != std::string::npos; }));
    steps.push_back(Do([&] {
        const std::string log = LobbyChat();
        EXPECT_NE(log.find("[서버 알림] 점검 안내"), std::string::npos);
        EXPECT_EQ(log.find("보이지 않는"), std::string::npos);
        // The tab turns into a blank, while the break at the end leaves no blank behind: "a\tb\n"
        // gives "a b" and then the end of the line.
        EXPECT_NE(log.find("친구> a b\n"), std::string::npos) << "control characters inside are blanks";
        EXPECT_EQ(log.find("누구세요"), std::string::npos) << "a sender not in the lobby is dropped";
        EXPECT_NE(log.find("[귓말:친구] 몰래 한마디"), std::string::npos);
        ASSERT_EQ(PlainBoxes().size(), 1u);
        EXPECT_EQ(PlainBoxes()[0].text, "[서버 알림] 상자 알림");
        EXPECT_EQ(PlainBoxes()[0].caption, "알림");
        const std::string hidden = Lobby().m_HiddenChat.JoinLines().GetString();
        EXPECT_NE(hidden.find("ID : id30(친구)> a b\n"), std::string::npos);
        EXPECT_NE(hidden.find("귓말: ID : id30(친구)> 몰래 한마디\n"), std::string::npos);
        EXPECT_NE(hidden.find("[서버 알림] 점검 안내\n"), std::string::npos);
        // The chat's and the whisper's writer go with their lines, the notice has none: the report
        // offers the user who wrote.
        std::vector<std::string> writers;
        for (const CHideChatList::Sender& w : Lobby().m_HiddenChat.m_Senders) writers.push_back(w.id + "/" + w.nickname);
        // Six messages came in but three writers are kept: the chat notice with an empty one, the
        // chat line and the whisper. The other two notices and the unknown sender's line leave no
        // entry.
        EXPECT_EQ(writers, (std::vector<std::string>{"/", "id30/친구", "id30/친구"}));
        // On the channel screen: no line anywhere but the hidden copy.
        g_ClientState = CS_CHANNEL_SELECT;
        // The view is emptied so that a line added on the channel screen would show in the check
        // for an empty log.
        Lobby().m_ChatView.SetWindowText("");
    }));
    steps.push_back(Send(1, notice(0, "채널 화면의 알림")));
    steps.push_back(Send(1, whisper("채널에서")));
    steps.push_back(Send(1, chat("id30", "채널의 대화")));
    // The chat view stays empty on this screen, so the hidden copy is where the whisper's arrival
    // can be seen.
    steps.push_back(WaitFor([&] {
        return std::string(Lobby().m_HiddenChat.JoinLines().GetString()).find("채널에서") != std::string::npos;
    }));
    steps.push_back(Do([&] {
        EXPECT_EQ(LobbyChat(), "");
        const std::string hidden = Lobby().m_HiddenChat.JoinLines().GetString();
        EXPECT_NE(hidden.find("채널 화면의 알림"), std::string::npos);
        EXPECT_EQ(hidden.find("채널의 대화"), std::string::npos) << "lobby chat only in the lobby";
        g_ClientState = CS_LOBBY;
    }));
    Run(std::move(steps));
}

}  // namespace
}  // namespace lobbytest
