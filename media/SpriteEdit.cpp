// The operations that change a sprite's cut data after or instead of a load: run-length compression
// and expansion, pixel-format conversion, cropping, and sprites made from pixel blocks in memory.
#include <cstdlib>
#include <cstring>

#include "media/Sprite.h"
#include "media/SpriteCodec.h"
#include "media/SpriteMessages.h"

namespace {

// Edits a cut through one malloc'd block that holds the pixels or run data first and, for an alpha
// cut, the plane straight after them. Compress, Expand and Trim build the new block in full, free
// the old one only then, and set m_Pixels, m_DataSize and m_Alpha to match. Trim works on raw
// pixels, so it passes through Expand and Compress for a run-coded cut. The cut makers check sizes
// first, then MakeRawCut stores the caller's block in a table entry without copying it.
size_t PlaneSize(const xCut& c)
{
    return c.m_Format == kCutFormatAlpha && c.m_Alpha ? static_cast<size_t>(c.m_Width) * c.m_Height : 0;
}

// Sizes a cut made in memory may have: positive, below 65,536 (positions are 16-bit), and a pixel
// block (with its plane) that an i32 data size can count.
bool SizesFit(int width, int height)
{
    // The product is taken in 64 bits and cannot wrap before the comparison: 26,000 x 26,000 gives
    // 2,028,000,000 and passes, 30,000 x 30,000 gives 2,700,000,000 and is refused.
    if (width <= 0 || height <= 0 || width >= 65536 || height >= 65536) return false;
    return static_cast<unsigned long long>(width) * height * 3 <= INT32_MAX;
}

// Expects a fresh entry: the old contents of c are overwritten, and pointers in them are not
// freed. Zeroing leaves the cut raw, with no plane and no rectangles. The pivot is the centre
// rounded down, so a width of 5 gives 2.
void MakeRawCut(xCut& c, int width, int height, WORD* block, WORD key)
{
    std::memset(&c, 0, sizeof c);
    c.m_Key = key;
    c.m_Width = width;
    c.m_Height = height;
    c.m_PivotX = width / 2;
    c.m_PivotY = height / 2;
    // This int product cannot overflow because the callers let SizesFit check the sizes first.
    c.m_DataSize = width * height * 2;
    c.m_Pixels = reinterpret_cast<BYTE*>(block);
    c.m_Format = kFormat555;
}

}  // namespace

// On 0 the cut is unchanged, which includes a cut that is run-coded already. Only the pixels are
// coded; an alpha plane is appended byte for byte.
int xSprite::Compress(int index)
{
    if (!m_Cuts || index < 0 || index >= m_Header.cutCount) return 0;
    xCut& c = m_Cuts[index];
    if (!c.m_Pixels || c.m_Rle) return 0;
    BYTE* runs = nullptr;
    int n = SprRleEncode(reinterpret_cast<const WORD*>(c.m_Pixels), c.m_Width, c.m_Height, c.m_Key, &runs);
    if (!n) return 0;
    const size_t plane = PlaneSize(c);
    BYTE* block = runs;
    if (plane) {
        if (static_cast<size_t>(n) + plane > INT32_MAX) {
            std::free(runs);
            return 0;
        }
        block = static_cast<BYTE*>(std::malloc(n + plane));
        if (!block) {
            std::free(runs);
            return 0;
        }
        std::memcpy(block, runs, n);
        std::memcpy(block + n, c.m_Alpha, plane);
        std::free(runs);
    }
    // Must come after the plane was copied, since m_Alpha can point into this very block, as it
    // does after Expand.
    std::free(c.m_Pixels);
    c.m_Pixels = block;
    c.m_Rle = 1;
    // With 60 bytes of run data, a 10 x 4 alpha cut gets a data size of 100 and its plane at
    // offset 60.
    c.m_DataSize = static_cast<int32_t>(n + plane);
    c.m_Alpha = plane ? block + n : nullptr;
    return 1;
}

// The reverse of Compress: skipped pixels come back as the key colour. Damaged run data gives 0
// and leaves the cut as it was.
int xSprite::Expand(int index)
{
    if (!m_Cuts || index < 0 || index >= m_Header.cutCount) return 0;
    xCut& c = m_Cuts[index];
    if (!c.m_Pixels || !c.m_Rle) return 0;
    const size_t plane = PlaneSize(c);
    const size_t pixels = static_cast<size_t>(c.m_Width) * c.m_Height * 2;
    BYTE* block = static_cast<BYTE*>(std::malloc(pixels + plane));
    if (!block) return 0;
    // The plane's bytes are taken off the size so that the decoder cannot read alpha values as
    // runs.
    if (!SprRleDecode(reinterpret_cast<WORD*>(block), c.m_Width, c.m_Height, c.m_Pixels,
                      static_cast<size_t>(c.m_DataSize) - plane, c.m_Key)) {
        std::free(block);
        return 0;
    }
    if (plane) std::memcpy(block + pixels, c.m_Alpha, plane);
    std::free(c.m_Pixels);
    c.m_Pixels = block;
    c.m_Rle = 0;
    c.m_DataSize = static_cast<int32_t>(pixels + plane);
    c.m_Alpha = plane ? block + pixels : nullptr;
    return 1;
}

