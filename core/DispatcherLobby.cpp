// The dispatcher's cases of the lobby: the user and room lists with their changes, a room's details,
// the answer to a find, profiles, the character change, the refusals of room creation and joining,
// invitations and their refusals, the server's notices, lobby chat and whispers. They are taken from
// the game server only: the master has no say in the lobby.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ClientDlg.h"
#include "core/ClientDlgHost.h"
#include "core/Globals.h"
#include "core/RequestWait.h"
#include "core/ServerBoxes.h"
#include "core/SockMan.h"
#include "core/TraceConsole.h"
#include "game/Game.h"
#include "game/GameDlg.h"
#include "game/Player.h"
#include "lobby/LobbyUsers.h"
#include "lobby/ProfileDlg.h"
#include "lobby/RecvInviteDlg.h"
#include "lobby/RefuseInviteDlg.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "service/WordSieveLoader.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(100, 100, 100);
constexpr int kWhisperSound = 17;
constexpr int kFilteredSize = 512;
constexpr int kFindBox = 1012;
constexpr int kFindButton = 1022;
constexpr int32_t kCharacterLast = 72;

constexpr int kReceivedTextSize = 256;
constexpr UINT kInvitationCard = 224;

std::string Text(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

// A received invitation's or refusal's text as its 256-byte buffer holds it.
std::string ReceivedText(std::string_view s) { return Text(s.substr(0, kReceivedTextSize - 1)); }

template <size_t N>
std::string Text(const char (&field)[N])
{
    return std::string(FieldText(field));
}

// Another user's text through the bad-word filter.
std::string Filtered(const std::string& text) { return ClientDlgHost().ReplaceBadWords(text, kFilteredSize, '*'); }

// A received chat text as the logs show it: up to its first zero, each control character but the
// last one a blank, then the bad-word filter.
std::string ChatText(std::string_view received)
{
    std::string text = Text(received);
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == 8 || text[i] == 9 || text[i] == 10 || text[i] == 13) text[i] = ' ';
    return Filtered(text);
}

std::string Format(const char* format, const std::string& a, const std::string& b = {}, const std::string& c = {})
{
    char line[1024];
    std::snprintf(line, sizeof line, format, a.c_str(), b.c_str(), c.c_str());
    return line;
}

// The application's box of the kind, with the text; nothing while one of its kind is up.
void ServerTextBox(ServerBox kind, const std::string& text)
{
    OpenServerBox(kind, [&text] { AfxMessageBox(text.c_str()); });
}

