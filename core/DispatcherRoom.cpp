// The dispatcher's cases of the room and the game: the way into a room (created or joined), players
// coming and going, the room master, expulsion and the confirmed leave, exit reservations, room chat,
// readiness, and the game's start, turns, moves and result, which go to the game model unchanged; and
// the item and event messages, which may come in any phase. A room's messages are taken from the game
// server only, and only while the user is in a room.
#include <cstdint>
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
#include "game/Seats.h"
#include "media/Sound.h"
#include "net/Packets.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(30, 150, 30);
constexpr COLORREF kOlive = RGB(150, 150, 0);
constexpr COLORREF kTurnBarColor = RGB(0, 0, 220);

constexpr int kSoundJoined = 1;
constexpr int kChatTextMax = 255;     // bytes of a received chat text kept
constexpr int kFilteredSize = 512;    // the bad-word filter's output buffer
constexpr int kItemTabFunctional = 1;
constexpr int kItemTabMine = 2;
constexpr int kItemPrompted = 201;

std::string Nick(const UserInfo& info) { return std::string(FieldText(info.nickname)); }

std::string Format(const char* format, const std::string& a)
{
    char line[512];
    std::snprintf(line, sizeof line, format, a.c_str());
    return line;
}

// A received chat text as the views show it: at most 255 bytes up to a zero, each control character
// but the last one a space, then the bad-word filter.
std::string ChatText(std::string_view received)
{
    std::string text(received.substr(0, std::min(received.find('\0'), static_cast<size_t>(kChatTextMax))));
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == 8 || text[i] == 9 || text[i] == 10 || text[i] == 13) text[i] = ' ';
    return ClientDlgHost().ReplaceBadWords(text, kFilteredSize, '*');
}

}  // namespace

bool CClientDlg::RoomMessageDue(const ServerPacketMsg& m) const
{
    return m.slot >= 0 && m.slot == g_GameSock && g_ClientState == CS_ROOM;
}

void CClientDlg::AddRoomLine(const char* text, COLORREF colour)
{
    if (m_GameDlg.m_ChatView.GetSafeHwnd()) m_GameDlg.m_ChatView.AddChatText(text, colour, 0);
}

void CClientDlg::AddHiddenLine(const char* text, const char* senderId, const char* senderNick)
{
    if (senderId) m_LobyDlg.AddHiddenChatLine(text, senderId, senderNick);
    else m_LobyDlg.AddHiddenChatLine(text);
}

void CClientDlg::ShowRoomPanels()
{
    m_GameDlg.ReloadPanels();
}

// ---- Into a room

CRequestWait::Answer CClientDlg::TakeRoomAnswer(WaitKind kind, int32_t roomNo)
{
    const int ticket = g_RequestWait.Ticket();
    const CRequestWait::Answer answer = g_RequestWait.Answered(kind, roomNo);
    if (answer == CRequestWait::Due) m_LobyDlg.m_MsgDlg.EndFor(ticket);
    return answer;
}

void CClientDlg::LeaveUnshownRoom(int32_t roomNo)
{
    // A second word on the room the user is in leaves it as it is.
    if (g_ClientState == CS_ROOM && roomNo == g_CurRoom.roomNo) return;
    CLeaveRoomPacket leave;
    leave.Build(roomNo, g_Players[0].m_Info.serial, FieldText(g_Players[0].m_Info.userId));
    SendOnGameSock(leave);
    // Its answer is this leave's, and takes the user out of nothing.
    g_RequestWait.Owe(WAIT_ROOM_LEAVE);
}

void CClientDlg::OnRoomCreated(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CRoomCreatedPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // A room made for a creation given up, or while the user is elsewhere, is not shown: the server
    // is told the user left it.
    if (TakeRoomAnswer(WAIT_CREATE) == CRequestWait::Late || g_ClientState != CS_LOBBY) {
        LeaveUnshownRoom(p.m_Room.roomNo);
        return;
    }
    // A result's wait left running in the last room must not reset this one.
    m_GameDlg.StopResetTimer();
    SeatsOnRoomCreated();
    g_CurRoom = p.m_Room;
    g_ClientState = CS_ROOM;
    ChangeView(VIEW_ROOM);
    m_GameDlg.RefreshButtons();
    g_CurRoom.maxPlayers = 2;
    m_GameDlg.m_CharView[0].SetInfo(g_Players[0].m_Info);
    m_GameDlg.m_CharView[1].Clear();
    m_GameDlg.RepaintPanels();
    const std::string line = Format("## <%s>님 입장 ##\n", Nick(g_Players[0].m_Info));
    AddRoomLine(line.c_str(), kGreen);
    AddHiddenLine(line.c_str());
}

