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
// A key pressed and let go, with the character it types on the way down where it types one. An
// input method completes what it composes before such a key goes on (Commit), and so does this.
void Key(UINT vk, bool alt = false);
// The same with Control and or Shift held around it (Ctrl+V, Shift+Insert).
void Chord(UINT vk, bool ctrl, bool shift);
// The control character a key types by itself (Enter, Backspace, Escape, Tab) or with Control held
// (Ctrl+A as 1 ... Ctrl+Z as 26), else 0.
char ControlCharOf(UINT vk, bool ctrl = false);
// Text as typed: code page 949 bytes, each arriving as WM_CHAR.
void Text(std::string_view cp949);
// What the desktop's input method composes now (code page 949; empty: nothing any more): the focused
// edit box shows it at its caret.
void Compose(std::string_view cp949);
// The input method completes its composition as this text: the composition goes, the text is typed.
void Commit(std::string_view cp949);
// The window system completed the composition `cp949` into an edit box itself (the focus left the
// box): the input method composes nothing now, unless it has gone on to something else already.
void CompositionTaken(std::string_view cp949);

}  // namespace platform::input
