/*
 * Converts program text for display and writes it as one flushed line; WriteTerminalLine builds on
 * ToTerminalText.
 */
#include "platform/system/TerminalText.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string ToTerminalText(const char* cp949)
{
    std::string out;
    if (!cp949) return out;
    iconv_t cd = ::iconv_open("UTF-8", "CP949");
    // Without a converter the bytes are returned unconverted rather than lost.
    if (cd == reinterpret_cast<iconv_t>(-1)) return cp949;
    size_t inLeft = std::strlen(cp949);
    char* in = const_cast<char*>(cp949);
    char buf[256];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t rc = ::iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, sizeof buf - oLeft);
        // E2BIG only means that buf is full; in and inLeft have advanced, so the next pass carries
        // on.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off sequence: skip one byte and go on.
            out += '?';
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(cd);
    return out;
}

void WriteTerminalLine(FILE* out, const char* cp949)
{
    std::string text = ToTerminalText(cp949);
    std::string lines;
    lines.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before LF is dropped: "a\r\nb" is written as "a\nb\n", while a lone
        // CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines += text[i];
    }
    lines += '\n';
    std::fwrite(lines.data(), 1, lines.size(), out);
    std::fflush(out);
}

}  // namespace platform
