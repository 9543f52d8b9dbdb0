// The font object behind an HFONT and the glyphs it draws.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/text/Text.h"

namespace platform::text {

struct Glyph {
    int advance = 0;  // pixels
    int left = 0;     // bitmap offset from the pen position
    int top = 0;      // bitmap top above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;  // rows * width, 0..255
};

class FaceSize;  // a face at one pixel size (FontFace.cpp)

}  // namespace platform::text

struct GdiFont : GdiObject {
    GdiFont() : GdiObject(OBJ_FONT) {}
    LOGFONT lf{};
    std::shared_ptr<platform::text::FaceSize> face;  // null when no font file could be had
    int ascent = 0, descent = 0, height = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    const platform::text::Glyph& GetGlyph(char32_t c);
};

namespace platform::gdi {
BOOL DeleteFontObject(GdiObject* font);
int GetFontObject(GdiObject* font, int size, void* out);
}  // namespace platform::gdi
