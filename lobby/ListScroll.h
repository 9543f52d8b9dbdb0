// The scrolling of the lobby's sprite lists: which row of the display table is on top, and the
// arithmetic between that row and the thumb on its track (the thumb's place is the top row's share of
// the rows that can be scrolled, in whole percent).
#pragma once

#include "platform/base/Geometry.h"

class CListScroll {
public:
    CListScroll() = default;
    CListScroll(int visible, const CRect& track) : m_Visible(visible), m_Track(track) {}

    // The top row after the rows were rebuilt: at most count - visible, at least 0.
    void Clamp(int count);
    // One row up; one row down (nothing while every row shows, at most count - visible).
    void StepUp();
    void StepDown(int count);
    // A page up or down (a press on the track above or below the thumb).
    void PageUp(int count);
    void PageDown(int count);
    // The thumb's y for the top row.
    int ThumbY(int count, int thumbHeight) const;
    // The thumb dragged to y (clamped to the track): its y, and the top row it stands for.
    int DragTo(int y, int count, int thumbHeight);

    int m_Visible = 0;
    CRect m_Track;
    int m_Top = 0;
};
