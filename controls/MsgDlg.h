// The progress and notice box: a modeless, sprite-skinned box (connecting, downloading, exiting)
// with one close button, a time-out after which it offers that button, and, in one skin, an
// animated loading scene.
#pragma once

#include <vector>

#include "controls/DialogHelper.h"
#include "platform/Platform.h"

constexpr UINT IDD_MSGDLG = 134;

enum MsgDlgKind { MSGDLG_CONNECT = 0, MSGDLG_JOINROOM = 1, MSGDLG_EXITING = 2, MSGDLG_WAIT = 3 };
enum MsgDlgSkin { MSGSKIN_NORMAL = 0, MSGSKIN_TEEN = 1, MSGSKIN_TEEN2 = 2, MSGSKIN_LOADING = 3 };

class CMsgDlg : public CDialog {
public:
    static constexpr UINT_PTR kTimeoutTimer = 334;
    static constexpr int kCloseButton = IDCANCEL;

    CMsgDlg() = default;
    ~CMsgDlg() override;

    // Opens the box (a box already open is replaced) with the kind's close button and time-out.
    void ShowProgress(int kind, const char* text, int skin);
    // The box stands for the wait with this ticket (g_RequestWait) until it closes; a new
    // ShowProgress stands for none until told.
    void HoldWait(int ticket) { m_WaitTicket = ticket; }
    int WaitTicket() const { return m_hWnd ? m_WaitTicket : 0; }
    // The awaited answer came: the box closes.
    void OnOK() override;
    // Closes the box when it stands for that wait (an answer closes its own box, no other).
    void EndFor(int ticket);
    // The user gave up waiting (close button, Escape): the wait the box stands for ends; by kind,
    // the program quits or the box closes.
    void OnCancel() override;

    // Escape gives up waiting at once, as the close button does once it is offered; the exit box
    // waits for its time. Enter presses the close button while it is offered and does nothing before.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    // A screen's box (the lobby's, the channel screen's): the application's message boxes set it
    // aside while they are up, and it comes back after them if it still waits.
    void SetScreenBox(bool on);
    static std::vector<CMsgDlg*> StepAsideForMessageBox();
    static void ReturnAfterMessageBox(const std::vector<CMsgDlg*>& boxes);

    CGraphButton* CloseButton() { return m_Skin.GetButton(kCloseButton); }
    CDialogHelper& Skin() { return m_Skin; }
    const CString& Text() const { return m_Text; }
    UINT_PTR TimeoutTimer() const { return m_TimeoutTimer; }

    int m_Kind = MSGDLG_CONNECT;
    int m_SkinKind = MSGSKIN_NORMAL;
    // The tick count of the run's first loading-scene paint: the scene's time base, kept for the run.
    static DWORD s_LoadingSceneStart;
    static bool s_LoadingSceneStarted;

private:
    void StartTimeout(UINT ms);
    void StopTimeout();
    void Draw(CDC* target);

    CString m_Text;
    UINT_PTR m_TimeoutTimer = 0;
    int m_WaitTicket = 0;
    CDialogHelper m_Skin;
    CFont m_Font;
};
