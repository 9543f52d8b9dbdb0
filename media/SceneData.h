// The MULTISCN block of a version-31 sprite file: named scenes, each a timeline of typed elements that
// place animations of the sprite with keyframed position, level, scale and rotation, clip them to a
// keyframed window, mark events or carry texts. Element data is kept as the file's bytes; the views
// below are bound into it by the layout check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "media/OwnedList.h"
#include "platform/base/Types.h"

namespace sprio {
class Input;
}

#pragma pack(push, 1)
// Type 1, animation instance.
struct xSceneAnimData {
    int32_t animation;
    int32_t x, y;
    int32_t repeat;
    int32_t keyCount;
    uint8_t clipAttach;
    uint8_t level;
    int16_t rotation;
    int16_t scaleX, scaleY;
    int32_t duration;
    int16_t centreX, centreY;
    uint8_t reserved[20];
};
struct xSceneAnimKey {
    uint32_t time;
    int32_t x, y;
    int8_t easing;
    uint8_t level;
    int16_t rotation;
    int16_t scaleX, scaleY;
    uint8_t reserved[8];
};
// Type 2, event.
struct xSceneEventData {
    uint8_t reserved[64];
    int32_t value;
    uint8_t reserved2[32];
};
// Type 3, clip window.
struct xSceneClipData {
    int32_t duration;
    int32_t x1, y1, x2, y2;
    int32_t keyCount;
    uint8_t reserved[32];
};
struct xSceneClipKey {
    uint32_t time;
    int32_t x1, y1, x2, y2;
    int8_t easing;
    uint8_t reserved[15];
};
// Type 4, text: the header, then the text with its terminator.
struct xSceneTextData {
    uint8_t reserved[32];
    int32_t length;
    uint8_t reserved2[32];
};
#pragma pack(pop)
static_assert(sizeof(xSceneAnimData) == 56 && sizeof(xSceneAnimKey) == 28 && sizeof(xSceneEventData) == 100);
static_assert(sizeof(xSceneClipData) == 56 && sizeof(xSceneClipKey) == 36 && sizeof(xSceneTextData) == 68);

enum xSceneElementType : DWORD { kSceneEmpty = 0, kSceneAnim = 1, kSceneEvent = 2, kSceneClip = 3, kSceneText = 4 };

struct xSceneAnimState {
    DWORD time;
    int32_t x, y;
    BYTE level;
    int16_t rotation;
    int16_t scaleX, scaleY;
};

struct xSceneClipState {
    DWORD time;
    int32_t x1, y1, x2, y2;
};

class xSceneElement {
public:
    DWORD m_Type = 0;
    DWORD m_Start = 0;
    int32_t m_Size = 0;
    char m_Name[32] = {};
    DWORD m_Hidden = 0;
    std::unique_ptr<BYTE[]> m_Data;
    int m_ClipIndex = -1;
    xSceneAnimKey* m_AnimKeys = nullptr;
    xSceneClipKey* m_ClipKeys = nullptr;
    const char* m_Text = "";

    int Read(FILE* file);
    int Read(sprio::Input& in);
    int Write(FILE* file) const;
    int CheckLayout();
    void Clear();

    xSceneAnimData* GetAnimData() const;
    xSceneEventData* GetEventData() const;
    xSceneClipData* GetClipData() const;
    int GetAnimKeyCount() const;
    int GetClipKeyCount() const;

    int GetAnimState(DWORD t, xSceneAnimState* out) const;
    int GetClipState(DWORD t, xSceneClipState* out) const;

    void SetType(DWORD type);
    void CopyFrom(const xSceneElement& other);
    int SetAnimKey(const xSceneAnimKey& key);
    int SetClipKey(const xSceneClipKey& key);
    int SetText(const char* text);
    int DeleteAnimKeys(DWORD from, DWORD to);
    int DeleteClipKeys(DWORD from, DWORD to);
    int ShiftKeysLater(DWORD t, DWORD by);
    int ShiftKeysEarlier(DWORD t, DWORD by);

private:
    int InsertKey(const void* key, size_t keySize, size_t countOffset);
    int DeleteKeys(DWORD from, DWORD to, size_t keySize, size_t countOffset);
    // The keys' times moved at element time t: shift(time, local time, new time) for each key in
    // order, false to refuse it (0: the keys before it keep their new times). 0 also when t lies
    // before the element's start or there are no keys.
    template <class Shift>
    int ShiftKeys(DWORD t, Shift shift);
    void ResetData(size_t size);
};

class xScene {
public:
    char m_Name[32] = {};
    int m_Count = 0;
    OwnedList<xSceneElement> m_Elements;
    DWORD m_Length = 0;

    xSceneElement* GetElement(int index) const;
    int AddElement();
    int AddElementCopy(const xSceneElement& element);
    int DeleteElement(int index);
    int MoveElement(int from, int to);
    int MoveElements(int n, const int* list, int dest);
    int CopyElements(int n, const int* list, int dest);
    void LinkClipWindows();

private:
    void Sync() { m_Count = static_cast<int>(m_Elements.size()); }
};

class xSceneData {
public:
    DWORD m_Version = 0;
    int m_Count = 0;
    char m_Name[32] = {};
    OwnedList<xScene> m_Scenes;

    int Read(FILE* file);
    int Write(FILE* file);
    void Clear();

    xScene* GetScene(int index) const;
    xSceneElement* GetElement(int scene, int element) const;

    int AddScene(const char* name);
    void DeleteScene(int index);
    int MoveScene(int from, int to);
    xScene* FindScene(const char* name, int* index) const;
    void OnAnimationDeleted(int animation);
    void OnAnimationMoved(int from, int to);

private:
    void Sync() { m_Count = static_cast<int>(m_Scenes.size()); }
};
