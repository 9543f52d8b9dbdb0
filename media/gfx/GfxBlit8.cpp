/*
 * Draws 8-bit sprite cuts by combining three choices at compile time: an orientation, a data
 * format (raw or run-length) and a rule that turns a source byte and a target byte into the new
 * one. Raw and Rle hold the two walks, Blits binds them to the rules for one orientation, and the
 * macros at the end turn its members into the public functions. Plain copies leave the common path
 * for faster ones: raw rows go eight bytes at a time, and run-length cuts may use the wide copy.
 * Blends fetch their table level first and draw nothing without it.
 */
#include "media/gfx/GfxBlit8.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "media/gfx/GfxBlend8.h"
#include "media/gfx/detail/GfxRules8.h"
#include "media/gfx/detail/GfxWalk8.h"
#include "media/gfx/detail/GfxWide.h"

namespace gfx8 {
namespace {

// Used to ask whether any of eight bytes is zero. Subtracting 1 from 0x00 gives 0xFF, whose high
// bit survives the mask with ~v; 0x80 becomes 0x7F and leaves no mark, so only words holding a
// zero byte give a non-zero result.
constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;

// The plain copy of a raw row, eight bytes at a time where they are all drawn or all transparent;
// Backward: each next target byte takes the source byte before.
template <bool Backward>
void KeyedCopyRow(BYTE* dst, const BYTE* src, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        // Backward, src is the source of dst[0] and the bytes below it follow, so the word is
        // loaded from seven bytes lower. The swap then puts src[-i] in the lowest byte, the one
        // that belongs at dst[i] in little-endian order.
        std::memcpy(&v, Backward ? src - i - 7 : src + i, 8);
        if (v == 0) continue;
        if (Backward) v = __builtin_bswap64(v);
        if (((v - kOnes) & ~v & kHighs) == 0) {
            // The whole word may be stored only because no byte is zero; otherwise transparent
            // bytes would overwrite the target.
            std::memcpy(dst + i, &v, 8);
            continue;
        }
        // A mixed word is taken apart from its lowest byte up, which is the order of the target
        // bytes.
        for (int k = 0; k < 8; ++k)
            if (const BYTE b = static_cast<BYTE>(v >> (8 * k))) dst[i + k] = b;
    }
    // The last n % 8 bytes go singly, so neither row is touched beyond n.
    for (; i < n; ++i)
        if (const BYTE b = Backward ? src[-i] : src[i]) dst[i] = b;
}

// A raw cut: every non-zero source byte through the rule.
template <Orient8 O, class Rule>
void Raw(int x, int y, int w, int h, BYTE* bits, const BYTE* data, Rule rule)
{
    const ptrdiff_t step = SourceStep<O>(w);
    // The walk delivers one target row at a time with its first source byte and its count; the
    // branches below differ only in how the next source byte is reached.
    ForEachTargetRow<O>(x, y, w, h, bits, data, [&](BYTE* dst, const BYTE* src, int n) {
        // Only the plain copy can work on words, since the other rules go byte by byte through the
        // rule. Quarter turns are excluded because neighbouring target pixels come from different
        // source rows.
        if constexpr (std::is_same_v<Rule, CopyRule> && !IsQuarter(O)) {
            KeyedCopyRow<RunsBackward(O)>(dst, src, n);
        } else if constexpr (IsQuarter(O)) {
            // src itself moves by step for each target pixel, drawn or not, so the addition
            // belongs to the loop and not to the test.
            for (int i = 0; i < n; ++i, src += step)
                if (const BYTE s = *src) dst[i] = rule(s, dst[i]);
        } else {
            for (int i = 0; i < n; ++i)
                if (const BYTE s = RunsBackward(O) ? src[-i] : src[i]) dst[i] = rule(s, dst[i]);
        }
    });
}

// A run-length cut: every visible piece of a run through the rule's span.
template <Orient8 O, class Rule>
void Rle(int x, int y, int w, int h, BYTE* bits, const BYTE* data, Rule rule)
{
    // There is no zero test here: gaps are stored as skips between runs, so a zero inside a run is
    // drawn like any other byte. The orientation decides at compile time whether a piece reads its
    // source upward or downward.
    WalkRle8<O, Rule::kInline>(x, y, w, h, bits, data, [rule](BYTE* dst, const BYTE* src, int k) {
        if constexpr (RunsBackward(O))
            rule.Backward(dst, src, k);
        else
            rule.Forward(dst, src, k);
    });
}

#if LUMO_GFX_WIDE
// The plain copy of a cut with every column visible, upright or flipped, with the wide copies and
// rows side by side. Rows come from source row firstSourceRow on, sourceStep (1 or -1) apart; first
// is the target byte of the cut's left edge on the first visible row.
struct WideStep8 {
    // Handles one run: a skip byte, a count byte, then the pixels. The bytes 3, 2, 7, 9 leave
    // three target pixels alone, write 7 and 9, and move the source on by 4 and the target by 5.
    // Nothing is clipped inside a run, so the whole row has to be visible.
    LUMO_WIDE_INLINE void operator()(gfx::WideCursor<BYTE>& k) const
    {
        const unsigned skip = k.p[0], count = k.p[1];
        BYTE* d = k.d + skip;
        gfx::CopyBytesWide(d, k.p + 2, count);
        k.d = d + count;
        k.p += 2 + count;
        --k.runs;
    }
};

LUMO_WIDE_TARGET void CopyWholeRowsWide8(BYTE* first, ptrdiff_t pitch, int rows, int firstSourceRow, int sourceStep,
                                         const BYTE* data)
{
    // The data opens with one 32-bit offset per source row, counted from the start of the data.
    // Each row there begins with its 16-bit run count, and the runs follow two bytes later. The
    // cursor holds the source, target and run count of its own row, so rows can advance
    // independently of each other.
    auto open = [=](int i) {
        const BYTE* p = data + LoadU32At(data + 4 * static_cast<size_t>(firstSourceRow + i * sourceStep));
        return gfx::WideCursor<BYTE>{p + 2, first + static_cast<ptrdiff_t>(i) * pitch, LoadU16At(p)};
    };
    gfx::WalkRowsSideBySide(rows, open, WideStep8{});
}
#endif

// The plain copy of a run-length cut.
template <Orient8 O>
void RleCopy(int x, int y, int w, int h, BYTE* bits, const BYTE* data)
{
#if LUMO_GFX_WIDE
    // The wide step only copies forward, so mirrored cuts and half turns stay with the general
    // walk.
    if constexpr (O == Orient8::Upright || O == Orient8::Flipped) {
        // Asked at run time; when the answer is no, the general walk below draws the same cut.
        if (gfx::GfxWideCopies()) {
            gfx::ClipCut c;
            // No part of the cut is visible, so there is nothing left for the general walk either.
            if (!gfx::CutAgainstClip(x, y, w, h, c)) return;
            // Rows cut off at the top or bottom are simply not opened, but a cut at the left or
            // right would need clipping within runs, which falls to Rle.
            if (c.left == 0 && c.right == 0) {
                // A flipped cut shows its last source row first: with h = 10 and two rows clipped
                // at the top, it starts at source row 10 - 1 - 2 = 7 and goes on to 6, 5 and so
                // forth.
                const int from = RowsUpward(O) ? h - 1 - c.top : c.top, step = RowsUpward(O) ? -1 : 1;
                return CopyWholeRowsWide8(PixelAt8(bits, x, static_cast<long long>(y) + c.top), g_GfxPitch, c.vh, from,
                                          step, data);
            }
        }
    }
#endif
    Rle<O>(x, y, w, h, bits, data, CopyRule{});
}

// The families of one orientation.
template <Orient8 O>
struct Blits {
    static void Keyed(int x, int y, int w, int h, BYTE* bits, const BYTE* d) { Raw<O>(x, y, w, h, bits, d, CopyRule{}); }
    static void Silhouette(int x, int y, int w, int h, BYTE* bits, const BYTE* d, BYTE c)
    {
        // The source bytes only decide where to draw; the rule supplies the colour.
        Raw<O>(x, y, w, h, bits, d, FillRule{c});
    }
    static void KeyedAlpha(int x, int y, int w, int h, BYTE* bits, const BYTE* d, int level)
    {
        // The level is looked up once per cut and the rule keeps the pointer, so the table must
        // stay allocated while the cut is drawn.
        if (const BYTE* t = gfxBlendLevel8(level)) Raw<O>(x, y, w, h, bits, d, BlendRule{t});
    }
    static void SilhouetteAlpha(int x, int y, int w, int h, BYTE* bits, const BYTE* d, BYTE c, int level)
    {
        if (const BYTE* t = gfxBlendLevel8(level)) Raw<O>(x, y, w, h, bits, d, BlendColourRule{t, c});
    }
    // Goes through RleCopy and not straight to Rle, as this is the one run-length effect with a
    // wide path.
    static void RlePlain(int x, int y, int w, int h, BYTE* bits, const BYTE* d) { RleCopy<O>(x, y, w, h, bits, d); }
    static void RleSilhouette(int x, int y, int w, int h, BYTE* bits, const BYTE* d, BYTE c)
    {
        Rle<O>(x, y, w, h, bits, d, FillRule{c});
    }
    static void RleAlpha(int x, int y, int w, int h, BYTE* bits, const BYTE* d, int level)
    {
        if (const BYTE* t = gfxBlendLevel8(level)) Rle<O>(x, y, w, h, bits, d, BlendRule{t});
    }
    static void RleSilhouetteAlpha(int x, int y, int w, int h, BYTE* bits, const BYTE* d, BYTE c, int level)
    {
        if (const BYTE* t = gfxBlendLevel8(level)) Rle<O>(x, y, w, h, bits, d, BlendColourRule{t, c});
    }
};

using Up = Blits<Orient8::Upright>;
using Mir = Blits<Orient8::Mirrored>;
using Flp = Blits<Orient8::Flipped>;
using Half = Blits<Orient8::HalfTurn>;
using Left = Blits<Orient8::QuarterLeft>;
using Right = Blits<Orient8::QuarterRight>;

}  // namespace
}  // namespace gfx8

