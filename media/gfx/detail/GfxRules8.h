// The four effects of the 8-bit cut blits, each as a per-pixel rule (for raw cuts, whose byte 0 is
// transparent) and as the spans that draw a whole piece of a run forward or backward.
#pragma once

#include "media/gfx/GfxSpans8.h"

namespace gfx8 {

struct CopyRule {
    BYTE operator()(BYTE s, BYTE) const { return s; }
    void Forward(BYTE* d, const BYTE* s, int n) const { gfxSpanCopy8(d, s, n); }
    void Backward(BYTE* d, const BYTE* s, int n) const { gfxSpanCopyMirrored8(d, s, n); }
};

// Every pixel of the shape in one colour.
struct FillRule {
    BYTE colour;
    BYTE operator()(BYTE, BYTE) const { return colour; }
    void Forward(BYTE* d, const BYTE*, int n) const { gfxSpanFill8(d, colour, n); }
    void Backward(BYTE* d, const BYTE*, int n) const { gfxSpanFill8(d, colour, n); }
};

// The source blended over the destination through one level of the blend table.
struct BlendRule {
    const BYTE* level;
    BYTE operator()(BYTE s, BYTE d) const { return level[static_cast<size_t>(d) * 256 + s]; }
    void Forward(BYTE* d, const BYTE* s, int n) const { gfxSpanBlend8(d, s, n, level); }
    void Backward(BYTE* d, const BYTE* s, int n) const { gfxSpanBlendMirrored8(d, s, n, level); }
};

// One colour blended over the shape.
struct BlendColourRule {
    const BYTE* level;
    BYTE colour;
    BYTE operator()(BYTE, BYTE d) const { return level[static_cast<size_t>(d) * 256 + colour]; }
    void Forward(BYTE* d, const BYTE*, int n) const { gfxSpanBlendColor8(d, colour, n, level); }
    void Backward(BYTE* d, const BYTE*, int n) const { gfxSpanBlendColorBackward8(d, colour, n, level); }
};

}  // namespace gfx8
