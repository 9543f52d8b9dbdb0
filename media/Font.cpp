/*
 * Loads 1-bit glyph files into memory and draws mixed Hangul and ASCII text from them into a
 * 16-bit pixel buffer. Init sets the target and fills the slots through LoadSlot, and SelectFonts
 * picks a loaded slot of each kind. DrawText walks the bytes and hands each glyph to DrawGlyph,
 * which calls DrawBits for the shadow or outline, then for the strokes, and moves the pen on. The
 * look of the text sits in m_State, which PushState and PopState save and restore. Characters
 * whose slot is not loaded are skipped without moving the pen.
 */
#include "media/Font.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "media/MediaFile.h"

namespace {

// LoadSlot works out the length it must read from this size: a 5 x 9 ASCII font is 9 bytes a
// glyph, 1,152 in all.
struct FontFile {
    bool hangul;
    int slot;
    const char* path;
    int width, height;
};

constexpr FontFile kFontFiles[] = {
    {true, 0, ".\\Font\\k8x10g0.fnt", 8, 10},   {true, 1, ".\\Font\\k16x16g1.fnt", 16, 16},
    {true, 2, ".\\Font\\k16x16g2.fnt", 16, 16}, {true, 3, ".\\Font\\k16x16g3.fnt", 16, 16},
    {true, 4, ".\\Font\\k16x16g4.fnt", 16, 16}, {true, 5, ".\\Font\\k16x16g5.fnt", 16, 16},
    {false, 0, ".\\Font\\e6x6g0.fnt", 6, 6},    {false, 1, ".\\Font\\e5x9g1.fnt", 5, 9},
    {false, 2, ".\\Font\\e8x16g2.fnt", 8, 16},  {false, 3, ".\\Font\\e8x16g3.fnt", 8, 16},
    {false, 4, ".\\Font\\e8x16g4.fnt", 8, 16},  {false, 5, ".\\Font\\e8x16g5.fnt", 8, 16},
};

// Positional, in the field order of xTextState: text colour 20, spacing 1 and slot 1 for both
// fonts, everything else 0.
constexpr xTextState kDefaultState = {0, 0, 0, 20, 0, 0, 1, 1, 1};

// 512 bytes, the size of the ring buffer in DrawGlyph. The size limit in LoadSlot is what makes a
// loaded glyph fit it.
constexpr int kMaxGlyphBytes = kFontMaxSide * ((kFontMaxSide + 7) / 8);

// Reads a whole glyph file into one block; null when it cannot be opened or is too short.
template <int Count>
bool LoadSlot(xFontSlot<Count>* slots, int slot, const char* file, int width, int height)
{
    if (slot < 0 || slot >= kFontSlots || width < 1 || height < 1 || width > kFontMaxSide || height > kFontMaxSide)
        return false;
    FILE* f = file ? MediaOpenFile(file, "rb") : nullptr;
    if (!f) return false;
    const int bytes = height * ((width + 7) / 8);
    const size_t total = static_cast<size_t>(bytes) * Count;
    BYTE* block = static_cast<BYTE*>(std::malloc(total));
    const bool whole = block && std::fread(block, 1, total, f) == total;
    std::fclose(f);
    if (!whole) {
        std::free(block);
        return false;
    }
    xFontSlot<Count>& s = slots[slot];
    // The old block goes only once the new file has been read whole, so a failed load keeps the
    // slot's font. glyphs[0] is the start of the block and so the one pointer that may be freed.
    std::free(s.glyphs[0]);
    s.width = width;
    s.height = height;
    s.bytesPerGlyph = bytes;
    for (int i = 0; i < Count; ++i) s.glyphs[i] = block + static_cast<size_t>(i) * bytes;
    return true;
}

template <int Count>
void FreeSlots(xFontSlot<Count>* slots)
{
    for (int i = 0; i < kFontSlots; ++i) {
        std::free(slots[i].glyphs[0]);
        // Nulls the pointers, so that Init followed by the destructor does not free a block twice.
        slots[i] = xFontSlot<Count>();
    }
}

// The one-pixel ring around the strokes, inside the glyph box: each pixel's left, right, upper and
// lower neighbours, less the glyph's own pixels.
void OutlineOf(const BYTE* glyph, int w, int h, BYTE* out)
{
    const int rowBytes = (w + 7) / 8;
    const int n = rowBytes * h;
    for (int i = 0; i < n; ++i) {
        const int col = i % rowBytes, row = i / rowBytes;
        // Works on eight pixels at once: a lone byte 0x18 spreads to 0x3C, and taking out the
        // glyph leaves 0x24, one pixel on either side. out must not be glyph itself, whose
        // neighbouring bytes are still read.
        unsigned v = glyph[i] | (glyph[i] << 1) | (glyph[i] >> 1);
        // Neighbours across the byte boundary of the same row.
        if (col + 1 < rowBytes) v |= glyph[i + 1] >> 7;
        if (col > 0) v |= (glyph[i - 1] & 1) << 7;
        if (row > 0) v |= glyph[i - rowBytes];
        if (row + 1 < h) v |= glyph[i + rowBytes];
        out[i] = static_cast<BYTE>((v & 0xFF) ^ glyph[i]);
    }
}

}  // namespace

