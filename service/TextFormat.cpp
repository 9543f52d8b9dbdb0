/*
 * Walks a format once and sends every output character to a sink that counts all of them but
 * stores only those that fit, so the same walk serves to write and to measure. Both entry points
 * take the argument list by value, so a caller can measure with a list and then write with it,
 * starting at the first argument both times. The count includes the terminating zero: "ab" gives
 * 3.
 */
#include "service/TextFormat.h"

namespace {

// A conversion's digits and padding; a wider width is cut to this.
constexpr int kMaxConversion = 32;

class Output {
public:
    Output(char* dest, int size) : m_dest(dest), m_size(size) {}
    void Put(char c)
    {
        // Negative sizes other than -1 store nothing. With size 4, "hello" stores "hell" and
        // counts 6: a count above size tells that the output was cut and its zero not stored.
        if (m_dest && (m_size == -1 || (m_size >= 0 && m_count < static_cast<unsigned>(m_size)))) m_dest[m_count] = c;
        ++m_count;
    }
    int Count() const { return m_count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(m_count); }

private:
    char* m_dest;
    int m_size;
    unsigned m_count = 0;
};

// Digits come out lowest first and are put in reverse; 255 in base 16 with width 4 and pad '0'
// gives "00ff". The width only adds padding and never cuts digits.
void PutNumber(Output& out, uint64_t magnitude, unsigned base, bool upper, int width, char pad)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // 64 places hold the longest case, a 64-bit number in base 2.
    char buf[64];
    int n = 0;
    do {
        buf[n++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0 && n < 64);
    if (width > kMaxConversion) width = kMaxConversion;
    for (int i = n; i < width; ++i) out.Put(pad);
    while (n > 0) out.Put(buf[--n]);
}

void Format(Output& out, const char* format, TextArgList args)
{
    if (!format) {
        out.Put('\0');
        return;
    }
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        const char pad = *p == '0' ? '0' : ' ';
        int width = 0;
        while (*p >= '0' && *p <= '9') {
            // Further digits are still consumed, but the width stays below 10000, so it cannot
            // overflow.
            if (width < 1000) width = width * 10 + (*p - '0');
            ++p;
        }
        int bits = 32;
        if (*p == 'h') {
            bits = 16;
            ++p;
        } else if (*p == 'l') {
            // 'l' keeps the 32 bits, as a long is 4 bytes to the formats.
            ++p;
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            bits = 64;
            p += 3;
        }
        const char conv = *p;
        if (conv == '\0') break;  // the format ended inside a conversion
        ++p;
        switch (conv) {
        case '%':
            out.Put('%');
            break;
        case 'c':
            out.Put(static_cast<char>(args.Next().value & 0xFF));
            break;
        case 's': {
            TextSlot s = args.Next();
            const char* t = (s.isText && s.text) ? s.text : "(NULL)";
            while (*t) out.Put(*t++);
            break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'b': {
            const bool isSigned = conv == 'd' || conv == 'i';
            const TextSlot first = args.Next();
            uint64_t raw = first.value;
            // Two 32-bit halves, unless the first slot holds the whole number.
            if (bits == 64 && !first.wide) raw = (raw & 0xFFFFFFFFu) | ((args.Next().value & 0xFFFFFFFFu) << 32);
            uint64_t magnitude;
            if (bits == 16) {
                raw &= 0xFFFF;
                // %hd reads FFFF as -1, %hu as 65535.
                int64_t v = isSigned ? static_cast<int16_t>(raw) : static_cast<int64_t>(raw);
                if (v < 0) {
                    out.Put('-');
                    magnitude = static_cast<uint64_t>(-v);
                } else {
                    magnitude = static_cast<uint64_t>(v);
                }
            } else if (bits == 32) {
                raw &= 0xFFFFFFFFu;
                // Held in 64 bits so that -2147483648 can be negated.
                int64_t v = isSigned ? static_cast<int32_t>(raw) : static_cast<int64_t>(raw);
                if (v < 0) {
                    // The sign goes before the padding and outside the width: -42 through %05d
                    // gives "-00042".
                    out.Put('-');
                    magnitude = static_cast<uint64_t>(-v);
                } else {
                    magnitude = static_cast<uint64_t>(v);
                }
            } else {
                if (isSigned && static_cast<int64_t>(raw) < 0) {
                    out.Put('-');
                    magnitude = ~raw + 1;  // the magnitude of the most negative value too
                } else {
                    magnitude = raw;
                }
            }
            unsigned base = (conv == 'x' || conv == 'X') ? 16 : conv == 'o' ? 8 : conv == 'b' ? 2 : 10;
            PutNumber(out, magnitude, base, conv == 'X', width, pad);
            break;
        }
        default:
            break;  // unknown: nothing put, no argument taken
        }
    }
    out.Put('\0');
}

}  // namespace

int TextVFormat(char* dest, int size, const char* format, TextArgList args)
{
    Output out(dest, size);
    Format(out, format, args);
    return out.Count();
}

int TextVFormatLength(const char* format, TextArgList args)
{
    Output out(nullptr, 0);
    Format(out, format, args);
    return out.Count();
}
