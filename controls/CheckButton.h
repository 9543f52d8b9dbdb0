// A check box drawn from one bitmap for its checked state (nothing when unchecked, so the parent's
// background shows), reporting each click to a window given at set-up.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

class CCheckButton : public CButton {
public:
    // Loads the pictures (index 0 unchecked, 1 checked), unchecks, moves the control to (x, y) of
    // its parent and remembers the notify window; nothing at all without one. Returns flag.
    int Init(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd, int flag);
    // Stores and shows the state, repainting the background around the box.
    void SetCheck(int state);
    int GetCheck() const { return m_Checked; }
    // A click: toggles, then WM_COMMAND (control id, 0) to the notify window.
    void OnClicked();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    int m_X = 0;
    int m_Y = 0;
    int m_Checked = 0;
    int m_Flag = 0;
    CMyBitmap m_Bitmaps[2];
    CWnd* m_pNotify = nullptr;

private:
    void DrawState(HDC dc);
};
