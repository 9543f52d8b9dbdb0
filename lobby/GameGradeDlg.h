// The game-rating notice: a small borderless picture beside the lobby that closes itself after three
// seconds and follows the main window while it is open.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/windows/Wnd.h"

class CGameGradeDlg : public CDialog {
public:
    static constexpr UINT IDD = 110;
    static constexpr UINT_PTR kCloseTimer = 1;

    CGameGradeDlg() = default;
    ~CGameGradeDlg() override = default;

    // Keeps the offsets from the main window's client corner and opens the notice when it has no
    // window; 0 when it had one.
    int Show(CWnd* parent, int x, int y, int showImage);
    // Moves an open notice with the main window, whose client corner is now (x, y).
    void FollowParent(int x, int y);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;

    UINT_PTR m_TimerId = 0;
    CMyBitmap m_Picture;
    int m_ShowImage = 0;
    int m_OffsetX = 0;
    int m_OffsetY = 0;

private:
    CWnd* m_Owner = nullptr;
};
