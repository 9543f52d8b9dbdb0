// The desktop's clipboard, as the edit controls copy to it and paste from it: text in code page 949
// with "\r\n" line breaks here, UTF-8 with "\n" on the desktop. The presenter keeps it: the real
// window's is the desktop's, a headless one keeps its own.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The clipboard's text; characters code page 949 lacks come as '?', and every line break as "\r\n".
std::string GetClipboardText();
// Puts the text on the clipboard.
void SetClipboardText(std::string_view cp949);
// What of the clipboard's text a paste puts into an edit box: its first line where the box takes
// one (all of it where it has lines), without the control characters typing could not give (all
// but a tab, and the line breaks of a box with lines).
std::string PastableText(std::string_view cp949, bool lines);

}  // namespace platform
