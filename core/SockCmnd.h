// The socket notification window: a hidden child of the main window and the owner of every
// connection. It cuts each connection's byte stream into whole messages and sends each one to the main
// window as WM_SERVER_PACKET, and it reacts to a lost connection and to a failed connect by phase.
#pragma once

#include "core/SockMan.h"
#include "platform/base/Messages.h"
#include "platform/base/Types.h"
#include "platform/windows/Wnd.h"

constexpr UINT WM_SERVER_PACKET = WM_USER + 500;

// wParam of WM_SERVER_PACKET. It is sent, not posted: the bytes live only until the call returns.
struct ServerPacketMsg {
    int32_t slot;    // connection slot the message came from
    int32_t type;    // unscrambled type from the header test
    int32_t length;  // 16 + body
    BYTE* bytes;     // a private copy of the whole message, still scrambled (CPacket::Attach restores it)
};

// What the notification window needs of the main window besides its handle: its exit flags, its
// screens and its quit path, and the connect box it owns. The main window implements it; until it
// exists (and in tests that only frame) there may be none, and then these reactions do nothing.
class ISockCmndHost {
public:
    virtual ~ISockCmndHost() = default;

    virtual bool IsExitNow() = 0;  // CClientDlg::m_ExitNow
    virtual void SetExitNow() = 0;
    virtual bool IsClosing() = 0;  // CClientDlg::m_Closing: the exit is under way
    virtual void ChangeView(int view) = 0;
    virtual void OnCancel() = 0;   // the main window's quit path
    // The connect box's Cancel button (id 2) made usable, when the box and its button exist. The
    // loading skin hides that button, so it must be shown as well as enabled, or nothing is left to
    // end the program with.
    virtual void EnableConnectCancel() = 0;
    // CMsgDlg::OnCancel on the connect box.
    virtual void CancelConnectBox() = 0;
};

class CSockCmnd : public CWnd {
public:
    static constexpr int kControlId = 5454;

    CSockCmnd() = default;
    ~CSockCmnd() override = default;

    // Creates the window as an invisible child of the main window (no title, empty rectangle, control
    // id 5454) and makes it the owner of every connection (g_SockMan.SetOwner). False when the window
    // cannot be created.
    BOOL Create(CWnd* mainWnd, ISockCmndHost* host);

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void OnSocketReceive(WPARAM slot, LPARAM connection);
    // The messages a connection's buffer still holds, handed over where the last one opened a box:
    // they wait neither for that box nor for more bytes to come.
    void OnMessagesLeft(WPARAM slot, LPARAM connection);
    void OnSocketClose(WPARAM slot, LPARAM connection);
    void OnSocketConnect(WPARAM slot, LPARAM connection) {}
    void OnSocketConnectFailed(WPARAM slot, LPARAM connection);
    // The game server is gone (its connection closed, or it left the game without an answer): every
    // connection is closed and, past the login, the visit ends with its box.
    void LoseGameServer();
    // A peer waits on the listening socket (nothing in the client opens one): in a room it is
    // accepted into the lowest free slot; elsewhere it is left waiting.
    void OnSocketAccept(WPARAM slot, LPARAM listener);
    void OnListenerClose(WPARAM slot, LPARAM listener) {}

    static constexpr UINT kMessagesLeft = WM_APP + 54;

private:
    using CWnd::Create;
    // Hands the buffer's whole messages over, one by one, each out of the buffer first.
    void HandOver(int slot, LPARAM connection, CDataSock* sock);
    void CloseEverything();
    void LoseGameServerOnce();

    HWND m_MainWnd = nullptr;
    ISockCmndHost* m_Host = nullptr;
    bool m_LosingGameServer = false;
    bool m_LeftPosted[CSockMan::kSlots] = {};  // a kMessagesLeft waits in the queue for the slot
};
