// The bad-word filter's word lists: "sieve.bcd" (8-bit code page 949 words, for the 8-bit entry
// points) and "sieveW.bcd" (16-bit UTF-16 words, for the wide ones), kept in the service's shared
// folder. tools/assets writes them; the module reads them with ReadSieveList.
//
// Layout (little-endian):
//
//   offset  size  field
//   0       8     magic "WSIEVE\r\n"
//   8       2     version, 1
//   10      2     unit: 1 = one byte per unit (code page 949), 2 = two bytes per unit (UTF-16LE)
//   12      4     word count, 1..kMaxWords
//   16      4     CRC-32 of every byte from offset 20 to the end
//   20      ...   the words, each: u8 grade (1 strong profanity, 2 insult), u8 length in units
//                 (1..kMaxWordUnits), then the units
//
// The file ends with the last word. A code page 949 word is whole characters (no lone lead byte);
// ASCII letters in a word match either case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modules/ModuleSupport.h"

namespace sieve {

inline constexpr char kMagic[8] = {'W', 'S', 'I', 'E', 'V', 'E', '\r', '\n'};
inline constexpr uint16_t kVersion = 1;
inline constexpr int kHeaderSize = 20;
inline constexpr uint32_t kMaxWords = 4096;
inline constexpr int kMaxWordUnits = 32;
inline constexpr size_t kMaxFileSize = 1u << 20;

enum Grade : uint8_t { kStrong = 1, kInsult = 2 };

// One word: its units (bytes, or UTF-16 units) and its grade.
template <typename Unit>
struct Word {
    uint8_t grade = kStrong;
    std::basic_string<Unit> units;
};

inline bool IsLeadByte(unsigned c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsTrailByte(unsigned c) { return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE); }

template <typename Unit>
std::string WriteSieveList(const std::vector<Word<Unit>>& words)
{
    std::string body;
    for (const auto& w : words) {
        body += static_cast<char>(w.grade);
        body += static_cast<char>(w.units.size());
        for (Unit u : w.units) {
            if constexpr (sizeof(Unit) == 1) body += static_cast<char>(u);
            else kvmodule::Put16(body, static_cast<uint16_t>(u));
        }
    }
    std::string out(kMagic, sizeof kMagic);
    kvmodule::Put16(out, kVersion);
    kvmodule::Put16(out, sizeof(Unit));
    kvmodule::Put32(out, static_cast<uint32_t>(words.size()));
    kvmodule::Put32(out, kvmodule::Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    return out + body;
}

// The words of a list file of the given unit, or false when the file is not such a list (wrong magic,
// version or unit, a count or length out of range, a damaged body, a lone lead byte).
template <typename Unit>
bool ReadSieveList(const std::string& file, std::vector<Word<Unit>>& out)
{
    out.clear();
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    const size_t n = file.size();
    if (n < kHeaderSize || file.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) return false;
    if (kvmodule::Get16(p + 8) != kVersion || kvmodule::Get16(p + 10) != sizeof(Unit)) return false;
    const uint32_t count = kvmodule::Get32(p + 12);
    if (count == 0 || count > kMaxWords) return false;
    if (kvmodule::Get32(p + 16) != kvmodule::Crc32(p + kHeaderSize, n - kHeaderSize)) return false;
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 2 > n) return false;
        Word<Unit> w;
        w.grade = p[at];
        const int len = p[at + 1];
        at += 2;
        if ((w.grade != kStrong && w.grade != kInsult) || len < 1 || len > kMaxWordUnits) return false;
        if (at + static_cast<size_t>(len) * sizeof(Unit) > n) return false;
        for (int k = 0; k < len; ++k, at += sizeof(Unit)) {
            const unsigned u = sizeof(Unit) == 1 ? p[at] : kvmodule::Get16(p + at);
            if (u == 0) return false;
            w.units += static_cast<Unit>(u);
        }
        if constexpr (sizeof(Unit) == 1) {
            for (size_t k = 0; k < w.units.size(); ++k) {
                if (!IsLeadByte(static_cast<uint8_t>(w.units[k]))) continue;
                if (k + 1 >= w.units.size() || !IsTrailByte(static_cast<uint8_t>(w.units[k + 1]))) return false;
                ++k;
            }
        }
        out.push_back(std::move(w));
    }
    return at == n;
}

}  // namespace sieve
