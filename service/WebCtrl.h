// The client's plain embedded browser view (no single sign-on): the framework's HTML view as it is.
// The title screen keeps one hidden for the web start page; the web-profile window shows one.
#pragma once

#include "platform/web/HtmlView.h"

class CWebCtrl : public CHtmlView {
public:
    CWebCtrl() = default;
    // Dynamic creation: a new view object (its owner creates the window and deletes the object).
    static CWebCtrl* CreateObject() { return new CWebCtrl; }
    void OnDraw(CDC*) override {}
};
