// Input fed to the window system as a user would give it: used by tests and by scripted runs.
// Coordinates are screen coordinates.
#pragma once

#include <string_view>

#include "platform/base/Types.h"

namespace platform::input {

void MouseMove(int x, int y);
void MouseDown(int x, int y, int button = 0);
void MouseUp(int x, int y, int button = 0);
void Click(int x, int y, int button = 0);
void Wheel(int x, int y, int delta);
void KeyDown(UINT vk, bool alt = false);
void KeyUp(UINT vk, bool alt = false);
// A key pressed and let go, with the character it types on the way down where it types one.
void Key(UINT vk, bool alt = false);
// The control character a key types by itself (Enter, Backspace, Escape, Tab), else 0.
char ControlCharOf(UINT vk);
// Text as typed: code page 949 bytes, each arriving as WM_CHAR.
void Text(std::string_view cp949);

}  // namespace platform::input
