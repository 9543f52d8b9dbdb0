// The drawing page's side of a sprite's animations and scenes: every part of the frame in force at a
// time t is placed (offset, tween, scale and turn about the cut's pivot, the page transform) and ends
// in one of the cut draws.
#include <algorithm>

#include "media/AniData.h"
#include "media/DrawCommon.h"
#include "media/Page.h"
#include "media/SceneData.h"
#include "media/Sprite.h"
#include "media/gfx/Gfx.h"

namespace {

// Bits of the caller's flags that DrawAniFrame can add to a part's own; the part keeps its blend,
// level and colour.
constexpr DWORD kPlacementOverride =
    BLIT_FLIP_LR | BLIT_FLIP_UD | BLIT_HOTSPOT | BLIT_CENTRE | BLIT_PERCENT | BLIT_MIRROR | BLIT_CLIP;
// Any one of these bits in the caller's flags makes DrawAniFrame discard the part's flags, level
// and colour and use the caller's.
constexpr DWORD kEffectOverride = BLIT_HALF | BLIT_ALPHA | BLIT_TINT | BLIT_GRAY | BLIT_SILHOUETTE | BLIT_SOFT_ENDS |
                                  BLIT_SCREEN | BLIT_MULTIPLY | BLIT_ALPHA_PLANE;
// Effects that take a level, and so can carry a fade.
constexpr DWORD kLevelled = BLIT_ALPHA | BLIT_SCREEN | BLIT_MULTIPLY | BLIT_ALPHA_PLANE;

// The sum is taken in 64 bits and then held within the drawing limits, so extreme positions cannot
// overflow an int.
int AddSat(int a, long long b) { return draw::Sat(static_cast<long long>(a) + b); }

// Scene time wrapped by the scene's length; an exact non-zero multiple gives the full length.
DWORD WrapSceneTime(DWORD t, DWORD length, int loop)
{
    // With length 100, t = 250 becomes 50 and t = 200 becomes 100, while t = 0 stays 0. The length
    // test also keeps the remainder from dividing by zero. Without loop, t passes through even
    // when it lies beyond the length.
    if (loop && length != 0 && t != 0) {
        const DWORD r = t % length;
        t = r == 0 ? length : r;
    }
    return t;
}

// Whether an element of explicit duration has run past its animation's repeats, and so holds the
// animation's last frame instead of looping.
int LoopOf(const xSprite* sprite, const xSceneAnimData* d, DWORD localTime)
{
    // Without an explicit duration there is no repeat limit, so the animation keeps looping.
    if (d->duration == 0) return 1;
    const xAnimation* a = sprite->m_AniData.GetAnimation(d->animation);
    if (!a) return 1;
    // Multiplied in 64 bits so that a long animation with many repeats cannot wrap. Length 40 with
    // 3 repeats still loops at local time 120 and holds from 121 on. A negative repeat counts as
    // 0.
    const unsigned long long repeats = static_cast<unsigned long long>(a->m_Length) *
                                       static_cast<unsigned long long>(d->repeat > 0 ? d->repeat : 0);
    return localTime > repeats ? 0 : 1;
}

// The page transform of an element whose state changes level, scale or turn; null otherwise.
const xPageTransform* ElementTransform(int x, int y, const xSceneAnimData* d, const xSceneAnimState& s,
                                       xPageTransform& out)
{
    // The neutral state: full level, 100 per cent on both axes, no turn. It needs no transform at
    // all.
    if (s.level == 31 && s.scaleX == 100 && s.scaleY == 100 && s.rotation == 0) return nullptr;
    // The centre moves with the element, because the scene position and the state's offset are
    // both added to it; DrawScene places the animation with the same two terms.
    out.centreX = AddSat(AddSat(x, s.x), d->centreX);
    out.centreY = AddSat(AddSat(y, s.y), d->centreY);
    out.scaleX = s.scaleX;
    out.scaleY = s.scaleY;
    out.rotation = static_cast<float>(s.rotation);
    out.level = s.level;
    return &out;
}

}  // namespace

// Turns a time into a frame and the fraction used for tweening, then leaves the drawing to
// DrawAniFrame. Returns 0 when the sprite, the animation or a frame for t is lacking.
int xPage::DrawAni(int x, int y, const xSprite* sprite, int animation, DWORD t, int loop, DWORD flags, int level,
                   DWORD colour)
{
    if (!sprite) return 0;
    const xAnimation* a = sprite->m_AniData.GetAnimation(animation);
    if (!a) return 0;
    const int frame = a->FindFrame(t, loop);
    if (frame < 0) return 0;
    const float fraction = a->GetFrameFraction(frame, t, loop);
    return DrawAniFrame(x, y, sprite, animation, frame, fraction, flags, level, colour);
}

