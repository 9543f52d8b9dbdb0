// Helpers for the sprite tests: pixel patterns, loading from bytes, and a sprite that records the
// failure texts given to its error hook.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/Sprite.h"
#include "platform/base/Types.h"

namespace fixtures {

// A w x h pattern with key pixels in runs of every length, rows that start and end with the key and
// rows without it.
inline std::vector<WORD> Pattern(int w, int h, WORD key, unsigned seed = 1)
{
    std::vector<WORD> px(static_cast<size_t>(w) * h);
    unsigned s = seed;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s = s * 1103515245u + 12345u;
            WORD v = static_cast<WORD>((s >> 8) & 0x7FFF);
            if (v == key) v ^= 1;
            bool hole = ((x + y) % 7 < 2) || (y % 5 == 4);
            px[static_cast<size_t>(y) * w + x] = hole ? key : v;
        }
    }
    return px;
}

// A smooth colour picture (JPEG compresses it without surprises).
inline std::vector<BYTE> Picture(int w, int h)
{
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<BYTE>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<BYTE>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = static_cast<BYTE>((x + y) * 127 / (w + h));
        }
    return rgb;
}

inline std::vector<BYTE> Alpha(int w, int h)
{
    std::vector<BYTE> a(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<BYTE>(i % 32);
    return a;
}

// Rewrites the image size in a baseline JPEG stream's frame header; false when it has none.
inline bool PatchJpegSize(std::vector<BYTE>& s, int w, int h)
{
    for (size_t i = 0; i + 9 < s.size(); ++i) {
        if (s[i] == 0xFF && s[i + 1] == 0xC0) {
            s[i + 5] = static_cast<BYTE>(h >> 8);
            s[i + 6] = static_cast<BYTE>(h);
            s[i + 7] = static_cast<BYTE>(w >> 8);
            s[i + 8] = static_cast<BYTE>(w);
            return true;
        }
    }
    return false;
}

// Where a JPEG stream's picture data starts: the first byte behind its scan header (0 for none).
inline size_t JpegScanData(const std::vector<BYTE>& s)
{
    for (size_t i = 0; i + 3 < s.size(); ++i) {
        if (s[i] == 0xFF && s[i + 1] == 0xDA) return i + 2 + (static_cast<size_t>(s[i + 2]) << 8 | s[i + 3]);
    }
    return 0;
}

// A sprite that keeps the last failure text, formatted.
class RecordingSprite : public xSprite {
public:
    void OnError(const char* format, ...) override
    {
        lastFormat = format;
        char buf[512];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        last = buf;
        ++errors;
    }
    const char* lastFormat = nullptr;
    std::string last;
    int errors = 0;
};

// Loads a sprite from bytes in memory.
inline int LoadBytes(xSprite& spr, const std::vector<BYTE>& bytes, int format = 555, const char* name = "mem.spr")
{
    if (bytes.empty()) return spr.LoadStream(nullptr, name, format);
    FILE* f = fmemopen(const_cast<BYTE*>(bytes.data()), bytes.size(), "rb");
    if (!f) return -1;
    int r = spr.LoadStream(f, name, format);
    std::fclose(f);
    return r;
}

// Runs a block reader over bytes in memory; returns its result, and the bytes it left unread.
template <class Fn>
int ReadBlock(const std::vector<BYTE>& bytes, Fn read, long* consumed = nullptr)
{
    std::vector<BYTE> copy = bytes;
    FILE* f = copy.empty() ? std::tmpfile() : fmemopen(copy.data(), copy.size(), "rb");
    int r = read(f);
    if (consumed) *consumed = std::ftell(f);
    std::fclose(f);
    return r;
}

// Runs a block writer into memory.
template <class Fn>
std::vector<BYTE> WriteBlock(Fn write, int* result = nullptr)
{
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    int r = write(f);
    std::fclose(f);
    std::vector<BYTE> out(buf, buf + len);
    std::free(buf);
    if (result) *result = r;
    return out;
}

inline bool IsEmpty(const xSprite& s)
{
    return s.m_Cuts == nullptr && s.m_Header.cutCount == 0 && s.m_AniData.m_Count == 0 && s.m_SceneData.m_Count == 0 &&
           s.m_AniTable.m_Count == 0;
}

}  // namespace fixtures
