#include "core/SockCmnd.h"

#include "core/PacketFramer.h"
#include "core/SockMan.h"
#include "core/SockWindow.h"

namespace {

// Connection phases (g_ClientState).
constexpr int kMaster = 0, kLogin = 1, kChannelSelect = 2, kLobby = 3, kRoom = 4;

}  // namespace

CSockCmnd::~CSockCmnd()
{
    if (m_hWnd && SockWindow().destroyWindow) SockWindow().destroyWindow(m_hWnd);
}

bool CSockCmnd::Create(HWND mainWnd, ISockCmndHost* host)
{
    m_MainWnd = mainWnd;
    m_Host = host;
    auto& hooks = SockWindow();
    if (!hooks.createChild) return false;
    m_hWnd = hooks.createChild(mainWnd, kControlId,
                               [this](UINT msg, WPARAM w, LPARAM l) { return WindowProc(msg, w, l); });
    if (!m_hWnd) return false;
    g_SockMan.SetOwner(m_hWnd);
    return true;
}

LRESULT CSockCmnd::WindowProc(UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case WM_SOCKET_ACCEPT: OnSocketAccept(w, l); return 0;
    case WM_SOCKET_LISTEN_CLOSE: OnListenerClose(w, l); return 0;
    case WM_SOCKET_RECEIVE: OnSocketReceive(w, l); return 0;
    case WM_SOCKET_CLOSE: OnSocketClose(w, l); return 0;
    case WM_SOCKET_CONNECT: OnSocketConnect(w, l); return 0;
    case WM_SOCKET_CONNECT_FAIL: OnSocketConnectFailed(w, l); return 0;
    default: return 0;
    }
}

void CSockCmnd::OnSocketReceive(WPARAM w, LPARAM connection)
{
    const int slot = static_cast<int>(w);
    CDataSock* sock = g_SockMan.GetSocket(slot, connection);
    if (!sock) return;
    if (sock->ReceiveToBuffer() == 0) return;
    // Each message leaves the buffer before it is handed over, so a handler that runs a modal loop
    // (and with it a nested receive on this connection) always finds the buffer consistent.
    FramedMessage msg;
    while (CutMessage(sock->m_RecvBuf, msg)) {
        ServerPacketMsg m{slot, msg.type, msg.length(), msg.bytes.data()};
        SockSendMessage(m_MainWnd, WM_SERVER_PACKET, reinterpret_cast<WPARAM>(&m), 0);
        // The handler may have closed this connection, or closed it and opened another in the slot.
        if (g_SockMan.GetSocket(slot, connection) != sock) return;
    }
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
    if (!g_SockMan.GetSocket(slot, connection) || !m_Host) return;
    ISockCmndHost& h = *m_Host;
    if (slot == h.GetMasterSock()) {
        h.SetMasterSock(-1);
        if (h.GetClientState() == kMaster) {
            CloseEverything();
            h.SetGameSock(-1);
            if (!h.IsExitNow()) h.ShowAppMessage("메인 서버와의 접속이 끊어졌습니다");
            h.SetClientState(kMaster);
            h.ChangeView(0);
            h.OnCancel();
        }
    } else if (slot == h.GetGameSock()) {
        CloseEverything();
        h.SetGameSock(-1);
        h.SetMasterSock(-1);
        const int state = h.GetClientState();
        if (state == kChannelSelect || state == kLobby || state == kRoom) {
            if (!h.IsClosing()) {
                h.ShowSystemWarning("게임 서버와의 접속이 끊어졌습니다", "알림");
                h.SetClientState(kMaster);
                h.ChangeView(0);
                h.PostQuit();
            }
            h.SetExitNow();
            h.OnCancel();
        } else if (state == kMaster || state == kLogin) {
            h.EnableConnectCancel();
        }
    }
    // The reactions above may have closed it already, or the quit path opened another in the slot.
    if (g_SockMan.GetSocket(slot, connection)) g_SockMan.CloseSocket(slot);
}

void CSockCmnd::OnSocketConnectFailed(WPARAM w, LPARAM connection)
{
    const int slot = static_cast<int>(w);
    if (!g_SockMan.GetSocket(slot, connection) || !m_Host) return;
    ISockCmndHost& h = *m_Host;
    const int state = h.GetClientState();
    if ((state == kMaster && slot == h.GetMasterSock()) || (state == kLogin && slot == h.GetGameSock())) {
        h.SetClientState(kMaster);
        h.SetRequestPending(0);
        h.ShowAppMessage("메인 서버와 접속이 실패하였습니다");
        h.CancelConnectBox();
    } else if (state == kChannelSelect && slot == h.GetGameSock() && h.GetRelogin()) {
        h.SetClientState(kMaster);
        h.SetRelogin(0);
        h.SetRequestPending(0);
        h.ShowAppMessage("채널 이동에 실패하였습니다");
        h.SetExitNow();
        h.OnCancel();
    }
    // Only the connection the notice named is closed; the handlers above may have closed it already.
    if (g_SockMan.GetSocket(slot, connection)) g_SockMan.CloseSocket(slot);
}