// Shows a window that opens unasked (an invitation's card). While a box is waited on (a modal box
// of the main window, which it disables), the window goes beneath that box: it must not hide what
// the user has to answer first, nor take the keys from it.
void ShowBelowWaitedBox(CWnd& window, HWND main)
{
    const HWND waited = main && !::IsWindowEnabled(main) ? ::GetActiveWindow() : nullptr;
    if (!waited || waited == main || waited == window.m_hWnd) {
        window.ShowWindow(SW_SHOW);
        return;
    }
    window.ShowWindow(SW_SHOWNA);
    ::SetWindowPos(waited, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

const char* CreateRoomRefusal(int32_t code)
{
    switch (code) {
    case 0: return "[서버 알림] 개설 가능한 수를 초과하였습니다";
    case 2: return "[서버 알림] 레벨이 낮습니다. 배팅액을 줄이세요.";
    case 999: return nullptr;
    default: return "[서버 알림] 방을 생성할 수 없습니다";
    }
}

const char* JoinRoomRefusal(int32_t code)
{
    switch (code) {
    case 1: return "[알림] 방 정보가 잘못되어 입장할 수 없습니다";
    case 2: return "[알림] 요청하신 방은 존재하지 않습니다";
    case 3: return "[알림] 이미 게임이 진행중입니다";
    case 4: return "[알림] 최대 인원이 초과되었습니다";
    case 5: return "[알림] 이미 입장되어 있는 아이디입니다";
    case 6: return "[알림] 비밀번호가 틀렸습니다";
    case 7: return "[알림] 요청인이 잘못된 아이디입니다. 재접속 바랍니다";
    case 8: return "[알림] 방장이 존재하지 않습니다";
    case 10: return "[알림] 강제 추방된 방에는 다시 입장할 수 없습니다";
    case 11: return "[알림] 레벨이 낮아서 요청하신 방에 입장하실 수 없습니다.";
    case 16: return "[알림] 중복된 PC가 존재하여 입장할 수 없습니다.";
    default: return "[알림] 요청하신 방에 입장할 수 없습니다";
    }
}

}  // namespace

bool CClientDlg::FromGameServer(const ServerPacketMsg& m) { return m.slot >= 0 && m.slot == g_GameSock; }

// ---- Lists and details

void CClientDlg::OnUserList(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    m_LobyDlg.m_UserList.Clear();
    CUserListPacket p;
    if (p.Parse(m.bytes, m.length))
        for (const UserEntry& u : p.m_Users) m_LobyDlg.AddUser(u);
    // The invitation lists again from the lobby's (emptied first, also when the list was damaged).
    const std::vector<UserEntry> users(m_LobyDlg.m_UserList.m_Users.begin(), m_LobyDlg.m_UserList.m_Users.end());
    m_GameDlg.m_InviteDlg.FillLists(users);
}

void CClientDlg::OnUserAdded(const ServerPacketMsg& m)
{
    CUserAddedPacket p;
    if (FromGameServer(m) && p.Parse(m.bytes, m.length)) m_LobyDlg.AddUser(p.m_User);
}

void CClientDlg::OnUserRemoved(const ServerPacketMsg& m)
{
    CUserRemovedPacket p;
    if (FromGameServer(m) && p.Parse(m.bytes, m.length))
        m_LobyDlg.RemoveUser(p.m_User.serial, Text(p.m_User.userId).c_str());
}

void CClientDlg::OnUserChanged(const ServerPacketMsg& m)
{
    CUserChangedPacket p;
    if (FromGameServer(m) && p.Parse(m.bytes, m.length)) m_LobyDlg.UpdateUser(p.m_User);
}

void CClientDlg::OnRoomList(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    // The list's own box, the download's: a room request's box stays with its wait.
    if (!m_LobyDlg.m_MsgDlg.WaitTicket()) m_LobyDlg.m_MsgDlg.OnOK();
    m_LobyDlg.m_RoomList.Clear();
    CRoomListPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    for (const RoomEntry& r : p.m_Rooms) m_LobyDlg.AddRoom(r);
}

void CClientDlg::OnRoomAdded(const ServerPacketMsg& m)
{
    CRoomAddedPacket p;
    if (FromGameServer(m) && p.Parse(m.bytes, m.length)) m_LobyDlg.AddRoom(p.m_Room);
}

void CClientDlg::OnRoomRemoved(const ServerPacketMsg& m)
{
    CRoomRemovedPacket p;
    if (FromGameServer(m) && p.Parse(m.bytes, m.length)) m_LobyDlg.RemoveRoom(p.m_Change.roomNo);
}

void CClientDlg::OnRoomChanged(const ServerPacketMsg& m)
{
    CRoomChangedPacket p;
    if (FromGameServer(m) && p.Parse(m.bytes, m.length)) m_LobyDlg.UpdateRoom(&p.m_Change);
}

void CClientDlg::OnRoomDetail(const ServerPacketMsg& m)
{
    CRoomDetailPacket p;
    if (FromGameServer(m) && g_pLobyDlg && p.Parse(m.bytes, m.length)) g_pLobyDlg->ShowRoomDetail(&p.m_Detail);
}

// ---- The find answer, profiles, the character

void CClientDlg::OnFindUser(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    CFindUserResultPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // The answer of a find given up (its time ran out, or its screen was left) says nothing: the find
    // box was freed when it was given up.
    if (g_RequestWait.Answered(WAIT_FIND) == CRequestWait::Late) return;
    const FindUserResult& r = p.m_Result;
    if (m_TitleDlg.GetSafeHwnd()) {
        if (CWnd* box = m_TitleDlg.GetDlgItem(kFindBox)) box->EnableWindow(TRUE);
        if (CWnd* button = m_TitleDlg.GetDlgItem(kFindButton)) button->EnableWindow(TRUE);
    }
    const std::string nick = Text(r.nickname);
    const std::string channel = Text(r.channelName);
    std::string text;
    if (nick.empty()) {
        text = "현재 서버에 접속하지 않았거나 존재하지 않는 사용자입니다.";
    } else if (r.place == 0 || r.channelIndex < 0) {
        text = Format("[%s]님은 서버에 접속하였으며 채널 선택중입니다.", nick);
    } else {
        switch (r.place) {
        case 1: text = Format("[%s]님은 [%s]의 대기실에 있습니다.", nick, channel); break;
        case 2: text = Format("[%s]님은 [%s]의 상점에 있습니다.", nick, channel); break;
        case 3: text = Format("[%s]님은 [%s]의 [%s번방]에 있습니다.", nick, channel, std::to_string(r.roomNo)); break;
        default: text = Format("[%s]님은 [%s]에 있습니다.", nick, channel); break;
        }
    }
    ServerTextBox(ServerBox::FindAnswer, text);
    // The find box takes the keys again only on its own screen, shown.
    if (m_TitleDlg.GetSafeHwnd()) m_TitleDlg.EndFindUser();
}

// The answer of the chat's detail command, which holds no request back: nothing to end.
void CClientDlg::OnUserDetail(const ServerPacketMsg& m)
{
    CUserDetailPacket p;
    if (!FromGameServer(m) || !p.Parse(m.bytes, m.length)) return;
}

void CClientDlg::OnProfile(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    CProfilePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // The card of a request given up is no longer awaited.
    const std::string_view id = FieldText(p.m_User.userId);
    if (g_RequestWait.Answered(WAIT_PROFILE, id.empty() ? 0 : WaitSubject(id)) == CRequestWait::Late) return;
    if (p.m_User.userId[0] == '\0') return;
    OpenServerBox(ServerBox::Profile, [&] {
        CProfileDlg card(this);
        card.SetUser(p.m_User, 1);
        card.DoModal();
    });
}

void CClientDlg::OnCharacterChanged(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    CCharChangedPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    if (p.m_Value < 0 || p.m_Value > kCharacterLast) return;
    g_Players[0].m_Info.character = p.m_Value;
    ServerTextBox(ServerBox::Character, "캐릭터가 변경되었습니다");
}

// ---- Refusals of room creation and joining

void CClientDlg::OnCreateRoomFail(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    CCreateRoomFailPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    if (TakeRoomAnswer(WAIT_CREATE) == CRequestWait::Late) return;
    if (const char* text = CreateRoomRefusal(p.m_Value)) ServerTextBox(ServerBox::CreateRefusal, text);
}

void CClientDlg::OnJoinRoomFail(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    CJoinRoomFailPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    if (TakeRoomAnswer(WAIT_JOIN) == CRequestWait::Late) return;
    ServerTextBox(ServerBox::JoinRefusal, JoinRoomRefusal(p.m_Value));
}

// ---- Invitations

void CClientDlg::OnInvite(const ServerPacketMsg& m)
{
    if (!FromGameServer(m) || g_ClientState != CS_LOBBY) return;
    CInvitePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const UserInfo& inviter = p.m_Inviter;
    if (m_LobyDlg.GetSafeHwnd()) m_LobyDlg.UpdateData(TRUE);
    if (m_LobyDlg.m_NoInvite == 1) {
        const std::string refusal = Format("[%s]님은 <초대 거부>중입니다.", Text(g_Players[0].m_Info.nickname));
        CInviteRefusePacket r;
        r.Build(inviter.serial, FieldText(inviter.userId), g_UserId, refusal);
        SendOnGameSock(r);
        return;
    }
    if (g_GameSock < 0) return;
    // The card waits for nobody: a box up keeps it beneath, and a later invitation fills it anew.
    RunAlone(ServerBox::Invitation, [&] {
        CRecvInviteDlg& card = m_GameDlg.m_RecvInviteDlg;
        if (!card.GetSafeHwnd()) card.Create(kInvitationCard, &m_LobyDlg);
        if (!card.GetSafeHwnd()) return;
        char filtered[kFilteredSize];
        ReplaceBadWords(ReceivedText(p.m_Text).c_str(), filtered, sizeof filtered, '*');
        filtered[sizeof filtered - 1] = '\0';
        card.SetInvitation(inviter.serial, Text(inviter.userId).c_str(), p.m_RoomNo, filtered, &inviter);
        card.CenterWindow();
        ShowBelowWaitedBox(card, m_hWnd);
        card.Invalidate(FALSE);
    });
}

void CClientDlg::OnInviteRefuse(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    CInviteRefusePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // The refusing client's own words, masked as every other user's chat is.
    const std::string text = Filtered(ReceivedText(p.m_Text));
    const std::string name = Text(p.m_Name);
    const UserEntry* user = FindLobbyUserByNickname(name.c_str());
    if (!user) return;
    const std::string nick = Text(user->nickname);
    OpenServerBox(ServerBox::InviteRefusal, [&] {
        CRefuseInviteDlg notice;
        notice.ShowRefusal(nick.c_str(), text.c_str());
    });
}

// ---- Notices, chat, whispers

void CClientDlg::OnNotice(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    CNoticePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    std::string line = "[서버 알림] " + Text(p.m_Text);
    // Only the boxes wait for the user: a notice in the chat is never held back by a box.
    const char* caption = nullptr;
    UINT type = MB_OK;
    switch (p.m_Kind) {
    case 0:
        line += "\n";
        if (g_ClientState == CS_LOBBY && m_LobyDlg.m_ChatView.GetSafeHwnd())
            m_LobyDlg.m_ChatView.AddChatText(line.c_str(), kRed, 0);
        if (g_ClientState == CS_ROOM && m_GameDlg.m_ChatView.GetSafeHwnd())
            m_GameDlg.m_ChatView.AddChatText(line.c_str(), kRed, 0);
        m_LobyDlg.AddHiddenChatLine(line.c_str());
        return;
    case 1:
        caption = "서버로부터 메세지가 도착하였습니다.";
        type = MB_OK | MB_ICONWARNING;
        break;
    case 10: caption = "알림"; break;
    default: return;
    }
    OpenServerBox(ServerBox::Notice, [&] { ::MessageBox(m_hWnd, line.c_str(), caption, type); });
}

void CClientDlg::OnLobbyChat(const ServerPacketMsg& m)
{
    if (!FromGameServer(m) || g_ClientState != CS_LOBBY) return;
    CLobbyChatPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const std::string id = Text(p.m_UserId);
    const UserEntry* sender = m_LobyDlg.m_UserList.FindUserById(id.c_str());
    if (!sender) return;
    const std::string nick = Text(sender->nickname);
    const std::string text = ChatText(p.m_Text);
    if (m_LobyDlg.m_ChatView.GetSafeHwnd()) {
        m_LobyDlg.m_ChatView.BeforeAppend(0);
        m_LobyDlg.m_ChatView.AddChatText(Format("%s> %s\n", nick, text).c_str(), kBlack, 0);
    }
    m_LobyDlg.AddHiddenChatLine(Format("ID : %s(%s)> %s\n", id, nick, text).c_str(), id.c_str(), nick.c_str());
}

void CClientDlg::OnWhisper(const ServerPacketMsg& m)
{
    if (!FromGameServer(m)) return;
    CWhisperPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const std::string id = Text(p.m_UserId);
    const std::string nick = Text(p.m_Nickname);
    GetTraceConsole().Trace("귓속말 받음 : %s -> %s\n", nick.c_str(), Text(p.m_TargetNick).c_str());
    if (g_ClientState == CS_ROOM) {
        const int slot = g_Game.SlotOfId(id.c_str());
        if (slot >= 0 && g_Players[slot].m_ChatMuted) return;
    }
    const std::string text = ChatText(p.m_Text);
    g_Sound.Play(kWhisperSound, 0, 100);
    const std::string line = Format("[귓말:%s] %s\n", nick, text);
    if (g_ClientState == CS_LOBBY && m_LobyDlg.m_ChatView.GetSafeHwnd()) {
        m_LobyDlg.m_ChatView.BeforeAppend(0);
        m_LobyDlg.m_ChatView.AddChatText(line.c_str(), kGrey, 0);
    } else if (g_ClientState == CS_ROOM && m_GameDlg.m_ChatView.GetSafeHwnd()) {
        // The room's log is white as the lobby's is: a lighter grey than the lobby's would not read there.
        m_GameDlg.m_ChatView.AddChatText(line.c_str(), kGrey, 0);
    }
    m_LobyDlg.AddHiddenChatLine(Format("귓말: ID : %s(%s)> %s\n", id, nick, text).c_str(), id.c_str(), nick.c_str());
}
