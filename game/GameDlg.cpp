#include "game/GameDlg.h"

#include "core/ClientDlg.h"
#include "core/Globals.h"
#include "core/Packets.h"
#include "core/SockMan.h"
#include "game/Player.h"

CGameDlg::CGameDlg() : CDialog(IDD)
{
    g_pGameDlg = this;
    m_LeaveFlag = 0;
    m_MoveCount = 0;
}

CGameDlg::~CGameDlg()
{
    if (g_pGameDlg == this) g_pGameDlg = nullptr;
}

void CGameDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHAT_LOG, m_ChatView);
    DDX_Control(dx, IDC_CHAT_INPUT, m_ChatInput);
}

BOOL CGameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Background.LoadFromFile(".\\image\\GameDlg.bmp");
    m_ChatView.SetReadOnly(TRUE);
    m_ChatView.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    return TRUE;
}

void CGameDlg::LeaveRoom()
{
    if (g_RequestPending == 1) return;
    CLeaveRoomPacket p;
    p.Build(g_CurRoom.roomNo, g_Players[0].m_Info.serial, FieldText(g_Players[0].m_Info.userId));
    if (p.GetSize() > 0) g_SockMan.Send(g_GameSock, p.m_Buffer, p.GetSize());
    g_RequestPending = 1;
}

BOOL CGameDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_EXIT) {
        OnExit();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CGameDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_Background.IsLoaded()) m_Background.Draw(&dc);
}

void CGameDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (g_pClientDlg) g_pClientDlg->DragMainWindow(flags, point);
}
