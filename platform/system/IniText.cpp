/*
 * Looks up and changes entries in an initialisation text held in memory; reading and writing the
 * file is left to the caller. Find and Set both split the text into lines, test each for a section
 * heading first and for a key second, and compare names without case. Set builds a new text by
 * cutting the old one at the offsets in Line, which is how untouched lines keep their bytes. It
 * does not check its arguments; CanWrite answers whether they would keep the structure intact.
 */
#include "platform/system/IniText.h"

#include <vector>

#include "platform/base/Encoding.h"

namespace platform::ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Names are code page 949 text: only the bytes that are ASCII characters of their own are folded,
// never the second byte of a double-byte character (81 41 and 81 61 are two characters).
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        // Character lengths are taken from a alone: a pair is accepted only when b holds the same
        // two bytes there, so both stay in step.
        const size_t n = Cp949CharLength(a, i);
        if (n == 2) {
            if (a.compare(i, 2, b, i, 2) != 0) return false;
        } else {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        i += n;
    }
    return true;
}

struct Line {
    size_t begin;    // first byte of the line
    size_t end;      // end of its content (before CR LF or LF)
    size_t next;     // first byte of the next line
};

// The lines cover the text without gaps, each next being the following begin. "a=1\r\nb" gives {0,
// 3, 5} and {5, 6, 6}; a final line break adds no empty line.
std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (end > pos && text[end - 1] == '\r') --end;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

// A section line gives its name.
bool SectionName(std::string_view line, std::string_view& name)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return false;
    t.remove_prefix(1);
    size_t close = t.find(']');
    // Without a closing bracket the rest of the line is the name; whatever follows a bracket is
    // ignored.
    name = Trim(close == std::string_view::npos ? t : t.substr(0, close));
    return true;
}

// A key line gives its key and its raw value.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    // The first '=' divides, so "a=b=c" has the value "b=c". Comment lines have no special
    // treatment: ";a=1" is an entry whose key is ";a".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    if (key.empty()) return false;
    value = line.substr(eq + 1);
    return true;
}

std::string_view LineEnding(std::string_view text)
{
    // The first line break decides for the whole text, even if later ones differ.
    size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return "\r\n";
    return (nl > 0 && text[nl - 1] == '\r') ? "\r\n" : "\n";
}

}  // namespace

bool Find(std::string_view text, std::string_view section, std::string_view key, std::string& value)
{
    section = Trim(section);
    key = Trim(key);
    bool inSection = false;
    for (const Line& l : SplitLines(text)) {
        std::string_view line = text.substr(l.begin, l.end - l.begin);
        std::string_view name;
        if (SectionName(line, name)) {
            inSection = EqualNoCase(name, section);
            continue;
        }
        std::string_view k, v;
        if (!inSection || !KeyLine(line, k, v) || !EqualNoCase(k, key)) continue;
        v = Trim(v);
        // The length test keeps a lone quote from counting as both ends. Blanks inside the quotes
        // survive, since trimming came before.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        value.assign(v.data(), v.size());
        return true;
    }
    return false;
}

std::string Set(std::string_view text, std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    std::string_view trimmedKey = Trim(key);
    const std::string_view eol = LineEnding(text);
    std::string entry;
    // The key is written as passed, blanks included; only the comparison uses the trimmed form.
    entry.append(key);
    entry += '=';
    entry.append(value);

    std::vector<Line> lines = SplitLines(text);
    bool inSection = false, found = false;
    size_t insertAt = 0;  // after the section's last non-blank line
    for (const Line& l : lines) {
        std::string_view line = text.substr(l.begin, l.end - l.begin);
        std::string_view name;
        if (SectionName(line, name)) {
            if (found) break;  // the section ended without the key
            inSection = EqualNoCase(name, section);
            if (inSection) {
                found = true;
                // A section without entries takes the new line directly below its heading.
                insertAt = l.next;
            }
            continue;
        }
        if (!inSection) continue;
        std::string_view k, v;
        if (KeyLine(line, k, v) && EqualNoCase(k, trimmedKey)) {
            std::string out;
            out.reserve(text.size() + entry.size());
            out.append(text.substr(0, l.begin));
            out += entry;
            // Continuing from end, not next, keeps the replaced line's own line break.
            out.append(text.substr(l.end));
            return out;
        }
        // Blank lines do not move the insertion point, so a new entry lands above the gap before
        // the next section. In "[a]\r\nx=1\r\n\r\n[b]" it goes in at offset 10.
        if (!Trim(line).empty()) insertAt = l.next;
    }

    std::string out;
    if (found) {
        out.append(text.substr(0, insertAt));
        // The section's last line may be the file's last one, without a line break.
        if (insertAt > 0 && text[insertAt - 1] != '\n') out += text[insertAt - 1] == '\r' ? "\n" : eol;
        out += entry;
        out += eol;
        out.append(text.substr(insertAt));
        return out;
    }
    out.assign(text.data(), text.size());
    // Finish a last line that has no line break (or only half of one).
    if (!out.empty() && out.back() != '\n') out += out.back() == '\r' ? "\n" : eol;
    out += '[';
    out.append(section);
    out += ']';
    out += eol;
    out += entry;
    out += eol;
    return out;
}

bool CanWrite(std::string_view section, std::string_view key, std::string_view value)
{
    auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return false;
    if (section.find(']') != std::string_view::npos) return false;
    std::string_view k = Trim(key);
    // The bracket is looked for after trimming because SectionName trims too: " [x" would be read
    // back as a heading.
    if (k.empty() || k.front() == '[' || key.find('=') != std::string_view::npos) return false;
    return true;
}

size_t Cp949Prefix(std::string_view text, size_t limit)
{
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the text counts as one byte. For "A" followed by 81 41 and a limit
        // of 2, the pair would end at 3, so the result is 1.
        size_t step = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

}  // namespace platform::ini
