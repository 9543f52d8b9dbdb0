// The listening socket: the peers that connect to it are accepted into connection slots by the socket
// manager. Its notices go to the owner window with wParam 0 and lParam its generation number.
#pragma once

#include <string>

#include "platform/base/Types.h"
#include "platform/sockets/AsyncSocket.h"

class CServerSock : public CAsyncSocket {
public:
    static constexpr int kBacklog = 5;

    // Listens on the port of a dotted address (null or empty: every local address), remembering the
    // owner window; FALSE with the reason in m_ErrorText.
    BOOL Listen(HWND owner, UINT port, const char* address);
    LPARAM NoticeId() const { return static_cast<LPARAM>(Generation()); }

    HWND m_hOwner = nullptr;
    std::string m_ErrorText;

protected:
    // A peer waits: WM_SOCKET_ACCEPT is sent. The socket fails: WM_SOCKET_LISTEN_CLOSE is posted.
    void OnAccept(int error) override;
    void OnClose(int error) override;
};
