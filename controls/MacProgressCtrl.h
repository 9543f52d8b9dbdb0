// The game room's turn-time bar: a progress bar painted with a bevelled, shaded look worked out from
// one bar colour (three lighter and two darker shades) and the system's shadow tones.
#pragma once

#include "platform/Platform.h"

class CMacProgressCtrl : public CProgressCtrl {
public:
    static constexpr UINT_PTR kStripeTimer = 100;

    CMacProgressCtrl();
    ~CMacProgressCtrl() override;

    // Recolours the bar and redraws it at once.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_Colour; }
    void SetIndeterminate(BOOL on);
    BOOL GetIndeterminate() const { return m_Indeterminate; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
    void OnTimer(UINT_PTR id) override;

    // The shade rules: 51 more per channel unless that passes 255, 51 less unless under 51.
    static COLORREF Lighten(COLORREF c);
    static COLORREF Darken(COLORREF c);
    // Halfway from `shadow` to `darkShadow` per channel, rounded toward minus infinity.
    static COLORREF HalfwayShade(COLORREF shadow, COLORREF darkShadow);

    int m_StripeOffset = 0;
    BOOL m_Indeterminate = FALSE;
    CPen m_PenColour, m_PenLight, m_PenLighter, m_PenDark, m_PenDarker, m_PenDarkShadow, m_PenLiteShadow, m_PenShadow;
    COLORREF m_Colour = 0;
    COLORREF m_Light = 0, m_Lighter = 0, m_Lightest = 0;
    COLORREF m_Dark = 0, m_Darker = 0;
    COLORREF m_DarkShadow = 0, m_LiteShadow = 0, m_Shadow = 0;

private:
    void MakeShades();
    void MakePens();
    void DrawHorizontalBevel(CDC& dc, const CRect& r);
    void DrawVerticalBevel(CDC& dc, const CRect& r);
    void DrawStripes(CDC& dc, const CRect& r);
};
