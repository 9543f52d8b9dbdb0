// Plain message boxes recorded and answered instead of shown, for tests of code that shows them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace testsupport {

struct RecordedBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// Records every plain message box while it lives; each is answered with its first button.
class BoxRecorder {
public:
    BoxRecorder()
    {
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            boxes.push_back({r.owner, r.text, r.caption, r.type});
            if (onBox) onBox(boxes.back());
            switch (r.type & MB_TYPEMASK) {
            case MB_YESNO:
            case MB_YESNOCANCEL: return IDYES;
            case MB_RETRYCANCEL: return IDRETRY;
            case MB_ABORTRETRYIGNORE: return IDABORT;
            default: return IDOK;
            }
        });
    }
    ~BoxRecorder() { platform::SetMessageBoxHook(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<RecordedBox> boxes;
    std::function<void(const RecordedBox&)> onBox;
};

}  // namespace testsupport
