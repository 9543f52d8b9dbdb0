// A radio button drawn from one bitmap for its checked state, chained with the other buttons of its
// group; a click checks it, unchecks the others and reports to a window given at set-up.
#pragma once

#include "controls/BitmapStateButton.h"

class CBmpRadioBtn : public CBitmapStateButton {
public:
    ~CBmpRadioBtn() override;

    // As CCheckButton::Init; this button, or null without a notify window.
    CBmpRadioBtn* Init(int x, int y, const char* checkedFile, const char* uncheckedFile, CWnd* notifyWnd);
    // Links `other` into this button's group right after this one.
    void AddToGroup(CBmpRadioBtn* other);
    void SetCheck(int state);
    int GetCheck() const { return m_Checked; }
    // Unchecks every other member, checks this one and reports.
    void OnClicked() override;

    CBmpRadioBtn* m_pPrev = nullptr;
    CBmpRadioBtn* m_pNext = nullptr;
};
