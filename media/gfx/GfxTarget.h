// The rasteriser's process-wide state: the target (size and pitch), the clip rectangle, the pixel
// format with its colour packer and span routines, and the blend tables. Every gfx primitive reads
// this state; whoever draws sets the target and the clip first. User-interface thread only.
#pragma once

#include "platform/base/Types.h"

// Span routines (one horizontal run of pixels; see GfxSpans.h for what each one does).
using GfxSpanFn = void (*)(WORD* dst, const WORD* src, int n);
using GfxSpanLevelFn = void (*)(WORD* dst, const WORD* src, int n, int level);
using GfxSpanTintFn = void (*)(WORD* dst, const WORD* src, int n, WORD colour, int level);
using GfxSpanAlphaMapFn = void (*)(WORD* dst, const WORD* src, int n, const BYTE* alpha, int level);
using GfxSpanKeyedAlphaFn = void (*)(WORD* dst, const WORD* src, WORD key, int n, int level);

using GfxPackFn = WORD (*)(int r, int g, int b);

// The span routines of the current pixel format. Mirrored slots write the run right to left.
struct GfxSpanTable {
    GfxSpanFn Half;
    GfxSpanFn HalfMirrored;
    GfxSpanFn SoftEnds;
    GfxSpanTintFn Tint;
    GfxSpanTintFn TintMirrored;
    GfxSpanFn Gray;
    GfxSpanFn GrayMirrored;
    GfxSpanLevelFn Alpha;
    GfxSpanLevelFn AlphaMirrored;
    GfxSpanAlphaMapFn AlphaMap;
    GfxSpanAlphaMapFn AlphaMapMirrored;
    GfxSpanLevelFn Screen;
    GfxSpanLevelFn ScreenMirrored;
    GfxSpanLevelFn Multiply;
    GfxSpanLevelFn MultiplyMirrored;
    GfxSpanKeyedAlphaFn KeyedAlpha;
};

// Pixel-format codes of the target.
constexpr int GFX_FORMAT_555 = 555;
constexpr int GFX_FORMAT_565 = 565;

extern int32_t g_GfxTargetWidth;
extern int32_t g_GfxTargetHeight;
extern int32_t g_GfxPitch;  // in pixels, not bytes
// The clip rectangle; all four edges are inclusive and lie inside the target.
extern int32_t g_GfxClipLeft;
extern int32_t g_GfxClipTop;
extern int32_t g_GfxClipRight;
extern int32_t g_GfxClipBottom;
extern GfxPackFn g_GfxPackColor;
extern GfxSpanTable g_GfxSpans;
extern int32_t g_GfxTablesBuilt;

// Blend tables, filled once by gfxBuildTables. The per-channel tables hold their value already
// shifted into the channel's place, so a blended pixel is the OR of its three channel entries.
extern WORD g_GfxScaleR[32][32];
extern WORD g_GfxScaleG[64][32];
extern WORD g_GfxScaleB[32][32];
extern WORD g_GfxScreenR[32][32];
extern WORD g_GfxScreenG[64][64];
extern WORD g_GfxScreenB[32][32];
extern WORD g_GfxMultiplyR[32][32];
extern WORD g_GfxMultiplyG[64][64];
extern WORD g_GfxMultiplyB[32][32];
extern int32_t g_GfxFadeBlack[32][32];  // [level][value]: value faded toward black
extern int32_t g_GfxFadeWhite[32][32];  // [level][value]: value faded toward white

// Packers; channels are taken as they come (0..31, green 0..63 for 565), unmasked.
WORD gfxPack555(int r, int g, int b);
WORD gfxPack565(int r, int g, int b);
WORD gfxPackReversed(int a, int b, int c);

void gfxSetClip(int left, int top, int right, int bottom);
// Stores the target's size and pitch, resets the clip to the whole target and installs the packer
// and span routines of the format (565 for 565, 555 for any other code). Always 1.
int32_t gfxSetTarget(int width, int height, int pitch, int format);
// Builds the blend tables once per process: the 555 set for 555, the 565 set for any other code.
void gfxBuildTables(int format);
