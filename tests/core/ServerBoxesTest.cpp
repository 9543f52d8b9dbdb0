// The boxes that server messages open, shown for real in their modal loops: one of each kind at a
// time whatever the server sends meanwhile, each over the others, the rest of each message still
// done; a forced exit ends the client with them up; and once a box is answered the keys are where
// they were.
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

TEST_F(ServerBoxes, OneOfEachKindIsUpWhateverTheServerSendsAndAForcedExitEndsTheClient)
{
    std::vector<std::string> opened;  // the boxes and modal dialogs, as they opened
    size_t deepest = 0;
    auto opens = [&](const std::string& what) {
        opened.push_back(what);
        deepest = std::max(deepest, platform::ModalDepth());
    };
    platform::SetModalDialogHook([&](CDialog& d) {
        if (auto* box = dynamic_cast<CKVMsgDlg*>(&d)) return opens(box->Text());
        opens(dynamic_cast<CProfileDlg*>(&d) ? "profile" : dynamic_cast<CRefuseInviteDlg*>(&d) ? "refusal" : "dialog");
    });
    // The notices' plain boxes shown for real, and the item prompt and the event's pop-up as boxes
    // that wait for their answers too.
    platform::SetMessageBoxHook([&](const platform::MessageBoxRequest& r) {
        opens(r.text);
        return 0;
    });
    m_services.onItemDialog = [] { AfxMessageBox("item prompt"); };
    m_services.onEventNotice = [] { AfxMessageBox("event pop-up"); };
    size_t below = 0;
    std::vector<Step> steps = RoadWithLists({Room(12)}, {User(20, "하나")});
    // A join waits for its answer; from here on the boxes are shown for real.
    steps.push_back(Do([&] {
        g_RequestWait.Open(WAIT_JOIN);
        opened.clear();
        deepest = 0;
        below = platform::ModalDepth();
        m_app.boxes.clear();
        m_app.show = true;
    }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        for (int i = 0; i < 20; ++i) SendEveryKind(s, c);
        // The server's word in the chat is no box: it is shown while the boxes are up.
        CNoticePacket chat;
        chat.Build(0, "마지막 공지");
        s.Send(c, chat);
    }));
    steps.push_back(WaitFor([&] { return LobbyChat().find("[서버 알림] 마지막 공지") != std::string::npos; }));
    const std::vector<std::string> oneOfEach = {"프로그램의 버전이 일치하지 않습니다. 최신 버전을 다운받으세요",
                                                "다른 곳에서 로그인하였습니다.",
                                                "[하나]님은 [자유-1]의 대기실에 있습니다.",
                                                "profile",
                                                "캐릭터가 변경되었습니다",
                                                "[서버 알림] 방을 생성할 수 없습니다",
                                                "[알림] 요청하신 방은 존재하지 않습니다",
                                                "refusal",
                                                "[서버 알림] 점검 예정입니다",
                                                "item prompt",
                                                "event pop-up"};
    steps.push_back(Do([&] {
        // Each kind's box over the last, in the order of the messages; the second of a kind opened none.
        EXPECT_EQ(opened, oneOfEach);
        EXPECT_EQ(deepest, below + oneOfEach.size() - 1) << "the boxes did not stand over one another";
        EXPECT_EQ(platform::ModalDepth(), below + oneOfEach.size());
        // What the messages do besides their boxes is done: the join's wait ended, the character kept.
        EXPECT_EQ(Lobby().m_RoomRequestPending, 0);
        EXPECT_FALSE(g_RequestWait.IsOpen(WAIT_JOIN));
        EXPECT_EQ(g_Players[0].m_Info.character, 3);
    }));
    // Each answer takes the box on top, and the one beneath it is still there.
    for (size_t up = oneOfEach.size(); up > 0; --up) {
        steps.push_back(Do([] { platform::input::Key(VK_ESCAPE); }));
        steps.push_back(WaitFor([&, up] { return platform::ModalDepth() == below + up - 1; }));
    }
    // Once they are answered a box of any kind opens again; a forced exit ends the client with it up.
    steps.push_back(Do([&] { opened.clear(); }));
    steps.push_back(SendPacket<CJoinRoomFailPacket>(6));
    steps.push_back(WaitFor([&] { return opened.size() == 1 && platform::ModalDepth() == below + 1; }));
    steps.push_back(Send(1, [](ScriptedServer& s, int c) {
        for (int i = 0; i < 3; ++i) SendEveryKind(s, c);
        CForceExitPacket f;
        f.Build();
        s.Send(c, f);
    }));
    steps.push_back(WaitFor([] { return false; }));  // the window ends meanwhile
    EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
    platform::SetModalDialogHook(nullptr);
    platform::SetMessageBoxHook(nullptr);
    EXPECT_EQ(platform::ModalDepth(), 0u);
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
