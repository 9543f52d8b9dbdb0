/*
 * Opens a listening socket and turns its events into window messages. Listen stores the owner
 * window first, since OnAccept and OnClose send their notices to it.
 */
#include "net/ServerSock.h"

#include <cstdio>

#include "net/DataSock.h"
#include "platform/windows/Window.h"

namespace {

std::string Format(const char* fmt, int error)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, error);
    return buf;
}

}  // namespace

BOOL CServerSock::Listen(HWND owner, UINT port, const char* address)
{
    m_hOwner = owner;
    if (!Create(port, address)) {
        m_ErrorText = Format("서버용 소켓을 생성할 수 없습니다 CServerSock::Create() Error : %d", GetLastError());
        return FALSE;
    }
    if (!CAsyncSocket::Listen(kBacklog)) {
        m_ErrorText = Format("서버용 소켓 대기에 실패했습니다. CServerSock::Listen() error : %d", GetLastError());
        // Closed only after the text is made, because closing could change the last error.
        Close();
        return FALSE;
    }
    return TRUE;
}

void CServerSock::OnAccept(int error)
{
    // Sent rather than posted, so the owner has handled the notice before this returns.
    if (error == 0) ::SendMessage(m_hOwner, WM_SOCKET_ACCEPT, 0, NoticeId());
}

void CServerSock::OnClose(int) { ::PostMessage(m_hOwner, WM_SOCKET_LISTEN_CLOSE, 0, NoticeId()); }
