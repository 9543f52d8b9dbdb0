/*
 * Holds the drawing state and blend tables that the primitives share, and fills them. gfxSetTarget
 * changes size, pitch, clip, packer and span slots together, so a narrower clip has to be set
 * after it. gfxBuildTables is a separate step with its own format argument.
 */
#include "media/gfx/GfxTarget.h"

#include <algorithm>
#include <cstring>

#include "media/gfx/GfxSpans.h"

int32_t g_GfxTargetWidth = 0;
int32_t g_GfxTargetHeight = 0;
int32_t g_GfxPitch = 0;
int32_t g_GfxClipLeft = 0;
int32_t g_GfxClipTop = 0;
int32_t g_GfxClipRight = 0;
int32_t g_GfxClipBottom = 0;
GfxPackFn g_GfxPackColor = gfxPack555;
int32_t g_GfxTablesBuilt = 0;

WORD g_GfxScaleR[32][32];
// The green tables have room for the six bits of 565; under 555 only indices 0 to 31 are filled.
WORD g_GfxScaleG[64][32];
WORD g_GfxScaleB[32][32];
WORD g_GfxScreenR[32][32];
WORD g_GfxScreenG[64][64];
WORD g_GfxScreenB[32][32];
WORD g_GfxMultiplyR[32][32];
WORD g_GfxMultiplyG[64][64];
WORD g_GfxMultiplyB[32][32];
int32_t g_GfxFadeBlack[32][32];
int32_t g_GfxFadeWhite[32][32];

WORD gfxPack555(int r, int g, int b) { return static_cast<WORD>((r << 10) | (g << 5) | b); }
WORD gfxPack565(int r, int g, int b) { return static_cast<WORD>((r << 11) | (g << 5) | b); }
// a sits lowest with six bits of room below b, and b has five below c: 1, 1, 1 packs to 1 + 64 +
// 2048 = 2113.
WORD gfxPackReversed(int a, int b, int c) { return static_cast<WORD>(a | (b << 6) | (c << 11)); }

// Stores the edges as given. CutAgainstClip tests against them alone, not the target's size, so
// the caller must keep them inside the target.
void gfxSetClip(int left, int top, int right, int bottom)
{
    g_GfxClipLeft = left;
    g_GfxClipTop = top;
    g_GfxClipRight = right;
    g_GfxClipBottom = bottom;
}

int32_t gfxSetTarget(int width, int height, int pitch, int format)
{
    g_GfxTargetWidth = width;
    g_GfxTargetHeight = height;
    g_GfxPitch = pitch;
    // The edges are inclusive: a width of 640 gives a right edge of 639.
    gfxSetClip(0, 0, width - 1, height - 1);
    if (format == GFX_FORMAT_565) {
        g_GfxPackColor = gfxPack565;
        g_GfxSpans = g_GfxSpans565;
    } else {
        g_GfxPackColor = gfxPack555;
        g_GfxSpans = g_GfxSpans555;
    }
    return 1;
}

namespace {

// Leaves out the fade tables, as BuildFades writes all their entries.
void Clear()
{
    std::memset(g_GfxScaleR, 0, sizeof g_GfxScaleR);
    std::memset(g_GfxScaleG, 0, sizeof g_GfxScaleG);
    std::memset(g_GfxScaleB, 0, sizeof g_GfxScaleB);
    std::memset(g_GfxScreenR, 0, sizeof g_GfxScreenR);
    std::memset(g_GfxScreenG, 0, sizeof g_GfxScreenG);
    std::memset(g_GfxScreenB, 0, sizeof g_GfxScreenB);
    std::memset(g_GfxMultiplyR, 0, sizeof g_GfxMultiplyR);
    std::memset(g_GfxMultiplyG, 0, sizeof g_GfxMultiplyG);
    std::memset(g_GfxMultiplyB, 0, sizeof g_GfxMultiplyB);
}

void BuildFades()
{
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            // Level 16 takes value 20 to 10 here and to 20 + 165 / 31 = 25 below. Level 31 keeps
            // the value in both tables; level 0 gives 0 and 31.
            g_GfxFadeBlack[i][j] = i * j / 31;
            g_GfxFadeWhite[i][j] = j + (31 - j) * (31 - i) / 31;
        }
}

void Build555()
{
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            int s = i * j / 31;
            g_GfxScaleR[i][j] = static_cast<WORD>(s << 10);
            g_GfxScaleG[i][j] = static_cast<WORD>(s << 5);
            g_GfxScaleB[i][j] = static_cast<WORD>(s);
            int screen = std::min(j + i * (31 - j) / 31, 31);
            g_GfxScreenR[i][j] = static_cast<WORD>(screen << 10);
            g_GfxScreenG[i][j] = static_cast<WORD>(screen << 5);
            g_GfxScreenB[i][j] = static_cast<WORD>(screen);
            // The part taken away is rounded down, so the result rounds up: i = 16, j = 20 gives
            // 20 - 9 = 11, where the scale entry is 10.
            int multiply = j - j * (31 - i) / 31;
            g_GfxMultiplyR[i][j] = static_cast<WORD>(multiply << 10);
            g_GfxMultiplyG[i][j] = static_cast<WORD>(multiply << 5);
            g_GfxMultiplyB[i][j] = static_cast<WORD>(multiply);
        }
}

void Build565()
{
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            // Dividing by 32 keeps full scale just short of the channel: 31 x 31 / 32 = 30, where
            // Build555 reaches 31.
            int s = i * j / 32;
            g_GfxScaleR[i][j] = static_cast<WORD>(s << 11);
            g_GfxScaleB[i][j] = static_cast<WORD>(s);
            int screen = std::min(j + i * (31 - j) / 32, 31);
            g_GfxScreenR[i][j] = static_cast<WORD>(screen << 11);
            g_GfxScreenB[i][j] = static_cast<WORD>(screen);
            int multiply = j - (31 - i) * j / 32;
            g_GfxMultiplyR[i][j] = static_cast<WORD>(multiply << 11);
            g_GfxMultiplyB[i][j] = static_cast<WORD>(multiply);
        }
    // Green has 64 values but the level still has 32, so this needs its own loop; screen and
    // multiply pair two green values.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 32; ++j) g_GfxScaleG[i][j] = static_cast<WORD>((i * j / 32) << 5);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            g_GfxScreenG[i][j] = static_cast<WORD>(std::min(j + i * (63 - j) / 64, 63) << 5);
            g_GfxMultiplyG[i][j] = static_cast<WORD>((j - j * (63 - i) / 64) << 5);
        }
}

}  // namespace

void gfxBuildTables(int format)
{
    // The first call decides for the whole process. A later call with another format changes
    // nothing, even after a new gfxSetTarget.
    if (g_GfxTablesBuilt) return;
    g_GfxTablesBuilt = 1;
    Clear();
    BuildFades();
    // Any other code means 565 here but 555 in gfxSetTarget, so pass one of the two constants to
    // both.
    if (format == GFX_FORMAT_555)
        Build555();
    else
        Build565();
}
