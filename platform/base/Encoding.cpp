/*
 * Converts code page 949 text to UTF-8 and UTF-32, converts UTF-8, UTF-16 and UTF-32 to it, and
 * cuts or edits such text without splitting a double-byte character. Both directions share one set
 * of tables, built through iconv at first use: decoding indexes by lead and trail byte, encoding
 * searches a list sorted by code point. UTF-8 and UTF-16 input becomes UTF-32 first and ends in
 * Utf32ToCp949. ASCII bypasses the tables; otherwise a failed decode gives U+FFFD and a failed
 * encode gives a question mark.
 */
#include "platform/base/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The whole double-byte table, decoded once through iconv: index (lead - 0x81) * 256 + trail.
struct Cp949Tables {
    std::vector<char32_t> toUnicode;
    // Sorted by code point; of several codes for one code point the lowest comes first.
    std::vector<std::pair<char32_t, uint16_t>> fromUnicode;
};

const Cp949Tables& Tables()
{
    // The language initialises a local static once, even when several threads arrive together, so
    // readers need no lock afterwards.
    static Cp949Tables t = [] {
        Cp949Tables r;
        // There are 126 lead bytes, 0x81 to 0xFE, with 256 slots each. Code 0xB0A1 sits at 47 *
        // 256 + 161 = 12193. Slots that are never filled keep U+FFFD.
        r.toUnicode.assign(126 * 256, 0xFFFD);
        iconv_t cd = iconv_open("UTF-32LE", "CP949");
        // Without a converter the tables stay empty: ASCII still converts, and everything else
        // becomes the replacement character.
        if (cd == reinterpret_cast<iconv_t>(-1)) return r;
        auto put = [&](int lead, int trail, const unsigned char* out) {
            // Put together lowest byte first, as UTF-32LE has it, whatever the byte order of the
            // machine.
            const char32_t cp = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
            r.toUnicode[static_cast<size_t>((lead - 0x81) * 256 + trail)] = cp;
            r.fromUnicode.emplace_back(cp, static_cast<uint16_t>((lead << 8) | trail));
        };
        // One code: a character of exactly one code point, or nothing.
        auto one = [&](int lead, int trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char out[8];
            char* ip = in;
            char* op = reinterpret_cast<char*>(out);
            size_t il = 2, ol = sizeof out;
            // Resets the converter, so that a code refused earlier leaves no state behind for this
            // one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Four bytes are exactly one code point. A code that gives more or fewer is left out
            // of both tables.
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 4) return;
            put(lead, trail, out);
        };
        // A lead byte's codes are converted as one text, stepping over a code the converter refuses;
        // a stretch whose characters do not come out one code point each is done code by code.
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            std::vector<int> trails;
            std::string text;
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                if (!IsCp949TrailByte(static_cast<unsigned char>(trail))) continue;
                trails.push_back(trail);
                text += static_cast<char>(lead);
                text += static_cast<char>(trail);
            }
            size_t first = 0;
            while (first < trails.size()) {
                std::vector<unsigned char> out(4 * (trails.size() - first) + 8);
                char* ip = text.data() + 2 * first;
                char* op = reinterpret_cast<char*>(out.data());
                size_t il = 2 * (trails.size() - first), ol = out.size();
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // When iconv stops early, il still counts the input it did not consume, so the
                // codes before that point can be used.
                const bool stopped = iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1);
                const size_t done = (trails.size() - first) - il / 2;  // codes consumed
                const size_t produced = (out.size() - ol) / 4;
                // Equal counts are taken as one code point per code, which lets output k be
                // matched with trail first + k.
                if (produced == done && (out.size() - ol) % 4 == 0) {
                    for (size_t k = 0; k < done; ++k) put(lead, trails[first + k], out.data() + 4 * k);
                } else {
                    for (size_t k = 0; k < done; ++k) one(lead, trails[first + k]);
                }
                first += done;
                if (stopped) {
                    // The code that stopped the run is tried alone and then passed over whatever
                    // the result, so every round moves forward. If the first run stops after 20
                    // codes, code 20 is tried alone and the next run starts at 21.
                    if (first < trails.size()) one(lead, trails[first]);
                    ++first;
                }
            }
        }
        iconv_close(cd);
        // Codes were added in rising order and a stable sort keeps that order among equals, so the
        // lower_bound in Utf32ToCp949 finds the lowest code.
        std::stable_sort(r.fromUnicode.begin(), r.fromUnicode.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return r;
    }();
    return t;
}

