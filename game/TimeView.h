// The game room's move clock: a 30 x 20 window showing the seconds left of the own turn with the digit
// sprites, ticking once a second, sounding the last seconds and colouring the turn bar; and the digit
// drawing that the board's event panel uses too.
#pragma once

#include "media/Page.h"
#include "platform/Platform.h"

class xSprite;

class CTimeView : public CWnd {
public:
    static constexpr UINT_PTR kTimerId = 20;
    static constexpr UINT kTickMs = 1000;
    static constexpr int kSoundLastSeconds = 6;
    static constexpr int kSoundElevenLeft = 8;
    static constexpr COLORREF kLateColor = RGB(200, 0, 0);

    CTimeView();
    ~CTimeView() override;

    using CWnd::Create;
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnClose() override;

    // The clock's once-a-second step, as its timer runs it.
    void Step();
    // The clock drawn onto its page as the paint draws it.
    void DrawClock();

    UINT_PTR m_TimerId = 0;
    xPage m_Page;
};

// The number of decimal digits of a non-negative value (1 for 0).
int DigitCount(long long value);
// Draws a non-negative value with the digit cuts base .. base + 9, left to right from (x, y), a
// two-digit value starting one digit to the left; a negative value draws nothing.
void DrawNumber(int x, int y, long long value, const xSprite* sprite, xPage* page, int baseCut);
