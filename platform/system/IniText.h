// The text of an initialisation file, read and edited the way the platform's profile functions do:
// "[section]" lines open sections, "key=value" lines inside them hold values; section and key names
// are compared without regard to the case of their ASCII characters (the bytes of a double-byte
// character are compared as they stand) and with surrounding blanks removed; a value loses its
// surrounding blanks and one pair of enclosing quotes. Lines are kept byte for byte; nothing here
// interprets the bytes beyond that, so damaged text only yields fewer entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ini {

// The value of the first `key` line in the first section named `section`; false when there is none.
bool Find(std::string_view text, std::string_view section, std::string_view key, std::string& value);

// The text with `key` in `section` set to `value`: the existing line is replaced, else a line is
// added at the end of the section, else the section is appended; every other line stays as it was.
// New lines take the text's own line ending (CR LF for an empty text).
std::string Set(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

// Names and values that can be written without changing the file's structure: no line break in
// any of them, no ']' in a section name, no '=' in a key, and a key that does not start a section.
bool CanWrite(std::string_view section, std::string_view key, std::string_view value);

// The longest prefix of `text` of at most `limit` bytes that does not end inside a double-byte
// character of code page 949.
size_t Cp949Prefix(std::string_view text, size_t limit);

}  // namespace platform::ini
