// The ANI_DATA block of a version-31 sprite file: named animations, each a sequence of frames with a
// duration, each frame a list of parts that place one cut of the sprite with an offset and an effect.
// Times are unsigned milliseconds of the caller's clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "media/OwnedList.h"
#include "platform/base/Types.h"

struct xAniPart {
    int16_t cut = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    int8_t blend = 0;
    int8_t level = 0;
    uint16_t colour = 0;
    int8_t flip = 0;
    int8_t tween = 0;
    int16_t scaleX = 0;
    int16_t scaleY = 0;
    int8_t easing = 0;
    int16_t rotation = 0;
};

// The blit flag of a part's blend byte (1..8), 0 for every other value.
DWORD AniBlendFlag(int blend);

// The eased fraction: e = easing / 100 (below 0.0001 in size counts as 0, clamped to -1..1) leans f
// towards 1 - cos(f x 1.572957) for e < 0 (slow start) and towards sin(f x 1.572957) for e > 0.
float AniEase(float f, int easing);

// A part's values moved towards the next frame's part of the same index.
struct xAniTweenState {
    float dx, dy, scaleX, scaleY, rotation;
    int level;
    WORD colour;
};
// Packs three 5-bit channels into a pixel of the drawing format (the rasteriser's packer).
using xAniColourPacker = WORD (*)(int r, int g, int b);

class xAniFrame {
public:
    int m_Count = 0;
    int m_Duration = 0;
    OwnedList<xAniPart> m_Parts;

    xAniPart* GetPart(int index) const;
    int AddPart(int cut, int dx, int dy, int blend, int level, WORD colour, int flip, int scaleX, int scaleY,
                int rotation, int tween, int easing);
    int AddPartCopy(const xAniPart& part);
    int DeletePart(int index);
    int MovePart(int from, int to);
    int MoveParts(int n, const int* list, int dest);
    int CopyParts(int n, const int* list, int dest);
    void CopyFrom(const xAniFrame& other);
    void SetDuration(int duration) { m_Duration = duration; }
    void Clear();

private:
    void Sync() { m_Count = static_cast<int>(m_Parts.size()); }
};

class xAnimation {
public:
    char m_Name[32] = {};
    int m_Count = 0;
    OwnedList<xAniFrame> m_Frames;
    DWORD m_Length = 0;
    std::vector<DWORD> m_Ends;
    std::vector<int32_t> m_Lookup;

    xAniFrame* GetFrame(int index) const;
    int AddFrame(int duration);
    int AddFrameCopy(const xAniFrame& frame);
    int DeleteFrame(int index);
    int MoveFrame(int from, int to);
    int MoveFrames(int n, const int* list, int dest);
    int CopyFrames(int n, const int* list, int dest);

    int BuildLookup();
    int FindFrame(DWORD t, int loop) const;
    float GetFrameFraction(int frame, DWORD t, int loop) const;
    int GetFrameTimes(int frame, DWORD* start, DWORD* end) const;

    // The part of a frame with its tween towards the next frame applied at the frame fraction f
    // (the drawing page's side of an animated part). 0 when the frame or part does not exist.
    int GetTweenedPart(int frame, int part, float f, xAniTweenState* out, xAniColourPacker pack = nullptr) const;

private:
    friend class xAniData;
    void Sync() { m_Count = static_cast<int>(m_Frames.size()); }
    DWORD Wrap(DWORD t, int loop) const;
};

class xAniData {
public:
    DWORD m_Version = 0;
    int m_Count = 0;
    char m_Name[32] = {};
    OwnedList<xAnimation> m_Animations;

    int Read(FILE* file);
    int Write(FILE* file);
    void Clear();

    xAnimation* GetAnimation(int index) const;
    xAniFrame* GetFrame(int animation, int frame) const;
    xAniPart* GetPart(int animation, int frame, int part) const;

    int AddAnimation(const char* name);
    void DeleteAnimation(int index);
    int MoveAnimation(int from, int to);
    xAnimation* FindAnimation(const char* name, int* index) const;
    void OnCutDeleted(int cut);
    void OnCutMoved(int from, int to);

private:
    void Sync() { m_Count = static_cast<int>(m_Animations.size()); }
};
