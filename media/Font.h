// Text from 1-bit glyph files drawn straight into a 16-bit pixel buffer: the 2,350 Hangul syllables
// of KS X 1001 (code page 949) and 7-bit ASCII, each from one of several fixed-size .fnt files, with
// a shadow, outline or per-row gradient, an optional background and letter spacing.
//
// A .fnt file has no header: its glyphs follow one another in code order, each `height` rows of
// ceil(width / 8) bytes, one bit a pixel, the most significant bit leftmost. A Hangul file holds
// 2,350 glyphs, the character (lead, trail) being glyph (lead - 0xB0) x 94 + (trail - 0xA1); an
// ASCII file 128, glyph n for code n. Text is clipped to the target's size. User-interface thread
// only (the outline works in scratch buffers).
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

constexpr int kFontSlots = 10;
constexpr int kHangulGlyphs = 2350;
constexpr int kAsciiGlyphs = 128;
constexpr int kFontMaxSide = 64;  // glyphs wider or higher than this are not loaded

struct xTextState {
    int32_t colourMode;    // 0 plain, 1 gradient (the colour grows by 1 each row)
    int32_t effect;        // 0 none, 1 shadow, 2 outline
    int32_t backOn;        // 1: clear glyph pixels and the spacing gap take the background colour
    int32_t textColour;    // 16-bit
    int32_t effectColour;  // 16-bit
    int32_t backColour;    // 16-bit
    int32_t spacing;       // pixels between glyphs
    int32_t hangulFont;    // current slots
    int32_t asciiFont;
};

// A glyph file in memory; loaded when its first glyph pointer is set. The glyphs share one block.
template <int Count>
struct xFontSlot {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerGlyph = 0;
    BYTE* glyphs[Count] = {};
};

class xFont {
public:
    xFont();
    ~xFont();
    xFont(const xFont&) = delete;
    xFont& operator=(const xFont&) = delete;

    // Sets the target and loads the eleven files of the Font folder (see Font.cpp); 1 when every one
    // was read, -2 when one was not.
    int Init(WORD* target, int width, int height, int pitch);
    void SetTarget(WORD* target, int width, int height, int pitch);
    // 1, or 0 when the file cannot be opened, holds fewer glyphs than it should, or the size is not
    // 1..kFontMaxSide (the slot is then untouched).
    int LoadHangulFont(int slot, const char* file, int width, int height);
    int LoadAsciiFont(int slot, const char* file, int width, int height);
    // Each becomes current only when its slot is loaded.
    void SelectFonts(int hangul, int ascii);

    void SetTextColour(DWORD colour) { m_State.textColour = static_cast<WORD>(colour); }
    void SetBackColour(DWORD colour) { m_State.backColour = static_cast<WORD>(colour); }
    void SetBackOn(int on) { m_State.backOn = on; }
    // Kind 1 gradient, 2 shadow, 3 outline; switching shadow or outline off clears either effect.
    void SetStyle(int kind, int on);
    void ClearStyles();
    void SetSpacing(int pixels) { m_State.spacing = pixels; }
    // At most four saved states; a fifth push and a pop of an empty stack do nothing.
    void PushState();
    void PopState();

    // Draws zero-terminated code page 949 text into buffer (at the font's pitch, clipped to its size)
    // from (x, y); the text's length in bytes.
    int DrawText(int x, int y, WORD* buffer, const char* text);
    // printf into 256 bytes (at most 255 characters), drawn into the target; the formatted length.
    int Printf(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    WORD* m_Target;
    int32_t m_PenX, m_PenY;
    int32_t m_TargetWidth, m_TargetHeight;
    int32_t m_Pitch;
    int8_t m_StackDepth;
    xTextState m_State;
    xTextState m_Stack[4];
    xFontSlot<kHangulGlyphs> m_Hangul[kFontSlots];
    xFontSlot<kAsciiGlyphs> m_Ascii[kFontSlots];

private:
    void FreeGlyphs();
    void DrawGlyph(WORD* buffer, const BYTE* bits, int w, int h);
    void DrawBits(WORD* buffer, const BYTE* bits, int x, int y, int w, int h, WORD colour, int gradient);
};

extern xFont g_Font;