// Draws the parts in index order, so later parts cover earlier ones. A part that cannot be placed
// is skipped and the result is still 1; 0 means there was no frame or it had no parts.
int xPage::DrawAniFrame(int x, int y, const xSprite* sprite, int animation, int frame, float fraction, DWORD flags,
                        int level, DWORD colour)
{
    if (!sprite) return 0;
    const xAnimation* a = sprite->m_AniData.GetAnimation(animation);
    const xAniFrame* f = a ? a->GetFrame(frame) : nullptr;
    if (!f || a->m_Count <= 0 || f->m_Count <= 0) return 0;
    for (int i = 0; i < f->m_Count; ++i) {
        xAniPlacement p;
        if (!DrawAniPart(x, y, sprite, animation, frame, i, fraction, &p)) continue;
        // With flags 0 the caller's level and colour are ignored and each part draws as the sprite
        // defines it.
        if (flags != 0) {
            if (flags & kPlacementOverride) p.flags |= flags;
            if (flags & kEffectOverride) {
                // Replaces the part's flags, its own flips included, rather than merging them. The
                // cut draws clamp the level to 0..31.
                p.flags = flags;
                p.level = level;
                p.colour = static_cast<WORD>(colour);
            }
        }
        // DrawAniPart has already checked the cut table and this index, so no second check is
        // needed here.
        const xCut& cut = sprite->m_Cuts[p.cut];
        // The draw at the cut's own size comes first because it alone handles tint, grey and
        // silhouette. A size that rounds to 0 on either axis matches no branch, so the part is
        // left out.
        if (p.width == cut.m_Width && p.height == cut.m_Height && p.rotation == 0.0f)
            DrawSpriteCut(p.x, p.y, sprite, p.cut, p.flags, p.level, p.colour);
        else if (p.width != 0 && p.height != 0 && p.rotation != 0.0f)
            DrawSpriteCutRotated(p.x, p.y, sprite, p.cut, p.width, p.height, p.rotation, p.flags, p.level, p.colour);
        else if (p.width != 0 && p.height != 0)
            DrawSpriteCutScaled(p.x, p.y, sprite, p.cut, p.width, p.height, p.flags, p.level, p.colour);
    }
    return 1;
}