namespace g8 = gfx8;

// NAME is pasted after gfxBlit, so it has to carry the orientation and the closing 8 itself. The
// result must match a declaration in the header exactly, or callers of the declared function will
// not link.
#define LUMO_BLIT8(NAME, FN, MEMBER)                                                 \
    void gfxBlit##NAME(int x, int y, int w, int h, BYTE* bits, const BYTE* data)    \
    {                                                                                \
        g8::FN::MEMBER(x, y, w, h, bits, data);                                      \
    }
#define LUMO_BLIT8_COLOUR(NAME, FN, MEMBER)                                                   \
    void gfxBlit##NAME(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour) \
    {                                                                                         \
        g8::FN::MEMBER(x, y, w, h, bits, data, colour);                                       \
    }
#define LUMO_BLIT8_LEVEL(NAME, FN, MEMBER)                                                   \
    void gfxBlit##NAME(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int level) \
    {                                                                                        \
        g8::FN::MEMBER(x, y, w, h, bits, data, level);                                       \
    }
#define LUMO_BLIT8_COLOUR_LEVEL(NAME, FN, MEMBER)                                                        \
    void gfxBlit##NAME(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int level) \
    {                                                                                                    \
        g8::FN::MEMBER(x, y, w, h, bits, data, colour, level);                                           \
    }
