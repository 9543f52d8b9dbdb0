/*
 * Holds an edit box's text as CP949 bytes with a caret and anchor, and breaks it into lines.
 * Replace and SetText end in Reindex, which marks where characters start and zeroes the byte
 * widths, so widths must be filled in again before Layout gives useful lines. LineOf, XInLine and
 * PosInLine then translate between byte positions, lines and pixels from the last Layout, and are
 * stale after an edit until it runs again. Positions are byte offsets, and the selection code
 * rounds them to character boundaries so that no double-byte character or CR LF pair is split.
 */
#include "platform/windows/EditModel.h"

#include <algorithm>

#include "platform/base/Encoding.h"
#include "platform/text/Text.h"

namespace platform::win {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the hard break at `i` (0 when there is none).
size_t BreakAt(const std::string& t, size_t i)
{
    // The CR test comes before the LF test so that a CR LF pair counts as one break of 2 bytes; a
    // lone CR or LF counts as 1.
    if (i >= t.size()) return 0;
    if (t[i] == '\r') return (i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
    if (t[i] == '\n') return 1;
    return 0;
}

}  // namespace

void EditModel::Reindex()
{
    // Only first bytes get marked: the trail byte of a double-byte character and the LF of a CR LF
    // pair stay false, which makes the caret step over either as one unit.
    m_start.assign(m_text.size(), false);
    for (size_t i = 0; i < m_text.size();) {
        m_start[i] = true;
        size_t len = (m_text[i] == '\r' && i + 1 < m_text.size() && m_text[i + 1] == '\n') ? 2 : Cp949CharLength(m_text, i);
        i += len;
    }
    m_advance.assign(m_text.size(), 0);
}

size_t EditModel::BoundaryBefore(size_t pos) const
{
    if (pos >= m_text.size()) return m_text.size();
    while (pos > 0 && !m_start[pos]) --pos;
    return pos;
}

size_t EditModel::BoundaryAfter(size_t pos) const
{
    if (pos >= m_text.size()) return m_text.size();
    while (pos < m_text.size() && !m_start[pos]) ++pos;
    return pos;
}

size_t EditModel::PrevChar(size_t pos) const
{
    pos = BoundaryBefore(std::min(pos, m_text.size()));
    if (pos == 0) return 0;
    // Starting from pos - 1 lands inside the previous character, and rounding down finds its first
    // byte.
    return BoundaryBefore(pos - 1);
}

size_t EditModel::NextChar(size_t pos) const
{
    pos = BoundaryAfter(pos);
    if (pos >= m_text.size()) return m_text.size();
    return BoundaryAfter(pos + 1);
}

bool EditModel::IsDoubleByteAt(size_t pos) const
{
    return pos < m_text.size() && m_start[pos] && Cp949CharLength(m_text, pos) == 2;
}

// Skips blanks and breaks leftwards, then the word before them: in "ab cd", 5 goes to 3 and 3 goes
// to 0.
size_t EditModel::WordLeft(size_t pos) const
{
    pos = PrevChar(pos);
    while (pos > 0 && (IsBlank(m_text[pos]) || BreakAt(m_text, pos))) pos = PrevChar(pos);
    while (pos > 0) {
        size_t p = PrevChar(pos);
        if (IsBlank(m_text[p]) || BreakAt(m_text, p)) break;
        pos = p;
    }
    return pos;
}

size_t EditModel::WordRight(size_t pos) const
{
    size_t n = m_text.size();
    pos = BoundaryAfter(pos);
    while (pos < n && !IsBlank(m_text[pos]) && !BreakAt(m_text, pos)) pos = NextChar(pos);
    while (pos < n && (IsBlank(m_text[pos]) || BreakAt(m_text, pos))) pos = NextChar(pos);
    return pos;
}

void EditModel::Select(size_t anchor, size_t caret)
{
    anchor = std::min(anchor, m_text.size());
    caret = std::min(caret, m_text.size());
    // An empty selection is handled apart because the outward rounding below would turn a position
    // inside a double-byte character into a selection of that character.
    if (anchor == caret) {
        m_anchor = m_caret = BoundaryAfter(caret);
        return;
    }
    if (anchor < caret) {
        m_anchor = BoundaryBefore(anchor);
        m_caret = BoundaryAfter(caret);
    } else {
        m_anchor = BoundaryAfter(anchor);
        m_caret = BoundaryBefore(caret);
    }
}

void EditModel::MoveCaret(size_t pos, bool extend)
{
    pos = BoundaryAfter(std::min(pos, m_text.size()));
    m_caret = pos;
    if (!extend) m_anchor = pos;
}

// The range is widened to whole characters, so the returned start can lie before the one asked
// for.
size_t EditModel::Replace(size_t from, size_t to, std::string_view s)
{
    if (from > to) std::swap(from, to);
    from = BoundaryBefore(std::min(from, m_text.size()));
    to = BoundaryAfter(std::min(to, m_text.size()));
    m_text.replace(from, to - from, s);
    Reindex();
    // The inserted text may itself end in half a character; the caret still stops on a boundary.
    m_anchor = m_caret = BoundaryAfter(from + s.size());
    return from;
}

void EditModel::SetText(std::string_view s)
{
    m_text.assign(s);
    Reindex();
    m_anchor = m_caret = 0;
}

void EditModel::Layout(int wrapWidth, bool multiLine)
{
    const std::string& t = m_text;
    const size_t n = t.size();
    // The loops below index widths by byte, so the two sizes must agree.
    if (m_advance.size() != n) m_advance.assign(n, 0);
    m_lines.clear();
    if (!multiLine) {
        int w = 0;
        for (size_t i = 0; i < n; ++i) w += m_advance[i];
        // A one-line box keeps everything on one line, break bytes included, and its width counts
        // trailing blanks.
        m_lines.push_back(EditLine{0, n, n, w});
        return;
    }
    size_t start = 0;
    for (;;) {
        // One line from `start`: up to a hard break, or wrapped at the last chance to break.
        size_t i = start;
        int w = 0;
        size_t lastBreak = std::string::npos;
        bool prevBlank = false, prevDouble = false;
        bool wrapped = false;
        while (i < n && !BreakAt(t, i)) {
            size_t len = Cp949CharLength(t, i);
            bool blank = IsBlank(t[i]);
            bool dbl = len == 2;
            // A line may break before a non-blank that follows a blank, or on either side of a
            // double-byte character.
            if (!blank && i > start && (prevBlank || prevDouble || dbl)) lastBreak = i;
            // Blanks never force a wrap, and i > start keeps at least one character on each line,
            // so the loop advances even when the width is below one character. With widths of 10
            // and a wrapWidth of 50, "abc defg" overflows at 'e' and is cut at 4, before 'd'; the
            // line's width is 30, without the blank. With no chance to break, the word is split at
            // i.
            if (!blank && wrapWidth > 0 && i > start && w + m_advance[i] > wrapWidth) {
                size_t cut = lastBreak != std::string::npos ? lastBreak : i;
                int lw = 0;
                size_t visibleEnd = cut;
                while (visibleEnd > start && IsBlank(t[visibleEnd - 1])) --visibleEnd;
                for (size_t k = start; k < visibleEnd; ++k) lw += m_advance[k];
                m_lines.push_back(EditLine{start, cut, cut, lw});
                start = cut;
                wrapped = true;
                break;
            }
            w += m_advance[i];
            prevBlank = blank;
            prevDouble = dbl;
            i += len;
        }
        if (wrapped) continue;
        size_t visibleEnd = i;
        // Trailing blanks stay inside the line's range but not in its width. Stepping back by
        // bytes works because a CP949 trail byte is never a space or tab.
        int lw = w;
        while (visibleEnd > start && IsBlank(t[visibleEnd - 1])) lw -= m_advance[--visibleEnd];
        size_t br = BreakAt(t, i);
        m_lines.push_back(EditLine{start, i, i + br, lw});
        if (br == 0) break;
        start = i + br;
        // Text ending in a hard break gets an empty last line for the caret: "a\r\n" gives lines
        // starting at 0 and 3. Empty text still gets one line, from the push above.
        if (start >= n) {
            m_lines.push_back(EditLine{n, n, n, 0});
            break;
        }
    }
}

int EditModel::LineOf(size_t pos) const
{
    // The last line whose start is at or before pos; a position at a soft wrap belongs to the
    // next line, one at a hard break's bytes to the line the break ends.
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), pos,
                               [](size_t p, const EditLine& l) { return p < l.start; });
    // Reached when nothing has been laid out, since the first line starts at 0.
    if (it == m_lines.begin()) return 0;
    return static_cast<int>(it - m_lines.begin()) - 1;
}