// Computes where and how one part would be drawn, without drawing it. The page transform is
// applied when it is on, so callers set it beforehand. On failure the result is 0 and out is left
// untouched.
int xPage::DrawAniPart(int x, int y, const xSprite* sprite, int animation, int frame, int part, float fraction,
                       xAniPlacement* out) const
{
    if (!sprite || !out) return 0;
    const xAnimation* a = sprite->m_AniData.GetAnimation(animation);
    const xAniFrame* f = a ? a->GetFrame(frame) : nullptr;
    const xAniPart* ap = f ? f->GetPart(part) : nullptr;
    // The cut index comes from the sprite's data, so it is checked against the table before use.
    if (!ap || !sprite->m_Cuts || ap->cut < 0 || ap->cut >= sprite->m_Header.cutCount) return 0;
    const xCut& cut = sprite->m_Cuts[ap->cut];

    DWORD flags = AniBlendFlag(ap->blend);
    if (ap->flip == 1) flags ^= BLIT_FLIP_LR;
    if (ap->flip == 2) flags ^= BLIT_FLIP_UD;

    xAniTweenState st;
    // The packer is used for the tweened colour; the 5-5-5 one stands in while none is installed.
    a->GetTweenedPart(frame, part, fraction, &st, g_GfxPackColor ? g_GfxPackColor : gfxPack555);
    float px = static_cast<float>(x) + st.dx;
    float py = static_cast<float>(y) + st.dy;
    float w = static_cast<float>(cut.m_Width), h = static_cast<float>(cut.m_Height);
    float level = static_cast<float>(st.level);
    const float sx = st.scaleX, sy = st.scaleY;
    float rot = st.rotation;
    // The position before scaling is kept because scaling moves px and py, while the pivot stays
    // at this position plus the pivot offset. The turn below needs that fixed point.
    const float ox = px, oy = py;

    // Scale about the pivot. A part scaled to nothing (or below) is not drawn, rather than drawn at
    // full size away from its place.
    if (sx != 100.0f || sy != 100.0f) {
        const float pvx = static_cast<float>(cut.m_PivotX), pvy = static_cast<float>(cut.m_PivotY);
        w = sx > 0.0f ? static_cast<float>(cut.m_Width) * sx / 100.0f : 0.0f;
        h = sy > 0.0f ? static_cast<float>(cut.m_Height) * sy / 100.0f : 0.0f;
        // Moves the corner so that the pivot stays put. With px = 100, pivot 20 and scale 50, the
        // corner goes to 110 and the pivot, now 10 inside the image, is still at 120.
        px = px + pvx - pvx * sx / 100.0f;
        py = py + pvy - pvy * sy / 100.0f;
    }
    if (rot != 0.0f)
        gfxRotatePointAroundF(px, py, rot, ox + static_cast<float>(cut.m_PivotX), oy + static_cast<float>(cut.m_PivotY));

    // The page transform works on the part as already scaled and turned by its own tween, so it
    // must come after those steps.
    if (m_TransformOn == 1) {
        const xPageTransform& T = m_Transform;
        if (T.level >= 0 && T.level < 31) {
            // A part whose effect takes no level is switched to an alpha blend at full level so it
            // can fade. At page level 15 it ends at 15; a part already at level 20 ends at 15 / 31
            // * 20, rounded to 10.
            if (!(flags & kLevelled)) {
                level = 31.0f;
                flags |= BLIT_ALPHA;
            }
            level = static_cast<float>(T.level) / 31.0f * level;
        }
        if (T.scaleX >= 0 && T.scaleX != 100) {
            w = w * static_cast<float>(T.scaleX) / 100.0f;
            // Shrinks or stretches the distance to the centre along with the size. With px = 110,
            // centre 200 and scale 50, the distance drops from 90 to 45 and px becomes 155.
            const float d = static_cast<float>(T.centreX) - px;
            px = px + d - d * static_cast<float>(T.scaleX) / 100.0f;
        }
        if (T.scaleY >= 0 && T.scaleY != 100) {
            h = h * static_cast<float>(T.scaleY) / 100.0f;
            const float d = static_cast<float>(T.centreY) - py;
            py = py + d - d * static_cast<float>(T.scaleY) / 100.0f;
        }
        if (T.rotation != 0.0f) {
            // Only the corner is moved here; the image itself is turned by the summed angle when
            // it is drawn.
            gfxRotatePointAroundF(px, py, T.rotation, static_cast<float>(T.centreX), static_cast<float>(T.centreY));
            rot = rot + T.rotation;
        }
    }

    out->x = draw::RoundHalfUp(px);
    out->y = draw::RoundHalfUp(py);
    out->cut = ap->cut;
    out->width = draw::RoundHalfUp(w);
    out->height = draw::RoundHalfUp(h);
    out->rotation = rot;
    out->flags = flags;
    out->level = draw::RoundHalfUp(level);
    out->colour = st.colour;
    return 1;
}

