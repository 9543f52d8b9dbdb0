// The dispatcher of the main window: every whole server message arrives here, is parsed with the
// packet class of its type and acted on when it passes its gates (the connection it came on, the
// phase, the busy flags). A message that fails its parse or a gate is dropped without a word. This file
// holds the frame of the switch and the cases that take a visit from the master to the lobby, across
// a channel change and a server move; DispatcherRoom.cpp the cases of the room and the game.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "core/ClientDlg.h"
#include "core/ClientDlgHost.h"
#include "core/Globals.h"
#include "core/LaunchParams.h"
#include "core/RequestWait.h"
#include "core/ServerBoxes.h"
#include "core/SockMan.h"
#include "game/Player.h"
#include "net/Packets.h"
#include "platform/web/WebHosts.h"

namespace {

constexpr const char* kTextMasterVersion = "마스터 서버와의 버전이 일치하지 않아 접속을 종료합니다.";
constexpr const char* kTextGameVersion = "프로그램의 버전이 일치하지 않습니다. 최신 버전을 다운받으세요";
constexpr const char* kWebStartFormat = "%s?user_id=%s&server=%s&code=%d&groupcode=%d&SiteCode=%d&user_cn=%s";

constexpr int kEnterChannelButton = 1017;
constexpr UINT kRoomBannerBitmap = 319;

template <typename Packet>
void Send(int slot, Packet& p)
{
    if (p.GetSize() > 0) g_SockMan.Send(slot, p.m_Buffer, p.GetSize());
}

// A server's text shown in a box of the kind, over any box of another kind: at most its own length,
// up to a zero byte. False when a box of its kind is up, which stands for it (an empty text shows no
// box, and is no reason to hold anything back).
bool ShowServerText(ServerBox kind, std::string_view text)
{
    const std::string shown(text.substr(0, text.find('\0')));
    if (shown.empty()) return true;
    return OpenServerBox(kind, [&] { AfxMessageBox(shown.c_str()); });
}

// The version box; false when one is up already.
bool ShowVersionBox(const char* text)
{
    return OpenServerBox(ServerBox::Version, [text] { AfxMessageBox(text); });
}

// Only the addresses of web pages the client may show are taken from a server (pages of the hosts
// the client shows, judged on their parsed form); anything else is no address.
std::string WebAddress(std::string_view field)
{
    return platform::web::IsAllowedPage(field) ? std::string(field) : std::string();
}

const char* EnterChannelRefusal(int32_t result)
{
    switch (result) {
    case -1: return "요청한 채널은 최대 수용인원을 초과하였습니다.";
    case -2: return "잘못된 사용자 정보로 인하여 채널에 입장할 수 없습니다.";
    case -3: return "요청한 채널 번호가 올바르지 않습니다.";
    case -4: return "입장 가능한 등급이 아닙니다";
    case -5: return "점검중인 채널이므로 입장할 수 없습니다.";
    default: return "채널에 입장할 수 없습니다.";
    }
}

}  // namespace

