// The drawing page's cut draws: one image of a sprite at its own size, stretched, turned or copied
// opaquely. Each draw picks exactly one rasteriser routine from the cut's kind, its orientation and
// the first effect flag in a fixed order, so no flag is tested per pixel.
#include <algorithm>
#include <climits>

#include "media/Cut.h"
#include "media/DrawCommon.h"
#include "media/Page.h"
#include "media/Sprite.h"
#include "media/gfx/Gfx.h"

namespace {

using draw::Sat;

constexpr DWORD kFlips = BLIT_FLIP_LR | BLIT_FLIP_UD;
constexpr short kFormatAlphaPlane = 5558;

enum class Orient { Upright, Mirrored, Flipped };

// Left-right wins over upside down; the flip bits are taken out of the flags.
Orient TakeOrientation(DWORD& flags)
{
    const Orient o = (flags & BLIT_FLIP_LR) ? Orient::Mirrored : (flags & BLIT_FLIP_UD) ? Orient::Flipped : Orient::Upright;
    flags &= ~kFlips;
    return o;
}

const xCut* CutOf(const xSprite* sprite, int index)
{
    if (!sprite || !sprite->m_Cuts || index < 0 || index >= sprite->m_Header.cutCount) return nullptr;
    return &sprite->m_Cuts[index];
}

const BYTE* Rle(const xCut* c) { return c->m_Pixels; }
const WORD* Raw(const xCut* c) { return reinterpret_cast<const WORD*>(c->m_Pixels); }

// A raw routine drawn upside down one source row at a time: source row r lands on row y + h - 1 - r,
// each clipped on its own. Only the effects without a Flipped member of their own come this way.
template <class Row>
void RawRowsFlipped(int y, int w, int h, const xCut* c, Row row)
{
    const WORD* px = Raw(c);
    const BYTE* alpha = c->m_Alpha;
    for (int r = 0; r < h; ++r) {
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(w);
        row(y + h - 1 - r, px + at, alpha ? alpha + at : nullptr);
    }
}

}  // namespace

// ---- Preamble and placement

bool xPage::SetCutClip(bool pageClip)
{
    int l = 0, t = 0, r = m_Width - 1, b = m_Height - 1;
    if (pageClip) {
        // The clip fields are public and survive a re-creation at a smaller size: keep them on the page.
        l = std::max(m_ClipLeft, 0);
        t = std::max(m_ClipTop, 0);
        r = std::min(m_ClipRight, m_Width - 1);
        b = std::min(m_ClipBottom, m_Height - 1);
    }
    gfxSetClip(l, t, r, b);
    return l <= r && t <= b;
}

