// Stand-in for the service's bad-word filter module. It keeps the words of its list (SieveList.h)
// and masks every occurrence in a text: at each character of the text the longest listed word that
// starts there is replaced unit by unit, so the masked text keeps its length and its character
// boundaries, and a cut at the destination's size never leaves half a double-byte character.
//
// Built with WORDSIEVE_WITHOUT_INIT or WORDSIEVE_WITHOUT_REPLACE it lacks that export (test doubles).
#include "WordSieveDLL.h"

#include <iconv.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/WordSieveDLL/SieveList.h"

namespace {

int g_Level = 2;

template <typename Unit>
std::vector<sieve::Word<Unit>>& Words()
{
    static std::vector<sieve::Word<Unit>> words;
    return words;
}

template <typename Unit>
Unit Fold(Unit u)
{
    return (u >= 'A' && u <= 'Z') ? static_cast<Unit>(u - 'A' + 'a') : u;
}

// Units of the character that starts at text[i]: 2 for a code page 949 lead byte with its trail,
// else 1 (a UTF-16 unit, a single byte, or a lone lead byte).
template <typename Unit>
size_t CharUnits(const Unit* text, size_t i)
{
    if constexpr (sizeof(Unit) == 1) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (sieve::IsLeadByte(c) && text[i + 1] != 0 && sieve::IsTrailByte(static_cast<uint8_t>(text[i + 1]))) return 2;
    }
    return 1;
}

// The length of the longest word of the current level that the text has at position i, or 0.
template <typename Unit>
size_t MatchAt(const Unit* text, size_t i)
{
    size_t best = 0;
    for (const auto& w : Words<Unit>()) {
        if (g_Level <= 0 || (g_Level == 1 && w.grade != sieve::kStrong)) continue;
        const size_t n = w.units.size();
        if (n <= best) continue;
        // A word is whole characters: each is matched against the text's units where it stands,
        // and only a unit that is a character of its own is folded (never a trail byte).
        size_t k = 0;
        while (k < n && text[i + k] != 0) {
            const size_t units = CharUnits(w.units.c_str(), k);
            if (units == 1 ? Fold(text[i + k]) != Fold(w.units[k])
                           : text[i + k] != w.units[k] || text[i + k + 1] != w.units[k + 1])
                break;
            k += units;
        }
        if (k == n) best = n;
    }
    return best;
}

template <typename Unit>
int Load(const std::string& path)
{
    std::string file;
    std::vector<sieve::Word<Unit>> words;
    if (!kvmodule::ReadWholeFile(path, file, sieve::kMaxFileSize) || !sieve::ReadSieveList(file, words)) {
        Words<Unit>().clear();
        return 0;
    }
    Words<Unit>() = std::move(words);
    return 1;
}

template <typename Unit>
int Contains(const Unit* text)
{
    if (!text) return 0;
    for (size_t i = 0; text[i] != 0; i += CharUnits(text, i))
        if (MatchAt(text, i) > 0) return 1;
    return 0;
}

template <typename Unit>
int Mask(const Unit* source, Unit* destination, int size, Unit replacement)
{
    if (!destination || size <= 0) return 0;
    if (replacement < 0x21 || replacement > 0x7E) replacement = '*';
    const size_t room = static_cast<size_t>(size) - 1;
    size_t out = 0;
    int masked = 0;
    // Where the current masked run ends in the source.
    size_t maskEnd = 0;
    for (size_t i = 0; source && source[i] != 0;) {
        if (i >= maskEnd) {
            if (size_t m = MatchAt(source, i)) {
                maskEnd = i + m;
                masked = 1;
            }
        }
        const size_t n = CharUnits(source, i);
        if (out + n > room) break;
        for (size_t k = 0; k < n; ++k) destination[out++] = i < maskEnd ? replacement : source[i + k];
        i += n;
    }
    destination[out] = 0;
    return masked;
}

// A path of the wide entry points as the 8-bit (code page 949) path the narrow ones are given.
std::string NarrowPath(const char16_t* path)
{
    std::string out;
    if (!path) return out;
    size_t units = 0;
    while (path[units]) ++units;
    iconv_t cd = iconv_open("CP949", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    std::string in(reinterpret_cast<const char*>(path), units * 2);
    std::string buffer(units * 2 + 4, '\0');
    char* src = in.data();
    char* dst = buffer.data();
    size_t srcLeft = in.size(), dstLeft = buffer.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (ok) out.assign(buffer.data(), buffer.size() - dstLeft);
    return out;
}

}  // namespace

#ifndef WORDSIEVE_WITHOUT_INIT
KV_EXPORT int InitBadChatMan(const char* listPath) { return Load<char>(kvmodule::LocalPath(listPath)); }
#endif
KV_EXPORT int InitBadChatManW(const char16_t* listPath) { return Load<char16_t>(kvmodule::LocalPath(NarrowPath(listPath).c_str())); }

KV_EXPORT void SetLevel(int level) { g_Level = std::clamp(level, 0, 2); }

KV_EXPORT int IsBad(const char* text) { return Contains(text); }
KV_EXPORT int IsBadW(const char16_t* text) { return Contains(text); }

#ifndef WORDSIEVE_WITHOUT_REPLACE
KV_EXPORT int IsBadToRep(const char* source, char* destination, int size, char replacement)
{
    return Mask(source, destination, size, replacement);
}
#endif
KV_EXPORT int IsBadToRepW(const char16_t* source, char16_t* destination, int size, char16_t replacement)
{
    return Mask(source, destination, size, replacement);
}
