// A radio button drawn from one bitmap for its checked state, chained with the other buttons of its
// group; a click checks it, unchecks the others and reports to a window given at set-up.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

class CBmpRadioBtn : public CButton {
public:
    ~CBmpRadioBtn() override;

    // As CCheckButton::Init; this button, or null without a notify window.
    CBmpRadioBtn* Init(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd);
    // Links `other` into this button's group right after this one.
    void AddToGroup(CBmpRadioBtn* other);
    void SetCheck(int state);
    int GetCheck() const { return m_Checked; }
    // Unchecks every other member, checks this one and sends WM_COMMAND (control id, 0).
    void OnClicked();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    CBmpRadioBtn* m_pPrev = nullptr;
    CBmpRadioBtn* m_pNext = nullptr;
    int m_X = 0;
    int m_Y = 0;
    int m_Checked = 0;
    CMyBitmap m_Bitmaps[2];
    CWnd* m_pNotify = nullptr;

private:
    void DrawState(HDC dc);
};
