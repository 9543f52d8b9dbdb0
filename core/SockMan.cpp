/*
 * Owns the client's sockets: a fixed table of data connections plus at most one listener. Connect
 * and AcceptClient create a connection and give it the owner window and its slot number;
 * CloseSocket deletes it. Notices reach the owner through its message queue, so one can arrive
 * after its connection is gone, and callers look it up by slot and notice id together. SetOwner
 * has to run before the first connection, since a socket gets its owner when it is set up.
 */
#include "core/SockMan.h"

#include <cstdio>
#include <new>

#include "core/Globals.h"
#include "net/Packet.h"
#include "platform/windows/Wnd.h"

CSockMan::CSockMan() = default;

CSockMan::~CSockMan() { CloseAll(); }

void CSockMan::SetOwner(HWND owner)
{
    // Open sockets still hold the previous owner window, so none may outlive the change.
    CloseAll();
    m_Owner = owner;
    m_LocalAddress.clear();
    m_HostName.clear();
    std::string name, address;
    int error = 0;
    bool nameFailed = false;
    if (!CAsyncSocket::LookupLocalHost(name, address, error, nameFailed)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, nameFailed ? "gethostname() error : %d" : "gethostbyname() error : %d", error);
        m_ErrorText = buf;
        return;
    }
    m_HostName = name;
    m_LocalAddress = address;
}

int CSockMan::FreeSlot() const
{
    // Freed slots are reused first: with 0, 1 and 2 taken, closing 1 makes the next connection 1
    // again.
    for (int i = 0; i < kSlots; ++i)
        if (!m_Slots[i]) return i;
    return -1;
}

int CSockMan::Connect(const char* host, UINT port)
{
    const int slot = FreeSlot();
    if (slot < 0) return -1;
    CDataSock* sock = new CDataSock;
    m_Slots[slot] = sock;
    if (sock->Connect(m_Owner, host, port, slot)) return slot;
    // The connection is gone before the message box runs its loop, so the connect-failure notice
    // it has posted finds its slot empty (or holding another connection) and does nothing.
    std::string text = sock->m_ErrorText;
    m_Slots[slot] = nullptr;
    delete sock;
    AfxMessageBox(text.c_str());
    return -1;
}

CDataSock* CSockMan::GetSocket(int slot) const
{
    if (slot < 0 || slot >= kSlots) return nullptr;
    return m_Slots[slot];
}

CDataSock* CSockMan::GetSocket(int slot, LPARAM noticeId) const
{
    CDataSock* s = GetSocket(slot);
    // The slot number alone is not enough, because a queued notice may name a connection that
    // another has since replaced.
    return (s && s->NoticeId() == noticeId) ? s : nullptr;
}

void CSockMan::Send(int slot, const BYTE* bytes, int length)
{
    if (CDataSock* s = GetSocket(slot)) s->SendPacket(bytes, length);
}

int CSockMan::Receive(int slot)
{
    CDataSock* s = GetSocket(slot);
    return s ? s->ReceiveToBuffer() : 0;
}

BOOL CSockMan::CloseSocket(int slot)
{
    CDataSock* s = GetSocket(slot);
    if (!s) return FALSE;
    // Emptied before the delete, so a lookup made while the destructor runs finds a free slot, not
    // a dying object.
    m_Slots[slot] = nullptr;
    delete s;
    return TRUE;
}

BOOL CSockMan::RequestClose(int slot)
{
    CDataSock* s = GetSocket(slot);
    if (!s || s->m_CloseReported) return FALSE;
    // The connection stays in its slot until the notice is handled; the mark makes further
    // requests return FALSE meanwhile.
    s->m_CloseReported = 1;
    ::PostMessage(m_Owner, WM_SOCKET_CLOSE, static_cast<WPARAM>(slot), s->NoticeId());
    return TRUE;
}

int CSockMan::IsCloseReported(int slot) const
{
    const CDataSock* s = GetSocket(slot);
    return s ? s->m_CloseReported : 0;
}

int CSockMan::SlotOf(const CDataSock* sock) const
{
    // Without the null test, a null pointer would match the first free slot.
    for (int i = 0; sock && i < kSlots; ++i)
        if (m_Slots[i] == sock) return i;
    return -1;
}

void CSockMan::CloseAll()
{
    CloseListener();
    for (int i = 0; i < kSlots; ++i) CloseSocket(i);
}

BOOL CSockMan::Listen(UINT port, const char* address)
{
    if (m_Listener) CloseAll();
    auto* listener = new (std::nothrow) CServerSock;
    if (!listener) {
        AfxMessageBox("소켓 클래스를 위한 메모리 할당 실패");
        return FALSE;
    }
    if (!listener->Listen(m_Owner, port, address)) {
        m_ErrorText = listener->m_ErrorText;
        delete listener;
        return FALSE;
    }
    m_Listener = listener;
    m_Listening = 1;
    return TRUE;
}

int CSockMan::AcceptClient()
{
    if (!m_Listener) return -1;
    const int slot = FreeSlot();
    if (slot < 0) return -1;
    auto* sock = new CDataSock;
    if (!m_Listener->Accept(*sock)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "CServerSock::Accept() error : %d", m_Listener->GetLastError());
        m_Listener->m_ErrorText = buf;
        delete sock;
        return -1;
    }
    // The slot is taken only after the accept succeeded, so the failure path has just the local
    // object to delete.
    m_Slots[slot] = sock;
    sock->TakeAccepted(m_Owner, slot);
    return slot;
}

BOOL CSockMan::CloseListener()
{
    m_Listening = 0;
    if (!m_Listener) return FALSE;
    delete m_Listener;
    m_Listener = nullptr;
    return TRUE;
}

void SendOnGameSock(const CPacket& packet)
{
    // After a disconnect g_GameSock is -1, which GetSocket turns into null, so the packet is
    // silently dropped.
    if (packet.GetSize() > 0) g_SockMan.Send(g_GameSock, packet.m_Buffer, packet.GetSize());
}
