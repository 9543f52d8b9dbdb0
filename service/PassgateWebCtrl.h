// One browser control of the single-sign-on module: its handle (the control's window, 0 while there
// is none) and the event sink the module is given with it (the object itself, whose table of five
// entries the module calls). Its owner creates it with new, makes the control with
// CreatePassgateCtrl and deletes it, which releases the control.
#pragma once

#include "modules/PassgateDLL32/PassgateDLL32.h"

class CPassgateWebCtrl : public PassgateSink {
public:
    CPassgateWebCtrl();
    CPassgateWebCtrl(const CPassgateWebCtrl&) = delete;
    CPassgateWebCtrl& operator=(const CPassgateWebCtrl&) = delete;
    // Releases the control; the handle is cleared only when the module released it.
    virtual ~CPassgateWebCtrl();

    int32_t m_hCtrl = 0;
};
