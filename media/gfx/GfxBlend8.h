// The palette blend table of 8-bit pages ("Alpha Table"): a page of palette indices cannot blend per
// pixel, so every blend is one look-up in a table made from the palette. Entry (L, D, S) is the
// palette index that shows destination D with source S laid over it at level L: the destination
// weighs L eighths, the source 8 - L eighths, for L from 0 to 6. Also the nearest-colour search it
// is built from, its file, and the 8-bit rasteriser's colour conversion to hue, saturation and value.
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

constexpr int kBlendLevels8 = 7;
constexpr size_t kBlendTableSize8 = static_cast<size_t>(kBlendLevels8) * 256 * 256;  // 458,752 bytes

// The table (null until allocated); level L starts at L x 65,536, row D at D x 256.
extern BYTE* g_BlendTable8;
// The inclusive range of indices the nearest-colour search may return (0 and 255 at start).
extern int g_BlendRangeLow8;
extern int g_BlendRangeHigh8;

// The 28-byte header of the table's file; the table bytes follow it.
#pragma pack(push, 1)
struct BlendTableFileHeader {
    char magic[11];  // "Alpha Table", no terminator
    BYTE zero1[5];
    BYTE levels;     // 7
    BYTE zero2[3];
    uint32_t size;   // 458,752
    uint32_t zero3;
};
#pragma pack(pop)
static_assert(sizeof(BlendTableFileHeader) == 28);

// One level of the table (65,536 bytes), or null when the level lies outside 0..6 or there is no table:
// then a blend draws nothing.
inline const BYTE* gfxBlendLevel8(int level)
{
    if (!g_BlendTable8 || level < 0 || level >= kBlendLevels8) return nullptr;
    return g_BlendTable8 + static_cast<size_t>(level) * 65536;
}

// Palettes are 256 entries of 4 bytes: blue, green, red, reserved.

// Allocates the table if there is none (an existing one stays); 1 when there is one afterwards.
int gfxAllocBlendTable8();
void gfxFreeBlendTable8();
// Sets the search range (clamped into 0..255; an empty range stands for the whole palette), then
// fills every entry from the palette; nothing when no table can be had.
void gfxBuildBlendTable8(const BYTE* palette, int low, int high);
// The entry nearest to (first x level + second x (8 - level)) / 8 per channel (level taken into 0..8).
int gfxMixColors8(int first, int second, const BYTE* palette, int level);
// The index within the search range whose colour is nearest (dR + dG + dB + the largest of the three
// minus the smallest); the lowest of equals.
int gfxNearestColor8(int red, int green, int blue, const BYTE* palette);
// 1 when written; -2 without a table; -1 when the file cannot be created or written.
int gfxSaveBlendTable8(const char* path);
// 1 when read; -1 when the file cannot be opened; -2 when it does not begin with "Alpha Table";
// -3 when the table in it is cut short (or no memory is left): the table in memory is then as it was.
int gfxLoadBlendTable8(const char* path);
// Hue on a circle of 96 steps (red 16, green 48, blue 80; 0 to 96), saturation 0..100, value = max.
void gfxRgbToHsv(int red, int green, int blue, BYTE* hue, BYTE* saturation, BYTE* value);
