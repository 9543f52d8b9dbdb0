// One connection of the socket manager: an asynchronous stream socket with a send and a receive
// buffer of 25,000 bytes each and the sequence counter that stamps every outgoing message. Its notices
// go to the owner window with wParam = the slot and lParam = the connection's generation number.
#pragma once

#include <string>

#include "net/SockBuffer.h"
#include "platform/base/Messages.h"
#include "platform/sockets/AsyncSocket.h"

constexpr UINT WM_SOCKET_ACCEPT = WM_USER + 700;
constexpr UINT WM_SOCKET_LISTEN_CLOSE = WM_USER + 701;
constexpr UINT WM_SOCKET_RECEIVE = WM_USER + 801;       // sent: data can be read
constexpr UINT WM_SOCKET_CLOSE = WM_USER + 802;         // posted, at most once per connection
constexpr UINT WM_SOCKET_CONNECT = WM_USER + 803;       // sent: the connection is established
constexpr UINT WM_SOCKET_CONNECT_FAIL = WM_USER + 804;  // posted: the connection could not be made

constexpr int SOCK_BUFFER_SIZE = 25000;

class CDataSock : public CAsyncSocket {
public:
    CDataSock();
    ~CDataSock() override;

    // Resets the connection's fields and starts connecting; false (and WM_SOCKET_CONNECT_FAIL posted)
    // on a failure at once, with its text in m_ErrorText.
    BOOL Connect(HWND owner, const char* host, UINT port, int slot);
    // Sets up a connection that a listening socket accepted into this object: the slot, the owner
    // window, m_Accepted and m_Connected 1, and the peer's address.
    void TakeAccepted(HWND owner, int slot);
    // Stamps the next sequence number, scrambles a copy of the message into the send buffer and
    // flushes. Nothing when not connected or for fewer bytes than a header; a message that does not fit
    // loses the connection. The caller's bytes are left as they were.
    void SendPacket(const BYTE* bytes, int length);
    // One read into the receive buffer: the bytes read, 0 when nothing was (the connection may then be
    // lost: the peer closed, an error, or a full buffer).
    int ReceiveToBuffer();
    // The notice parameter that names this connection.
    LPARAM NoticeId() const { return static_cast<LPARAM>(Generation()); }

    HWND m_hOwner = nullptr;
    int m_SlotId = -1;
    int m_Accepted = 0;
    int m_Connected = 0;  // 1 from the start of the connect until the connection is lost
    int m_CloseReported = 0;
    std::string m_PeerAddress;
    UINT m_PeerPort = 0;
    DWORD m_Sequence = 0;
    std::string m_ErrorText;
    SockBuffer m_SendBuf;
    SockBuffer m_RecvBuf;
    // 1 once the connect has completed. Until then messages are queued, not written.
    int m_Established = 0;

    // The connection-lost path: no more sending or receiving, and WM_SOCKET_CLOSE posted once.
    void Lose();

protected:
    void OnReceive(int error) override;
    void OnSend(int error) override;
    void OnOutOfBandData(int error) override;
    void OnConnect(int error) override;
    void OnClose(int error) override;

private:
    // The fields of a new connection in a slot.
    void Reset(HWND owner, int slot, int accepted);
    void Flush();
};
