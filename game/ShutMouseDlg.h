// The picture window of the game room's button 1055: a modal window that shows the game's picture,
// dragged by a press anywhere on it and closed by its OK button or Enter.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

class CShutMouseDlg : public CDialog {
public:
    static constexpr UINT IDD = 252;

    explicit CShutMouseDlg(CWnd* parent) : CDialog(IDD, parent) {}

    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;

    CMyBitmap m_Bitmap;
};
