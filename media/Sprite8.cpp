/*
 * Loads 8-bit sprite files and codes or checks their run-length data. Load reads the header and
 * then each cut through ReadCut8, which copies the record, reads both rectangle lists and the
 * pixels, and passes coded pixels to Spr8RleCheck. The first failure stops the loop, and Release
 * frees whatever was attached so far. In coded data a table of 32-bit byte offsets, one per row,
 * leads to a 16-bit run count and then runs of skip, count and that many indices.
 */
#include "media/Sprite8.h"

#include <cstdlib>
#include <cstring>

#include "media/MediaFile.h"
#include "media/SpriteIo.h"
#include "media/gfx/detail/GfxWalk8.h"

namespace {

// The zero byte is part of the comparison, so all 13 bytes must match.
constexpr char kMagic8[13] = {'7', '1', 'Q', 'R', 'W', ' ', 's', 'p', 'r', 'i', 't', 'e', 0};

void FreeCut8(xCut8& cut)
{
    std::free(cut.m_RectsA);
    std::free(cut.m_RectsB);
    std::free(cut.m_Pixels);
    std::memset(&cut, 0, sizeof cut);
}

// A count of 0 succeeds and leaves out null. If the read fails, the block is already stored in
// out, which belongs to the cut, so Release frees it.
bool ReadRects(sprio::Input& in, int count, xCutRect*& out)
{
    if (count <= 0) return true;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(xCutRect);
    if (!in.Has(bytes) || !in.Claim(bytes)) return false;
    out = static_cast<xCutRect*>(std::malloc(static_cast<size_t>(count) * sizeof(xCutRect)));
    return out && in.Read(out, static_cast<size_t>(count) * sizeof(xCutRect));
}

// Returns false without cleaning up; Load does that. The cut must come in zeroed, or Release would
// free stray pointers after an early failure.
bool ReadCut8(sprio::Input& in, xCut8& cut)
{
    Sprite8CutRecord rec;
    if (!in.Get(rec)) return false;
    cut.m_Rle = rec.rle;
    cut.m_Key = rec.key;
    cut.m_Width = rec.width;
    cut.m_Height = rec.height;
    cut.m_HotX = rec.hotX;
    cut.m_HotY = rec.hotY;
    cut.m_PivotX = rec.pivotX;
    cut.m_PivotY = rec.pivotY;
    cut.m_RectCountA = rec.countA;
    cut.m_RectCountB = rec.countB;
    cut.m_DataSize = rec.dataSize;
    // Signs are checked before any of these values is turned into an unsigned size.
    if (rec.width < 0 || rec.height < 0 || rec.countA < 0 || rec.countB < 0 || rec.dataSize < 0) return false;
    if (!ReadRects(in, rec.countA, cut.m_RectsA) || !ReadRects(in, rec.countB, cut.m_RectsB)) return false;
    if (!in.Has(static_cast<uint64_t>(rec.dataSize)) || !in.Claim(static_cast<uint64_t>(rec.dataSize) + 1)) return false;
    const size_t size = static_cast<size_t>(rec.dataSize);
    // One spare byte keeps an empty block apart from no block.
    cut.m_Pixels = static_cast<BYTE*>(std::calloc(size + 1, 1));
    if (!cut.m_Pixels || !in.Read(cut.m_Pixels, size)) return false;
    if (rec.width == 0 || rec.height == 0) return true;  // nothing to draw, nothing to check
    // One byte per pixel: a 10 x 4 cut needs at least 40 bytes, and a longer block is accepted.
    if (rec.rle == 0) return size >= static_cast<size_t>(rec.width) * static_cast<size_t>(rec.height);
    return Spr8RleCheck(cut.m_Pixels, size, rec.width, rec.height) != 0;
}

}  // namespace

xSprite8::xSprite8() : m_Header{}, m_Cuts(nullptr) {}

xSprite8::~xSprite8() { Release(); }

void xSprite8::Release()
{
    // With no cuts the header is left as it is, which is why Load clears it separately.
    if (!m_Cuts) return;
    for (int i = 0; i < m_Header.cutCount; ++i) FreeCut8(m_Cuts[i]);
    std::free(m_Cuts);
    m_Cuts = nullptr;
    std::memset(&m_Header, 0, sizeof m_Header);
}