// Draws the scene's visible animation elements in index order, each under its own clip window and
// transform. The result is 1 once the scene is found, even if nothing was showing at t. The page
// transform is off on return, whatever the caller had set.
int xPage::DrawScene(int x, int y, const xSprite* sprite, int sceneIndex, DWORD t, int loop, DWORD flags, int level,
                     DWORD colour)
{
    if (!sprite) return 0;
    xScene* scene = sprite->m_SceneData.GetScene(sceneIndex);
    if (!scene) return 0;
    t = WrapSceneTime(t, scene->m_Length, loop);
    scene->LinkClipWindows();
    for (int i = 0; i < scene->m_Count; ++i) {
        // Both bounds are inclusive and a negative one is no bound: 2 and 4 draw elements 2, 3 and
        // 4.
        if ((m_SceneFirst >= 0 && i < m_SceneFirst) || (m_SceneLast >= 0 && i > m_SceneLast)) continue;
        const xSceneElement* e = scene->GetElement(i);
        if (!e || e->m_Hidden || e->m_Type != kSceneAnim) continue;
        const xSceneAnimData* d = e->GetAnimData();
        DWORD start, end;
        if (!d || !sprite->GetElementTimes(sceneIndex, i, &start, &end) || t < start || t > end) continue;

        // The clip window in force at t, moved to the scene's position and kept inside the page clip.
        const int savedLeft = m_ClipLeft, savedTop = m_ClipTop, savedRight = m_ClipRight, savedBottom = m_ClipBottom;
        // The clip state is saved per element, so that one element's window never narrows the next
        // one's.
        const int savedOn = m_ClipOn;
        bool clipped = false, hidden = false;
        const xSceneElement* ce = e->m_ClipIndex >= 0 ? scene->GetElement(e->m_ClipIndex) : nullptr;
        DWORD cs0, ce0;
        xSceneClipState cs;
        // The window counts only while it is itself visible and t lies within its times, both ends
        // included. Otherwise the element draws under the page's clip alone.
        if (ce && !ce->m_Hidden && ce->m_Type == kSceneClip &&
            sprite->GetElementTimes(sceneIndex, e->m_ClipIndex, &cs0, &ce0) && t >= cs0 && t <= ce0 &&
            ce->GetClipState(t, &cs)) {
            // The two corners may come in either order, so they are sorted. A window from 10 to
            // 200 in a scene at x = 50 covers 60 to 250, and a page clip of 0 to 199 cuts that to
            // 60 to 199.
            long long l = std::min(cs.x1, cs.x2) + static_cast<long long>(x);
            long long r = std::max(cs.x1, cs.x2) + static_cast<long long>(x);
            long long tp = std::min(cs.y1, cs.y2) + static_cast<long long>(y);
            long long b = std::max(cs.y1, cs.y2) + static_cast<long long>(y);
            if (m_ClipOn) {
                l = std::max<long long>(l, m_ClipLeft);
                tp = std::max<long long>(tp, m_ClipTop);
                r = std::min<long long>(r, m_ClipRight);
                b = std::min<long long>(b, m_ClipBottom);
            }
            // A window that misses the page clip, or the page, leaves nothing of the element to show.
            if (l > r || tp > b || r < 0 || b < 0 || l >= m_Width || tp >= m_Height) {
                hidden = true;
            } else {
                SetClip(draw::Sat(l), draw::Sat(tp), draw::Sat(r), draw::Sat(b));
                EnableClip(1);
                clipped = true;
            }
        }

        xSceneAnimState s;
        if (!hidden && e->GetAnimState(t, &s)) {
            const int loop2 = LoopOf(sprite, d, s.time);
            xPageTransform T;
            // Must be set before DrawAni, since DrawAniPart reads the transform for every part,
            // and cleared afterwards so it does not reach the next element.
            SetTransform(ElementTransform(x, y, d, s, T));
            DrawAni(AddSat(x, s.x), AddSat(y, s.y), sprite, d->animation, s.time, loop2, flags, level, colour);
            SetTransform(nullptr);
        }
        if (clipped) {
            m_ClipLeft = savedLeft;
            m_ClipTop = savedTop;
            m_ClipRight = savedRight;
            m_ClipBottom = savedBottom;
            EnableClip(savedOn);
        }
    }
    SetTransform(nullptr);
    return 1;
}

// Reports the placement of one part of one element at time t, by the same steps as DrawScene but
// without drawing. The hidden flag, the element range and the clip windows are not consulted.
int xPage::DrawSceneElement(int x, int y, const xSprite* sprite, int sceneIndex, int element, int part, DWORD t,
                            int loop, xAniPlacement* out)
{
    if (!sprite || !out) return 0;
    const xScene* scene = sprite->m_SceneData.GetScene(sceneIndex);
    if (!scene) return 0;
    t = WrapSceneTime(t, scene->m_Length, loop);
    const xSceneElement* e = scene->GetElement(element);
    const xSceneAnimData* d = e && e->m_Type == kSceneAnim ? e->GetAnimData() : nullptr;
    xSceneAnimState s;
    if (!d || !e->GetAnimState(t, &s)) return 0;
    const xAnimation* a = sprite->m_AniData.GetAnimation(d->animation);
    DWORD start, end;
    // Rejecting t before the start also protects the unsigned subtraction below: t = 30 with a
    // start of 50 would wrap to a huge local time.
    if (!a || t < e->m_Start || !sprite->GetElementTimes(sceneIndex, element, &start, &end) || t > end) return 0;
    const int loop2 = LoopOf(sprite, d, s.time);
    const DWORD local = t - e->m_Start;
    const int frame = a->FindFrame(local, loop2);
    if (frame < 0) return 0;
    const float fraction = a->GetFrameFraction(frame, local, loop2);
    xPageTransform T;
    SetTransform(ElementTransform(x, y, d, s, T));
    const int r = DrawAniPart(AddSat(x, s.x), AddSat(y, s.y), sprite, d->animation, frame, part, fraction, out);
    // Cleared whether or not the part could be placed, so later draws on this page are not
    // transformed.
    SetTransform(nullptr);
    return r;
}