LRESULT CClientDlg::OnServerMessage(WPARAM msg, LPARAM)
{
    const auto* m = reinterpret_cast<const ServerPacketMsg*>(msg);
    if (!m) return 0;
    const bool fromGameServer = m->slot >= 0 && m->slot == g_GameSock;
    // While the run ends (the logout sent, or the end due now) nothing new opens: the server's last
    // words are not acted on, but for a forced exit.
    if ((m_Closing || m_ExitNow) && m->type != SV_FORCE_EXIT) return 1;
    switch (m->type) {
    case SV_USER_LIST: OnUserList(*m); break;
    case SV_USER_ADDED: OnUserAdded(*m); break;
    case SV_USER_REMOVED: OnUserRemoved(*m); break;
    case SV_USER_CHANGED: OnUserChanged(*m); break;
    case SV_ROOM_LIST: OnRoomList(*m); break;
    case SV_ROOM_ADDED: OnRoomAdded(*m); break;
    case SV_ROOM_REMOVED: OnRoomRemoved(*m); break;
    case SV_ROOM_CHANGED: OnRoomChanged(*m); break;
    case SV_ROOM_DETAIL: OnRoomDetail(*m); break;
    case SV_FIND_USER: OnFindUser(*m); break;
    case SV_USER_DETAIL: OnUserDetail(*m); break;
    case SV_PROFILE: OnProfile(*m); break;
    case SV_CHARACTER_CHANGED: OnCharacterChanged(*m); break;
    case SV_CREATE_ROOM_FAIL: OnCreateRoomFail(*m); break;
    case SV_JOIN_ROOM_FAIL: OnJoinRoomFail(*m); break;
    case SV_INVITE: OnInvite(*m); break;
    case SV_INVITE_REFUSE: OnInviteRefuse(*m); break;
    case SV_NOTICE: OnNotice(*m); break;
    case SV_LOBBY_CHAT: OnLobbyChat(*m); break;
    case SV_WHISPER: OnWhisper(*m); break;
    case SV_MASTER_VERSION: OnMasterVersion(*m); break;
    case SV_MASTER_REFUSE: OnMasterRefuse(*m); break;
    case SV_GAMESERVER_ADDR: OnGameServerAddr(*m); break;
    case SV_VERSION: OnVersion(*m); break;
    case SV_LOGIN_INFO: OnLoginInfo(*m); break;
    case SV_LOGIN_OK: OnLoginOk(*m); break;
    case SV_LOGIN_FAIL: OnLoginFail(*m); break;
    case SV_FORCE_EXIT: OnForceExit(*m); break;
    case SV_MOVE_SERVER: OnMoveServer(*m); break;
    case SV_ENTER_CHANNEL: OnEnterChannel(*m); break;
    case SV_CHANNEL_LIST: OnChannelList(*m); break;
    case SV_ROOM_CREATED: OnRoomCreated(*m); break;
    case SV_JOIN_ROOM: OnJoinRoom(*m); break;
    case SV_ROOM_USER_JOINED: OnRoomUserJoined(*m); break;
    case SV_ROOM_USER_LEFT: OnRoomUserLeft(*m); break;
    case SV_ROOM_MASTER: OnRoomMaster(*m); break;
    case SV_ROOM_EXPEL: OnRoomExpel(*m); break;
    case SV_LEAVE_ROOM_OK: OnLeaveRoomOk(*m); break;
    case SV_ROOM_CHAT: OnRoomChat(*m); break;
    case SV_EXIT_RESERVE: OnExitReserve(*m); break;
    case SV_READY: OnReady(*m); break;
    case SV_GAME_START: OnGameStart(*m); break;
    case SV_TURN: OnTurn(*m); break;
    case SV_MOVE: OnMoveEcho(*m); break;
    case SV_GAME_RESULT: OnGameResult(*m); break;
    case SV_ITEM_INFO: OnItemInfo(*m); break;
    case SV_ITEM_MESSAGE: OnItemMessage(*m); break;
    case SV_EVENT_NOTICE: OnEventNotice(*m); break;
    case SV_EVENT_VALUE: OnEventValue(*m); break;
    case SV_EVENT_COUNT: OnEventCount(*m); break;
    case SV_AUGUSTEVENTMSG_POINTUP: OnEventPointUp(*m); break;
    default: break;  // a type the client does not know
    }
    // A game may have begun, moved on or ended with it.
    if (fromGameServer) WatchGameServer();
    return 1;
}

bool CClientDlg::LoginAnswerDue(int slot) const
{
    if (slot < 0 || slot != g_GameSock) return false;
    return g_ClientState == CS_LOGIN || (g_ClientState == CS_CHANNEL_SELECT && m_ReloginAnswerDue);
}

void CClientDlg::OnMasterVersion(const ServerPacketMsg& m)
{
    if (m.slot != g_MasterSock || g_MasterSock < 0) return;
    CMasterVersionPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    if (p.m_Version != PROTOCOL_VERSION) {
        // While a version box is up that one ends the login when it is answered.
        if (ShowVersionBox(kTextMasterVersion)) CancelConnectBox();
        return;
    }
    if (g_ClientState != CS_MASTER) return;
    CGameServerReqPacket req;
    req.Build(g_LaunchGroup);
    Send(g_MasterSock, req);
    NoteLoginProgress();
}

void CClientDlg::OnMasterRefuse(const ServerPacketMsg& m)
{
    if (m.slot != g_MasterSock || g_MasterSock < 0 || g_ClientState != CS_MASTER) return;
    CMasterRefusePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    m_ExitNow = 1;
    ShowServerText(ServerBox::LoginRefusal, p.m_Text);
    CancelConnectBox();
}

