// The 8-bit sprite file: cuts of one palette index per pixel, raw (index 0 transparent) or
// run-length coded (see gfx/detail/GfxWalk8.h), each with its offsets and two rectangle lists. The
// magic is the 16-bit sprite file's, followed by a zero byte; the two formats differ from there on.
//
// The loader checks every count, size, row and run against the file, so the 8-bit blits can trust
// the cuts; a file that fails to load leaves the object empty. Its cuts hold at most
// kSpriteFileBudget bytes together (SpriteIo.h), as those of the 16-bit file do.
#pragma once

#include <cstdint>
#include <vector>

#include "media/Cut.h"
#include "platform/base/Types.h"

#pragma pack(push, 1)
struct Sprite8FileHeader {
    char magic[13];  // "71QRW sprite" and a zero byte
    BYTE unread1[5];
    int16_t cutCount;
    BYTE unread2[4];
};

struct Sprite8CutRecord {
    uint8_t rle;  // 0 raw data, otherwise run-length data
    uint8_t unread1;
    int16_t hotX, hotY;
    int16_t width, height;
    int16_t pivotX, pivotY;
    int16_t countA, countB;
    int16_t unread2;
    int32_t dataSize;
    uint8_t key;  // kept for callers; the blits treat index 0 as transparent
    uint8_t unread3[3];
};
#pragma pack(pop)
static_assert(sizeof(Sprite8FileHeader) == 24);
static_assert(sizeof(Sprite8CutRecord) == 28);

struct xCut8 {
    int32_t m_Rle;
    BYTE m_Key;
    int32_t m_Width, m_Height;
    int32_t m_HotX, m_HotY;
    int32_t m_PivotX, m_PivotY;
    int32_t m_RectCountA, m_RectCountB;
    int32_t m_DataSize;
    xCutRect* m_RectsA;  // malloc'd, or null when the count is 0
    xCutRect* m_RectsB;
    BYTE* m_Pixels;      // malloc'd, m_DataSize bytes
};

class xSprite8 {
public:
    xSprite8();
    ~xSprite8();
    xSprite8(const xSprite8&) = delete;
    xSprite8& operator=(const xSprite8&) = delete;

    // 1 when every cut was read. A file that cannot be opened or has another magic leaves the object
    // as it was; any later failure leaves it empty.
    int Load(const char* path);
    void Release();

    Sprite8FileHeader m_Header;
    xCut8* m_Cuts;
};

// Codes w x h palette indices as 8-bit run-length data (index 0 transparent; skips and counts of at
// most 255, every row adding up to w). Empty for a size below 1.
std::vector<BYTE> Spr8RleEncode(const BYTE* pixels, int width, int height);
// The bytes of valid run-length data for a w x h cut of `size` bytes (every row inside the data,
// each adding up to at most w), or 0 when it is not.
size_t Spr8RleCheck(const BYTE* data, size_t size, int width, int height);