int EditModel::XInLine(int line, size_t pos) const
{
    if (line < 0 || line >= static_cast<int>(m_lines.size())) return 0;
    const EditLine& l = m_lines[static_cast<size_t>(line)];
    // A position on the hard break's bytes gets the x of the line's end.
    pos = std::min(pos, l.end);
    int x = 0;
    for (size_t k = l.start; k < pos; ++k) x += m_advance[k];
    return x;
}

size_t EditModel::PosInLine(int line, int x) const
{
    if (m_lines.empty()) return 0;
    line = std::clamp(line, 0, static_cast<int>(m_lines.size()) - 1);
    const EditLine& l = m_lines[static_cast<size_t>(line)];
    int cur = 0;
    for (size_t k = l.start; k < l.end;) {
        size_t len = Cp949CharLength(m_text, k);
        int a = 0;
        for (size_t j = k; j < k + len && j < l.end; ++j) a += m_advance[j];
        // The nearer edge of the character wins: for a width of 7, x offsets 0 to 3 give the
        // position before it and 4 onwards the one after.
        if (x < cur + (a + 1) / 2) return k;
        cur += a;
        k += len;
    }
    return l.end;
}

int EditModel::MaxLineWidth() const
{
    int m = 0;
    for (const EditLine& l : m_lines) m = std::max(m, l.width);
    return m;
}

// Writes one width per byte, so out needs room for text.size() ints. A character's full width goes
// on its first byte and 0 on its trail byte, which lets Layout test a character by its first byte
// and still sum bytewise.
void MeasureAdvances(HDC dc, std::string_view text, int* out)
{
    if (text.empty()) return;
    std::vector<int> dx(text.size());
    GetTextExtentExPoint(dc, text.data(), static_cast<int>(text.size()), -1, nullptr, dx.data(), nullptr);
    int prev = 0;
    for (size_t i = 0; i < text.size();) {
        size_t len = Cp949CharLength(text, i);
        char c = text[i];
        // The extents are cumulative, so a width is a difference: ends of 8 and 24 for a
        // single-byte then a double-byte character give 8, 16, 0.
        int end = dx[i + len - 1];
        out[i] = (c == '\r' || c == '\n') ? 0 : end - prev;
        for (size_t k = 1; k < len; ++k) out[i + k] = 0;
        // Also advanced past a break, so the break's own extent is not charged to the next
        // character.
        prev = end;
        i += len;
    }
}

// The result is a view into the caller's bytes and lives no longer than they do; room counts
// bytes, not characters.
std::string_view FitBytes(std::string_view s, size_t room)
{
    if (s.size() <= room) return s;
    return s.substr(0, Cp949SafeCut(s, room));
}

}  // namespace platform::win