void CClientDlg::OnGameServerAddr(const ServerPacketMsg& m)
{
    if (m.slot != g_MasterSock || g_MasterSock < 0 || g_ClientState != CS_MASTER) return;
    CGameServerAddrPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    g_ServIP = std::string(FieldText(p.m_Addr.address));
    g_ServPort = p.m_Addr.port;
    g_GameServerAddr = p.m_Addr;
    g_GameSock = g_SockMan.Connect(g_ServIP.c_str(), static_cast<UINT>(g_ServPort));
    g_ClientState = CS_LOGIN;
    NoteLoginProgress();
    // A game server that cannot even be tried leaves nothing to wait for behind the loading screen.
    if (g_GameSock < 0) OnConnectFailedAtOnce(false);
}

void CClientDlg::SendLogin()
{
    CDataSock* sock = g_SockMan.GetSocket(g_GameSock);
    if (!sock) return;
    LoginRequest req{};
    CopyTextTrunc(req.serverAddr, sock->m_PeerAddress);
    CopyTextTrunc(req.localAddr, g_SockMan.GetLocalAddress());
    req.port = static_cast<int32_t>(sock->m_PeerPort) + 20000;
    req.siteCode = GetSiteCode();
    req.echo = g_GameServerAddr.echo;
    for (int i = 0; i < 4; ++i) req.echo2[i] = g_GameServerAddr.echo2[i];
    // The MAC text fills the field and stays unterminated when it is 32 characters or longer.
    const std::string mac = ClientDlgHost().GetMacAddress();
    std::memcpy(req.machineId, mac.data(), std::min(mac.size(), sizeof req.machineId));
    CLoginPacket p;
    p.Build(req, g_AuthCookie, g_DataCookie, g_CpCookie);
    Send(g_GameSock, p);
}

void CClientDlg::OnVersion(const ServerPacketMsg& m)
{
    if (m.slot != g_GameSock || g_GameSock < 0) return;
    CVersionPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    if (p.m_Version < 0) return;
    if (p.m_Version != PROTOCOL_VERSION) {
        // The new server of a move cannot take the user in, and the old one is gone.
        if (ServerMoveUnderWay()) {
            EndServerMove(kTextGameVersion);
            return;
        }
        if (ShowVersionBox(kTextGameVersion)) CancelConnectBox();
        return;
    }
    if (g_ClientState == CS_LOGIN) {
        SendLogin();
        NoteLoginProgress();
    } else if (g_ClientState == CS_CHANNEL_SELECT && g_Relogin) {
        // The move's wait goes on until the new server takes the user in: the screens stay shut.
        CReloginPacket r;
        r.Build(g_MoveTicket);
        Send(g_GameSock, r);
        g_Relogin = 0;
        m_ReloginAnswerDue = 1;
    }
}

void CClientDlg::OnLoginInfo(const ServerPacketMsg& m)
{
    if (!LoginAnswerDue(m.slot)) return;
    CLoginInfoPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const LoginInfo& info = p.m_Info;
    g_LoginCode = info.loginCode;
    g_UrlTitleBanner = WebAddress(FieldText(info.urlTitleBanner));
    g_UrlSpare1 = WebAddress(FieldText(info.urlSpare1));
    g_UrlSpare2 = WebAddress(FieldText(info.urlSpare2));
    g_UrlWebProfile = WebAddress(FieldText(info.urlWebProfile));
    g_UrlWebStart = WebAddress(FieldText(info.urlWebStart));
    g_UrlSpare3 = WebAddress(FieldText(info.urlSpare3));
    g_UrlItemShop = WebAddress(FieldText(info.urlItemShop));
    g_UrlMyItems = WebAddress(FieldText(info.urlMyItems));
    g_UrlChargeCash = WebAddress(FieldText(info.urlChargeCash));
    SetServiceTimeReference(LocalTimeOf(info.serverTime));
    if (g_ClientState == CS_LOGIN) NoteLoginProgress();
}

void CClientDlg::BringUpMainWindow()
{
    ShowWindow(SW_HIDE);
    MoveWindow(&g_MainRect, TRUE);
    CenterWindow();
    ShowWindow(SW_SHOW);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A box up over the window (it holds the window disabled) keeps the keys until it is answered.
    if (IsWindowEnabled()) SetActiveWindow();
}

