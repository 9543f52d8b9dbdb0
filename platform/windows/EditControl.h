// Inside the window system: the edit control's window procedure and per-window state, which the
// rich-edit control extends. Not for the program's code (it uses the messages of Edit.h and
// RichEdit.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/windows/EditModel.h"
#include "platform/windows/WindowManager.h"

namespace platform::win {

class EditControl;
EditControl* EditOf(HWND hwnd);

class EditControl : public ClassData {
public:
    explicit EditControl(HWND hwnd) : m_hwnd(hwnd) {}
    ~EditControl() override = default;

    // The whole window procedure; what a kind of control does differently is in the virtuals.
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    // Whether the box shows what the input method composes (at its caret, not yet typed).
    bool ShowsComposition() const { return !m_composition.empty(); }

protected:
    // --- what the rich edit changes
    virtual bool IsRich() const { return false; }
    // The per-byte character widths of the model's text.
    virtual void Measure(HDC dc);
    virtual void Paint(HDC dc, const RECT& client);
    // Text [from, from + removed) became `inserted` bytes (character formats follow).
    virtual void OnReplaced(size_t from, size_t removed, size_t inserted);
    virtual void OnTextSet() {}
    // A notification to the parent (the rich edit filters them through its event mask).
    virtual void Notify(WORD code);
    // Handles a message only the one kind knows; false leaves it to the common handling.
    virtual bool HandleOwn(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual int LineHeight(HDC dc);
    virtual void OnSelectionChanged() {}
    // Mouse and key messages pass this filter first (the rich edit's event mask); true eats them.
    virtual bool FilterInput(UINT, WPARAM, LPARAM) { return false; }

    // --- shared machinery
    DWORD Style() const;
    bool Multi() const { return (Style() & 0x0004) != 0; }  // ES_MULTILINE
    bool ReadOnly() const { return (Style() & 0x0800) != 0; }
    bool Focused() const { return m_focus; }
    // Lays the text out again (after a change of text, font or size) and refreshes the scroll bars.
    void Relayout();
    RECT FormatRect() const;
    int AlignOffset(int line) const { return AlignOffset(m_model, line); }
    int AlignOffset(const EditModel& model, int line) const;
    // Client coordinates of the top-left corner of position `pos`'s character cell.
    POINT PosToPoint(size_t pos) const { return PosToPoint(m_model, pos); }
    POINT PosToPoint(const EditModel& model, size_t pos) const;
    size_t PointToPos(POINT p) const;
    int VisibleLines() const;
    void ScrollToCaret();
    // Vertical scrolling: a pixel offset, whole lines in the plain edit.
    void ScrollTo(int y);
    virtual int MaxScroll() const;
    virtual void UpdateScrollBar();
    void UpdateCaret();
    void Changed();
    // Replaces the selection with `s` as a user edit would (limit, notifications); returns false
    // when nothing fitted.
    bool InsertUser(std::string_view s);
    void ReplaceSelection(std::string_view s, bool truncateToLimit);
    void DeleteSelectionOrChar(bool forward);
    void OnChar(BYTE ch);
    void OnKeyDown(UINT vk);
    // The clipboard: the selection copied (never a password's), cut, or replaced by what the
    // clipboard holds (its first line in a one-line box, as much as the limit takes).
    void Copy();
    void Cut();
    void Paste();
    // A selection the user made is offered as the desktop's primary selection (never a password's);
    // the middle button pastes that selection where it is pressed.
    void OfferSelection();
    void PasteSelectionAt(POINT p);
    // The input method's composition, shown at the caret in place of the selection: as much of it
    // as the limit leaves room for, nothing in a box that takes no typing.
    void SetComposition(std::string_view text);
    // What is drawn: the text, or while a composition shows the text with it in place.
    const EditModel& View() const { return m_composition.empty() ? m_model : m_shown; }
    size_t ViewCaret() const { return m_composition.empty() ? m_model.Caret() : m_composedFrom + m_composition.size(); }
    // Lays out the text with the composition in it, when the selection moved since it was.
    void Recompose(bool always = false);
    int WrapWidth() const;
    void MeasureInto(HDC dc, EditModel& model);
    bool InDialog() const;
    // False once the window went away (a notification's handler may destroy it).
    static bool Alive(HWND self, const EditControl* me) { return EditOf(self) == me; }
    void InvalidateText() { ::InvalidateRect(m_hwnd, nullptr, FALSE); }
    std::string DisplayText(const EditModel& model, size_t from, size_t to) const;
    HFONT Font() const;

    HWND m_hwnd;
    EditModel m_model;
    UINT m_limit = 30000;
    bool m_modified = false;
    bool m_focus = false;
    bool m_selecting = false;
    bool m_hideSelection = false;
    char m_passwordChar = '*';
    BYTE m_pendingLead = 0;
    int m_scrollX = 0;  // pixels
    int m_scrollY = 0;  // pixels (whole lines in the plain edit)
    int m_lineHeight = 16;
    int m_marginLeft = 2, m_marginRight = 2;
    int m_wheel = 0;
    int m_desiredX = -1;  // the column that Up and Down keep
    std::string m_composition;             // what the input method composes, not part of the text
    EditModel m_shown;                     // the text with it in place of the selection
    size_t m_composedFrom = 0, m_composedTo = 0;  // the selection it takes the place of
};

EditControl* EditOf(HWND hwnd);
LRESULT EditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT RichEditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ProgressWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Moves the focus to the next (or previous) control of a dialog that takes it, selecting an edit's
// whole text as the dialog manager does.
void MoveDialogFocus(HWND dlg, bool back);

}  // namespace platform::win
