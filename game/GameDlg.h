// The game room, one of the main window's three 800 x 600 screens. Its board view, player panels,
// clock, turn bar, commands and banner come with the game room's own work; here it shows its
// background, keeps the room's chat log and chat input that the main window empties and writes, and
// leaves the room on its exit command.
#pragma once

#include "controls/ChatViewEdit.h"
#include "controls/MyBitmap.h"
#include "platform/windows/Wnd.h"

class CGameDlg : public CDialog {
public:
    static constexpr UINT IDD = 104;
    enum Control : int { IDC_EXIT = 1008, IDC_CHAT_LOG = 1000, IDC_CHAT_INPUT = 1005 };

    CGameDlg();
    ~CGameDlg() override;

    // Sends CL_LEAVE_ROOM once: nothing while a request is pending.
    void LeaveRoom();
    // The exit button (command 1008): the exit reservation of a running game comes with the game
    // room; otherwise the room is left.
    void OnExit() { LeaveRoom(); }
    // The board view's exit reservation and coin animation, cleared on every room view; the board
    // view comes with the game room.
    void ResetRoomFlags() {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;

    CMyBitmap m_Background;
    int m_LeaveFlag;
    int m_MoveCount;
    CEdit m_ChatInput;
    CChatViewEdit m_ChatView;
};
