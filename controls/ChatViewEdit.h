// The chat logs: rich-edit views that append each line in its own colour, drop their oldest text
// beyond a fixed length and keep the newest line in sight.
#pragma once

#include "platform/Platform.h"

class CChatViewEdit : public CRichEditCtrl {
public:
    // Above this many bytes of text, each append removes as many bytes from the start as it adds.
    static constexpr int kTrimAbove = 1024;

    // Appends code page 949 text (it brings its own line break) in `colour`; `reserved` is unused.
    void AddChatText(const char* text, COLORREF colour, int reserved);
    void AddChatText(const CString& text, COLORREF colour, int reserved) { AddChatText(text.GetString(), colour, reserved); }
    // Called before some appends; there is nothing to prepare.
    void BeforeAppend(int) {}

    void OnSetFocus(CWnd* oldWnd) override;
};