xFont::xFont()
    : m_Target(nullptr),
      m_PenX(0),
      m_PenY(0),
      m_TargetWidth(640),
      m_TargetHeight(480),
      m_Pitch(0),
      m_StackDepth(0),
      m_State(kDefaultState),
      m_Stack{}
{
}

xFont::~xFont() { FreeGlyphs(); }

void xFont::FreeGlyphs()
{
    FreeSlots(m_Hangul);
    FreeSlots(m_Ascii);
}

int xFont::Init(WORD* target, int width, int height, int pitch)
{
    SetTarget(target, width, height, pitch);
    // A second start reloads every file rather than forgetting what it held. The result speaks for
    // every file: one that cannot be read is a failure whichever it is, not only when it is the last.
    FreeGlyphs();
    bool all = true;
    for (const FontFile& f : kFontFiles) {
        const int ok = f.hangul ? LoadHangulFont(f.slot, f.path, f.width, f.height)
                                : LoadAsciiFont(f.slot, f.path, f.width, f.height);
        if (!ok) all = false;
    }
    return all ? 1 : -2;
}

void xFont::SetTarget(WORD* target, int width, int height, int pitch)
{
    m_Target = target;
    m_TargetWidth = width;
    m_TargetHeight = height;
    m_Pitch = pitch;
}

int xFont::LoadHangulFont(int slot, const char* file, int width, int height)
{
    return LoadSlot(m_Hangul, slot, file, width, height) ? 1 : 0;
}

int xFont::LoadAsciiFont(int slot, const char* file, int width, int height)
{
    return LoadSlot(m_Ascii, slot, file, width, height) ? 1 : 0;
}

void xFont::SelectFonts(int hangul, int ascii)
{
    // Keeping the old slot for a bad number holds both fields inside 0..kFontSlots - 1, which
    // DrawText relies on when it indexes without a check.
    if (hangul >= 0 && hangul < kFontSlots && m_Hangul[hangul].glyphs[0]) m_State.hangulFont = hangul;
    if (ascii >= 0 && ascii < kFontSlots && m_Ascii[ascii].glyphs[0]) m_State.asciiFont = ascii;
}

void xFont::SetStyle(int kind, int on)
{
    switch (kind) {
    case 1: m_State.colourMode = on ? 1 : 0; break;
    case 2: m_State.effect = on ? 1 : 0; break;
    case 3: m_State.effect = on ? 2 : 0; break;
    default: break;
    }
}

void xFont::ClearStyles()
{
    m_State.colourMode = 0;
    m_State.effect = 0;
}

void xFont::PushState()
{
    if (m_StackDepth < 4) m_Stack[m_StackDepth++] = m_State;
}

void xFont::PopState()
{
    // Fonts, colours and styles come back; the pen and the target are not part of the state.
    if (m_StackDepth > 0) m_State = m_Stack[--m_StackDepth];
}

