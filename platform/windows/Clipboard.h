// The desktop's clipboard and its primary selection, as the edit controls copy to them and paste from
// them: text in code page 949 with "\r\n" line breaks here, UTF-8 with "\n" on the desktop. The
// presenter keeps them: the real window's are the desktop's, a headless one keeps its own.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The clipboard's text; characters code page 949 lacks come as '?', and every line break as "\r\n".
// While a PasteFromPrimarySelection lives, the primary selection's.
std::string GetClipboardText();
// Puts the text on the clipboard.
void SetClipboardText(std::string_view cp949);
// The same for the desktop's primary selection (X's: the text selected last, in this program or
// another, which the middle button pastes).
std::string GetPrimarySelectionText();
void SetPrimarySelectionText(std::string_view cp949);
// While it lives, a paste takes the primary selection in place of the clipboard: the middle button
// pastes through the box's own paste (WM_PASTE), with what the box does to a paste.
class PasteFromPrimarySelection {
public:
    PasteFromPrimarySelection();
    ~PasteFromPrimarySelection();
    PasteFromPrimarySelection(const PasteFromPrimarySelection&) = delete;
    PasteFromPrimarySelection& operator=(const PasteFromPrimarySelection&) = delete;

private:
    bool m_Was;
};
// What of the clipboard's text a paste puts into an edit box: its first line where the box takes
// one (all of it where it has lines), without the control characters typing could not give (all
// but a tab, and the line breaks of a box with lines).
std::string PastableText(std::string_view cp949, bool lines);

}  // namespace platform
