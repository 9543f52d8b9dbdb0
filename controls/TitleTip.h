// The title tip of a list cell whose text does not fit: a borderless pop-up laid exactly over the
// cell that shows the whole text, holds the mouse while it stays on the cell, and passes clicks and
// keys on to the window beneath it.
#pragma once

#include <string>

#include "platform/Platform.h"

class CTitleTip : public CWnd {
public:
    static constexpr const char* kClassName = "ZTitleTip";

    // Registers the window class once (a failed registration leaves the tip without a window).
    CTitleTip();
    ~CTitleTip() override;

    using CWnd::Create;
    virtual BOOL Create(CWnd* parent);
    void SetBackgroundBrush(HBRUSH brush) { m_hbrBack = brush; }
    void SetBkColor(COLORREF c) { m_crBack = c; }
    void SetTextColor(COLORREF c) { m_crText = c; }
    // Shows the whole text over the cell (the parent's client coordinates), its text x0 pixels into
    // the cell; nothing when it fits.
    void Show(CRect cell, LPCSTR text, int x0 = 0);
    void Hide();

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    CWnd* m_pParentWnd = nullptr;
    CRect m_rectTitle;
    HBRUSH m_hbrBack = nullptr;
    COLORREF m_crBack;
    COLORREF m_crText;
    int m_nTextOffset = 2;

private:
    // The tip's face: its colours and the text, as Show drew it.
    void Draw(CDC& dc);
    std::string m_Text;
};