void CClientDlg::OnLoginOk(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CLoginOkPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const LoginAccepted& ok = p.m_Accepted;
    if (!LoginAnswerDue(m.slot)) {
        // A second acceptance once the user is in (the lobby entered, or a room, or the channel screen)
        // only brings the window up again with the record in seat 0; it enters no lobby, which would
        // take the user out of where the server holds him. A game's seat flags stay: the record is
        // the user's, the flags are the room's.
        if (g_ClientState < CS_CHANNEL_SELECT) return;
        std::memcpy(&g_Players[0].m_Info, &ok.info, sizeof g_Players[0].m_Info);
        BringUpMainWindow();
        if (m_LobyDlg.GetSafeHwnd()) m_LobyDlg.Invalidate(FALSE);
        return;
    }
    const bool firstLogin = g_ClientState == CS_LOGIN;

    m_ConnectDlg.OnOK();
    if (!firstLogin) {
        // After a server move this answers the move, and the channel entry with it: its box goes, its
        // button comes back.
        g_RequestWait.Answered(WAIT_SERVER_MOVE);
        if (m_TitleDlg.GetSafeHwnd())
            if (CWnd* enter = m_TitleDlg.GetDlgItem(kEnterChannelButton)) enter->EnableWindow(TRUE);
        m_TitleDlg.m_MsgDlg.OnOK();
    }
    KillTimer(IDT_LOGIN_STALL);
    SetTimer(IDT_PLAYTIME, PLAYTIME_INTERVAL);
    g_Players[0].SetInfo(ok.info);

    BringUpMainWindow();

    // A second acceptance while the first one's entry is under way (in its boxes) goes no further.
    RunAlone(ServerBox::LobbyEntry, [&] {
        g_UserId = std::string(FieldText(ok.info.userId));
        g_UserCN = std::string(FieldText(ok.userCN));
        g_ChannelGroup = ok.channelGroup;
        g_ChannelNo = ok.channelNo;
        g_ChannelName = std::string(FieldText(ok.channelName));
        EnterLobby();
        if (g_MasterSock >= 0) {
            g_SockMan.CloseSocket(g_MasterSock);
            g_MasterSock = -1;
        }
        // The options are the user's for the whole run: a re-login on another server must not apply them
        // again (the screen-mode command toggles), but that server has to hear what it keeps for the user.
        if (firstLogin && !m_OptionsApplied && LoadUserOptions(g_UserId.c_str())) {
            m_OptionsApplied = 1;
            ApplyUserOptions();
        } else if (!firstLogin) {
            SendServerOptions();
        }
        ClientDlgHost().LoadRoomBannerBitmap(kRoomBannerBitmap);
        if (!g_UrlWebProfile.empty()) ClientDlgHost().SetWebProfileUrl(g_UrlWebProfile.c_str());
        if (!g_UrlWebStart.empty()) {
            std::string server = g_ChannelName;
            const size_t dash = server.find('-');
            if (server.size() > 2 && dash != std::string::npos && dash > 0) server.resize(dash);
            // Every value the server gave goes into the query encoded, so none can add parameters.
            std::string encServer(server.size() * 3 + 1, '\0');
            std::string encUser(g_UserId.size() * 3 + 1, '\0');
            std::string encCN(g_UserCN.size() * 3 + 1, '\0');
            UrlEncode(encServer.data(), server.c_str());
            UrlEncode(encUser.data(), g_UserId.c_str());
            UrlEncode(encCN.data(), g_UserCN.c_str());
            char url[1024 + 512];
            std::snprintf(url, sizeof url, kWebStartFormat, g_UrlWebStart.c_str(), encUser.c_str(), encServer.c_str(),
                          g_LoginCode, g_ChannelGroup, g_Players[0].m_Info.siteCode, encCN.c_str());
            m_TitleDlg.NavigateWebStart(url);
        }
    });
}

void CClientDlg::OnLoginFail(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CLoginFailPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // A refusal once the user is in only shows its text: the connect box is closed, and the client
    // stays where it is.
    if (!LoginAnswerDue(m.slot)) {
        if (g_ClientState >= CS_CHANNEL_SELECT) ShowServerText(ServerBox::LoginRefusal, p.m_Text);
        return;
    }
    // The new server of a move refused the user: the visit has no server left.
    if (ServerMoveUnderWay()) {
        EndServerMove(std::string(p.m_Text.substr(0, p.m_Text.find('\0'))).c_str());
        return;
    }
    // Over any other box; while a refusal's box is up that one ends the login when it is answered.
    if (ShowServerText(ServerBox::LoginRefusal, p.m_Text)) CancelConnectBox();
}