void xPage::NoteDrawn(long long x, long long y, long long w, long long h) const
{
    if (!m_Drawn) return;
    // A pixel of room on every side: what a routine blends at an image's edge stays inside.
    const long long l = std::max<long long>(x - 1, g_GfxClipLeft), t = std::max<long long>(y - 1, g_GfxClipTop);
    const long long r = std::min<long long>(x + w + 1, g_GfxClipRight + 1LL), b = std::min<long long>(y + h + 1, g_GfxClipBottom + 1LL);
    if (l < r && t < b) m_Drawn->Add(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
}

bool xPage::CutPreamble(const xCut* cut, DWORD& flags)
{
    // A cut that failed to load keeps its size but has no pixels: nothing to hand to a blitter.
    if (!cut || !Is16() || !cut->m_Pixels || cut->m_Width <= 0 || cut->m_Height <= 0) return false;
    if (m_ClipOn == 1) flags |= BLIT_CLIP;
    if (g_GfxTargetWidth != m_Width || g_GfxTargetHeight != m_Height || g_GfxPitch != m_PitchPixels ||
        g_GfxPackColor != gfxPack555)
        Target();
    const bool clip = (flags & BLIT_CLIP) != 0;
    flags &= ~BLIT_CLIP;
    if (!SetCutClip(clip)) return false;
    if (!(cut->m_Format == kFormatAlphaPlane && cut->m_Alpha)) flags &= ~BLIT_ALPHA_PLANE;
    return true;
}

int xPage::DrawSpriteCut(int x, int y, const xSprite* sprite, int index, DWORD flags, int level, DWORD colour)
{
    const xCut* c = CutOf(sprite, index);
    return c ? DrawCut(x, y, c, flags, level, colour) : 0;
}

int xPage::DrawCut(int x, int y, const xCut* cut, DWORD flags, int level, DWORD colour)
{
    if (!CutPreamble(cut, flags)) return 0;
    draw::PlaceAtOwnSize(cut, m_MirrorX, flags, x, y);
    return DrawCutPlaced(x, y, cut, flags, draw::ClampLevel(level), colour);
}

// The cut at its own size at (x, y), the target and clip set, the placement flags applied.
int xPage::DrawCutPlaced(int x, int y, const xCut* c, DWORD flags, int level, DWORD colour)
{
    WORD* bits = Pixels();
    const int w = c->m_Width, h = c->m_Height;
    NoteDrawn(x, y, w, h);
    const Orient o = TakeOrientation(flags);
    const WORD tint = static_cast<WORD>(colour);
    if (c->m_Rle) {
        const BYTE* d = Rle(c);
        const BYTE* a = c->m_Alpha;
        const bool up = o == Orient::Upright, mir = o == Orient::Mirrored;
#define LUMO_RLE3(NAME, ...)                                  \
    (up    ? gfxBlitRle##NAME(x, y, w, h, bits, d __VA_ARGS__) \
     : mir ? gfxBlitRle##NAME##Mirrored(x, y, w, h, bits, d __VA_ARGS__) \
           : gfxBlitRle##NAME##Flipped(x, y, w, h, bits, d __VA_ARGS__))
        if (flags == 0)
            LUMO_RLE3();
        else if (up && (flags & BLIT_SOFT_ENDS))
            gfxBlitRleSoftEdge(x, y, w, h, bits, d);
        else if (flags & BLIT_HALF)
            LUMO_RLE3(Half);
        else if (flags & BLIT_ALPHA)
            LUMO_RLE3(Alpha, , level);
        else if (flags & BLIT_SCREEN)
            LUMO_RLE3(Screen, , level);
        else if (flags & BLIT_MULTIPLY)
            LUMO_RLE3(Multiply, , level);
        else if (flags & BLIT_ALPHA_PLANE)
            LUMO_RLE3(AlphaMap, , a, level);
        else if (flags & BLIT_TINT)
            LUMO_RLE3(Tint, , tint, level);
        else if (flags & BLIT_GRAY)
            LUMO_RLE3(Gray);
        else if (flags & BLIT_SILHOUETTE)
            LUMO_RLE3(Silhouette, , tint);
        else
            LUMO_RLE3();
#undef LUMO_RLE3
        return 1;
    }

    // Raw cuts have no tint, grey, silhouette or soft-end forms: those draw plainly. Each effect's
    // routine has an upright and a mirrored member; a flipped draw is the upright member one source
    // row at a time from the bottom up. routine(mirrored, y, rows, pixels, alpha) draws rows of the
    // cut from the pixels given.
    const WORD* px = Raw(c);
    const WORD key = c->m_Key;
    auto oriented = [&](auto routine) {
        if (o != Orient::Flipped)
            routine(o == Orient::Mirrored, y, h, px, c->m_Alpha);
        else
            RawRowsFlipped(y, w, h, c, [&](int ty, const WORD* row, const BYTE* arow) { routine(false, ty, 1, row, arow); });
    };
    if (flags & (BLIT_HALF | BLIT_ALPHA)) {
        const int l = (flags & BLIT_HALF) ? 15 : level;
        oriented([&](bool m, int ty, int rows, const WORD* p, const BYTE*) {
            (m ? gfxBlitKeyedAlphaMirrored : gfxBlitKeyedAlpha)(x, ty, w, rows, bits, p, key, l);
        });
    } else if (flags & BLIT_SCREEN) {
        oriented([&](bool m, int ty, int rows, const WORD* p, const BYTE*) {
            (m ? gfxBlitKeyedScreenMirrored : gfxBlitKeyedScreen)(x, ty, w, rows, bits, p, key, level);
        });
    } else if (flags & BLIT_MULTIPLY) {
        oriented([&](bool m, int ty, int rows, const WORD* p, const BYTE*) {
            (m ? gfxBlitKeyedMultiplyMirrored : gfxBlitKeyedMultiply)(x, ty, w, rows, bits, p, key, level);
        });
    } else if (flags & BLIT_ALPHA_PLANE) {
        oriented([&](bool m, int ty, int rows, const WORD* p, const BYTE* a) {
            (m ? gfxBlitKeyedAlphaMapMirrored : gfxBlitKeyedAlphaMap)(x, ty, w, rows, bits, p, key, a, level);
        });
    } else {
        oriented([&](bool m, int ty, int rows, const WORD* p, const BYTE*) {
            (m ? gfxBlitKeyedMirrored : gfxBlitKeyed)(x, ty, w, rows, bits, p, key);
        });
    }
    return 1;
}

// ---- Stretched

int xPage::DrawSpriteCutScaled(int x, int y, const xSprite* sprite, int index, int width, int height, DWORD flags,
                               int level, DWORD colour)
{
    const xCut* c = CutOf(sprite, index);
    return c ? DrawCutScaled(x, y, c, width, height, flags, level, colour) : 0;
}

int xPage::DrawCutScaled(int x, int y, const xCut* cut, int width, int height, DWORD flags, int level, DWORD colour)
{
    if (!CutPreamble(cut, flags)) return 0;
    draw::ScaleAndHotspot(cut, flags, x, y, width, height);
    if (flags & BLIT_CENTRE) {
        x = Sat(static_cast<long long>(x) - draw::HalfDown(width));
        y = Sat(static_cast<long long>(y) - draw::HalfDown(height));
    }
    level = draw::ClampLevel(level);
    if (width <= 0 || height <= 0) return 0;
    flags &= ~(BLIT_HOTSPOT | BLIT_CENTRE | BLIT_PERCENT);
    return DrawCutSized(x, y, cut, width, height, flags, level, colour);
}

// Placed and sized: at the cut's own size the draw at its own size (the only one that mirrors about
// the page's axis), else the stretched routines.
int xPage::DrawCutSized(int x, int y, const xCut* c, int width, int height, DWORD flags, int level, DWORD colour)
{
    if (width != c->m_Width || height != c->m_Height) return DrawCutScaledPlaced(x, y, c, width, height, flags, level);
    draw::PlaceAtOwnSize(c, m_MirrorX, flags, x, y);
    return DrawCutPlaced(x, y, c, flags, level, colour);
}

// The stretched routines: the same effects in the same order for both kinds, every orientation.
int xPage::DrawCutScaledPlaced(int x, int y, const xCut* c, int width, int height, DWORD flags, int level)
{
    WORD* bits = Pixels();
    const int sw = c->m_Width, sh = c->m_Height;
    NoteDrawn(x, y, width, height);
    const Orient o = TakeOrientation(flags);
    const bool up = o == Orient::Upright, mir = o == Orient::Mirrored;
    const BYTE* a = c->m_Alpha;
#define LUMO_SCALED3(NAME, DATA, ...)                                                                \
    (up    ? gfxBlitScaled##NAME(x, y, sw, sh, bits, width, height, DATA __VA_ARGS__)               \
     : mir ? gfxBlitScaled##NAME##Mirrored(x, y, sw, sh, bits, width, height, DATA __VA_ARGS__)     \
           : gfxBlitScaled##NAME##Flipped(x, y, sw, sh, bits, width, height, DATA __VA_ARGS__))
    if (c->m_Rle) {
        const BYTE* d = Rle(c);
        if (flags & BLIT_HALF)
            LUMO_SCALED3(RleHalf, d);
        else if (flags & BLIT_ALPHA)
            LUMO_SCALED3(RleAlpha, d, , level);
        else if (flags & BLIT_SCREEN)
            LUMO_SCALED3(RleScreen, d, , level);
        else if (flags & BLIT_MULTIPLY)
            LUMO_SCALED3(RleMultiply, d, , level);
        else if (flags & BLIT_ALPHA_PLANE)
            LUMO_SCALED3(RleAlphaMap, d, , a, level);
        else
            LUMO_SCALED3(Rle, d);
    } else {
        const WORD* px = Raw(c);
        const WORD key = c->m_Key;
        if (flags & BLIT_HALF)
            LUMO_SCALED3(KeyedAlpha, px, , key, 15);
        else if (flags & BLIT_ALPHA)
            LUMO_SCALED3(KeyedAlpha, px, , key, level);
        else if (flags & BLIT_SCREEN)
            LUMO_SCALED3(KeyedScreen, px, , key, level);
        else if (flags & BLIT_MULTIPLY)
            LUMO_SCALED3(KeyedMultiply, px, , key, level);
        else if (flags & BLIT_ALPHA_PLANE)
            LUMO_SCALED3(KeyedAlphaMap, px, , key, a, level);
        else
            LUMO_SCALED3(Keyed, px, , key);
    }
#undef LUMO_SCALED3
    return 1;
}

// ---- Rotated

int xPage::DrawSpriteCutRotated(int x, int y, const xSprite* sprite, int index, int width, int height, float angle,
                                DWORD flags, int level, DWORD colour)
{
    const xCut* c = CutOf(sprite, index);
    return c ? DrawCutRotated(x, y, c, width, height, angle, flags, level, colour) : 0;
}

int xPage::DrawCutRotated(int x, int y, const xCut* cut, int width, int height, float angle, DWORD flags, int level,
                          DWORD colour)
{
    if (!CutPreamble(cut, flags)) return 0;
    draw::ScaleAndHotspot(cut, flags, x, y, width, height);
    if (flags & BLIT_CENTRE) {
        const int ox = -draw::HalfDown(width), oy = -draw::HalfDown(height);
        x = Sat(static_cast<long long>(x) + ox);
        y = Sat(static_cast<long long>(y) + oy);
        if (angle != 0.0f) {
            // Turn the corner's offset from the centre too, so the image turns about the centre.
            int32_t tx = ox, ty = oy;
            gfxRotatePoint(tx, ty, angle);
            x = Sat(static_cast<long long>(x) + tx - ox);
            y = Sat(static_cast<long long>(y) + ty - oy);
        }
    }
    level = draw::ClampLevel(level);
    if (width <= 0 || height <= 0) return 0;
    flags &= ~(BLIT_HOTSPOT | BLIT_CENTRE | BLIT_PERCENT);
    if (angle == 0.0f) return DrawCutSized(x, y, cut, width, height, flags, level, colour);

    // A turned image may reach anywhere inside the clip.
    NoteDrawn(0, 0, m_Width, m_Height);
    // A run-length cut turns too: its runs mark the pixels that are drawn.
    if (cut->m_Rle) {
        if (!gfxSetTexSourceRle(Rle(cut), cut->m_Width, cut->m_Height, cut->m_Alpha)) return 0;
    } else {
        gfxSetTexSource(Raw(cut), cut->m_Width, cut->m_Height, cut->m_Alpha);
    }
    gfxSetTexTarget(Pixels());
    gfxSetTexKey(cut->m_Key);
    gfxSetTexLevel(level);
    flags &= ~(kFlips | BLIT_MIRROR);
    GfxTexSpanFn span = gfxTexSpanCopy;
    if (flags & BLIT_HALF)
        span = gfxTexSpanHalf;
    else if (flags & BLIT_ALPHA)
        span = gfxTexSpanAlpha;
    else if (flags & BLIT_SCREEN)
        span = gfxTexSpanScreen;
    else if (flags & BLIT_MULTIPLY)
        span = gfxTexSpanMultiply;
    else if (flags & BLIT_ALPHA_PLANE)
        span = gfxTexSpanAlphaMap;
    gfxSetTexSpan(span);
    gfxBlitRotated(x, y, width, height, angle);
    return 1;
}

// ---- Opaque

int xPage::DrawSpriteCutOpaque(int x, int y, const xSprite* sprite, int index, DWORD flags, int level, DWORD colour)
{
    const xCut* c = CutOf(sprite, index);
    return c ? DrawCutOpaque(x, y, c, flags, level, colour) : 0;
}

int xPage::DrawCutOpaque(int x, int y, const xCut* cut, DWORD flags, int, DWORD)
{
    if (!CutPreamble(cut, flags)) return 0;
    if (cut->m_Rle) return 1;  // no opaque copy of run-length data: nothing is drawn
    if (flags & BLIT_HOTSPOT) {
        x = Sat(static_cast<long long>(x) + cut->m_HotX);
        y = Sat(static_cast<long long>(y) + cut->m_HotY);
    }
    NoteDrawn(x, y, cut->m_Width, cut->m_Height);
    gfxPutBlock(x, y, cut->m_Width, cut->m_Height, Pixels(), Raw(cut));
    return 1;
}
