// A check box drawn from one bitmap for its checked state (nothing when unchecked, so the parent's
// background shows), reporting each click to a window given at set-up.
#pragma once

#include "controls/BitmapStateButton.h"

class CCheckButton : public CBitmapStateButton {
public:
    // Loads the pictures (index 0 unchecked, 1 checked), unchecks, moves the control to (x, y) of
    // its parent and remembers the notify window; nothing at all without one. Returns flag.
    int Init(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd, int flag);
    // Stores and shows the state, repainting the background around the box.
    void SetCheck(int state);
    int GetCheck() const { return m_Checked; }
    // Toggles, then reports.
    void OnClicked() override;

    int m_Flag = 0;
};