void CClientDlg::OnJoinRoom(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CJoinRoomReplyPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const JoinRoomReply& reply = p.m_Reply;
    // The server seated the user in the reply's room: a reply to a join given up, or one outside the
    // lobby (it would overwrite the room the user is in), is answered with the leave, as a seating
    // the client cannot take is.
    if (TakeRoomAnswer(WAIT_JOIN, reply.detail.room.roomNo) == CRequestWait::Late || g_ClientState != CS_LOBBY) {
        LeaveUnshownRoom(reply.detail.room.roomNo);
        return;
    }
    g_Players[0].m_InGame = 0;
    const game::UserInfo(&seats)[2] = reply.detail.players;
    const game::SeatFlags(&flags)[2] = reply.seats;
    m_GameDlg.StopResetTimer();
    if (!SeatsOnJoinRoom(seats, flags, reply.detail.room.ownerId)) {
        LeaveUnshownRoom(reply.detail.room.roomNo);
        return;
    }
    g_CurRoom = reply.detail.room;
    g_CurRoom.maxPlayers = 2;
    g_ClientState = CS_ROOM;
    ChangeView(VIEW_ROOM);
    ShowRoomPanels();
    m_GameDlg.RefreshButtons();
    const std::string line = Format("## <%s>님 입장 ##\n", Nick(g_Players[0].m_Info));
    AddRoomLine(line.c_str(), kGreen);
    AddHiddenLine(line.c_str());
}

// ---- Players, master, leaving

void CClientDlg::OnRoomUserJoined(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CRoomUserJoinedPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const int slot = SeatsOnUserJoined(p.m_User, g_CurRoom.maxPlayers);
    if (slot < 0) return;
    if (g_CurRoom.players < INT16_MAX) ++g_CurRoom.players;  // a count of the server's never wraps
    if (slot == 1) {
        m_GameDlg.m_CharView[1].SetInfo(g_Players[1].m_Info);
        m_GameDlg.RepaintPanels();
    }
    m_GameDlg.RefreshButtons();
    const std::string line = Format("## <%s>님 입장 ##\n", Nick(p.m_User));
    AddRoomLine(line.c_str(), kGreen);
    AddHiddenLine(line.c_str());
    g_Sound.Play(kSoundJoined, 0, 100);
}

void CClientDlg::OnRoomUserLeft(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CRoomUserLeftPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const std::string nick = Nick(g_Players[1].m_Info);
    if (SeatsOnUserLeft(p.m_UserId) < 0) return;
    if (g_CurRoom.players > 0) --g_CurRoom.players;
    m_GameDlg.m_CharView[1].Clear();
    m_GameDlg.RepaintPanels();
    m_GameDlg.RefreshButtons();
    const std::string line = Format("## <%s>님 퇴장 ##\n", nick);
    AddRoomLine(line.c_str(), kGreen);
    AddHiddenLine(line.c_str());
}

void CClientDlg::OnRoomMaster(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CRoomMasterPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const int seat = g_Game.SlotOfId(p.m_UserId);
    if (seat < 0) return;
    CopyTextTrunc(g_CurRoom.ownerId, FieldText(p.m_UserId));
    CopyTextTrunc(g_CurRoom.ownerNick, FieldText(g_Players[seat].m_Info.nickname));
    g_CurRoom.ownerSerial = p.m_Serial;
    m_GameDlg.RefreshButtons();
    SetCaption(VIEW_ROOM);
    std::string line;
    if (seat == 0)
        line = "## 당신은 방장입니다 ##\n";
    else
        line = Format("## [%s]님이 방장입니다 ##\n", Nick(g_Players[1].m_Info));
    AddRoomLine(line.c_str(), kBlack);
    AddHiddenLine(line.c_str());
    for (CCharView& panel : m_GameDlg.m_CharView)
        if (panel.GetSafeHwnd()) panel.Invalidate(FALSE);
}

void CClientDlg::OnRoomExpel(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CRoomExpelPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // Out of the room: a leave of it that waits is over; a leave of another room has its own answer to come.
    g_RequestWait.Ended(WAIT_ROOM_LEAVE);
    if (g_ClientState != CS_ROOM) return;
    m_GameDlg.m_LeaveFlag = 1;
    m_GameDlg.LeaveRoom();
}

