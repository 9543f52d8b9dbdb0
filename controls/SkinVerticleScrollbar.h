// The lobby chat log's skinned vertical scroll bar: a static control drawn from four bitmaps (up
// arrow, down arrow and thumb, each with a normal and a pressed frame side by side, and a track tile)
// that scrolls the bound chat view with the standard scroll messages and follows its position.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

class CSkinVerticleScrollbar : public CStatic {
public:
    static constexpr UINT_PTR kRepeatTimer = 1;     // a line every 50 ms while an arrow is held
    static constexpr UINT_PTR kFirstDelayTimer = 2;  // 250 ms before the repeat starts

    CSkinVerticleScrollbar() = default;

    void LoadBitmaps();
    void MeasureBitmaps();
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    // Places the thumb at the view's scroll position and draws.
    void UpdateThumb();
    void Draw();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CWnd* m_pEdit = nullptr;
    BYTE m_UpPressed = 0;
    BYTE m_DownPressed = 0;
    BYTE m_Unused = 0;
    BYTE m_Dragging = 0;
    int m_ThumbTop = 26;
    double m_PixelsPerUnit = 0.0;
    int m_UpWidth = 12, m_UpHeight = 26;
    int m_DownWidth = 12, m_DownHeight = 26;
    int m_ThumbWidth = 12, m_ThumbHeight = 26;
    int m_SpanWidth = 12, m_SpanHeight = 1;
    int m_LineHeight = 1;
    CMyBitmap m_UpArrow, m_DownArrow, m_Thumb, m_Span;

private:
    int Height() const;
    void Scroll(UINT code);
    void ClampThumb(int h);
    bool InUp(CPoint p) const;
    bool InDown(CPoint p, int h) const;
    bool InThumb(CPoint p) const;
    void OnPress(CPoint p);
    void OnDrag(CPoint p);
    void OnRelease(CPoint p);
    void OnTimerTick(UINT_PTR id);
};
