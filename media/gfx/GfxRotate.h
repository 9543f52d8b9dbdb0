// Angle arithmetic and the rotated blit. Angles are in degrees, positive turning counter-clockwise
// on the screen (whose y axis points down). Where a result is rounded to an integer, round(v) is
// v + 0.5 truncated toward zero (so round(-10) is -9).
//
// The rotated blit draws a cut stretched to w x h and turned about its top-left pixel as two
// texture-mapped triangles, through the textured span in g_GfxTexSpan; the target's pitch and clip
// are those of the rasteriser state. The textured state keeps its values between blits; whoever
// draws sets all of it first.
#pragma once

#include "media/gfx/GfxTarget.h"

constexpr float GFX_RADIANS_PER_DEGREE = 0.017453289f;
constexpr double GFX_DEGREES_PER_RADIAN = 57.2957921863259;

// Nothing when the angle is 0; otherwise x' = round(x cos a + y sin a), y' = round(y cos a - x sin a)
// in extended precision. A result beyond the 32-bit range is held at its end.
void gfxRotatePoint(int32_t& x, int32_t& y, float angle);
// The same without rounding.
void gfxRotatePointF(float& x, float& y, float angle);
// The point turned about (cx, cy): its offset from the centre, worked out in 64 bits, turned as
// gfxRotatePoint turns it and moved back; held at the ends of the 32-bit range.
void gfxRotatePointAround(int32_t& x, int32_t& y, float angle, int cx, int cy);
void gfxRotatePointAroundF(float& x, float& y, float angle, float cx, float cy);
// Direction from point 1 to point 2, 0 <= angle < 360, 0 pointing right and 90 up.
double gfxAngleBetween(int x1, int y1, int x2, int y2);
// (x + round(cos a d), y - round(sin a d)).
POINT gfxPointAtAngle(int x, int y, float angle, float distance);

// A textured span fills row y from column xa to xb; (ua, va) and (ub, vb) are the 16.16 texel
// positions at the two ends.
using GfxTexSpanFn = void (*)(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb);

extern WORD* g_GfxTexTarget;
extern const WORD* g_GfxTexSource;
extern int32_t g_GfxTexWidth;
extern int32_t g_GfxTexHeight;
extern const BYTE* g_GfxTexAlpha;
// The run-length data of a run-length source (which has no key: the runs say which pixels are
// drawn); null for a raw source.
extern const BYTE* g_GfxTexRle;
extern int32_t g_GfxTexLevel;
extern WORD g_GfxTexKey;
extern GfxTexSpanFn g_GfxTexSpan;

void gfxSetTexTarget(WORD* bits);
// A raw source: w x h pixels, rows top first; pixels equal to the key are transparent.
void gfxSetTexSource(const WORD* pixels, int w, int h, const BYTE* alpha);
// A run-length source: the pixels between runs are transparent. Only the texels a draw shows are
// looked up in the runs, so a large source drawn small costs what the draw shows. 1, or 0 (and no
// source) without data or with a size below 1.
int gfxSetTexSourceRle(const BYTE* data, int w, int h, const BYTE* alpha);
void gfxSetTexLevel(int level);
void gfxSetTexKey(WORD key);
void gfxSetTexSpan(GfxTexSpanFn span);

// Draws the source stretched to w x h and turned by the angle about (x, y); nothing at level 0.
void gfxBlitRotated(int x, int y, int w, int h, float angle);

// Texture point as a fraction of the source (0..1 each way; values beyond are taken to the edge).
struct GfxTexPoint {
    float u;
    float v;
};
// Fills one triangle row by row through g_GfxTexSpan. Rows from the top vertex's down to the one
// above the bottom vertex's are drawn, within the clip.
void gfxTexTriangle(POINT p0, POINT p1, POINT p2, GfxTexPoint t0, GfxTexPoint t1, GfxTexPoint t2);
// The same rows in one colour on g_GfxTexTarget.
void gfxFillTriangle(POINT p0, POINT p1, POINT p2, WORD colour);

// Textured spans. Key (or masked) texels are skipped. Copy covers xa to xb; the effect spans stop
// before xb, so the edge two triangles share is blended once.
void gfxTexSpanCopy(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb);
void gfxTexSpanHalf(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb);
void gfxTexSpanAlpha(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb);
void gfxTexSpanScreen(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb);
void gfxTexSpanMultiply(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb);
void gfxTexSpanAlphaMap(int y, int xa, int xb, int32_t ua, int32_t va, int32_t ub, int32_t vb);
