// Text for the terminal: the program's texts are code page 949 bytes, a terminal reads UTF-8.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The text converted from code page 949 to UTF-8; a byte that is no valid character becomes '?'.
std::string ToTerminalText(const char* cp949);
// Writes the converted text and a line break, CR LF pairs of the text taken as line breaks.
void WriteTerminalLine(FILE* out, const char* cp949);

}  // namespace platform
