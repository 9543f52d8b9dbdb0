// A sprite file in memory: its header, its cuts, and the animation and scene sets that follow them
// (the version-30 table, or the ANI_DATA and MULTISCN blocks of version 31).
//
// The loader is the trust boundary for everything drawn from a sprite: every count, size, offset, run
// and terminator is checked while the file is read, and a file that fails leaves the sprite empty.
// The cuts of one file hold at most kSpriteFileBudget bytes together (SpriteIo.h): a cut that would
// take them past it fails the load as a cut whose memory cannot be had.
#pragma once

#include <cstdint>
#include <cstdio>

#include "media/AniData.h"
#include "media/AniTable.h"
#include "media/Cut.h"
#include "media/SceneData.h"
#include "platform/base/Types.h"

// "71QRW sprite", the twelve bytes every sprite file starts with.
extern const char kSpriteMagic[12];

struct xSpriteHeader {
    char magic[12];
    BYTE reserved[4];
    int16_t version;
    int16_t bytesPerPixel;
    int16_t pixelFormat;
    int16_t cutCount;
    int32_t aniCount;
};
static_assert(sizeof(xSpriteHeader) == 28);

// A position in the events or texts of the scenes; a fresh cursor is scene -1, element -1.
struct xSceneCursor {
    int scene = -1;
    int element = -1;
    DWORD time = 0;
    const BYTE* data = nullptr;
    int value = 0;             // the event value
    const char* text = nullptr;  // the text of a text element
};

class xSprite {
public:
    xSprite();
    ~xSprite();
    xSprite(const xSprite&) = delete;
    xSprite& operator=(const xSprite&) = delete;

    // Called with a printf-style format whenever a load or a cut-making operation fails; silent here.
    virtual void OnError(const char* format, ...);

    int Load(const char* path, int format);
    int Load555(const char* path);
    // Reads a sprite file from the current position of an open file; name is used in the messages.
    int LoadStream(FILE* file, const char* name, int format);
    void Free();

    // Cut data operations.
    int Compress(int index);
    int Expand(int index);
    int ConvertFormat(int target);
    void Trim(int index, int moveAnchors);
    // The blocks handed over are malloc'd; the sprite owns them from then on.
    int TransToSpr(int width, int height, WORD* block, WORD key);
    int TransToSprCopy(int width, int height, const WORD* block, WORD key);
    int NewSpace(int width, int height, WORD* block, WORD key, int compress);
    int Insert(int index, int width, int height, WORD* block, WORD key, int compress);
    int InsertCopy(int index, int width, int height, const WORD* block, WORD key, int compress);

    // Animations.
    xAnimation* GetAnimation(int animation) const;
    xAniFrame* GetAniFrame(int animation, int frame) const;
    xAniPart* GetAniPart(int animation, int frame, int part) const;
    DWORD GetAniLength(int animation) const;
    int IsAniOver(int animation, DWORD t) const;
    int GetAniFrameCount(int animation) const;
    int FindAniFrame(int animation, DWORD t, int loop) const;
    int GetAniFrameTimes(int animation, int frame, DWORD* start, DWORD* end) const;
    int FindAniIndex(const char* name) const;

    // Scenes.
    DWORD GetSceneLength(int scene) const;
    int IsSceneOver(int scene, DWORD t) const;
    int GetElementTimes(int scene, int element, DWORD* start, DWORD* end) const;
    int GetSceneTimes(int scene, DWORD* firstStart, DWORD* lastEnd) const;
    int UpdateSceneLength(int scene);
    void SceneLengths();
    int NextEvent(xSceneCursor* cursor) const;
    int NextText(xSceneCursor* cursor) const;
    int FindEventIn(xSceneCursor* cursor, int scene, DWORD from, DWORD to, int loop) const;
    int FindTextIn(xSceneCursor* cursor, int scene, DWORD from, DWORD to, int loop) const;

    // The cuts as loaded: their number (0 for an empty sprite), and cut `index` or null when there is
    // no such cut, for the callers that read a cut's record themselves.
    int CutCount() const { return m_Cuts ? m_Header.cutCount : 0; }
    const xCut* Cut(int index) const { return index >= 0 && index < CutCount() ? &m_Cuts[index] : nullptr; }

    xSpriteHeader m_Header;
    xCut* m_Cuts;
    xAniTable m_AniTable;
    xAniData m_AniData;
    xSceneData m_SceneData;
    // JPEG cuts decode to 555 whatever the header says; this is the format they are in now, so that a
    // conversion takes them from where they really are.
    int m_JpegFormat;

private:
    int ReadCut(void* input, int index, const char* name);
    int MakeSingleCut(int width, int height, WORD* block, WORD key, const char* allocError);
    int FindIn(xSceneCursor* cursor, int scene, DWORD from, DWORD to, int loop, DWORD type) const;
    int NextOf(xSceneCursor* cursor, DWORD type) const;
};