void CClientDlg::OnForceExit(const ServerPacketMsg& m)
{
    CForceExitPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    g_RequestWait.Reset();
    m_ExitNow = 1;
    g_ClientState = CS_MASTER;
    OnCancel();
}

void CClientDlg::OnMoveServer(const ServerPacketMsg& m)
{
    if (m.slot != g_GameSock || g_GameSock < 0 || g_ClientState != CS_CHANNEL_SELECT) return;
    CMoveServerPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // The move answers the channel entry, whether it still waits or was given up; the old server's
    // answers will never come. The entry's box stands for the move from now on, or a box of its own
    // when the entry's has gone: once its time has passed, closing it gives the move up.
    g_RequestWait.Reset();
    const int ticket = g_RequestWait.Open(WAIT_SERVER_MOVE);
    m_TitleDlg.ShowEntryBox(ticket);
    g_Relogin = 1;
    g_ServIP = std::string(FieldText(p.m_Address));
    g_ServPort = p.m_Port;
    g_MoveTicket = p.m_Ticket;
    g_Players[0].m_Info.serial = p.m_Ticket.NewSerial();
    const int old = g_GameSock;
    g_GameSock = g_SockMan.Connect(g_ServIP.c_str(), static_cast<UINT>(g_ServPort));
    g_SockMan.CloseSocket(old);
    // Without the new connection the client would sit with no server, every request refused.
    if (g_GameSock < 0) OnConnectFailedAtOnce(true);
}

// The channel answers come from the game server; the master has no say in them. An entry is taken
// where one waits: the answer of the channel screen's entry, or of the re-login on a new server.
void CClientDlg::OnEnterChannel(const ServerPacketMsg& m)
{
    if (m.slot != g_GameSock || g_GameSock < 0) return;
    CEnterChannelResultPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const EnterChannelResult& r = p.m_Result;
    if (r.result <= -100) return;
    // The answer of the re-login on a new server ends the move's wait; any other ends the entry's, and
    // a late one (its entry given up) nothing.
    const bool reloginAnswer = m_ReloginAnswerDue && g_ClientState == CS_CHANNEL_SELECT;
    // A new server that refuses the channel to the re-login has not taken the user in, and the old one
    // is gone: the visit ends with the refusal's text.
    if (reloginAnswer && r.result < 0) {
        EndServerMove(EnterChannelRefusal(r.result));
        return;
    }
    const CRequestWait::Answer answer = g_RequestWait.Answered(reloginAnswer ? WAIT_SERVER_MOVE : WAIT_CHANNEL_ENTRY);
    if (!reloginAnswer && answer != CRequestWait::Due) return;
    if (m_TitleDlg.GetSafeHwnd())
        if (CWnd* enter = m_TitleDlg.GetDlgItem(kEnterChannelButton)) enter->EnableWindow(TRUE);
    m_TitleDlg.m_MsgDlg.OnOK();
    if (r.result >= 0) {
        // The answer of a new server to the re-login: it too must hear the user's choices.
        const bool relogin = m_ReloginAnswerDue != 0;
        g_ChannelGroup = r.channelGroup;
        g_ChannelNo = r.channelNo;
        g_ChannelName = std::string(FieldText(r.channelName));
        EnterLobby();
        if (relogin) SendServerOptions();
        return;
    }
    const char* refusal = EnterChannelRefusal(r.result);
    OpenServerBox(ServerBox::ChannelRefusal, [refusal] { AfxMessageBox(refusal); });
}

void CClientDlg::OnChannelList(const ServerPacketMsg& m)
{
    if (m.slot != g_GameSock || g_GameSock < 0) return;
    CChannelListPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // The list holds nothing back: a channel entry that waits keeps its wait and its box.
    if (m_TitleDlg.GetSafeHwnd()) m_TitleDlg.EndChannelList();
    m_TitleDlg.ClearChannels();
    for (const ChannelRecord& channel : p.m_Channels) m_TitleDlg.AddChannel(channel, p.DisplayName(channel).c_str());
    m_TitleDlg.ScrollToCurrentChannel();
    if (!m_TitleDlg.m_MsgDlg.WaitTicket()) m_TitleDlg.m_MsgDlg.OnOK();
}
