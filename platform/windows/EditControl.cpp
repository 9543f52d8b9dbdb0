// The edit control: single-line and multi-line text entry in code page 949, with the caret, the
// selection by mouse and keys, the limit, the dialog's keys and the classic look.
#include "platform/windows/EditControl.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/base/Encoding.h"
#include "platform/text/Text.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/CommCtrl.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Wnd.h"

namespace platform::win {

namespace {

// Builds the wParam of WM_COMMAND: the control's id in the low word, the notification code in the
// high word.
WPARAM Cmd(HWND h, WORD code) { return MAKEWPARAM(static_cast<DWORD>(GetDlgCtrlID(h)), code); }

// GetKeyState sets the top bit of its short result while a key is down, which makes the value
// negative.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

// A window's data may belong to another kind of control, so the cast is checked; the result is
// null for a missing window or a different control.
EditControl* EditOf(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w && w->data ? dynamic_cast<EditControl*>(w->data.get()) : nullptr;
}

// Read from the window each time rather than kept, because messages such as EM_SETREADONLY change
// the style while the control lives.
DWORD EditControl::Style() const { return static_cast<DWORD>(GetWindowLongPtr(m_hwnd, GWL_STYLE)); }

HFONT EditControl::Font() const
{
    Window* w = Get(m_hwnd);
    return w ? w->font : nullptr;
}

// Without a parent the buffer stays empty and the answer is false. Enter, Tab and Escape behave
// differently in a multi-line edit depending on this.
bool EditControl::InDialog() const
{
    HWND p = GetParent(m_hwnd);
    char cls[16] = {};
    if (p) GetClassName(p, cls, sizeof cls);
    return std::strcmp(cls, "#32770") == 0;
}

// The parent's handler runs before this returns and may destroy the control. Code that touches
// members after a notification must check Alive first.
void EditControl::Notify(WORD code)
{
    if (HWND p = GetParent(m_hwnd)) SendMessage(p, WM_COMMAND, Cmd(m_hwnd, code), reinterpret_cast<LPARAM>(m_hwnd));
}

int EditControl::LineHeight(HDC dc)
{
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // At least 1, because scrolling and hit testing divide by the line height.
    return std::max(1, static_cast<int>(tm.tmHeight));
}

// A password shows one mask character per character, not per byte: one single-byte and one
// double-byte character, 3 bytes together, give two masks. ES_PASSWORD has no effect on a
// multi-line edit.
std::string EditControl::DisplayText(const EditModel& model, size_t from, size_t to) const
{
    const std::string& t = model.Text();
    if (!(Style() & ES_PASSWORD) || Multi()) return t.substr(from, to - from);
    std::string out;
    for (size_t i = from; i < to; i += Cp949CharLength(t, i)) out += m_passwordChar;
    return out;
}

void EditControl::Measure(HDC dc) { MeasureInto(dc, m_model); }

// Widths are stored per byte of text. For a password the mask's width sits on the first byte of
// each character and any second byte stays 0, so adding up the bytes of a range of whole
// characters gives its width.
void EditControl::MeasureInto(HDC dc, EditModel& model)
{
    std::vector<int>& adv = model.Advances();
    const std::string& t = model.Text();
    adv.assign(t.size(), 0);
    if (t.empty()) return;
    if ((Style() & ES_PASSWORD) && !Multi()) {
        SIZE sz{};
        GetTextExtentPoint32(dc, &m_passwordChar, 1, &sz);
        for (size_t i = 0; i < t.size(); i += Cp949CharLength(t, i)) adv[i] = sz.cx;
        return;
    }
    MeasureAdvances(dc, t, adv.data());
}

// The area text is laid out in: the client area less the margins and, for a single line, centred
// vertically. A height of 20 with lines of 12 gives top 4 and bottom 16.
RECT EditControl::FormatRect() const
{
    RECT r;
    GetClientRect(m_hwnd, &r);
    r.left += m_marginLeft;
    r.right -= m_marginRight;
    // Margins wider than the client give an empty area instead of a negative width.
    if (r.right < r.left) r.right = r.left;
    if (!Multi()) {
        // One line, centred in the height it has.
        int h = r.bottom - r.top;
        int top = h > m_lineHeight ? (h - m_lineHeight) / 2 : 0;
        r.top = top;
        r.bottom = top + m_lineHeight;
    }
    return r;
}

// The shift that centres or right-aligns one line. In an area 100 wide, a line of 60 moves by 20
// when centred and by 40 when right-aligned.
int EditControl::AlignOffset(const EditModel& model, int line) const
{
    DWORD s = Style();
    const auto& lines = model.Lines();
    if (line < 0 || line >= static_cast<int>(lines.size())) return 0;
    RECT f = FormatRect();
    int room = (f.right - f.left) - lines[static_cast<size_t>(line)].width;
    // A line too wide for the area starts at the left edge, so horizontal scrolling can reach all
    // of it.
    if (room <= 0) return 0;
    if ((s & 3) == ES_CENTER) return room / 2;
    if ((s & 3) == ES_RIGHT) return room;
    return 0;
}

// Needed after a change of text, font, size, margins or masking. The order matters: widths are
// measured before lines are broken, and the scroll limit depends on the new line count and line
// height.
void EditControl::Relayout()
{
    HDC dc = GetDC(m_hwnd);
    if (HFONT f = Font()) SelectObject(dc, reinterpret_cast<HGDIOBJ>(f));
    m_lineHeight = LineHeight(dc);
    Measure(dc);
    ReleaseDC(m_hwnd, dc);
    const int wrap = WrapWidth();
    m_model.Layout(wrap, Multi());
    // Wrapped text fits the width, so nothing is left to scroll sideways.
    if (wrap) m_scrollX = 0;
    // Forced, because the widths may have changed even if the selection has not.
    Recompose(true);
    // The text may now have fewer lines than the old scroll position assumed.
    m_scrollY = std::clamp(m_scrollY, 0, MaxScroll());
    UpdateScrollBar();
}

// 0 means lines are not wrapped. A wrapping edit therefore returns at least 1, or a very narrow
// one would be taken for an unwrapped one.
int EditControl::WrapWidth() const
{
    bool wrap = IsRich() || (Multi() && !(Style() & ES_AUTOHSCROLL) && !(Style() & WS_HSCROLL));
    if (!wrap) return 0;
    RECT f = FormatRect();
    return std::max(1, static_cast<int>(f.right - f.left));
}

// Builds m_shown, a copy of the text with the unfinished composition standing where the selection
// is. The model itself is not touched, so dropping the composition needs no repair of the text.
void EditControl::Recompose(bool always)
{
    if (m_composition.empty()) return;
    const size_t a = m_model.SelMin(), b = m_model.SelMax();
    // The copy is still good while the selection stays put. Callers that changed the text, the
    // font or the composition pass true to rebuild it anyway.
    if (!always && a == m_composedFrom && b == m_composedTo) return;
    std::string t = m_model.Text();
    t.replace(a, b - a, m_composition);
    m_shown.SetText(t);
    m_composedFrom = a;
    m_composedTo = b;
    HDC dc = GetDC(m_hwnd);
    if (HFONT f = Font()) SelectObject(dc, reinterpret_cast<HGDIOBJ>(f));
    MeasureInto(dc, m_shown);
    ReleaseDC(m_hwnd, dc);
    m_shown.Layout(WrapWidth(), Multi());
    m_shown.MoveCaret(ViewCaret(), false);
}

// A read-only, rich or number-only edit shows no composition: fitted stays empty, which also
// clears one shown earlier.
void EditControl::SetComposition(std::string_view text)
{
    std::string fitted;
    if (!ReadOnly() && !IsRich() && !(Style() & ES_NUMBER)) {
        // The composition would replace the selection, so selected bytes do not count against the
        // limit. With a limit of 10 and 9 bytes of which 3 are selected, 6 remain and 4 bytes may
        // be shown.
        const size_t others = m_model.Size() - (m_model.SelMax() - m_model.SelMin());
        fitted = FitBytes(text, others >= m_limit ? 0 : m_limit - others);
    }
    if (fitted == m_composition) return;
    m_composition = fitted;
    Recompose(true);
    InvalidateText();
    ScrollToCaret();
}

// Counts lines that fit completely, and at least one: a height of 50 with lines of 12 gives 4.
int EditControl::VisibleLines() const
{
    RECT r;
    GetClientRect(m_hwnd, &r);
    return std::max(1, static_cast<int>((r.bottom - r.top) / std::max(1, m_lineHeight)));
}

// The furthest scroll in pixels, which puts the last line at the bottom. With 10 lines, 4 of them
// visible and 12 pixels each, it is 6 * 12 = 72.
int EditControl::MaxScroll() const
{
    if (!Multi()) return 0;
    int lines = static_cast<int>(m_model.Lines().size());
    return std::max(0, lines - VisibleLines()) * m_lineHeight;
}

void EditControl::ScrollTo(int y)
{
    y = std::clamp(y, 0, MaxScroll());
    // A plain edit scrolls by whole lines, so 30 becomes 24 with lines of 12. A rich one may stop
    // at any pixel.
    if (!IsRich()) y = (y / std::max(1, m_lineHeight)) * m_lineHeight;
    if (y == m_scrollY) return;
    m_scrollY = y;
    UpdateScrollBar();
    UpdateCaret();
    InvalidateText();
    if (IsRich()) Notify(EN_VSCROLL);
}

// The bar counts in lines, not pixels. With 10 lines and 4 visible, nMax is 9 and nPage is 4, so
// the thumb can reach 9 - 4 + 1 = 6, which matches MaxScroll divided by the line height.
void EditControl::UpdateScrollBar()
{
    Window* w = Get(m_hwnd);
    if (!w || !(w->style & WS_VSCROLL)) return;
    int lines = static_cast<int>(m_model.Lines().size());
    int vis = VisibleLines();
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    si.nMin = 0;
    si.nMax = std::max(0, lines - 1);
    si.nPage = static_cast<UINT>(vis);
    si.nPos = m_scrollY / std::max(1, m_lineHeight);
    SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
    w->vscroll.enabled = lines > vis;
    w->ncDirty = true;
    ++w->paintSerial;
}

// The result is in client coordinates and may lie outside the client area when the position is
// scrolled out of view. The model is a parameter so the same sum also serves the text with a
// composition in it.
POINT EditControl::PosToPoint(const EditModel& model, size_t pos) const
{
    RECT f = FormatRect();
    int line = model.LineOf(pos);
    int x = f.left + AlignOffset(model, line) + model.XInLine(line, pos) - m_scrollX;
    int y = f.top + line * m_lineHeight - m_scrollY;
    return POINT{x, y};
}

// The reverse of PosToPoint for the real text. Points above the first line or below the last are
// pulled to those lines, so dragging outside the control still finds a position.
size_t EditControl::PointToPos(POINT p) const
{
    RECT f = FormatRect();
    int line = Multi() ? (p.y - f.top + m_scrollY) / std::max(1, m_lineHeight) : 0;
    if (p.y - f.top + m_scrollY < 0) line = 0;
    line = std::clamp(line, 0, static_cast<int>(m_model.Lines().size()) - 1);
    return m_model.PosInLine(line, p.x - f.left - AlignOffset(line) + m_scrollX);
}

void EditControl::UpdateCaret()
{
    // SetCaretPos names no window, so calling it without the focus could move another control's
    // caret.
    if (!m_focus) return;
    Recompose();
    POINT p = PosToPoint(View(), ViewCaret());
    SetCaretPos(p.x, p.y);
}

// Scrolls just far enough to bring the caret into view, sideways when lines are not wrapped and
// then vertically when there are several lines, and finally places the caret.
void EditControl::ScrollToCaret()
{
    RECT f = FormatRect();
    int width = f.right - f.left;
    Recompose();
    const EditModel& view = View();
    size_t caret = ViewCaret();
    int line = view.LineOf(caret);
    if (!WrapWidth()) {
        int x = AlignOffset(view, line) + view.XInLine(line, caret);
        if (x - m_scrollX > width) {
            // Jumps a quarter of the width further than needed, so that typing does not scroll at
            // every character. With width 100, the caret at 130 and text running to 200, the
            // scroll becomes 130 - 100 + 25 = 55 and the caret shows at 75.
            m_scrollX = x - width + std::max(1, width / 4);
            InvalidateText();
        } else if (x < m_scrollX) {
            m_scrollX = std::max(0, x - std::max(1, width / 4));
            InvalidateText();
        }
        // Never leave blank room on the right while text is hidden on the left.
        int total = AlignOffset(view, line) + view.Lines()[static_cast<size_t>(line)].width;
        // If the text ended at that caret, at 130, a scroll of 55 would leave the right quarter
        // blank, so it is pulled back to 130 - 100 = 30.
        if (m_scrollX > 0 && total - m_scrollX < width) {
            m_scrollX = std::max(0, total - width);
            InvalidateText();
        }
    }
    if (Multi()) {
        int top = line * m_lineHeight;
        RECT cr;
        GetClientRect(m_hwnd, &cr);
        // A plain edit counts whole lines, so a line cut off at the bottom is treated as hidden.
        // With 4 lines of 12 visible and no scroll, a caret on line index 5 ends at 72, beyond 48,
        // and scrolls to 24.
        int vis = IsRich() ? std::max(m_lineHeight, static_cast<int>(cr.bottom - cr.top)) : VisibleLines() * m_lineHeight;
        if (top < m_scrollY)
            ScrollTo(top);
        else if (top + m_lineHeight > m_scrollY + vis)
            ScrollTo(top + m_lineHeight - vis);
    }
    // ScrollTo places the caret only when the position really changes, so it is placed once more
    // here for the other cases.
    UpdateCaret();
}

// Does nothing here. ReplaceSelection calls it with the start, the removed length and the inserted
// length, once the model has changed but before the new layout.
void EditControl::OnReplaced(size_t, size_t, size_t) {}

void EditControl::Changed()
{
    // WM_GETTEXT is left to DefWindowProc, so the window's own text has to follow the model.
    if (Window* w = Get(m_hwnd)) w->text = m_model.Text();
    Relayout();
    ScrollToCaret();
    InvalidateText();
}

// Typing, deleting, cutting and pasting all come through here. It changes the model, lays it out
// again and tells the parent, first with EN_UPDATE and then with EN_CHANGE.
void EditControl::ReplaceSelection(std::string_view s, bool truncateToLimit)
{
    size_t from = m_model.SelMin(), to = m_model.SelMax();
    std::string_view ins = s;
    if (truncateToLimit) {
        size_t others = m_model.Size() - (to - from);
        // Selected bytes are about to go, so they free room. With a limit of 10, 8 bytes present
        // and 2 selected, 4 bytes fit; a longer insertion is cut and the parent hears EN_MAXTEXT,
        // but the part that fits still goes in.
        size_t room = others >= m_limit ? 0 : m_limit - others;
        ins = FitBytes(s, room);
        if (ins.size() < s.size()) Notify(EN_MAXTEXT);
    }
    // Nothing to insert and nothing selected is no change, so the modified flag stays and no
    // change notification is sent.
    if (ins.empty() && from == to) return;
    // Widened to whole characters, so that half of a double-byte character is not left behind.
    size_t a = m_model.BoundaryBefore(from), b = m_model.BoundaryAfter(to);
    m_model.Replace(a, b, ins);
    OnReplaced(a, b - a, ins.size());
    m_modified = true;
    // -1 means no column is remembered for moving up and down.
    m_desiredX = -1;
    Changed();
    // The handle is copied first because the handler of EN_UPDATE may destroy this object;
    // EN_CHANGE is sent only if it is still alive.
    HWND self = m_hwnd;
    Notify(EN_UPDATE);
    if (Alive(self, this)) Notify(EN_CHANGE);
}

// Typed input is refused whole when it does not fit, unlike a paste, which is cut to size. A
// double-byte character thus goes in complete or not at all.
bool EditControl::InsertUser(std::string_view s)
{
    if (ReadOnly()) {
        MessageBeep(0);
        return false;
    }
    size_t from = m_model.SelMin(), to = m_model.SelMax();
    size_t others = m_model.Size() - (to - from);
    if (others + s.size() > m_limit) {
        Notify(EN_MAXTEXT);
        return false;
    }
    ReplaceSelection(s, false);
    return true;
}

void EditControl::DeleteSelectionOrChar(bool forward)
{
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    if (!m_model.HasSelection()) {
        size_t c = m_model.Caret();
        size_t other = forward ? m_model.NextChar(c) : m_model.PrevChar(c);
        // At the start or end of the text there is no neighbour to delete.
        if (other == c) return;
        // A single character is deleted by selecting it first, so it takes the same path as a
        // deleted selection.
        m_model.Select(std::min(c, other), std::max(c, other));
    }
    ReplaceSelection({}, false);
}

// A double-byte character arrives as two messages. Its first byte waits in m_pendingLead and
// nothing is inserted until the second one comes.
void EditControl::OnChar(BYTE ch)
{
    if (m_pendingLead) {
        BYTE lead = m_pendingLead;
        m_pendingLead = 0;
        if (IsCp949TrailByte(ch)) {
            char pair[2] = {static_cast<char>(lead), static_cast<char>(ch)};
            InsertUser(std::string_view(pair, 2));
            return;
        }
        // A lead byte without its second half is dropped; the character that came goes on.
    }
    if (IsCp949LeadByte(ch)) {
        m_pendingLead = ch;
        return;
    }
    DWORD s = Style();
    switch (ch) {
    case 8: DeleteSelectionOrChar(false); return;
    case 1:  // Ctrl+A
        m_model.Select(0, m_model.Size());
        InvalidateText();
        UpdateCaret();
        OfferSelection();
        return;
    // The clipboard's keys send the edit its own messages, so a window that subclasses it sees them.
    case 3: SendMessage(m_hwnd, WM_COPY, 0, 0); return;      // Ctrl+C
    case 0x16: SendMessage(m_hwnd, WM_PASTE, 0, 0); return;  // Ctrl+V
    case 0x18: SendMessage(m_hwnd, WM_CUT, 0, 0); return;    // Ctrl+X
    case '\r':
        // In a dialog without ES_WANTRETURN no line break is inserted, because OnKeyDown uses
        // Enter for the default button.
        if (Multi() && ((s & ES_WANTRETURN) || !InDialog())) InsertUser("\r\n");
        return;
    case '\n':
        // Ctrl+Enter arrives as a line feed, so it breaks the line even where Enter presses the
        // default button.
        if (Multi()) InsertUser("\r\n");
        return;
    case '\t':
        // A multi-line edit asks for all keys, so the dialog manager does not move the focus on
        // Tab and the edit has to request it itself.
        if (Multi() && InDialog()) {
            SendMessage(GetParent(m_hwnd), 0x0028 /* WM_NEXTDLGCTL */, ShiftDown() ? 1 : 0, 0);
        } else if (Multi()) {
            InsertUser("\t");
        }
        return;
    }
    // Other control characters, such as Escape, must not end up in the text.
    if (ch < 0x20 || ch == 0x7F) return;
    if ((s & ES_NUMBER) && (ch < '0' || ch > '9')) {
        MessageBeep(0);
        return;
    }
    char c = static_cast<char>(ch);
    if ((s & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((s & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    InsertUser(std::string_view(&c, 1));
}

// Handles movement and editing keys; the text itself comes through OnChar.
void EditControl::OnKeyDown(UINT vk)
{
    bool shift = ShiftDown(), ctrl = CtrlDown();
    size_t caret = m_model.Caret();
    int line = m_model.LineOf(caret);
    const auto& lines = m_model.Lines();
    // With Shift the selection grows or shrinks from its fixed end, otherwise it collapses to the
    // new caret. Vertical moves pass true to keep the remembered column; other moves forget it.
    auto moveTo = [&](size_t pos, bool keepColumn = false) {
        if (!keepColumn) m_desiredX = -1;
        m_model.MoveCaret(pos, shift);
        InvalidateText();
        ScrollToCaret();
        OnSelectionChanged();
        if (shift) OfferSelection();
    };
    auto column = [&] {
        if (m_desiredX < 0) m_desiredX = AlignOffset(line) + m_model.XInLine(line, caret);
        return m_desiredX;
    };
    switch (vk) {
    case VK_LEFT:
        // Without Shift, an arrow key first collapses a selection to the edge on that side instead
        // of moving a character.
        if (m_model.HasSelection() && !shift) return moveTo(m_model.SelMin());
        return moveTo(ctrl ? m_model.WordLeft(caret) : m_model.PrevChar(caret));
    case VK_RIGHT:
        if (m_model.HasSelection() && !shift) return moveTo(m_model.SelMax());
        return moveTo(ctrl ? m_model.WordRight(caret) : m_model.NextChar(caret));
    case VK_HOME: return moveTo(ctrl || !Multi() ? 0 : lines[static_cast<size_t>(line)].start);
    case VK_END: return moveTo(ctrl || !Multi() ? m_model.Size() : lines[static_cast<size_t>(line)].end);
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // A single line has no line above or below, so Up and Down step by one character, and the
        // page keys do nothing.
        if (!Multi()) {
            if (vk == VK_UP) return moveTo(m_model.PrevChar(caret));
            if (vk == VK_DOWN) return moveTo(m_model.NextChar(caret));
            return;
        }
        // A page is one line less than what is visible, so one line stays in sight: with 5
        // visible, the caret moves 4.
        int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : std::max(1, VisibleLines() - 1);
        int target = line + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step);
        target = std::clamp(target, 0, static_cast<int>(lines.size()) - 1);
        int x = column();
        // The column includes the alignment shift of the line it was taken from, so the shift of
        // the target line is taken off before looking for the position.
        return moveTo(m_model.PosInLine(target, x - AlignOffset(target)), true);
    }
    case VK_DELETE:
        if (shift) {
            SendMessage(m_hwnd, WM_CUT, 0, 0);
            return;
        }
        DeleteSelectionOrChar(true);
        return;
    case VK_INSERT:
        // Shift+Insert pastes and Ctrl+Insert copies; with both held, Shift wins.
        if (shift || ctrl) SendMessage(m_hwnd, shift ? WM_PASTE : WM_COPY, 0, 0);
        return;
    case VK_RETURN:
        if (Multi() && !(Style() & ES_WANTRETURN) && InDialog()) {
            // A multi-line edit takes every key from the dialog manager; Enter still presses the
            // dialog's default button.
            HWND dlg = GetParent(m_hwnd);
            DWORD def = static_cast<DWORD>(SendMessage(dlg, 0x0400 /* DM_GETDEFID */, 0, 0));
            // As in IsDialogMessage, a dialog without a default button gets IDOK, and a disabled
            // button stops the command.
            int id = HIWORD(def) == 0x534B ? LOWORD(def) : IDOK;
            HWND b = GetDlgItem(dlg, id);
            if (b && !IsWindowEnabled(b)) return;
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<DWORD>(id), 0), reinterpret_cast<LPARAM>(b));
        }
        return;
    case VK_ESCAPE:
        // Posted rather than sent, so the dialog closes after this key has been dealt with and not
        // while the control is still handling it.
        if (Multi() && InDialog()) PostMessage(GetParent(m_hwnd), WM_CLOSE, 0, 0);
        return;
    }
}

void EditControl::Copy()
{
    if (!m_model.HasSelection() || ((Style() & ES_PASSWORD) && !Multi())) return;
    SetClipboardText(std::string_view(m_model.Text()).substr(m_model.SelMin(), m_model.SelMax() - m_model.SelMin()));
}

void EditControl::Cut()
{
    // Repeats the conditions of Copy: where Copy would quietly refuse, as for a password, the text
    // must not be deleted either.
    if (ReadOnly() || !m_model.HasSelection() || ((Style() & ES_PASSWORD) && !Multi())) return;
    Copy();
    ReplaceSelection({}, false);
}

void EditControl::Paste()
{
    if (ReadOnly()) return;
    const std::string text = PastableText(GetClipboardText(), Multi());
    // With nothing to paste, the selection is kept rather than deleted.
    if (text.empty()) return;
    // A first byte still waiting for its second must not join with a character typed after the
    // pasted text.
    m_pendingLead = 0;
    ReplaceSelection(text, true);
}

// Publishes the selected text as the primary selection, the one a middle click pastes. Passwords
// are left out, as they are in Copy.
void EditControl::OfferSelection()
{
    if (!m_model.HasSelection() || ((Style() & ES_PASSWORD) && !Multi())) return;
    SetPrimarySelectionText(std::string_view(m_model.Text()).substr(m_model.SelMin(), m_model.SelMax() - m_model.SelMin()));
}

// Moving the caret first drops the old selection, so the text is inserted at the pointer and does
// not replace what was selected.
void EditControl::PasteSelectionAt(POINT p)
{
    m_model.MoveCaret(PointToPos(p), false);
    m_desiredX = -1;
    OnSelectionChanged();
    InvalidateText();
    ScrollToCaret();
    // Stays in scope while WM_PASTE is handled, so it covers the whole paste, even when a
    // subclassing window sees the message first.
    PasteFromPrimarySelection from;
    SendMessage(m_hwnd, WM_PASTE, 0, 0);
}

// False means the message was not taken, and Handle carries on with its normal work.
bool EditControl::HandleOwn(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

void EditControl::Paint(HDC dc, const RECT& client)
{
    HWND parent = GetParent(m_hwnd);
    bool enabled = IsWindowEnabled(m_hwnd) != FALSE;
    // A read-only or disabled edit asks its parent for colours as a static control does.
    UINT colorMsg = (ReadOnly() || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // Defaults go into the device context before the parent is asked, because the parent may
    // replace them there. They are read back after the background has been filled.
    SetBkColor(dc, GetSysColor(colorMsg == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    HBRUSH bg = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, colorMsg, reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(m_hwnd)))
                       : nullptr;
    if (!bg) bg = GetSysColorBrush(colorMsg == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
    FillRect(dc, &client, bg);
    COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    COLORREF back = GetBkColor(dc);
    if (HFONT f = Font()) SelectObject(dc, reinterpret_cast<HGDIOBJ>(f));
    RECT fr = FormatRect();
    // Clipped at the sides to the text area, so text scrolled sideways does not run into the
    // margins.
    IntersectClipRect(dc, fr.left, client.top, fr.right, client.bottom);
    Recompose();
    const EditModel& view = View();
    const bool composing = !m_composition.empty();
    // A composition stands where the selection was, so no selection shows beside it.
    bool showSel = !composing && m_model.HasSelection() && (m_focus || (Style() & ES_NOHIDESEL)) && !m_hideSelection;
    size_t s0 = m_model.SelMin(), s1 = m_model.SelMax();
    const auto& lines = view.Lines();
    const auto& adv = const_cast<EditModel&>(view).Advances();
    // Drawing starts at the first line in view and stops below the client area, so long texts cost
    // no more than what is seen.
    int first = m_scrollY / std::max(1, m_lineHeight);
    for (int i = std::max(0, first); i < static_cast<int>(lines.size()); ++i) {
        int y = fr.top + i * m_lineHeight - m_scrollY;
        if (y >= client.bottom) break;
        const EditLine& l = lines[static_cast<size_t>(i)];
        int x = fr.left + AlignOffset(view, i) - m_scrollX;
        if (composing) {
            // The composition is marked as the input method's, not yet typed: underlined.
            const size_t c0 = std::clamp(m_composedFrom, l.start, l.end);
            // Clamping to the line leaves the part of the composition that lies on it, so a
            // composition wrapped over two lines is underlined on both.
            const size_t c1 = std::clamp(m_composedFrom + m_composition.size(), l.start, l.end);
            if (c0 < c1) {
                RECT u{x + view.XInLine(i, c0), y + m_lineHeight - 2, x + view.XInLine(i, c1), y + m_lineHeight};
                HBRUSH ub = CreateSolidBrush(text);
                FillRect(dc, &u, ub);
                DeleteObject(reinterpret_cast<HGDIOBJ>(ub));
            }
        }
        // Three pieces: before, inside and after the selection.
        size_t cuts[4] = {l.start, std::clamp(s0, l.start, l.end), std::clamp(s1, l.start, l.end), l.end};
        // The whole line becomes the first piece. This also matters while composing, when s0 and
        // s1 count in the model and not in the text being drawn.
        if (!showSel) cuts[1] = cuts[2] = l.end;
        for (int k = 0; k < 3; ++k) {
            size_t a = cuts[k], b = cuts[k + 1];
            if (a >= b) continue;
            int w = 0;
            for (size_t j = a; j < b; ++j) w += adv[j];
            bool sel = k == 1;
            SetBkMode(dc, sel ? OPAQUE : TRANSPARENT);
            SetBkColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHT) : back);
            SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
            if (sel) {
                RECT hr{x, y, x + w, y + m_lineHeight};
                HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
                FillRect(dc, &hr, hb);
                DeleteObject(reinterpret_cast<HGDIOBJ>(hb));
            }
            std::string shown = DisplayText(view, a, b);
            TextOut(dc, x, y, shown.data(), static_cast<int>(shown.size()));
            x += w;
        }
    }
}

// Each message is offered to HandleOwn first, then key and mouse input to FilterInput, and what
// neither takes reaches the switch.
LRESULT EditControl::Handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT own = 0;
    if (HandleOwn(msg, wParam, lParam, &own)) return own;
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST)) {
        if (FilterInput(msg, wParam, lParam)) return 0;
    }
    switch (msg) {
    case WM_NCCREATE: {
        // The default handling runs first, and the model then takes its text from the window.
        LRESULT r = DefWindowProc(m_hwnd, msg, wParam, lParam);
        if (Window* w = Get(m_hwnd)) {
            m_model.SetText(w->text);
            OnTextSet();
        }
        return r;
    }
    case WM_CREATE:
        Relayout();
        return 0;
    case WM_SETTEXT: {
        const char* t = lParam ? reinterpret_cast<const char*>(lParam) : "";
        m_model.SetText(t);
        OnTextSet();
        // New text starts from a fresh state: scrolled to the top left, unmodified and with no
        // half character waiting.
        m_scrollX = 0;
        m_scrollY = 0;
        m_modified = false;
        m_pendingLead = 0;
        Changed();
        HWND self = m_hwnd;
        Notify(EN_UPDATE);
        if (Alive(self, this)) Notify(EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return DefWindowProc(m_hwnd, msg, wParam, lParam);
    case WM_SETFONT: {
        // The redraw flag is withheld here, since the text has yet to be laid out in the new font;
        // the caller's wish is followed below.
        DefWindowProc(m_hwnd, msg, wParam, 0);
        Relayout();
        ScrollToCaret();
        if (LOWORD(lParam)) InvalidateText();
        return 0;
    }
    case WM_SIZE:
        Relayout();
        ScrollToCaret();
        InvalidateText();
        return 0;
    // Claims the background is erased, because Paint fills the whole client area itself; erasing
    // first would just flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hwnd, &ps);
        RECT client;
        GetClientRect(m_hwnd, &client);
        // Paint changes the font, colours and clipping, which are all put back afterwards.
        int saved = SaveDC(dc);
        Paint(dc, client);
        RestoreDC(dc, saved);
        EndPaint(m_hwnd, &ps);
        return 0;
    }
    case WM_ENABLE:
        InvalidateText();
        return 0;
    // These answers steer the dialog manager: DLGC_HASSETSEL makes tabbing in select the text, and
    // DLGC_WANTALLKEYS sends Enter, Tab and Escape to a multi-line edit.
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multi()) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        m_focus = true;
        CreateCaret(m_hwnd, nullptr, 1, m_lineHeight);
        // What the input method composes goes on here: the focus came while it composed.
        SetComposition(CompositionText());
        UpdateCaret();
        ShowCaret(m_hwnd);
        InvalidateText();
        // Sent last, because the parent's handler may destroy the control.
        Notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        m_focus = false;
        m_pendingLead = 0;
        m_selecting = false;
        // What the input method composes here is typed as the focus leaves, as the edit control
        // completes an input method's composition: nothing of it is lost, nor handed over again later.
        HWND self = m_hwnd;
        if (!m_composition.empty()) CompleteComposition(self);
        // Completing the composition can change the text and run the parent's handlers, which may
        // destroy this object.
        if (!Alive(self, this)) return 0;
        // If completing it did not clear the composition, it is dropped here, so the view goes
        // back to the plain text.
        if (!m_composition.empty()) {
            m_composition.clear();
            ScrollToCaret();
        }
        {
            HWND owner = nullptr;
            CaretVisibleNow(&owner, nullptr);
            // The window gaining the focus may already have made its own caret, which must not be
            // destroyed.
            if (owner == m_hwnd) DestroyCaret();
        }
        InvalidateText();
        Notify(EN_KILLFOCUS);
        return 0;
    }
    case WM_CHAR: OnChar(static_cast<BYTE>(wParam)); return 0;
    case WM_IME_CHAR:
        // A value above 0xFF carries both bytes, the first one in the high half: 0xB0A1 is
        // inserted as 0xB0 followed by 0xA1.
        if (wParam > 0xFF) {
            char pair[2] = {static_cast<char>((wParam >> 8) & 0xFF), static_cast<char>(wParam & 0xFF)};
            m_pendingLead = 0;
            InsertUser(std::string_view(pair, 2));
        } else {
            OnChar(static_cast<BYTE>(wParam));
        }
        return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); return 0;
    case WM_IME_COMPOSITION:
        if (lParam & GCS_COMPSTR) SetComposition(CompositionText());
        return 0;
    case WM_COPY: Copy(); return 0;
    case WM_CUT: Cut(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR:
        // Deletes the selection without touching the clipboard.
        if (!ReadOnly() && m_model.HasSelection()) ReplaceSelection({}, false);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        HWND self = m_hwnd;
        if (GetFocus() != self) SetFocus(self);
        // Taking the focus runs other windows' handlers, which may destroy this control or move
        // the focus on; the click is then ignored.
        if (!Alive(self, this) || GetFocus() != self) return 0;
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        size_t pos = PointToPos(p);
        m_desiredX = -1;
        if (msg == WM_LBUTTONDBLCLK) {
            // A double click selects the word under the pointer.
            size_t a = pos, b = pos;
            const std::string& t = m_model.Text();
            // A word is a run without spaces, tabs or line breaks. The steps go by whole
            // characters, so the second byte of a double-byte character is not mistaken for one of
            // these.
            auto word = [&](size_t i) { return i < t.size() && t[i] != ' ' && t[i] != '\t' && t[i] != '\r' && t[i] != '\n'; };
            while (a > 0 && word(m_model.PrevChar(a))) a = m_model.PrevChar(a);
            while (word(b)) b = m_model.NextChar(b);
            m_model.Select(a, b);
            OfferSelection();
        } else {
            m_model.MoveCaret(pos, (wParam & MK_SHIFT) != 0);
            // Capturing the mouse keeps the drag going when the pointer leaves the control.
            SetCapture(m_hwnd);
            m_selecting = true;
        }
        InvalidateText();
        ScrollToCaret();
        OnSelectionChanged();
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_selecting && GetCapture() == m_hwnd) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            size_t pos = PointToPos(p);
            // Movement within the same character changes nothing, so it is not redrawn.
            if (pos != m_model.Caret()) {
                m_model.MoveCaret(pos, true);
                InvalidateText();
                ScrollToCaret();
                OnSelectionChanged();
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_selecting) {
            m_selecting = false;
            if (GetCapture() == m_hwnd) ReleaseCapture();
            // The selection is published when the drag ends, not at each step of it.
            OfferSelection();
        }
        return 0;
    case WM_MBUTTONDOWN: {
        if (ReadOnly()) return 0;
        HWND self = m_hwnd;
        if (GetFocus() != self) SetFocus(self);
        if (!Alive(self, this) || GetFocus() != self) return 0;
        PasteSelectionAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    // Another window took the mouse, so the drag ends where it is.
    case WM_CAPTURECHANGED: m_selecting = false; return 0;
    case WM_MOUSEWHEEL: {
        if (!Multi()) return DefWindowProc(m_hwnd, msg, wParam, lParam);
        // Fine-grained wheels send parts of a notch, so the remainder is kept. With 120 to a
        // notch, three steps of 50 add up to 150: one notch scrolls three lines and 30 is left
        // over.
        m_wheel += static_cast<short>(HIWORD(wParam));
        int notches = m_wheel / WHEEL_DELTA;
        m_wheel -= notches * WHEEL_DELTA;
        if (notches) ScrollTo(m_scrollY - notches * 3 * m_lineHeight);
        return 0;
    }
    case WM_VSCROLL: {
        if (!Multi()) return 0;
        // A page in a plain edit keeps one line of overlap; a rich one moves by its whole height,
        // set just below.
        int page = std::max(1, VisibleLines() - (IsRich() ? 0 : 1)) * m_lineHeight;
        if (IsRich()) {
            RECT r;
            GetClientRect(m_hwnd, &r);
            page = std::max(m_lineHeight, static_cast<int>(r.bottom - r.top));
        }
        switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(m_scrollY - m_lineHeight); break;
        case SB_LINEDOWN: ScrollTo(m_scrollY + m_lineHeight); break;
        case SB_PAGEUP: ScrollTo(m_scrollY - page); break;
        case SB_PAGEDOWN: ScrollTo(m_scrollY + page); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(MaxScroll()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            int pos = static_cast<short>(HIWORD(wParam));
            // The message has just 16 bits for the position, so tracking takes it from the
            // window's scroll state.
            if (Window* w = Get(m_hwnd); w && LOWORD(wParam) == SB_THUMBTRACK) pos = w->vscroll.trackPos;
            ScrollTo(IsRich() ? pos : pos * m_lineHeight);
            break;
        }
        }
        return 0;
    }
    case EM_GETSEL: {
        DWORD a = static_cast<DWORD>(m_model.SelMin()), b = static_cast<DWORD>(m_model.SelMax());
        // The pointers receive the full positions, while the packed return value stops at 0xFFFF
        // for each end.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
        return static_cast<LRESULT>(MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF)));
    }
    case EM_SETSEL: {
        // Narrowed to int first, so that a -1 passed in a wider parameter is seen as negative.
        long a = static_cast<long>(static_cast<int>(wParam)), b = static_cast<long>(static_cast<int>(lParam));
        size_t n = m_model.Size();
        // A negative start removes the selection and leaves the caret where it is; a negative end
        // means the end of the text, so 0 and -1 select everything.
        if (a < 0) {
            m_model.MoveCaret(m_model.Caret(), false);
        } else {
            size_t ea = std::min(static_cast<size_t>(a), n);
            size_t eb = b < 0 ? n : std::min(static_cast<size_t>(b), n);
            m_model.Select(ea, eb);
        }
        m_desiredX = -1;
        InvalidateText();
        // The caret is placed but not scrolled into view; EM_SCROLLCARET does that.
        UpdateCaret();
        OnSelectionChanged();
        return 0;
    }
    case EM_REPLACESEL: {
        const char* t = lParam ? reinterpret_cast<const char*>(lParam) : "";
        m_pendingLead = 0;
        // There is no read-only test on this path, so a program can change text that the user
        // cannot. Text over the limit is cut.
        ReplaceSelection(t, true);
        return 0;
    }
    case EM_LIMITTEXT:
        // 0 asks for the largest limit. Text already longer than a new limit is left as it is.
        m_limit = wParam ? static_cast<UINT>(std::min<WPARAM>(wParam, kEditMaxLimit)) : kEditMaxLimit;
        return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(m_limit);
    case EM_SETREADONLY: {
        DWORD s = Style();
        SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (s | ES_READONLY) : (s & ~ES_READONLY)));
        InvalidateText();
        return TRUE;
    }
    case EM_GETMODIFY: return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY: m_modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(m_model.Lines().size());
    case EM_LINEINDEX: {
        int line = static_cast<int>(wParam);
        // A negative number means the line with the caret, and one past the last line gives -1.
        if (line < 0) line = m_model.LineOf(m_model.Caret());
        const auto& lines = m_model.Lines();
        if (line >= static_cast<int>(lines.size())) return -1;
        return static_cast<LRESULT>(lines[static_cast<size_t>(line)].start);
    }
    case EM_LINEFROMCHAR: {
        long pos = static_cast<long>(static_cast<int>(wParam));
        return m_model.LineOf(pos < 0 ? m_model.SelMin() : static_cast<size_t>(pos));
    }
    case EM_LINELENGTH: {
        long pos = static_cast<long>(static_cast<int>(wParam));
        // The parameter is a position in the text, not a line number; a negative one stands for
        // the start of the selection.
        const EditLine& l = m_model.Lines()[static_cast<size_t>(m_model.LineOf(pos < 0 ? m_model.SelMin() : static_cast<size_t>(pos)))];
        return static_cast<LRESULT>(l.end - l.start);
    }
    case EM_GETLINE: {
        const auto& lines = m_model.Lines();
        if (!lParam || wParam >= lines.size()) return 0;
        const EditLine& l = lines[wParam];
        WORD room = 0;
        // The caller puts the buffer's size in its first two bytes. It is copied out because the
        // buffer need not be aligned, and it has to be read before the text overwrites it.
        std::memcpy(&room, reinterpret_cast<void*>(lParam), sizeof room);
        size_t n = Cp949SafeCut(std::string_view(m_model.Text()).substr(l.start, l.end - l.start), room);
        // No terminating null is written; the caller has to use the returned length.
        std::memcpy(reinterpret_cast<char*>(lParam), m_model.Text().data() + l.start, n);
        return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
        if (Multi()) return m_scrollY / std::max(1, m_lineHeight);
        // For a single line the answer is the first character in view, not a line number.
        return static_cast<LRESULT>(m_model.PosInLine(0, m_scrollX));
    case EM_LINESCROLL:
        if (!Multi()) return FALSE;
        ScrollTo(m_scrollY + static_cast<int>(lParam) * m_lineHeight);
        return TRUE;
    case EM_SCROLL: {
        if (!Multi()) return FALSE;
        int before = m_scrollY;
        SendMessage(m_hwnd, WM_VSCROLL, wParam, 0);
        // Reports the lines really scrolled, which at either end of the text may be fewer than
        // asked for.
        return MAKELONG(static_cast<DWORD>((m_scrollY - before) / std::max(1, m_lineHeight)) & 0xFFFF, TRUE);
    }
    case EM_SCROLLCARET: ScrollToCaret(); return TRUE;
    case EM_SETPASSWORDCHAR: {
        DWORD s = Style();
        // A zero turns masking off but keeps the old character. The layout is redone because
        // masked and plain text differ in width.
        if (wParam) m_passwordChar = static_cast<char>(wParam);
        SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (s | ES_PASSWORD) : (s & ~ES_PASSWORD)));
        Relayout();
        InvalidateText();
        return 0;
    }
    // The cast to BYTE keeps a character of 0x80 or above from becoming a negative result.
    case EM_GETPASSWORDCHAR: return (Style() & ES_PASSWORD) ? static_cast<BYTE>(m_passwordChar) : 0;
    case EM_SETMARGINS:
        // Only the margins named in the flags change; the other keeps its value.
        if (wParam & EC_LEFTMARGIN) m_marginLeft = LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN) m_marginRight = HIWORD(lParam);
        Relayout();
        InvalidateText();
        return 0;
    case EM_GETMARGINS: return MAKELONG(static_cast<DWORD>(m_marginLeft), static_cast<DWORD>(m_marginRight));
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect();
        return 0;
    case EM_POSFROMCHAR: {
        POINT p = PosToPoint(std::min(static_cast<size_t>(wParam), m_model.Size()));
        // Each coordinate keeps its low 16 bits, so a caller has to read them as signed to recover
        // a point scrolled out to the left or above.
        return MAKELONG(static_cast<DWORD>(p.x) & 0xFFFF, static_cast<DWORD>(p.y) & 0xFFFF);
    }
    case EM_CHARFROMPOS: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        size_t pos = PointToPos(p);
        return MAKELONG(static_cast<DWORD>(pos) & 0xFFFF, static_cast<DWORD>(m_model.LineOf(pos)) & 0xFFFF);
    }
    // No undo history is kept, so there is nothing to take back.
    case EM_CANUNDO:
    case EM_UNDO: return FALSE;
    case EM_EMPTYUNDOBUFFER: return 0;
    }
    return DefWindowProc(m_hwnd, msg, wParam, lParam);
}

LRESULT EditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Get(hwnd);
    if (!w) return 0;
    // The control's object is made on the first message the window gets and is owned by the
    // window, so it exists before WM_NCCREATE is handled.
    if (!w->data) w->data = std::make_unique<EditControl>(hwnd);
    EditControl* e = dynamic_cast<EditControl*>(w->data.get());
    // A window whose data belongs to another kind of control gets the default handling.
    if (!e) return DefWindowProc(hwnd, msg, wParam, lParam);
    return e->Handle(msg, wParam, lParam);
}

}  // namespace platform::win
