// The game room, one of the main window's three 800 x 600 screens: the board view, the two player
// panels, the move clock, the turn bar, the room's chat, the command buttons and the banner strip. It
// owns the room's commands: ready and start, forfeit, exit and the exit reservation, leaving the room
// and going back to the lobby, and the small commands of the window (minimise, full screen, the
// picture window, the item shop).
#pragma once

#include <functional>

#include "controls/ChatViewEdit.h"
#include "controls/MacProgressCtrl.h"
#include "controls/MyBitmap.h"
#include "controls/MyButton.h"
#include "game/CharView.h"
#include "game/GameView.h"
#include "game/TimeView.h"
#include "lobby/InviteDlg.h"
#include "lobby/RecvInviteDlg.h"
#include "lobby/SendEdit.h"
#include "platform/windows/Wnd.h"
#include "service/BannerWnd.h"

class CGameDlg : public CDialog {
public:
    static constexpr UINT IDD = 104;
    enum Control : int {
        IDC_CHAT_LOG = 1000,
        IDC_CHAT_INPUT = 1005,
        IDC_EXIT = 1008,
        IDC_BANNER = 1011,
        IDC_FORFEIT = 1026,
        IDC_TURN_BAR = 1027,
        IDC_ITEM_SHOP = 1029,
        IDC_INVITE = 1036,
        IDC_REPORT = 1037,
        IDC_FULL_SCREEN = 1049,
        IDC_READY_START = 1050,
        IDC_OPTIONS = 1053,
        IDC_MINIMISE = 1054,
        IDC_PICTURE = 1055,
        IDC_GAME_VIEW = 12345,
        IDC_CLOCK = 4335,
        IDC_PANEL_OWN = 2443,
        IDC_PANEL_OPPONENT = 2444,
    };
    static constexpr UINT_PTR kResetTimer = 323;
    static constexpr UINT kResetMs = 5000;
    // How long a leave waits for the server's answer before the room is given up without it.
    static constexpr UINT_PTR kLeaveTimer = 324;
    static constexpr UINT kLeaveWaitMs = 25000;
    static constexpr int kForfeitMinMoves = 11;  // a forfeit is taken from the eleventh stone on

    CGameDlg();
    ~CGameDlg() override;

    // The buttons' states from the room: READY or START, and whether either may be pressed now.
    void RefreshButtons();
    // The 5-second wait after a result, then back to waiting (when no new game has started).
    void StartResetTimer();
    void StopResetTimer();
    void StopLeaveTimer();
    // Leaves the room: at once when the server has removed the user already, else CL_LEAVE_ROOM,
    // sent once until it is answered; unanswered after kLeaveWaitMs, the user is taken back to the
    // lobby all the same and told why.
    void LeaveRoom();
    // Back in the lobby: the phase, the game, the room record and the opponent's seat reset, the
    // lobby shown and its lists asked for again.
    void BackToLobby();
    // The exit reservation and the coin animation cleared whenever the room is shown.
    void ResetRoomFlags();
    // The game connection is gone, and the game with it: the room stands still behind the box that
    // says so, the own clock at the second it showed, silent, and nothing runs out.
    void OnConnectionLost();
    // The chat input takes the focus unless it has it.
    void FocusChatInput();
    // The panels: both reloaded from the seats (a free seat shows no one), or just painted again.
    void ReloadPanels();
    void RepaintPanels();

    // A question of the room (the exit reservation, the forfeit) goes when its reason goes: the room
    // left, and for a question about the running game, the game's end.
    void EndQuestion(bool gameOnly);

    void OnReadyStart();
    void OnForfeit();
    void OnExit();
    void OnInvite();
    void OnOptions();
    void OnMinimise();
    void OnFullScreen();
    void OnPicture();
    void OnReport();
    void OnItemShop();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

    CMyBitmap m_Background;
    CGameView m_GameView;
    UINT_PTR m_ResetTimerId = 0;
    CCharView m_CharView[2];
    CTimeView m_TimeView;
    int m_LeaveFlag;
    int m_MoveCount;
    CMyButton m_ItemShopBtn;
    CMyButton m_PictureBtn;
    CMyButton m_OptionsBtn;
    CMyButton m_MinimiseBtn;
    CMyButton m_ReportBtn;
    CBannerWnd m_Banner;
    CMyButton m_ReadyBtn;
    CMyButton m_InviteBtn;
    CMyButton m_ExitBtn;
    CMyButton m_ForfeitBtn;
    CMyButton m_FullScreenBtn;
    CSendEdit m_ChatInput;
    CChatViewEdit m_ChatView;
    CMacProgressCtrl m_TurnBar;
    // CL_LEAVE_ROOM went out for this visit of the room; the room's answer or a new room clears it.
    int m_LeaveSent = 0;
    int m_LeaveTicket = 0;
    UINT_PTR m_LeaveTimerId = 0;
    // Which look button 1050 has now: 1 START, 0 READY, -1 none yet.
    int m_StartLook = -1;
    // The invitation window, made with the room and kept hidden; the card of a received invitation,
    // made over the lobby on the first one.
    CInviteDlg m_InviteDlg;
    CRecvInviteDlg m_RecvInviteDlg;
    // Each return to the lobby ends one visit of the room.
    int m_RoomVisit = 0;

private:
    INT_PTR Ask(bool aboutGame, const std::function<INT_PTR()>& question);
    bool m_Asking = false;
    bool m_QuestionAboutGame = false;
    size_t m_QuestionDepth = 0;
};