void CClientDlg::OnLeaveRoomOk(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    // The answer of a leave nobody waits for (one given up, or one of a room the client never showed)
    // comes wherever the user is by then, and takes him out of nothing. The room's own leave is
    // answered, and so is one the client never asked for: the server has taken the user out of his
    // room, whatever game runs there.
    if (g_RequestWait.Answered(WAIT_ROOM_LEAVE) == CRequestWait::Late || g_ClientState != CS_ROOM) return;
    m_GameDlg.BackToLobby();
}

// ---- Chat, reservations, readiness

void CClientDlg::OnRoomChat(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CRoomChatPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    if (p.m_RoomNo != g_CurRoom.roomNo) return;
    // The sender's id is a counted text here: compared within the 16 bytes of a seat's id.
    char id[16] = {};
    CopyTextTrunc(id, p.m_UserId.substr(0, p.m_UserId.find('\0')));
    const int seat = g_Game.SlotOfId(id);
    // A sender who holds no seat has no name to show.
    if (seat < 0 || g_Players[seat].m_ChatMuted) return;
    const std::string text = ChatText(p.m_Text);
    const UserInfo& sender = g_Players[seat].m_Info;
    const std::string nick = Nick(sender);
    std::string line = nick + "> " + text + "\n";
    AddRoomLine(line.c_str(), kBlack);
    const std::string senderId(FieldText(sender.userId));
    line = "## ID: " + senderId + "(" + nick + ")> " + text + "\n";
    AddHiddenLine(line.c_str(), senderId.c_str(), nick.c_str());
}

void CClientDlg::OnExitReserve(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CExitReservePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    const int seat = g_Game.SlotOfId(p.m_Reservation.userId);
    if (seat < 0) return;
    const std::string line =
        Format(p.m_Reservation.flag ? "[%s]님 나가기 예약\n" : "[%s]님 나가기 취소\n", Nick(g_Players[seat].m_Info));
    AddRoomLine(line.c_str(), kOlive);
}

void CClientDlg::OnReady(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CReadyPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    if (SeatsOnReady(p.m_UserId) < 0) return;
    m_GameDlg.RefreshButtons();
}

// ---- The game

void CClientDlg::OnGameStart(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CGameStartPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    // A second start while the first one is under way (in the game model's boxes, on a start it cannot
    // take) is dropped.
    RunAlone(ServerBox::GameStart, [&] {
        g_CurRoom.playing = 1;
        g_Game.OnGameStart(&p.m_Info);
        m_GameDlg.RefreshButtons();
        if (m_GameDlg.m_TurnBar.GetSafeHwnd()) {
            m_GameDlg.m_TurnBar.SetRange(0, CGame::kTurnSeconds);
            m_GameDlg.m_TurnBar.SetColor(kTurnBarColor);
            m_GameDlg.m_TurnBar.SetPos(CGame::kTurnSeconds);
        }
    });
}

void CClientDlg::OnTurn(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m) || g_CurRoom.playing == 0) return;
    CTurnPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    g_Game.OnTurn(&p.m_Turn);
}

void CClientDlg::OnMoveEcho(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CMovePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    g_Game.OnMove(&p.m_Move);
}

void CClientDlg::OnGameResult(const ServerPacketMsg& m)
{
    if (!RoomMessageDue(m)) return;
    CGameResultPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    g_Game.OnGameResult(p.m_Results.data(), static_cast<int>(p.m_Results.size()));
    // The game's question has no game left to ask about.
    m_GameDlg.EndQuestion(true);
}

// ---- Items

void CClientDlg::GiveUpItemPrompt(int kind, bool connectBoxVisibleOnly)
{
    g_ItemPromptPending = 0;
    if (kind == 1) {
        if (m_ConnectDlg.GetSafeHwnd() && (!connectBoxVisibleOnly || m_ConnectDlg.IsWindowVisible()))
            m_ConnectDlg.OnCancel();
    } else if (kind == 2) {
        // The prompt was the channel entry's answer: closed unanswered, the entry is over. During a
        // server move it held up the new server's taking the user in: the move is given up.
        g_RequestWait.Ended(WAIT_CHANNEL_ENTRY);
        if (g_RequestWait.IsOpen(WAIT_SERVER_MOVE)) g_RequestWait.GiveUp(g_RequestWait.Ticket());
        if (m_TitleDlg.GetSafeHwnd())
            if (CWnd* enter = m_TitleDlg.GetDlgItem(1017)) enter->EnableWindow(TRUE);
        if (m_TitleDlg.m_MsgDlg.GetSafeHwnd()) m_TitleDlg.m_MsgDlg.OnOK();
    }
}

