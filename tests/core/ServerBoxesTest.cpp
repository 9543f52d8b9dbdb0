// The boxes that server messages open, shown for real in their modal loops: one at a time whatever
// the server sends meanwhile, the rest of each message still done; a forced exit ends the client with
// a box up; and once a box is answered the keys are where they were.
#include "tests/lobby/LobbyFixture.h"

#include "controls/KVMsgDlg.h"
#include "game/Player.h"
#include "lobby/ProfileDlg.h"
#include "lobby/RefuseInviteDlg.h"

namespace lobbytest {
namespace {

using Step = std::function<bool()>;
using ServerBoxes = LobbyTest;

// One message of each kind whose handling opens a box, as a server's flood sends them.
void SendEveryKind(ScriptedServer& s, int c)
{
    CVersionPacket version;
    version.Build(PROTOCOL_VERSION - 1);
    s.Send(c, version);
    CLoginFailPacket loginFail;
    loginFail.Build(3, "다른 곳에서 로그인하였습니다.");
    s.Send(c, loginFail);
    FindUserResult where{};
    CopyTextTrunc(where.nickname, "하나");
    CopyTextTrunc(where.channelName, "자유-1");
    where.place = 1;
    CFindUserResultPacket find;
    find.Build(where);
    s.Send(c, find);
    CProfilePacket profile;
    profile.Build(mainwnd::Record(20, "id20", "하나"));
    s.Send(c, profile);
    CCharChangedPacket character;
    character.Build(3);
    s.Send(c, character);
    CCreateRoomFailPacket createFail;
    createFail.Build(1);
    s.Send(c, createFail);
    CJoinRoomFailPacket joinFail;
    joinFail.Build(2);
    s.Send(c, joinFail);
    CInviteRefusePacket inviteRefuse;
    inviteRefuse.Build(0, "", "하나", "지금은 바빠요");
    s.Send(c, inviteRefuse);
    for (int32_t kind : {1, 10}) {
        CNoticePacket notice;
        notice.Build(kind, "점검 예정입니다");
        s.Send(c, notice);
    }
    ItemInfoHead info{};
    info.kind = 2;
    info.listFlag = 1;
    CItemInfoPacket itemInfo;
    itemInfo.Build(info, {}, "", "");
    s.Send(c, itemInfo);
    ItemMessageHead message{};
    message.kind = 2;
    message.itemCode = 201;
    message.textLength = 4;
    CItemMessagePacket itemMessage;
    itemMessage.Build(message, "item");
    s.Send(c, itemMessage);
    CEventNoticePacket event;
    event.Build(2, "", 0);
    s.Send(c, event);
}

TEST_F(ServerBoxes, OneIsUpAtATimeWhateverTheServerSendsAndAForcedExitEndsTheClient)
{
    std::vector<std::string> opened;  // the modal dialogs, as they opened
    size_t deepest = 0;
    HWND up = nullptr;
    platform::SetModalDialogHook([&](CDialog& d) {
        opened.push_back(dynamic_cast<CKVMsgDlg*>(&d)          ? "box"
                         : dynamic_cast<CProfileDlg*>(&d)      ? "profile"
                         : dynamic_cast<CRefuseInviteDlg*>(&d) ? "refusal"
                                                               : "dialog");
        deepest = std::max(deepest, platform::ModalDepth());
        up = d.m_hWnd;
    });
    std::vector<Step> steps = RoadWithLists({Room(12)}, {User(20, "하나")});
    // A join waits for its answer; from here on the boxes are shown for real.
    steps.push_back(Do([&] {
        g_RequestWait.Open(WAIT_JOIN);
        opened.clear();
        deepest = 0;
        m_app.boxes.clear();
        m_app.show = true;
    }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        for (int i = 0; i < 20; ++i) SendEveryKind(s, c);
        // The server's word in the chat is no box: it is shown while the box is up.
        CNoticePacket chat;
        chat.Build(0, "마지막 공지");
        s.Send(c, chat);
    }));
    steps.push_back(WaitFor([&] { return LobbyChat().find("[서버 알림] 마지막 공지") != std::string::npos; }));
    steps.push_back(Do([&] {
        EXPECT_EQ(opened, (std::vector<std::string>{"box"})) << "more than the first box opened";
        EXPECT_EQ(m_app.boxes, (std::vector<std::string>{"프로그램의 버전이 일치하지 않습니다. 최신 버전을 다운받으세요"}));
        EXPECT_TRUE(PlainBoxes().empty()) << PlainBoxes().front().text;
        EXPECT_FALSE(m_services.Called("OpenItemDialogModal 2 1 201"));
        EXPECT_FALSE(m_services.Called("ShowEventNotice 0 0"));
        // What the messages do besides their boxes is done: the join's wait ended, the character kept.
        EXPECT_EQ(Lobby().m_RoomRequestPending, 0);
        EXPECT_FALSE(g_RequestWait.IsOpen(WAIT_JOIN));
        EXPECT_EQ(g_Players[0].m_Info.character, 3);
        EXPECT_TRUE(IsWindow(up));
        platform::input::Key(VK_RETURN);
    }));
    steps.push_back(WaitFor([&] { return !IsWindow(up); }));
    // Once it is answered the next box of the server's opens; a forced exit ends the client with it up.
    steps.push_back(SendPacket<CJoinRoomFailPacket>(6));
    steps.push_back(WaitFor([&] { return opened.size() == 2 && IsWindow(up); }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        CForceExitPacket f;
        f.Build();
        s.Send(c, f);
    }));
    steps.push_back(WaitFor([] { return false; }));  // the window ends meanwhile
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    platform::SetModalDialogHook(nullptr);
    EXPECT_EQ(m_app.boxes.size(), 2u);
    EXPECT_EQ(deepest, 1u) << "a box opened inside another";
    EXPECT_EQ(Count(CL_LOGOUT), 0);
}

