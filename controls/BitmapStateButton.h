// What the check box and the radio button share: a button drawn from one bitmap per check state
// (the unchecked one usually missing, so the parent shows through), clicked by a press or by its own
// notice, and reporting to a window given at set-up.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

class CBitmapStateButton : public CButton {
public:
    // A click: what the button does with it, then WM_COMMAND (control id, 0) to the notify window.
    virtual void OnClicked() = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    int m_X = 0;
    int m_Y = 0;
    int m_Checked = 0;
    CMyBitmap m_Bitmaps[2];  // unchecked, checked
    CWnd* m_pNotify = nullptr;

protected:
    // Loads the pictures, unchecks, moves the control to (x, y) of its parent and keeps the notify
    // window; false (and nothing done) without one.
    bool InitState(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd);
    void Notify();
    void DrawState(HDC dc);
};
