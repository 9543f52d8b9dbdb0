// Keeps a skinned dialog at the pixel layout it was designed for, whatever dialog font the template
// gets: 1000 x 1000 dialog units were 1750 x 1500 pixels at design time, and every control (and the
// dialog itself) is scaled back onto that.
#pragma once

#include "platform/Platform.h"

class CDialogCtrlReposition {
public:
    CDialogCtrlReposition();
    virtual ~CDialogCtrlReposition() = default;

    // Rescales every descendant of hwnd and, when resizeDialog is nonzero, the dialog itself;
    // nothing when the dialog's units already give the design size.
    void Reposition(HWND hwnd, int resizeDialog);

    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;

protected:
    // The design rectangle in the dialog's pixels (the dialog manager's unit conversion).
    virtual BOOL MapDesignRect(HWND hwnd, RECT* r) { return ::MapDialogRect(hwnd, r); }

private:
    void ScaleRect(RECT* r) const;
    static BOOL CALLBACK_Child(HWND child, LPARAM self);

    RECT m_Design{0, 0, 1000, 1000};
    RECT m_Reference{0, 0, 1750, 1500};
};
