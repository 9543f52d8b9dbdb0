// The plain message box, and the hook that lets tests and scripted runs see and answer every box.
#pragma once

#include <functional>
#include <string>

#include "platform/windows/Window.h"

namespace platform {

struct MessageBoxRequest {
    HWND owner;
    std::string text;     // code page 949
    std::string caption;  // code page 949
    UINT type;
};

// Called before a plain box is shown: a non-zero result is the box's answer and no box appears.
void SetMessageBoxHook(std::function<int(const MessageBoxRequest&)> hook);

}  // namespace platform
