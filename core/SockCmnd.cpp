#include "core/SockCmnd.h"

#include "core/Globals.h"
#include "core/RequestWait.h"
#include "core/SockMan.h"
#include "game/GameDlg.h"
#include "net/PacketFramer.h"

BOOL CSockCmnd::Create(CWnd* mainWnd, ISockCmndHost* host)
{
    m_MainWnd = mainWnd ? mainWnd->m_hWnd : nullptr;
    m_Host = host;
    // Child style only: never shown, never in the way of the screens' input.
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), mainWnd, kControlId)) return FALSE;
    g_SockMan.SetOwner(m_hWnd);
    return TRUE;
}

LRESULT CSockCmnd::WindowProc(UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case WM_SOCKET_ACCEPT: OnSocketAccept(w, l); return 0;
    case WM_SOCKET_LISTEN_CLOSE: OnListenerClose(w, l); return 0;
    case WM_SOCKET_RECEIVE: OnSocketReceive(w, l); return 0;
    case kMessagesLeft: OnMessagesLeft(w, l); return 0;
    case WM_SOCKET_CLOSE: OnSocketClose(w, l); return 0;
    case WM_SOCKET_CONNECT: OnSocketConnect(w, l); return 0;
    case WM_SOCKET_CONNECT_FAIL: OnSocketConnectFailed(w, l); return 0;
    default: return CWnd::WindowProc(msg, w, l);
    }
}

void CSockCmnd::OnSocketReceive(WPARAM w, LPARAM connection)
{
    const int slot = static_cast<int>(w);
    CDataSock* sock = g_SockMan.GetSocket(slot, connection);
    if (!sock) return;
    if (sock->ReceiveToBuffer() == 0) return;
    HandOver(slot, connection, sock);
}

void CSockCmnd::OnMessagesLeft(WPARAM w, LPARAM connection)
{
    const int slot = static_cast<int>(w);
    if (slot < 0 || slot >= CSockMan::kSlots) return;
    m_LeftPosted[slot] = false;
    if (CDataSock* sock = g_SockMan.GetSocket(slot, connection)) HandOver(slot, connection, sock);
}

void CSockCmnd::HandOver(int slot, LPARAM connection, CDataSock* sock)
{
    // Each message leaves the buffer before it is handed over, so a handler that runs a modal loop
    // (and with it a nested hand-over on this connection) always finds the buffer consistent. What
    // is left behind a message is handed over in the loop of a box that message opens, as if it had
    // come in a read of its own: the next message neither waits for that box's answer nor is held
    // back by it.
    FramedMessage msg;
    while (CutMessage(sock->m_RecvBuf, msg)) {
        if (sock->m_RecvBuf.GetUsed() > 0 && slot >= 0 && slot < CSockMan::kSlots && !m_LeftPosted[slot]) {
            m_LeftPosted[slot] = true;
            PostMessage(kMessagesLeft, static_cast<WPARAM>(slot), connection);
        }
        ServerPacketMsg m{slot, msg.type, msg.length(), msg.bytes.data()};
        ::SendMessage(m_MainWnd, WM_SERVER_PACKET, reinterpret_cast<WPARAM>(&m), 0);
        // The handler may have closed this connection, or closed it and opened another in the slot.
        if (g_SockMan.GetSocket(slot, connection) != sock) return;
    }
}

void CSockCmnd::OnSocketAccept(WPARAM, LPARAM)
{
    if (g_ClientState == CS_ROOM) g_SockMan.AcceptClient();
}

void CSockCmnd::CloseEverything()
{
    g_SockMan.CloseListener();
    for (int i = 0; i < CSockMan::kSlots; ++i) g_SockMan.CloseSocket(i);
}

void CSockCmnd::OnSocketClose(WPARAM w, LPARAM connection)
{
    const int slot = static_cast<int>(w);
    // A notice for a connection that is already gone (or replaced in its slot) does nothing.
    if (!g_SockMan.GetSocket(slot, connection)) return;
    ISockCmndHost* h = m_Host;
    if (slot == g_MasterSock) {
        g_MasterSock = -1;
        if (g_ClientState == CS_MASTER) {
            CloseEverything();
            g_GameSock = -1;
            if (!(h && h->IsExitNow())) AfxMessageBox("메인 서버와의 접속이 끊어졌습니다");
            g_ClientState = CS_MASTER;
            if (h) {
                h->ChangeView(0);
                h->OnCancel();
            }
        }
    } else if (slot == g_GameSock) {
        LoseGameServer();
    }
    // The reactions above may have closed it already, or the quit path opened another in the slot.
    if (g_SockMan.GetSocket(slot, connection)) g_SockMan.CloseSocket(slot);
}

void CSockCmnd::LoseGameServer()
{
    // Once: what runs inside its box (a timer that finds the server silent again) adds nothing.
    if (m_LosingGameServer) return;
    m_LosingGameServer = true;
    LoseGameServerOnce();
    m_LosingGameServer = false;
}

void CSockCmnd::LoseGameServerOnce()
{
    ISockCmndHost* h = m_Host;
    CloseEverything();
    g_GameSock = -1;
    g_MasterSock = -1;
    const int state = g_ClientState;
    // A game in the room ends with its connection: nothing of it goes on behind the box.
    if (state == CS_ROOM && g_pGameDlg) g_pGameDlg->OnConnectionLost();
    if (state == CS_CHANNEL_SELECT || state == CS_LOBBY || state == CS_ROOM) {
        if (!(h && h->IsClosing())) {
            ::MessageBox(m_MainWnd, "게임 서버와의 접속이 끊어졌습니다", "알림", MB_OK | MB_ICONWARNING);
            g_ClientState = CS_MASTER;
            if (h) h->ChangeView(0);
            ::PostMessage(m_MainWnd, WM_QUIT, 0, 0);
        }
        if (h) {
            h->SetExitNow();
            h->OnCancel();
        }
    } else if (state == CS_MASTER || state == CS_LOGIN) {
        if (h) h->EnableConnectCancel();
    }
}

void CSockCmnd::OnSocketConnectFailed(WPARAM w, LPARAM connection)
{
    const int slot = static_cast<int>(w);
    if (!g_SockMan.GetSocket(slot, connection)) return;
    ISockCmndHost* h = m_Host;
    const int state = g_ClientState;
    if ((state == CS_MASTER && slot == g_MasterSock) || (state == CS_LOGIN && slot == g_GameSock)) {
        g_ClientState = CS_MASTER;
        g_RequestWait.Reset();
        AfxMessageBox("메인 서버와 접속이 실패하였습니다");
        if (h) h->CancelConnectBox();
    } else if (state == CS_CHANNEL_SELECT && slot == g_GameSock && g_Relogin) {
        g_ClientState = CS_MASTER;
        g_Relogin = 0;
        g_RequestWait.Reset();
        AfxMessageBox("채널 이동에 실패하였습니다");
        if (h) {
            h->SetExitNow();
            h->OnCancel();
        }
    }
    // Only the connection the notice named is closed; the handlers above may have closed it already.
    if (g_SockMan.GetSocket(slot, connection)) g_SockMan.CloseSocket(slot);
}