void xFont::DrawBits(WORD* buffer, const BYTE* bits, int x, int y, int w, int h, WORD colour, int gradient)
{
    const int rowBytes = (w + 7) / 8;
    // The colour steps in the loop header so that rows clipped by continue count too: with a
    // gradient and y at -3, the first visible row is drawn in colour + 3.
    for (int r = 0; r < h; ++r, colour = static_cast<WORD>(colour + (gradient ? 1 : 0))) {
        const long long ty = static_cast<long long>(y) + r;
        if (ty < 0 || ty >= m_TargetHeight) continue;
        WORD* row = buffer + ty * m_Pitch;
        for (int c = 0; c < w; ++c) {
            const long long tx = static_cast<long long>(x) + c;
            if (tx < 0 || tx >= m_TargetWidth) continue;
            // Column 10 is bit 0x20 of the row's second byte. With null bits the whole cell counts
            // as clear.
            if (bits && (bits[r * rowBytes + c / 8] & (0x80 >> (c % 8))))
                row[tx] = colour;
            else if (m_State.backOn)
                row[tx] = static_cast<WORD>(m_State.backColour);
        }
    }
}

void xFont::DrawGlyph(WORD* buffer, const BYTE* bits, int w, int h)
{
    if (bits && m_State.effect == 1)
        DrawBits(buffer, bits, m_PenX + 1, m_PenY + 1, w, h, static_cast<WORD>(m_State.effectColour), 0);
    if (bits && m_State.effect == 2) {
        BYTE ring[kMaxGlyphBytes];
        OutlineOf(bits, w, h, ring);
        DrawBits(buffer, ring, m_PenX, m_PenY, w, h, static_cast<WORD>(m_State.effectColour), 0);
    }
    DrawBits(buffer, bits, m_PenX, m_PenY, w, h, static_cast<WORD>(m_State.textColour), m_State.colourMode == 1);
    // The gap belongs to no glyph and gets its background here: with the pen at 100, width 8 and
    // spacing 1, column 108 is filled and the pen moves to 109.
    if (m_State.backOn && m_State.spacing > 0) {
        for (int r = 0; r < h; ++r) {
            const long long ty = static_cast<long long>(m_PenY) + r;
            if (ty < 0 || ty >= m_TargetHeight) continue;
            for (int c = 0; c < m_State.spacing; ++c) {
                const long long tx = static_cast<long long>(m_PenX) + w + c;
                if (tx >= 0 && tx < m_TargetWidth) buffer[ty * m_Pitch + tx] = static_cast<WORD>(m_State.backColour);
            }
        }
    }
    m_PenX += w + m_State.spacing;
}

int xFont::DrawText(int x, int y, WORD* buffer, const char* text)
{
    if (!text) return 0;
    const int length = static_cast<int>(std::strlen(text));
    if (!buffer || m_Pitch <= 0) return length;
    m_PenX = x;
    m_PenY = y;
    const auto& hangul = m_Hangul[m_State.hangulFont];
    const auto& ascii = m_Ascii[m_State.asciiFont];
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (*p >= 0x80) {
            // A lead byte without its trail byte ends the text.
            if (!p[1]) break;
            // 0xB0 0xA1 gives 0 and 0xC8 0xFE gives 2,349, the last glyph. The trail byte needs
            // its own test below: 0xB2 0x41 gives 188 - 96 = 92, an index in range for a pair that
            // is no syllable.
            const int index = (p[0] - 0xB0) * 94 + (p[1] - 0xA1);
            p += 2;
            if (!hangul.glyphs[0]) continue;
            // Outside the Hangul syllables there is no glyph: an empty cell of the font's size.
            const bool syllable = index >= 0 && index < kHangulGlyphs && p[-1] >= 0xA1 && p[-1] <= 0xFE;
            DrawGlyph(buffer, syllable ? hangul.glyphs[index] : nullptr, hangul.width, hangul.height);
        } else {
            const int code = *p++;
            if (ascii.glyphs[0]) DrawGlyph(buffer, ascii.glyphs[code], ascii.width, ascii.height);
        }
    }
    return length;
}

int xFont::Printf(int x, int y, const char* format, ...)
{
    if (!format) return 0;
    char text[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return 0;
    DrawText(x, y, m_Target, text);
    // vsnprintf returns the length the full text would have had: of 300 characters 255 are drawn,
    // and 255 is returned.
    return n < static_cast<int>(sizeof text) ? n : static_cast<int>(sizeof text) - 1;
}