int xSprite8::Load(const char* path)
{
    FILE* f = path ? MediaOpenFile(path, "rb") : nullptr;
    if (!f) return 0;
    sprio::Input in(f);
    Sprite8FileHeader header;
    if (!in.Get(header) || std::memcmp(header.magic, kMagic8, sizeof kMagic8) != 0) {
        std::fclose(f);
        return 0;
    }
    // A file with the wrong magic has returned by now, so the old cuts are dropped only for a file
    // that looks right.
    Release();
    std::memset(&m_Header, 0, sizeof m_Header);
    const int count = header.cutCount;
    // Every cut takes its 28-byte record at least: a count the file cannot hold is damage.
    bool ok = count >= 0 && static_cast<uint64_t>(count) * sizeof(Sprite8CutRecord) <= in.Left();
    if (ok && count > 0) {
        if (in.Claim(static_cast<uint64_t>(count) * sizeof(xCut8)))
            m_Cuts = static_cast<xCut8*>(std::calloc(static_cast<size_t>(count), sizeof(xCut8)));
        ok = m_Cuts != nullptr;
        // Release takes its count from m_Header, so the header must be in place before the first
        // cut can fail.
        if (ok) m_Header = header;
    }
    for (int i = 0; ok && i < count; ++i) ok = ReadCut8(in, m_Cuts[i]);
    std::fclose(f);
    if (!ok) {
        Release();
        return 0;
    }
    // Needed for a file of 0 cuts, which succeeds with m_Cuts null and did not get its header
    // above.
    m_Header = header;
    return 1;
}

// As an example, the row 0 0 7 8 0 becomes run count 2, then skip 2, count 2, 7 8, then skip 1,
// count 0.
std::vector<BYTE> Spr8RleEncode(const BYTE* pixels, int width, int height)
{
    std::vector<BYTE> out;
    if (!pixels || width <= 0 || height <= 0) return out;
    out.resize(4 * static_cast<size_t>(height));
    for (int r = 0; r < height; ++r) {
        const size_t at = out.size();
        // The row's offset counts bytes from the start of the table and is stored lowest byte
        // first.
        for (int k = 0; k < 4; ++k) out[4 * static_cast<size_t>(r) + k] = static_cast<BYTE>(at >> (8 * k));
        const BYTE* row = pixels + static_cast<size_t>(r) * static_cast<size_t>(width);
        // Holds the place of the run count, which is known only once the row is done.
        out.push_back(0);
        out.push_back(0);
        unsigned runs = 0;
        int i = 0;
        do {
            int skip = 0, count = 0;
            while (i + skip < width && row[i + skip] == 0 && skip < 255) ++skip;
            // A gap longer than a skip can say goes on in the next run, with nothing drawn here.
            if (skip == 255 || i + skip == width) {
                // A gap of 300 followed by 5 pixels comes out as (255, 0) and (45, 5).
                out.push_back(static_cast<BYTE>(skip));
                out.push_back(0);
            } else {
                while (i + skip + count < width && row[i + skip + count] != 0 && count < 255) ++count;
                out.push_back(static_cast<BYTE>(skip));
                out.push_back(static_cast<BYTE>(count));
                out.insert(out.end(), row + i + skip, row + i + skip + count);
            }
            // At least one pixel is consumed in each pass: if the skip is 0, the pixel at i is not
            // 0 and the count is at least 1. So the loop ends.
            i += skip + count;
            ++runs;
        } while (i < width);
        out[at] = static_cast<BYTE>(runs);
        out[at + 1] = static_cast<BYTE>(runs >> 8);
    }
    return out;
}

// Rows are found through the table, so they may lie in any order or share data.
size_t Spr8RleCheck(const BYTE* data, size_t size, int width, int height)
{
    if (!data || width <= 0 || height <= 0) return 0;
    const size_t table = 4 * static_cast<size_t>(height);
    if (table > size) return 0;
    size_t end = table;
    for (int r = 0; r < height; ++r) {
        size_t p = gfx8::LoadU32At(data + 4 * static_cast<size_t>(r));
        // p > size is tested before size - p, which would wrap otherwise.
        if (p < table || p > size || size - p < 2) return 0;
        const unsigned runs = gfx8::LoadU16At(data + p);
        p += 2;
        size_t covered = 0;
        for (unsigned i = 0; i < runs; ++i) {
            if (size - p < 2) return 0;
            const size_t skip = data[p], count = data[p + 1];
            p += 2;
            covered += skip + count;
            // A row may cover less than the width but not more, and its pixels must lie inside the
            // data.
            if (covered > static_cast<size_t>(width) || size - p < count) return 0;
            p += count;
        }
        if (p > end) end = p;
    }
    // The furthest byte used by a row. It is at least the table's size, so valid data cannot give
    // 0.
    return end;
}