void CClientDlg::OnItemInfo(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CItemInfoPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    SetServiceTimeReference(LocalTimeOf(p.m_Head.serverTime));
    if (p.m_Head.listFlag == 0) {
        // The packet takes no more records than the list has room for.
        const int n = std::min(static_cast<int>(p.m_Items.size()), ItemList::kCapacity);
        g_ItemList.count = n;
        for (int i = 0; i < n; ++i) g_ItemList.items[i] = p.m_Items[static_cast<size_t>(i)];
    }
    ClientDlgHost().OnMyItemsChanged();
    const int kind = p.m_Head.kind;
    if (kind != 1 && kind != 2) return;
    OpenItemPrompt(kItemTabMine, kItemPrompted, kind, false);
}

void CClientDlg::OpenItemPrompt(int tab, int itemCode, int kind, bool connectBoxVisibleOnly)
{
    // The shop is one window: while a prompt is up, of either message, it stands for another, which
    // neither takes its window nor gives up the step it holds (its answer settles that step). Over a
    // box of any other kind the prompt opens. A modeless shop open now makes way for the prompt; a
    // prompt that could not be shown at all (the loops as deep as they go) is one closed unanswered.
    OpenServerBox(ServerBox::ItemPrompt, [&] {
        ClientDlgHost().CloseItemDialog();
        g_ItemPromptPending = 1;
        const int result = ClientDlgHost().OpenItemDialogModal(tab, 1, itemCode);
        if (result != IDOK && g_ItemPromptPending == 1) GiveUpItemPrompt(kind, connectBoxVisibleOnly);
    });
}

void CClientDlg::OnItemMessage(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CItemMessagePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    if (p.m_Head.textLength > 0) OpenItemPrompt(kItemTabFunctional, p.m_Head.itemCode, p.m_Head.kind, true);
}

// ---- Events

void CClientDlg::OnEventNotice(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CEventNoticePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    switch (p.m_Kind) {
    case 1: {
        const std::string line = std::string(p.m_Text.substr(0, p.m_Text.find('\0'))) + "\n";
        if (g_ClientState == CS_LOBBY) AddLobbyLine(line.c_str(), kRed);
        if (g_ClientState == CS_ROOM) AddRoomLine(line.c_str(), kRed);
        break;
    }
    case 2:
    case 4:
        g_EventActive = 1;
        g_EventKind = p.m_Kind;
        OpenServerBox(ServerBox::EventNotice, [this] { ClientDlgHost().ShowEventNotice(&m_GameDlg, 0, 0); });
        g_EventCoinOn = p.m_CoinFlag;
        break;
    case 3:
    case 5:
        g_EventActive = 1;
        g_EventKind = p.m_Kind;
        g_EventCoinOn = p.m_CoinFlag;
        break;
    case 6:
        g_EventActive = 0;
        g_EventCoinOn = 0;
        break;
    default: break;
    }
}

void CClientDlg::OnEventValue(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CEventValuePacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    g_EventCoinOn = p.m_Value;
}

void CClientDlg::OnEventCount(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CEventCountPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    char trace[64];
    std::snprintf(trace, sizeof trace, "event cnt recv : %d\n", p.m_Value);
    GetTraceConsole().Trace(trace);
    g_Players[0].m_Info.eventCount[0] = p.m_Value;
}

void CClientDlg::OnEventPointUp(const ServerPacketMsg& m)
{
    if (m.slot < 0 || m.slot != g_GameSock) return;
    CEventPointUpPacket p;
    if (!p.Parse(m.bytes, m.length)) return;
    GetTraceConsole().Trace("\n\nSV_AUGUSTEVENTMSG_POINTUP 메시지 도착\n\n");
    for (int i = 0; i < 3; ++i) g_Players[0].m_Info.eventCount[i] = p.m_Counts[i];
    constexpr const char* kLine = "1포인트를 획득 하셨습니다.\n";
    if (g_ClientState == CS_LOBBY) AddLobbyLine(kLine, kBlack);
    if (g_ClientState == CS_ROOM) AddRoomLine(kLine, kBlack);
    AddRoomLine(kLine, kBlack);
    m_GameDlg.m_GameView.m_CoinAnimStart = GetTickCount();
    m_GameDlg.m_GameView.m_CoinAnimOn = 1;
}
