// The four effects of the 8-bit cut blits, each as a per-pixel rule (for raw cuts, whose byte 0 is
// transparent) and as the spans that draw a whole piece of a run forward or backward.
#pragma once

#include "media/gfx/GfxSpans8.h"
#include "media/gfx/detail/GfxCopy.h"

namespace gfx8 {

struct CopyRule {
    BYTE operator()(BYTE s, BYTE) const { return s; }
    static constexpr bool kInline = true;  // pieces of no pixels cost nothing
    void Forward(BYTE* d, const BYTE* s, int n) const { gfx::CopyBytes(d, s, static_cast<size_t>(n)); }
    void Backward(BYTE* d, const BYTE* s, int n) const { gfx::CopyBytesBackward(d, s, static_cast<size_t>(n)); }
};

// Every pixel of the shape in one colour.
struct FillRule {
    BYTE colour;
    BYTE operator()(BYTE, BYTE) const { return colour; }
    static constexpr bool kInline = true;
    void Forward(BYTE* d, const BYTE*, int n) const { gfx::FillBytes(d, colour, static_cast<size_t>(n)); }
    void Backward(BYTE* d, const BYTE*, int n) const { gfx::FillBytes(d, colour, static_cast<size_t>(n)); }
};

// The source blended over the destination through one level of the blend table.
struct BlendRule {
    static constexpr bool kInline = false;
    const BYTE* level;
    BYTE operator()(BYTE s, BYTE d) const { return level[static_cast<size_t>(d) * 256 + s]; }
    void Forward(BYTE* d, const BYTE* s, int n) const { gfxSpanBlend8(d, s, n, level); }
    void Backward(BYTE* d, const BYTE* s, int n) const { gfxSpanBlendMirrored8(d, s, n, level); }
};

// One colour blended over the shape.
struct BlendColourRule {
    static constexpr bool kInline = false;
    const BYTE* level;
    BYTE colour;
    BYTE operator()(BYTE, BYTE d) const { return level[static_cast<size_t>(d) * 256 + colour]; }
    void Forward(BYTE* d, const BYTE*, int n) const { gfxSpanBlendColor8(d, colour, n, level); }
    void Backward(BYTE* d, const BYTE*, int n) const { gfxSpanBlendColorBackward8(d, colour, n, level); }
};

}  // namespace gfx8