// The eight families of one member (upright, mirrored, flipped, half turn).
#define LUMO_BLIT8_MEMBER(SUFFIX, FN)                                           \
    LUMO_BLIT8(Keyed##SUFFIX##8, FN, Keyed)                                     \
    LUMO_BLIT8_COLOUR(Silhouette##SUFFIX##8, FN, Silhouette)                    \
    LUMO_BLIT8_LEVEL(KeyedAlpha##SUFFIX##8, FN, KeyedAlpha)                     \
    LUMO_BLIT8_COLOUR_LEVEL(SilhouetteAlpha##SUFFIX##8, FN, SilhouetteAlpha)    \
    LUMO_BLIT8(Rle##SUFFIX##8, FN, RlePlain)                                    \
    LUMO_BLIT8_COLOUR(RleSilhouette##SUFFIX##8, FN, RleSilhouette)              \
    LUMO_BLIT8_LEVEL(RleAlpha##SUFFIX##8, FN, RleAlpha)                         \
    LUMO_BLIT8_COLOUR_LEVEL(RleSilhouetteAlpha##SUFFIX##8, FN, RleSilhouetteAlpha)

// The empty suffix makes the upright names: Keyed, nothing and 8 join into gfxBlitKeyed8. Quarter
// turns are listed singly below because they exist for the raw plain and silhouette effects alone.
LUMO_BLIT8_MEMBER(, Up)
LUMO_BLIT8_MEMBER(Mirrored, Mir)
LUMO_BLIT8_MEMBER(Flipped, Flp)
LUMO_BLIT8_MEMBER(HalfTurn, Half)
LUMO_BLIT8(KeyedQuarterLeft8, Left, Keyed)
LUMO_BLIT8(KeyedQuarterRight8, Right, Keyed)
LUMO_BLIT8_COLOUR(SilhouetteQuarterLeft8, Left, Silhouette)
LUMO_BLIT8_COLOUR(SilhouetteQuarterRight8, Right, Silhouette)

void gfxBlitKeyedTurned8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, int turns)
{
    // w and h are those of the stored cut for every turn, so callers do not swap them. The number
    // is not wrapped: 4 is not taken as 0.
    switch (turns) {
    case 0: gfxBlitKeyed8(x, y, w, h, bits, data); break;
    case 1: gfxBlitKeyedQuarterLeft8(x, y, w, h, bits, data); break;
    case 2: gfxBlitKeyedHalfTurn8(x, y, w, h, bits, data); break;
    case 3: gfxBlitKeyedQuarterRight8(x, y, w, h, bits, data); break;
    default: break;
    }
}

void gfxBlitSilhouetteTurned8(int x, int y, int w, int h, BYTE* bits, const BYTE* data, BYTE colour, int turns)
{
    // Keep these cases in step with gfxBlitKeyedTurned8, so that a silhouette covers the same
    // pixels as the sprite turned by the same number.
    switch (turns) {
    case 0: gfxBlitSilhouette8(x, y, w, h, bits, data, colour); break;
    case 1: gfxBlitSilhouetteQuarterLeft8(x, y, w, h, bits, data, colour); break;
    case 2: gfxBlitSilhouetteHalfTurn8(x, y, w, h, bits, data, colour); break;
    case 3: gfxBlitSilhouetteQuarterRight8(x, y, w, h, bits, data, colour); break;
    default: break;
    }
}