// Beyond ASCII, a lead byte tells the length and each following byte carries six bits: U+AC00
// becomes EA B0 80.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Walks from the start of the text, because a byte in the middle does not show whether it is a
// trail byte. With a two-byte character at offset 2, a limit of 3 gives 2.
size_t Cp949SafeCut(std::string_view s, size_t n)
{
    if (n >= s.size()) return s.size();
    size_t i = 0;
    while (i < n) {
        size_t len = Cp949CharLength(s, i);
        if (i + len > n) break;
        i += len;
    }
    return i;
}

// Rounds up where Cp949SafeCut rounds down: with a two-byte character at offset 2, a position of 3
// gives 4. A position already between characters stays as it is.
size_t Cp949SafeStart(std::string_view s, size_t n)
{
    const size_t cut = Cp949SafeCut(s, n);
    return cut == n || cut >= s.size() ? cut : cut + Cp949CharLength(s, cut);
}

// Compacts the text in place and returns the new length; it writes no terminator. The write
// position never passes the read position, so no unread byte is overwritten.
size_t Cp949RemoveChar(char* text, size_t n, char c)
{
    const std::string_view s(text, n);
    size_t w = 0;
    for (size_t r = 0; r < n;) {
        const size_t len = Cp949CharLength(s, r);
        // A two-byte character is kept whole even when its trail byte equals c, as 0x41 does for
        // the letter A.
        if (len == 2 || text[r] != c) {
            for (size_t k = 0; k < len; ++k) text[w++] = text[r + k];
        }
        r += len;
    }
    return w;
}

// Moves i past what it decoded, by at least one byte, which is what ends the callers' loops. The
// caller must keep i below the size of s.
char32_t DecodeCp949Char(std::string_view s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    if (Cp949CharLength(s, i) == 2) {
        unsigned char t = static_cast<unsigned char>(s[i + 1]);
        i += 2;
        return Tables().toUnicode[static_cast<size_t>((c - 0x81) * 256 + t)];
    }
    ++i;
    return 0xFFFD;
}

std::u32string Cp949ToUtf32(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out += DecodeCp949Char(s, i);
    return out;
}

std::string Cp949ToUtf8(std::string_view s)
{
    std::string out;
    // A Hangul syllable grows from two bytes to three in UTF-8. This is only a first reservation;
    // the string can still grow.
    out.reserve(s.size() * 3 / 2);
    for (size_t i = 0; i < s.size();) AppendUtf8(out, DecodeCp949Char(s, i));
    return out;
}

std::string Utf32ToCp949(std::u32string_view s)
{
    const auto& from = Tables().fromUnicode;
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        auto it = std::lower_bound(from.begin(), from.end(), c, [](const auto& e, char32_t v) { return e.first < v; });
        if (it == from.end() || it->first != c) {
            out += '?';
        } else {
            out += static_cast<char>(it->second >> 8);
            out += static_cast<char>(it->second & 0xFF);
        }
    }
    return out;
}

std::string Utf8ToCp949(std::string_view s)
{
    std::u32string u;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            u += U'?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives a single question mark for all that
        // remains.
        if (i + len > s.size()) {
            u += U'?';
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (t & 0x3F);
        }
        u += ok ? cp : U'?';
        // After a bad sequence only its lead byte is skipped, so the character behind it is not
        // lost: C3 41 gives a question mark and then A.
        i += ok ? len : 1;
    }
    return Utf32ToCp949(u);
}

std::string Utf16ToCp949(std::u16string_view s)
{
    std::u32string u;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A surrogate pair is joined into one code point, so it counts as one character on output:
        // D83D DE00 becomes U+1F600. A surrogate without its partner is passed on as it stands.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        u += c;
    }
    return Utf32ToCp949(u);
}

}  // namespace platform
