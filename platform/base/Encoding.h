// Code page 949 text: every string inside the program is in it. It is decoded to Unicode only to
// draw a glyph, and encoded from keyboard input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr bool IsCp949LeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
constexpr bool IsCp949TrailByte(unsigned char c)
{
    return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}

// The byte length of the character that starts at s[i] (1 or 2; 1 for a lead byte without its trail).
inline size_t Cp949CharLength(std::string_view s, size_t i)
{
    if (i < s.size() && IsCp949LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
        IsCp949TrailByte(static_cast<unsigned char>(s[i + 1])))
        return 2;
    return 1;
}

// The largest cut point <= n that does not split a double-byte character of s.
size_t Cp949SafeCut(std::string_view s, size_t n);
// The smallest cut point >= n that does not split one (at most the length of s): a text that would
// begin inside a character begins after it.
size_t Cp949SafeStart(std::string_view s, size_t n);

// The length of s without its trailing single-byte characters that drop(c) accepts; the trail byte
// of a double-byte character is never taken for one.
template <class Drop>
size_t Cp949TrimmedLength(std::string_view s, Drop drop)
{
    size_t keep = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t len = Cp949CharLength(s, i);
        i += len;
        if (len == 2 || !drop(s[i - 1])) keep = i;
    }
    return keep;
}
inline size_t Cp949TrimmedLength(std::string_view s, char c)
{
    return Cp949TrimmedLength(s, [c](char x) { return x == c; });
}

// Removes every single-byte character c from the n bytes at text, in place, leaving double-byte
// characters whole; the new length (no terminator is written).
size_t Cp949RemoveChar(char* text, size_t n, char c);

// Decodes one character at s[i] into a code point; advances i. Bad bytes decode to U+FFFD.
char32_t DecodeCp949Char(std::string_view s, size_t& i);
std::u32string Cp949ToUtf32(std::string_view s);
std::string Cp949ToUtf8(std::string_view s);
// Characters with no code page 949 form become '?'.
std::string Utf8ToCp949(std::string_view s);
std::string Utf32ToCp949(std::u32string_view s);
// UTF-16 (pairs of surrogates joined) into code page 949, '?' likewise.
std::string Utf16ToCp949(std::u16string_view s);

}  // namespace platform
