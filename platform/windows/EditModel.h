// What the edit and rich-edit controls share: code page 949 text with a selection, and its layout
// into lines. Every position is a byte offset on a character boundary; nothing here ever splits a
// double-byte character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

namespace platform::win {

// One displayed line: bytes [start, end) are shown; a hard break's bytes run from end to next.
struct EditLine {
    size_t start = 0;
    size_t end = 0;
    size_t next = 0;
    int width = 0;  // pixels, without trailing blanks
};

class EditModel {
public:
    const std::string& Text() const { return m_text; }
    size_t Size() const { return m_text.size(); }

    // The selection: the anchor stays where it began, the caret moves.
    size_t Anchor() const { return m_anchor; }
    size_t Caret() const { return m_caret; }
    size_t SelMin() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    size_t SelMax() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    bool HasSelection() const { return m_anchor != m_caret; }
    // Sets the selection; positions are clamped to the text and moved off the inside of a
    // double-byte character (a start backwards, an end forwards, so the character is covered).
    void Select(size_t anchor, size_t caret);
    void MoveCaret(size_t pos, bool extend);

    // The character boundary at or before / after `pos`.
    size_t BoundaryBefore(size_t pos) const;
    size_t BoundaryAfter(size_t pos) const;
    size_t PrevChar(size_t pos) const;
    size_t NextChar(size_t pos) const;
    size_t WordLeft(size_t pos) const;
    size_t WordRight(size_t pos) const;
    bool IsBoundary(size_t pos) const { return pos >= m_text.size() || m_start[pos]; }
    bool IsDoubleByteAt(size_t pos) const;

    // Replaces [from, to) (snapped outwards to boundaries) with `s`; the caret ends after the new
    // text. Returns the position where the new text starts.
    size_t Replace(size_t from, size_t to, std::string_view s);
    void SetText(std::string_view s);

    // Layout. `advance` holds, per byte, the width of the character starting there (0 for second
    // bytes and for line breaks); `wrapWidth` <= 0 breaks lines only at hard breaks.
    std::vector<int>& Advances() { return m_advance; }
    void Layout(int wrapWidth, bool multiLine);
    const std::vector<EditLine>& Lines() const { return m_lines; }
    int LineOf(size_t pos) const;
    // Pixels from the line's start to `pos`.
    int XInLine(int line, size_t pos) const;
    // The position nearest to x pixels into a line.
    size_t PosInLine(int line, int x) const;
    int MaxLineWidth() const;

private:
    void Reindex();
    std::string m_text;
    std::vector<bool> m_start;  // per byte: a character starts here
    size_t m_anchor = 0, m_caret = 0;
    std::vector<int> m_advance;
    std::vector<EditLine> m_lines{EditLine{}};
};

// Fills `out` (one entry per byte of `text`) with the width of each character drawn in the DC's
// font, at the character's first byte.
void MeasureAdvances(HDC dc, std::string_view text, int* out);

// Keeps the longest prefix of `s` that fits in `room` bytes without splitting a character.
std::string_view FitBytes(std::string_view s, size_t room);

}  // namespace platform::win