// JPEG cuts are tracked by m_JpegFormat and the others by the header's pixelFormat, so the two
// groups may need different converters, or only one of them may need any.
int xSprite::ConvertFormat(int target)
{
    bool hasJpeg = false;
    for (int i = 0; m_Cuts && i < m_Header.cutCount; ++i) hasJpeg |= m_Cuts[i].m_Jpeg == 1;
    const int from = m_Header.pixelFormat;
    const bool jpegMoves = hasJpeg && m_JpegFormat != target;
    if (target == from && !jpegMoves) return 1;
    if (target != kFormat555 && target != kFormat565 && target != kFormatSwapped565) return 0;

    // Pixels of a format without a conversion to the target (-565, 4444, or 0 for a sprite made in
    // memory, which holds whatever its maker gave it) stay as they are, and take the target's label.
    const PixelConverter conv = from != target ? FindPixelConverter(from, target) : nullptr;
    const PixelConverter jconv = jpegMoves ? FindPixelConverter(m_JpegFormat, target) : nullptr;
    for (int i = 0; m_Cuts && i < m_Header.cutCount; ++i) {
        xCut& c = m_Cuts[i];
        PixelConverter fn = c.m_Jpeg == 1 ? jconv : conv;
        if (!fn) continue;
        // The key goes through the same converter as the pixels, or key pixels would no longer
        // match it: 555 key 0x7C1F becomes 0xF81F in 565.
        c.m_Key = fn(c.m_Key);
        if (!c.m_Pixels) continue;
        if (c.m_Rle) {
            // Both formats use 16 bits a pixel, so skips, counts, data size and plane stay valid.
            SprRleForEachPixel(c.m_Pixels, c.m_Height, [fn](WORD& p) { p = fn(p); });
        } else {
            WORD* p = reinterpret_cast<WORD*>(c.m_Pixels);
            size_t n = static_cast<size_t>(c.m_Width) * c.m_Height;
            for (size_t k = 0; k < n; ++k) p[k] = fn(p[k]);
        }
    }
    m_Header.pixelFormat = static_cast<int16_t>(target);
    m_JpegFormat = target;
    return 1;
}

void xSprite::Trim(int index, int moveAnchors)
{
    if (!m_Cuts || index < 0 || index >= m_Header.cutCount || !m_Cuts[index].m_Pixels) return;
    const bool wasRle = m_Cuts[index].m_Rle != 0;
    if (wasRle && !Expand(index)) return;
    xCut& c = m_Cuts[index];
    const int w = c.m_Width, h = c.m_Height;
    const WORD* px = reinterpret_cast<const WORD*>(c.m_Pixels);
    // The bounds start inverted so that the first non-key pixel sets them; last stays -1 when the
    // cut holds nothing but key.
    int left = w - 1, right = 0, top = -1, last = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (px[static_cast<size_t>(y) * w + x] == c.m_Key) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (top < 0) top = y;
            last = y;
        }
    }
    // One key-only row is kept below the content when there is room for it; content of a single
    // row or column is left alone.
    if (last >= 0 && left < right && top < last) {
        // In a cut of 10 rows, content in rows 2 to 5 and columns 3 to 7 gives bottom 6 and a 5 x
        // 5 result; content reaching row 9 gets no extra row.
        const int bottom = last == h - 1 ? last : last + 1;
        const int nw = right - left + 1, nh = bottom - top + 1;
        const size_t plane = PlaneSize(c);
        const size_t pixels = static_cast<size_t>(nw) * nh * 2;
        const size_t newPlane = plane ? static_cast<size_t>(nw) * nh : 0;
        BYTE* block = static_cast<BYTE*>(std::malloc(pixels + newPlane));
        if (block) {
            WORD* dst = reinterpret_cast<WORD*>(block);
            for (int y = 0; y < nh; ++y) {
                std::memcpy(dst + static_cast<size_t>(y) * nw, px + static_cast<size_t>(y + top) * w + left, nw * 2);
                if (plane)
                    std::memcpy(block + pixels + static_cast<size_t>(y) * nw,
                                c.m_Alpha + static_cast<size_t>(y + top) * w + left, nw);
            }
            std::free(c.m_Pixels);
            c.m_Pixels = block;
            c.m_Width = nw;
            c.m_Height = nh;
            c.m_DataSize = static_cast<int32_t>(pixels + newPlane);
            c.m_Alpha = plane ? block + pixels : nullptr;
            if (moveAnchors) {
                c.m_HotX += left;
                c.m_HotY += top;
                // Pivot and rectangles count from the cut's corner, so they lose what was cut off
                // at the left and top; the hot spot moves by the same amounts with the opposite
                // sign.
                c.m_PivotX -= left;
                c.m_PivotY -= top;
                for (xCutRect* list : {c.m_RectsA, c.m_RectsB}) {
                    // Two null lists compare equal here, but the loop below then does nothing.
                    int n = list == c.m_RectsA ? c.m_RectCountA : c.m_RectCountB;
                    for (int i = 0; list && i < n; ++i) {
                        list[i].x1 = static_cast<int16_t>(list[i].x1 - left);
                        list[i].x2 = static_cast<int16_t>(list[i].x2 - left);
                        list[i].y1 = static_cast<int16_t>(list[i].y1 - top);
                        list[i].y2 = static_cast<int16_t>(list[i].y2 - top);
                    }
                }
            }
        }
    }
    // Runs even when nothing was trimmed, because Expand has already changed the cut. If it fails,
    // the cut stays raw but usable.
    if (wasRle) Compress(index);
}

