// The skinned header of the owner-drawn list: a dark strip on which each title is a framed button,
// showing its piece of one header bitmap (the key colour left out) or its text in the header's own
// colours.
#pragma once

#include <utility>
#include <vector>

#include "platform/Platform.h"

class CHeaderCtrlEx : public CHeaderCtrl {
public:
    CHeaderCtrlEx();
    ~CHeaderCtrlEx() override = default;

    // The frame colour follows as the background darkened by 50 in each channel.
    void SetColors(COLORREF back, COLORREF text);
    // The pieces of the bitmap, (source x, width) per column, and the colour left out of them.
    BOOL Init(const std::vector<std::pair<int, int>>& pieces, COLORREF key);
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmapFile(const char* path);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

    static COLORREF Darken(COLORREF c, int by);

    BOOL m_bPressed = FALSE;
    COLORREF m_clrText;
    COLORREF m_clrBack;
    COLORREF m_clrFrame;
    int m_nImageCount = 0;
    COLORREF m_clrKey = RGB(255, 0, 255);
    CBitmap m_Bitmap;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    std::vector<std::pair<int, int>> m_ImagePieces;

private:
    BOOL TakeBitmap(HBITMAP bitmap);
    LRESULT DrawTitle(NMCUSTOMDRAW& cd);
    void DrawPiece(CDC& dc, const std::pair<int, int>& piece, const CRect& item);
    // A bitmap that cannot be drawn is said once, not on every paint (a box inside a paint would
    // open another box with each repaint it causes).
    bool m_BitmapComplained = false;
};
