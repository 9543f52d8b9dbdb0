/*
 * Packs, checks and unpacks 16-bit run-length cuts, and picks the converter for a pair of pixel
 * formats. Coded data is a row table of 32-bit entries, then for each row a run count and runs of
 * skip, count and that many pixels. Positions are counted in 16-bit units, not bytes. SprRleCheck
 * insists that rows follow one another without gaps, and SprRleDecode walks them in that order
 * without consulting the table.
 */
#include "media/SpriteCodec.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Copied with memcpy because a byte block need not be aligned for wider reads.
inline uint32_t TableEntry(const BYTE* data, int row)
{
    uint32_t v;
    std::memcpy(&v, data + static_cast<size_t>(row) * 4, 4);
    return v;
}

inline WORD Unit(const BYTE* data, size_t pos)
{
    WORD v;
    std::memcpy(&v, data + pos * 2, 2);
    return v;
}

}  // namespace

int SprRleEncode(const WORD* pixels, int width, int height, WORD key, BYTE** out)
{
    if (out) *out = nullptr;
    // Sides below 65536 keep every skip, count and run count within a WORD.
    if (!pixels || !out || width <= 0 || height <= 0 || width >= 65536 || height >= 65536) return 0;

    // One scratch block for the worst case, per row a run count, then alternating single key and
    // non-key pixels; memory that cannot be had is a refusal, never the end of the process.
    const size_t worst = static_cast<size_t>(height) * 2 + static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 / 2 + 4);
    // For a row of 3 pixels with the key in the middle, the bound allows 3 * 3 / 2 + 4 = 8 units;
    // the row takes 7, a run count and two runs of 3.
    WORD* buf = static_cast<WORD*>(std::malloc(worst * sizeof(WORD)));
    if (!buf) return 0;
    size_t pos = static_cast<size_t>(height) * 2;
    for (int y = 0; y < height; ++y) {
        const WORD* row = pixels + static_cast<size_t>(y) * width;
        if (pos > UINT32_MAX) {
            std::free(buf);
            return 0;
        }
        const uint32_t entry = static_cast<uint32_t>(pos);
        // With 2 rows the table fills 4 units, so the first entry is 4.
        std::memcpy(&buf[static_cast<size_t>(y) * 2], &entry, 4);
        const size_t countAt = pos++;
        unsigned runs = 0;
        int x = 0;
        while (x < width) {
            int skip = 0;
            while (x < width && row[x] == key) {
                ++x;
                ++skip;
            }
            // A row that ends in key pixels closes with a run of count 0, so the runs add up to
            // the full width.
            const int start = x;
            while (x < width && row[x] != key) ++x;
            const int count = x - start;
            buf[pos++] = static_cast<WORD>(skip);
            buf[pos++] = static_cast<WORD>(count);
            std::memcpy(buf + pos, row + start, static_cast<size_t>(count) * sizeof(WORD));
            pos += static_cast<size_t>(count);
            ++runs;
        }
        buf[countAt] = static_cast<WORD>(runs);
    }
    const size_t bytes = pos * sizeof(WORD);
    // The result is returned as an int, so larger data is refused. The caller gets a malloc'd
    // block of the exact size.
    BYTE* block = bytes <= INT32_MAX ? static_cast<BYTE*>(std::malloc(bytes)) : nullptr;
    if (block) std::memcpy(block, buf, bytes);
    std::free(buf);
    if (!block) return 0;
    *out = block;
    return static_cast<int>(bytes);
}

size_t SprRleCheck(const BYTE* data, size_t size, int width, int height)
{
    if (!data || width <= 0 || height <= 0) return 0;
    // An odd last byte is not part of any unit and is ignored.
    size_t units = size / 2;
    size_t pos = static_cast<size_t>(height) * 2;
    if (pos > units) return 0;
    for (int r = 0; r < height; ++r) {
        // Each entry must name the very place where the previous row ended.
        if (TableEntry(data, r) != pos) return 0;
        if (pos >= units) return 0;
        size_t runs = Unit(data, pos++);
        size_t covered = 0;
        for (size_t i = 0; i < runs; ++i) {
            // pos never exceeds units here, so the subtraction cannot wrap.
            if (units - pos < 2) return 0;
            size_t skip = Unit(data, pos);
            size_t count = Unit(data, pos + 1);
            pos += 2;
            covered += skip + count;
            if (covered > static_cast<size_t>(width) || units - pos < count) return 0;
            pos += count;
        }
        // A row may end short of the width: the rest of it is transparent.
    }
    // May be less than size, since data behind the last row is allowed.
    return pos * 2;
}

int SprRleDecode(WORD* target, int width, int height, const BYTE* data, size_t size, WORD key)
{
    if (!target || width <= 0 || height <= 0) return 0;
    size_t total = static_cast<size_t>(width) * height;
    // Filling with the key first means that skipped pixels and short rows need no writing. After a
    // failure, the rows decoded so far stay and the rest is key.
    for (size_t i = 0; i < total; ++i) target[i] = key;
    if (!data) return 0;
    size_t units = size / 2;
    size_t pos = static_cast<size_t>(height) * 2;
    if (pos > units) return 0;
    for (int r = 0; r < height; ++r) {
        WORD* row = target + static_cast<size_t>(r) * width;
        if (pos >= units) return 0;
        size_t runs = Unit(data, pos++);
        size_t x = 0;
        for (size_t i = 0; i < runs; ++i) {
            if (units - pos < 2) return 0;
            size_t skip = Unit(data, pos);
            size_t count = Unit(data, pos + 1);
            pos += 2;
            x += skip;
            // x is compared with the width first, so that width - x cannot wrap.
            if (x > static_cast<size_t>(width) || count > static_cast<size_t>(width) - x || units - pos < count) return 0;
            std::memcpy(row + x, data + pos * 2, count * 2);
            x += count;
            pos += count;
        }
    }
    return 1;
}

PixelConverter FindPixelConverter(int from, int to)
{
    if (from == kFormat555 && to == kFormat565) return Pixel555To565;
    if (from == kFormat565 && to == kFormat555) return Pixel565To555;
    if (from == kFormat555 && to == kFormatSwapped565) return Pixel555ToSwapped565;
    if (from == kFormat565 && to == kFormatSwapped565) return Pixel565ToSwapped565;
    // Null also stands for equal formats and for conversions out of swapped 565, so the result
    // must be tested before it is called.
    return nullptr;
}