// Once a box or a card of the server's is answered the keys are back in the lobby's chat input:
// Escape and Enter there leave the user in the lobby, they do not reach the main window's quit.
TEST_F(ServerBoxes, OnceABoxIsAnsweredTheKeysAreTheLobbysAgain)
{
    HWND up = nullptr;
    platform::SetModalDialogHook([&](CDialog& d) { up = d.m_hWnd; });
    const std::vector<std::function<void(ScriptedServer&, int)>> boxes = {
        [](ScriptedServer& s, int c) {
            CJoinRoomFailPacket p;
            p.Build(2);
            s.Send(c, p);
        },
        [](ScriptedServer& s, int c) {
            CProfilePacket p;
            p.Build(mainwnd::Record(20, "id20", "하나"));
            s.Send(c, p);
        },
    };
    std::vector<Step> steps = RoadWithLists({Room(12)}, {User(20, "하나")});
    for (size_t i = 0; i < boxes.size(); ++i) {
        steps.push_back(Do([&] {
            m_app.show = true;
            up = nullptr;
            Lobby().m_ChatInput.SetFocus();
            EXPECT_EQ(GetFocus(), Lobby().m_ChatInput.m_hWnd);
        }));
        steps.push_back(Send(1, boxes[i]));
        steps.push_back(WaitFor([&] { return up && IsWindow(up); }));
        steps.push_back(Do([] { platform::input::Key(VK_ESCAPE); }));
        steps.push_back(WaitFor([&] { return !IsWindow(up); }));
        steps.push_back(Settle());
        steps.push_back(Do([&, i] {
            EXPECT_EQ(GetFocus(), Lobby().m_ChatInput.m_hWnd) << "box " << i;
            platform::input::Key(VK_ESCAPE);
            platform::input::Key(VK_RETURN);
        }));
        steps.push_back(Settle());
        steps.push_back(Do([&, i] {
            EXPECT_FALSE(m_services.Called("ShowWebBanner 0")) << "box " << i << ": the keys went to the quit";
            EXPECT_EQ(g_ClientState, CS_LOBBY);
            EXPECT_EQ(Count(CL_LOGOUT), 0);
        }));
    }
    Run(std::move(steps));
    platform::SetModalDialogHook(nullptr);
}

}  // namespace
}  // namespace lobbytest
