// One image of a sprite file in memory. After a successful load every size below has been checked
// against the pixel block, so the drawing code reads it without checks of its own.
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

struct xCutRect {
    int16_t lead;
    int16_t x1, y1, x2, y2;
    int16_t trail;
};
static_assert(sizeof(xCutRect) == 12);

struct xCut {
    int32_t m_Rle;        // 1: m_Pixels holds run data; 0: raw width x height pixels
    WORD m_Key;           // the pixel value that counts as transparent
    int32_t m_Width, m_Height;
    int32_t m_HotX, m_HotY;
    int32_t m_PivotX, m_PivotY;
    int32_t m_RectCountA, m_RectCountB;
    int32_t m_DataSize;   // bytes in m_Pixels, alpha plane included
    int16_t m_Format;     // 555, or 5558 with an alpha plane at the end of m_Pixels
    BYTE m_Jpeg, m_Dither, m_Extra;
    xCutRect* m_RectsA;   // malloc'd, or null when the count is 0
    xCutRect* m_RectsB;
    BYTE* m_Pixels;       // malloc'd, owned by the cut
    BYTE* m_Alpha;        // inside m_Pixels for format 5558 (width x height bytes, each 0..31), else null
};

// The 32-byte cut record of the file, followed by the two rectangle lists and the pixel data.
#pragma pack(push, 1)
struct xCutRecord {
    uint8_t rle;
    uint8_t pad;
    uint16_t key;
    int16_t hotX, hotY;
    int16_t width, height;
    int16_t pivotX, pivotY;
    int16_t countA, countB;
    int32_t dataSize;
    int16_t format;
    uint8_t jpeg, dither, extra;
    uint8_t pad2[3];
};
#pragma pack(pop)
static_assert(sizeof(xCutRecord) == 32);

// Frees what a cut owns and zeroes it.
void FreeCut(xCut& cut);
