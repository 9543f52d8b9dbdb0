// What the stand-in modules share: the export marker, the CRC-32 that guards their data files, and
// the turn of a path as the client hands it over (backslash separators) into one this system opens.
// The modules are loaded into the client but link none of its libraries, so this stays header-only
// (the asset generator, which writes their files, includes it too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace kvmodule {

// CRC-32 (IEEE 802.3, reflected, as zip and PNG use it) of a byte range.
inline uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// "C:\\Games\\Common\\x.bcd" style separators become '/'; nothing else changes.
inline std::string LocalPath(const char* path)
{
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// The whole file, or false when it cannot be read or is larger than `limit` bytes.
inline bool ReadWholeFile(const std::string& path, std::string& out, size_t limit)
{
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return false;
    char chunk[8192];
    size_t n;
    bool ok = true;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (out.size() + n > limit) {
            ok = false;
            break;
        }
        out.append(chunk, n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    return ok;
}

}  // namespace kvmodule
