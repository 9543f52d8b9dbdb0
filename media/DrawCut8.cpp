// The drawing page's 8-bit cut draws: a cut of an 8-bit sprite on an 8-bit page, at its own size or
// stretched. Each draw picks one routine by the cut's coding, the effect flags BLIT_ALPHA and
// BLIT_TINT (plain, silhouette, alpha, silhouette alpha) and the flips (both together: a half turn).

#include "media/DrawCommon.h"
#include "media/Page.h"
#include "media/Sprite8.h"
#include "media/gfx/Gfx8.h"

namespace {

using draw::Sat;

// An index outside 0..cutCount - 1, or a sprite without cuts, gives null, which the callers turn
// into a result of 0 before the page is touched.
const xCut8* Cut8Of(const xSprite8* sprite, int index)
{
    if (!sprite || !sprite->m_Cuts || index < 0 || index >= sprite->m_Header.cutCount) return nullptr;
    return &sprite->m_Cuts[index];
}

enum class Member { Upright, Mirrored, Flipped, HalfTurn };

// Reads just the two flip bits. BLIT_MIRROR has no say here, which is why the same-size path of
// DrawCut8Scaled turns it into BLIT_FLIP_LR first.
Member MemberOf(DWORD flags)
{
    const bool lr = (flags & BLIT_FLIP_LR) != 0, ud = (flags & BLIT_FLIP_UD) != 0;
    return lr && ud ? Member::HalfTurn : lr ? Member::Mirrored : ud ? Member::Flipped : Member::Upright;
}

}  // namespace

// DrawCut8 and DrawCut8Scaled pass through here before a gfx routine runs: an unusable cut or a
// page that is not 8-bit is refused, then target and clip are set. NoteAll comes before the tests,
// so it is called for a refused draw too.
bool xPage::Cut8Preamble(const xCut8* cut, DWORD flags)
{
    NoteAll();
    if (!cut || !Is8() || !cut->m_Pixels || cut->m_Width <= 0 || cut->m_Height <= 0) return false;
    // The gfx size and pitch are globals and may still be those of another page. The pixels go to
    // the routine as an argument, so a page with the same three numbers needs no new target.
    if (g_GfxTargetWidth != m_Width || g_GfxTargetHeight != m_Height || g_GfxPitch != m_PitchPixels) Target();
    // The page clip only when asked for: an 8-bit draw does not look at m_ClipOn.
    return SetCutClip((flags & BLIT_CLIP) != 0);
}

int xPage::DrawSprite8Cut(int x, int y, const xSprite8* sprite, int index, DWORD flags, int level, DWORD colour)
{
    const xCut8* c = Cut8Of(sprite, index);
    return c ? DrawCut8(x, y, c, flags, level, colour) : 0;
}

int xPage::DrawCut8(int x, int y, const xCut8* cut, DWORD flags, int level, DWORD colour)
{
    if (!Cut8Preamble(cut, flags)) return 0;
    draw::PlaceAtOwnSize(cut, m_MirrorX, flags, x, y);
    return DrawCut8Placed(x, y, cut, flags, level, static_cast<BYTE>(colour));
}

