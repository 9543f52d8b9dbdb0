// Texts of the lobby's lists: a fixed-width field of a record as a string (never past the field),
// and the order the lists sort texts in: lower-cased as multibyte text (only the single-byte Latin
// letters change; a double-byte character, whose second byte may look like a letter, stays as it is),
// then compared byte by byte.
#pragma once

#include <string>
#include <string_view>

#include "net/PacketFields.h"

namespace lobbytext {

inline std::string LowerMultibyte(std::string_view s)
{
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (text::IsLeadByte(c) && i + 1 < out.size()) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// <0, 0 or >0 as a comes before, with or after b.
template <size_t N>
int CompareLower(const char (&a)[N], const char (&b)[N])
{
    return LowerMultibyte(FieldText(a)).compare(LowerMultibyte(FieldText(b)));
}

template <size_t N>
std::string Field(const char (&field)[N])
{
    return std::string(FieldText(field));
}

}  // namespace lobbytext
