// Bounded binary input and output for the sprite file and its blocks. Every read knows how many bytes
// are left in the file, so a count or size taken from the file can be checked against what is really
// there before anything is allocated for it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "sprite files are read in place as little-endian");

// What the cuts of one sprite file may hold in memory together: their table, rectangle lists and pixel
// blocks, decoded pictures included (a JPEG cut of a few hundred bytes stands for as many as 4096 x 4096
// pixels). The largest sprite the client loads holds well under 1 MiB; a file that would hold more than
// this is refused instead of taking the machine's memory.
constexpr uint64_t kSpriteFileBudget = uint64_t{128} << 20;

namespace sprio {

// Bytes from the current position to the end of the file, or -1 when the file cannot seek.
inline long long Remaining(FILE* f)
{
    if (!f) return -1;
    long here = std::ftell(f);
    if (here < 0) return -1;
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    if (end < here) return -1;
    return static_cast<long long>(end) - here;
}

// A reader over an open file that tracks the bytes left and fails (stickily) on any short read.
class Input {
public:
    explicit Input(FILE* f) : m_File(f)
    {
        long long r = Remaining(f);
        m_Left = r < 0 ? 0 : static_cast<uint64_t>(r);
        m_Ok = r >= 0;
    }

    bool Read(void* dst, size_t n)
    {
        if (!m_Ok || n > m_Left) {
            m_Ok = false;
            return false;
        }
        if (n && std::fread(dst, 1, n, m_File) != n) {
            m_Ok = false;
            return false;
        }
        m_Left -= n;
        return true;
    }

    template <class T>
    bool Get(T& v)
    {
        return Read(&v, sizeof v);
    }

    // True when n more bytes are there to be read (nothing is consumed).
    bool Has(uint64_t n) const { return m_Ok && n <= m_Left; }

    // Counts n more bytes of memory held for what the file holds; false, counting nothing, when that
    // would take the file past kSpriteFileBudget.
    bool Claim(uint64_t n)
    {
        if (n > kSpriteFileBudget - m_Claimed) return false;
        m_Claimed += n;
        return true;
    }
    uint64_t Claimed() const { return m_Claimed; }
    uint64_t Left() const { return m_Left; }
    bool Ok() const { return m_Ok; }
    FILE* File() const { return m_File; }

private:
    FILE* m_File;
    uint64_t m_Left = 0;
    uint64_t m_Claimed = 0;
    bool m_Ok = false;
};

inline bool WriteBytes(FILE* f, const void* p, size_t n) { return n == 0 || std::fwrite(p, 1, n, f) == n; }

template <class T>
inline bool Put(FILE* f, T v)
{
    return WriteBytes(f, &v, sizeof v);
}

inline bool PutZeros(FILE* f, size_t n)
{
    static const unsigned char zeros[64] = {};
    while (n) {
        size_t k = n < sizeof zeros ? n : sizeof zeros;
        if (!WriteBytes(f, zeros, k)) return false;
        n -= k;
    }
    return true;
}

// Copies a name into a fixed field: at most size - 1 characters and a terminator, the rest zero.
inline void CopyName(char* dst, size_t size, const char* src)
{
    std::memset(dst, 0, size);
    if (!src) return;
    size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
}

// Case-insensitive compare of two names in the C locale (bytes above 0x7F compare as they are, so a
// double-byte name is never folded).
inline bool NamesEqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

}  // namespace sprio
