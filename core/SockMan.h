// The socket manager: the owner window of every notice, 20 connection slots, the local host's name and
// address, and the calls every sender and handler uses. One process-wide instance, g_SockMan.
#pragma once

#include <string>

#include "net/DataSock.h"
#include "net/ServerSock.h"

class CSockMan {
public:
    static constexpr int kSlots = 20;

    CSockMan();
    CSockMan(const CSockMan&) = delete;
    CSockMan& operator=(const CSockMan&) = delete;
    virtual ~CSockMan();

    // Closes every connection, remembers the owner window and reads the local host's name and address
    // (a failure leaves the address empty and its text in the error text; nothing is shown).
    void SetOwner(HWND owner);
    HWND GetOwner() const { return m_Owner; }
    const std::string& GetLocalAddress() const { return m_LocalAddress; }
    const std::string& GetHostName() const { return m_HostName; }
    const std::string& GetErrorText() const { return m_ErrorText; }

    // Opens a connection in the lowest free slot: the slot, or -1. A failure at once is shown in the
    // application's message box after the connection is gone; all slots in use: -1 and no message.
    int Connect(const char* host, UINT port);
    // The connection in the slot, or null for a free slot or a number outside 0..19.
    CDataSock* GetSocket(int slot) const;
    // The connection in the slot when it is the one the notice named (lParam), else null.
    CDataSock* GetSocket(int slot, LPARAM noticeId) const;
    void Send(int slot, const BYTE* bytes, int length);
    int Receive(int slot);
    // Deletes the slot's connection (no WM_SOCKET_CLOSE); false when the slot was free.
    BOOL CloseSocket(int slot);
    // Reports the slot's connection as lost (WM_SOCKET_CLOSE) unless that was done already.
    BOOL RequestClose(int slot);
    // Whether the slot's connection has been reported lost (m_CloseReported); 0 for a free slot.
    int IsCloseReported(int slot) const;
    // The same calls by the connection instead of its slot: one that no slot holds (null, or gone
    // already) is taken for a free slot and never touched.
    void Send(const CDataSock* sock, const BYTE* bytes, int length) { Send(SlotOf(sock), bytes, length); }
    int Receive(const CDataSock* sock) { return Receive(SlotOf(sock)); }
    BOOL CloseSocket(const CDataSock* sock) { return CloseSocket(SlotOf(sock)); }
    BOOL RequestClose(const CDataSock* sock) { return RequestClose(SlotOf(sock)); }
    // The slot that holds the connection, or -1.
    int SlotOf(const CDataSock* sock) const;
    void CloseAll();

    // The listening socket (nothing in the client opens one). Listen closes every socket first when a
    // listener exists; a failure leaves no listener and its text in the error text.
    BOOL Listen(UINT port, const char* address);
    // Accepts the waiting peer into the lowest free slot: the slot, or -1 (no listener, every slot in
    // use, or the accept failed, its text then in the listener's error text).
    int AcceptClient();
    // True when a listener was deleted.
    BOOL CloseListener();
    int IsListening() const { return m_Listening; }
    CServerSock* GetListener() const { return m_Listener; }

private:
    // The lowest free slot, or -1.
    int FreeSlot() const;

    HWND m_Owner = nullptr;
    int m_Listening = 0;
    std::string m_LocalAddress;
    std::string m_HostName;
    std::string m_ErrorText;
    CServerSock* m_Listener = nullptr;
    CDataSock* m_Slots[kSlots] = {};
};

extern CSockMan g_SockMan;

class CPacket;
// Sends a built request on the game-server connection (g_GameSock); one that could not be built is
// not sent.
void SendOnGameSock(const CPacket& packet);
