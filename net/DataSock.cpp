/*
 * Queues outgoing messages, writes them as the socket takes them, and collects incoming bytes for
 * the owner window. A connection starts with Connect or TakeAccepted; SendPacket then adds to the
 * send buffer, which Flush empties, called from there, from OnSend and from OnConnect. m_Connected
 * lets messages be queued and bytes be read, while writing also needs m_Established. A connection
 * that breaks later ends in Lose.
 */
#include "net/DataSock.h"

#include <cstdio>

#include "net/Packet.h"
#include "platform/windows/Window.h"

namespace {

// The format must take exactly two int values, the error code before the slot; text beyond 127
// characters is cut.
std::string Format(const char* fmt, int a, int b)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

}  // namespace

CDataSock::CDataSock()
{
    m_SendBuf.Allocate(SOCK_BUFFER_SIZE);
    m_RecvBuf.Allocate(SOCK_BUFFER_SIZE);
}

CDataSock::~CDataSock()
{
    m_SendBuf.Free();
    m_RecvBuf.Free();
}

void CDataSock::Reset(HWND owner, int slot, int accepted)
{
    m_SlotId = slot;
    m_Accepted = accepted;
    m_hOwner = owner;
    m_CloseReported = 0;
    m_Connected = 0;
    m_Established = 0;
    m_Sequence = 0;
}

BOOL CDataSock::Connect(HWND owner, const char* host, UINT port, int slot)
{
    if (m_hOwner) Close();
    Reset(owner, slot, 0);
    // The constructor reports no failed allocation, so missing room is noticed here, before a
    // socket is created.
    if (m_SendBuf.FreeSpace() <= 0 || m_RecvBuf.FreeSpace() <= 0) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "CDataSock::Connect() error : Can't Create Class (Socket ID=%d)", slot);
        m_ErrorText = buf;
    } else if (!Create()) {
        m_ErrorText = Format("CDataSock::Create() error : %d (Socket ID=%d)", GetLastError(), slot);
    } else if (CAsyncSocket::Connect(host, port) || GetLastError() == SOCK_EWOULDBLOCK) {
        // Also reached when the connect would block: it has merely begun, and OnConnect brings the
        // outcome.
        m_Connected = 1;
        return TRUE;
    } else {
        m_ErrorText = Format("CDataSock::Connect() error : %d (Socket ID=%d)", GetLastError(), slot);
    }
    ::PostMessage(m_hOwner, WM_SOCKET_CONNECT_FAIL, static_cast<WPARAM>(m_SlotId), NoticeId());
    return FALSE;
}

void CDataSock::TakeAccepted(HWND owner, int slot)
{
    Reset(owner, slot, 1);
    m_Connected = 1;
    m_Established = 1;
    GetPeerName(m_PeerAddress, m_PeerPort);
}

void CDataSock::Lose()
{
    // Turns away further sends, flushes and reads. The notice below is posted, so the owner
    // handles it after the call that led here has returned.
    m_Connected = 0;
    StopNotifications();
    if (m_CloseReported == 0) {
        m_CloseReported = 1;
        ::PostMessage(m_hOwner, WM_SOCKET_CLOSE, static_cast<WPARAM>(m_SlotId), NoticeId());
    }
}

void CDataSock::SendPacket(const BYTE* bytes, int length)
{
    // Fewer bytes than a header are no message: nothing to stamp or scramble.
    if (!m_Connected || !bytes || length < PACKET_HEADER_SIZE) return;
    ++m_Sequence;
    if (length > m_SendBuf.FreeSpace()) {
        Lose();
        return;
    }
    // Taken before Append moves the tail. The number is stamped before scrambling, as it would
    // otherwise overwrite scrambled bytes. The first message after Reset carries 1.
    BYTE* at = m_SendBuf.Tail();
    m_SendBuf.Append(bytes, length);
    wire::Put32(at + header_off::Sequence, m_Sequence);
    ScramblePacket(at, length);
    Flush();
}

void CDataSock::Flush()
{
    if (!m_Connected || !m_Established || m_SendBuf.GetUsed() == 0) return;
    int n = Send(m_SendBuf.GetData(), m_SendBuf.GetUsed());
    if (n == SOCKET_ERROR) {
        if (GetLastError() != SOCK_EWOULDBLOCK) Lose();
        return;
    }
    // Send may take only a part: if it takes 600 of 1000 bytes, 400 stay in front for the next
    // Flush.
    m_SendBuf.DropFront(n);
}

int CDataSock::ReceiveToBuffer()
{
    if (!m_Connected) return 0;
    const int space = m_RecvBuf.FreeSpace();
    if (space <= 0) {
        // Nothing the framing could consume fills the buffer: the stream cannot go on.
        Lose();
        return 0;
    }
    int n = Receive(m_RecvBuf.Tail(), space);
    if (n == SOCKET_ERROR) {
        if (GetLastError() != SOCK_EWOULDBLOCK) Lose();
        return 0;
    }
    // Zero bytes read means that the peer has closed its side.
    if (n == 0 || !m_RecvBuf.Commit(n)) {
        Lose();
        return 0;
    }
    return n;
}

void CDataSock::OnReceive(int error)
{
    if (!m_Connected) return;
    if (error == SOCK_ENETDOWN) {
        Lose();
        return;
    }
    // The handler reads, and may delete this connection: nothing here touches it afterwards.
    ::SendMessage(m_hOwner, WM_SOCKET_RECEIVE, static_cast<WPARAM>(m_SlotId), NoticeId());
}

void CDataSock::OnSend(int error)
{
    if (!m_Connected) return;
    if (error == SOCK_ENETDOWN) {
        Lose();
        return;
    }
    Flush();
}

void CDataSock::OnOutOfBandData(int error)
{
    if (error == SOCK_ENETDOWN) Lose();
}

void CDataSock::OnConnect(int error)
{
    if (error != 0) {
        m_ErrorText = Format("CDataSock::OnConnect() error : %d (Socket ID=%d)", error, m_SlotId);
        m_Connected = 0;
        ::PostMessage(m_hOwner, WM_SOCKET_CONNECT_FAIL, static_cast<WPARAM>(m_SlotId), NoticeId());
        return;
    }
    GetPeerName(m_PeerAddress, m_PeerPort);
    m_Established = 1;
    // Requests queued while connecting go out now, in order.
    Flush();
    // Flush may have lost the connection; the owner then gets the close notice without a connect
    // notice.
    if (!m_Connected) return;
    ::SendMessage(m_hOwner, WM_SOCKET_CONNECT, static_cast<WPARAM>(m_SlotId), NoticeId());
}

void CDataSock::OnClose(int error) { Lose(); }