// The old sprite is gone even when this returns 0; the block then still belongs to the caller.
int xSprite::MakeSingleCut(int width, int height, WORD* block, WORD key, const char* allocError)
{
    Free();
    m_Cuts = static_cast<xCut*>(std::calloc(1, sizeof(xCut)));
    if (!m_Cuts) {
        OnError(allocError);
        return 0;
    }
    std::memcpy(m_Header.magic, kSpriteMagic, sizeof kSpriteMagic);
    m_Header.version = 30;
    m_Header.bytesPerPixel = 2;
    m_Header.cutCount = 1;
    m_Header.aniCount = 0;
    MakeRawCut(m_Cuts[0], width, height, block, key);
    return 1;
}

// On 1 the sprite owns the block, which must come from malloc because later edits release it with
// free.
int xSprite::TransToSpr(int width, int height, WORD* block, WORD key)
{
    if (!block || !SizesFit(width, height)) return 0;
    return MakeSingleCut(width, height, block, key, kSprErrTransAlloc);
}

int xSprite::TransToSprCopy(int width, int height, const WORD* block, WORD key)
{
    if (!block || !SizesFit(width, height)) return 0;
    size_t bytes = static_cast<size_t>(width) * height * 2;
    WORD* copy = static_cast<WORD*>(std::malloc(bytes));
    if (!copy) return 0;
    // Copied before the old cuts are dropped, so the source may lie in this sprite's own pixels.
    std::memcpy(copy, block, bytes);
    if (!TransToSpr(width, height, copy, key)) {
        std::free(copy);
        return 0;
    }
    return 1;
}

// With compress set, 0 can also mean that the cut was made and holds the block, but stayed raw.
int xSprite::NewSpace(int width, int height, WORD* block, WORD key, int compress)
{
    if (!block || !SizesFit(width, height)) return 0;
    if (!MakeSingleCut(width, height, block, key, kSprErrNewSpaceAlloc)) return 0;
    return compress ? Compress(0) : 1;
}

int xSprite::Insert(int index, int width, int height, WORD* block, WORD key, int compress)
{
    if (!block) {
        OnError(kSprErrInsertNull);
        return 0;
    }
    if (m_Header.cutCount <= 0 || !m_Cuts) return NewSpace(width, height, block, key, compress);
    const int count = m_Header.cutCount;
    // An index equal to count appends. The upper limit keeps count + 1 within the 16-bit cutCount.
    if (index < 0 || index > count || count >= INT16_MAX) {
        OnError(kSprErrInsertRange);
        return 0;
    }
    if (!SizesFit(width, height)) return 0;
    xCut* table = static_cast<xCut*>(std::calloc(static_cast<size_t>(count) + 1, sizeof(xCut)));
    if (!table) {
        OnError(kSprErrInsertAlloc);
        return 0;
    }
    std::memcpy(table, m_Cuts, sizeof(xCut) * index);
    // With 5 cuts and index 2, entries 2 to 4 move to 3 to 5. The entries take their pointers
    // along, so only the old table is freed, not what its cuts point to.
    std::memcpy(table + index + 1, m_Cuts + index, sizeof(xCut) * (count - index));
    MakeRawCut(table[index], width, height, block, key);
    std::free(m_Cuts);
    m_Cuts = table;
    m_Header.cutCount = static_cast<int16_t>(count + 1);
    return compress ? Compress(index) : 1;
}

int xSprite::InsertCopy(int index, int width, int height, const WORD* block, WORD key, int compress)
{
    if (!block || !SizesFit(width, height)) return 0;
    size_t bytes = static_cast<size_t>(width) * height * 2;
    WORD* copy = static_cast<WORD*>(std::malloc(bytes));
    if (!copy) return 0;
    std::memcpy(copy, block, bytes);
    // Insert takes the block over only when the cut was made.
    int r = Insert(index, width, height, copy, key, compress);
    if (!r) {
        bool owned = false;
        // A failed Compress leaves the new cut holding the copy, and freeing it here would leave
        // that cut dangling; hence the search for the pointer.
        for (int i = 0; m_Cuts && i < m_Header.cutCount; ++i) owned |= m_Cuts[i].m_Pixels == reinterpret_cast<BYTE*>(copy);
        if (!owned) std::free(copy);
    }
    return r;
}