// Expects Cut8Preamble to have run and x and y to be final, since it checks neither. The routines'
// own results are dropped: 1 means that a draw was issued, not that a pixel changed.
int xPage::DrawCut8Placed(int x, int y, const xCut8* c, DWORD flags, int level, BYTE colour)
{
    BYTE* bits = Pixels8();
    const BYTE* d = c->m_Pixels;
    const int w = c->m_Width, h = c->m_Height;
    const bool alpha = (flags & BLIT_ALPHA) != 0, shape = (flags & BLIT_TINT) != 0;
    const Member m = MemberOf(flags);
// KIND is pasted into the routine's name: RleAlpha with Mirrored becomes gfxBlitRleAlphaMirrored8.
// The empty argument in the calls below brings the comma after d, so (RleAlpha, , level) ends in
// "d, level" and (Rle) in plain "d".
#define LUMO_CUT8(KIND, ...)                                                                          \
    (m == Member::Upright    ? gfxBlit##KIND##8(x, y, w, h, bits, d __VA_ARGS__)                     \
     : m == Member::Mirrored ? gfxBlit##KIND##Mirrored8(x, y, w, h, bits, d __VA_ARGS__)             \
     : m == Member::Flipped  ? gfxBlit##KIND##Flipped8(x, y, w, h, bits, d __VA_ARGS__)              \
                             : gfxBlit##KIND##HalfTurn8(x, y, w, h, bits, d __VA_ARGS__))
    if (c->m_Rle) {
        if (alpha && shape)
            LUMO_CUT8(RleSilhouetteAlpha, , colour, level);
        else if (alpha)
            LUMO_CUT8(RleAlpha, , level);
        else if (shape)
            LUMO_CUT8(RleSilhouette, , colour);
        else
            LUMO_CUT8(Rle);
    } else {
        if (alpha && shape)
            LUMO_CUT8(SilhouetteAlpha, , colour, level);
        else if (alpha)
            LUMO_CUT8(KeyedAlpha, , level);
        else if (shape)
            LUMO_CUT8(Silhouette, , colour);
        else
            LUMO_CUT8(Keyed);
    }
#undef LUMO_CUT8
    return 1;
}

int xPage::DrawSprite8CutScaled(int x, int y, const xSprite8* sprite, int index, int width, int height, DWORD flags,
                                int level, DWORD colour)
{
    const xCut8* c = Cut8Of(sprite, index);
    return c ? DrawCut8Scaled(x, y, c, width, height, flags, level, colour) : 0;
}

int xPage::DrawCut8Scaled(int x, int y, const xCut8* cut, int width, int height, DWORD flags, int level,
                          DWORD colour)
{
    if (!Cut8Preamble(cut, flags)) return 0;
    draw::ScaleAndHotspot(cut, flags, x, y, width, height);
    if (flags & BLIT_CENTRE) {
        // The subtraction runs in 64 bits, because an x near the lower int limit would overflow
        // before Sat could act.
        x = Sat(static_cast<long long>(x) - draw::HalfDown(width));
        y = Sat(static_cast<long long>(y) - draw::HalfDown(height));
    }
    if (width <= 0 || height <= 0) return 0;
    const BYTE c = static_cast<BYTE>(colour);
    // An unstretched draw goes to the own-size routines, so the scaled ones below get a size that
    // differs in at least one direction.
    if (width == cut->m_Width && height == cut->m_Height) {
        if (flags & BLIT_MIRROR) {
            flags = (flags & ~BLIT_MIRROR) | BLIT_FLIP_LR;
            // Reflects the cut's span about m_MirrorX and keeps x its left edge: with the axis at
            // 320, x 100 and width 40, 640 - 100 - 40 gives 500, so 100..139 lands on 500..539.
            x = Sat(2LL * m_MirrorX - x - cut->m_Width);
        }
        return DrawCut8Placed(x, y, cut, flags, level, c);
    }
    BYTE* bits = Pixels8();
    const BYTE* d = cut->m_Pixels;
    const int sw = cut->m_Width, sh = cut->m_Height;
    const bool alpha = (flags & BLIT_ALPHA) != 0, shape = (flags & BLIT_TINT) != 0;
    const Member m = MemberOf(flags);
// The cut's own size goes before bits and the drawn size after it; all four are ints, so a swap
// would compile without complaint.
#define LUMO_SCALED8(KIND, ...)                                                                                \
    (m == Member::Upright    ? gfxBlitScaled##KIND##8(x, y, sw, sh, bits, width, height, d __VA_ARGS__)       \
     : m == Member::Mirrored ? gfxBlitScaled##KIND##Mirrored8(x, y, sw, sh, bits, width, height, d __VA_ARGS__) \
     : m == Member::Flipped  ? gfxBlitScaled##KIND##Flipped8(x, y, sw, sh, bits, width, height, d __VA_ARGS__) \
                             : gfxBlitScaled##KIND##HalfTurn8(x, y, sw, sh, bits, width, height, d __VA_ARGS__))
    if (cut->m_Rle) {
        if (alpha && shape)
            LUMO_SCALED8(RleSilhouetteAlpha, , c, level);
        else if (alpha)
            LUMO_SCALED8(RleAlpha, , level);
        else if (shape)
            LUMO_SCALED8(RleSilhouette, , c);
        else
            LUMO_SCALED8(Rle);
    } else {
        if (alpha && shape)
            LUMO_SCALED8(SilhouetteAlpha, , c, level);
        else if (alpha)
            LUMO_SCALED8(KeyedAlpha, , level);
        else if (shape)
            LUMO_SCALED8(Silhouette, , c);
        else
            LUMO_SCALED8(Keyed);
    }
#undef LUMO_SCALED8
    return 1;
}
